#pragma once

#include <QFont>

// The font of the program's windows: a sans serif at 11 pixels, the size of
// 8 points at 96 dots per inch. DejaVu Sans (Debian's fonts-dejavu-core)
// stands in for "MS Sans Serif", which Linux does not have.
QFont czcionka_programu();
