/*
 * Builds a frame its parent deletes; only the height is fixed, the width is left open.
 */
#include "ui/pomocnicze/pasek.h"

#include <QFrame>

QFrame* pasek(QWidget* rodzic, const char* nazwa, int wysokosc) {
    auto* p = new QFrame(rodzic);
    p->setObjectName(nazwa);
    p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    p->setFixedHeight(wysokosc);
    return p;
}
