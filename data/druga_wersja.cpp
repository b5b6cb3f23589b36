/*
 * Finds, reads and creates the counterpart of a course description in the other language. The
 * language is worked out from rows already in memory, and its key then drives either a grouped
 * read of the counterpart with its detail lists or a transaction that inserts it. Reading pairs
 * rows by institute and course code, and storing uses the same pair to refuse a duplicate. The key
 * that storing returns is what the list is then moved to.
 */
#include "data/druga_wersja.h"

#include "data/kopiowanie.h"
#include "data/modul_danych.h"
#include "data/szczegoly_opisow.h"
#include "data/tabele_szczegolow.h"
#include "platform/db/database_error.h"
#include "platform/db/field.h"
#include "platform/db/server_call.h"
#include "platform/db/sql_text.h"

#include <cstring>

using namespace platform::db;

namespace {

std::string q(const char* nazwa) { return quoteIdentifier(nazwa); }

// The name comes from the module's own table object, so the statements built here address the same
// table as that object does.
std::string tabela_opisow(TModulDanych& modul) {
    return quoteIdentifier(modul.ZT_ects_opis.tableName());
}

// Reads `kolumny` of `o`, the version in `id_jez` of the description
// `id_opisu`: of its institute and course code, which it must have.
std::string zapytanie_o_wersje(TModulDanych& modul, int id_opisu, int id_jez,
                               const std::string& kolumny) {
    // The table is joined to itself: `c` is the known description and `o` the candidate sharing
    // its institute and code. The first sort term is 0 for a current row and 1 for an archival
    // one, a null mark counting as current, so with archival 7 and current 9 the query picks 9.
    // Both keys are ints, which is why they can be put straight into the text.
    return "SELECT " + kolumny + " FROM " + tabela_opisow(modul) + " AS `o` JOIN " +
           tabela_opisow(modul) + " AS `c` ON `o`." + q("id_instytutu") + " = `c`." +
           q("id_instytutu") + " AND `o`." + q("kod_przedmiotu") + " = `c`." +
           q("kod_przedmiotu") + " WHERE `c`." + q("id_opisu") + " = " + std::to_string(id_opisu) +
           " AND `c`." + q("kod_przedmiotu") + " <> '' AND `o`." + q("id_jez") + " = " +
           std::to_string(id_jez) + " ORDER BY IFNULL(`o`." + q("archiwalny") + ", 0) <> 0, `o`." +
           q("id_opisu") + " LIMIT 1";
}

// The detail list's own columns.
std::string kolumny_listy(const TTabela_szczegolow& t) {
    std::string kolumny;
    for (const TKolumna& k : t.kolumny)
        kolumny += (kolumny.empty() ? "" : ", ") + q(k.nazwa);
    return kolumny;
}

std::string porzadek(TModulDanych& modul, const TTabela_szczegolow& t) {
    // A detail table with no key gets no ORDER BY at all, since an empty name there would break
    // the statement.
    const std::string klucz = klucz_szczegolow(modul.*t.tabela);
    return klucz.empty() ? "" : " ORDER BY " + quoteIdentifier(klucz);
}

// SQL true when the description `o` is under one of the keeper's institutes.
std::string w_uprawnionych(TModulDanych& modul) {
    const std::optional<std::vector<int>>& uprawnione = modul.instytuty_uprawnione();
    // No list at all means no restriction, while an empty list means no institute is allowed. The
    // empty case needs its own answer because IN () is not valid SQL. Keys 3 and 8 give IN (3, 8).
    if (!uprawnione)
        return "TRUE";
    if (uprawnione->empty())
        return "FALSE";
    std::string klucze;
    for (int k : *uprawnione)
        klucze += (klucze.empty() ? "" : ", ") + std::to_string(k);
    return "`o`." + q("id_instytutu") + " IN (" + klucze + ")";
}

// The columns the other version shares with the description: those Import
// copies that are no text in one language (the language itself and the
// archival mark aside), the course code, and the points for the whole
// course, which are the course's in either language.
std::vector<std::string> kolumny_wspolne() {
    // The language must stay out of this list: zapisz_druga_wersje names it separately as the
    // first inserted column, and a column named twice would make the INSERT fail.
    std::vector<std::string> kolumny{"id_instytutu", "kod_przedmiotu"};
    for (const TKolumna& k : kolumny_kopii_opisu())
        if (k.rodzaj == TRodzaj_kolumny::liczba && std::strcmp(k.nazwa, "id_jez") != 0 &&
            std::strcmp(k.nazwa, "archiwalny") != 0)
            kolumny.push_back(k.nazwa);
    kolumny.push_back("punkty_za_przedmiot");
    return kolumny;
}

// Why the version could not be stored, as the server holds the description.
[[noreturn]] void odmowa(TModulDanych& modul, int id_opisu) {
    std::vector<Column> kolumny;
    RowStore wiersze;
    fetchAll(modul.Connection_www,
             "SELECT " + w_uprawnionych(modul) + ", IFNULL(`o`." + q("kod_przedmiotu") +
                 ", '') <> '' FROM " + tabela_opisow(modul) + " AS `o` WHERE `o`." +
                 q("id_opisu") + " = ?",
             {std::to_string(id_opisu)}, kolumny, wiersze);
    // The checks run from the most basic cause to the last one. Once the row exists, is permitted
    // and has a code, the only condition of the INSERT left to have failed is the one against an
    // existing version, so that is what the final error reports.
    if (wiersze.size() == 0)
        throw RowGoneError();
    if (wiersze.cell(0, 0).text != "1")
        throw WriteRefusedError(odmowa_zapisu_opisu);
    if (wiersze.cell(0, 1).text != "1")
        throw DatabaseError("Opis nie ma kodu przedmiotu, a po nim rozpoznaje się jego drugą "
                            "wersję językową. Najpierw wpisz kod przedmiotu.");
    throw DatabaseError("Ten opis ma już drugą wersję językową (mógł ją przed chwilą zapisać "
                        "inny użytkownik).");
}

} // namespace

std::optional<TDrugi_jezyk> drugi_jezyk(TModulDanych& modul, std::optional<long long> id_jez) {
    Table& jezyki = modul.ZT_jezyki;
    if (!id_jez || !jezyki.active())
        return std::nullopt;
    const int klucz = jezyki.field("id_jez").index(), nazwa = jezyki.field("jezyk").index();
    std::optional<long long> polski, angielski;
    // The first row with each name counts and later ones of the same name are passed over. A key
    // that is not a whole number leaves its language unset, so a later row may still supply it.
    for (int r = 0; r < jezyki.displayCount(); ++r) {
        const std::string_view n = jezyki.displayCell(r, nazwa).text;
        std::optional<long long> id = wholeNumber(jezyki.displayCell(r, klucz).text);
        if (n == "Polski" && !polski)
            polski = id;
        else if (n == "Angielski" && !angielski)
            angielski = id;
    }
    // Both languages must be known before either answer is given. With Polski keyed 1 and
    // Angielski keyed 2, 1 gives {2, true}, 2 gives {1, false} and 3 gives nothing.
    if (polski && angielski && *id_jez == *polski)
        return TDrugi_jezyk{int(*angielski), true};
    if (polski && angielski && *id_jez == *angielski)
        return TDrugi_jezyk{int(*polski), false};
    return std::nullopt;
}

std::string TDruga_wersja::pole(const std::string& kolumna) const {
    // A column missing from the map and a column holding null both read as "", so callers that
    // must tell them apart have to look in `pola` itself.
    auto it = pola.find(kolumna);
    return it == pola.end() || !it->second ? std::string() : *it->second;
}

std::optional<TDruga_wersja> czytaj_druga_wersje(TModulDanych& modul, int id_opisu, int id_jez) {
    // Every text here is the program's own, with keys the server gave: the
    // description and its five lists go together in one exchange.
    std::vector<std::string> zapytania{zapytanie_o_wersje(modul, id_opisu, id_jez, "`o`.*")};
    // The same query cut down to the key serves as a subquery, so the lists belong to the very row
    // the first statement picks, with the same preference among several. When there is no such
    // version the subquery is null, the comparison matches nothing and the lists come back empty.
    const std::string klucz = zapytanie_o_wersje(modul, id_opisu, id_jez, "`o`." + q("id_opisu"));
    for (const TTabela_szczegolow& t : tabele_szczegolow())
        zapytania.push_back("SELECT " + kolumny_listy(t) + " FROM " + quoteIdentifier(t.nazwa) +
                            " WHERE " + q("id_opisu") + " = (" + klucz + ")" + porzadek(modul, t));
    std::vector<ReadResult> wyniki;
    fetchGroup(modul.Connection_www, zapytania, wyniki);
    if (wyniki.at(0).rows.size() == 0)
        return std::nullopt;
    TDruga_wersja w;
    const RowValues opis = wyniki[0].rows.values(0);
    for (std::size_t c = 0; c < wyniki[0].columns.size(); ++c)
        w.pola[wyniki[0].columns[c].name] = opis[c];
    // Result 0 is the description, so result t is list t - 1 in the order of tabele_szczegolow().
    // A list without rows still gets its empty entry, otherwise the later lists would shift.
    for (std::size_t t = 1; t < wyniki.size(); ++t) {
        std::vector<RowValues>& lista = w.szczegoly.emplace_back();
        for (std::size_t r = 0; r < wyniki[t].rows.size(); ++r)
            lista.push_back(wyniki[t].rows.values(r));
    }
    return w;
}

int zapisz_druga_wersje(TModulDanych& modul, int id_opisu, int id_jez,
                        const std::vector<TRodzaj_szczegolow>& listy) {
    Connection& polaczenie = modul.Connection_www;
    std::string kolumny, wybor;
    // Names and selected values are built in one pass because INSERT ... SELECT pairs them by
    // position. `wybor` has a comma before its first item too, as it follows the `?` that stands
    // for the language: columns a and b give "a, b" and ", `o`.`a`, `o`.`b`".
    for (const std::string& k : kolumny_wspolne()) {
        kolumny += (kolumny.empty() ? "" : ", ") + quoteIdentifier(k);
        wybor += ", `o`." + quoteIdentifier(k);
    }
    // Decided by the description as the server holds it, in the storing
    // statement itself, as every write of a description is.
    const std::string wstaw =
        "INSERT INTO " + tabela_opisow(modul) + " (" + q("id_jez") + ", " + kolumny +
        ") SELECT ?" + wybor + " FROM " + tabela_opisow(modul) + " AS `o` WHERE `o`." +
        q("id_opisu") + " = ? AND " + w_uprawnionych(modul) + " AND `o`." + q("kod_przedmiotu") +
        " <> '' AND NOT EXISTS (SELECT 1 FROM " + tabela_opisow(modul) + " AS `d` WHERE `d`." +
        q("id_instytutu") + " = `o`." + q("id_instytutu") + " AND `d`." + q("kod_przedmiotu") +
        " = `o`." + q("kod_przedmiotu") + " AND `d`." + q("id_jez") + " = ?)";
    const std::string jezyk = std::to_string(id_jez), zrodlo = std::to_string(id_opisu);
    // Declared outside both callbacks: the first fills it with the new key, and the second and the
    // return below read it.
    std::string nowy;
    writeUnit(
        polaczenie,
        [&] {
            // The values follow the placeholders in order: the new row's language, the source
            // description, and the language that must not be there yet.
            const WriteOutcome opis = executeWrite(polaczenie, wstaw, {jezyk, zrodlo, jezyk});
            // No inserted row means that some condition in the WHERE did not hold. odmowa() always
            // throws, so the lists are not copied and the unit ends with an error.
            if (opis.affectedRows == 0 || opis.insertId == 0)
                odmowa(modul, id_opisu);
            nowy = std::to_string(opis.insertId);
            for (TRodzaj_szczegolow rodzaj : listy) {
                const TTabela_szczegolow& t = tabela_szczegolow(rodzaj);
                const std::string tabela = quoteIdentifier(t.nazwa), k = kolumny_listy(t);
                // The rows are copied inside the server, with the new description's key put in
                // place of the old one and the source rows taken in the order of their key.
                executeWrite(polaczenie,
                             "INSERT INTO " + tabela + " (" + q("id_opisu") + ", " + k +
                                 ") SELECT ?, " + k + " FROM " + tabela + " WHERE " +
                                 q("id_opisu") + " = ?" + porzadek(modul, t),
                             {nowy, zrodlo});
            }
        },
        [&]() -> std::optional<bool> {
            // Tells whether the new description is stored: yes for a count of 1, no for another
            // count, and nothing when no value came back. Looking at the description alone is
            // enough, as its copied lists belong to the same transaction.
            const std::optional<std::string> ile =
                fetchValue(polaczenie,
                           "SELECT COUNT(*) FROM " + tabela_opisow(modul) + " WHERE " +
                               q("id_opisu") + " = ?",
                           {nowy});
            if (!ile)
                return std::nullopt;
            return *ile == "1";
        });
    return std::stoi(nowy);
}

bool pokaz_na_liscie(TModulDanych& modul, int id_opisu) {
    Query& lista = modul.ZQ_ects_opis;
    if (!lista.active())
        return false;
    // The list has to be read again first, because the rows it already holds predate the new
    // description and locate could not find it there.
    lista.refresh(true);
    return lista.locate("id_opisu", id_opisu);
}
