/*
 * Checks the descriptions on the list for empty fields, missing details, repeated codes and
 * differences between the Polish and English versions of a course. The list's filters become a
 * scope, the scope one SELECT, and its rows plain structs that sprawdz_opisy compares without
 * touching the database. sprawdz_liste ties this together: it takes the keys from the open list,
 * fetches the data, and afterwards fills in names and codes from the list's own rows. The result
 * can then be turned into a one-line summary or a CSV text.
 */
#include "data/sprawdzenie_listy.h"

#include "data/liczebniki.h"
#include "data/lista_opisow.h"
#include "data/modul_danych.h"
#include "platform/db/server_call.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

using namespace platform::db;

namespace {
// Declared ahead because zakres_listy calls it before its definition further down.
std::optional<long long> liczba(const RowStore::Cell& c);
} // namespace

// Counts remarks, not descriptions: one description with three empty fields adds 3 to puste_pole.
int TWynik_sprawdzenia::liczba(TRodzaj_uwagi rodzaj) const {
    int n = 0;
    for (const TUwagi_opisu& opis : opisy)
        for (const TUwaga& uwaga : opis.uwagi)
            n += uwaga.rodzaj == rodzaj;
    return n;
}

namespace {

// A lecturer or a teaching form of 0 is what Import makes of an empty one.
bool pusty_klucz(const std::optional<std::string>& wartosc) {
    return !wartosc || wartosc->empty() || *wartosc == "0";
}

// Makes codes comparable: outer spaces and tabs go and a-z become capitals, so " ab-1\t" gives
// "AB-1". Letters outside a-z keep their case. A blank code gives "", which sprawdz_opisy takes as
// no code.
std::string kod_do_porownania(const std::string& kod) {
    const auto poczatek = kod.find_first_not_of(" \t");
    if (poczatek == std::string::npos)
        return {};
    std::string wynik = kod.substr(poczatek, kod.find_last_not_of(" \t") - poczatek + 1);
    for (char& c : wynik)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return wynik;
}

// Institute, language and code: the description's place among its versions.
struct TMiejsce {
    long long instytut, jezyk;
    std::string kod;
    bool operator==(const TMiejsce&) const = default;
};
// Uses the same three members that operator== compares, so equal places hash alike; a member added
// to one must not make the other disagree.
struct TSkrot_miejsca {
    std::size_t operator()(const TMiejsce& m) const {
        return std::hash<std::string>()(m.kod) ^ std::size_t(m.instytut * 131 + m.jezyk);
    }
};

// Shows a number with the decimal comma: "2.5" becomes "2,5", and NULL becomes "puste".
std::string liczba_po_polsku(const std::optional<std::string>& wartosc) {
    if (!wartosc)
        return "puste";
    std::string tekst = *wartosc;
    for (char& c : tekst)
        if (c == '.')
            c = ',';
    return tekst;
}

// A value other than 0 and 1 is shown as it stands, so an unexpected one can still be seen in the
// remark.
std::string semestr_roku(const std::optional<std::string>& wartosc) {
    if (!wartosc)
        return "pusty";
    return *wartosc == "0" ? "Letni" : *wartosc == "1" ? "Zimowy" : *wartosc;
}

void dodaj(std::vector<TUwaga>& uwagi, TRodzaj_uwagi rodzaj, std::string tekst) {
    uwagi.push_back({rodzaj, std::move(tekst)});
}

// Points count as empty only when NULL, since 0 points is a value; a lecturer or teaching form is
// empty at 0 too. Missing detail lists get a kind of their own, so the summary counts them apart
// from empty fields.
void puste_pola(const TOpis_do_sprawdzenia& o, std::vector<TUwaga>& u) {
    const struct {
        bool pusty;
        const char* pole;
    } pola[] = {
        {o.pusta_nazwa, "Nazwa przedmiotu"},
        {o.pusty_kod, "Kod przedmiotu"},
        {o.puste_cele, "Cele"},
        {o.puste_tresci, "Treści"},
        {!o.punkty_za_przedmiot, "Punkty za przedmiot"},
        {!o.punkty, "Punkty za formę"},
        {pusty_klucz(o.wykladowca), "Wykładowca"},
        {pusty_klucz(o.forma_zajec), "Forma prowadzenia zajęć"},
        {o.pusty_poziom, "Poziom"},
        {o.pusty_typ, "Typ przedmiotu"},
    };
    for (const auto& p : pola)
        if (p.pusty)
            dodaj(u, TRodzaj_uwagi::puste_pole, std::string("Puste pole „") + p.pole + "”");
    if (!o.ma_lektury)
        dodaj(u, TRodzaj_uwagi::brak_szczegolow, "Brak literatury");
    if (!o.ma_formy_zaliczenia)
        dodaj(u, TRodzaj_uwagi::brak_szczegolow, "Brak form zaliczania");
    if (!o.ma_jezyki)
        dodaj(u, TRodzaj_uwagi::brak_szczegolow, "Brak języka prowadzenia zajęć");
}

// The numbers the two versions of one course must share.
void rozne_w_parze(const TOpis_do_sprawdzenia& o, const TOpis_do_sprawdzenia& para,
                   const char* wersja, std::vector<TUwaga>& u) {
    // A row without a `pokaz` function holds a key: its remark names the field but not the two
    // values, and an empty key is matched more loosely below.
    const struct {
        const std::optional<std::string> TOpis_do_sprawdzenia::*pole;
        const char* nazwa;
        std::string (*pokaz)(const std::optional<std::string>&);
    } liczby[] = {
        {&TOpis_do_sprawdzenia::punkty_za_przedmiot, "Punkty za przedmiot", liczba_po_polsku},
        {&TOpis_do_sprawdzenia::punkty, "Punkty za formę", liczba_po_polsku},
        {&TOpis_do_sprawdzenia::sem, "Semestr studiów", liczba_po_polsku},
        {&TOpis_do_sprawdzenia::lato_zima, "Semestr", semestr_roku},
        {&TOpis_do_sprawdzenia::forma_zajec, "Forma prowadzenia zajęć", nullptr},
        {&TOpis_do_sprawdzenia::wykladowca, "Wykładowca", nullptr},
    };
    for (const auto& l : liczby) {
        // Values are compared as the text the server sent. NULL against "0" is a difference in
        // points ("tu puste, tam 0") but not in the lecturer.
        const auto &tu = o.*l.pole, &tam = para.*l.pole;
        // An empty lecturer or teaching form is the same empty, 0 or NULL.
        if (tu == tam || (!l.pokaz && pusty_klucz(tu) && pusty_klucz(tam)))
            continue;
        std::string tekst = std::string("Pole „") + l.nazwa + "” różni się od wersji " + wersja;
        if (l.pokaz)
            tekst += ": tu " + l.pokaz(tu) + ", tam " + l.pokaz(tam);
        dodaj(u, TRodzaj_uwagi::rozne_w_parze, std::move(tekst));
    }
}

} // namespace

// `opisy` may hold more than the list does: a description outside the list still counts as the
// other version or as a repeated code. Both indexes point into `opisy`, so it must not change
// while they are in use. The result keeps the list's order and holds just the descriptions with
// remarks, while `sprawdzone` counts those without remarks too.
TWynik_sprawdzenia sprawdz_opisy(const std::vector<int>& na_liscie,
                                 const std::vector<TOpis_do_sprawdzenia>& opisy,
                                 const TJezyki_pary& jezyki) {
    std::unordered_map<int, const TOpis_do_sprawdzenia*> po_kluczu;
    // Per place, its descriptions in key order: the first is the version
    // compared with, the count tells the same code used twice.
    std::unordered_map<TMiejsce, std::vector<const TOpis_do_sprawdzenia*>, TSkrot_miejsca>
        po_miejscu;
    po_kluczu.reserve(opisy.size());
    po_miejscu.reserve(opisy.size());
    for (const TOpis_do_sprawdzenia& o : opisy) {
        po_kluczu.emplace(o.id_opisu, &o);
        std::string kod = kod_do_porownania(o.kod_przedmiotu);
        // Without an institute, a language or a code a description has no place, so it takes no
        // part in the search for repeated codes or for the other version.
        if (o.id_instytutu && o.id_jez && !kod.empty())
            po_miejscu[{*o.id_instytutu, *o.id_jez, std::move(kod)}].push_back(&o);
    }
    // The SELECT sets no order, so sorting is what makes the version compared with the one of the
    // lowest key on each run.
    for (auto& [miejsce, lista] : po_miejscu)
        if (lista.size() > 1)
            std::sort(lista.begin(), lista.end(),
                      [](auto* a, auto* b) { return a->id_opisu < b->id_opisu; });

    TWynik_sprawdzenia wynik;
    for (int klucz : na_liscie) {
        auto znaleziony = po_kluczu.find(klucz);
        // Gone from the server since the list was read: nothing to check.
        if (znaleziony == po_kluczu.end())
            continue;
        const TOpis_do_sprawdzenia& o = *znaleziony->second;
        ++wynik.sprawdzone;
        TUwagi_opisu opis;
        opis.id_opisu = klucz;
        puste_pola(o, opis.uwagi);
        const std::string kod = kod_do_porownania(o.kod_przedmiotu);
        // The first test is needed because two empty optionals are equal: without it a description
        // with no language would pass for Polish when the language table has no Polish row.
        const bool polski = o.id_jez && o.id_jez == jezyki.polski;
        const bool angielski = o.id_jez && o.id_jez == jezyki.angielski;
        if (o.id_instytutu && o.id_jez && !kod.empty()) {
            // The key is present: the first loop stored this very description under the same
            // condition and the same normalised code.
            const auto& ci_sami = po_miejscu.at({*o.id_instytutu, *o.id_jez, kod});
            // The description itself is in the group, hence the minus one: three sharing a code
            // are each told of 2 others.
            if (ci_sami.size() > 1)
                dodaj(opis.uwagi, TRodzaj_uwagi::ten_sam_kod,
                      "Kod „" + o.kod_przedmiotu + "” ma jeszcze " +
                          liczba_opisow(static_cast<long long>(ci_sami.size()) - 1) +
                          " tego instytutu w tej wersji językowej");
            // For a third language these two hold meaningless picks; the condition below keeps
            // them from being used. It also skips the search when the language table lacks the
            // other language.
            const std::optional<long long> drugi = polski ? jezyki.angielski : jezyki.polski;
            const char* wersja = polski ? "angielskiej" : "polskiej";
            if ((polski || angielski) && drugi) {
                // The other version must belong to the same institute. When both versions are on
                // the list, a difference is reported twice, once from each side.
                auto para = po_miejscu.find({*o.id_instytutu, *drugi, kod});
                if (para == po_miejscu.end())
                    dodaj(opis.uwagi, TRodzaj_uwagi::brak_wersji,
                          std::string("Brak wersji ") + wersja);
                else
                    rozne_w_parze(o, *para->second.front(), wersja, opis.uwagi);
            }
        }
        if (!opis.uwagi.empty())
            wynik.opisy.push_back(std::move(opis));
    }
    return wynik;
}

TZakres_sprawdzenia zakres_listy(TModulDanych& modul, const TFiltry_listy& filtry) {
    // An empty `instytut` means no condition on the institute, which is not the same as the 0 set
    // below: that one does go into the query.
    TZakres_sprawdzenia zakres{std::nullopt, modul.instytuty_uprawnione(), filtry.archiwalne};
    if (filtry.instytut.empty())
        return zakres;
    // The institute as the list's build found it, 0 when no unit has the
    // name; read from the rows the unit table presents (the build left it
    // filtered on the name), without moving it: its lookups in the editor
    // stay as they are.
    Table& jednostki = modul.ZT_jednostki;
    const int nazwa = jednostki.field("nazwa").index();
    const int klucz = jednostki.field("id_j").index();
    zakres.instytut = 0;
    // The first row with the name wins. A unit whose key is NULL gives 0, as a name not found
    // does.
    for (int w = 0; w < jednostki.displayCount(); ++w)
        if (jednostki.displayCell(w, nazwa).text == filtry.instytut) {
            zakres.instytut = int(liczba(jednostki.displayCell(w, klucz)).value_or(0));
            break;
        }
    return zakres;
}

// Institute 3, rights to 3 and 5 and no archival rows give "o.id_opisu > 0 AND o.id_instytutu = 3
// AND o.id_instytutu IN (3,5) AND o.archiwalny = 0". Only numbers from the scope enter the text,
// so nothing needs quoting.
std::string zapytanie_sprawdzenia(const TZakres_sprawdzenia& zakres) {
    std::string warunki = "o.id_opisu > 0";
    if (zakres.instytut)
        warunki += " AND o.id_instytutu = " + std::to_string(*zakres.instytut);
    if (zakres.uprawnione) {
        std::string klucze;
        for (int klucz : *zakres.uprawnione)
            klucze.append(klucze.empty() ? "" : ",").append(std::to_string(klucz));
        // A user with rights to no institute gets FALSE, because MySQL rejects an empty IN ().
        warunki +=
            zakres.uprawnione->empty() ? " AND FALSE" : " AND o.id_instytutu IN (" + klucze + ")";
    }
    // Either form leaves out a row whose `archiwalny` is NULL, since comparing NULL is not true.
    warunki += zakres.archiwalne ? " AND o.archiwalny >= 0" : " AND o.archiwalny = 0";
    // A text of spaces is empty too (the columns' collation pads); TRIM on
    // every long text would cost the server more than the rest together.
    // Each detail list is read once, grouped, and joined by the server.
    auto jest = [](const char* tabela, const char* litera) {
        // DISTINCT keeps a description with five readings from coming back as five rows, and the
        // LEFT JOIN keeps one with none, its joined key then NULL.
        return std::string(" LEFT JOIN (SELECT DISTINCT id_opisu FROM `") + tabela + "`) " +
               litera + " ON " + litera + ".id_opisu = o.id_opisu";
    };
    // opisy_z reads these columns by position, 0 to 18: a column added, removed or moved here must
    // be changed there as well. The comparisons arrive as 1 or 0.
    return "SELECT o.id_opisu, o.id_instytutu, o.id_jez, o.kod_przedmiotu,"
           " COALESCE(o.nazwa, '') = '', COALESCE(o.kod_przedmiotu, '') = '',"
           " COALESCE(o.typ_przedmiotu, '') = '', COALESCE(o.poziom, '') = '',"
           " COALESCE(o.cele, '') = '', COALESCE(o.tresci, '') = '',"
           " o.punkty_za_przedmiot, o.punkty, o.sem, o.lato_zima, o.forma_zajec, o.wykladowca,"
           " l.id_opisu IS NOT NULL, f.id_opisu IS NOT NULL, j.id_opisu IS NOT NULL"
           " FROM `ects_opis` o" +
           jest("ects_wyst_lektury", "l") + jest("ects_wyst_form_zalicz", "f") +
           jest("ects_wyst_jezyka", "j") + " WHERE " + warunki;
}

namespace {

// NULL stays apart from 0, but a text that does not start with a number, or one too large, leaves
// `n` at 0. Reading stops at the first character that is not a digit: "12.50" gives 12.
std::optional<long long> liczba(const RowStore::Cell& c) {
    if (c.null)
        return std::nullopt;
    long long n = 0;
    std::from_chars(c.text.data(), c.text.data() + c.text.size(), n);
    return n;
}

// Keeps NULL apart from an empty text, which the comparison of the two versions relies on.
std::optional<std::string> tekst(const RowStore::Cell& c) {
    return c.null ? std::nullopt : std::optional<std::string>(c.text);
}

std::vector<TOpis_do_sprawdzenia> opisy_z(const ReadResult& wynik) {
    const RowStore& w = wynik.rows;
    std::vector<TOpis_do_sprawdzenia> opisy(w.size());
    for (std::size_t r = 0; r < w.size(); ++r) {
        TOpis_do_sprawdzenia& o = opisy[r];
        // Whatever is not exactly "1" counts as no.
        auto tak = [&](std::size_t k) { return w.cell(r, k).text == "1"; };
        o.id_opisu = int(liczba(w.cell(r, 0)).value_or(0));
        o.id_instytutu = liczba(w.cell(r, 1));
        o.id_jez = liczba(w.cell(r, 2));
        o.kod_przedmiotu = std::string(w.cell(r, 3).text);
        o.pusta_nazwa = tak(4);
        o.pusty_kod = tak(5);
        o.pusty_typ = tak(6);
        o.pusty_poziom = tak(7);
        o.puste_cele = tak(8);
        o.puste_tresci = tak(9);
        o.punkty_za_przedmiot = tekst(w.cell(r, 10));
        o.punkty = tekst(w.cell(r, 11));
        o.sem = tekst(w.cell(r, 12));
        o.lato_zima = tekst(w.cell(r, 13));
        o.forma_zajec = tekst(w.cell(r, 14));
        o.wykladowca = tekst(w.cell(r, 15));
        o.ma_lektury = tak(16);
        o.ma_formy_zaliczenia = tak(17);
        o.ma_jezyki = tak(18);
    }
    return opisy;
}

// jezyki_z takes the key from column 0 and the name from column 1.
const char* const zapytanie_jezykow = "SELECT id_jez, jezyk FROM `jezyki`";

// The names must match to the letter, and the first row with a key wins. A language not found
// stays empty, and the pair check is then left out for both versions.
TJezyki_pary jezyki_z(const ReadResult& wynik) {
    TJezyki_pary jezyki;
    for (std::size_t r = 0; r < wynik.rows.size(); ++r) {
        const std::string_view nazwa = wynik.rows.cell(r, 1).text;
        if (nazwa == "Polski" && !jezyki.polski)
            jezyki.polski = liczba(wynik.rows.cell(r, 0));
        else if (nazwa == "Angielski" && !jezyki.angielski)
            jezyki.angielski = liczba(wynik.rows.cell(r, 0));
    }
    return jezyki;
}

} // namespace

TWynik_sprawdzenia sprawdz_liste(TModulDanych& modul, const TZakres_sprawdzenia& zakres) {
    Query& lista = modul.ZQ_ects_opis;
    std::vector<int> na_liscie;
    // From a description's key to its row in the list, for filling in the names once the check is
    // done.
    std::unordered_map<int, int> wiersze;
    // With the list closed no key is collected, so the result has nothing checked and no remarks,
    // though the queries still run.
    const int id = lista.active() ? lista.field("id_opisu").index() : 0;
    if (lista.active()) {
        na_liscie.reserve(std::size_t(lista.recordCount()));
        wiersze.reserve(std::size_t(lista.recordCount()));
        for (int wiersz = 0; wiersz < lista.recordCount(); ++wiersz) {
            const auto klucz = liczba(lista.displayCell(wiersz, id));
            na_liscie.push_back(int(klucz.value_or(0)));
            // emplace keeps the first row if a key came twice.
            wiersze.emplace(na_liscie.back(), wiersz);
        }
    }
    // The languages and the descriptions in one exchange with the server.
    std::vector<ReadResult> wyniki;
    // The results come in the order of the queries, languages at 0 and descriptions at 1, as the
    // call below takes them.
    fetchGroup(modul.Connection_www, {zapytanie_jezykow, zapytanie_sprawdzenia(zakres)}, wyniki);
    TWynik_sprawdzenia wynik =
        sprawdz_opisy(na_liscie, opisy_z(wyniki.at(1)), jezyki_z(wyniki.at(0)));
    // The fields are looked up only when there are remarks. Remarks come from keys read off the
    // list, so the list was open then.
    const int nazwa = wynik.opisy.empty() ? 0 : lista.field("nazwa").index();
    const int kod = wynik.opisy.empty() ? 0 : lista.field("kod_przedmiotu").index();
    for (TUwagi_opisu& opis : wynik.opisy) {
        // Each key in the result was copied from `na_liscie`, and each of those went into
        // `wiersze` too, so at() finds it.
        const int wiersz = wiersze.at(opis.id_opisu);
        // Copied into strings of its own, so the result does not depend on the list's rows later.
        opis.nazwa = std::string(lista.displayCell(wiersz, nazwa).text);
        opis.kod_przedmiotu = std::string(lista.displayCell(wiersz, kod).text);
    }
    return wynik;
}

std::string podsumowanie(const TWynik_sprawdzenia& wynik) {
    std::string tekst = "Sprawdzono " + liczba_opisow(wynik.sprawdzone);
    if (wynik.opisy.empty())
        return tekst + ": bez uwag.";
    tekst += ", z uwagami: " + std::to_string(wynik.opisy.size()) + ".";
    // Indexed by the number of TRodzaj_uwagi, so the names must stand in the order of its values.
    const char* const nazwy[rodzaje_uwag] = {"puste pola", "brak szczegółów", "brak drugiej wersji",
                                             "różnice w parze", "ten sam kod"};
    // Three empty fields and one missing version give "Puste pola: 3; brak drugiej wersji: 1";
    // kinds with no remarks are left out. Raising the first letter needs a text that is not empty,
    // which holds because a description enters `opisy` only with a remark.
    std::string liczby;
    for (int r = 0; r < rodzaje_uwag; ++r)
        if (int n = wynik.liczba(TRodzaj_uwagi(r)))
            liczby +=
                (liczby.empty() ? "" : "; ") + std::string(nazwy[r]) + ": " + std::to_string(n);
    // Every name begins with a letter of A-Z.
    liczby[0] = char(liczby[0] - 'a' + 'A');
    return tekst + " " + liczby + ".";
}

namespace {

// A keeper's text that a spreadsheet would take for a formula (a name
// typed "=HYPERLINK(...)") is opened as the text it is.
void pole_csv(std::string& csv, std::string_view pole) {
    const bool formula = !pole.empty() && std::string_view("=+-@\t\r").find(pole[0]) !=
                                              std::string_view::npos;
    // A field without a separator, a quote or a line break goes out bare; the others are quoted,
    // since those characters would otherwise split the row.
    if (!formula && pole.find_first_of(";\"\r\n") == std::string_view::npos) {
        csv += pole;
        return;
    }
    // The apostrophe goes inside the quotes, before the text: =A1 is written as "'=A1".
    csv += formula ? "\"'" : "\"";
    // A quote within the text is doubled, as CSV demands: a"b becomes "a""b".
    for (char c : pole)
        csv.append(c == '"' ? 2 : 1, c);
    csv += '"';
}

} // namespace

// Writes one row per remark, repeating the description's key, name and code, so rows can be sorted
// or filtered by themselves; with no remarks only the header is left.
std::string csv_uwag(const TWynik_sprawdzenia& wynik) {
    // The three leading bytes are the UTF-8 byte order mark, by which spreadsheets recognise the
    // encoding of the Polish letters. A hex escape takes in any hex digits that follow, so a
    // header starting with a digit or A-F would need the literal split after the mark.
    std::string csv = "\xEF\xBB\xBFId opisu;Nazwa przedmiotu;Kod przedmiotu;Uwaga\r\n";
    for (const TUwagi_opisu& opis : wynik.opisy)
        for (const TUwaga& uwaga : opis.uwagi) {
            csv += std::to_string(opis.id_opisu) + ';';
            pole_csv(csv, opis.nazwa);
            csv += ';';
            pole_csv(csv, opis.kod_przedmiotu);
            csv += ';';
            pole_csv(csv, uwaga.tekst);
            csv += "\r\n";
        }
    return csv;
}
