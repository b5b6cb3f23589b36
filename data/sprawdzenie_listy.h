#pragma once

#include <optional>
#include <string>
#include <vector>

class TModulDanych;
struct TFiltry_listy;

// What a description holds, as far as the check of the list needs it: the
// long texts and the detail lists only as "empty or not", read by the
// server, so that the check reads no text it does not show.
struct TOpis_do_sprawdzenia {
    int id_opisu = 0;
    std::optional<long long> id_instytutu, id_jez;
    std::string kod_przedmiotu;
    bool pusta_nazwa = false, pusty_kod = false, pusty_typ = false, pusty_poziom = false,
         puste_cele = false, puste_tresci = false;
    // As the server writes them; nullopt: NULL.
    std::optional<std::string> punkty_za_przedmiot, punkty, sem, lato_zima, forma_zajec, wykladowca;
    bool ma_lektury = false, ma_formy_zaliczenia = false, ma_jezyki = false;
};

// The kinds of finding, in the order the counts name them.
enum class TRodzaj_uwagi { puste_pole, brak_szczegolow, brak_wersji, rozne_w_parze, ten_sam_kod };
inline constexpr int rodzaje_uwag = 5;

struct TUwaga {
    TRodzaj_uwagi rodzaj;
    std::string tekst;
};

// One description's findings, in the list's order.
struct TUwagi_opisu {
    int id_opisu = 0;
    // As the list holds them.
    std::string nazwa, kod_przedmiotu;
    std::vector<TUwaga> uwagi;
};

struct TWynik_sprawdzenia {
    // Descriptions checked (the listed ones) and those with a finding.
    int sprawdzone = 0;
    std::vector<TUwagi_opisu> opisy;
    int liczba(TRodzaj_uwagi rodzaj) const;
};

// The counts at the top of the check: "Sprawdzono 12 opisów, uwagi do 3: ...".
std::string podsumowanie(const TWynik_sprawdzenia& wynik);

// The findings as a spreadsheet reads them, one a line under a title line:
// the key, name and code of the description, the finding. UTF-8 with a
// byte order mark, semicolons between the fields, a field holding a
// semicolon, a quote or a line break in quotes (its quotes doubled), lines
// ended by CR LF, as Polish spreadsheet programs open it.
std::string csv_uwag(const TWynik_sprawdzenia& wynik);

// The keys of the "Polski" and "Angielski" rows of `jezyki`.
struct TJezyki_pary {
    std::optional<long long> polski, angielski;
};

// The check itself, without the server: each of `na_liscie` (keys, in the
// list's order) against the rest of `opisy`, which holds them and every
// description among which their other-language version and a second
// description with the same code are looked for. Codes are compared as
// the catalogue's collation mostly does: without the spaces around them
// and in any case of the letters A-Z.
TWynik_sprawdzenia sprawdz_opisy(const std::vector<int>& na_liscie,
                                 const std::vector<TOpis_do_sprawdzenia>& opisy,
                                 const TJezyki_pary& jezyki);

// Where the check looks for the other version of a listed description:
// the institutes the list may show (one institute, or the user's, or every
// one), archival descriptions only when the list shows them.
struct TZakres_sprawdzenia {
    std::optional<int> instytut;
    std::optional<std::vector<int>> uprawnione;
    bool archiwalne = false;
};

// The range of the list the filters build, for the user logged in.
TZakres_sprawdzenia zakres_listy(TModulDanych& modul, const TFiltry_listy& filtry);

// The statement that reads the descriptions of `zakres` for the check, in
// one exchange: the server tells empty texts and joins the detail lists.
std::string zapytanie_sprawdzenia(const TZakres_sprawdzenia& zakres);

// The whole check of what the list shows now: its keys as it holds them,
// the range from `zakres`, the languages from the data module's table.
TWynik_sprawdzenia sprawdz_liste(TModulDanych& modul, const TZakres_sprawdzenia& zakres);
