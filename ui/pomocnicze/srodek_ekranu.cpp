#include "ui/pomocnicze/srodek_ekranu.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void wysrodkuj(QWidget& okno) {
    QScreen* ekran = okno.screen() ? okno.screen() : QGuiApplication::primaryScreen();
    if (!ekran)
        return;
    QRect ramka = okno.frameGeometry();
    ramka.moveCenter(ekran->availableGeometry().center());
    okno.move(ramka.topLeft());
}
