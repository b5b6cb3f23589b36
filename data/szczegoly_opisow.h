#pragma once

#include "platform/db/row_store.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TModulDanych;
struct TTabela_szczegolow;

namespace platform::db {
class Connection;
class Table;
} // namespace platform::db

// The column of a detail table's own key, whose order its rows keep; empty
// when it has none.
std::string klucz_szczegolow(platform::db::Table& tabela);

// A walk down the description list that moves neither the list nor the
// editor (Import, the list's PDF) holds its rows a batch at a time: the
// list's rows of the batch made whole in one statement, and the detail rows
// stored for them, one query per detail table, whatever the editor shows.
// Empty numbers are read as 0 and empty texts as "".
class TSzczegoly_opisow {
public:
    // The detail rows are read over `polaczenie`.
    TSzczegoly_opisow(TModulDanych& modul, platform::db::Connection& polaczenie);

    // Holds the list's row `wiersz`: unless it is in the batch held, reads
    // the batch that starts with it, in place of the one before.
    void wczytaj(int wiersz);
    // The stored rows of `tabela` for the list's row `wiersz`, once held, in
    // the order of their own key: each is the description's key followed by
    // the table's columns.
    std::vector<platform::db::RowValues> wiersze(const TTabela_szczegolow& tabela,
                                                 int wiersz) const;
    // Whether the description of the list's row `wiersz`, once held, was
    // still stored when its batch was read: another user may have deleted
    // it after the list read it whole.
    bool zapisany(int wiersz) const;

private:
    struct TWiersze_tabeli {
        platform::db::RowStore wiersze;
        std::unordered_map<std::string, std::vector<std::size_t>> wedlug_klucza;
    };

    void czytaj(const platform::db::RowValues& klucze);

    TModulDanych& modul_;
    platform::db::Connection& polaczenie_;
    // The batch held: the list's rows from `od_` to before `do_`, and their keys.
    int od_ = 0, do_ = 0;
    platform::db::RowValues klucze_;
    // By TRodzaj_szczegolow.
    std::vector<TWiersze_tabeli> tabele_;
    std::unordered_set<std::string> zapisane_;
};
