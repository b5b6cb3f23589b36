#pragma once

#include "platform/ui/field_link.h"

#include <QLineEdit>

#include <string>

namespace platform::db {
class DataSource;
}

namespace platform::ui {

// A one-line edit box bound to a field of its data source's current row.
// Typing puts the row into edit state and writes every change at once, so
// that a post from anywhere stores what is shown.
class DbEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit DbEdit(QWidget* parent = nullptr);

    db::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataSource(db::DataSource* source);
    const std::string& fieldName() const { return link_.fieldName(); }
    void setFieldName(std::string name);

private:
    void showField();
    void write(const QString& text);

    FieldLink link_;
};

} // namespace platform::ui
