#pragma once

#include <string>

// The value of `klucz` in section `sekcja` of the settings file at `sciezka`;
// "Brak" when the file, the section or the key is missing. Opens the file for
// each call and never writes it.
std::string czytaj_ini(const std::string& sciezka, const std::string& sekcja,
                       const std::string& klucz);
