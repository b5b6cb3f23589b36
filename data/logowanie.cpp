#include "data/logowanie.h"

#include "platform/db/query.h"
#include "platform/text/sha1.h"
#include "platform/text/windows_1250.h"

#include <cstdint>
#include <cstdio>
#include <optional>

using platform::db::Query;

std::string skrot_hasla(std::string_view bajty) {
    if (bajty.empty())
        return "";
    const auto raz = platform::text::sha1(bajty);
    const auto dwa = platform::text::sha1(
        std::string_view(reinterpret_cast<const char*>(raz.data()), raz.size()));
    static const char cyfry[] = "0123456789ABCDEF";
    std::string skrot = "*";
    for (unsigned char b : dwa) {
        skrot += cyfry[b >> 4];
        skrot += cyfry[b & 15];
    }
    return skrot;
}

std::string stary_skrot_hasla(std::string_view bajty) {
    if (bajty.empty())
        return "";
    // Only the low 31 bits are kept, and no step moves higher bits down,
    // so 64-bit arithmetic gives what the server's does.
    std::uint64_t nr = 1345345333, add = 7, nr2 = 0x12345671;
    for (unsigned char c : bajty) {
        if (c == ' ' || c == '\t')
            continue;
        nr ^= (((nr & 63) + add) * c) + (nr << 8);
        nr2 += (nr2 << 8) ^ nr;
        add += c;
    }
    char tekst[17];
    std::snprintf(tekst, sizeof tekst, "%08llx%08llx", (unsigned long long)(nr & 0x7fffffff),
                  (unsigned long long)(nr2 & 0x7fffffff));
    return tekst;
}

namespace {

// The password itself never goes to the server: only its hashes, in the
// form of today's servers and in the one older servers stored.
bool znajdz_uzytkownika(Query& logowanie, const std::string& login, const std::string& haslo) {
    logowanie.close();
    logowanie.setSql("select * from ects_users where login = :login"
                     " and haslo in (:skrot, :stary_skrot)");
    logowanie.setParameter("login", login);
    logowanie.setParameter("skrot", skrot_hasla(haslo));
    logowanie.setParameter("stary_skrot", stary_skrot_hasla(haslo));
    // The query object outlives the check: not even the hashes stay in it.
    try {
        logowanie.open();
    } catch (...) {
        logowanie.clearParameters();
        throw;
    }
    logowanie.clearParameters();
    return logowanie.recordCount() > 0;
}

} // namespace

bool sprawdz_dane_logowania(Query& logowanie, Query& uprawnienia, const std::string& login,
                            const std::string& haslo) {
    // A text with no Windows-1250 form, or the same bytes in it, has no
    // second chance.
    std::optional<std::string> haslo_1250 = platform::text::toWindows1250(haslo);
    bool jest =
        znajdz_uzytkownika(logowanie, login, haslo) ||
        (haslo_1250 && *haslo_1250 != haslo && znajdz_uzytkownika(logowanie, login, *haslo_1250));
    if (!jest)
        return false;
    int id_user = logowanie.field("id_user").asInteger();
    uprawnienia.setFiltered(false);
    uprawnienia.close();
    uprawnienia.setSql("select * from ects_users_upr where id_user = " + std::to_string(id_user));
    uprawnienia.open();
    return true;
}

TPrzelaczniki_katalogu czytaj_przelaczniki(Query& logowanie) {
    logowanie.close();
    // The server lists only the tables the account has a right to; asked
    // with the switches, it costs no exchange of its own.
    logowanie.setSql("select wersja, wlaczac, komentarz, (select count(*) from"
                     " information_schema.TABLES where table_schema = database()"
                     " and table_name = 'ects_opis_historia') as historia"
                     " from ects_users limit 1");
    logowanie.open();
    return {logowanie.field("wersja").asText(), logowanie.field("wlaczac").asInteger() != 0,
            logowanie.field("komentarz").asText(), logowanie.field("historia").asInteger() > 0};
}
