#pragma once

#include <QString>

class QLabel;
class QWidget;

// A label at its designed place and size, widened where the text needs more
// room in this font than it had in the original one, so nothing is cut off.
QLabel* etykieta(QWidget* rodzic, const char* nazwa, const QString& tekst, int x, int y, int w,
                 int h = 13);

class QAbstractButton;
class QGroupBox;

// The same for a check box or radio button: widened so that its text fits.
void zmiesc_tekst(QAbstractButton* przycisk);
// A group widened to what its laid-out contents ask for.
void zmiesc_tekst(QGroupBox* grupa);
