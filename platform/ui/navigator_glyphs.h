#pragma once

#include "platform/ui/navigator_button.h"

#include <QColor>
#include <QIcon>

namespace platform::ui {

// The small picture on a navigator button, drawn in `ink`; Qt greys it for a
// disabled button.
QIcon navigatorGlyph(NavigatorButton button, const QColor& ink);

} // namespace platform::ui
