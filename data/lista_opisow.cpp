#include "data/lista_opisow.h"

#include "data/biblioteka_1.h"
#include "data/modul_danych.h"
#include "platform/db/database_error.h"
#include "platform/db/server_call.h"
#include "platform/db/sql_text.h"

using namespace platform::db;

TableRead odczyt_opisow(std::vector<std::string> warunki, std::string porzadek) {
    warunki.insert(warunki.begin(), "id_opisu > 0");
    return {"ects_opis", std::move(warunki), std::move(porzadek)};
}

TableRead odczyt_listy(std::optional<int> instytut,
                       const std::optional<std::vector<int>>& uprawnione, std::optional<int> jezyk,
                       bool semestr, bool archiwalne, const std::string& pole_sortowania,
                       bool szukaj) {
    std::vector<std::string> warunki;
    if (instytut)
        warunki.push_back("id_instytutu = " + std::to_string(*instytut));
    if (uprawnione && uprawnione->empty()) {
        warunki.push_back("FALSE");
    } else if (uprawnione) {
        std::string klucze;
        for (int klucz : *uprawnione)
            klucze.append(klucze.empty() ? "" : ",").append(std::to_string(klucz));
        warunki.push_back("id_instytutu IN (" + klucze + ")");
    }
    if (jezyk)
        warunki.push_back("id_jez = " + std::to_string(*jezyk));
    if (semestr)
        warunki.push_back("sem = :sem");
    warunki.push_back(archiwalne ? "archiwalny >= 0" : "archiwalny = 0");
    // The column's Polish collation tells "ł" from "l"; a keeper typing
    // without diacritics, or in other letter case, still finds the course.
    // The column is converted first: a utf8mb4 collation is refused on a
    // latin2 or cp1250 column. '!' escapes: a backslash would mean something
    // else under NO_BACKSLASH_ESCAPES.
    if (szukaj)
        warunki.push_back("(CONVERT(nazwa USING utf8mb4) COLLATE utf8mb4_unicode_520_ci"
                          " LIKE :szukane ESCAPE '!'"
                          " OR CONVERT(kod_przedmiotu USING utf8mb4) COLLATE utf8mb4_unicode_520_ci"
                          " LIKE :szukane ESCAPE '!')");
    return odczyt_opisow(std::move(warunki),
                         pole_sortowania.empty() ? "" : quoteIdentifier(pole_sortowania) + " ASC");
}

std::string wzorzec_szukania(const std::string& tekst) {
    std::string wzorzec = "%";
    for (char c : tekst) {
        // A typed "5%_a" becomes "%5!%!_a%": only the outer signs stay wildcards.
        if (c == '%' || c == '_' || c == '!')
            wzorzec += '!';
        wzorzec += c;
    }
    return wzorzec + "%";
}

namespace {

void buduj(TModulDanych& modul, const TFiltry_listy& filtry) {
    std::optional<int> instytut, jezyk;
    if (!filtry.instytut.empty()) {
        instytut = znajdz_id(modul.ZT_jednostki, "nazwa", "id_j", filtry.instytut);
        zostaw_tylko_z_wartoscia(modul.ZT_jednostki, "nazwa", filtry.instytut);
    }
    if (!filtry.jezyk.empty())
        jezyk = znajdz_id(modul.ZT_jezyki, "jezyk", "id_jez", filtry.jezyk);

    Query& lista = modul.ZQ_ects_opis;
    lista.close();
    lista.setTableRead(odczyt_listy(instytut, modul.instytuty_uprawnione(), jezyk,
                                    !filtry.semestr.empty(), filtry.archiwalne,
                                    filtry.pole_sortowania, !filtry.szukane.empty()));
    lista.clearParameters();
    if (!filtry.szukane.empty())
        lista.setParameter("szukane", wzorzec_szukania(filtry.szukane));
    if (!filtry.semestr.empty()) {
        try {
            lista.setParameterInteger("sem", parseInteger(filtry.semestr));
        } catch (const DatabaseError&) {
            throw DatabaseError("Semestr '" + filtry.semestr + "' nie jest liczbą całkowitą");
        }
    }
    lista.open();
}

// The list stands elsewhere than the editor, which holds no change: a move
// of the list that the editor could not follow.
bool rozdzielone(TModulDanych& modul) {
    Query& lista = modul.ZQ_ects_opis;
    Table& opis = modul.ZT_ects_opis;
    if (!lista.active() || lista.isEmpty() || !opis.active() ||
        opis.state() != DataSetState::Browse)
        return false;
    for (Table* tabela : modul.tabele_opisu())
        if (zmieniany(*tabela))
            return false;
    return opis.field("id_opisu").asInteger() != lista.field("id_opisu").asInteger();
}

} // namespace

void buduj_liste_opisow(TModulDanych& modul, const TFiltry_listy& filtry) {
    // Run again on a saved change, a list the failure left without its
    // parameter would only report the missing parameter, after the save.
    try {
        buduj(modul, filtry);
    } catch (...) {
        modul.lista_wstrzymana = !modul.ZQ_ects_opis.active();
        // The list built anew cannot go back to its former rows: when the
        // editor could not follow it (a link lost on the way), the list
        // stands on the editor's description where it lists it, else the
        // editor tries once more. The first error is the one reported.
        try {
            if (rozdzielone(modul) &&
                !modul.ZQ_ects_opis.locate("id_opisu",
                                           modul.ZT_ects_opis.field("id_opisu").asInteger()))
                modul.DS_ZQ_ects_opisyDataChange(modul.DS_ZQ_ects_opisy, nullptr);
        } catch (...) {
        }
        throw;
    }
    modul.lista_wstrzymana = false;
}

void dogon_liste(TModulDanych& modul) {
    if (rozdzielone(modul))
        modul.DS_ZQ_ects_opisyDataChange(modul.DS_ZQ_ects_opisy, nullptr);
}

std::vector<std::string> instytuty_uzytkownika(TModulDanych& modul) {
    Table& jednostki = modul.ZT_jednostki;
    jednostki.setFiltered(false);
    std::vector<std::string> nazwy;
    for (jednostki.first(); !jednostki.eof(); jednostki.next())
        if (modul.uprawniony_do(jednostki.field("id_j").asInteger()))
            nazwy.push_back(jednostki.field("nazwa").asText());
    return nazwy;
}

std::optional<std::vector<int>> instytuty_z_uprawnien(Query& uprawnienia) {
    // A filter left by instytuty_uzytkownika would hide the rows of other units.
    uprawnienia.setFiltered(false);
    if (uprawnienia.recordCount() == 0)
        return std::nullopt;
    std::vector<int> klucze;
    // Rows without a key are passed over. If no row has one, the result is an empty set, which
    // tekst_listy turns into an empty list, not into every institute.
    for (uprawnienia.first(); !uprawnienia.eof(); uprawnienia.next())
        if (!uprawnienia.field("id_j").isNull())
            klucze.push_back(uprawnienia.field("id_j").asInteger());
    return klucze;
}

std::map<std::string, std::string> nazwy_jednostek(TModulDanych& modul) {
    std::vector<Column> kolumny;
    RowStore wiersze;
    fetchAll(modul.Connection_dorv,
             "SELECT " + quoteIdentifier("id_j") + ", " + quoteIdentifier("nazwa") + " FROM " +
                 quoteIdentifier(modul.ZT_jednostki.tableName()),
             {}, kolumny, wiersze);
    std::map<std::string, std::string> nazwy;
    for (std::size_t r = 0; r < wiersze.size(); ++r)
        nazwy[std::string(wiersze.cell(r, 0).text)] = std::string(wiersze.cell(r, 1).text);
    return nazwy;
}

std::vector<std::string> wersje_jezykowe(TModulDanych& modul) {
    std::vector<std::string> nazwy;
    Table& jezyki = modul.ZT_jezyki;
    for (jezyki.first(); !jezyki.eof(); jezyki.next())
        nazwy.push_back(jezyki.field("jezyk").asText());
    return nazwy;
}

std::string opis_z_listy(TModulDanych& modul, int wiersz) {
    Query& lista = modul.ZQ_ects_opis;
    auto pole = [&](const char* nazwa) {
        return std::string(lista.displayCell(wiersz, lista.field(nazwa).index()).text);
    };
    std::string opis = "„" + pole("nazwa") + "”";
    const std::string kod = pole("kod_przedmiotu");
    return kod.empty() ? opis : opis + " (" + kod + ")";
}
