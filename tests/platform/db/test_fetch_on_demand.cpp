// A table that holds its rows' keys and fetches the rest of a row when it is
// needed must present exactly what a table read whole presents.
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "tests/support/error_of.h"
#include "tests/support/seed.h"
#include "tests/support/settings_folder.h"
#include "tests/support/test_server.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace platform::db;
using test_support::errorOf;
using test_support::queryValue;
using test_support::runAsAdmin;
namespace seed = test_support::seed;

namespace {

// 120 courses stored out of key order, so that the table's order (its
// key) differs from the order of insertion; owner 7 first appears at
// key 13.
std::string courses() {
    seed::Rows rows;
    for (int i = 0; i < 120; ++i) {
        int key = (i * 37) % 120 + 1;
        std::string k = std::to_string(key);
        rows.push_back(
            {key, key % 13 == 0 ? 7 : 3, key % 2 + 1, "Przedmiot " + k,
             key % 10 == 0 ? seed::Value(nullptr) : seed::sql("REPEAT('cel " + k + " ', 50)"),
             key % 7, int(key % 10 == 3)});
    }
    return seed::course({"course_id", "owner", "lang", "name", "notes", "term", "archived"}, rows);
}

// What one link sends, as the server's general log records it while this
// lives.
class SentStatements {
public:
    explicit SentStatements(Connection& link) : link_(link) {
        runAsAdmin("SET GLOBAL general_log = 0; TRUNCATE TABLE mysql.general_log;"
                   "SET GLOBAL log_output = 'TABLE'; SET GLOBAL general_log = 1");
    }
    ~SentStatements() {
        runAsAdmin("SET GLOBAL general_log = 0; TRUNCATE TABLE mysql.general_log");
    }
    SentStatements(const SentStatements&) = delete;
    SentStatements& operator=(const SentStatements&) = delete;

    // Everything the link sent: statements, preparations, pings.
    int commands() const { return lines(""); }
    // Statements that fetch rows whole by their keys.
    int rowFetches() const {
        return lines(" AND command_type IN ('Execute', 'Query')"
                     " AND argument LIKE 'SELECT * FROM `course` WHERE `course_id` IN (%'");
    }

private:
    int lines(const std::string& condition) const {
        return std::stoi(queryValue("SELECT COUNT(*) FROM mysql.general_log WHERE thread_id = " +
                                    std::to_string(link_.sessionId()) + condition));
    }

    Connection& link_;
};

class FetchOnDemand : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::resetPlatformDatabase(courses());
        for (Connection* c : {&db, &wholeDb})
            test_support::configure(*c, test_support::platformDatabase);
        lazy.setConnection(&db);
        lazy.setTableName("course");
        lazy.setFetchOnDemand(true);
        whole.setConnection(&wholeDb);
        whole.setTableName("course");
    }

    // A query over the table that reads the key and the name first.
    void openNameFirst(Query& q, TableRead read) {
        q.setConnection(&db);
        q.setFetchOnDemand({"course_id", "name"});
        q.setTableRead(std::move(read));
        q.open();
    }

    // Reads all fields, numbered from 1, so comparing two results compares whole rows. NULL is
    // written as "<NULL>" because asText gives an empty text for it, which would hide a NULL taken
    // for an empty string.
    static std::vector<std::string> row(DataSet& d) {
        std::vector<std::string> values;
        for (int f = 1; f <= d.fieldCount(); ++f)
            values.push_back(d.fieldByNumber(f).isNull() ? "<NULL>" : d.fieldByNumber(f).asText());
        return values;
    }

    Connection db, wholeDb;
    Table lazy, whole;
};

TEST_F(FetchOnDemand, PresentsTheSameRowsInTheSameOrderAsTheWholeTable) {
    lazy.open();
    whole.open();
    ASSERT_EQ(lazy.recordCount(), 120);
    ASSERT_EQ(lazy.fieldCount(), whole.fieldCount());
    for (int f = 1; f <= lazy.fieldCount(); ++f)
        EXPECT_EQ(lazy.fieldByNumber(f).kind(), whole.fieldByNumber(f).kind());

    // Forwards, then backwards from the end, then by jumps: every row whole
    // and equal, whichever way it was reached.
    for (lazy.first(), whole.first(); !whole.eof(); lazy.next(), whole.next())
        ASSERT_EQ(row(lazy), row(whole)) << "row " << whole.recNo();
    EXPECT_TRUE(lazy.eof());
    lazy.close();
    lazy.open();
    for (lazy.last(), whole.last(); !whole.bof(); lazy.prior(), whole.prior())
        ASSERT_EQ(row(lazy), row(whole)) << "row " << whole.recNo();
    lazy.close();
    lazy.open();
    for (int to : {77, 3, 119, 40, 41, 0}) {
        lazy.moveTo(to);
        whole.moveTo(to);
        ASSERT_EQ(row(lazy), row(whole)) << "row " << to;
    }
    lazy.fetchDisplayRows(0, lazy.displayCount() - 1);
    const int name = whole.field("name").index();
    for (int r = 0; r < 120; r += 9)
        EXPECT_EQ(lazy.displayCell(r, name).text, whole.displayCell(r, name).text) << "row " << r;
}

TEST_F(FetchOnDemand, ARowIsReadWhenItIsFirstNeededNotWhenTheTableOpens) {
    {
        const SentStatements sent(db);
        lazy.open();
        EXPECT_EQ(sent.rowFetches(), 0) << "the first rows come whole with the columns";
    }
    EXPECT_EQ(lazy.field("name").asText(), "Przedmiot 1");
    runAsAdmin("UPDATE platform.course SET name = 'Zmieniona' WHERE course_id IN (2, 100)");
    lazy.next();
    EXPECT_EQ(lazy.field("name").asText(), "Przedmiot 2") << "came with the first row";
    ASSERT_TRUE(lazy.locate("course_id", 100));
    EXPECT_EQ(lazy.field("name").asText(), "Zmieniona") << "fetched after the change";
}

TEST_F(FetchOnDemand, LocatesByKeyAndByOtherColumnsInTheTablesOrder) {
    lazy.open();
    struct Case {
        const char* column;
        int value;
        bool found;
        int key;
    };
    for (const Case& c : std::vector<Case>{{"course_id", 57, true, 57},
                                           {"COURSE_ID", 120, true, 120},
                                           {"course_id", 121, false, 120},
                                           {"owner", 7, true, 13},
                                           {"term", 6, true, 6},
                                           {"course_id", 0, false, 6},
                                           {"owner", 99, false, 6}}) {
        EXPECT_EQ(lazy.locate(c.column, c.value), c.found) << c.column << " " << c.value;
        EXPECT_EQ(lazy.field("course_id").asInteger(), c.key) << c.column << " " << c.value;
        EXPECT_EQ(lazy.field("name").asText(), "Przedmiot " + std::to_string(c.key));
    }
}

TEST_F(FetchOnDemand, InsertsDeletesAndRefreshesKeepKeysAndPlaces) {
    // The program's account may not delete.
    test_support::configureAdmin(db, test_support::platformDatabase);
    lazy.open();
    ASSERT_TRUE(lazy.locate("course_id", 60));
    lazy.insert();
    lazy.field("name").setText("Nowy");
    lazy.field("owner").setText("5");
    lazy.post();
    int added = lazy.field("course_id").asInteger();
    EXPECT_EQ(added, 121);
    EXPECT_EQ(lazy.recNo(), 59) << "the new row stands where it was inserted";
    EXPECT_EQ(lazy.field("archived").asText(), "0") << "the server's default is read back";

    ASSERT_TRUE(lazy.locate("course_id", 60));
    EXPECT_EQ(lazy.recNo(), 60) << "rows after the new one moved down";
    ASSERT_TRUE(lazy.locate("course_id", added));
    EXPECT_EQ(lazy.recNo(), 59);

    lazy.remove();
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM platform.course WHERE course_id = 121"), "0");
    EXPECT_FALSE(lazy.locate("course_id", added));
    ASSERT_TRUE(lazy.locate("course_id", 61));
    EXPECT_EQ(lazy.recNo(), 60);

    // Read again: the table's order returns, and the cursor stays on its key.
    runAsAdmin("UPDATE platform.course SET name = 'Odświeżona' WHERE course_id = 61");
    lazy.refresh();
    EXPECT_EQ(lazy.field("course_id").asInteger(), 61);
    EXPECT_EQ(lazy.recNo(), 60);
    EXPECT_EQ(lazy.field("name").asText(), "Odświeżona");
}

// A row deleted by another user is not made up into a whole row of NULLs:
// moving onto it fails, the cursor stays, and a walk can tell it apart.
TEST_F(FetchOnDemand, ARowGoneFromTheServerIsNeitherMovedOntoNorMadeUp) {
    lazy.open();
    ASSERT_TRUE(lazy.locate("course_id", 10));
    runAsAdmin("DELETE FROM platform.course WHERE course_id = 90");
    EXPECT_EQ(errorOf([&] { lazy.locate("course_id", 90); }),
              "Ten wpis usunął w międzyczasie inny użytkownik");
    EXPECT_EQ(lazy.field("course_id").asInteger(), 10) << "the cursor stays";
    EXPECT_EQ(lazy.field("name").asText(), "Przedmiot 10");
    EXPECT_TRUE(lazy.displayRowGone(89));
    EXPECT_FALSE(lazy.displayRowGone(88));
    EXPECT_TRUE(lazy.displayCell(89, lazy.field("name").index()).null)
        << "nothing made up for a value it lacks";
    EXPECT_EQ(lazy.displayCell(89, lazy.field("course_id").index()).text, "90");
    lazy.fetchDisplayRows(80, 100);
    EXPECT_TRUE(lazy.displayRowGone(89)) << "not fetched again into a whole row";
    EXPECT_EQ(errorOf([&] { lazy.moveTo(89); }), "Ten wpis usunął w międzyczasie inny użytkownik");
    EXPECT_EQ(lazy.recNo(), 9);
    lazy.refresh();
    ASSERT_TRUE(lazy.locate("course_id", 91));
    EXPECT_EQ(lazy.recNo(), 89) << "read again, the row is gone from the list";
}

TEST_F(FetchOnDemand, AMoveWhoseRowCannotBeFetchedFailsAndLeavesTheCursor) {
    lazy.open();
    ASSERT_TRUE(lazy.locate("course_id", 10));
    runAsAdmin("RENAME TABLE platform.course TO platform.course_away");
    std::string error = errorOf([&] { lazy.moveTo(99); });
    runAsAdmin("RENAME TABLE platform.course_away TO platform.course");
    EXPECT_EQ(error.rfind("SQL Error: ", 0), 0u) << error;
    EXPECT_EQ(lazy.recNo(), 9);
    EXPECT_EQ(lazy.field("name").asText(), "Przedmiot 10");
    lazy.moveTo(99);
    EXPECT_EQ(lazy.field("name").asText(), "Przedmiot 100");
}

TEST_F(FetchOnDemand, AFetchThatFindsItsLinkLostReadsOnceMoreOnANewOne) {
    lazy.open();
    ASSERT_TRUE(lazy.locate("course_id", 10));
    unsigned long killed = test_support::killConnection(db);
    lazy.moveTo(99);
    EXPECT_EQ(lazy.field("name").asText(), "Przedmiot 100");
    EXPECT_NE(queryValue("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE id = " +
                         std::to_string(killed)),
              "1");
}

TEST_F(FetchOnDemand, FiltersOnAColumnThatIsNotTheKey) {
    lazy.open();
    lazy.setFilter("owner", "7");
    {
        const SentStatements sent(db);
        lazy.setFiltered(true);
        EXPECT_EQ(sent.rowFetches(), 1) << "every row the filter reads, in one statement";
    }
    std::vector<int> keys;
    for (lazy.first(); !lazy.eof(); lazy.next())
        keys.push_back(lazy.field("course_id").asInteger());
    EXPECT_EQ(keys, (std::vector<int>{13, 26, 39, 52, 65, 78, 91, 104, 117}));
    EXPECT_FALSE(lazy.locate("course_id", 2)) << "a row the filter hides is not found";
}

// A row of the table that becomes current other than by a move is made
// whole then, as a move makes it: reading it needs no fetch.
TEST_F(FetchOnDemand, ARowThatBecomesCurrentWithoutAMoveIsMadeWhole) {
    // The program's account may not delete.
    test_support::configureAdmin(db, test_support::platformDatabase);
    struct Case {
        const char* what;
        std::function<void()> action;
        const char* name;
    };
    for (const Case& c : std::vector<Case>{
             {"open", [&] { lazy.open(); }, "Przedmiot 1"},
             // The rows fetched when the table opened end at the 24th.
             {"delete",
              [&] {
                  lazy.moveTo(23);
                  lazy.remove();
              },
              "Przedmiot 25"},
             {"refresh",
              [&] {
                  runAsAdmin("UPDATE platform.course SET name = 'Odświeżona' WHERE course_id = 25");
                  lazy.refresh();
              },
              "Odświeżona"},
             {"filter on the key",
              [&] {
                  lazy.setFilter("course_id", "100");
                  lazy.setFiltered(true);
              },
              "Przedmiot 100"},
         }) {
        EXPECT_EQ(errorOf(c.action), "no error") << c.what;
        EXPECT_EQ(lazy.field("name").asText(), c.name) << c.what;
    }
}

// More rows than one statement may name (the server takes 65,535
// parameters at most) are fetched in a few.
TEST_F(FetchOnDemand, AFilterOverMoreRowsThanAStatementMayNameFetchesThemInAFew) {
    runAsAdmin("INSERT INTO platform.course (course_id, owner, name)"
               " SELECT 1000 + seq, seq % 2, CONCAT('n', seq) FROM platform.seq_1_to_70000");
    lazy.open();
    const SentStatements sent(db);
    lazy.setFilter("owner", "1");
    EXPECT_EQ(errorOf([&] { lazy.setFiltered(true); }), "no error");
    EXPECT_EQ(lazy.recordCount(), 35000);
    EXPECT_LE(sent.rowFetches(), 8);
}

// Reading asks the server nothing: a value not held reads as NULL until its
// row is fetched, by a move or when asked for.
TEST_F(FetchOnDemand, ReadingGivesWhatIsHeldAndSendsNothing) {
    Query q;
    openNameFirst(q, {"course", {"course_id > 0"}});
    lazy.open();
    const SentStatements sent(db);
    Field& term = q.field("term");
    EXPECT_EQ(q.field("name").asText(), "Przedmiot 1");
    EXPECT_TRUE(term.isNull()) << "a listed row holds what it lists until it is moved onto";
    EXPECT_EQ(term.asText(), "");
    EXPECT_EQ(term.asInteger(), 0);
    EXPECT_EQ(term.oldValue(), std::nullopt);
    EXPECT_TRUE(q.displayCell(99, term.index()).null);
    EXPECT_EQ(lazy.displayCell(99, lazy.field("course_id").index()).text, "100");
    EXPECT_TRUE(lazy.displayCell(99, lazy.field("name").index()).null);
    EXPECT_EQ(sent.commands(), 0);

    q.first();
    EXPECT_EQ(term.asInteger(), 1);
    EXPECT_EQ(sent.rowFetches(), 1) << "made whole by the move";
}

TEST_F(FetchOnDemand, ATableWithoutASingleKeyIsReadWhole) {
    Table members;
    members.setConnection(&db);
    members.setTableName("membership");
    members.setFetchOnDemand(true);
    runAsAdmin(seed::membership({{1, 3}, {1, 7}}));
    members.open();
    ASSERT_EQ(members.recordCount(), 2);
    members.last();
    EXPECT_EQ(members.field("group_id").asInteger(), 7);
}

TEST(TableRead, ItsTextJoinsTheConditionsAndEndsWithTheOrder) {
    struct Case {
        TableRead read;
        const char* columns;
        const char* sql;
    } cases[] = {
        {{"course", {}, ""}, "*", "SELECT * FROM `course`"},
        {{"course", {"course_id > 0"}, ""}, "*", "SELECT * FROM `course` WHERE course_id > 0"},
        {{"course", {"course_id > 0", "term = :term", "archived = 0"}, "`name` ASC"},
         "`course_id`, `name`",
         "SELECT `course_id`, `name` FROM `course` WHERE course_id > 0 AND term = :term AND"
         " archived = 0 ORDER BY `name` ASC"},
        {{"course`s", {}, "notes"}, "*", "SELECT * FROM `course``s` ORDER BY notes"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.read.sql(c.columns), c.sql);
}

// A query over the table that reads a few columns first presents the same
// rows in the same order, with the same values, as the query read whole.
TEST_F(FetchOnDemand, AQueryReadingAFewColumnsFirstPresentsWhatTheWholeQueryDoes) {
    for (const TableRead& read :
         {TableRead{"course", {"course_id > 0"}, ""},
          TableRead{"course", {"term = :term"}, "name ASC"},
          TableRead{"course", {"owner = 7"}, "notes"},
          TableRead{"course", {}, "term DESC, course_id"}, TableRead{"course", {"FALSE"}, ""}}) {
        const std::string sql = read.sql();
        Query first, full;
        first.setConnection(&db);
        full.setConnection(&wholeDb);
        first.setFetchOnDemand({"course_id", "name", "archived"});
        first.setTableRead(read);
        full.setSql(sql);
        for (Query* q : {&first, &full}) {
            q->setParameterInteger("term", 3);
            q->open();
        }
        EXPECT_EQ(first.sql(), sql);
        ASSERT_EQ(first.recordCount(), full.recordCount()) << sql;
        ASSERT_EQ(first.fieldCount(), full.fieldCount()) << sql;
        for (full.first(), first.first(); !full.eof(); full.next(), first.next())
            ASSERT_EQ(row(first), row(full)) << sql << ", row " << full.recNo();
    }
}

TEST_F(FetchOnDemand, AQueryReadsTheRestOfARowWhenItIsFirstNeeded) {
    Query q;
    openNameFirst(q, {"course", {"course_id > 0"}});
    runAsAdmin("UPDATE platform.course SET name = 'Nowa', term = 6 WHERE course_id = 100");
    EXPECT_EQ(q.displayCell(99, q.field("name").index()).text, "Przedmiot 100")
        << "read when the query opened";
    EXPECT_TRUE(q.displayCell(99, q.field("term").index()).null);
    ASSERT_TRUE(q.locate("course_id", 100));
    EXPECT_EQ(q.field("term").asInteger(), 6) << "fetched now, the row whole as stored";
    EXPECT_EQ(q.field("name").asText(), "Nowa");

    runAsAdmin("UPDATE platform.course SET term = 5 WHERE course_id IN (1, 2, 3, 50)");
    q.fetchDisplayRows(0, 1, {q.field("term").index()});
    runAsAdmin("UPDATE platform.course SET term = 4 WHERE course_id IN (1, 2, 3, 50)");
    EXPECT_EQ(q.displayCell(0, q.field("term").index()).text, "5") << "fetched ahead";
    EXPECT_EQ(q.displayCell(1, q.field("term").index()).text, "5");
    EXPECT_TRUE(q.displayCell(49, q.field("term").index()).null) << "not asked for";
    EXPECT_EQ(q.displayCell(49, q.field("name").index()).text, "Przedmiot 50");
    q.fetchDisplayRows(49, 49);
    EXPECT_EQ(q.displayCell(49, q.field("term").index()).text, "4") << "fetched when asked for";

    runAsAdmin("DELETE FROM platform.course WHERE course_id = 80");
    EXPECT_EQ(errorOf([&] { q.locate("course_id", 80); }),
              "Ten wpis usunął w międzyczasie inny użytkownik");
    EXPECT_EQ(q.field("course_id").asInteger(), 100);
    EXPECT_TRUE(q.displayRowGone(79));
    EXPECT_EQ(q.displayCell(79, q.field("name").index()).text, "Przedmiot 80")
        << "a row gone keeps what was listed";
}

// A column added to the table while its rows are held: the rows go on being
// made whole as they were read, and the next read takes the new column.
TEST_F(FetchOnDemand, AColumnAddedMeanwhileIsTakenByTheNextReadAndBreaksNoMove) {
    Query q;
    openNameFirst(q, {"course", {"course_id > 0"}});
    lazy.open();
    for (DataSet* d : {static_cast<DataSet*>(&q), static_cast<DataSet*>(&lazy)})
        ASSERT_TRUE(d->locate("course_id", 10)); // the fetch is prepared on the link and kept
    runAsAdmin(
        "ALTER TABLE platform.course ADD COLUMN nowa INT NOT NULL DEFAULT 7 AFTER course_id");
    struct Schema {
        ~Schema() { test_support::recreatePlatformDatabase(); }
    } schemaBack;
    for (DataSet* d : {static_cast<DataSet*>(&q), static_cast<DataSet*>(&lazy)}) {
        for (int key : {40, 100}) {
            EXPECT_EQ(errorOf([&] { d->locate("course_id", key); }), "no error") << key;
            EXPECT_EQ(d->field("name").asText(), "Przedmiot " + std::to_string(key));
            EXPECT_EQ(d->field("term").asInteger(), key % 7);
        }
        EXPECT_EQ(d->findField("nowa"), nullptr);
    }
    q.close();
    q.open();
    lazy.refresh();
    for (DataSet* d : {static_cast<DataSet*>(&q), static_cast<DataSet*>(&lazy)}) {
        ASSERT_TRUE(d->locate("course_id", 50));
        ASSERT_NE(d->findField("nowa"), nullptr) << "read again";
        EXPECT_EQ(d->field("nowa").asInteger(), 7);
        EXPECT_EQ(d->field("name").asText(), "Przedmiot 50");
    }
}

// What cannot be narrowed is refused when the query opens, never read whole
// instead: SQL text, however it is written, and first columns the table
// lacks or that leave out its key.
TEST_F(FetchOnDemand, AQueryThatCannotBeNarrowedIsAnErrorNotAWholeRead) {
    Query q;
    q.setConnection(&db);
    q.setFetchOnDemand({"course_id", "name"});
    for (const char* sql :
         {"SELECT * FROM `course` WHERE course_id = 1", "select * from course where course_id = 1",
          "SELECT course_id, notes FROM `course` WHERE course_id = 1"}) {
        q.setSql(sql);
        EXPECT_EQ(errorOf([&] { q.open(); }),
                  "A query given as SQL text cannot read its first columns first")
            << sql;
        EXPECT_FALSE(q.active()) << sql;
    }

    q.setTableRead({"course", {"course_id = 1"}});
    q.setFetchOnDemand({"course_id", "nie_ma"});
    EXPECT_EQ(errorOf([&] { q.open(); }), "Table course has no column nie_ma");
    q.setFetchOnDemand({"name"});
    EXPECT_EQ(errorOf([&] { q.open(); }), "The first columns of course must hold its key");

    // Without reading first, SQL text is read whole, as any query's.
    q.setFetchOnDemand({});
    q.setSql("SELECT course_id, notes FROM `course` WHERE course_id = 1");
    q.open();
    EXPECT_EQ(q.fieldCount(), 2);
}

// A read whose rows cannot all be presented (a filter needs what cannot be
// fetched) leaves the rows held before and their view as they were.
TEST_F(FetchOnDemand, AReadWhoseFilterCannotBeAppliedKeepsTheRowsItHad) {
    runAsAdmin("DROP USER IF EXISTS 'ograniczony'@'%';"
               "CREATE USER 'ograniczony'@'%' IDENTIFIED BY 'Haslo-1';"
               "GRANT SELECT ON platform.course TO 'ograniczony'@'%'");
    struct User {
        ~User() { runAsAdmin("DROP USER IF EXISTS 'ograniczony'@'%'"); }
    } dropped;
    Connection limited;
    test_support::configure(limited, test_support::platformDatabase);
    limited.setUser("ograniczony");
    limited.setPassword("Haslo-1");
    Query q;
    q.setConnection(&limited);
    q.setFetchOnDemand({"course_id", "name"});
    q.setTableRead({"course", {"course_id > 0"}});
    q.setFilter("term", "3");
    q.setFiltered(true);
    q.open();
    ASSERT_EQ(q.recordCount(), 17);
    q.last();
    const int last = q.field("course_id").asInteger();
    // Rows taken away, and the columns the filter needs no longer readable.
    runAsAdmin("DELETE FROM platform.course WHERE course_id > 60;"
               "REVOKE SELECT ON platform.course FROM 'ograniczony'@'%';"
               "GRANT SELECT (course_id, name) ON platform.course TO 'ograniczony'@'%'");
    EXPECT_NE(errorOf([&] { q.refresh(); }).find("denied"), std::string::npos);
    EXPECT_EQ(q.recordCount(), 17);
    EXPECT_EQ(q.field("course_id").asInteger(), last);
    EXPECT_EQ(q.field("term").asInteger(), 3);
    std::vector<int> keys;
    for (int row = 0; row < q.displayCount(); ++row)
        keys.push_back(
            std::stoi(std::string(q.displayCell(row, q.field("course_id").index()).text)));
    EXPECT_EQ(keys.back(), last);
}

} // namespace
