#include "data/biblioteka_1.h"

#include "data/plik_ini.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

#include <fstream>
#include <optional>

using namespace platform::db;

namespace {

// Far beyond any settings file; a larger file is not read at all rather than
// held in memory whole.
constexpr std::streamoff najwiekszy_plik = 64 * 1024 * 1024;

// The whole file, or nothing when it cannot be read.
std::optional<std::string> tresc_pliku(const std::string& sciezka) {
    std::ifstream plik(sciezka, std::ios::binary);
    if (!plik)
        return std::nullopt;
    plik.seekg(0, std::ios::end);
    std::streamoff rozmiar = plik.tellg();
    if (rozmiar < 0 || rozmiar > najwiekszy_plik)
        return std::nullopt;
    plik.seekg(0);
    std::string tresc(static_cast<std::size_t>(rozmiar), '\0');
    if (!plik.read(tresc.data(), rozmiar))
        return std::nullopt;
    return tresc;
}

} // namespace

std::string czytaj_ini(const std::string& sciezka, const std::string& sekcja,
                       const std::string& klucz) {
    std::optional<std::string> tresc = tresc_pliku(sciezka);
    return tresc ? wartosc_ini(*tresc, sekcja, klucz) : brak_wartosci;
}

std::string czytaj_ini_tekst(const std::string& sciezka, const std::string& sekcja,
                             const std::string& klucz) {
    std::optional<std::string> tresc = tresc_pliku(sciezka);
    return tresc ? tekst_ini(*tresc, sekcja, klucz) : brak_wartosci;
}

void filtruj(DataSet& zbior, const std::string& kolumna, const std::string& wartosc) {
    zbior.setFiltered(false);
    zbior.setFilter(kolumna, wartosc);
    zbior.setFiltered(true);
}

int znajdz_id(Table& tabela, const std::string& kolumna_nazwy, const std::string& kolumna_klucza,
              const std::string& wartosc) {
    filtruj(tabela, kolumna_nazwy, wartosc);
    int klucz = tabela.field(kolumna_klucza).asInteger();
    tabela.setFiltered(false);
    return klucz;
}

void odswiez_zapytanie(Query& zapytanie) {
    std::string kolumna;
    int wartosc = 0;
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
    if (wartosc > 0 && zapytanie.findField(kolumna))
        lokalizuj_w_zapytaniu(kolumna, wartosc, zapytanie);
}

void lokalizuj_w_tabeli(const std::string& kolumna, int wartosc, Table& tabela) {
    tabela.locate(kolumna, wartosc);
}

void lokalizuj_w_zapytaniu(const std::string& kolumna, int wartosc, Query& zapytanie) {
    zapytanie.locate(kolumna, wartosc);
}
