// Runs the data module's opening sequence headless, in the working
// directory's dorv.ini, and reports how long it took.
#include "data/modul_danych.h"
#include "data/postep.h"

#include <chrono>
#include <cstdio>

int main() {
    TBez_postepu postep;
    bool failed = false;
    TModulDanych modul(postep, [&failed](const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        failed = true;
    });
    ModulDanych = &modul;
    auto start = std::chrono::steady_clock::now();
    modul.DataModuleCreate();
    auto took = std::chrono::steady_clock::now() - start;
    std::printf("13 steps, %d descriptions, in %.3f s\n",                 modul.ZT_ects_opis.recordCount(), std::chrono::duration<double>(took).count());
    ModulDanych = nullptr;
    return failed ? 1 : 0;
}
