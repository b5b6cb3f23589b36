// Copies the first N listed descriptions into institute 15 the way the
// "Import" command does, headless, with dorv.ini from the working directory,
// and reports the time the copy took.
//
// usage: copy_descriptions N
#include "data/kopiowanie.h"
#include "data/lista_opisow.h"
#include "bench/opened_data_module.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s N\n", argv[0]);
        return 2;
    }
    OpenedDataModule opened;
    if (opened.failed)
        return 1;
    TModulDanych& modul = opened.modul;
    try {
        modul.ZQ_ects_opis.close();
        modul.ZQ_ects_opis.setTableRead(odczyt_opisow({"id_opisu <= :n"}));
        modul.ZQ_ects_opis.setParameterInteger("n", std::atoi(argv[1]));
        modul.ZQ_ects_opis.open();
        auto start = std::chrono::steady_clock::now();
        kopiuj_opisy(modul, 15);
        auto took = std::chrono::steady_clock::now() - start;
        std::printf("%d descriptions copied in %.3f s\n", modul.ZQ_ects_opis.recordCount(),
                    std::chrono::duration<double>(took).count());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
