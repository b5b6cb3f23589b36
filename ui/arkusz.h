#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <string>
#include <vector>

class TModulDanych;
class TSzczegoly_opisow;

// A printed course sheet: every field of the four editor pages under the
// labels the pages show, with names in place of keys.
struct TArkusz {
    struct Pole {
        QString etykieta, wartosc;
    };
    struct Lista {
        QString naglowek;
        QStringList wiersze;
    };
    QString nazwa;
    std::vector<Pole> ogolne;         // "Inf. ogólne"
    std::vector<Lista> organizacyjne; // "Inf. organizacyjne"
    QString cele, tresci;             // "Cele / Treści"
    std::vector<Lista> dodatkowe;     // "Inf. dodatkowe"
};

// The sheet as HTML; every text from the catalogue is escaped, so it can
// never change the sheet's markup.
QString html_arkusza(const TArkusz& arkusz);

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
    void czytaj_porcje(int od);

    TModulDanych& modul_;
    const TSlowniki_arkusza& slowniki_;
    int porcja_od_ = -1, porcja_do_ = -1;
    std::unique_ptr<TSzczegoly_opisow> szczegoly_;
};
