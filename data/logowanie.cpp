#include "data/logowanie.h"

#include "data/kodowanie.h"
#include "platform/db/query.h"

#include <optional>

using platform::db::Query;

namespace {

bool znajdz_uzytkownika(Query& logowanie, const std::string& login, const std::string& haslo) {
    logowanie.close();
    logowanie.setSql("select * from ects_users where login = :login"
                     " and haslo = PASSWORD(:haslo)");
    logowanie.setParameter("login", login);
    logowanie.setParameter("haslo", haslo);
    // The query object outlives the check: the password must not stay in it.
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
    std::optional<std::string> haslo_1250 = na_windows_1250(haslo);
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
    logowanie.setSql("select wersja, wlaczac, komentarz from ects_users limit 1");
    logowanie.open();
    return {logowanie.field("wersja").asText(), logowanie.field("wlaczac").asInteger() != 0,
            logowanie.field("komentarz").asText()};
}
