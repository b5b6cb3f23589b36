#pragma once

#include "platform/ui/field_link.h"

#include <QPlainTextEdit>

#include <string>

namespace platform::db {
class DataSource;
}

namespace platform::ui {

// A multi-line plain-text box bound to a long text field; lines are not
// wrapped, both scroll bars are shown. Typing writes the field as DbEdit does.
class DbMemo : public QPlainTextEdit, public FieldControl {
    Q_OBJECT

public:
    explicit DbMemo(QWidget* parent = nullptr);

private:
    void showField();
    void write();

    bool showing_ = false;
};

} // namespace platform::ui
