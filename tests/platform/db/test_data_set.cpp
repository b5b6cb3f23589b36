/*
 * Runs tables and queries against a real test server and checks what a DataSet presents: row
 * order, field values and kinds, filters, limits, searches and the end of a pending edit. Before a
 * test, the fixture puts three known courses in the database and points a table at them through a
 * connection that is still closed; opening the table connects it. Most checks then move the cursor
 * and compare course ids or field values with the seeded rows. Error texts are compared word for
 * word, so rewording a message breaks these tests.
 */
#include "platform/db/connection.h"
#include "platform/db/database_error.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "tests/platform/db/recorder.h"
#include "tests/support/error_of.h"
#include "tests/support/seed.h"
#include "tests/support/settings_folder.h"
#include "tests/support/test_server.h"

#include <gtest/gtest.h>

using namespace platform::db;
using test_support::errorOf;
using test_support::RecordingLink;
namespace seed = test_support::seed;

namespace {

// Stored as 5, 2, 9 so that key order (2, 5, 9) differs from insertion order. Courses 5 and 2
// share the code BD, which gives filters two matches, and course 9 has NULL in code, term and
// points for the NULL checks.
const std::string threeCourses =
    seed::course({"course_id", "owner", "lang", "name", "code", "term", "points", "archived"},
                 {{5, 3, 1, "Bazy danych", "BD", 3, 5, 0},
                  {2, 3, 2, "Databases", "BD", 3, 5, 0},
                  {9, 7, 1, "Teacher's Workshop", nullptr, nullptr, nullptr, 1}});

class DataSetTest : public ::testing::Test {
protected:
    // Configuring the connection does not open it: OpeningConnectsAClosedConnection relies on
    // finding it closed here.
    void SetUp() override {
        test_support::resetPlatformDatabase(threeCourses);
        test_support::configure(db, test_support::platformDatabase);
        table.setConnection(&db);
        table.setTableName("course");
    }

    // Goes through the rows as presented, so a filter or limit narrows the result. It moves the
    // cursor and leaves it at eof; a test that needs a particular current row must move there
    // again.
    std::vector<int> walk(DataSet& d) {
        std::vector<int> keys;
        for (d.first(); !d.eof(); d.next())
            keys.push_back(d.field("course_id").asInteger());
        return keys;
    }

    // Declared before the table that is given its address, so it is destroyed after it.
    Connection db;
    Table table;
};

TEST_F(DataSetTest, TableReadsEveryColumnAndRowInTheServersOrder) {
    EXPECT_EQ(table.state(), DataSetState::Inactive);
    table.open();
    EXPECT_EQ(table.state(), DataSetState::Browse);
    EXPECT_EQ(table.recordCount(), 3);
    // The table has more columns than the eight the seed fills; fields follow the table's
    // definition, not the seed.
    EXPECT_EQ(table.fieldCount(), 12);
    EXPECT_EQ(table.fieldByNumber(1).name(), "course_id");
    EXPECT_EQ(table.fieldByNumber(12).name(), "archived");
    EXPECT_TRUE(table.bof());
    EXPECT_EQ(walk(table), (std::vector<int>{2, 5, 9}));
    EXPECT_TRUE(table.eof());

    table.last();
    EXPECT_EQ(table.field("COURSE_ID").asInteger(), 9) << "names found in any letter case";
    // The seed gives no value for this column, and its text comes out empty.
    EXPECT_EQ(table.field("Kind").asText(), "");
    table.prior();
    EXPECT_EQ(table.field("name").asText(), "Bazy danych");
    table.prior();
    // The cursor goes 9, 5, 2 and then tries to pass the first row: bof becomes true while the
    // position stays at 0.
    table.prior();
    EXPECT_TRUE(table.bof());
    EXPECT_EQ(table.recNo(), 0);

    EXPECT_EQ(errorOf([&] { table.field("nie_ma"); }), "Nie ma pola „nie_ma”");
    table.close();
    EXPECT_EQ(table.fieldCount(), 0);
    EXPECT_EQ(errorOf([&] { table.next(); }),
              "Tej operacji nie można wykonać na zamkniętym zbiorze danych");
}

TEST_F(DataSetTest, OpeningConnectsAClosedConnection) {
    ASSERT_FALSE(db.isConnected());
    table.open();
    EXPECT_TRUE(db.isConnected());
    Table missing;
    missing.setConnection(&db);
    missing.setTableName("nie_ma_tabeli");
    // Only the prefix is compared, because the rest of the message comes from the server.
    EXPECT_EQ(errorOf([&] { missing.open(); }).rfind("SQL Error: ", 0), 0u);
    EXPECT_FALSE(missing.active());
}

TEST_F(DataSetTest, ReadsIntegersAndTexts) {
    table.open();
    // The last row is course 9, whose term and code are NULL. NULL reads as 0 or as empty text
    // without an error, while text that is no number raises one.
    table.last();
    EXPECT_TRUE(table.field("term").isNull());
    EXPECT_EQ(table.field("term").asInteger(), 0);
    EXPECT_EQ(table.field("code").asText(), "");
    EXPECT_EQ(table.field("name").asText(), "Teacher's Workshop");
    EXPECT_EQ(errorOf([&] { table.field("name").asInteger(); }),
              "„Teacher's Workshop” nie jest liczbą całkowitą");

    Query q;
    q.setConnection(&db);
    // The edges of integer reading: 3000000000 is above the 32-bit maximum of 2147483647, an empty
    // string is not NULL and so does not become 0, and a leading space is refused rather than
    // skipped.
    q.setSql("SELECT '12' AS a, '-7' AS b, '3000000000' AS c, '' AS d, ' 4' AS e");
    q.open();
    EXPECT_EQ(q.field("a").asInteger(), 12);
    EXPECT_EQ(q.field("b").asInteger(), -7);
    EXPECT_EQ(errorOf([&] { q.field("c").asInteger(); }), "„3000000000” nie jest liczbą całkowitą");
    EXPECT_EQ(errorOf([&] { q.field("d").asInteger(); }), "„” nie jest liczbą całkowitą");
    EXPECT_EQ(errorOf([&] { q.field("e").asInteger(); }), "„ 4” nie jest liczbą całkowitą");
}

TEST_F(DataSetTest, FieldKindsFollowTheRangeAColumnHolds) {
    // Dropping the table first lets the test run again on a server that still holds it from an
    // earlier run.
    test_support::runAsAdmin(
        "CREATE DATABASE IF NOT EXISTS scratch; DROP TABLE IF EXISTS scratch.typy;"
        "CREATE TABLE scratch.typy (t TINYINT, tu TINYINT UNSIGNED, s SMALLINT,"
        " su SMALLINT UNSIGNED, m MEDIUMINT, mu MEDIUMINT UNSIGNED, i INT, iu INT UNSIGNED,"
        " b BIGINT, c CHAR(3), v VARCHAR(9), tx TEXT, bl BLOB, vb VARBINARY(5), d DECIMAL(5,1),"
        " f DOUBLE, dt DATE, ts DATETIME, y YEAR, e ENUM('a','b'));"
        "INSERT INTO scratch.typy VALUES (-1, 255, -300, 65535, 1, 2, -5, 4000000000,"
        " 9000000000, 'abc', 'ąę', 'długi', 'x', 'y', 6.5, 0.25, '2026-12-14',"
        " '2026-12-14 10:30:00', 2026, 'b')");
    Connection admin;
    test_support::configureAdmin(admin, "scratch");
    // The kind follows the column's whole range, not the stored value. TINYINT UNSIGNED ends at
    // 255 and fits Int16; SMALLINT UNSIGNED reaches 65535, past 32767, and needs Int32; INT
    // UNSIGNED passes 2147483647 and falls to Other. MEDIUMINT holding just 1 is still Int32.
    // CHAR, VARCHAR and ENUM are Text, but TEXT is Other.
    struct Expected {
        const char* column;
        FieldKind kind;
        const char* text;
    } expected[] = {
        {"t", FieldKind::Int16, "-1"},          {"tu", FieldKind::Int16, "255"},
        {"s", FieldKind::Int16, "-300"},        {"su", FieldKind::Int32, "65535"},
        {"m", FieldKind::Int32, "1"},           {"mu", FieldKind::Int32, "2"},
        {"i", FieldKind::Int32, "-5"},          {"iu", FieldKind::Other, "4000000000"},
        {"b", FieldKind::Other, "9000000000"},  {"c", FieldKind::Text, "abc"},
        {"v", FieldKind::Text, "ąę"},           {"tx", FieldKind::Other, "długi"},
        {"bl", FieldKind::Other, "x"},          {"vb", FieldKind::Other, "y"},
        {"d", FieldKind::Other, "6.5"},         {"f", FieldKind::Other, "0.25"},
        {"dt", FieldKind::Other, "2026-12-14"}, {"ts", FieldKind::Other, "2026-12-14 10:30:00"},
        {"y", FieldKind::Other, "2026"},        {"e", FieldKind::Text, "b"},
    };
    // Both ways of reading: the text protocol, and a prepared statement.
    Table typy;
    typy.setConnection(&admin);
    typy.setTableName("typy");
    Query prepared;
    prepared.setConnection(&admin);
    prepared.setSql("SELECT * FROM typy WHERE i = :i");
    // Matches the single row inserted above, so both data sets can be held to the same expected
    // list.
    prepared.setParameterInteger("i", -5);
    for (DataSet* d : std::initializer_list<DataSet*>{&typy, &prepared}) {
        d->open();
        ASSERT_EQ(d->recordCount(), 1);
        for (const Expected& e : expected) {
            // Cast to int so that a failure prints plain numbers.
            EXPECT_EQ(int(d->field(e.column).kind()), int(e.kind)) << e.column;
            EXPECT_EQ(d->field(e.column).asText(), e.text) << e.column;
        }
    }
}

TEST_F(DataSetTest, QueryParametersTravelAsValues) {
    Query q;
    q.setConnection(&db);
    // The quoted ':name' must stay literal text. It is never empty, so the second condition holds
    // and the row count depends on the real parameter alone.
    q.setSql("SELECT course_id FROM course WHERE name = :name AND ':name' <> ''");
    struct Case {
        const char* value;
        int rows;
    } cases[] = {
        {"Teacher's Workshop", 1},
        {"x' OR '1'='1", 0},
        {"Bazy danych", 1},
        {"bazy danych", 1}, // the server's own comparison ignores letter case
    };
    for (const Case& c : cases) {
        q.close();
        q.setParameter("name", std::string(c.value));
        q.open();
        EXPECT_EQ(q.recordCount(), c.rows) << c.value;
    }
    q.close();
    // A parameter set to NULL counts as given, so the query opens; one never set, as with unbound
    // below, makes open fail.
    q.setParameter("name", std::nullopt);
    q.open();
    EXPECT_EQ(q.recordCount(), 0) << "NULL equals nothing";

    Query unbound;
    unbound.setConnection(&db);
    unbound.setSql("SELECT * FROM course WHERE term = :term");
    EXPECT_EQ(errorOf([&] { unbound.open(); }), "Parameter 'term' has no value");
    EXPECT_FALSE(unbound.active());
}

TEST_F(DataSetTest, QueryResultsAreReadOnly) {
    Query q;
    q.setConnection(&db);
    q.setSql("SELECT * FROM course");
    q.open();
    // Each change is refused with an error, and the checks after the loop show that the query
    // stays in Browse with its rows intact.
    for (auto action : {&DataSet::edit, &DataSet::insert, &DataSet::remove})
        EXPECT_EQ(errorOf([&] { (q.*action)(); }), "Tego zbioru danych nie można zmieniać");
    EXPECT_EQ(q.state(), DataSetState::Browse);
    EXPECT_EQ(q.recordCount(), 3);
}

TEST_F(DataSetTest, FilterPresentsMatchingRowsAndPlacesTheCursor) {
    table.open();
    table.moveTo(1); // 5, "Bazy danych", BD
    table.setFilter("code", "BD");
    table.setFiltered(true);
    EXPECT_EQ(table.recordCount(), 2);
    EXPECT_EQ(table.field("course_id").asInteger(), 5) << "a matching current row is kept";
    EXPECT_EQ(walk(table), (std::vector<int>{2, 5}));

    // Replacing the filter while it is on applies at once: current course 5 no longer matches, so
    // the cursor goes to 9.
    table.setFilter("name", "Teacher's Workshop");
    EXPECT_EQ(table.recordCount(), 1);
    EXPECT_EQ(table.field("course_id").asInteger(), 9) << "otherwise the first match";
    table.setFiltered(false);
    EXPECT_EQ(table.recordCount(), 3);
    EXPECT_EQ(table.field("course_id").asInteger(), 9) << "switching off keeps the row";

    // The filter is stricter than the server's own comparison, which finds this same lower-case
    // name in QueryParametersTravelAsValues.
    table.setFilter("name", "bazy danych");
    table.setFiltered(true);
    EXPECT_EQ(table.recordCount(), 0) << "letter case counts";
    EXPECT_TRUE(table.eof());
    // With no row presented there is no current one, and a field reads as 0 instead of failing.
    EXPECT_EQ(table.field("course_id").asInteger(), 0);
    table.setFiltered(false);
    EXPECT_EQ(table.field("course_id").asInteger(), 2) << "no match: back on the first row";

    table.close();
    table.setFilter("owner", "7");
    table.setFiltered(true);
    table.open();
    EXPECT_EQ(walk(table), (std::vector<int>{9})) << "a filter set while closed holds at open";
}

// A limit works with the filter, holds through a close, a re-read and the
// filter switched off, and an empty one leaves no row.
TEST_F(DataSetTest, ALimitKeepsToItsValuesWhateverTheFilter) {
    table.open();
    table.moveTo(2); // 9
    // The order of the values does not matter: rows still come as 2, 9.
    table.setLimit("course_id", std::vector<long long>{9, 2});
    EXPECT_EQ(walk(table), (std::vector<int>{2, 9}));
    table.setFilter("code", "BD");
    table.setFiltered(true);
    // A row must pass both: the limit allows 2 and 9, the filter 2 and 5, which leaves 2.
    EXPECT_EQ(walk(table), (std::vector<int>{2}));
    table.setFiltered(false);
    table.refresh();
    table.close();
    table.open();
    EXPECT_EQ(walk(table), (std::vector<int>{2, 9}));
    EXPECT_TRUE(table.locate("course_id", 9));
    EXPECT_FALSE(table.locate("course_id", 5)) << "a row outside the limit is not found";

    // An empty list lets no row through, whereas nullopt below lifts the limit altogether.
    table.setLimit("course_id", std::vector<long long>{});
    EXPECT_TRUE(table.isEmpty());
    table.setLimit("course_id", std::nullopt);
    EXPECT_EQ(walk(table), (std::vector<int>{2, 5, 9}));
    EXPECT_THROW(table.setLimit("no_such_column", std::vector<long long>{1}), DatabaseError);
    EXPECT_EQ(walk(table), (std::vector<int>{2, 5, 9})) << "a limit that cannot hold is not set";
}

TEST_F(DataSetTest, LocateMovesAndReportsEvenOntoTheCurrentRow) {
    // Declared before the link that writes into it, so that it outlives the link.
    std::vector<std::string> log;
    DataSource source(&table);
    RecordingLink link(log, "link");
    link.setDataSource(&source);
    table.open();
    // Drops what opening the table reported, leaving only the entries made by locate.
    log.clear();

    EXPECT_TRUE(table.locate("course_id", 9));
    EXPECT_EQ(table.recNo(), 2);
    EXPECT_TRUE(table.locate("COURSE_ID", 9));
    // Two entries for two calls, although the second found the row already current; a linked
    // control is told either way.
    EXPECT_EQ(log, (std::vector<std::string>{"link:data", "link:data"}));

    log.clear();
    EXPECT_FALSE(table.locate("course_id", 7));
    // Course 9 has a NULL code, which asInteger would read as 0; the search must not take that for
    // a match.
    EXPECT_FALSE(table.locate("code", 0)) << "text and NULL never equal a number";
    EXPECT_EQ(table.recNo(), 2);
    EXPECT_TRUE(log.empty());
}

TEST_F(DataSetTest, LocateEndsAPendingEditFirst) {
    table.open();
    table.edit();
    table.field("name").setText("Bazy danych I");
    // Course 2 is already current, so it is the call itself, not a change of row, that ends the
    // edit.
    table.locate("course_id", 2);
    EXPECT_EQ(table.state(), DataSetState::Browse);
    EXPECT_EQ(test_support::queryValue("SELECT name FROM platform.course WHERE course_id = 2"),
              "Bazy danych I")
        << "a changed row is posted";

    table.edit();
    table.locate("course_id", 5);
    EXPECT_EQ(table.state(), DataSetState::Browse) << "an unchanged one is cancelled";

    // Nothing is typed into the new row, so leaving it cancels the insert instead of posting an
    // empty course.
    table.insert();
    table.locate("course_id", 9);
    EXPECT_EQ(table.recordCount(), 3) << "an untouched new row is dropped";
    EXPECT_EQ(table.field("course_id").asInteger(), 9);
}

} // namespace
