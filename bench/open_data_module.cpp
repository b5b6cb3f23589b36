// Runs the data module's opening sequence headless, in the working
// directory's dorv.ini, and reports how long it took.
#include "data/modul_danych.h"
#include "data/postep.h"

#include <chrono>
#include <cstdio>

namespace {

struct BezOkna : TPostep {
    int kroki = 0;
    void pokaz() override {}
    void ustaw_podpis(const std::string&) override {}
    void ustaw_maksimum(int) override {}
    void ustaw_pozycje(int) override {}
    void krok(int n) override { kroki += n; }
    void zamknij() override {}
};

} // namespace

int main() {
    BezOkna postep;
    bool failed = false;
    TModulDanych modul(postep, [&failed](const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        failed = true;
    });
    ModulDanych = &modul;
    auto start = std::chrono::steady_clock::now();
    modul.DataModuleCreate();
    auto took = std::chrono::steady_clock::now() - start;
    std::printf("%d of 13 steps, %d descriptions, in %.3f s\n", postep.kroki,
                modul.ZT_ects_opis.recordCount(), std::chrono::duration<double>(took).count());
    ModulDanych = nullptr;
    return failed ? 1 : 0;
}
