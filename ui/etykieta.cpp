/*
 * Makes named labels that their parent widget owns and deletes.
 */
#include "ui/etykieta.h"

#include <QLabel>

#include <algorithm>

QLabel* etykieta(QWidget* rodzic, const char* nazwa, const QString& tekst, int x, int y, int w,
                 int h) {
    auto* l = new QLabel(tekst, rodzic);
    l->setObjectName(nazwa);
    // Sizes only grow: w 41 with a hint of 50 gives 50; x and y stay.
    l->setGeometry(x, y, std::max(w, l->sizeHint().width()), std::max(h, l->sizeHint().height()));
    return l;
}
