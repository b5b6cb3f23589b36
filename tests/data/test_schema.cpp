/*
 * Checks the www and dorv databases on a test server: tables and key types, automatic numbering,
 * defaults, the rights of the program's account and the contents of the demo data. Each test
 * starts by recreating or resetting the databases, so it doesn't lean on rows another test left.
 * The seed helpers yield SQL text, joined with + and handed to resetDatabases, or to runAsAdmin
 * when rows are added without a reset. Answers come back through queryValue as one text, which is
 * why queries fold their rows with GROUP_CONCAT or COUNT.
 */
#include "platform/db/connection.h"
#include "platform/db/database_error.h"
#include "tests/support/seed.h"
#include "tests/support/test_server.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

using platform::db::Connection;
using platform::db::DatabaseError;
using test_support::queryValue;
using test_support::resetDatabases;
using test_support::runAsAdmin;
namespace seed = test_support::seed;

namespace {

std::string fileText(const std::string& path) {
    // A file that can't be opened raises nothing here: no content is copied and the result is an
    // empty string, so a wrong path shows only in later checks.
    std::ifstream in(DORV_SOURCE_DIR "/" + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Schema, ThirteenUtf8mb4InnoDbTablesWithSigned32BitKeys) {
    test_support::recreateDatabases();
    // Compares the whole sorted list, so a table too many fails just as a missing one does.
    EXPECT_EQ(queryValue("SELECT GROUP_CONCAT(CONCAT(table_schema, '.', table_name)"
                         " ORDER BY table_schema, table_name) FROM information_schema.TABLES"
                         " WHERE table_schema IN ('www', 'dorv')"),
              "dorv.jednostki,dorv.kadra,www.ects_formy_zajec,www.ects_opis,www.ects_opis_historia,"
              "www.ects_users,"
              "www.ects_users_upr,www.ects_wyst_dodatkowe,www.ects_wyst_form_zalicz,"
              "www.ects_wyst_jezyka,www.ects_wyst_lektury,www.ects_wyst_wymagan,www.jezyki");
    // Counts the offenders, so 0 means no table breaks either rule. The column check after it
    // lists offenders by name instead; with none, GROUP_CONCAT is NULL, and the comparison relies
    // on queryValue giving that back as an empty text.
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM information_schema.TABLES"
                         " WHERE table_schema IN ('www', 'dorv')"
                         " AND (engine <> 'InnoDB' OR table_collation NOT LIKE 'utf8mb4%')"),
              "0");
    // Every key and reference the program reads as an integer is a plain INT.
    EXPECT_EQ(queryValue("SELECT GROUP_CONCAT(column_name) FROM information_schema.COLUMNS"
                         " WHERE table_schema IN ('www', 'dorv')"
                         " AND column_name IN ('id_opisu', 'id_j', 'id_jez', 'id', 'ID',"
                         " 'id_user', 'id_instytutu', 'wykladowca', 'forma_zajec')"
                         " AND column_type <> 'int(11)'"),
              "");
}

TEST(Schema, ServerAssignsGrowingKeys) {
    // The higher key goes in first, so the next number must follow the largest key stored, not the
    // last one inserted: after 40 and 7 comes 41, not 8.
    resetDatabases(seed::ects_opis({"id_opisu", "nazwa"}, {{40, "a"}, {7, "b"}}) +
                   seed::ects_formy_zajec({"id", "forma"}, {{12, "wykład"}}));
    runAsAdmin(seed::ects_opis({"nazwa"}, {{"nowy"}}) +
               seed::ects_formy_zajec({"forma", "forma_a"}, {{"projekt", "project"}}));
    EXPECT_EQ(queryValue("SELECT id_opisu FROM www.ects_opis WHERE nazwa = 'nowy'"), "41");
    EXPECT_EQ(queryValue("SELECT id FROM www.ects_formy_zajec WHERE forma = 'projekt'"), "13");
}

TEST(Schema, ArchivalFlagDefaultsToZeroAndKeepsWhatIsStored) {
    // Row 1 omits archiwalny and gets the default, 0; row 2 stores an explicit NULL, which the
    // default must not replace; rows 3 and 4 show that -1 and 2 aren't squeezed into 0 or 1.
    resetDatabases(seed::ects_opis({"id_opisu"}, {{1}}) +
                   seed::ects_opis({"id_opisu", "archiwalny", "lato_zima"},
                                   {{2, nullptr, nullptr}, {3, -1, 0}, {4, 2, 1}}));
    // GROUP_CONCAT skips NULLs, so without IFNULL row 2 would vanish and the answer would read
    // 0,-1,2.
    EXPECT_EQ(queryValue("SELECT GROUP_CONCAT(IFNULL(archiwalny, 'NULL') ORDER BY id_opisu)"
                         " FROM www.ects_opis"),
              "0,NULL,-1,2");
}

struct Statement {
    const char* sql;
    bool allowed;
};

TEST(Schema, ProgramAccountHasExactlyItsRights) {
    resetDatabases(seed::ects_opis({"id_opisu", "nazwa"}, {{1, "a"}}) +
                   seed::ects_formy_zajec({"id", "forma"}, {{1, "wykład"}}));
    // Run in this order on one connection, so later statements see what earlier ones changed. Any
    // DatabaseError counts as a refusal, so an entry marked false must be otherwise valid SQL, or
    // it would pass for a reason other than missing rights.
    const Statement statements[] = {
        {"SELECT * FROM dorv.jednostki", true},
        {"SELECT * FROM dorv.kadra", true},
        {"SELECT * FROM www.ects_users", true},
        {"SELECT * FROM www.ects_users_upr", true},
        {"SELECT * FROM www.jezyki", true},
        {"INSERT INTO www.ects_opis (nazwa) VALUES ('b')", true},
        {"UPDATE www.ects_opis SET nazwa = 'c' WHERE id_opisu = 1", true},
        {"DELETE FROM www.ects_opis WHERE id_opisu = 1", false},
        {"INSERT INTO www.ects_wyst_wymagan (id_opisu, wymaganie) VALUES (1, 'x')", true},
        {"UPDATE www.ects_wyst_form_zalicz SET forma = 'y'", true},
        {"DELETE FROM www.ects_wyst_jezyka", true},
        {"DELETE FROM www.ects_wyst_lektury", true},
        {"DELETE FROM www.ects_wyst_dodatkowe", true},
        {"INSERT INTO www.ects_formy_zajec (forma) VALUES ('z')", true},
        {"DELETE FROM www.ects_formy_zajec WHERE id = 1", true},
        {"INSERT INTO www.jezyki (id_jez, jezyk) VALUES (9, 'Francuski')", false},
        {"UPDATE www.ects_users SET wlaczac = 0", false},
        {"INSERT INTO www.ects_users_upr (id_user, id_j) VALUES (1, 1)", false},
        {"UPDATE dorv.jednostki SET nazwa = 'x'", false},
        {"DELETE FROM dorv.kadra", false},
        {"CREATE TABLE www.obca (i INT)", false},
        {"DROP TABLE www.jezyki", false},
        {"SELECT * FROM mysql.user", false},
        {"GRANT SELECT ON www.jezyki TO CURRENT_USER", false},
    };
    Connection c;
    test_support::configure(c, "www");
    for (const Statement& s : statements) {
        bool ran = true;
        try {
            c.execute(s.sql);
        } catch (const DatabaseError& e) {
            ran = false;
            EXPECT_FALSE(s.allowed) << s.sql << ": " << e.what();
        }
        // Catches the opposite case too: a forbidden statement that ran, which leaves no exception
        // to report.
        EXPECT_EQ(ran, s.allowed) << s.sql;
    }
}

TEST(Schema, DemoCatalogueLoadsWithWhatTheDemoNeeds) {
    resetDatabases(fileText("data/demo.sql"));
    auto count = [](const std::string& sql) { return std::stoi(queryValue(sql)); };

    EXPECT_GE(count("SELECT COUNT(*) FROM dorv.jednostki"), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM dorv.jednostki WHERE id_j = 15"), 1);
    EXPECT_GE(count("SELECT COUNT(*) FROM dorv.jednostki WHERE nazwa REGEXP '[ąćęłńóśźż]'"), 2);
    EXPECT_GE(count("SELECT COUNT(*) FROM dorv.kadra"), 5);
    EXPECT_EQ(queryValue("SELECT GROUP_CONCAT(jezyk ORDER BY id_jez) FROM www.jezyki"),
              "Polski,Angielski,Niemiecki");
    EXPECT_EQ(count("SELECT COUNT(*) FROM www.ects_formy_zajec WHERE forma_a IS NULL"
                    " OR forma_a = ''"),
              0);

    EXPECT_GE(count("SELECT COUNT(*) FROM www.ects_opis WHERE id_opisu > 0"), 30);
    EXPECT_GE(count("SELECT COUNT(DISTINCT id_instytutu) FROM www.ects_opis"), 4);
    EXPECT_GE(count("SELECT COUNT(DISTINCT sem) FROM www.ects_opis"), 4);
    EXPECT_GE(count("SELECT COUNT(*) FROM www.ects_opis WHERE archiwalny = 1"), 2);
    EXPECT_GE(count("SELECT COUNT(*) FROM www.ects_opis WHERE id_jez = 2"), 5);
    EXPECT_GE(count("SELECT COUNT(*) FROM www.ects_opis WHERE id_instytutu = 1"), 1)
        << "the list opens on institute 1 before the first login";
    for (const char* table : {"ects_wyst_wymagan", "ects_wyst_form_zalicz", "ects_wyst_jezyka",
                              "ects_wyst_lektury", "ects_wyst_dodatkowe"}) {
        // The join drops detail rows whose id_opisu has no description, so they don't count
        // towards the ten.
        EXPECT_GE(count(std::string("SELECT COUNT(*) FROM www.") + table +
                        " d JOIN www.ects_opis o USING (id_opisu)"),
                  10)
            << table;
    }
    EXPECT_GE(count("SELECT COUNT(*) FROM www.ects_wyst_lektury WHERE podstawowa = 1"), 1);
    EXPECT_GE(count("SELECT COUNT(*) FROM www.ects_wyst_lektury WHERE podstawowa = 0"), 1);

    EXPECT_EQ(queryValue("SELECT CONCAT(wersja, '|', wlaczac, '|', komentarz <> '')"
                         " FROM www.ects_users LIMIT 1"),
              "2.1|1|1");
    // The logins the demo prints are the ones stored, with the server's hash.
    std::string demo = fileText("data/demo.sql");
    // The logins stand in SQL comment lines, so they are read from the file's text. The iterator
    // refers to demo and loginLine, and both must outlive the loop.
    std::regex loginLine("-- demo login: (\\S+) / (\\S+)");
    int logins = 0;
    for (std::sregex_iterator i(demo.begin(), demo.end(), loginLine), end; i != end; ++i) {
        ++logins;
        std::string login = (*i)[1], password = (*i)[2];
        EXPECT_EQ(count("SELECT COUNT(*) FROM www.ects_users WHERE login = '" + login +
                        "' AND haslo = PASSWORD('" + password + "')"),
                  1)
            << login;
    }
    // Without this count a file with no matching line would pass, as the loop would check nothing.
    EXPECT_EQ(logins, 2);
    // Counting p.id_j gives 0 for a user without rights, where COUNT(*) would give 1 for the row
    // the LEFT JOIN keeps. So 0,2 means two users, one with none.
    EXPECT_EQ(queryValue("SELECT GROUP_CONCAT(n ORDER BY n) FROM (SELECT u.id_user,"
                         " COUNT(p.id_j) n FROM www.ects_users u LEFT JOIN www.ects_users_upr p"
                         " USING (id_user) GROUP BY u.id_user) c"),
              "0,2");
}

TEST(TestServerReset, EmptiesTablesRestartsKeysAndRepairsTheSchema) {
    resetDatabases(seed::ects_opis({"nazwa"}, {{"a"}, {"b"}}));
    // Leaves one column too many and one table too few, which emptying the tables alone would not
    // mend.
    runAsAdmin("ALTER TABLE www.jezyki ADD COLUMN obca INT; DROP TABLE dorv.kadra");
    resetDatabases(seed::ects_opis({"nazwa"}, {{"c"}}));
    EXPECT_EQ(queryValue("SELECT GROUP_CONCAT(CONCAT(id_opisu, nazwa)) FROM www.ects_opis"), "1c");
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM information_schema.COLUMNS"
                         " WHERE table_schema = 'www' AND table_name = 'jezyki'"),
              "2");
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM dorv.kadra"), "0");
}

} // namespace
