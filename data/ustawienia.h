#pragma once

#include "platform/db/connection.h"

#include <optional>
#include <string>
#include <vector>

// What dorv.ini, section [polaczenie], tells both connections.
struct TUstawienia_polaczenia {
    // Names go to the server, and into its messages, as UTF-8 text: the
    // session speaks utf8mb4 and the server keeps account names in it.
    std::string host, uzytkownik;
    // The servers `host` names, in its order (see serwery_z_hosta).
    std::vector<platform::db::Connection::Server> serwery;
    // The very bytes of the file, which its account was made with, whatever
    // their code page.
    std::string haslo;
    unsigned port = 0;
    // How long one read or write may wait for the server (0: for ever).
    unsigned czas_odczytu = platform::db::Connection::defaultTimeout;
    unsigned czas_zapisu = platform::db::Connection::defaultTimeout;
    platform::db::Connection::TlsMode tls = platform::db::Connection::TlsMode::Preferred;
    std::string tls_ca;
};

// The settings in the content of a dorv.ini; nothing (no file) reads as
// every value missing. A missing text is "Brak" (brak_wartosci), a missing
// number its default. A number or a TLS mode that is not one raises a
// DatabaseError that names the key and the value, never the password.
TUstawienia_polaczenia czytaj_ustawienia(const std::optional<std::string>& tresc);

// The servers of the key host: one name, or several separated by commas,
// each tried in turn; each may say its port after a colon (an IPv6 address
// then in brackets, "[::1]:3307"), else the key port holds. Spaces around
// a name do not count. An empty name or a port that is not one raises a
// DatabaseError that names the text.
std::vector<platform::db::Connection::Server> serwery_z_hosta(const std::string& host);

// Whoever may change the settings file chooses the server the keepers'
// passwords go to: a file that another user owns, or that users other than
// its owner may write, is refused with a DatabaseError. A missing file is
// no error here.
void sprawdz_plik_ustawien(const std::string& sciezka);

// The settings file at `sciezka`, checked, then read.
TUstawienia_polaczenia czytaj_plik_ustawien(const std::string& sciezka);
