#include "data/biblioteka_1.h"

#include "data/plik_ini.h"

#include <fstream>

namespace {

// Far beyond any settings file; a larger file is not read at all rather than
// held in memory whole.
constexpr std::streamoff najwiekszy_plik = 64 * 1024 * 1024;

} // namespace

std::string czytaj_ini(const std::string& sciezka, const std::string& sekcja,
                       const std::string& klucz) {
    std::ifstream plik(sciezka, std::ios::binary);
    if (!plik)
        return brak_wartosci;
    plik.seekg(0, std::ios::end);
    std::streamoff rozmiar = plik.tellg();
    if (rozmiar < 0 || rozmiar > najwiekszy_plik)
        return brak_wartosci;
    plik.seekg(0);
    std::string tresc(static_cast<std::size_t>(rozmiar), '\0');
    if (!plik.read(tresc.data(), rozmiar))
        return brak_wartosci;
    return wartosc_ini(tresc, sekcja, klucz);
}
