// What dorv.ini tells the connections, read from the file's content alone.
#include "data/ustawienia.h"
#include "tests/support/error_of.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using Tls = platform::db::Connection::TlsMode;
using namespace std::string_literals;

namespace {

// The settings as one line, so that a case shows every value at once.
std::string opis(const TUstawienia_polaczenia& u) {
    // Indexed by the numeric value of u.tls, so the names must stand in the order of the TlsMode
    // enumerators; a new mode needs its name here, or the lookup would run past the end.
    const char* tryby[] = {"preferred", "required", "verify", "off"};
    return u.host + "|" + u.uzytkownik + "|" + u.haslo + "|" + std::to_string(u.port) + "|" +
           std::to_string(u.czas_odczytu) + "|" + std::to_string(u.czas_zapisu) + "|" +
           tryby[int(u.tls)] + "|" + u.tls_ca;
}

// An optional, because a missing file and an empty one are different inputs: std::nullopt stands
// for no file at all.
std::string czytane(const std::optional<std::string>& tresc) {
    std::string wynik;
    // errorOf runs the lambda and returns the message of what it threw, or "no error"; wynik is
    // filled only if reading succeeds.
    std::string blad = test_support::errorOf([&] { wynik = opis(czytaj_ustawienia(tresc)); });
    return blad == "no error" ? wynik : "błąd: " + blad;
}

TEST(Ustawienia, EachKeyReadOrDefaultedOrRefused) {
    // Ends with a line break and names no later section, so a case can append further keys and
    // they still belong to [polaczenie].
    const std::string konto = "[polaczenie]\nhost=db.uczelnia.pl\nuzytkownik=ects\nhaslo=tajne\n";
    struct Case {
        const char* name;
        // Raw bytes as they would stand in the file, byte-order mark and code page included. In
        // the Windows-1250 cases the literal is split before the d, because d is a hex digit and
        // would otherwise be read as part of the escape \xF3.
        std::optional<std::string> tresc;
        // Either the line opis makes (host, user, password, port, read and write timeouts, tls,
        // tls_ca) or "błąd: " and the message. Limits are tried on both sides: 65535 passes and
        // 65536 doesn't, 86400 seconds pass and 86401 don't. A tls_ca turns an absent or required
        // tls into verify, but leaves an explicit preferred alone.
        std::string expected;
    } cases[] = {
        {"no file: every text missing, every number its default", std::nullopt,
         "Brak|Brak|Brak|0|30|30|preferred|"},
        {"an account alone", konto, "db.uczelnia.pl|ects|tajne|0|30|30|preferred|"},
        {"names in any letter case, a byte-order mark, CRLF",
         "\xEF\xBB\xBF; demo\r\n[POLACZENIE]\r\nHOST = h\r\nPort=3307\r\nUzytkownik=u\r\n"
         "HASLO=p\r\n",
         "h|u|p|3307|30|30|preferred|"},
        {"another section is not read", "[inna]\nhost=h\n", "Brak|Brak|Brak|0|30|30|preferred|"},
        {"empty values: empty texts, default numbers",
         "[polaczenie]\nhost=\nuzytkownik=\nhaslo=\nport=\nczas_odczytu=\ntls=\ntls_ca=\n",
         "|||0|30|30|preferred|"},
        {"the largest port", konto + "port=65535\n",
         "db.uczelnia.pl|ects|tajne|65535|30|30|preferred|"},
        {"a port too large", konto + "port=65536\n",
         "błąd: dorv.ini: port '65536' nie jest numerem portu"},
        {"a port in words", konto + "port=trzy\n",
         "błąd: dorv.ini: port 'trzy' nie jest numerem portu"},
        {"a negative port", konto + "port=-1\n",
         "błąd: dorv.ini: port '-1' nie jest numerem portu"},
        {"timeouts, 0 for ever, a whole day at most",
         konto + "czas_odczytu=86400\nCZAS_ZAPISU = 0\n",
         "db.uczelnia.pl|ects|tajne|0|86400|0|preferred|"},
        {"a timeout over a day", konto + "czas_zapisu=86401\n",
         "błąd: dorv.ini: czas_zapisu '86401' nie jest liczbą sekund"},
        {"a timeout in words", konto + "czas_odczytu=pol minuty\n",
         "błąd: dorv.ini: czas_odczytu 'pol minuty' nie jest liczbą sekund"},
        {"tls off", konto + "tls=off\n", "db.uczelnia.pl|ects|tajne|0|30|30|off|"},
        {"tls in any letter case", konto + "TLS = Required\n",
         "db.uczelnia.pl|ects|tajne|0|30|30|required|"},
        {"a certificate authority alone asks for the check", konto + "tls_ca=/etc/ca.pem\n",
         "db.uczelnia.pl|ects|tajne|0|30|30|verify|/etc/ca.pem"},
        {"required with a certificate authority checks against it",
         konto + "tls=required\ntls_ca=/etc/ca.pem\n",
         "db.uczelnia.pl|ects|tajne|0|30|30|verify|/etc/ca.pem"},
        {"preferred stays preferred beside a certificate authority",
         konto + "tls=preferred\ntls_ca=/etc/ca.pem\n",
         "db.uczelnia.pl|ects|tajne|0|30|30|preferred|/etc/ca.pem"},
        {"a misspelt mode is refused, not guessed", konto + "tls=verfy\ntls_ca=/etc/ca.pem\n",
         "błąd: dorv.ini: tls 'verfy' nie jest żadną z wartości preferred, required, verify, off"},
        {"the first bad value is the one told", konto + "port=x\ntls=yes\n",
         "błąd: dorv.ini: port 'x' nie jest numerem portu"},
        // Saved by a Windows tool: names are read as text, the password
        // stays the bytes its account was made with.
        {"a file in Windows-1250",
         "[polaczenie]\nhost=\xA3\xF3"
         "d\x9F\nuzytkownik=u\xBFytkownik\nhaslo=za\xBF\xF3\xB3\xE6\n",
         "Łódź|użytkownik|za\xBF\xF3\xB3\xE6|0|30|30|preferred|"},
        {"a port in Windows-1250 is named as text",
         "[polaczenie]\nport=\xB3\xF3"
         "d\x9F\n",
         "błąd: dorv.ini: port 'łódź' nie jest numerem portu"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(czytane(c.tresc), c.expected) << c.name;
}

// The servers a host text names, as "host:port" in their order (0: the
// key port), or the error.
std::string serwery(const std::string& host) {
    // Host and port are joined with @ because an IPv6 name has colons of its own: [::1]:3307 comes
    // out as ::1@3307.
    std::string wynik;
    std::string blad = test_support::errorOf([&] {
        // The loop runs over a data member of the returned temporary, which keeps the whole object
        // alive until the loop ends. An accessor function returning a reference would not do that.
        for (const auto& s : czytaj_ustawienia("[polaczenie]\nhost=" + host + "\n").serwery)
            wynik += (wynik.empty() ? "" : " ") + s.host + "@" + std::to_string(s.port);
    });
    return blad == "no error" ? wynik : "błąd: " + blad;
}

TEST(Ustawienia, HostNamesOneServerOrSeveralInOrder) {
    struct Case {
        const char* name;
        // The host text goes unchanged after "host=", so its spaces and tabs reach the reader,
        // which trims them around names. In the result port 0 means that none was written; a
        // written a:0 is refused, so the two can't be confused. Without brackets ::1 is taken
        // whole as a name.
        std::string host, expected;
    } cases[] = {
        {"one name, as always", "db.uczelnia.pl", "db.uczelnia.pl@0"},
        {"one name with its port", "db.uczelnia.pl:3307", "db.uczelnia.pl@3307"},
        {"nothing named: the one empty name, as always", "", "@0"},
        {"three nodes, in the order written, ports where given",
         "wezel1:3306, wezel2 ,10.0.0.3:4407", "wezel1@3306 wezel2@0 10.0.0.3@4407"},
        {"IPv6 in brackets, with a port and without", "[::1]:3307,[fe80::1]",
         "::1@3307 fe80::1@0"},
        {"IPv6 without brackets has no port", "::1", "::1@0"},
        {"tabs around names", "\ta\t,\tb", "a@0 b@0"},
        {"an empty name between commas", "a,,b",
         "błąd: dorv.ini: host 'a,,b': brak nazwy serwera między przecinkami"},
        {"a comma at the end", "a,b,",
         "błąd: dorv.ini: host 'a,b,': brak nazwy serwera między przecinkami"},
        {"a port that is no number", "a,b:x",
         "błąd: dorv.ini: host 'a,b:x': 'x' nie jest numerem portu"},
        {"an empty port", "a:", "błąd: dorv.ini: host 'a:': '' nie jest numerem portu"},
        {"port 0", "a:0", "błąd: dorv.ini: host 'a:0': '0' nie jest numerem portu"},
        {"a port too large", "a:65536",
         "błąd: dorv.ini: host 'a:65536': '65536' nie jest numerem portu"},
        {"a port without a name", ":3306",
         "błąd: dorv.ini: host ':3306': brak nazwy serwera przed dwukropkiem"},
        {"an unclosed bracket", "[::1:3306",
         "błąd: dorv.ini: host '[::1:3306': '[::1:3306' nie jest adresem w nawiasach [ ]"},
        {"text after the bracket", "[::1]x",
         "błąd: dorv.ini: host '[::1]x': '[::1]x' nie jest adresem w nawiasach [ ]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serwery(c.host), c.expected) << c.name;
    // Missing, the name the program has always tried.
    EXPECT_EQ(czytaj_ustawienia(std::nullopt).serwery.size(), 1u);
    // Differs from an empty host value, which also yields one server but with an empty name.
    EXPECT_EQ(czytaj_ustawienia(std::nullopt).serwery[0].host, "Brak");
}

TEST(Ustawienia, NoErrorNamesThePassword) {
    for (const char* zle : {"port=x\n", "czas_odczytu=x\n", "tls=x\n"}) {
        // The s suffix makes the first literal a std::string; two plain character pointers could
        // not be added.
        std::string blad = test_support::errorOf(
            [&] { czytaj_ustawienia("[polaczenie]\nhaslo=tajne-haslo-42\n"s + zle); });
        // Reading has to fail first: the text "no error" doesn't hold the password either, so the
        // next check alone would prove nothing.
        EXPECT_NE(blad, "no error") << zle;
        EXPECT_EQ(blad.find("tajne-haslo-42"), std::string::npos) << blad;
    }
}

} // namespace
