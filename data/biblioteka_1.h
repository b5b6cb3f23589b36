#pragma once

#include <optional>
#include <string>

namespace platform::db {
class Connection;
class DataSet;
class Query;
class Table;
} // namespace platform::db

// What czytaj_ini returns for a missing file, section or key.
inline constexpr const char* brak_wartosci = "Brak";

// The value of `klucz` in section `sekcja` of the settings file at `sciezka`,
// read as the Windows profile reader reads it (platform/text/profile_file.h);
// "Brak" when the file, the section or the key is missing. Opens the file for
// each call and never writes it.
std::string czytaj_ini(const std::string& sciezka, const std::string& sekcja,
                       const std::string& klucz);
// The same value as UTF-8 text, also from a file saved in Windows-1250: for
// what is shown or named, never for a password.
std::string czytaj_ini_tekst(const std::string& sciezka, const std::string& sekcja,
                             const std::string& klucz);
// The same two, from the file's content already read (nothing: no file).
std::string wartosc_ini(const std::optional<std::string>& tresc, const std::string& sekcja,
                        const std::string& klucz);
std::string wartosc_ini_tekst(const std::optional<std::string>& tresc, const std::string& sekcja,
                              const std::string& klucz);

// Leaves only the rows whose `kolumna` holds exactly `wartosc` (the filter
// switched off, set and switched on again).
void zostaw_tylko_z_wartoscia(platform::db::DataSet& zbior, const std::string& kolumna,
                              const std::string& wartosc);

// The integer key of the row whose `kolumna_nazwy` holds exactly `wartosc`
// (letter case counts); 0 when no row does. Leaves the table unfiltered, on
// the matching row or on its first row.
int znajdz_id(platform::db::Table& tabela, const std::string& kolumna_nazwy,
              const std::string& kolumna_klucza, const std::string& wartosc);

// Runs the query again and returns to the row it was on, found by the value
// of its first integer column.
void odswiez_zapytanie(platform::db::Query& zapytanie);

// Moves the dataset to the first row whose `kolumna` holds `wartosc`; a key
// that no row holds leaves it where it was.
void lokalizuj_w_tabeli(const std::string& kolumna, int wartosc, platform::db::Table& tabela);
void lokalizuj_w_zapytaniu(const std::string& kolumna, int wartosc, platform::db::Query& zapytanie);
