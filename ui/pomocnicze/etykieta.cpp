/*
 * Makes labels and widens controls to what their text needs, taking the size already given as a
 * minimum, so nothing here shrinks.
 */
#include "ui/pomocnicze/etykieta.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>

#include <algorithm>

QLabel* etykieta(QWidget* rodzic, const char* nazwa, const QString& tekst, int x, int y, int w,
                 int h) {
    auto* l = new QLabel(tekst, rodzic);
    l->setObjectName(nazwa);
    // The height grows too: 11 asked for with a size hint of 13 gives 13, so a caller that needs
    // exactly 11 fixes it afterwards.
    l->setGeometry(x, y, std::max(w, l->sizeHint().width()), std::max(h, l->sizeHint().height()));
    return l;
}

namespace {

int potrzebna_szerokosc(QAbstractButton* b) {
    return QFontMetrics(b->font()).horizontalAdvance(b->text()) +
           b->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
           b->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b) + 2;
}

} // namespace

void zmiesc_tekst(QAbstractButton* przycisk) {
    QRect r = przycisk->geometry();
    r.setWidth(std::max(r.width(), potrzebna_szerokosc(przycisk)));
    przycisk->setGeometry(r);
}

void zmiesc_tekst(QGroupBox* grupa) {
    grupa->resize(std::max(grupa->width(), grupa->sizeHint().width()), grupa->height());
}
