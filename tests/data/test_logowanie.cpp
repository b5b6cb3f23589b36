#include "data/logowanie.h"

#include "platform/db/connection.h"
#include "platform/db/database_error.h"
#include "platform/db/query.h"
#include "platform/text/windows_1250.h"
#include "tests/support/seed.h"
#include "tests/support/test_server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::db::Query;
namespace seed = test_support::seed;

namespace {

class Logowanie : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::resetDatabases(
            seed::ects_users(
                {{1, "kowalska", seed::sql("PASSWORD('tajne')"), "2.1", 1, "dzień dobry"},
                 {5, "żaneta", seed::sql("PASSWORD(CONVERT('zażółć' USING cp1250))"), "", 0, ""},
                 {6, "łukasz", seed::sql("PASSWORD('gęślą jaźń')"), "", 1, ""},
                 {7, "chen", seed::sql("PASSWORD('密码')"), "", 1, ""},
                 {8, "ewa", seed::sql("PASSWORD(CONVERT('źródło' USING cp1250))"), "", 1, ""},
                 {9, "ewa", seed::sql("PASSWORD('źródło')"), "", 1, ""},
                 {10, "adam", seed::sql("PASSWORD('kot?')"), "", 1, ""},
                 {11, "stary", seed::sql("OLD_PASSWORD('dawne hasło')"), "", 1, ""},
                 {12, "pusty", "", "", 1, ""},
                 {13, "marta", seed::sql("PASSWORD(CONVERT('Tajne-hasło-42' USING cp1250))"), "", 1,
                  ""}}) +
            seed::ects_users_upr({{1, 3},
                                  {1, 7},
                                  {5, 50},
                                  {6, 60},
                                  {7, 70},
                                  {8, 80},
                                  {9, 90},
                                  {10, 100},
                                  {11, 110},
                                  {12, 120},
                                  {13, 130}}));
        test_support::configure(www, "www");
        for (Query* q : {&logowanie, &uprawnienia})
            q->setConnection(&www);
    }
    std::vector<int> rights() {
        std::vector<int> out;
        for (uprawnienia.first(); !uprawnienia.eof(); uprawnienia.next())
            out.push_back(uprawnienia.field("id_j").asInteger());
        return out;
    }

    platform::db::Connection www;
    Query logowanie, uprawnienia;
};

// The former program hashed the Windows-1250 bytes of what was typed; ours
// hashes UTF-8. Both kinds of account pass, UTF-8 first; a failed check
// leaves the last user's rights as they were.
TEST_F(Logowanie, PasswordsHashedFromUtf8OrFromWindows1250Pass) {
    struct Case {
        const char* login;
        const char* password;
        std::vector<int> rights; // none: refused
    } cases[] = {
        {"kowalska", "tajne", {3, 7}},
        {"żaneta", "zażółć", {50}},
        {"żaneta", "zażółć ", {}},
        {"żaneta", "zazolc", {}},
        {"żaneta", "ZAŻÓŁĆ", {}},
        {"łukasz", "gęślą jaźń", {60}},
        {"łukasz", "gęślą jaź", {}},
        {"chen", "密码", {70}}, // no Windows-1250 form, found as UTF-8
        {"chen", "密", {}},
        {"żaneta", "zażółć密", {}}, // no Windows-1250 form: no second check
        {"ewa", "źródło", {90}},    // the UTF-8 account is found first
        {"adam", "kot?", {100}},
        {"adam", "kot密", {}}, // not taken for "kot?"
        {"' OR '1'='1", "' OR '1'='1", {}},
        {"stary", "dawne hasło", {110}}, // hashed by a server before 4.1
        {"stary", "dawne haslo", {}},
        {"pusty", "", {120}},
        {"pusty", " ", {}},
    };
    std::vector<int> last;
    for (const Case& c : cases) {
        bool passed = sprawdz_dane_logowania(logowanie, uprawnienia, c.login, c.password);
        EXPECT_EQ(passed, !c.rights.empty()) << c.login << " / " << c.password;
        if (passed)
            last = c.rights;
        EXPECT_EQ(rights(), last) << c.login << " / " << c.password;
        EXPECT_TRUE(logowanie.parameters().empty()) << "the password is not kept";
    }
}

std::string hex(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// The hashes worked out here are the server's own, in both its forms, for
// the bytes of any password: as typed (UTF-8) and in Windows-1250.
TEST_F(Logowanie, TheHashesAreTheServersOwnForAnyBytes) {
    std::string thousand;
    for (int i = 0; i < 1000; ++i)
        thousand += "ł";
    const std::string passwords[] = {
        "",      "a",        "tajne", "zażółć gęślą jaźń", "it's \"quoted\" \\ and `back`",
        " a\tb ", thousand, "密码",  "\xff\xfe\x80 invalid \xc3",
    };
    for (const std::string& password : passwords) {
        std::vector<std::string> forms{password};
        if (auto cp1250 = platform::text::toWindows1250(password); cp1250 && *cp1250 != password)
            forms.push_back(*cp1250);
        for (const std::string& bytes : forms) {
            const std::string value = "UNHEX('" + hex(bytes) + "')";
            EXPECT_EQ(skrot_hasla(bytes), test_support::queryValue("SELECT PASSWORD(" + value + ")"))
                << hex(bytes);
            EXPECT_EQ(stary_skrot_hasla(bytes),
                      test_support::queryValue("SELECT OLD_PASSWORD(" + value + ")"))
                << hex(bytes);
        }
    }
}

// What the server is sent, as its general log records every statement: the
// login, never the typed password, neither the right one (tried as UTF-8,
// then found in Windows-1250) nor a wrong one. The log may show a value's
// other bytes escaped, so what is looked for is ASCII.
TEST_F(Logowanie, TheTypedPasswordNeverReachesTheServer) {
    test_support::runAsAdmin("SET GLOBAL log_output = 'TABLE'; TRUNCATE mysql.general_log;"
                             " SET GLOBAL general_log = 1");
    EXPECT_TRUE(sprawdz_dane_logowania(logowanie, uprawnienia, "marta", "Tajne-hasło-42"));
    EXPECT_FALSE(sprawdz_dane_logowania(logowanie, uprawnienia, "marta", "Inne-haslo-7"));
    test_support::runAsAdmin("SET GLOBAL general_log = 0");
    auto logged = [](const std::string& text) {
        return test_support::queryValue("SELECT COUNT(*) FROM mysql.general_log WHERE LOCATE(UNHEX('" +
                                        hex(text) + "'), CAST(argument AS BINARY)) > 0");
    };
    EXPECT_EQ(logged("'marta'"), "3") << "the log holds every check of the login";
    for (const char* typed : {"Tajne-has", "Inne-haslo-7"})
        EXPECT_EQ(logged(typed), "0") << typed;
    test_support::runAsAdmin("TRUNCATE mysql.general_log");
}

TEST_F(Logowanie, ThePasswordIsNotKeptWhenTheServerFailsTheCheck) {
    test_support::runAsAdmin("RENAME TABLE www.ects_users TO www.ects_users_stara");
    EXPECT_THROW(sprawdz_dane_logowania(logowanie, uprawnienia, "kowalska", "tajne"),
                 platform::db::DatabaseError);
    test_support::runAsAdmin("RENAME TABLE www.ects_users_stara TO www.ects_users");
    EXPECT_TRUE(logowanie.parameters().empty());
}

// The switches come from the first row, and no password hash is read.
TEST_F(Logowanie, TheSwitchesAreTheFirstRowsWithoutAnyHash) {
    TPrzelaczniki_katalogu k = czytaj_przelaczniki(logowanie);
    EXPECT_EQ(k.wersja, "2.1");
    EXPECT_TRUE(k.wlaczony);
    EXPECT_EQ(k.komentarz, "dzień dobry");
    std::vector<std::string> columns;
    for (int i = 1; i <= logowanie.fieldCount(); ++i)
        columns.push_back(logowanie.fieldByNumber(i).name());
    EXPECT_EQ(columns, (std::vector<std::string>{"wersja", "wlaczac", "komentarz", "historia"}));
    EXPECT_TRUE(k.historia) << "the schema keeps the history, which the account may read";
    EXPECT_EQ(logowanie.recordCount(), 1);

    test_support::runAsAdmin("DELETE FROM www.ects_users WHERE id_user = 1");
    k = czytaj_przelaczniki(logowanie);
    EXPECT_EQ(k.wersja, "");
    EXPECT_FALSE(k.wlaczony) << "the next first row: żaneta's, switched off";
}

} // namespace
