#pragma once

#include <string>

namespace platform::db {
class Query;
}

// The login's checks without its window: the window keeps the boxes, the
// two queries and the messages, and asks these.

// Finds the user by name and password in `logowanie` (left open on the
// matching rows) and, when found, loads his permission rows into
// `uprawnienia`, unfiltered. The typed password is tried as UTF-8, then as
// the Windows-1250 bytes the former program hashed; it travels only as a
// bound value and is dropped from the query as soon as the server answered.
// Nothing changes in `uprawnienia` when no user matches.
bool sprawdz_dane_logowania(platform::db::Query& logowanie, platform::db::Query& uprawnienia,
                            const std::string& login, const std::string& haslo);

// The catalogue's switches, from the first row of the user table.
struct TPrzelaczniki_katalogu {
    std::string wersja;
    bool wlaczony = false;
    std::string komentarz;
};

// Reads the switches through `logowanie`; the users' password hashes are
// not read.
TPrzelaczniki_katalogu czytaj_przelaczniki(platform::db::Query& logowanie);
