/*
 * A line edit that Escape clears. Accepting the ShortcutOverride in event() makes Qt deliver the
 * key to keyPressEvent(), which does the clearing; when the box is empty, both leave Escape to
 * QLineEdit.
 */
#include "platform/ui/find_box.h"

#include <QKeyEvent>

namespace platform::ui {

namespace {

bool isEscape(QEvent* event) {
    // The cast needs a key event, so event() tests the type first.
    auto* key = static_cast<QKeyEvent*>(event);
    return key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
}

} // namespace

FindBox::FindBox(QWidget* parent) : QLineEdit(parent) { setClearButtonEnabled(true); }

bool FindBox::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && isEscape(event) && !text().isEmpty()) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void FindBox::keyPressEvent(QKeyEvent* event) {
    if (isEscape(event) && !text().isEmpty()) {
        clear();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace platform::ui
