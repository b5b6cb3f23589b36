#pragma once

#include "data/postep.h"

// For the data module without windows: the progress goes nowhere.
class NoProgress : public TPostep {
public:
    void pokaz() override {}
    void ustaw_podpis(const std::string&) override {}
    void ustaw_maksimum(int) override {}
    void ustaw_pozycje(int) override {}
    void krok(int) override {}
    void zamknij() override {}
};
