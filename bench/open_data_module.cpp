// Runs the data module's opening sequence headless, in the working
// directory's dorv.ini, and reports how long it took, step by step.
#include "data/modul_danych.h"
#include "tests/support/no_progress.h"

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

class Kroki : public NoProgress {
public:
    void krok(int) override {
        auto now = Clock::now();
        std::printf("step %2d: %8.1f ms\n", ++numer_, ms(now - poprzedni_));
        poprzedni_ = now;
    }
    Clock::time_point poprzedni_ = Clock::now();

private:
    int numer_ = 0;
};

} // namespace

int main() {
    Kroki postep;
    bool failed = false;
    TModulDanych modul(postep, [&failed](const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        failed = true;
    });
    ModulDanych = &modul;
    auto start = Clock::now();
    postep.poprzedni_ = start;
    modul.DataModuleCreate();
    std::printf("13 steps, %d descriptions, in %.3f s\n", modul.ZT_ects_opis.recordCount(),
                ms(Clock::now() - start) / 1000);
    ModulDanych = nullptr;
    return failed ? 1 : 0;
}
