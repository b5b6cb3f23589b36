#pragma once

#include "platform/ui/navigator_button.h"

#include <QKeySequence>
#include <QString>

class QKeyEvent;
class QWidget;

namespace platform::ui {

// The key that presses a navigator button, and how a hint names it.
struct NavigatorKey {
    QKeySequence key;
    QString text;
};

NavigatorKey navigatorKey(NavigatorButton which);

// Whether `control`, a text box (a line edit, a memo, a spin box), has a use
// of its own for `key`: typing, moving the cursor by character, word, line,
// page or to either end, selecting, deleting a character or a word, undo and
// the clipboard. A read-only box keeps them too: a key meant for the text
// must never act on the row. Any other control: false.
bool textBoxUsesKey(const QWidget* control, const QKeyEvent& key);

} // namespace platform::ui
