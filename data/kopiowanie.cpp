#include "data/kopiowanie.h"

#include "data/lista_opisow.h"
#include "data/modul_danych.h"
#include "data/szczegoly_opisow.h"
#include "data/tabele_szczegolow.h"
#include "platform/db/bulk_write.h"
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

// A copy's value that first notes, for the history's triggers, the key of
// the description copied (the first of its two values).
constexpr const char* zrodlo_i_wartosc = "IF((@dorv_zrodlo := ?) IS NULL, NULL, ?)";

// A batch's descriptions share a transaction, and a batch costs its few
// statements whatever its size: the first batch holds one description,
// each next one twice as many, up to this many.
constexpr std::size_t najwieksza_partia = 128;
// Nor more values than this, well within what one statement may carry to
// any server (max_allowed_packet: 1 MiB on the oldest).
constexpr std::size_t bajty_partii = 512 * 1024;

// Empty integers are copied as 0 and empty texts as "".
std::string wartosc(Query& lista, int wiersz, int pole, const TKolumna& k) {
    RowStore::Cell komorka = lista.displayCell(wiersz, pole);
    if (k.rodzaj == TRodzaj_kolumny::tekst)
        return std::string(komorka.text);
    return std::to_string(komorka.null ? 0 : parseInteger(komorka.text));
}

std::size_t bajty(const RowValues& wiersz) {
    std::size_t n = 0;
    for (const Value& v : wiersz)
        n += v ? v->size() : 0;
    return n;
}

// A listed description as its copy will be stored.
struct TKopia {
    int wiersz;
    // The key of the listed description it copies.
    std::string zrodlo;
    RowValues opis;
    // By detail table, in the order of copying; each row starts with the
    // description's key, the copy's once it is known.
    std::vector<std::vector<RowValues>> szczegoly;
    std::size_t bajty = 0;
};

// The listed row `wiersz` as a description of `instytut`, with the detail
// rows `szczegoly` holds for it; `pola` are the list's fields of
// kolumny_opisu, `klucz` that of its key.
TKopia kopia(TModulDanych& modul, int instytut, int wiersz, const std::vector<int>& pola, int klucz,
             const TSzczegoly_opisow& szczegoly) {
    const std::string zrodlo(modul.ZQ_ects_opis.displayCell(wiersz, klucz).text);
    TKopia k{wiersz, zrodlo, {zrodlo, std::to_string(instytut)}, {}};
    for (std::size_t i = 0; i < std::size(kolumny_opisu); ++i)
        k.opis.push_back(wartosc(modul.ZQ_ects_opis, wiersz, pola[i], kolumny_opisu[i]));
    k.bajty = bajty(k.opis);
    for (const TTabela_szczegolow* t : tabele_w_kolejnosci_kopiowania()) {
        k.szczegoly.push_back(szczegoly.wiersze(*t, wiersz));
        for (const RowValues& w : k.szczegoly.back())
            k.bajty += bajty(w);
    }
    return k;
}

// Consecutive listed rows stored in one transaction.
struct TPartia {
    std::vector<TKopia> kopie;
    // Rows deleted by another user, skipped: named once the batch is stored.
    std::vector<std::string> pominiete;
    std::size_t bajty = 0;
};

// Stores batches of copies over the copy's own link.
class TZapis_kopii {
public:
    TZapis_kopii(TModulDanych& modul, Connection& polaczenie)
        : modul_(modul)
        , polaczenie_(polaczenie) {
        std::vector<std::string> kolumny{"id_instytutu"};
        for (const TKolumna& k : kolumny_opisu)
            kolumny.push_back(k.nazwa);
        opisy_ = std::make_unique<BulkInsert>(polaczenie, modul.ZT_ects_opis.tableName(), kolumny,
                                              "id_opisu");
        // The history's triggers name each copy's source: the row's own
        // values note it in the session as the server takes them, before
        // the row's trigger runs, at no cost of an exchange.
        opisy_->setValueExpression("id_instytutu", zrodlo_i_wartosc, 2);
        for (const TTabela_szczegolow* t : tabele_w_kolejnosci_kopiowania()) {
            std::vector<std::string> nazwy{"id_opisu"};
            for (const TKolumna& k : t->kolumny)
                nazwy.push_back(k.nazwa);
            szczegoly_.push_back(std::make_unique<BulkInsert>(polaczenie, t->nazwa, nazwy));
            szczegoly_.back()->setValueExpression("id_opisu", zrodlo_i_wartosc, 2);
        }
    }

    // The batch's copies with their detail rows, all of them or none: a
    // statement for the copies, one for each detail table's rows. The
    // batch gives its values away.
    void zapisz(TPartia& partia) {
        std::vector<RowValues> opisy;
        for (TKopia& k : partia.kopie)
            opisy.push_back(std::move(k.opis));
        // The keys these very inserts got, in their order: another client
        // may store descriptions meanwhile, a trigger may choose a key.
        const std::vector<std::string> klucze = opisy_->insertTakingKeys(opisy);
        for (std::size_t t = 0; t < szczegoly_.size(); ++t) {
            std::vector<RowValues> wiersze;
            for (std::size_t i = 0; i < partia.kopie.size(); ++i)
                for (RowValues& w : partia.kopie[i].szczegoly.at(t)) {
                    w[0] = klucze.at(i);
                    w.insert(w.begin(), partia.kopie[i].zrodlo);
                    wiersze.push_back(std::move(w));
                }
            szczegoly_[t]->insert(wiersze);
        }
        // A batch whose commit lost its answer counts as copied when the
        // server has its copies: Import run again from the first
        // description not copied would store them twice. Their detail rows
        // came in the same transaction.
        commitChecked(polaczenie_, [&]() -> std::optional<bool> {
            std::string znaki;
            for (std::size_t i = 0; i < klucze.size(); ++i)
                znaki += i ? ", ?" : "?";
            const std::optional<std::string> ile = fetchValue(
                polaczenie_,
                "SELECT COUNT(*) FROM " + quoteIdentifier(modul_.ZT_ects_opis.tableName()) +
                    " WHERE `id_opisu` IN (" + znaki + ")",
                RowValues(klucze.begin(), klucze.end()));
            if (ile == std::to_string(klucze.size()))
                return true;
            if (ile == "0")
                return false;
            return std::nullopt;
        });
    }

private:
    TModulDanych& modul_;
    Connection& polaczenie_;
    std::unique_ptr<BulkInsert> opisy_;
    std::vector<std::unique_ptr<BulkInsert>> szczegoly_;
};

// Where a walk stands: the rows it walks and what it tells.
struct TPrzebieg {
    TModulDanych& modul;
    int instytut;
    int pierwszy, wszystkie;
    // The first row neither stored nor skipped, where the batch being
    // gathered starts; past the last one once the walk ends.
    int wiersz;
    const TPostep_kopiowania& postep;
    TRaport_kopiowania& raport;
    // The last batch whose store began: how many copies, the last one's row.
    int zapisywane = 0, ostatni_zapisywany = 0;
};

// Copies listed rows from `p.wiersz` on over `polaczenie`; false when the
// progress asked to stop before the last.
bool kopiuj_od(TPrzebieg& p, Connection& polaczenie) {
    Query& lista = p.modul.ZQ_ects_opis;
    const int koniec = lista.recordCount();
    TZapis_kopii zapis(p.modul, polaczenie);
    // The detail rows of the listed descriptions themselves, whatever the
    // editor shows.
    TSzczegoly_opisow szczegoly(p.modul, polaczenie);
    std::vector<int> pola;
    for (const TKolumna& k : kolumny_opisu)
        pola.push_back(lista.field(k.nazwa).index());
    const int klucz = lista.field("id_opisu").index();
    TPartia partia;
    std::size_t wielkosc = 1;
    // The batch gathered so far, up to before the row `do_`; an error
    // leaves the walk on its first row.
    auto zapisz = [&](int do_) {
        if (!partia.kopie.empty()) {
            p.zapisywane = int(partia.kopie.size());
            p.ostatni_zapisywany = partia.kopie.back().wiersz;
            zapis.zapisz(partia);
            wielkosc = std::min(2 * wielkosc, najwieksza_partia);
        }
        p.raport.skopiowane += int(partia.kopie.size());
        p.raport.pominiete.insert(p.raport.pominiete.end(), partia.pominiete.begin(),
                                  partia.pominiete.end());
        p.wiersz = do_;
        partia = TPartia();
    };
    // Asked before each description and once after the last, with the
    // count stored (or skipped): a stop ends the batch being gathered.
    auto dalej = [&] { return !p.postep || p.postep(p.wiersz - p.pierwszy, p.wszystkie); };
    for (int w = p.wiersz; w < koniec; ++w) {
        if (!dalej()) {
            zapisz(w);
            return false;
        }
        szczegoly.wczytaj(w);
        // Deleted by another user since it was listed: nothing of it is
        // left to copy but what the list shows.
        if (lista.displayRowGone(w) || !szczegoly.zapisany(w)) {
            partia.pominiete.push_back(opis_z_listy(p.modul, w));
            if (partia.kopie.empty())
                zapisz(w + 1);
            continue;
        }
        TKopia k = kopia(p.modul, p.instytut, w, pola, klucz, szczegoly);
        if (!partia.kopie.empty() && partia.bajty + k.bajty > bajty_partii)
            zapisz(w);
        partia.bajty += k.bajty;
        partia.kopie.push_back(std::move(k));
        if (partia.kopie.size() >= wielkosc)
            zapisz(w + 1);
    }
    zapisz(koniec);
    dalej();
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

std::span<const TKolumna> kolumny_kopii_opisu() { return kolumny_opisu; }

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
        // Only a commit leaves it untold: the batch being stored.
        if (r.zatrzymany_niepewny) {
            r.niepewne = p.zapisywane;
            r.ostatni_niepewny = opis_z_listy(modul, p.ostatni_zapisywany);
        }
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
