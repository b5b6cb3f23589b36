#pragma once

#include <string>
#include <string_view>

namespace platform::db {
class Query;
}

// The login's checks without its window: the window keeps the boxes, the
// two queries and the messages, and asks these.

// The server's PASSWORD() of these bytes, worked out here so that a typed
// password never leaves the machine: "*" and 40 hex digits, or "" for none.
std::string skrot_hasla(std::string_view bajty);
// The 16 hex digits that servers before 4.1 stored (OLD_PASSWORD()).
std::string stary_skrot_hasla(std::string_view bajty);

// Finds the user by name and password in `logowanie` (left open on the
// matching rows) and, when found, loads his permission rows into
// `uprawnienia`, unfiltered. The typed password is tried as UTF-8, then as
// the Windows-1250 bytes the former program hashed; only its hashes go to
// the server, as bound values dropped from the query once it answered.
// Nothing changes in `uprawnienia` when no user matches.
bool sprawdz_dane_logowania(platform::db::Query& logowanie, platform::db::Query& uprawnienia,
                            const std::string& login, const std::string& haslo);

// The catalogue's switches, from the first row of the user table.
struct TPrzelaczniki_katalogu {
    std::string wersja;
    bool wlaczony = false;
    std::string komentarz;
    // Whether the catalogue keeps the descriptions' history where the
    // program's account may read it.
    bool historia = false;
};

// Reads the switches through `logowanie`; the users' password hashes are
// not read.
TPrzelaczniki_katalogu czytaj_przelaczniki(platform::db::Query& logowanie);
