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
