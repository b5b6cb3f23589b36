#include "data/kopiowanie.h"

#include "data/modul_danych.h"
#include "platform/db/server_call.h"
#include "platform/db/sql_text.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

using namespace platform::db;

namespace {

enum class Rodzaj { liczba, tekst };

struct Kolumna {
    const char* nazwa;
    Rodzaj rodzaj;
};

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

struct Szczegoly {
    Table TModulDanych::*tabela;
    std::vector<Kolumna> kolumny;
};

const Szczegoly szczegoly[] = {
    {&TModulDanych::ZT_ects_wyst_dodatkowe, {{"dodatkowe", Rodzaj::tekst}}},
    {&TModulDanych::ZT_ects_wyst_form_zalicz, {{"forma", Rodzaj::tekst}}},
    {&TModulDanych::ZT_ects_wyst_jezyka, {{"jezyk", Rodzaj::tekst}}},
    {&TModulDanych::ZT_ects_wyst_lektury,
     {{"lektura", Rodzaj::tekst}, {"podstawowa", Rodzaj::liczba}}},
    {&TModulDanych::ZT_ects_wyst_wym, {{"wymaganie", Rodzaj::tekst}}},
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

// One detail list: the rows of a batch of listed descriptions, read in one
// query, and the statement that stores a copied row.
class Lista_szczegolow {
public:
    Lista_szczegolow(TModulDanych& modul, const Szczegoly& s, Connection& polaczenie)
        : zrodlo_(modul.*s.tabela)
        , kolumny_(s.kolumny)
        , polaczenie_(polaczenie)
        , wstaw_(polaczenie, insertStatement(zrodlo_.tableName(), nazwy_z_kluczem())) {}

    void czytaj(const RowValues& klucze) {
        std::string wybor = quoteIdentifier("id_opisu");
        for (const Kolumna& k : kolumny_)
            wybor += ", IFNULL(" + quoteIdentifier(k.nazwa) +
                     (k.rodzaj == Rodzaj::tekst ? ", '')" : ", 0)");
        std::string znaki;
        for (std::size_t i = 0; i < klucze.size(); ++i)
            znaki += i ? ", ?" : "?";
        std::vector<Column> kolumny;
        fetchAll(polaczenie_,
                 "SELECT " + wybor + " FROM " + quoteIdentifier(zrodlo_.tableName()) + " WHERE " +
                     quoteIdentifier("id_opisu") + " IN (" + znaki + ")" + porzadek(),
                 klucze, kolumny, wiersze_);
        wedlug_klucza_.clear();
        for (std::size_t r = 0; r < wiersze_.size(); ++r)
            wedlug_klucza_[std::string(wiersze_.cell(r, 0).text)].push_back(r);
    }

    // Stores under `nowy_klucz` the rows read for `stary_klucz`, in order.
    void kopiuj(const std::string& stary_klucz, const std::string& nowy_klucz) {
        auto znalezione = wedlug_klucza_.find(stary_klucz);
        if (znalezione == wedlug_klucza_.end())
            return;
        for (std::size_t r : znalezione->second) {
            RowValues wartosci = wiersze_.values(r);
            wartosci[0] = nowy_klucz;
            wstaw_.execute(wartosci);
        }
    }

private:
    std::vector<std::string> nazwy_z_kluczem() const {
        std::vector<std::string> nazwy{"id_opisu"};
        for (const Kolumna& k : kolumny_)
            nazwy.push_back(k.nazwa);
        return nazwy;
    }

    // The rows of one description keep the order of their own key.
    std::string porzadek() const {
        for (int n = 1; n <= zrodlo_.fieldCount(); ++n)
            if (zrodlo_.fieldByNumber(n).isPrimaryKey())
                return " ORDER BY " + quoteIdentifier("id_opisu") + ", " +
                       quoteIdentifier(zrodlo_.fieldByNumber(n).name());
        return "";
    }

    Table& zrodlo_;
    const std::vector<Kolumna>& kolumny_;
    Connection& polaczenie_;
    PreparedWrite wstaw_;
    RowStore wiersze_;
    std::unordered_map<std::string, std::vector<std::size_t>> wedlug_klucza_;
};

} // namespace

TWynik_kopiowania kopiuj_opisy(TModulDanych& modul, int instytut,
                               const TPostep_kopiowania& postep) {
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

    Connection polaczenie;
    polaczenie.copySettings(modul.Connection_www);
    polaczenie.setAutoCommit(false);
    polaczenie.connect();

    std::vector<std::string> kolumny{"id_instytutu"};
    for (const Kolumna& k : kolumny_opisu)
        kolumny.push_back(k.nazwa);
    PreparedWrite wstaw_opis(polaczenie, insertStatement(modul.ZT_ects_opis.tableName(), kolumny));
    std::vector<std::unique_ptr<Lista_szczegolow>> listy;
    for (const Szczegoly& s : szczegoly)
        listy.push_back(std::make_unique<Lista_szczegolow>(modul, s, polaczenie));

    const Kolumna klucz{"id_opisu", Rodzaj::liczba};
    int wiersz = lista.recNo();
    const int pierwszy = wiersz, wszystkie = lista.recordCount() - wiersz;
    // Asked between two descriptions only: each is its own transaction.
    auto dalej = [&] { return !postep || postep(wiersz - pierwszy, wszystkie); };
    bool przerwane = !dalej();
    try {
        while (!przerwane && wiersz < lista.recordCount()) {
            const int poczatek = wiersz;
            const int koniec = std::min(wiersz + porcja, lista.recordCount());
            RowValues klucze;
            for (int w = wiersz; w < koniec; ++w)
                klucze.push_back(wartosc(lista, w, klucz));
            // The detail rows of the listed descriptions themselves, whatever
            // the editor shows.
            for (auto& l : listy)
                l->czytaj(klucze);
            while (wiersz < koniec) {
                RowValues wartosci{std::to_string(instytut)};
                for (const Kolumna& k : kolumny_opisu)
                    wartosci.push_back(wartosc(lista, wiersz, k));
                // The key this very insert got, not the largest in the table:
                // another client may store a description meanwhile.
                std::string nowy_klucz = std::to_string(wstaw_opis.execute(wartosci).insertId);
                for (auto& l : listy)
                    l->kopiuj(*klucze[std::size_t(wiersz - poczatek)], nowy_klucz);
                polaczenie.commit();
                ++wiersz;
                if (!dalej()) {
                    przerwane = wiersz < lista.recordCount();
                    break;
                }
            }
        }
    } catch (...) {
        try {
            polaczenie.rollback();
        } catch (...) {
            // The connection is gone; the server drops the transaction with it.
        }
        lista.moveTo(wiersz);
        throw;
    }
    if (przerwane)
        lista.moveTo(wiersz);
    else
        lista.last();
    return TWynik_kopiowania::wykonane;
}
