// How long "Historia..." takes to open on a catalogue with a long history
// (bench/history_open.sh): headless, in the working directory's dorv.ini,
// the data module opened, for descriptions spread over the catalogue: the
// editor moved there, then the window's history read, listed, its newest
// change's difference marked and the window shown.
#include "bench/opened_data_module.h"
#include "platform/ui/application.h"
#include "ui/form_historia.h"

#include <QApplication>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
    platform::ui::Application app(argc, argv);
    const int opens = argc > 1 ? std::atoi(argv[1]) : 50;
    OpenedDataModule opened;
    if (opened.failed)
        return 1;
    TModulDanych& modul = opened.modul;
    modul.historia_wlaczona = true;
    TForma_historia okno(nullptr, modul);
    const int wszystkie = modul.ZT_ects_opis.recordCount();
    std::vector<double> czasy;
    std::size_t zmiany = 0;
    for (int i = 0; i < opens; ++i) {
        modul.ZT_ects_opis.moveTo(int((long long)(i)*7919 % wszystkie));
        const auto start = Clock::now();
        okno.pokaz_historie();
        okno.show();
        QApplication::processEvents();
        czasy.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        zmiany += okno.zmiany().size();
        okno.hide();
    }
    std::sort(czasy.begin(), czasy.end());
    std::printf("history_open %d opens, %.1f changes each: median %.1f ms, max %.1f ms\n", opens,
                double(zmiany) / opens, czasy[czasy.size() / 2], czasy.back());
    return 0;
}
