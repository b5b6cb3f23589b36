/*
 * Chooses a Polish count form from a number's last digits and spells a count of descriptions with
 * it.
 */
#include "data/liczebniki.h"

TForma_liczby forma_liczby(long long n) {
    if (n == 1)
        return TForma_liczby::jeden;
    const long long jednosci = n % 10, dziesiatki = n % 100;
    return jednosci >= 2 && jednosci <= 4 && (dziesiatki < 12 || dziesiatki > 14)
               ? TForma_liczby::kilka
               : TForma_liczby::wiele;
}

std::string liczba_opisow(long long n) {
    // Indexed by the enum's value, so the order follows TForma_liczby.
    const char* formy[] = {"opis", "opisy", "opisów"};
    return std::to_string(n) + " " + formy[int(forma_liczby(n))];
}
