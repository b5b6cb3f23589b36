/*
 * Builds a font sized in pixels, with sans serif as fallback.
 */
#include "platform/ui/program_font.h"

namespace platform::ui {

QFont programFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

} // namespace platform::ui
