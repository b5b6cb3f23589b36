/*
 * Picks single values out of settings files and moves datasets to wanted rows. The readers that
 * take a path load the file and hand its optional content to the readers that take content, where
 * a missing file, section or key turns into the same marker text. The dataset helpers work on the
 * caller's own object and change its filter or its current row, so their effect stays after they
 * return.
 */
#include "data/biblioteka_1.h"

#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/text/profile_file.h"
#include "platform/text/windows_1250.h"

#include <optional>

using namespace platform::db;
using platform::text::profileValue;
using platform::text::readProfileFile;
using platform::text::utf8OrWindows1250;

std::string czytaj_ini(const std::string& sciezka, const std::string& sekcja,
                       const std::string& klucz) {
    return wartosc_ini(readProfileFile(sciezka), sekcja, klucz);
}

std::string czytaj_ini_tekst(const std::string& sciezka, const std::string& sekcja,
                             const std::string& klucz) {
    return wartosc_ini_tekst(readProfileFile(sciezka), sekcja, klucz);
}

std::string wartosc_ini(const std::optional<std::string>& tresc, const std::string& sekcja,
                        const std::string& klucz) {
    if (!tresc)
        return brak_wartosci;
    return profileValue(*tresc, sekcja, klucz).value_or(brak_wartosci);
}

std::string wartosc_ini_tekst(const std::optional<std::string>& tresc, const std::string& sekcja,
                              const std::string& klucz) {
    if (!tresc)
        return brak_wartosci;
    // The whole file decides whether it is UTF-8: a value alone may happen to
    // be valid UTF-8 in a file saved in Windows-1250.
    return profileValue(*tresc, sekcja, klucz, utf8OrWindows1250).value_or(brak_wartosci);
}

void zostaw_tylko_z_wartoscia(DataSet& zbior, const std::string& kolumna,
                              const std::string& wartosc) {
    zbior.setFiltered(false);
    zbior.setFilter(kolumna, wartosc);
    zbior.setFiltered(true);
}

int znajdz_id(Table& tabela, const std::string& kolumna_nazwy, const std::string& kolumna_klucza,
              const std::string& wartosc) {
    zostaw_tylko_z_wartoscia(tabela, kolumna_nazwy, wartosc);
    // The key has to be read while the filter is still on, because only then is the current row a
    // matching one.
    int klucz = tabela.field(kolumna_klucza).asInteger();
    tabela.setFiltered(false);
    return klucz;
}

void odswiez_zapytanie(Query& zapytanie) {
    std::string kolumna;
    int wartosc = 0;
    // Field numbers start at 1, and the first Int32 or Int16 field wins: with a text, an Int32 and
    // an Int16 column, the second is taken. Its name and value are copied out before close(),
    // since the rows are fetched anew.
    for (int numer = 1; numer <= zapytanie.fieldCount(); ++numer) {
        Field& pole = zapytanie.fieldByNumber(numer);
        if (pole.kind() == FieldKind::Int32 || pole.kind() == FieldKind::Int16) {
            kolumna = pole.name();
            wartosc = pole.asInteger();
            break;
        }
    }
    zapytanie.close();
    zapytanie.open();
    // A value of 0 covers both an absent integer column and an empty key, and then the query stays
    // where open() put it.
    if (wartosc > 0 && zapytanie.findField(kolumna))
        lokalizuj_w_zapytaniu(kolumna, wartosc, zapytanie);
}

void lokalizuj_w_tabeli(const std::string& kolumna, int wartosc, Table& tabela) {
    tabela.locate(kolumna, wartosc);
}

void lokalizuj_w_zapytaniu(const std::string& kolumna, int wartosc, Query& zapytanie) {
    zapytanie.locate(kolumna, wartosc);
}
