/*
 * Builds a named, sunken QFrame of fixed height; a given rodzic owns it.
 */
#include "ui/pomocnicze/panel_wpuszczony.h"

#include <QFrame>

QFrame* panel_wpuszczony(QWidget* rodzic, const char* nazwa, int wysokosc) {
    auto* p = new QFrame(rodzic);
    p->setObjectName(nazwa);
    p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    p->setFixedHeight(wysokosc);
    return p;
}
