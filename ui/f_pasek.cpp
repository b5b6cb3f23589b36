#include "ui/f_pasek.h"

#include "ui/pomocnicze/srodek_ekranu.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QScreen>
#include <QShowEvent>
#include <QThread>
#include <QWindow>

#include <algorithm>

TForma_pasek_postepu* Forma_pasek_postepu = nullptr;

namespace {

// The window is 356 x 61 with the usual sizeable frame; Qt sizes only the
// client area and learns the frame too late to subtract it, so this is the
// client area left inside a 4-pixel border and a 19-pixel title bar.
constexpr QSize rozmiar_klienta{348, 34};

} // namespace

TForma_pasek_postepu::TForma_pasek_postepu() {
    Forma_pasek_postepu = this;
    setObjectName("Forma_pasek_postepu");
    setWindowTitle(objectName());
    resize(rozmiar_klienta);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    pasek = new QProgressBar(this);
    pasek->setObjectName("pasek");
    pasek->setGeometry(8, 8, 329, 16);
    pasek->setOrientation(Qt::Horizontal);
    pasek->setTextVisible(false);
    pasek->setRange(0, 100);
    pasek->setValue(0);
}

void TForma_pasek_postepu::pokaz() {
    show();
    // The sequence runs before the event loop: let the window system map the
    // window now, or the steps would be painted into a window nobody sees.
    // Under a window manager that takes a round trip to it, so wait for the
    // window to be exposed, though not for ever.
    QElapsedTimer czas;
    czas.start();
    do {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (windowHandle() && windowHandle()->isExposed())
            break;
        QThread::msleep(5);
    } while (czas.elapsed() < 2000);
}

void TForma_pasek_postepu::ustaw_podpis(const std::string& podpis) {
    setWindowTitle(QString::fromStdString(podpis));
}

void TForma_pasek_postepu::ustaw_maksimum(int maksimum) {
    // QProgressBar would reset a position left outside the new range; the bar
    // keeps it within the range instead.
    const int pozycja = pasek->value();
    pasek->setMaximum(maksimum);
    ustaw_pozycje(pozycja);
}

void TForma_pasek_postepu::ustaw_pozycje(int pozycja) {
    // QProgressBar ignores a position outside its range; the bar stops at
    // the nearer end instead.
    pasek->setValue(std::clamp(pozycja, pasek->minimum(), pasek->maximum()));
}

void TForma_pasek_postepu::krok(int n) {
    if (n > pasek->maximum())
        return;
    const long long cel = static_cast<long long>(pasek->value()) + n;
    ustaw_pozycje(static_cast<int>(std::clamp<long long>(cel, pasek->minimum(), pasek->maximum())));
    repaint();
    pasek->repaint();
}

void TForma_pasek_postepu::zamknij() { hide(); }

void TForma_pasek_postepu::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    wysrodkuj(*this);
}
