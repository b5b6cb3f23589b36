#include "data/kopiowanie.h"

#include "data/lista_opisow.h"
#include "data/modul_danych.h"
#include "data/szczegoly_opisow.h"
#include "data/tabele_szczegolow.h"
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

// The columns a copy carries over, in order; the key and the points for the
// whole course are not among them.
const TKolumna kolumny_opisu[] = {
    {"id_jez", TRodzaj_kolumny::liczba},        {"nazwa", TRodzaj_kolumny::tekst},
    {"kod_przedmiotu", TRodzaj_kolumny::tekst}, {"typ_przedmiotu", TRodzaj_kolumny::tekst},
    {"poziom", TRodzaj_kolumny::tekst},         {"sem", TRodzaj_kolumny::liczba},
    {"punkty", TRodzaj_kolumny::liczba},        {"wykladowca", TRodzaj_kolumny::liczba},
    {"cele", TRodzaj_kolumny::tekst},           {"tresci", TRodzaj_kolumny::tekst},
    {"semestr", TRodzaj_kolumny::liczba},       {"lato_zima", TRodzaj_kolumny::liczba},
    {"forma_zajec", TRodzaj_kolumny::liczba},   {"archiwalny", TRodzaj_kolumny::liczba},
};

// Empty integers are copied as 0 and empty texts as "".
std::string wartosc(Query& lista, int wiersz, const TKolumna& k) {
    RowStore::Cell komorka = lista.displayCell(wiersz, lista.field(k.nazwa).index());
    if (k.rodzaj == TRodzaj_kolumny::tekst)
        return std::string(komorka.text);
    return std::to_string(komorka.null ? 0 : parseInteger(komorka.text));
}

// Stores copies over the copy's own link, each description with its
// detail rows in a transaction of its own.
class TZapis_kopii {
public:
    TZapis_kopii(TModulDanych& modul, Connection& polaczenie)
        : modul_(modul)
        , polaczenie_(polaczenie) {
        przygotuj();
    }

    // The listed description at `wiersz`, as a description of `instytut`,
    // with the detail rows `szczegoly` holds for it.
    void zapisz(int instytut, int wiersz, const TSzczegoly_opisow& szczegoly) {
        przygotuj();
        RowValues wartosci{std::to_string(instytut)};
        for (const TKolumna& k : kolumny_opisu)
            wartosci.push_back(wartosc(modul_.ZQ_ects_opis, wiersz, k));
        // The key this very insert got, not the largest in the table:
        // another client may store a description meanwhile.
        const std::string klucz = std::to_string(opis_->execute(wartosci).insertId);
        for (auto& [tabela, wstaw] : szczegoly_)
            for (RowValues& w : szczegoly.wiersze(*tabela, wiersz)) {
                w[0] = klucz;
                wstaw->execute(w);
            }
        // A copy whose commit lost its answer counts as copied when the
        // server has it: Import run again from the first description not
        // copied would store it twice. Its detail rows came in the same
        // transaction.
        commitChecked(polaczenie_, [&] {
            std::vector<Column> kolumny;
            RowStore wynik;
            fetchAll(polaczenie_,
                     "SELECT COUNT(*) FROM " + quoteIdentifier(modul_.ZT_ects_opis.tableName()) +
                         " WHERE `id_opisu` = ?",
                     {klucz}, kolumny, wynik);
            return std::optional<bool>(wynik.size() == 1 && wynik.cell(0, 0).text == "1");
        });
    }

private:
    // Prepared on the copy's link; a link that replaced one lost at a
    // commit needs them anew.
    void przygotuj() {
        if (opis_ && sesja_ == polaczenie_.sessionId())
            return;
        std::vector<std::string> kolumny{"id_instytutu"};
        for (const TKolumna& k : kolumny_opisu)
            kolumny.push_back(k.nazwa);
        opis_ = std::make_unique<PreparedWrite>(
            polaczenie_, insertStatement(modul_.ZT_ects_opis.tableName(), kolumny));
        szczegoly_.clear();
        for (const TTabela_szczegolow* t : tabele_w_kolejnosci_kopiowania()) {
            std::vector<std::string> nazwy{"id_opisu"};
            for (const TKolumna& k : t->kolumny)
                nazwy.push_back(k.nazwa);
            szczegoly_.emplace_back(
                t, std::make_unique<PreparedWrite>(polaczenie_, insertStatement(t->nazwa, nazwy)));
        }
        sesja_ = polaczenie_.sessionId();
    }

    TModulDanych& modul_;
    Connection& polaczenie_;
    std::unique_ptr<PreparedWrite> opis_;
    std::vector<std::pair<const TTabela_szczegolow*, std::unique_ptr<PreparedWrite>>> szczegoly_;
    unsigned long sesja_ = 0;
};

// Where a walk stands: the rows it walks and what it tells.
struct TPrzebieg {
    TModulDanych& modul;
    int instytut;
    int pierwszy, wszystkie;
    // The row being copied; past the last one walked once the walk ends.
    int wiersz;
    const TPostep_kopiowania& postep;
    TRaport_kopiowania& raport;
};

// Copies listed rows from `p.wiersz` on over `polaczenie`; false when the
// progress asked to stop before the last.
bool kopiuj_od(TPrzebieg& p, Connection& polaczenie) {
    Query& lista = p.modul.ZQ_ects_opis;
    TZapis_kopii zapis(p.modul, polaczenie);
    // The detail rows of the listed descriptions themselves, whatever the
    // editor shows.
    TSzczegoly_opisow szczegoly(p.modul, polaczenie);
    // Asked between two descriptions only: each is its own transaction.
    auto dalej = [&] { return !p.postep || p.postep(p.wiersz - p.pierwszy, p.wszystkie); };
    if (!dalej())
        return false;
    while (p.wiersz < lista.recordCount()) {
        szczegoly.wczytaj(p.wiersz);
        // Deleted by another user since it was listed: nothing of it is
        // left to copy but what the list shows.
        if (lista.displayRowGone(p.wiersz)) {
            p.raport.pominiete.push_back(opis_z_listy(p.modul, p.wiersz));
        } else {
            zapis.zapisz(p.instytut, p.wiersz, szczegoly);
            ++p.raport.skopiowane;
        }
        ++p.wiersz;
        if (!dalej())
            return p.wiersz == lista.recordCount();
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

// Copies on a link of its own; an error rolls back the description whose
// copy it stopped.
bool kopiuj_na_wlasnym_laczu(TPrzebieg& p) {
    Connection polaczenie;
    polaczenie.copySettings(p.modul.Connection_www);
    polaczenie.setAutoCommit(false);
    polaczenie.connect();
    try {
        return kopiuj_od(p, polaczenie);
    } catch (...) {
        try {
            polaczenie.rollback();
        } catch (...) {
            // The connection is gone; the server drops the transaction with it.
        }
        throw;
    }
}

// Ends the pending edits, the detail lists' first, and finds the picked
// description (the list's current row) again by its key; nothing when the
// list stands on it, else why nothing is to be copied.
std::optional<TWynik_kopiowania> do_wybranego(TModulDanych& modul) {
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
    return std::nullopt;
}

// The list is moved where the walk ended; when it cannot be (the server
// gone), it stays on the picked description, and the report says so.
void ustaw_liste(TPrzebieg& p, int gdzie, const std::function<void(Query&)>& przesun) {
    Query& lista = p.modul.ZQ_ects_opis;
    try {
        przesun(lista);
    } catch (const std::exception&) {
        // Told as lista_nie_przesunieta; the walk's own outcome comes first.
    }
    p.raport.lista_nie_przesunieta = !lista.active() || lista.recNo() != gdzie;
}

} // namespace

TWynik_kopiowania kopiuj_opisy(TModulDanych& modul, int instytut, const TPostep_kopiowania& postep,
                               TRaport_kopiowania* raport, const TPytanie_kopiowania& pytanie) {
    TRaport_kopiowania wlasny;
    TRaport_kopiowania& r = raport ? *raport : wlasny;
    r = {};
    if (!modul.uprawniony_do(instytut))
        return TWynik_kopiowania::brak_uprawnien;
    if (std::optional<TWynik_kopiowania> bez_kopii = do_wybranego(modul))
        return *bez_kopii;

    Query& lista = modul.ZQ_ects_opis;
    const int pierwszy = lista.recNo(), wszystkie = lista.recordCount() - pierwszy;
    TPrzebieg p{modul, instytut, pierwszy, wszystkie, pierwszy, postep, r};
    // What it says is what the walk below copies: asked after the edits
    // were ended, which may have run the list again.
    if (pytanie && !pytanie(zakres(modul, instytut, pierwszy)))
        return TWynik_kopiowania::niepotwierdzone;
    bool przerwane = false;
    try {
        przerwane = !kopiuj_na_wlasnym_laczu(p);
    } catch (const std::exception& blad) {
        // The error the user reads is the copy's own, with what was copied
        // before it and where it stopped; a failure to move the list there
        // must not take its place.
        const auto* bazy = dynamic_cast<const DatabaseError*>(&blad);
        r.zatrzymany_niepewny = dynamic_cast<const OutcomeUnknownError*>(&blad) != nullptr;
        const int stoi = std::min(p.wiersz, lista.recordCount() - 1);
        if (stoi >= 0)
            r.zatrzymany = opis_z_listy(modul, stoi);
        ustaw_liste(p, stoi, [&](Query& l) { l.moveTo(stoi); });
        throw TBlad_kopiowania(messageOf(blad), bazy ? bazy->serverCode() : 0, r);
    }
    if (przerwane) {
        r.zatrzymany = opis_z_listy(modul, p.wiersz);
        ustaw_liste(p, p.wiersz, [&](Query& l) { l.moveTo(p.wiersz); });
    } else
        ustaw_liste(p, lista.recordCount() - 1, [](Query& l) { l.last(); });
    return TWynik_kopiowania::wykonane;
}
