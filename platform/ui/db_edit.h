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
class DbEdit : public QLineEdit, public FieldControl {
    Q_OBJECT

public:
    explicit DbEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showField();
    void write(const QString& text);
};

} // namespace platform::ui
