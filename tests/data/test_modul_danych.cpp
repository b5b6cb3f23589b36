/*
 * Starts TModulDanych against a test server and checks what it opens, sends, reports and keeps in
 * step. The base fixture refills the databases, then start() builds a new module and runs its
 * opening sequence, whose exceptions collect in errors_ and whose progress calls collect in
 * postep_. Tests that start more than once clear errors_ before the next start, because the vector
 * lives as long as the fixture. The second fixture begins with a module already started and moves
 * the description list ZQ_ects_opis, checking that the editor ZT_ects_opis and its detail tables
 * follow, and that edits stored or refused in the editor leave both on the right row.
 */
#include "data/lista_opisow.h"
#include "data/modul_danych.h"
#include "data/tabele_szczegolow.h"
#include "data/postep.h"
#include "platform/db/database_error.h"
#include "tests/support/error_of.h"
#include "tests/support/seed.h"
#include "tests/support/settings_folder.h"
#include "tests/support/test_server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include <unistd.h>

using namespace platform::db;
namespace fs = std::filesystem;
using Texts = std::vector<std::string>;
namespace seed = test_support::seed;

namespace {

// Stands in for the progress window and keeps the calls as texts such as "maksimum:13", so that a
// test can compare their order as well as their values.
struct ZapisPostepu : TPostep {
    Texts log;
    int pozycja = 0;
    void pokaz() override { log.push_back("pokaz"); }
    void ustaw_podpis(const std::string& p) override { log.push_back("podpis:" + p); }
    void ustaw_maksimum(int m) override { log.push_back("maksimum:" + std::to_string(m)); }
    void ustaw_pozycje(int p) override {
        pozycja = p;
        log.push_back("pozycja:" + std::to_string(p));
    }
    // Only adds to the position and logs nothing, so the expected log does not depend on how many
    // steps there are or how large they are. After a stopped start the last entry is still
    // "pozycja:0", while pozycja tells how far the sequence came.
    void krok(int n) override { pozycja += n; }
    void zamknij() override { log.push_back("zamknij"); }
};

// Description 1 is alone in institute 3; 2, 3 and 4 are in institute 1, and 4 is archival. A list
// of institute 1 therefore holds three rows and begins with 2. Readings differ on purpose: two for
// description 2, one for 3, none for 4, so the detail rows show which description they were read
// for. Changing these rows changes the keys and counts expected throughout.
const std::string catalogue =
    seed::jednostki({{1, "Instytut Politechniczny"}, {3, "Instytut Matematyki"}}) +
    seed::kadra({{101, "Nowak", "Jan"}, {102, "Adamska", "Ewa"}}) +
    seed::jezyki({{1, "Polski"}, {2, "Angielski"}}) +
    seed::ects_formy_zajec({{1, "wykład", "lecture"}}) +
    seed::ects_opis({"id_opisu", "id_instytutu", "nazwa", "archiwalny"},
                    {{1, 3, "Analiza", 0},
                     {2, 1, "Elektrotechnika", 0},
                     {3, 1, "Grafika", 0},
                     {4, 1, "Mechanika", 1}}) +
    seed::ects_wyst_lektury({"id_opisu", "lektura"}, {{2, "E1"}, {2, "E2"}, {3, "G1"}});

class ModulDanychTest : public ::testing::Test {
protected:
    void SetUp() override { test_support::resetDatabases(catalogue); }
    // The module goes first, while the objects given to it are still there: its error callback
    // captures this fixture and it was handed postep_.
    void TearDown() override { modul_.reset(); }

    // dorv.ini exactly as given.
    void writeSettings(const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the whole text is in the
        // file before start() reads it. Earlier contents are replaced, not added to.
        std::ofstream(folder_.path() / "dorv.ini") << text;
    }

    // Each call makes a new module and destroys the previous one, so a reference returned by an
    // earlier call must not be used afterwards. A failed opening does not throw here: the
    // exception's text is added to errors_, and the module is returned in whatever state the
    // sequence left it.
    TModulDanych& start() {
        modul_ = std::make_unique<TModulDanych>(
            postep_, [this](const std::exception& e) { errors_.push_back(e.what()); });
        // The opening sequence runs from this call, after modul_ already holds the new module.
        modul_->DataModuleCreate();
        return *modul_;
    }

    // Each entry of tabele_szczegolow() carries a pointer to a member of TModulDanych; applied to
    // m it gives that module's own table. A detail table added to that list is thus covered by
    // these tests without a change here.
    std::vector<Table*> details(TModulDanych& m) {
        std::vector<Table*> tables;
        for (const TTabela_szczegolow& t : tabele_szczegolow())
            tables.push_back(&(m.*t.tabela));
        return tables;
    }
    // The six data sets named here are followed by the detail tables, so a test can ask of the
    // whole module whether everything is open or nothing is.
    std::vector<DataSet*> all(TModulDanych& m) {
        std::vector<DataSet*> sets{&m.ZT_ects_opis, &m.ZQ_ects_opis, &m.ZT_jednostki,
                                   &m.ZQ_kadra,     &m.ZT_jezyki,    &m.ZT_ects_formy_zajec};
        for (Table* t : details(m))
            sets.push_back(t);
        return sets;
    }
    // Returns the readings of the editor's current description in row order. It walks the table
    // itself, so the table's cursor is left at the end and not where it was before the call.
    Texts readings(TModulDanych& m) {
        Texts out;
        for (m.ZT_ects_wyst_lektury.first(); !m.ZT_ects_wyst_lektury.eof();
             m.ZT_ects_wyst_lektury.next())
            out.push_back(m.ZT_ects_wyst_lektury.field("lektura").asText());
        return out;
    }

    // Supplies a working dorv.ini for tests that write none of their own. Declared first, it is
    // destroyed last, after the module that reads from the folder.
    test_support::SettingsFolder folder_;
    ZapisPostepu postep_;
    // Grows with every reported exception and is not emptied by start().
    Texts errors_;
    std::unique_ptr<TModulDanych> modul_;
};

TEST_F(ModulDanychTest, AGoodStartOpensEverythingOnTheListsFirstDescription) {
    TModulDanych& m = start();
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty vector.
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_EQ(postep_.log, (Texts{"pokaz", "podpis:Przygotowanie do pracy...", "maksimum:13",
                                  "pozycja:0", "zamknij"}));
    // The log shows the position set only to 0, so the 13 was reached through krok() alone and
    // equals the maximum announced.
    EXPECT_EQ(postep_.pozycja, 13);
    EXPECT_EQ(m.katalog_startowy, fs::current_path().string());
    EXPECT_TRUE(m.Connection_www.isConnected());
    EXPECT_TRUE(m.Connection_dorv.isConnected());
    for (DataSet* d : all(m))
        EXPECT_EQ(d->state(), DataSetState::Browse);
    EXPECT_EQ(m.ZQ_ects_opis.recordCount(), 3) << "institute 1, archival ones included";
    // Description 1 has the lower key but belongs to institute 3, so the first row of the list for
    // institute 1 is 2, and the editor must stand there too.
    EXPECT_EQ(m.ZT_ects_opis.field("id_opisu").asInteger(), 2);
    EXPECT_EQ(readings(m), (Texts{"E1", "E2"}));
    EXPECT_EQ(m.ZQ_kadra.field("nazwisko").asText(), "Adamska") << "staff in surname order";
    EXPECT_EQ(m.ZT_jednostki.recordCount(), 2);
}

// What the program's links send, as the server's general log has it, by kind.
class Wyslane {
public:
    // Logging is off while the table is emptied and the output is chosen, then on again, so counts
    // begin from an empty log.
    Wyslane() {
        test_support::runAsAdmin("SET GLOBAL general_log = 0; TRUNCATE TABLE mysql.general_log;"
                                 "SET GLOBAL log_output = 'TABLE'; SET GLOBAL general_log = 1");
    }
    // Runs also when an assertion ends the test early, so the server does not go on logging for
    // the tests that follow.
    ~Wyslane() {
        test_support::runAsAdmin("SET GLOBAL general_log = 0; TRUNCATE TABLE mysql.general_log");
    }
    // The condition is a piece of SQL put after AND. Only links whose account begins with dorv_app
    // are counted, which leaves out statements sent under other accounts.
    int ile(const std::string& warunek) const {
        return std::stoi(test_support::queryValue(
            "SELECT COUNT(*) FROM mysql.general_log WHERE user_host LIKE 'dorv_app%' AND " +
            warunek));
    }
};

// Each step reads what it needs once, and what goes together in one
// exchange: a link's session with its first read, the description list
// with the columns of its table, the five detail lists of the first
// description. Nothing is prepared for a read of the program's own.
TEST_F(ModulDanychTest, TheOpeningSendsEachReadOnceInAsFewExchangesAsItCan) {
    // Held by pointer so that the log can be ended and begun again in the middle of the test.
    std::unique_ptr<Wyslane> wyslane = std::make_unique<Wyslane>();
    start();
    ASSERT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_EQ(wyslane->ile("command_type = 'Query'"), 8);
    EXPECT_EQ(wyslane->ile("command_type IN ('Prepare', 'Execute')"), 0);
    // The pattern can match only one logged statement that holds both the session setting and the
    // read, so a count of 1 shows that the two travelled together.
    EXPECT_EQ(wyslane->ile("argument LIKE 'SET SESSION sql_mode%; select * from kadra%'"), 1);
    EXPECT_EQ(wyslane->ile("argument LIKE 'SET SESSION sql_mode%; SELECT * FROM `ects_opis`%'"),
              1);
    EXPECT_EQ(wyslane->ile("argument LIKE '%WHERE id_instytutu=1%'"), 1);
    // Builds one condition asking for the back-quoted name of every detail table in the same
    // logged statement. Five separate reads would each hold one name and the count would be 0.
    std::string razem = "command_type = 'Query'";
    for (const TTabela_szczegolow& t : tabele_szczegolow())
        razem += " AND argument LIKE '%`" + std::string(t.nazwa) + "`%'";
    EXPECT_EQ(wyslane->ile(razem), 1);

    // The old object must be gone before the new one is made. With the assignment alone, the new
    // constructor would run first and the old destructor would then switch off and empty the log
    // just begun.
    wyslane.reset();
    wyslane = std::make_unique<Wyslane>();
    // Moves from description 2 to 3, whose only reading is G1.
    modul_->ZQ_ects_opis.next();
    EXPECT_EQ(readings(*modul_), (Texts{"G1"}));
    EXPECT_EQ(wyslane->ile("command_type IN ('Query', 'Prepare', 'Execute')"), 2)
        << "the list's rows around the one moved onto, then the editor's detail lists";
    EXPECT_EQ(wyslane->ile(razem), 1);
}

TEST_F(ModulDanychTest, NoSettingsFileShowsOneErrorAndStopsBeforeTheFirstStep) {
    fs::remove(folder_.path() / "dorv.ini");
    TModulDanych& m = start();
    ASSERT_EQ(errors_.size(), 1u);
    // rfind with position 0 can match only at the start of the text, so this asks whether the
    // message begins with the prefix.
    EXPECT_EQ(errors_[0].rfind("SQL Error: ", 0), 0u) << errors_[0];
    EXPECT_NE(errors_[0].find("Brak"), std::string::npos) << errors_[0];
    // With the file gone the settings read as "Brak", and that text is used as host, user and
    // password alike; the failed connection then names it in its message.
    EXPECT_EQ(m.host_serwera, "Brak");
    EXPECT_EQ(m.Connection_www.user(), "Brak");
    EXPECT_EQ(m.Connection_dorv.password(), "Brak");
    // No step was counted, so the failure came before the first one was completed.
    EXPECT_EQ(postep_.pozycja, 0);
    EXPECT_EQ(postep_.log.back(), "pozycja:0") << "the progress window stays";
    EXPECT_FALSE(m.Connection_dorv.isConnected());
    for (DataSet* d : all(m))
        EXPECT_FALSE(d->active());
    // A connection the sequence never reached does not guess a server.
    EXPECT_EQ(test_support::errorOf([&] { m.ZT_jezyki.open(); }), "Can not connect to SQL server");
}

TEST_F(ModulDanychTest, AMissingTableStopsTheSequenceAtItsStep) {
    // The table is dropped after the databases were filled and before the module starts, so
    // everything opened ahead of it succeeds and the sequence fails exactly there.
    test_support::runAsAdmin("DROP TABLE www.jezyki");
    TModulDanych& m = start();
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0].rfind("SQL Error: ", 0), 0u) << errors_[0];
    EXPECT_NE(errors_[0].find("jezyki"), std::string::npos) << errors_[0];
    // Six of the 13 steps of a full start were done. Both description data sets are open by then,
    // while the class forms and the detail tables, which come later, stay closed.
    EXPECT_EQ(postep_.pozycja, 6);
    EXPECT_NE(postep_.log.back(), "zamknij");
    EXPECT_TRUE(m.ZT_ects_opis.active());
    EXPECT_TRUE(m.ZQ_ects_opis.active());
    EXPECT_FALSE(m.ZT_jezyki.active());
    EXPECT_FALSE(m.ZT_ects_formy_zajec.active());
    for (Table* t : details(m))
        EXPECT_FALSE(t->active());
}

TEST_F(ModulDanychTest, SettingsAreReadInAnyLetterCase) {
    const auto& s = test_support::testServer();
    // Besides letter case, this text has a UTF-8 byte order mark, a comment line, Windows line
    // ends, spaces around one equals sign and no line end after the last value. Each must leave
    // the values as they are.
    writeSettings("\xEF\xBB\xBF; demo\r\n[POLACZENIE]\r\nHOST = " + s.host + "\r\nPort=" +
                  std::to_string(s.port) + "\r\nUzytkownik=" + s.user + "\r\nHASLO=" + s.password);
    TModulDanych& m = start();
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(m.host_serwera, s.host);
    EXPECT_TRUE(m.ZT_ects_wyst_dodatkowe.active());
}

TEST_F(ModulDanychTest, AnEmptyHostIsEmptyAndABadPortIsReported) {
    writeSettings("[polaczenie]\nhost=\nport=\nuzytkownik=x\nhaslo=y\n");
    start();
    // A key that is present but empty gives an empty text, unlike an absent file, which gives
    // "Brak". An empty port likewise becomes 0 and is not reported as a bad number.
    EXPECT_EQ(modul_->host_serwera, "");
    EXPECT_EQ(modul_->Connection_dorv.port(), 0u);

    errors_.clear();
    writeSettings("[polaczenie]\nhost=127.0.0.1\nport=trzy\n");
    start();
    // The whole vector is compared, so the bad port must be the only thing reported: nothing tries
    // to connect with it afterwards.
    EXPECT_EQ(errors_, (Texts{"dorv.ini: port 'trzy' nie jest numerem portu"}));
}

// A dorv.ini saved by a Windows tool: the account whose password was set
// from its Windows-1250 bytes connects, and what messages name reads right.
TEST_F(ModulDanychTest, ASettingsFileInWindows1250) {
    const auto& s = test_support::testServer();
    // The server itself hashes the Windows-1250 bytes, and the account is created from that hash.
    // It can then be entered only by a client that sends those bytes, not the UTF-8 form of the
    // same word.
    std::string hash = test_support::queryValue("SELECT PASSWORD(CONVERT('zażółć' USING cp1250))");
    // IF EXISTS clears an account left by a run that stopped before the DROP USER at the end, as a
    // failed ASSERT in the loop below would do.
    test_support::runAsAdmin("DROP USER IF EXISTS 'użytkownik'@'%';"
                             "CREATE USER 'użytkownik'@'%' IDENTIFIED BY PASSWORD '" +
                             hash +
                             "';"
                             "GRANT SELECT ON www.* TO 'użytkownik'@'%';"
                             "GRANT SELECT ON dorv.* TO 'użytkownik'@'%'");
    const std::string server =
        "[polaczenie]\r\nhost=" + s.host + "\r\nport=" + std::to_string(s.port) + "\r\n";
    const std::string user = "uzytkownik=u\xBFytkownik\r\n";
    writeSettings(server + user + "haslo=za\xBF\xF3\xB3\xE6\r\n");
    TModulDanych& m = start();
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_TRUE(m.ZT_ects_wyst_dodatkowe.active());
    // The two values are treated differently: the user name is turned into UTF-8, while the
    // password keeps the very bytes of the file, since the account's hash was made from them.
    EXPECT_EQ(m.Connection_www.user(), "użytkownik");
    EXPECT_EQ(m.Connection_www.password(), "za\xBF\xF3\xB3\xE6");

    // The first case leaves out the password's last byte, so the refusal must name the user
    // readably. Some literals are split before the letter d because it is a hexadecimal digit and
    // would otherwise be taken into the \x escape in front of it.
    struct Case {
        std::string settings, named;
    } cases[] = {
        {server + user + "haslo=za\xBF\xF3\xB3\r\n", "Access denied for user 'użytkownik'@"},
        {"[polaczenie]\nhost=" + s.host +
             "\nport=\xB3\xF3"
             "d\x9F\n",
         "dorv.ini: port 'łódź' nie jest numerem portu"},
        {"[polaczenie]\nhost=\xA3\xF3"
         "d\x9F.invalid\nuzytkownik=x\nhaslo=y\n",
         "host 'Łódź.invalid'"},
    };
    for (const Case& c : cases) {
        errors_.clear();
        writeSettings(c.settings);
        start();
        ASSERT_EQ(errors_.size(), 1u) << c.named;
        // Only a part of the text is looked for, because the rest comes from the server or the
        // system and may differ.
        EXPECT_NE(errors_[0].find(c.named), std::string::npos) << errors_[0];
    }
    test_support::runAsAdmin("DROP USER 'użytkownik'@'%'");
}

TEST_F(ModulDanychTest, ReadAndWriteTimeoutsComeFromTheSettingsOrTheirDefault) {
    const auto& s = test_support::testServer();
    const std::string account = "[polaczenie]\nhost=" + s.host +
                                "\nport=" + std::to_string(s.port) + "\nuzytkownik=" + s.user +
                                "\nhaslo=" + s.password + "\n";
    // Expected timeouts in seconds for the lines added to a working account. An absent or empty
    // value gives 30, but a written 0 is kept as 0: the second case must give 7 for reading and 0
    // for writing.
    struct Case {
        const char* lines;
        unsigned read, write;
        const char* error;
    } cases[] = {
        {"", 30, 30, nullptr},
        {"czas_odczytu=7\nCZAS_ZAPISU = 0\n", 7, 0, nullptr},
        {"czas_odczytu=\n", 30, 30, nullptr},
        {"czas_odczytu=pol minuty\n", 30, 30,
         "dorv.ini: czas_odczytu 'pol minuty' nie jest liczbą sekund"},
    };
    for (const Case& k : cases) {
        errors_.clear();
        writeSettings(account + k.lines);
        TModulDanych& m = start();
        // A case with an error ends here, so the 30, 30 in its row is not compared with anything.
        if (k.error) {
            EXPECT_EQ(errors_, (Texts{k.error})) << k.lines;
            continue;
        }
        EXPECT_TRUE(errors_.empty()) << k.lines << errors_[0];
        for (platform::db::Connection* c : {&m.Connection_www, &m.Connection_dorv}) {
            EXPECT_EQ(c->readTimeout(), k.read) << k.lines;
            EXPECT_EQ(c->writeTimeout(), k.write) << k.lines;
        }
    }
}

TEST_F(ModulDanychTest, BothConnectionsTakeTheTlsSettings) {
    const auto& s = test_support::testServer();
    const std::string account = "[polaczenie]\nhost=" + s.host +
                                "\nport=" + std::to_string(s.port) + "\nuzytkownik=" + s.user +
                                "\nhaslo=" + s.password + "\n";
    using Tls = Connection::TlsMode;
    // Naming a certificate authority raises the mode: tls_ca alone, or together with tls=required,
    // ends as Verify. In rows with an error, mode, ca and encrypted are not compared, because the
    // loop goes on to the next case before reaching them.
    struct Case {
        std::string lines;
        Tls mode;
        std::string ca;
        bool encrypted;
        std::string error; // empty: opens
    } cases[] = {
        {"", Tls::Preferred, "", true, ""},
        {"tls=\n", Tls::Preferred, "", true, ""},
        {"tls=off\n", Tls::Off, "", false, ""},
        {"TLS = Required\n", Tls::Required, "", true, ""},
        {"tls=verify\ntls_ca=" + s.tlsCa + "\n", Tls::Verify, s.tlsCa, true, ""},
        {"tls_ca=" + s.tlsCa + "\n", Tls::Verify, s.tlsCa, true, ""},
        {"tls=verify\ntls_ca=" + s.otherCa + "\n", Tls::Verify, s.otherCa, false,
         "SQL Error: TLS/SSL error: self-signed certificate in certificate chain"},
        // A certificate authority named is used, not ignored.
        {"tls=required\ntls_ca=" + s.tlsCa + "\n", Tls::Verify, s.tlsCa, true, ""},
        {"tls=required\ntls_ca=" + s.otherCa + "\n", Tls::Verify, s.otherCa, false,
         "SQL Error: TLS/SSL error: self-signed certificate in certificate chain"},
        {"tls=yes\n", Tls::Preferred, "", false,
         "dorv.ini: tls 'yes' nie jest żadną z wartości preferred, required, verify, off"},
        {"tls=verfy\ntls_ca=" + s.tlsCa + "\n", Tls::Preferred, "", false,
         "dorv.ini: tls 'verfy' nie jest żadną z wartości preferred, required, verify, off"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.lines);
        errors_.clear();
        writeSettings(account + k.lines);
        TModulDanych& m = start();
        if (!k.error.empty()) {
            EXPECT_EQ(errors_, (Texts{k.error}));
            // Neither a bad tls value nor a certificate from the wrong authority may fall back to
            // a weaker connection: the link stays closed and the editor's table is not opened.
            EXPECT_FALSE(m.Connection_dorv.isConnected());
            EXPECT_FALSE(m.ZT_ects_opis.active());
            continue;
        }
        EXPECT_TRUE(errors_.empty()) << errors_[0];
        for (Connection* c : {&m.Connection_www, &m.Connection_dorv}) {
            EXPECT_EQ(c->tlsMode(), k.mode);
            EXPECT_EQ(c->tlsCa(), k.ca);
            EXPECT_TRUE(c->isConnected());
            EXPECT_EQ(c->isEncrypted(), k.encrypted);
        }
    }
}

// A settings file that another user owns, or that users other than its
// owner may write, could send the keepers' passwords to any server: it is
// refused before anything connects. One that others may only read is used.
TEST_F(ModulDanychTest, ASettingsFileThatOthersMayChangeIsRefused) {
    const fs::path file = folder_.path() / "dorv.ini";
    // The module names the file by its full path, so the expected messages are built from the
    // current folder.
    const std::string named = fs::current_path().string() + "/dorv.ini";
    const std::string writable = "dorv.ini: plik " + named +
                                 " mogą zmieniać inni użytkownicy i nie zostanie użyty; odbierz "
                                 "im to prawo (chmod go-w " +
                                 named + ")";
    const bool root = ::geteuid() == 0;
    // chown leaves the owner or group unchanged when given -1. The other two ids only need to
    // differ from the test's own, and 4242 appears again in the expected message.
    constexpr int same = -1, nobodysUid = 4242, nobodysGid = 4243;
    // Group write is judged by which group it is: mode 0664 passes with the file's group left as
    // created, but is refused once the group is changed to 4243.
    struct Case {
        const char* name;
        fs::perms perms;
        int owner, group; // changed only where the test may (as root)
        std::string error;
    } cases[] = {
        {"only its owner", fs::perms(0600), same, same, ""},
        {"readable by all", fs::perms(0644), same, same, ""},
        {"writable by its owner's own group", fs::perms(0664), same, same, ""},
        {"writable by all", fs::perms(0666), same, same, writable},
        {"writable by others only", fs::perms(0602), same, same, writable},
        {"writable by another group", fs::perms(0664), same, nobodysGid, writable},
        {"another user's", fs::perms(0600), nobodysUid, same,
         "dorv.ini: plik " + named +
             " należy do innego użytkownika (4242) i nie zostanie użyty; uruchom program w "
             "folderze z własnym plikiem dorv.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if ((c.owner != same || c.group != same) && !root)
            continue; // only root can give a file away
        folder_.write("");
        fs::permissions(file, c.perms);
        // For cases that keep both ids this call changes nothing and succeeds without root.
        ASSERT_EQ(::chown(file.c_str(), uid_t(c.owner), gid_t(c.group)), 0);
        errors_.clear();
        TModulDanych& m = start();
        EXPECT_EQ(errors_, c.error.empty() ? Texts{} : Texts{c.error});
        EXPECT_EQ(m.Connection_www.isConnected(), c.error.empty());
        EXPECT_EQ(m.host_serwera, c.error.empty() ? test_support::testServer().host : "")
            << "nothing is read from a refused file";
        // The next case must begin with a new file: one merely written over would keep the owner
        // and mode set here.
        fs::remove(file);
    }
}

// Whatever fails, the box tells what went wrong without the account's password.
TEST_F(ModulDanychTest, AFailedStartNeverShowsThePassword) {
    const auto& s = test_support::testServer();
    const std::string port = "\nport=" + std::to_string(s.port);
    // One case for each way to fail: wrong password, unknown user, unknown host, a port with no
    // server expected, a certificate from another authority, and a bad tls value. The wrong
    // password is the right one with an x added, so the search below would find it too if it were
    // shown.
    const std::string cases[] = {
        "host=" + s.host + port + "\nuzytkownik=" + s.user + "\nhaslo=" + s.password + "x",
        "host=" + s.host + port + "\nuzytkownik=nikt\nhaslo=" + s.password,
        "host=nie-ma-takiego-serwera.invalid" + port + "\nuzytkownik=" + s.user +
            "\nhaslo=" + s.password,
        "host=" + s.host + "\nport=1\nuzytkownik=" + s.user + "\nhaslo=" + s.password,
        "host=" + s.host + port + "\nuzytkownik=" + s.user + "\nhaslo=" + s.password +
            "\ntls=verify\ntls_ca=" + s.otherCa,
        "host=" + s.host + port + "\nuzytkownik=" + s.user + "\nhaslo=" + s.password +
            "\ntls=na pewno",
    };
    for (const std::string& lines : cases) {
        SCOPED_TRACE(lines);
        errors_.clear();
        writeSettings("[polaczenie]\n" + lines + "\n");
        start();
        // Must stop the test on failure, since the next line reads errors_[0].
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_EQ(errors_[0].find(s.password), std::string::npos) << errors_[0];
    }
}

class Synchronizacja : public ModulDanychTest {
protected:
    // The base class has to fill the databases before the module starts. A failed ASSERT here
    // keeps the test body from running, so no test goes on with m still null.
    void SetUp() override {
        ModulDanychTest::SetUp();
        start();
        ASSERT_TRUE(errors_.empty());
        m = modul_.get();
    }
    // Gives the list a new read and opens it, which also takes the editor to the list's first row.
    // With no conditions all descriptions are listed, so row 0 is description 1 and row 1 is
    // description 2.
    void showList(std::vector<std::string> conditions) {
        m->ZQ_ects_opis.close();
        m->ZQ_ects_opis.setTableRead(odczyt_opisow(std::move(conditions)));
        m->ZQ_ects_opis.open();
    }
    int listKey() { return m->ZQ_ects_opis.field("id_opisu").asInteger(); }
    int editorKey() { return m->ZT_ects_opis.field("id_opisu").asInteger(); }
    // Owned by modul_; another start() would leave it pointing at a destroyed module.
    TModulDanych* m = nullptr;
};

TEST_F(Synchronizacja, PickingARowShowsItsFieldsAndDetails) {
    m->ZQ_ects_opis.next();
    EXPECT_EQ(editorKey(), 3);
    EXPECT_EQ(m->ZT_ects_opis.field("nazwa").asText(), "Grafika");
    EXPECT_EQ(readings(*m), (Texts{"G1"}));
    m->ZQ_ects_opis.next();
    EXPECT_EQ(editorKey(), 4);
    // Description 4 has no readings, so rows left from description 3 would show up here.
    EXPECT_TRUE(m->ZT_ects_wyst_lektury.isEmpty());
}

TEST_F(Synchronizacja, PostingKeepsListAndEditorOnTheDescription) {
    m->ZQ_ects_opis.next();
    m->ZT_ects_opis.edit();
    m->ZT_ects_opis.field("nazwa").setText("Grafika inżynierska");
    m->ZT_ects_opis.post();
    EXPECT_EQ(listKey(), 3);
    EXPECT_EQ(m->ZQ_ects_opis.field("nazwa").asText(), "Grafika inżynierska");
    EXPECT_EQ(editorKey(), 3);
}

TEST_F(Synchronizacja, ArchivingAHiddenRowMovesBothToTheFirstRow) {
    showList({"id_instytutu = 1", "archiwalny = 0"});
    m->ZQ_ects_opis.last();
    // The list holds 2 and 3 only, as 4 is already archival. Archiving 3 takes it out of the
    // list's own conditions, leaving one row for both to move to.
    ASSERT_EQ(editorKey(), 3);
    m->ZT_ects_opis.edit();
    m->ZT_ects_opis.field("archiwalny").setInteger(1);
    m->ZT_ects_opis.post();
    EXPECT_EQ(m->ZQ_ects_opis.recordCount(), 1);
    EXPECT_EQ(listKey(), 2);
    EXPECT_EQ(editorKey(), 2);
}

TEST_F(Synchronizacja, CancelRunsTheListAgainAndStays) {
    m->ZQ_ects_opis.next();
    // Changed behind the program's back in a row other than the current one. The list can show it
    // only by being read again, which is what the end of the test looks for.
    test_support::runAsAdmin("UPDATE www.ects_opis SET nazwa = 'zmienione' WHERE id_opisu = 2");
    m->ZT_ects_opis.edit();
    m->ZT_ects_opis.field("nazwa").setText("porzucone");
    m->ZT_ects_opis.cancel();
    EXPECT_EQ(listKey(), 3);
    EXPECT_EQ(editorKey(), 3);
    m->ZQ_ects_opis.first();
    EXPECT_EQ(m->ZQ_ects_opis.field("nazwa").asText(), "zmienione") << "the list was run again";
}

TEST_F(Synchronizacja, InsertingAndPostingADescription) {
    m->ZT_ects_opis.insert();
    m->ZT_ects_opis.field("nazwa").setText("Nowy przedmiot");
    m->ZT_ects_opis.field("id_instytutu").setInteger(1);
    m->ZT_ects_opis.post();
    // The key is not set by the test; the server gives the next one after 4.
    EXPECT_EQ(test_support::queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = 5"),
              "Nowy przedmiot");
    EXPECT_EQ(listKey(), 2) << "the list was on 2, and stays";
    EXPECT_EQ(editorKey(), 2) << "the editor follows the list";
    EXPECT_EQ(m->ZQ_ects_opis.recordCount(), 4);
    m->ZQ_ects_opis.locate("id_opisu", 5);
    EXPECT_EQ(m->ZT_ects_opis.field("nazwa").asText(), "Nowy przedmiot");
    // The reading's id_opisu is not filled in here. It must come from the description the editor
    // stands on, which the query below finds to be 5.
    m->ZT_ects_wyst_lektury.insert();
    m->ZT_ects_wyst_lektury.field("lektura").setText("N1");
    m->ZT_ects_wyst_lektury.post();
    EXPECT_EQ(test_support::queryValue("SELECT id_opisu FROM www.ects_wyst_lektury"
                                       " WHERE lektura = 'N1'"),
              "5");
}

TEST_F(Synchronizacja, MovingTheListSavesUnsavedChangesAndDropsAnUntouchedNewRow) {
    m->ZT_ects_opis.edit();
    m->ZT_ects_opis.field("nazwa").setText("Elektrotechnika I");
    // Leaving the row stores the pending edit first, without a call to post().
    m->ZQ_ects_opis.next();
    EXPECT_EQ(test_support::queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = 2"),
              "Elektrotechnika I");
    EXPECT_EQ(editorKey(), 3);

    // Nothing is typed into this new row, so the move discards it: the table still has four
    // descriptions, and the list goes on from 3 to 4.
    m->ZT_ects_opis.insert();
    m->ZQ_ects_opis.next();
    EXPECT_EQ(test_support::queryValue("SELECT COUNT(*) FROM www.ects_opis"), "4");
    EXPECT_EQ(editorKey(), 4);
}

TEST_F(Synchronizacja, AnEmptyListLeavesTheEditorWhereItWas) {
    m->ZQ_ects_opis.next();
    // No description is of institute 99. With no row to follow, the editor keeps description 3.
    showList({"id_instytutu = 99"});
    EXPECT_TRUE(m->ZQ_ects_opis.isEmpty());
    EXPECT_EQ(editorKey(), 3);
}

TEST_F(Synchronizacja, ADescriptionStoredByAnotherClientIsReadWhenPicked) {
    test_support::runAsAdmin(
        seed::ects_opis({"id_opisu", "id_instytutu", "nazwa"}, {{7, 1, "Od innego klienta"}}) +
        seed::ects_wyst_lektury({"id_opisu", "lektura"}, {{7, "O1"}}));
    showList({"id_instytutu = 1"});
    m->ZQ_ects_opis.last();
    EXPECT_EQ(listKey(), 7);
    EXPECT_EQ(editorKey(), 7);
    EXPECT_EQ(m->ZT_ects_opis.field("nazwa").asText(), "Od innego klienta");
    EXPECT_EQ(readings(*m), (Texts{"O1"}));

    // A key that is truly gone is not moved onto: list and editor stay.
    test_support::runAsAdmin(seed::ects_opis({"id_opisu", "id_instytutu"}, {{8, 1}}));
    showList({"id_instytutu = 1"});
    // Deleted after the list was read, so the list still offers key 8 while the editor's read of
    // it finds nothing. The list is put on 3 beforehand so that a move undone can be told from one
    // that went through.
    test_support::runAsAdmin("DELETE FROM www.ects_opis WHERE id_opisu = 8");
    m->ZQ_ects_opis.locate("id_opisu", 3);
    EXPECT_EQ(test_support::errorOf([&] { m->ZQ_ects_opis.last(); }), // the list still holds 8
              "Ten wpis usunął w międzyczasie inny użytkownik");
    EXPECT_EQ(listKey(), 3);
    EXPECT_EQ(editorKey(), 3);
}

// Units 1 and 3 exist; the user's rights name 3 only. A change is stored
// only for a description that is of his institute both as read and as
// changed; detail rows only under such a description. A refused change
// stays as typed.
TEST_F(Synchronizacja, ChangesKeepToTheUsersInstitutes) {
    m->ustaw_uprawnienia(std::vector<int>{3});
    const std::string refused =
        "Opis musi należeć do jednego z Twoich instytutów - zmiany nie zostały zapisane.";
    auto nameOf = [](int key) {
        return test_support::queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = " +
                                        std::to_string(key));
    };
    auto expectRefused = [&](const std::function<void()>& action, const char* what) {
        EXPECT_EQ(test_support::errorOf(action), refused) << what;
    };

    // A list built before the rights were set: description 2 is of institute 1.
    showList({});
    m->ZQ_ects_opis.locate("id_opisu", 2);
    ASSERT_EQ(editorKey(), 2);
    Table& opis = m->ZT_ects_opis;
    opis.edit();
    opis.field("nazwa").setText("Obca");
    expectRefused([&] { opis.post(); }, "an edit of another institute's description");
    EXPECT_EQ(opis.state(), DataSetState::Edit);
    EXPECT_EQ(opis.field("nazwa").asText(), "Obca") << "the typing is kept";
    // Naming his own institute in the pending edit does not help, because the description was read
    // as one of institute 1. Both the old and the new value have to be his.
    opis.field("id_instytutu").setInteger(3);
    expectRefused([&] { opis.post(); }, "taking another institute's description");
    opis.cancel();
    EXPECT_EQ(nameOf(2), "Elektrotechnika");

    Table& lektury = m->ZT_ects_wyst_lektury;
    // The editor is still on description 2, so its readings are refused through their description;
    // they hold no institute of their own.
    lektury.edit();
    lektury.field("lektura").setText("obca");
    expectRefused([&] { lektury.post(); }, "a detail row of another institute");
    lektury.cancel();
    expectRefused([&] { lektury.remove(); }, "deleting such a row");
    EXPECT_EQ(readings(*m), (Texts{"E1", "E2"}));

    // His own description: stored, but not given away to another institute.
    m->ZQ_ects_opis.locate("id_opisu", 1);
    ASSERT_EQ(editorKey(), 1);
    opis.edit();
    opis.field("nazwa").setText("Analiza I");
    opis.post();
    EXPECT_EQ(nameOf(1), "Analiza I");
    opis.edit();
    // The opposite direction: the description was read as his, but the changed value is not.
    opis.field("id_instytutu").setInteger(1);
    expectRefused([&] { opis.post(); }, "giving it to another institute");
    opis.cancel();
    lektury.insert();
    lektury.field("lektura").setText("A1");
    lektury.post();
    EXPECT_EQ(readings(*m), (Texts{"A1"}));

    // A new description needs one of his institutes.
    for (std::optional<int> institute : {std::optional<int>(), std::optional<int>(1)}) {
        // Tried once with no institute at all and once with institute 1, which is not his.
        // Cancelling each time lets the next insert start afresh.
        opis.insert();
        opis.field("nazwa").setText("Nowy");
        if (institute)
            opis.field("id_instytutu").setInteger(*institute);
        expectRefused([&] { opis.post(); }, "a new description of no institute of his");
        opis.cancel();
    }
    opis.insert();
    opis.field("nazwa").setText("Nowy");
    opis.field("id_instytutu").setInteger(3);
    opis.post();
    EXPECT_EQ(test_support::queryValue("SELECT COUNT(*) FROM www.ects_opis WHERE nazwa = 'Nowy'"),
              "1");

    // Without rights rows every institute is his.
    m->ustaw_uprawnienia(std::nullopt);
    m->ZQ_ects_opis.locate("id_opisu", 2);
    opis.edit();
    opis.field("nazwa").setText("Elektrotechnika II");
    opis.post();
    EXPECT_EQ(nameOf(2), "Elektrotechnika II");
}

// Another keeper gives description 1 to institute 1 after it was read: what
// the server holds decides, so no change of it or its literature is stored,
// and each stays as typed.
TEST_F(Synchronizacja, ADescriptionMovedAwayMeanwhileTakesNoChange) {
    test_support::runAsAdmin(
        seed::ects_wyst_lektury({"id", "id_opisu", "lektura"}, {{10, 1, "A1"}}));
    m->ustaw_uprawnienia(std::vector<int>{3});
    showList({});
    ASSERT_EQ(editorKey(), 1);
    ASSERT_EQ(readings(*m), (Texts{"A1"}));
    // The editor still holds institute 3 from its earlier read, so a check against its own values
    // alone would let the changes below through.
    test_support::runAsAdmin("UPDATE www.ects_opis SET id_instytutu = 1 WHERE id_opisu = 1");
    const std::string refused =
        "Opis musi należeć do jednego z Twoich instytutów - zmiany nie zostały zapisane.";
    // Joins name, institute and readings into one text, such as "Analiza|1|A1", so that one
    // comparison shows whether anything was stored.
    auto stored = [] {
        return test_support::queryValue(
            "SELECT CONCAT(o.nazwa, '|', o.id_instytutu, '|', GROUP_CONCAT(l.lektura ORDER BY "
            "l.id))"
            " FROM www.ects_opis o JOIN www.ects_wyst_lektury l ON l.id_opisu = o.id_opisu"
            " WHERE o.id_opisu = 1");
    };
    Table& opis = m->ZT_ects_opis;
    Table& lektury = m->ZT_ects_wyst_lektury;
    // change begins the edit and types, end tries to store it, and kept is the state the table
    // must be in after the refusal. Deleting needs no typing, so its change does nothing and the
    // table stays in Browse with its row.
    struct Case {
        const char* what;
        Table& table;
        std::function<void()> change, end;
        DataSetState kept;
        const char* field;
        const char* typed;
    } cases[] = {
        {"its name", opis, [&] { opis.edit(), opis.field("nazwa").setText("Analiza I"); },
         [&] { opis.post(); }, DataSetState::Edit, "nazwa", "Analiza I"},
        {"a reading", lektury, [&] { lektury.edit(), lektury.field("lektura").setText("A2"); },
         [&] { lektury.post(); }, DataSetState::Edit, "lektura", "A2"},
        {"a new reading", lektury,
         [&] { lektury.insert(), lektury.field("lektura").setText("A3"); }, [&] { lektury.post(); },
         DataSetState::Insert, "lektura", "A3"},
        {"deleting a reading", lektury, [] {}, [&] { lektury.remove(); }, DataSetState::Browse,
         "lektura", "A1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(test_support::errorOf(c.end), refused);
        EXPECT_EQ(stored(), "Analiza|1|A1") << "nothing stored";
        EXPECT_EQ(c.table.state(), c.kept);
        EXPECT_EQ(c.table.field(c.field).asText(), c.typed) << "the typing is kept";
        // Drops the refused typing, so that the next case starts from the stored values.
        c.table.cancel();
    }

    // Given back to his institute, the same change is stored.
    test_support::runAsAdmin("UPDATE www.ects_opis SET id_instytutu = 3 WHERE id_opisu = 1");
    opis.edit();
    opis.field("nazwa").setText("Analiza I");
    opis.post();
    EXPECT_EQ(stored(), "Analiza I|3|A1");
}

// A click on another description while an edit is pending stores the edit,
// which runs the list again; when the rest of that move fails, list and
// editor end on one description, the stored edit shown in both.
TEST_F(Synchronizacja, AMoveThatFailsAfterTheStoredEditLeavesListAndEditorTogether) {
    // Not on the list's first row, which the list read again may pass by.
    showList({});
    m->ZQ_ects_opis.moveTo(1);
    ASSERT_EQ(listKey(), 2);
    // The clicked description's readings cannot be read; any other's can.
    test_support::runAsAdmin(
        "RENAME TABLE www.ects_wyst_lektury TO www.lektury_obok;"
        "CREATE VIEW www.ects_wyst_lektury AS SELECT id, id_opisu,"
        " IF(id_opisu = 3, (SELECT 1 UNION SELECT 2), lektura) AS lektura, podstawowa"
        " FROM www.lektury_obok");
    // The view put in place above fails only for description 3: there the subquery gives two rows
    // where a single value is needed. This object brings the real table back when the test ends,
    // also after an early end.
    struct Readings {
        ~Readings() {
            test_support::runAsAdmin("DROP VIEW www.ects_wyst_lektury;"
                                     "RENAME TABLE www.lektury_obok TO www.ects_wyst_lektury");
        }
    } back;
    m->ZT_ects_opis.edit();
    m->ZT_ects_opis.field("nazwa").setText("Elektrotechnika II");
    // errorOf gives "no error" when nothing was thrown, so the move to description 3 has to fail
    // here, after the edit of 2 was stored.
    EXPECT_NE(test_support::errorOf([&] { m->ZQ_ects_opis.next(); }), "no error");
    EXPECT_EQ(test_support::queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = 2"),
              "Elektrotechnika II");
    EXPECT_EQ(listKey(), 2) << "the move did not happen";
    EXPECT_EQ(editorKey(), 2) << "the editor with the list";
    EXPECT_EQ(m->ZT_ects_opis.state(), DataSetState::Browse);
    EXPECT_EQ(m->ZT_ects_opis.field("nazwa").asText(), "Elektrotechnika II");
    EXPECT_EQ(m->ZQ_ects_opis.field("nazwa").asText(), "Elektrotechnika II")
        << "the list shows the stored edit too";
    EXPECT_EQ(readings(*m), (Texts{"E1", "E2"}));
    // Row 3 is description 4, whose readings the view can give, so a failed move must not block
    // later ones.
    m->ZQ_ects_opis.moveTo(3);
    EXPECT_EQ(editorKey(), 4) << "the next move goes through";
}

// A column added to the descriptions while the program runs: the list and
// the editor go on moving and storing, and the list run again once a fetch
// has seen the change has the column.
TEST_F(Synchronizacja, AColumnAddedToTheDescriptionsWhileRunningBreaksNothing) {
    showList({});
    m->ZQ_ects_opis.moveTo(1);
    test_support::runAsAdmin(
        "ALTER TABLE www.ects_opis ADD COLUMN uwagi VARCHAR(20) DEFAULT 'brak' AFTER nazwa");
    // Makes the databases anew however the test ends, so the added column does not outlive it.
    struct Schema {
        ~Schema() { test_support::recreateDatabases(); }
    } back;
    showList({}); // its rows made whole as they are first needed
    // Jumps forward, back to the start and to the end, that is to descriptions 3, 1 and 4, so rows
    // are fetched out of order after the table has changed.
    for (int row : {2, 0, 3}) {
        EXPECT_EQ(test_support::errorOf([&] { m->ZQ_ects_opis.moveTo(row); }), "no error");
        EXPECT_EQ(editorKey(), listKey());
    }
    m->ZT_ects_opis.edit();
    m->ZT_ects_opis.field("nazwa").setText("Mechanika II");
    EXPECT_EQ(test_support::errorOf([&] { m->ZT_ects_opis.post(); }), "no error");
    EXPECT_EQ(m->ZQ_ects_opis.field("nazwa").asText(), "Mechanika II");
    showList({});
    ASSERT_NE(m->ZQ_ects_opis.findField("uwagi"), nullptr) << "the list has the new column";
    // The new column stands right after nazwa, so the columns behind it have moved by one.
    // Checking both fields shows that values are still matched to their names.
    m->ZQ_ects_opis.moveTo(2);
    EXPECT_EQ(m->ZQ_ects_opis.field("uwagi").asText(), "brak");
    EXPECT_EQ(m->ZQ_ects_opis.field("nazwa").asText(), "Grafika");
}

} // namespace
