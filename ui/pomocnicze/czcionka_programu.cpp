/*
 * Asks for DejaVu Sans, hinting at sans serif for substitutes.
 */
#include "ui/pomocnicze/czcionka_programu.h"

QFont czcionka_programu() {
    QFont czcionka("DejaVu Sans");
    czcionka.setStyleHint(QFont::SansSerif);
    czcionka.setPixelSize(11);
    return czcionka;
}
