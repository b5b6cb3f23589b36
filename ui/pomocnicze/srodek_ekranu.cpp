#include "ui/pomocnicze/srodek_ekranu.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace {

QScreen* ekran_okna(const QWidget& okno) {
    return okno.screen() ? okno.screen() : QGuiApplication::primaryScreen();
}

// The frame the window system puts round the window. Some learn it only
// once the window is on the screen: until then a title bar and a thin
// border are assumed, so that the title bar is not pushed off the top.
QMargins ramka(const QWidget& okno) {
    const QRect r = okno.frameGeometry(), g = okno.geometry();
    QMargins m(g.left() - r.left(), g.top() - r.top(), r.right() - g.right(),
               r.bottom() - g.bottom());
    if (!m.isNull() || okno.windowFlags().testFlag(Qt::FramelessWindowHint))
        return m;
    const int brzeg = 4;
    const int pasek = okno.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &okno);
    return QMargins(brzeg, pasek + brzeg, brzeg, brzeg);
}

} // namespace

void wysrodkuj(QWidget& okno) {
    QScreen* ekran = ekran_okna(okno);
    if (!ekran)
        return;
    QRect ramka = okno.frameGeometry();
    ramka.moveCenter(ekran->availableGeometry().center());
    okno.move(ramka.topLeft());
    zmiesc_na_ekranie(okno);
}

void zmiesc_na_ekranie(QWidget& okno) {
    QScreen* ekran = ekran_okna(okno);
    if (!ekran)
        return;
    const QRect dostepne = ekran->availableGeometry();
    const QMargins m = ramka(okno);
    const QSize rozmiar = okno.size()
                              .boundedTo(dostepne.size().shrunkBy(m))
                              .expandedTo(okno.minimumSizeHint().expandedTo(okno.minimumSize()));
    if (rozmiar != okno.size())
        okno.resize(rozmiar);
    // The frame's corner is the window's place.
    QRect r(okno.pos(), rozmiar.grownBy(m));
    if (r.right() > dostepne.right())
        r.moveRight(dostepne.right());
    if (r.bottom() > dostepne.bottom())
        r.moveBottom(dostepne.bottom());
    if (r.left() < dostepne.left())
        r.moveLeft(dostepne.left());
    if (r.top() < dostepne.top())
        r.moveTop(dostepne.top());
    if (r.topLeft() != okno.pos())
        okno.move(r.topLeft());
}
