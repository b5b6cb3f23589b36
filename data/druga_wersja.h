#pragma once

#include "platform/db/value.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class TModulDanych;
enum class TRodzaj_szczegolow;

// The Polish and the English description of one course are two rows of the
// description table with the same institute and course code, in the
// languages named "Polski" and "Angielski".
struct TDrugi_jezyk {
    // The other version's language, as the language table keys it.
    int id_jez;
    // Whether the other version is the English one (the description is Polish).
    bool angielski;
};

// The language of the other version of a description in `id_jez`; none when
// that is neither Polish nor English, or the language table lacks the other.
// Read from the rows the data module holds: nothing is asked of the server.
std::optional<TDrugi_jezyk> drugi_jezyk(TModulDanych& modul, std::optional<long long> id_jez);

// The other version of a description as stored: its columns by name, and
// the rows of each detail list, in the order of TRodzaj_szczegolow, each
// row the values of the list's columns (TTabela_szczegolow::kolumny) in the
// order of its own key.
struct TDruga_wersja {
    std::map<std::string, platform::db::Value> pola;
    std::vector<std::vector<platform::db::RowValues>> szczegoly;

    // The column's value; "" when it is empty.
    std::string pole(const std::string& kolumna) const;
};

// The version in `id_jez` of the stored description `id_opisu`, with its
// detail lists, in one exchange with the server; none when there is none
// (a description without a course code has none). Of several, an archival
// one comes last, then the first stored.
std::optional<TDruga_wersja> czytaj_druga_wersje(TModulDanych& modul, int id_opisu, int id_jez);

// Stores the version in `id_jez` of the description `id_opisu`, as the
// server holds it, and returns its key: a new description of the same
// institute, course code, numbers, lecturer and teaching form, its texts
// left empty for translation, with a copy of the rows of the detail lists
// `listy`. One transaction: on any failure nothing is stored and the error
// goes to the caller. Refused, like every write of a description, unless the
// server holds it under one of the keeper's institutes; refused too when it
// has no course code, is gone, or a version in `id_jez` is there already.
int zapisz_druga_wersje(TModulDanych& modul, int id_opisu, int id_jez,
                        const std::vector<TRodzaj_szczegolow>& listy);

// Puts the list on the description `id_opisu` just stored, reading it
// again; false when its filters keep the description off it (the list then
// stands where it stood).
bool pokaz_na_liscie(TModulDanych& modul, int id_opisu);
