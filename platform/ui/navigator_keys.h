#pragma once

#include "platform/ui/navigator_button.h"

#include <QKeySequence>
#include <QString>

namespace platform::ui {

// The key that presses a navigator button, and how a hint names it.
struct NavigatorKey {
    QKeySequence key;
    QString text;
};

NavigatorKey navigatorKey(NavigatorButton which);

} // namespace platform::ui
