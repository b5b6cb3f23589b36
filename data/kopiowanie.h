#pragma once

#include <functional>

class TModulDanych;

enum class TWynik_kopiowania {
    // Copied, or nothing was listed to copy.
    wykonane,
    // Saving the pending change took the picked description off the list
    // (out of the filter, say); nothing was copied.
    wybrany_poza_lista,
    // The target institute is not one of the user's; nothing was done, not
    // even a pending change saved.
    brak_uprawnien,
};

// Copies every listed description, from the picked one (the list's current
// row) to the last, with all its detail rows, into the institute
// `instytut`. Pending edits are ended first, the detail lists before the
// description; the picked description is then found again by its key. Each
// one is stored whole or not at all; an error stops the walk on the row
// whose copy failed and goes to the caller.
//
// `postep`, when given, hears how many descriptions are copied of how many,
// once before the first and after each one; by answering false it stops the
// walk before the next description, which the list then stands on.
using TPostep_kopiowania = std::function<bool(int skopiowane, int wszystkie)>;
TWynik_kopiowania kopiuj_opisy(TModulDanych& modul, int instytut,
                               const TPostep_kopiowania& postep = {});
