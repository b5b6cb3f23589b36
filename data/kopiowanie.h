#pragma once

#include "platform/db/database_error.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class TModulDanych;
struct TKolumna;

enum class TWynik_kopiowania {
    // Copied, or nothing was listed to copy.
    wykonane,
    // Saving the pending change took the picked description off the list
    // (out of the filter, say); nothing was copied.
    wybrany_poza_lista,
    // The target institute is not one of the user's; nothing was done, not
    // even a pending change saved.
    brak_uprawnien,
    // The keeper did not confirm the question; nothing was copied.
    niepotwierdzone,
};

// Copies every listed description, from the picked one (the list's current
// row) to the last, with all its detail rows, into the institute
// `instytut`. Pending edits are ended first, the detail lists before the
// description; the picked description is then found again by its key.
//
// The copies are stored in batches of consecutive descriptions, each batch
// in a transaction of its own: the first of one description, each next one
// twice as large up to 128 (fewer where their texts are long). A batch is
// stored whole or not at all; an error stops the walk on the first row of
// the batch it struck and goes to the caller.
//
// `postep`, when given, hears how many descriptions are copied (or
// skipped) of how many, before each description and once after the last;
// by answering false it stops the walk before that description: the batch
// gathered up to it is stored, and the list then stands on it.
//
// A listed description that another user deleted meanwhile is not copied
// (nothing of it is left to copy but what the list shows): it is skipped
// and named in `raport`, which also counts the copies.
struct TRaport_kopiowania {
    int skopiowane = 0;
    // The skipped descriptions, as the list names them.
    std::vector<std::string> pominiete;
    // The description the walk stopped at, not copied, as the list names
    // it; empty when it walked to the end.
    std::string zatrzymany;
    // Whether the copy of that description was stored could not be told: its
    // batch's commit lost its answer, and the server could not be asked.
    bool zatrzymany_niepewny = false;
    // That batch, stored whole or not at all: how many descriptions it
    // copies, and the last of them as the list names it.
    int niepewne = 0;
    std::string ostatni_niepewny;
    // Set when the list could not be moved where the walk ended (the
    // server gone): it then stands where it was, on the picked description.
    bool lista_nie_przesunieta = false;
};

// An error stopped the walk. Its message is the error's own; the report
// tells what was copied before it and the description it stopped at, which
// the list stands on unless the report says it could not be moved there.
class TBlad_kopiowania : public platform::db::DatabaseError {
public:
    TBlad_kopiowania(const std::string& komunikat, unsigned kod, TRaport_kopiowania do_bledu)
        : DatabaseError(komunikat, kod)
        , raport(std::move(do_bledu)) {}

    TRaport_kopiowania raport;
};

// What the walk is about to copy, as the keeper is asked to confirm it:
// every listed description from the picked one to the last (one deleted
// meanwhile among them is still skipped).
struct TZakres_kopiowania {
    int opisy = 0;
    // The first and the last of them, as the list names them.
    std::string pierwszy, ostatni;
    int instytut = 0;
    // As the units' table names it; none when it holds no such unit.
    std::optional<std::string> nazwa_instytutu;
};

using TPostep_kopiowania = std::function<bool(int skopiowane, int wszystkie)>;
// Answers whether to copy; asked once the pending edits are ended and the
// picked description found, before anything is copied.
using TPytanie_kopiowania = std::function<bool(const TZakres_kopiowania&)>;
TWynik_kopiowania kopiuj_opisy(TModulDanych& modul, int instytut,
                               const TPostep_kopiowania& postep = {},
                               TRaport_kopiowania* raport = nullptr,
                               const TPytanie_kopiowania& pytanie = {});

// The columns of a description that Import copies, in the order it stores
// them; the key, the institute and the points for the whole course are not
// among them.
std::span<const TKolumna> kolumny_kopii_opisu();
