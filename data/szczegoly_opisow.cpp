/*
 * Loads the detail rows of a batch of descriptions and hands them out one description at a time.
 * czytaj runs one query for each table in the list and indexes the rows by the description's key;
 * wiersze then answers from memory, so it must be called after czytaj and sees nothing stored
 * since.
 */
#include "data/szczegoly_opisow.h"

#include "data/modul_danych.h"
#include "platform/db/server_call.h"
#include "platform/db/sql_text.h"

using namespace platform::db;

// The position in this list is the table index that wiersze takes, and the order of the columns is
// the order of the values in its rows.
const TTabela_szczegolow tabele_szczegolow[5] = {
    {&TModulDanych::ZT_ects_wyst_dodatkowe, {{"dodatkowe", TRodzaj_kolumny::tekst}}},
    {&TModulDanych::ZT_ects_wyst_form_zalicz, {{"forma", TRodzaj_kolumny::tekst}}},
    {&TModulDanych::ZT_ects_wyst_jezyka, {{"jezyk", TRodzaj_kolumny::tekst}}},
    {&TModulDanych::ZT_ects_wyst_lektury,
     {{"lektura", TRodzaj_kolumny::tekst}, {"podstawowa", TRodzaj_kolumny::liczba}}},
    {&TModulDanych::ZT_ects_wyst_wym, {{"wymaganie", TRodzaj_kolumny::tekst}}},
};

namespace {

// The rows of one description keep the order of their own key.
std::string porzadek(Table& tabela) {
    // Fields are numbered from 1. The first primary key column decides; with none, the rows come
    // in whatever order the server gives.
    for (int n = 1; n <= tabela.fieldCount(); ++n)
        if (tabela.fieldByNumber(n).isPrimaryKey())
            return " ORDER BY " + quoteIdentifier("id_opisu") + ", " +
                   quoteIdentifier(tabela.fieldByNumber(n).name());
    return "";
}

} // namespace

TSzczegoly_opisow::TSzczegoly_opisow(TModulDanych& modul, Connection& polaczenie)
    : modul_(modul)
    , polaczenie_(polaczenie)
    , tabele_(std::size(tabele_szczegolow)) {}

void TSzczegoly_opisow::czytaj(const RowValues& klucze) {
    // One placeholder per key: three keys give "?, ?, ?".
    std::string znaki;
    for (std::size_t i = 0; i < klucze.size(); ++i)
        znaki += i ? ", ?" : "?";
    for (std::size_t t = 0; t < std::size(tabele_szczegolow); ++t) {
        const TTabela_szczegolow& s = tabele_szczegolow[t];
        Table& tabela = modul_.*s.tabela;
        // The key goes first because the index below reads it from cell 0.
        std::string wybor = quoteIdentifier("id_opisu");
        for (const TKolumna& k : s.kolumny)
            wybor += ", IFNULL(" + quoteIdentifier(k.nazwa) +
                     (k.rodzaj == TRodzaj_kolumny::tekst ? ", '')" : ", 0)");
        Wiersze& w = tabele_[t];
        std::vector<Column> kolumny;
        fetchAll(polaczenie_,
                 "SELECT " + wybor + " FROM " + quoteIdentifier(tabela.tableName()) + " WHERE " +
                     quoteIdentifier("id_opisu") + " IN (" + znaki + ")" + porzadek(tabela),
                 klucze, kolumny, w.wiersze);
        w.wedlug_klucza.clear();
        // Row numbers are added in ascending order, so each description's list keeps the query's
        // order.
        for (std::size_t r = 0; r < w.wiersze.size(); ++r)
            w.wedlug_klucza[std::string(w.wiersze.cell(r, 0).text)].push_back(r);
    }
}

std::vector<RowValues> TSzczegoly_opisow::wiersze(std::size_t tabela,
                                                  const std::string& klucz) const {
    std::vector<RowValues> out;
    // An index past the last table throws; an unknown key gives an empty list.
    const Wiersze& w = tabele_.at(tabela);
    auto znalezione = w.wedlug_klucza.find(klucz);
    if (znalezione != w.wedlug_klucza.end())
        for (std::size_t r : znalezione->second)
            out.push_back(w.wiersze.values(r));
    return out;
}
