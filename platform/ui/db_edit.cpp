#include "platform/ui/db_edit.h"

#include "platform/db/data_set.h"
#include "platform/db/field.h"
#include "platform/ui/report_errors.h"

namespace platform::ui {

DbEdit::DbEdit(QWidget* parent)
    : QLineEdit(parent)
    , FieldControl([this] { showField(); }, FieldLink::OwnWrites::Ignore) {
    connect(this, &QLineEdit::textEdited, this, &DbEdit::write);
    showField();
}

void DbEdit::showField() {
    db::Field* field = link_.load();
    QString text = field ? QString::fromStdString(field->asText()) : QString();
    // Only a real change: setText() would move the cursor to the end.
    if (text != this->text()) {
        setText(text);
        // A value too long for the box is read from its start, unless the
        // user is typing in it.
        if (!hasFocus())
            setCursorPosition(0);
    }
    setEnabled(link_.active());
    setReadOnly(!link_.canWrite());
}

void DbEdit::write(const QString& text) {
    reportErrors([&] { link_.writeText(text.toStdString()); });
}

} // namespace platform::ui
