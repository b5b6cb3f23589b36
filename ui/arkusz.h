#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <string>
#include <vector>

class TModulDanych;
class TSzczegoly_opisow;

// A printed course sheet: the fields of the four editor pages with names in
// place of keys, under labels and headings in the description's language.
struct TArkusz {
    struct Pole {
        QString etykieta, wartosc;
    };
    struct Lista {
        QString naglowek;
        QStringList wiersze;
    };
    // An English description ("Angielski") prints in English, any other in Polish.
    bool angielski = false;
    QString nazwa, kod, instytut, jezyk;
    std::vector<Pole> ogolne;
    std::vector<Lista> organizacyjne;
    QString cele, tresci;
    Lista podstawowa, uzupelniajaca; // literature, by its "Podstaw." flag
    Lista dodatkowe;
};

// The sheet's body as HTML; every text from the catalogue is escaped, so it
// can never change the sheet's markup.
QString html_arkusza(const TArkusz& arkusz);
// What heads and foots every page of a sheet: the course's code and name on
// the left, its institute and language on the right; "strona n z m".
QString naglowek_lewy(const TArkusz& arkusz);
QString naglowek_prawy(const TArkusz& arkusz);
QString stopka(const TArkusz& arkusz, int strona, int stron);
// The PDF's proposed file name, "KOD - nazwa.pdf": a bare name that any
// system's file names can hold, whatever the code and name contain.
QString nazwa_pliku_pdf(const QString& kod, const QString& nazwa);

// The names that stand in for keys on a sheet, read once per printing.
class TSlowniki_arkusza {
public:
    explicit TSlowniki_arkusza(TModulDanych& modul);
    QString instytut(const std::string& id) const;
    QString jezyk(const std::string& id) const;
    QString wykladowca(const std::string& id) const;
    // In the description's language: the English name for "Angielski",
    // the Polish one otherwise.
    QString forma(const std::string& id, const QString& jezyk) const;

private:
    std::map<std::string, QString> instytuty_, jezyki_, kadra_, formy_, formy_a_;
};

// Whether the editor holds a description to print.
bool jest_opis_w_edytorze(TModulDanych& modul);
// The description the editor shows, as it shows it: unsaved typing in the
// description and in its detail lists included, since that is what the
// user is looking at when asking for a printout.
TArkusz arkusz_edytora(TModulDanych& modul, const TSlowniki_arkusza& slowniki);

// The listed descriptions as stored: the list's rows and their detail rows
// read from the server, a batch at a time. Reading them moves neither the
// list nor the editor, so the user stays where he was.
class TArkusze_listy {
public:
    TArkusze_listy(TModulDanych& modul, const TSlowniki_arkusza& slowniki);
    ~TArkusze_listy();
    int ile() const;
    // The sheet of the list's row `wiersz`, rows taken in order.
    TArkusz arkusz(int wiersz);
    // Whether row `wiersz` was deleted by another user since it was listed:
    // it has no sheet, only its name as listed (opis_z_listy).
    bool usuniety(int wiersz);

private:
    TModulDanych& modul_;
    const TSlowniki_arkusza& slowniki_;
    std::unique_ptr<TSzczegoly_opisow> szczegoly_;
};
