#pragma once

#include <string>

// Where the opening sequence reports how far it has come: the progress
// window, or a recorder when the data module runs without windows.
class TPostep {
public:
    virtual ~TPostep() = default;
    virtual void pokaz() = 0; // shown, not modal
    virtual void ustaw_podpis(const std::string& podpis) = 0;
    virtual void ustaw_maksimum(int maksimum) = 0;
    virtual void ustaw_pozycje(int pozycja) = 0;
    // Advances by n steps and makes the change visible at once.
    virtual void krok(int n) = 0;
    virtual void zamknij() = 0; // hidden, not destroyed
};
