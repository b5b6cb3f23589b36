#include "platform/ui/navigator_keys.h"

namespace platform::ui {

// Ctrl with the moving keys, so that Home, End and the page keys keep
// moving within a text box or a grid; Escape only ever reaches Cancel while
// a row is being edited, since the key is bound only while Cancel is enabled.
NavigatorKey navigatorKey(NavigatorButton which) {
    switch (which) {
    case NavigatorButton::First:
        return {QKeySequence(Qt::CTRL | Qt::Key_Home), QStringLiteral("Ctrl+Home")};
    case NavigatorButton::Prior:
        return {QKeySequence(Qt::CTRL | Qt::Key_PageUp), QStringLiteral("Ctrl+PgUp")};
    case NavigatorButton::Next:
        return {QKeySequence(Qt::CTRL | Qt::Key_PageDown), QStringLiteral("Ctrl+PgDown")};
    case NavigatorButton::Last:
        return {QKeySequence(Qt::CTRL | Qt::Key_End), QStringLiteral("Ctrl+End")};
    case NavigatorButton::Insert:
        return {QKeySequence(Qt::CTRL | Qt::Key_N), QStringLiteral("Ctrl+N")};
    case NavigatorButton::Delete:
        return {QKeySequence(Qt::CTRL | Qt::Key_Delete), QStringLiteral("Ctrl+Delete")};
    case NavigatorButton::Edit:
        return {QKeySequence(Qt::Key_F2), QStringLiteral("F2")};
    case NavigatorButton::Post:
        return {QKeySequence(Qt::CTRL | Qt::Key_S), QStringLiteral("Ctrl+S")};
    case NavigatorButton::Cancel:
        return {QKeySequence(Qt::Key_Escape), QStringLiteral("Esc")};
    case NavigatorButton::Refresh:
        return {QKeySequence(Qt::Key_F5), QStringLiteral("F5")};
    }
    return {};
}

} // namespace platform::ui
