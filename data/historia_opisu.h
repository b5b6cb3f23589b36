#pragma once

#include "platform/db/value.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::db {
class Connection;
}

// The history of the descriptions, as the server's triggers keep it in
// `ects_opis_historia` (see data/schema.sql).

inline constexpr const char* tabela_historii = "ects_opis_historia";

// Column and value (NULL: none), in the order the row holds them.
using TWartosci = std::vector<std::pair<std::string, platform::db::Value>>;

// One stored change of a description or of one of its detail rows.
struct TZmiana_opisu {
    long long id = 0;
    long long id_opisu = 0;
    std::string tabela;
    // The detail row; none for the description itself.
    std::optional<long long> id_wiersza;
    // "insert", "update", "delete" or "copy" (by Import, from `zrodlo`).
    std::string rodzaj;
    std::string login;
    // The server's time, as it writes it.
    std::string kiedy;
    std::optional<long long> zrodlo;
    // The changed columns before and after (every column for an insert,
    // a copy or a delete, on the side that has them).
    TWartosci stare, nowe;

    // The changed columns, in order: those of `nowe`, then any only `stare` has.
    std::vector<std::string> pola() const;
    static const platform::db::Value* wartosc(const TWartosci& w, const std::string& pole);
};

// The flat JSON object the triggers write ({"column": "text" or null}), or
// none when `json` is not one.
std::optional<TWartosci> czytaj_wartosci(std::string_view json);

// Every change of the description `id_opisu`, newest first, in one exchange.
std::vector<TZmiana_opisu> czytaj_historie(platform::db::Connection& polaczenie,
                                           long long id_opisu);

class TModulDanych;

// The restores of the "Historia..." window. Each puts earlier values into
// the editor as an ordinary pending edit, which the keeper then stores (a
// change of its own in the history) or drops; nothing is stored here. The
// editor must stand on the change's description.

// One column of the description, as it was before `zmiana`.
void przywroc_pole(TModulDanych& modul, const TZmiana_opisu& zmiana, const std::string& pole);
// The detail row of `zmiana` as it was before it: edited back when it is
// still there, added anew when it was deleted. False for a row that did not
// exist before the change (an insert or a copy): there is nothing to put back.
bool przywroc_wiersz(TModulDanych& modul, const TZmiana_opisu& zmiana);
// Every column of the description as it was before `zmiany[ktora]`, undoing
// it and every later one (`zmiany` newest first, as czytaj_historie gives
// them); its detail lists stay as they are.
void przywroc_opis(TModulDanych& modul, const std::vector<TZmiana_opisu>& zmiany,
                   std::size_t ktora);
