/*
 * Describes the detail tables of a description as data, so that other code can loop over them
 * instead of naming each one. An entry reaches its dataset through a pointer to a member of
 * TModulDanych, which works only together with a module object, as in modul.*t.tabela.
 */
#include "data/tabele_szczegolow.h"

#include "data/modul_danych.h"

#include <algorithm>
#include <cstring>

namespace {

// The entries must stand in the order of TRodzaj_szczegolow, because the enumerator's value is
// used as the index. A new kind goes in the same place in both.
const TTabela_szczegolow tabele[] = {
    {TRodzaj_szczegolow::wymagania,
     "ects_wyst_wymagan",
     &TModulDanych::ZT_ects_wyst_wym,
     &TModulDanych::DS_ZT_ects_wyst_wymag,
     {{"wymaganie", TRodzaj_kolumny::tekst}}},
    {TRodzaj_szczegolow::formy_zaliczenia,
     "ects_wyst_form_zalicz",
     &TModulDanych::ZT_ects_wyst_form_zalicz,
     &TModulDanych::DS_ZT_ects_wyst_form_zalicz,
     {{"forma", TRodzaj_kolumny::tekst}}},
    {TRodzaj_szczegolow::jezyki,
     "ects_wyst_jezyka",
     &TModulDanych::ZT_ects_wyst_jezyka,
     &TModulDanych::DS_ZT_ects_wyst__jezyka,
     {{"jezyk", TRodzaj_kolumny::tekst}}},
    {TRodzaj_szczegolow::lektury,
     "ects_wyst_lektury",
     &TModulDanych::ZT_ects_wyst_lektury,
     &TModulDanych::DS_ZT_ects_wyst_lektury,
     {{"lektura", TRodzaj_kolumny::tekst}, {"podstawowa", TRodzaj_kolumny::liczba}}},
    {TRodzaj_szczegolow::dodatkowe,
     "ects_wyst_dodatkowe",
     &TModulDanych::ZT_ects_wyst_dodatkowe,
     &TModulDanych::DS_ZT_ects_wyst_dodatkowe,
     {{"dodatkowe", TRodzaj_kolumny::tekst}}},
};

} // namespace

std::span<const TTabela_szczegolow> tabele_szczegolow() { return tabele; }

const TTabela_szczegolow& tabela_szczegolow(TRodzaj_szczegolow rodzaj) {
    // No search and no range check: lektury has the value 3 and so gives the fourth entry.
    return tabele[std::size_t(rodzaj)];
}

std::vector<const TTabela_szczegolow*> tabele_w_kolejnosci_kopiowania() {
    // Pointers are sorted, so the table itself keeps its order, and they stay valid as long as the
    // program runs.
    std::vector<const TTabela_szczegolow*> w_kolejnosci;
    for (const TTabela_szczegolow& t : tabele)
        w_kolejnosci.push_back(&t);
    // By bytes of the names this gives dodatkowe, formy_zaliczenia, jezyki, lektury, wymagania.
    std::sort(w_kolejnosci.begin(), w_kolejnosci.end(),
              [](const auto* a, const auto* b) { return std::strcmp(a->nazwa, b->nazwa) < 0; });
    return w_kolejnosci;
}
