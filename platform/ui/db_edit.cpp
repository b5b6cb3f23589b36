#include "platform/ui/db_edit.h"

#include "platform/db/data_set.h"
#include "platform/db/field.h"
#include "platform/ui/report_errors.h"

#include <QKeyEvent>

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

// The one line is the whole text: Ctrl+Home and Ctrl+End go to its ends, as
// they do in a memo, rather than doing nothing.
void DbEdit::keyPressEvent(QKeyEvent* event) {
    const bool toStart = event->matches(QKeySequence::MoveToStartOfDocument);
    const bool selectToStart = event->matches(QKeySequence::SelectStartOfDocument);
    const bool toEnd = event->matches(QKeySequence::MoveToEndOfDocument);
    const bool selectToEnd = event->matches(QKeySequence::SelectEndOfDocument);
    if (toStart || selectToStart) {
        home(selectToStart);
    } else if (toEnd || selectToEnd) {
        end(selectToEnd);
    } else {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
}

void DbEdit::write(const QString& text) {
    reportErrors([&] { link_.writeText(text.toStdString()); });
}

} // namespace platform::ui
