#include "data/kopiowanie.h"

#include "data/modul_danych.h"
#include "platform/db/server_call.h"
#include "platform/db/sql_text.h"

#include <string>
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
    {"id_jez", Rodzaj::liczba},         {"nazwa", Rodzaj::tekst},
    {"kod_przedmiotu", Rodzaj::tekst},  {"typ_przedmiotu", Rodzaj::tekst},
    {"poziom", Rodzaj::tekst},          {"sem", Rodzaj::liczba},
    {"punkty", Rodzaj::liczba},         {"wykladowca", Rodzaj::liczba},
    {"cele", Rodzaj::tekst},            {"tresci", Rodzaj::tekst},
    {"semestr", Rodzaj::liczba},        {"lato_zima", Rodzaj::liczba},
    {"forma_zajec", Rodzaj::liczba},    {"archiwalny", Rodzaj::liczba},
};

struct Szczegoly {
    Table TModulDanych::*tabela;
    std::vector<Kolumna> kolumny;
};

const Szczegoly szczegoly[] = {
    {&TModulDanych::ZT_ects_wyst_dodatkowe, {{"dodatkowe", Rodzaj::tekst}}},
    {&TModulDanych::ZT_ects_wyst_form_zalicz, {{"forma", Rodzaj::tekst}}},
    {&TModulDanych::ZT_ects_wyst_jezyka, {{"jezyk", Rodzaj::tekst}}},
    {&TModulDanych::ZT_ects_wyst_lektury, {{"lektura", Rodzaj::tekst}, {"podstawowa", Rodzaj::liczba}}},
    {&TModulDanych::ZT_ects_wyst_wym, {{"wymaganie", Rodzaj::tekst}}},
};

// Empty integers are copied as 0 and empty texts as "".
std::string wartosc(Query& lista, int wiersz, const Kolumna& k) {
    RowStore::Cell komorka = lista.displayCell(wiersz, lista.field(k.nazwa).index());
    if (k.rodzaj == Rodzaj::tekst)
        return std::string(komorka.text);
    return std::to_string(komorka.null ? 0 : parseInteger(komorka.text));
}

std::string lista_kolumn(const std::vector<std::string>& nazwy) {
    std::string tekst;
    for (const std::string& n : nazwy)
        tekst += (tekst.empty() ? "" : ", ") + n;
    return tekst;
}

} // namespace

void kopiuj_opis(TModulDanych& modul, Connection& polaczenie, int wiersz, int instytut) {
    Query& lista = modul.ZQ_ects_opis;
    std::vector<std::string> nazwy{quoteIdentifier("id_instytutu")};
    std::vector<std::string> znaki{"?"};
    RowValues wartosci{std::to_string(instytut)};
    for (const Kolumna& k : kolumny_opisu) {
        nazwy.push_back(quoteIdentifier(k.nazwa));
        znaki.push_back("?");
        wartosci.push_back(wartosc(lista, wiersz, k));
    }
    const std::string& tabela_opisow = modul.ZT_ects_opis.tableName();
    // The key this very insert got, not the largest in the table: another
    // client may store a description meanwhile.
    WriteOutcome opis = executeWrite(polaczenie,
                                     "INSERT INTO " + quoteIdentifier(tabela_opisow) + " (" +
                                         lista_kolumn(nazwy) + ") VALUES (" + lista_kolumn(znaki) + ")",
                                     wartosci);
    std::string nowy_klucz = std::to_string(opis.insertId);
    std::string stary_klucz = wartosc(lista, wiersz, {"id_opisu", Rodzaj::liczba});

    // The detail rows of the listed description itself, whatever the editor shows.
    for (const Szczegoly& s : szczegoly) {
        std::string tabela = quoteIdentifier((modul.*s.tabela).tableName());
        std::vector<std::string> cele{quoteIdentifier("id_opisu")};
        std::vector<std::string> zrodla{"?"};
        for (const Kolumna& k : s.kolumny) {
            cele.push_back(quoteIdentifier(k.nazwa));
            zrodla.push_back("IFNULL(" + quoteIdentifier(k.nazwa) +
                             (k.rodzaj == Rodzaj::tekst ? ", '')" : ", 0)"));
        }
        executeWrite(polaczenie,
                     "INSERT INTO " + tabela + " (" + lista_kolumn(cele) + ") SELECT " +
                         lista_kolumn(zrodla) + " FROM " + tabela + " WHERE " +
                         quoteIdentifier("id_opisu") + " = ?",
                     {nowy_klucz, stary_klucz});
    }
}

void kopiuj_opisy(TModulDanych& modul, int instytut) {
    Query& lista = modul.ZQ_ects_opis;
    // A pending change is saved or dropped first: saving runs the list again,
    // and a copy stored before that could come up in the walk.
    modul.ZT_ects_opis.checkBrowseMode();
    for (const Szczegoly& s : szczegoly)
        (modul.*s.tabela).checkBrowseMode();
    if (!lista.active() || lista.recNo() < 0)
        return;

    Connection polaczenie;
    const Connection& wzor = modul.Connection_www;
    polaczenie.setHost(wzor.host());
    polaczenie.setProtocol(wzor.protocol());
    polaczenie.setPort(wzor.port());
    polaczenie.setUser(wzor.user());
    polaczenie.setPassword(wzor.password());
    polaczenie.setDatabase(wzor.database());
    polaczenie.setAutoCommit(false);
    polaczenie.connect();

    int wiersz = lista.recNo();
    try {
        for (; wiersz < lista.recordCount(); ++wiersz) {
            kopiuj_opis(modul, polaczenie, wiersz, instytut);
            polaczenie.commit();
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
    lista.last();
}
