#pragma once

#include "platform/db/query.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class TModulDanych;

// What the description list is built from: the texts of the filter boxes,
// the archival check box and the sort column.
struct TFiltry_listy {
    std::string instytut;
    std::string jezyk;
    std::string semestr;
    bool archiwalne = false;
    std::string pole_sortowania;
    // The find box: a text the name or the course code contains.
    std::string szukane;
};

// The rows of zapytanie_bazowe that also meet `warunki`, in `porzadek`
// (what follows ORDER BY; empty: the server's order), as a read the list
// narrows to the columns it shows first. Its text is zapytanie_bazowe and
// each condition after AND.
platform::db::TableRead odczyt_opisow(std::vector<std::string> warunki = {},
                                      std::string porzadek = {});

// The list's read: the base, then the institute, the user's institutes,
// the language, semester, archival and find conditions and the order, in
// that order. The keys come from the program's own tables; the semester is
// a parameter, :sem, and the find box's pattern another, :szukane (see
// wzorzec_szukania).
platform::db::TableRead odczyt_listy(std::optional<int> instytut,
                                     const std::optional<std::vector<int>>& uprawnione,
                                     std::optional<int> jezyk, bool semestr, bool archiwalne,
                                     const std::string& pole_sortowania, bool szukaj = false);

// The LIKE pattern of "contains `tekst`": its own %, _ and the escape
// character match themselves.
std::string wzorzec_szukania(const std::string& tekst);

// Rebuilds and reopens the description list from the filters, keeping to
// the user's institutes (TModulDanych::instytuty_uprawnione). A non-empty
// institute text leaves the unit table filtered on that name. A semester
// that is not a whole number leaves the list closed and raises an error;
// the list then stays closed until the next rebuild.
void buduj_liste_opisow(TModulDanych& modul, const TFiltry_listy& filtry);

// Puts the editor on the list's description when a move of the list left it
// behind (a pending edit that could not be stored kept it), once no change
// of the edited description is pending any more.
void dogon_liste(TModulDanych& modul);

// The names of the units the user may see, in the unit table's order: those
// of the institutes the data module holds him entitled to (every unit when
// he is not restricted).
std::vector<std::string> instytuty_uzytkownika(TModulDanych& modul);

// The institutes named by the permission rows of the user who logged in
// last, or none when there are no rows (every institute is his).
std::optional<std::vector<int>> instytuty_z_uprawnien(platform::db::Query& uprawnienia);

// Every unit's name by its key, as the server holds them, whatever the
// unit table's filter presents.
std::map<std::string, std::string> nazwy_jednostek(TModulDanych& modul);

// The language versions, in the table's order.
std::vector<std::string> wersje_jezykowe(TModulDanych& modul);

// A listed description as the list names it, "„name” (code)", or the name
// alone when it has no code; read from what the list holds, without going
// to the server (the description may be gone from it).
std::string opis_z_listy(TModulDanych& modul, int wiersz);
