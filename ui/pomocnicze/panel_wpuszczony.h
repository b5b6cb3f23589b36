#pragma once

class QFrame;
class QWidget;

// A strip of fixed height with a lowered bevel, as the windows dock along
// their edges.
QFrame* panel_wpuszczony(QWidget* rodzic, const char* nazwa, int wysokosc);
