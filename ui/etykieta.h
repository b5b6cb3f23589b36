#pragma once

#include <QString>

class QLabel;
class QWidget;

// A label at its designed place and size, widened where the text needs more
// room in this font than it had in the original one, so nothing is cut off.
QLabel* etykieta(QWidget* rodzic, const char* nazwa, const QString& tekst, int x, int y, int w,
                 int h = 13);
