#pragma once

#include "platform/db/row_store.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

class TModulDanych;

namespace platform::db {
class Connection;
class Table;
} // namespace platform::db

enum class TRodzaj_kolumny { liczba, tekst };

struct TKolumna {
    const char* nazwa;
    TRodzaj_kolumny rodzaj;
};

// A detail table of the description and the columns its rows carry besides
// the description's key.
struct TTabela_szczegolow {
    platform::db::Table TModulDanych::*tabela;
    std::vector<TKolumna> kolumny;
};

extern const TTabela_szczegolow tabele_szczegolow[5];

// The stored detail rows of a batch of descriptions, one query per detail
// table, whatever the editor shows. Empty numbers are read as 0 and empty
// texts as "".
class TSzczegoly_opisow {
public:
    TSzczegoly_opisow(TModulDanych& modul, platform::db::Connection& polaczenie);

    // Reads the rows of the descriptions with these keys; the rows read
    // before are forgotten.
    void czytaj(const platform::db::RowValues& klucze);
    // The rows of `tabele_szczegolow[tabela]` for the description `klucz`,
    // in the order of their own key: each is the description's key followed
    // by the table's columns.
    std::vector<platform::db::RowValues> wiersze(std::size_t tabela,
                                                 const std::string& klucz) const;

private:
    struct Wiersze {
        platform::db::RowStore wiersze;
        std::unordered_map<std::string, std::vector<std::size_t>> wedlug_klucza;
    };

    TModulDanych& modul_;
    platform::db::Connection& polaczenie_;
    std::vector<Wiersze> tabele_;
};
