#include "data/kopiowanie.h"

#include "data/lista_opisow.h"
#include "data/modul_danych.h"
#include "data/szczegoly_opisow.h"
#include "platform/db/database_error.h"
#include "platform/db/server_call.h"
#include "platform/db/sql_text.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace platform::db;

namespace {

using Rodzaj = TRodzaj_kolumny;
using Kolumna = TKolumna;

// The columns a copy carries over, in order; the key and the points for the
// whole course are not among them.
const Kolumna kolumny_opisu[] = {
    {"id_jez", Rodzaj::liczba},        {"nazwa", Rodzaj::tekst},
    {"kod_przedmiotu", Rodzaj::tekst}, {"typ_przedmiotu", Rodzaj::tekst},
    {"poziom", Rodzaj::tekst},         {"sem", Rodzaj::liczba},
    {"punkty", Rodzaj::liczba},        {"wykladowca", Rodzaj::liczba},
    {"cele", Rodzaj::tekst},           {"tresci", Rodzaj::tekst},
    {"semestr", Rodzaj::liczba},       {"lato_zima", Rodzaj::liczba},
    {"forma_zajec", Rodzaj::liczba},   {"archiwalny", Rodzaj::liczba},
};

// Empty integers are copied as 0 and empty texts as "".
std::string wartosc(Query& lista, int wiersz, const Kolumna& k) {
    RowStore::Cell komorka = lista.displayCell(wiersz, lista.field(k.nazwa).index());
    if (k.rodzaj == Rodzaj::tekst)
        return std::string(komorka.text);
    return std::to_string(komorka.null ? 0 : parseInteger(komorka.text));
}

// Detail rows are read for this many listed descriptions at a time.
constexpr int porcja = 500;

// The statements that store copied detail rows, one per detail table.
std::vector<std::unique_ptr<PreparedWrite>> wstawianie_szczegolow(TModulDanych& modul,
                                                                  Connection& polaczenie) {
    std::vector<std::unique_ptr<PreparedWrite>> wstaw;
    for (const TTabela_szczegolow& s : tabele_szczegolow) {
        std::vector<std::string> nazwy{"id_opisu"};
        for (const Kolumna& k : s.kolumny)
            nazwy.push_back(k.nazwa);
        wstaw.push_back(std::make_unique<PreparedWrite>(
            polaczenie, insertStatement((modul.*s.tabela).tableName(), nazwy)));
    }
    return wstaw;
}

// Copies listed rows from `wiersz` on, moving `wiersz` past each one walked;
// false when the progress asked to stop before the last.
bool kopiuj_od(TModulDanych& modul, Connection& polaczenie, int instytut, int& wiersz, int pierwszy,
               int wszystkie, const TPostep_kopiowania& postep, TRaport_kopiowania& raport) {
    Query& lista = modul.ZQ_ects_opis;
    std::vector<std::string> kolumny{"id_instytutu"};
    for (const Kolumna& k : kolumny_opisu)
        kolumny.push_back(k.nazwa);
    // Prepared on the copy's link; a link that replaced one lost at a
    // commit needs them anew.
    std::unique_ptr<PreparedWrite> wstaw_opis;
    std::vector<std::unique_ptr<PreparedWrite>> wstaw_szczegoly;
    unsigned long sesja = 0;
    auto przygotuj = [&] {
        if (wstaw_opis && sesja == polaczenie.sessionId())
            return;
        wstaw_opis = std::make_unique<PreparedWrite>(
            polaczenie, insertStatement(modul.ZT_ects_opis.tableName(), kolumny));
        wstaw_szczegoly = wstawianie_szczegolow(modul, polaczenie);
        sesja = polaczenie.sessionId();
    };
    przygotuj();
    TSzczegoly_opisow szczegoly(modul, polaczenie);

    const Kolumna klucz{"id_opisu", Rodzaj::liczba};
    // Asked between two descriptions only: each is its own transaction.
    auto dalej = [&] { return !postep || postep(wiersz - pierwszy, wszystkie); };
    if (!dalej())
        return false;
    while (wiersz < lista.recordCount()) {
        const int poczatek = wiersz;
        const int koniec = std::min(wiersz + porcja, lista.recordCount());
        // The batch's whole rows in one statement, not a few at a time.
        lista.fetchDisplayRows(wiersz, koniec - 1);
        RowValues klucze;
        for (int w = wiersz; w < koniec; ++w)
            klucze.push_back(wartosc(lista, w, klucz));
        // The detail rows of the listed descriptions themselves, whatever
        // the editor shows.
        szczegoly.czytaj(klucze);
        while (wiersz < koniec) {
            // Deleted by another user since it was listed: nothing of it is
            // left to copy but what the list shows.
            if (lista.displayRowGone(wiersz)) {
                raport.pominiete.push_back(opis_z_listy(modul, wiersz));
            } else {
                przygotuj();
                RowValues wartosci{std::to_string(instytut)};
                for (const Kolumna& k : kolumny_opisu)
                    wartosci.push_back(wartosc(lista, wiersz, k));
                // The key this very insert got, not the largest in the
                // table: another client may store a description meanwhile.
                std::string nowy_klucz = std::to_string(wstaw_opis->execute(wartosci).insertId);
                const std::string& stary_klucz = *klucze[std::size_t(wiersz - poczatek)];
                for (std::size_t t = 0; t < wstaw_szczegoly.size(); ++t)
                    for (RowValues& w : szczegoly.wiersze(t, stary_klucz)) {
                        w[0] = nowy_klucz;
                        wstaw_szczegoly[t]->execute(w);
                    }
                // A copy whose commit lost its answer counts as copied when
                // the server has it: Import run again from the first
                // description not copied would store it twice. Its detail
                // rows came in the same transaction.
                commitChecked(polaczenie, [&] {
                    std::vector<Column> kolumny_wyniku;
                    RowStore wynik;
                    fetchAll(polaczenie,
                             "SELECT COUNT(*) FROM " +
                                 quoteIdentifier(modul.ZT_ects_opis.tableName()) +
                                 " WHERE `id_opisu` = ?",
                             {nowy_klucz}, kolumny_wyniku, wynik);
                    return std::optional<bool>(wynik.size() == 1 && wynik.cell(0, 0).text == "1");
                });
                ++raport.skopiowane;
            }
            ++wiersz;
            if (!dalej())
                return wiersz == lista.recordCount();
        }
    }
    return true;
}

// The listed descriptions from `pierwszy` on, and the target institute by
// its number and, read from the units' table, its name.
TZakres_kopiowania zakres(TModulDanych& modul, int instytut, int pierwszy) {
    Query& lista = modul.ZQ_ects_opis;
    TZakres_kopiowania z;
    z.opisy = lista.recordCount() - pierwszy;
    if (z.opisy > 0) {
        z.pierwszy = opis_z_listy(modul, pierwszy);
        z.ostatni = opis_z_listy(modul, lista.recordCount() - 1);
    }
    z.instytut = instytut;
    z.nazwa_instytutu =
        fetchValue(modul.Connection_dorv,
                   "SELECT `nazwa` FROM " + quoteIdentifier(modul.ZT_jednostki.tableName()) +
                       " WHERE `id_j` = ?",
                   {std::to_string(instytut)});
    return z;
}

} // namespace

TWynik_kopiowania kopiuj_opisy(TModulDanych& modul, int instytut, const TPostep_kopiowania& postep,
                               TRaport_kopiowania* raport, const TPytanie_kopiowania& pytanie) {
    TRaport_kopiowania wlasny;
    TRaport_kopiowania& r = raport ? *raport : wlasny;
    r = {};
    if (!modul.uprawniony_do(instytut))
        return TWynik_kopiowania::brak_uprawnien;
    Query& lista = modul.ZQ_ects_opis;
    std::optional<int> wybrany;
    if (lista.active() && lista.recNo() >= 0)
        wybrany = lista.field("id_opisu").asInteger();
    // A pending change is saved or dropped first: saving runs the list again,
    // and a copy stored before that could come up in the walk. The run
    // stands on another row when the change moved the picked one.
    for (Table* tabela : modul.tabele_opisu())
        tabela->checkBrowseMode();
    if (!wybrany)
        return TWynik_kopiowania::wykonane;
    if (!lista.active() ||
        (lista.field("id_opisu").asInteger() != *wybrany && !lista.locate("id_opisu", *wybrany)))
        return TWynik_kopiowania::wybrany_poza_lista;

    const int pierwszy = lista.recNo(), wszystkie = lista.recordCount() - pierwszy;
    int wiersz = pierwszy;
    // The list is moved where the walk ended; when it cannot be (the server
    // gone), it stays on the picked description, and the caller is told.
    auto ustaw_liste = [&](int gdzie, const std::function<void()>& przesun) {
        try {
            przesun();
        } catch (const std::exception&) {
            // Told as lista_nie_przesunieta; the walk's own outcome comes first.
        }
        r.lista_nie_przesunieta = !lista.active() || lista.recNo() != gdzie;
    };
    // What it says is what the walk below copies: asked after the edits
    // were ended, which may have run the list again.
    if (pytanie && !pytanie(zakres(modul, instytut, pierwszy)))
        return TWynik_kopiowania::niepotwierdzone;
    bool przerwane = false;
    try {
        Connection polaczenie;
        polaczenie.copySettings(modul.Connection_www);
        polaczenie.setAutoCommit(false);
        polaczenie.connect();
        try {
            przerwane =
                !kopiuj_od(modul, polaczenie, instytut, wiersz, pierwszy, wszystkie, postep, r);
        } catch (...) {
            try {
                polaczenie.rollback();
            } catch (...) {
                // The connection is gone; the server drops the transaction with it.
            }
            throw;
        }
    } catch (const std::exception& blad) {
        // The error the user reads is the copy's own, with what was copied
        // before it and where it stopped; a failure to move the list there
        // must not take its place.
        const auto* bazy = dynamic_cast<const DatabaseError*>(&blad);
        r.zatrzymany_niepewny = dynamic_cast<const OutcomeUnknownError*>(&blad) != nullptr;
        const int stoi = std::min(wiersz, lista.recordCount() - 1);
        if (stoi >= 0)
            r.zatrzymany = opis_z_listy(modul, stoi);
        ustaw_liste(stoi, [&] { lista.moveTo(stoi); });
        throw TBlad_kopiowania(messageOf(blad), bazy ? bazy->serverCode() : 0, r);
    }
    if (przerwane) {
        r.zatrzymany = opis_z_listy(modul, wiersz);
        ustaw_liste(wiersz, [&] { lista.moveTo(wiersz); });
    } else
        ustaw_liste(lista.recordCount() - 1, [&] { lista.last(); });
    return TWynik_kopiowania::wykonane;
}
