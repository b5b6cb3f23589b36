/*
 * Reads the listed descriptions and their detail rows a batch at a time and answers questions
 * about them from memory. wczytaj must have taken in a row before zapisany or wiersze is asked
 * about it, because both turn the list's row number into a key by its distance from od_. Each new
 * batch replaces the keys, the set of stored descriptions and the indexes of detail rows together.
 */
#include "data/szczegoly_opisow.h"

#include "data/modul_danych.h"
#include "data/tabele_szczegolow.h"
#include "platform/db/server_call.h"
#include "platform/db/sql_text.h"

#include <algorithm>

using namespace platform::db;

namespace {

// The rows of this many listed descriptions are held at a time.
constexpr int porcja = 500;

// The rows of one description keep the order of their own key.
std::string porzadek(Table& tabela) {
    const std::string klucz = klucz_szczegolow(tabela);
    // With no primary key the rows of one description come in whatever order the server gives.
    if (klucz.empty())
        return "";
    return " ORDER BY " + quoteIdentifier("id_opisu") + ", " + quoteIdentifier(klucz);
}

} // namespace

std::string klucz_szczegolow(Table& tabela) {
    // Fields are numbered from 1. Of a key made of several columns, the first one found is
    // returned.
    for (int n = 1; n <= tabela.fieldCount(); ++n)
        if (tabela.fieldByNumber(n).isPrimaryKey())
            return tabela.fieldByNumber(n).name();
    return "";
}

// Both references are kept, so the data module and the connection must outlive this object.
TSzczegoly_opisow::TSzczegoly_opisow(TModulDanych& modul, Connection& polaczenie)
    : modul_(modul)
    , polaczenie_(polaczenie)
    , tabele_(tabele_szczegolow().size()) {}

void TSzczegoly_opisow::wczytaj(int wiersz) {
    // With rows 0 to 499 held, asking for 500 reads 500 to 999. Stepping back to 499 then reads
    // 499 to 998, so only a downward walk gains from the batches.
    if (wiersz >= od_ && wiersz < do_)
        return;
    Query& lista = modul_.ZQ_ects_opis;
    // The last batch may be shorter: in a list of 1200 rows, one starting at 1000 ends before
    // 1200.
    const int koniec = std::min(wiersz + porcja, lista.recordCount());
    // Nothing is held until the whole batch is.
    od_ = do_ = 0;
    // The batch's whole rows in one statement, not a few at a time.
    lista.fetchDisplayRows(wiersz, koniec - 1);
    const int klucz = lista.field("id_opisu").index();
    klucze_.clear();
    for (int w = wiersz; w < koniec; ++w)
        klucze_.push_back(std::string(lista.displayCell(w, klucz).text));
    czytaj(klucze_);
    // Set last: if a read throws, the range stays 0 to 0, which no row fits, and the next call
    // reads again.
    od_ = wiersz;
    do_ = koniec;
}

void TSzczegoly_opisow::czytaj(const RowValues& klucze) {
    std::string znaki;
    // Three keys give "?, ?, ?", one placeholder for each bound value. At least one key is needed,
    // as MySQL takes no empty IN list.
    for (std::size_t i = 0; i < klucze.size(); ++i)
        znaki += i ? ", ?" : "?";
    {
        std::vector<Column> kolumny;
        RowStore wiersze;
        fetchAll(polaczenie_,
                 "SELECT " + quoteIdentifier("id_opisu") + " FROM " +
                     quoteIdentifier(modul_.ZT_ects_opis.tableName()) + " WHERE " +
                     quoteIdentifier("id_opisu") + " IN (" + znaki + ")",
                 klucze, kolumny, wiersze);
        zapisane_.clear();
        for (std::size_t r = 0; r < wiersze.size(); ++r)
            zapisane_.insert(std::string(wiersze.cell(r, 0).text));
    }
    for (const TTabela_szczegolow* s : tabele_w_kolejnosci_kopiowania()) {
        Table& tabela = modul_.*s->tabela;
        // The key comes first because the index below reads it from column 0. For lektury the
        // columns are id_opisu, IFNULL(lektura, '') and IFNULL(podstawowa, 0).
        std::string wybor = quoteIdentifier("id_opisu");
        for (const TKolumna& k : s->kolumny)
            wybor += ", IFNULL(" + quoteIdentifier(k.nazwa) +
                     (k.rodzaj == TRodzaj_kolumny::tekst ? ", '')" : ", 0)");
        // Placed by kind and not by loop position, since this loop runs in the order of table
        // names.
        TWiersze_tabeli& w = tabele_[std::size_t(s->rodzaj)];
        std::vector<Column> kolumny;
        fetchAll(polaczenie_,
                 "SELECT " + wybor + " FROM " + quoteIdentifier(tabela.tableName()) + " WHERE " +
                     quoteIdentifier("id_opisu") + " IN (" + znaki + ")" + porzadek(tabela),
                 klucze, kolumny, w.wiersze);
        // The index holds row numbers, not rows, so it is rebuilt whenever the rows are read.
        // Adding them in ascending order keeps the ORDER BY within each description.
        w.wedlug_klucza.clear();
        for (std::size_t r = 0; r < w.wiersze.size(); ++r)
            w.wedlug_klucza[std::string(w.wiersze.cell(r, 0).text)].push_back(r);
    }
}

bool TSzczegoly_opisow::zapisany(int wiersz) const {
    // A row outside the batch makes at() throw std::out_of_range. A null key counts as not stored.
    const Value& klucz = klucze_.at(std::size_t(wiersz - od_));
    return klucz && zapisane_.count(*klucz) > 0;
}

std::vector<RowValues> TSzczegoly_opisow::wiersze(const TTabela_szczegolow& tabela,
                                                  int wiersz) const {
    std::vector<RowValues> wynik;
    const TWiersze_tabeli& w = tabele_.at(std::size_t(tabela.rodzaj));
    // Keys are matched as text. A description with no rows in this table has no entry and gives an
    // empty result.
    auto znalezione = w.wedlug_klucza.find(*klucze_.at(std::size_t(wiersz - od_)));
    if (znalezione != w.wedlug_klucza.end())
        for (std::size_t r : znalezione->second)
            wynik.push_back(w.wiersze.values(r));
    return wynik;
}
