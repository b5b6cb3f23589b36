/*
 * Turns the connection section of dorv.ini into checked settings. The file's owner and write
 * permissions are tested first, then its contents are read and each helper parses one kind of
 * value: numbers, the TLS mode, the list of servers. Numbers and the TLS mode fall back to a
 * default when missing or empty, while a value that cannot be understood throws DatabaseError with
 * a message for the user, so no half-read settings are returned.
 */
#include "data/ustawienia.h"

#include "data/biblioteka_1.h"
#include "platform/db/database_error.h"
#include "platform/text/profile_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::db::Connection;
using platform::db::DatabaseError;

namespace {

constexpr const char* sekcja = "polaczenie";

// A whole number from the settings, up to `najwiecej`; missing or empty
// gives `domyslna`.
unsigned liczba_z_ustawien(const std::string& tekst, unsigned domyslna, unsigned najwiecej,
                           const char* co) {
    if (tekst == brak_wartosci || tekst.empty())
        return domyslna;
    unsigned liczba = 0;
    auto [koniec, blad] = std::from_chars(tekst.data(), tekst.data() + tekst.size(), liczba);
    // from_chars takes neither leading spaces nor a sign for an unsigned number, and reports
    // overflow as an error. It stops at the first character that is not a digit, so the test of
    // the end refuses "30s". A port of 70000 parses but exceeds the limit.
    if (blad != std::errc() || koniec != tekst.data() + tekst.size() || liczba > najwiecej)
        throw DatabaseError(std::string("dorv.ini: ") + co + " '" + tekst + "' nie jest " +
                            (najwiecej == 65535 ? "numerem portu" : "liczbą sekund"));
    return liczba;
}

// How the links are protected, from the keys tls and tls_ca. A certificate
// authority named without a mode asks for the check it exists for. A value
// not known is refused rather than guessed: a misspelt "verify" must not
// connect unchecked.
Connection::TlsMode tryb_tls(const std::string& tekst, const std::string& ca) {
    if (tekst == brak_wartosci || tekst.empty())
        return ca.empty() ? Connection::TlsMode::Preferred : Connection::TlsMode::Verify;
    // Only the copy is lowered, so "Verify" is accepted and an error still quotes the value as
    // written.
    std::string tryb = tekst;
    std::transform(tryb.begin(), tryb.end(), tryb.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // An explicit "preferred" or "off" stands even when a certificate authority is named; only
    // "required" is raised to Verify.
    if (tryb == "preferred")
        return Connection::TlsMode::Preferred;
    // Required with a certificate authority named: the certificate is
    // checked against it, not merely taken.
    if (tryb == "required")
        return ca.empty() ? Connection::TlsMode::Required : Connection::TlsMode::Verify;
    if (tryb == "verify")
        return Connection::TlsMode::Verify;
    if (tryb == "off")
        return Connection::TlsMode::Off;
    throw DatabaseError("dorv.ini: tls '" + tekst +
                        "' nie jest żadną z wartości preferred, required, verify, off");
}

// "name", "name:port", "[address]" or "[address]:port"; an IPv6 address
// with no brackets is a name without a port.
Connection::Server serwer_z_nazwy(const std::string& nazwa, const std::string& host) {
    // The message quotes the whole host setting beside the faulty part, since one name may be hard
    // to find in a long list.
    auto blad = [&](const std::string& co) {
        return DatabaseError("dorv.ini: host '" + host + "': " + co);
    };
    if (nazwa.empty())
        throw blad("brak nazwy serwera między przecinkami");
    // npos stands for "no port given" in both branches below, and serwer.port then keeps its
    // initial value.
    std::string::size_type dwukropek = std::string::npos;
    Connection::Server serwer;
    if (nazwa.front() == '[') {
        const auto koniec = nazwa.find(']');
        // Refuses a missing closing bracket, the empty "[]", and anything but a colon after the
        // bracket. For "[ab]:33" koniec is 3, the host is "ab" and the colon is at 4.
        if (koniec == std::string::npos || koniec == 1 ||
            (koniec + 1 < nazwa.size() && nazwa[koniec + 1] != ':'))
            throw blad("'" + nazwa + "' nie jest adresem w nawiasach [ ]");
        serwer.host = nazwa.substr(1, koniec - 1);
        if (koniec + 1 < nazwa.size())
            dwukropek = koniec + 1;
    } else {
        dwukropek = nazwa.find(':');
        // A second colon marks an IPv6 address. Resetting the position to npos makes substr below
        // take the whole text as the host.
        if (dwukropek != std::string::npos && nazwa.find(':', dwukropek + 1) != std::string::npos)
            dwukropek = std::string::npos;
        serwer.host = nazwa.substr(0, dwukropek);
        if (serwer.host.empty())
            throw blad("brak nazwy serwera przed dwukropkiem");
    }
    if (dwukropek != std::string::npos) {
        const std::string port = nazwa.substr(dwukropek + 1);
        unsigned numer = 0;
        auto [koniec, wynik] = std::from_chars(port.data(), port.data() + port.size(), numer);
        // "name:" fails for its empty port. Zero is refused here, although the separate port key
        // accepts it.
        if (port.empty() || wynik != std::errc() || koniec != port.data() + port.size() ||
            numer == 0 || numer > 65535)
            throw blad("'" + port + "' nie jest numerem portu");
        serwer.port = numer;
    }
    return serwer;
}

} // namespace

std::vector<Connection::Server> serwery_z_hosta(const std::string& host) {
    std::vector<Connection::Server> serwery;
    std::string::size_type poczatek = 0;
    for (;;) {
        const auto przecinek = host.find(',', poczatek);
        // Without a further comma the count is still larger than the text, and substr cuts it at
        // the end, so the last name is taken whole. "a, b:33" gives "a", then " b:33", which is
        // trimmed below.
        std::string nazwa = host.substr(poczatek, przecinek - poczatek);
        const auto pierwszy = nazwa.find_first_not_of(" \t");
        nazwa = pierwszy == std::string::npos
                    ? std::string()
                    : nazwa.substr(pierwszy, nazwa.find_last_not_of(" \t") - pierwszy + 1);
        // One name keeps meaning what it always did, also an empty one.
        if (przecinek == std::string::npos && serwery.empty() && nazwa.empty())
            return {Connection::Server{host, 0}};
        // An empty name beside a comma, as in "a," or ",b", gets this far and is refused by
        // serwer_z_nazwy.
        serwery.push_back(serwer_z_nazwy(nazwa, host));
        if (przecinek == std::string::npos)
            return serwery;
        poczatek = przecinek + 1;
    }
}

TUstawienia_polaczenia czytaj_ustawienia(const std::optional<std::string>& tresc) {
    auto tekst = [&](const char* klucz) { return wartosc_ini_tekst(tresc, sekcja, klucz); };
    auto bajty = [&](const char* klucz) { return wartosc_ini(tresc, sekcja, klucz); };
    TUstawienia_polaczenia u;
    u.host = tekst("host");
    u.serwery = serwery_z_hosta(u.host);
    u.uzytkownik = tekst("uzytkownik");
    u.haslo = bajty("haslo");
    u.port = liczba_z_ustawien(tekst("port"), 0, 65535, "port");
    // One day, 86400 seconds, is the longest either timeout may be.
    constexpr unsigned doba = 24 * 3600;
    u.czas_odczytu =
        liczba_z_ustawien(tekst("czas_odczytu"), Connection::defaultTimeout, doba, "czas_odczytu");
    u.czas_zapisu =
        liczba_z_ustawien(tekst("czas_zapisu"), Connection::defaultTimeout, doba, "czas_zapisu");
    u.tls_ca = bajty("tls_ca");
    // Must come before tryb_tls, which takes any text in tls_ca as a named authority: the marker
    // of a missing key would otherwise select Verify.
    if (u.tls_ca == brak_wartosci)
        u.tls_ca.clear();
    u.tls = tryb_tls(bajty("tls"), u.tls_ca);
    return u;
}

void sprawdz_plik_ustawien(const std::string& sciezka) {
    struct stat plik {};
    // stat follows symbolic links, so the owner and mode tested are those of the file the path
    // leads to.
    if (::stat(sciezka.c_str(), &plik) != 0)
        return; // a missing file reads as values missing
    // Only root and the effective user of this process are accepted as owners.
    if (plik.st_uid != 0 && plik.st_uid != ::geteuid()) {
        // An owner with no account entry gives null, and the message then shows the bare number.
        const passwd* wlasciciel = ::getpwuid(plik.st_uid);
        throw DatabaseError("dorv.ini: plik " + sciezka + " należy do innego użytkownika (" +
                            (wlasciciel ? std::string(wlasciciel->pw_name)
                                        : std::to_string(plik.st_uid)) +
                            ") i nie zostanie użyty; uruchom program w folderze z własnym "
                            "plikiem dorv.ini");
    }
    // Its owner's own private group may write it (the habit of systems that
    // give each user a group of his own).
    auto grupa_wlasciciela = [&plik] {
        // The group counts as the owner's own when it is his primary group and its member list
        // names nobody else. An empty list passes, and a failed lookup of either entry does not.
        const passwd* wlasciciel = ::getpwuid(plik.st_uid);
        const group* grupa = ::getgrgid(plik.st_gid);
        if (!wlasciciel || !grupa || wlasciciel->pw_gid != plik.st_gid)
            return false;
        for (char** czlonek = grupa->gr_mem; *czlonek; ++czlonek)
            if (std::strcmp(*czlonek, wlasciciel->pw_name) != 0)
                return false;
        return true;
    };
    // Mode 644 passes, 666 is refused, and 664 depends on the group, which is looked up only when
    // it may write.
    if ((plik.st_mode & S_IWOTH) || ((plik.st_mode & S_IWGRP) && !grupa_wlasciciela()))
        throw DatabaseError("dorv.ini: plik " + sciezka + " mogą zmieniać inni użytkownicy i nie "
                            "zostanie użyty; odbierz im to prawo (chmod go-w " + sciezka + ")");
}

TUstawienia_polaczenia czytaj_plik_ustawien(const std::string& sciezka) {
    // Throws before the contents are read, so no value of a refused file takes effect.
    sprawdz_plik_ustawien(sciezka);
    return czytaj_ustawienia(platform::text::readProfileFile(sciezka));
}
