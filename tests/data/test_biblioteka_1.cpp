/*
 * Runs the dataset helpers against a test server: finding a key by name, reading a column's
 * largest value, running a query again without losing the row, and moving a table to a key. The
 * first fixture seeds the databases afresh for each test and opens a table on them, so the keys
 * and counts expected below refer to its seeded rows. The second adds a parameterised query on
 * another connection. Changes made behind a dataset's back go through the administrator's
 * connection, and the dataset sees them only after it has read its rows again.
 */
#include "data/biblioteka_1.h"
#include "data/obsluga_zapytan_zeos.h"
#include "platform/db/connection.h"
#include "platform/db/database_error.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "tests/support/seed.h"
#include "tests/support/test_server.h"

#include <gtest/gtest.h>

using namespace platform::db;
namespace seed = test_support::seed;

namespace {

class Helpers : public ::testing::Test {
protected:
    void SetUp() override {
        // The rows include a NULL name (12) and a name held twice (7 and 15), so the search by
        // name has to cope with both.
        test_support::resetDatabases(seed::jednostki({{3, "Instytut Matematyki"},
                                                      {7, "Instytut Filologii"},
                                                      {9, "Studium Języków Obcych"},
                                                      {11, "Instytut O'Neilla"},
                                                      {12, nullptr},
                                                      {15, "Instytut Filologii"}}));
        test_support::configure(dorv, "dorv");
        test_support::configure(www, "www");
        jednostki.setConnection(&dorv);
        jednostki.setTableName("jednostki");
        jednostki.open();
    }

    Connection dorv;
    Connection www;
    Table jednostki;
};

TEST_F(Helpers, ZnajdzIdComparesNamesExactly) {
    struct Case {
        const char* name;
        int key;
        // The id_j of the row the table must stand on afterwards: the found one, or 3, the first
        // row, when nothing matches and the result is 0.
        int rowAfter;
    } cases[] = {
        {"Instytut Matematyki", 3, 3}, {"Instytut O'Neilla", 11, 11}, // the apostrophe is data
        {"Instytut Filologii", 7, 7},  // two units of one name: the first
        {"instytut matematyki", 0, 3}, // letter case counts
        {"Nie ma takiego", 0, 3},      {"' OR '1'='1", 0, 3},         {"", 0, 3},
    };
    for (const Case& c : cases) {
        jednostki.first();
        EXPECT_EQ(znajdz_id(jednostki, "nazwa", "id_j", c.name), c.key) << c.name;
        // No filter may be left behind, whether the name was found or not: all six rows must still
        // be visible to whoever uses the table next.
        EXPECT_FALSE(jednostki.filtered()) << c.name;
        EXPECT_EQ(jednostki.recordCount(), 6) << c.name;
        EXPECT_EQ(jednostki.field("id_j").asInteger(), c.rowAfter) << c.name;
    }
    // Units 7 and 15 share this name. A search that began at the top would give 7, so getting 15
    // shows that the current row is tried first.
    jednostki.locate("id_j", 15);
    EXPECT_EQ(znajdz_id(jednostki, "nazwa", "id_j", "Instytut Filologii"), 15)
        << "a matching current row is kept";
}

TEST_F(Helpers, OstatniaWartoscReadsTheLargestValue) {
    // No column has its largest value in the row inserted last, so reading the last row would
    // fail. Comparing k as text would fail too, since '7' sorts after '10'.
    test_support::runAsAdmin(
        "CREATE DATABASE IF NOT EXISTS scratch; DROP TABLE IF EXISTS scratch.w;"
        "CREATE TABLE scratch.w (k INT, t VARCHAR(5), b BIGINT, s SMALLINT);"
        "INSERT INTO scratch.w VALUES (3, 'c', 5, -2), (10, 'a', 6, -9), (7, 'b', 4, -5);"
        "DROP TABLE IF EXISTS scratch.pusta; CREATE TABLE scratch.pusta LIKE scratch.w");
    Connection admin;
    test_support::configureAdmin(admin, "scratch");
    TObsluga_zapytan_zeos obsluga;
    struct Case {
        const char* table;
        const char* column;
        const char* expected;
    } cases[] = {
        {"w", "k", "10"},    {"w", "t", "c"},    {"w", "s", "-2"},
        {"w", "b", "przed"}, // a 64-bit column leaves the caller's text
        {"pusta", "k", "0"}, {"pusta", "t", ""}, {"pusta", "b", "przed"},
    };
    for (const Case& c : cases) {
        // The marker tells a string that was left alone from one that was set: an empty table
        // gives "0" for k and "" for t, but leaves the marker for b.
        std::string wynik = "przed";
        obsluga.ostatnia_wartosc(admin, c.table, c.column, wynik);
        EXPECT_EQ(wynik, c.expected) << c.table << "." << c.column;
    }
    std::string wynik = "przed";
    EXPECT_THROW(obsluga.ostatnia_wartosc(admin, "nie_ma", "k", wynik), DatabaseError);
    EXPECT_EQ(wynik, "przed");
    // The name contains a backtick and a second statement. It has to fail like a table that does
    // not exist, and the count of 3 shows that w still has its rows.
    EXPECT_THROW(obsluga.ostatnia_wartosc(admin, "w`; DROP TABLE w; --", "k", wynik),
                 DatabaseError);
    EXPECT_EQ(test_support::queryValue("SELECT COUNT(*) FROM scratch.w"), "3");
}

class Refresh : public Helpers {
protected:
    void SetUp() override {
        Helpers::SetUp();
        test_support::runAsAdmin(
            seed::ects_opis({"id_opisu", "nazwa"}, {{2, "a"}, {5, "b"}, {9, "c"}}));
        lista.setConnection(&www);
        lista.setSql("SELECT * FROM ects_opis WHERE id_opisu > :od");
        // The tests steer the result through this parameter: 0 lists the keys 2, 5 and 9, while
        // 100 lists nothing.
        lista.setParameterInteger("od", 0);
    }
    Query lista;
};

TEST_F(Refresh, ReturnsToTheRowItWasOn) {
    lista.open();
    lista.locate("id_opisu", 5);
    // In key order the new row 1 pushes 5 from position 1 to position 2. Going back by position
    // would therefore land on 2, and only going back by key gives 5.
    test_support::runAsAdmin(seed::ects_opis({"id_opisu", "nazwa"}, {{1, "nowy"}}) +
                             "UPDATE www.ects_opis SET nazwa = 'b2' WHERE id_opisu = 5");
    odswiez_zapytanie(lista);
    EXPECT_EQ(lista.recordCount(), 4);
    EXPECT_EQ(lista.field("id_opisu").asInteger(), 5);
    EXPECT_EQ(lista.field("nazwa").asText(), "b2");
}

TEST_F(Refresh, StaysOnTheFirstRowWhenThereIsNothingToReturnTo) {
    odswiez_zapytanie(lista); // closed: just opened
    EXPECT_TRUE(lista.active());
    EXPECT_EQ(lista.recNo(), 0);

    lista.last();
    test_support::runAsAdmin("DELETE FROM www.ects_opis WHERE id_opisu = 9");
    odswiez_zapytanie(lista); // the row is gone
    // Key 9 can't be found any more, so the query remains where the reopening put it, on its first
    // row.
    EXPECT_EQ(lista.field("id_opisu").asInteger(), 2);

    lista.close();
    lista.setParameterInteger("od", 100);
    lista.open();
    odswiez_zapytanie(lista); // open but empty
    EXPECT_TRUE(lista.isEmpty());
}

// Only a key above 0 is looked for again; the row of any other is not the
// first, so that finding it would show.
TEST_F(Refresh, AKeyBelowOneIsNotLookedFor) {
    Query q;
    q.setConnection(&www);
    q.setSql("SELECT 5 AS k, 'a' AS t UNION ALL SELECT -3, 'b' UNION ALL SELECT 0, 'c'"
             " UNION ALL SELECT 7, 'd'");
    q.open();
    struct Case {
        int row;
        const char* after;
    } cases[] = {{1, "a"}, {2, "a"}, {3, "d"}};
    // Rows count from 0 and hold the keys 5, -3, 0 and 7. From rows 1 and 2 the query ends on row
    // 0, "a"; from row 3 the key 7 is found again, "d".
    for (const Case& c : cases) {
        q.moveTo(c.row);
        odswiez_zapytanie(q);
        EXPECT_EQ(q.field("t").asText(), c.after) << "from row " << c.row;
    }
}

TEST_F(Refresh, TheKeyIsTheFirstIntegerColumnWhereverItIs) {
    Query q;
    q.setConnection(&www);
    // The cast makes tekst a text column although it looks like a number, so the key has to be
    // found by type in the third column.
    q.setSql("SELECT nazwa, CAST(id_opisu AS CHAR) AS tekst, id_opisu FROM ects_opis");
    q.open();
    q.locate("id_opisu", 9);
    odswiez_zapytanie(q);
    EXPECT_EQ(q.field("nazwa").asText(), "c");

    Query none;
    none.setConnection(&www);
    // With no integer column there is no key to go back by, so the query ends on its first row
    // although it stood on the last.
    none.setSql("SELECT nazwa FROM ects_opis");
    none.open();
    none.last();
    odswiez_zapytanie(none);
    EXPECT_EQ(none.recNo(), 0);
}

TEST_F(Refresh, AFailedReopenLeavesTheQueryClosed) {
    lista.open();
    // Without a value for :od the query can't run again. It has been closed by then, so it ends up
    // closed instead of showing its old rows.
    lista.clearParameters();
    EXPECT_THROW(odswiez_zapytanie(lista), DatabaseError);
    EXPECT_FALSE(lista.active());
}

TEST_F(Helpers, LokalizujMovesByKeyOrStays) {
    lokalizuj_w_tabeli("id_j", 9, jednostki);
    EXPECT_EQ(jednostki.field("nazwa").asText(), "Studium Języków Obcych");
    for (int missing : {99, 0, -7, -9}) {
        lokalizuj_w_tabeli("id_j", missing, jednostki);
        EXPECT_EQ(jednostki.field("id_j").asInteger(), 9) << missing;
    }
    // MySQL takes a 0 inserted into an AUTO_INCREMENT column as a request for the next number
    // unless this mode is set, and the test needs a row whose key really is 0.
    test_support::runAsAdmin(std::string("SET SESSION sql_mode = 'NO_AUTO_VALUE_ON_ZERO';") +
                             seed::jednostki({{0, "Zero"}, {-7, "Minus"}}));
    jednostki.refresh();
    for (int key : {0, -7}) {
        lokalizuj_w_tabeli("id_j", key, jednostki);
        EXPECT_EQ(jednostki.field("id_j").asInteger(), key) << "any key held is found";
    }
}

} // namespace
