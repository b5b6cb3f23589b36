#pragma once

#include <string>

// The form a Polish noun, and its verb, take after a number: "1 opis
// używa", "3 opisy używają", "5 opisów używa" (12-14 and 112-114 take the
// last, 22-24 the middle one).
enum class TForma_liczby { jeden, kilka, wiele };
TForma_liczby forma_liczby(long long n);

// "1 opis", "3 opisy", "12 opisów", "22 opisy".
std::string liczba_opisow(long long n);
