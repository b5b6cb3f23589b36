#pragma once

#include <cstddef>
#include <span>
#include <vector>

class TModulDanych;

namespace platform::db {
class DataSource;
class Table;
} // namespace platform::db

enum class TRodzaj_kolumny { liczba, tekst };

struct TKolumna {
    const char* nazwa;
    TRodzaj_kolumny rodzaj;
};

// The five detail lists of a description, in the data module's order: the
// order in which they are linked to the description and their edits ended.
enum class TRodzaj_szczegolow { wymagania, formy_zaliczenia, jezyki, lektury, dodatkowe };

// A detail table of the description: its name, its dataset and data source
// in the data module, and the columns its rows carry besides the
// description's key, the one its list shows first. These columns are what
// Import copies and a sheet prints.
struct TTabela_szczegolow {
    TRodzaj_szczegolow rodzaj;
    const char* nazwa;
    platform::db::Table TModulDanych::*tabela;
    platform::db::DataSource TModulDanych::*zrodlo;
    std::vector<TKolumna> kolumny;

    const char* kolumna_listy() const { return kolumny.front().nazwa; }
};

// Every detail table, in the order of TRodzaj_szczegolow.
std::span<const TTabela_szczegolow> tabele_szczegolow();
const TTabela_szczegolow& tabela_szczegolow(TRodzaj_szczegolow rodzaj);

// The order Import reads and stores them in: by their tables' names.
std::vector<const TTabela_szczegolow*> tabele_w_kolejnosci_kopiowania();
