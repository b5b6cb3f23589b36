#include "platform/ui/navigator_keys.h"

#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace platform::ui {

// Ctrl with the moving keys, so that Home, End and the page keys keep
// moving within a text box or a grid; Escape only ever reaches Cancel while
// a row is being edited, since the key is bound only while Cancel is enabled.
NavigatorKey navigatorKey(NavigatorButton which) {
    switch (which) {
    case NavigatorButton::First:
        return {QKeySequence(Qt::CTRL | Qt::Key_Home), "Ctrl+Home"};
    case NavigatorButton::Prior:
        return {QKeySequence(Qt::CTRL | Qt::Key_PageUp), "Ctrl+PgUp"};
    case NavigatorButton::Next:
        return {QKeySequence(Qt::CTRL | Qt::Key_PageDown), "Ctrl+PgDown"};
    case NavigatorButton::Last:
        return {QKeySequence(Qt::CTRL | Qt::Key_End), "Ctrl+End"};
    case NavigatorButton::Insert:
        return {QKeySequence(Qt::CTRL | Qt::Key_N), "Ctrl+N"};
    case NavigatorButton::Delete:
        return {QKeySequence(Qt::CTRL | Qt::Key_Delete), "Ctrl+Delete"};
    case NavigatorButton::Edit:
        return {QKeySequence(Qt::Key_F2), "F2"};
    case NavigatorButton::Post:
        return {QKeySequence(Qt::CTRL | Qt::Key_S), "Ctrl+S"};
    case NavigatorButton::Cancel:
        return {QKeySequence(Qt::Key_Escape), "Esc"};
    case NavigatorButton::Refresh:
        return {QKeySequence(Qt::Key_F5), "F5"};
    }
    return {};
}

namespace {

// The standard keys of a box of one line; a memo adds lines and pages.
const QKeySequence::StandardKey lineKeys[] = {
    QKeySequence::Undo,
    QKeySequence::Redo,
    QKeySequence::Cut,
    QKeySequence::Copy,
    QKeySequence::Paste,
    QKeySequence::SelectAll,
    QKeySequence::Deselect,
    QKeySequence::Delete,
    QKeySequence::Backspace,
    QKeySequence::DeleteStartOfWord,
    QKeySequence::DeleteEndOfWord,
    QKeySequence::DeleteEndOfLine,
    QKeySequence::DeleteCompleteLine,
    QKeySequence::MoveToNextChar,
    QKeySequence::MoveToPreviousChar,
    QKeySequence::MoveToNextWord,
    QKeySequence::MoveToPreviousWord,
    QKeySequence::MoveToStartOfLine,
    QKeySequence::MoveToEndOfLine,
    QKeySequence::MoveToStartOfBlock,
    QKeySequence::MoveToEndOfBlock,
    QKeySequence::MoveToStartOfDocument,
    QKeySequence::MoveToEndOfDocument,
    QKeySequence::SelectNextChar,
    QKeySequence::SelectPreviousChar,
    QKeySequence::SelectNextWord,
    QKeySequence::SelectPreviousWord,
    QKeySequence::SelectStartOfLine,
    QKeySequence::SelectEndOfLine,
    QKeySequence::SelectStartOfBlock,
    QKeySequence::SelectEndOfBlock,
    QKeySequence::SelectStartOfDocument,
    QKeySequence::SelectEndOfDocument,
};

// Keys that need more than one line to mean anything, so a one-line box does not claim them.
const QKeySequence::StandardKey memoKeys[] = {
    QKeySequence::MoveToNextLine,      QKeySequence::MoveToPreviousLine,
    QKeySequence::MoveToNextPage,      QKeySequence::MoveToPreviousPage,
    QKeySequence::SelectNextLine,      QKeySequence::SelectPreviousLine,
    QKeySequence::SelectNextPage,      QKeySequence::SelectPreviousPage,
    QKeySequence::InsertLineSeparator, QKeySequence::InsertParagraphSeparator,
};

} // namespace

bool textBoxUsesKey(const QWidget* control, const QKeyEvent& key) {
    // The two editors do not derive from each other, so each needs its own cast. A null control
    // fails all four casts and gets false, like a button.
    const bool memo =
        qobject_cast<const QPlainTextEdit*>(control) || qobject_cast<const QTextEdit*>(control);
    const bool line =
        qobject_cast<const QLineEdit*>(control) || qobject_cast<const QAbstractSpinBox*>(control);
    if (!memo && !line)
        return false;
    // Text typed without Ctrl or Alt: a character of the box's.
    const Qt::KeyboardModifiers typing =
        key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    // Shift and the keypad flag do not count: a capital A or a keypad 5 is still typing. Ctrl+N
    // keeps its Ctrl and goes on to the lists below; Escape has no printable text and does the
    // same.
    if (typing == Qt::NoModifier && !key.text().isEmpty() && key.text()[0].isPrint())
        return true;
    // matches() goes by the platform's own bindings, so the answer for a key may differ between
    // systems.
    for (QKeySequence::StandardKey k : lineKeys)
        if (key.matches(k))
            return true;
    if (memo)
        for (QKeySequence::StandardKey k : memoKeys)
            if (key.matches(k))
                return true;
    return false;
}

} // namespace platform::ui
