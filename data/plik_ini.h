#pragma once

#include <string>
#include <string_view>

// The value of a key in the text of a profile ("INI") file, read as the
// Windows profile reader reads it; "Brak" when the section or key is missing.
std::string wartosc_ini(std::string_view tresc, std::string_view sekcja,
                        std::string_view klucz);

// The same value as text to be shown or named: in UTF-8 also when the file
// was saved in Windows-1250, as Windows tools often save it. A password is
// read with wartosc_ini instead, as the very bytes its account was made with.
std::string tekst_ini(std::string_view tresc, std::string_view sekcja, std::string_view klucz);

// What czytaj_ini returns for a missing file, section or key.
inline constexpr const char* brak_wartosci = "Brak";

// The longest value handed back, in characters.
inline constexpr std::size_t najdluzsza_wartosc = 2047;
