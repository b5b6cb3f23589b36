// A table that holds its rows' keys and fetches the rest of a row when it is
// needed must present exactly what a table read whole presents.
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "tests/support/error_of.h"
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

namespace {

// 120 descriptions stored out of key order, so that the table's order (its
// key) differs from the order of insertion; institute 7 first appears at
// key 13.
std::string catalogue() {
    std::string sql = "INSERT INTO www.ects_opis (id_opisu, id_instytutu, id_jez, nazwa, cele,"
                      " sem, archiwalny) VALUES ";
    for (int i = 0; i < 120; ++i) {
        int key = (i * 37) % 120 + 1;
        std::string k = std::to_string(key);
        sql += (i ? ", (" : "(") + k + ", " + std::to_string(key % 13 == 0 ? 7 : 3) + ", " +
               std::to_string(key % 2 + 1) + ", 'Przedmiot " + k + "', " +
               (key % 10 == 0 ? std::string("NULL") : "REPEAT('cel " + k + " ', 50)") + ", " +
               std::to_string(key % 7) + ", " + std::to_string(key % 10 == 3) + ")";
    }
    return sql;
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
                     " AND argument LIKE 'SELECT * FROM `ects_opis` WHERE `id_opisu` IN (%'");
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
        test_support::resetDatabases(catalogue());
        for (Connection* c : {&www, &wholeWww})
            test_support::configure(*c, "www");
        lazy.setConnection(&www);
        lazy.setTableName("ects_opis");
        lazy.setFetchOnDemand(true);
        whole.setConnection(&wholeWww);
        whole.setTableName("ects_opis");
    }

    // A query over the table that reads the key and the name first.
    void openNameFirst(Query& q, TableRead read) {
        q.setConnection(&www);
        q.setFetchOnDemand({"id_opisu", "nazwa"});
        q.setTableRead(std::move(read));
        q.open();
    }

    static std::vector<std::string> row(DataSet& d) {
        std::vector<std::string> values;
        for (int f = 1; f <= d.fieldCount(); ++f)
            values.push_back(d.fieldByNumber(f).isNull() ? "<NULL>" : d.fieldByNumber(f).asText());
        return values;
    }

    Connection www, wholeWww;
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
    for (int r = 0; r < 120; r += 9)
        EXPECT_EQ(lazy.displayCell(r, 3).text, whole.displayCell(r, 3).text) << "row " << r;
}

TEST_F(FetchOnDemand, ARowIsReadWhenItIsFirstNeededNotWhenTheTableOpens) {
    {
        const SentStatements sent(www);
        lazy.open();
        EXPECT_EQ(sent.rowFetches(), 0) << "the first rows come whole with the columns";
    }
    EXPECT_EQ(lazy.field("nazwa").asText(), "Przedmiot 1");
    runAsAdmin("UPDATE www.ects_opis SET nazwa = 'Zmieniona' WHERE id_opisu IN (2, 100)");
    lazy.next();
    EXPECT_EQ(lazy.field("nazwa").asText(), "Przedmiot 2") << "came with the first row";
    ASSERT_TRUE(lazy.locate("id_opisu", 100));
    EXPECT_EQ(lazy.field("nazwa").asText(), "Zmieniona") << "fetched after the change";
}

TEST_F(FetchOnDemand, LocatesByKeyAndByOtherColumnsInTheTablesOrder) {
    lazy.open();
    struct Case {
        const char* column;
        int value;
        bool found;
        int key;
    };
    for (const Case& c : std::vector<Case>{{"id_opisu", 57, true, 57},
                                           {"ID_OPISU", 120, true, 120},
                                           {"id_opisu", 121, false, 120},
                                           {"id_instytutu", 7, true, 13},
                                           {"sem", 6, true, 6},
                                           {"id_opisu", 0, false, 6},
                                           {"id_instytutu", 99, false, 6}}) {
        EXPECT_EQ(lazy.locate(c.column, c.value), c.found) << c.column << " " << c.value;
        EXPECT_EQ(lazy.field("id_opisu").asInteger(), c.key) << c.column << " " << c.value;
        EXPECT_EQ(lazy.field("nazwa").asText(), "Przedmiot " + std::to_string(c.key));
    }
}

TEST_F(FetchOnDemand, InsertsDeletesAndRefreshesKeepKeysAndPlaces) {
    test_support::configureAdmin(www, "www"); // the program's account may not delete
    lazy.open();
    ASSERT_TRUE(lazy.locate("id_opisu", 60));
    lazy.insert();
    lazy.field("nazwa").setText("Nowy");
    lazy.field("id_instytutu").setText("5");
    lazy.post();
    int added = lazy.field("id_opisu").asInteger();
    EXPECT_EQ(added, 121);
    EXPECT_EQ(lazy.recNo(), 59) << "the new row stands where it was inserted";
    EXPECT_EQ(lazy.field("archiwalny").asText(), "0") << "the server's default is read back";

    ASSERT_TRUE(lazy.locate("id_opisu", 60));
    EXPECT_EQ(lazy.recNo(), 60) << "rows after the new one moved down";
    ASSERT_TRUE(lazy.locate("id_opisu", added));
    EXPECT_EQ(lazy.recNo(), 59);

    lazy.remove();
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_opis WHERE id_opisu = 121"), "0");
    EXPECT_FALSE(lazy.locate("id_opisu", added));
    ASSERT_TRUE(lazy.locate("id_opisu", 61));
    EXPECT_EQ(lazy.recNo(), 60);

    // Read again: the table's order returns, and the cursor stays on its key.
    runAsAdmin("UPDATE www.ects_opis SET nazwa = 'Odświeżona' WHERE id_opisu = 61");
    lazy.refresh();
    EXPECT_EQ(lazy.field("id_opisu").asInteger(), 61);
    EXPECT_EQ(lazy.recNo(), 60);
    EXPECT_EQ(lazy.field("nazwa").asText(), "Odświeżona");
}

// A row deleted by another user is not made up into a whole row of NULLs:
// moving onto it fails, the cursor stays, and a walk can tell it apart.
TEST_F(FetchOnDemand, ARowGoneFromTheServerIsNeitherMovedOntoNorMadeUp) {
    lazy.open();
    ASSERT_TRUE(lazy.locate("id_opisu", 10));
    runAsAdmin("DELETE FROM www.ects_opis WHERE id_opisu = 90");
    EXPECT_EQ(errorOf([&] { lazy.locate("id_opisu", 90); }),
              "Ten wpis usunął w międzyczasie inny użytkownik");
    EXPECT_EQ(lazy.field("id_opisu").asInteger(), 10) << "the cursor stays";
    EXPECT_EQ(lazy.field("nazwa").asText(), "Przedmiot 10");
    EXPECT_TRUE(lazy.displayRowGone(89));
    EXPECT_FALSE(lazy.displayRowGone(88));
    EXPECT_TRUE(lazy.displayCell(89, lazy.field("nazwa").index()).null)
        << "nothing made up for a value it lacks";
    EXPECT_EQ(lazy.displayCell(89, lazy.field("id_opisu").index()).text, "90");
    lazy.fetchDisplayRows(80, 100);
    EXPECT_TRUE(lazy.displayRowGone(89)) << "not fetched again into a whole row";
    EXPECT_EQ(errorOf([&] { lazy.moveTo(89); }), "Ten wpis usunął w międzyczasie inny użytkownik");
    EXPECT_EQ(lazy.recNo(), 9);
    lazy.refresh();
    ASSERT_TRUE(lazy.locate("id_opisu", 91));
    EXPECT_EQ(lazy.recNo(), 89) << "read again, the row is gone from the list";
}

TEST_F(FetchOnDemand, AMoveWhoseRowCannotBeFetchedFailsAndLeavesTheCursor) {
    lazy.open();
    ASSERT_TRUE(lazy.locate("id_opisu", 10));
    runAsAdmin("RENAME TABLE www.ects_opis TO www.ects_opis_away");
    std::string error = errorOf([&] { lazy.moveTo(99); });
    runAsAdmin("RENAME TABLE www.ects_opis_away TO www.ects_opis");
    EXPECT_EQ(error.rfind("SQL Error: ", 0), 0u) << error;
    EXPECT_EQ(lazy.recNo(), 9);
    EXPECT_EQ(lazy.field("nazwa").asText(), "Przedmiot 10");
    lazy.moveTo(99);
    EXPECT_EQ(lazy.field("nazwa").asText(), "Przedmiot 100");
}

TEST_F(FetchOnDemand, AFetchThatFindsItsLinkLostReadsOnceMoreOnANewOne) {
    lazy.open();
    ASSERT_TRUE(lazy.locate("id_opisu", 10));
    unsigned long killed = test_support::killConnection(www);
    lazy.moveTo(99);
    EXPECT_EQ(lazy.field("nazwa").asText(), "Przedmiot 100");
    EXPECT_NE(queryValue("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE id = " +
                         std::to_string(killed)),
              "1");
}

TEST_F(FetchOnDemand, FiltersOnAColumnThatIsNotTheKey) {
    lazy.open();
    lazy.setFilter("id_instytutu", "7");
    {
        const SentStatements sent(www);
        lazy.setFiltered(true);
        EXPECT_EQ(sent.rowFetches(), 1) << "every row the filter reads, in one statement";
    }
    std::vector<int> keys;
    for (lazy.first(); !lazy.eof(); lazy.next())
        keys.push_back(lazy.field("id_opisu").asInteger());
    EXPECT_EQ(keys, (std::vector<int>{13, 26, 39, 52, 65, 78, 91, 104, 117}));
    EXPECT_FALSE(lazy.locate("id_opisu", 2)) << "a row the filter hides is not found";
}

// A row of the table that becomes current other than by a move is made
// whole then, as a move makes it: reading it needs no fetch.
TEST_F(FetchOnDemand, ARowThatBecomesCurrentWithoutAMoveIsMadeWhole) {
    test_support::configureAdmin(www, "www"); // the program's account may not delete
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
                  runAsAdmin("UPDATE www.ects_opis SET nazwa = 'Odświeżona' WHERE id_opisu = 25");
                  lazy.refresh();
              },
              "Odświeżona"},
             {"filter on the key",
              [&] {
                  lazy.setFilter("id_opisu", "100");
                  lazy.setFiltered(true);
              },
              "Przedmiot 100"},
         }) {
        EXPECT_EQ(errorOf(c.action), "no error") << c.what;
        EXPECT_EQ(lazy.field("nazwa").asText(), c.name) << c.what;
    }
}

// More rows than one statement may name (the server takes 65,535
// parameters at most) are fetched in a few.
TEST_F(FetchOnDemand, AFilterOverMoreRowsThanAStatementMayNameFetchesThemInAFew) {
    runAsAdmin("INSERT INTO www.ects_opis (id_opisu, id_instytutu, nazwa)"
               " SELECT 1000 + seq, seq % 2, CONCAT('n', seq) FROM www.seq_1_to_70000");
    lazy.open();
    const SentStatements sent(www);
    lazy.setFilter("id_instytutu", "1");
    EXPECT_EQ(errorOf([&] { lazy.setFiltered(true); }), "no error");
    EXPECT_EQ(lazy.recordCount(), 35000);
    EXPECT_LE(sent.rowFetches(), 8);
}

// Reading asks the server nothing: a value not held reads as NULL until its
// row is fetched, by a move or when asked for.
TEST_F(FetchOnDemand, ReadingGivesWhatIsHeldAndSendsNothing) {
    Query q;
    openNameFirst(q, {"ects_opis", {"id_opisu > 0"}});
    lazy.open();
    const SentStatements sent(www);
    Field& sem = q.field("sem");
    EXPECT_EQ(q.field("nazwa").asText(), "Przedmiot 1");
    EXPECT_TRUE(sem.isNull()) << "a listed row holds what it lists until it is moved onto";
    EXPECT_EQ(sem.asText(), "");
    EXPECT_EQ(sem.asInteger(), 0);
    EXPECT_EQ(sem.oldValue(), std::nullopt);
    EXPECT_TRUE(q.displayCell(99, sem.index()).null);
    EXPECT_EQ(lazy.displayCell(99, lazy.field("id_opisu").index()).text, "100");
    EXPECT_TRUE(lazy.displayCell(99, lazy.field("nazwa").index()).null);
    EXPECT_EQ(sent.commands(), 0);

    q.first();
    EXPECT_EQ(sem.asInteger(), 1);
    EXPECT_EQ(sent.rowFetches(), 1) << "made whole by the move";
}

TEST_F(FetchOnDemand, ATableWithoutASingleKeyIsReadWhole) {
    Table users;
    users.setConnection(&www);
    users.setTableName("ects_users_upr");
    users.setFetchOnDemand(true);
    runAsAdmin("INSERT INTO www.ects_users_upr VALUES (1, 3), (1, 7)");
    users.open();
    ASSERT_EQ(users.recordCount(), 2);
    users.last();
    EXPECT_EQ(users.fieldByNumber(2).asInteger(), 7);
}

TEST(TableRead, ItsTextJoinsTheConditionsAndEndsWithTheOrder) {
    struct Case {
        TableRead read;
        const char* columns;
        const char* sql;
    } cases[] = {
        {{"ects_opis", {}, ""}, "*", "SELECT * FROM `ects_opis`"},
        {{"ects_opis", {"id_opisu > 0"}, ""}, "*", "SELECT * FROM `ects_opis` WHERE id_opisu > 0"},
        {{"ects_opis", {"id_opisu > 0", "sem = :sem", "archiwalny = 0"}, "`nazwa` ASC"},
         "`id_opisu`, `nazwa`",
         "SELECT `id_opisu`, `nazwa` FROM `ects_opis` WHERE id_opisu > 0 AND sem = :sem AND"
         " archiwalny = 0 ORDER BY `nazwa` ASC"},
        {{"ects`opis", {}, "cele"}, "*", "SELECT * FROM `ects``opis` ORDER BY cele"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.read.sql(c.columns), c.sql);
}

// A query over the table that reads a few columns first presents the same
// rows in the same order, with the same values, as the query read whole.
TEST_F(FetchOnDemand, AQueryReadingAFewColumnsFirstPresentsWhatTheWholeQueryDoes) {
    for (const TableRead& read : {TableRead{"ects_opis", {"id_opisu > 0"}, ""},
                                  TableRead{"ects_opis", {"sem = :sem"}, "nazwa ASC"},
                                  TableRead{"ects_opis", {"id_instytutu = 7"}, "cele"},
                                  TableRead{"ects_opis", {}, "sem DESC, id_opisu"},
                                  TableRead{"ects_opis", {"FALSE"}, ""}}) {
        const std::string sql = read.sql();
        Query first, full;
        first.setConnection(&www);
        full.setConnection(&wholeWww);
        first.setFetchOnDemand({"id_opisu", "nazwa", "archiwalny"});
        first.setTableRead(read);
        full.setSql(sql);
        for (Query* q : {&first, &full}) {
            q->setParameterInteger("sem", 3);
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
    openNameFirst(q, {"ects_opis", {"id_opisu > 0"}});
    runAsAdmin("UPDATE www.ects_opis SET nazwa = 'Nowa', sem = 6 WHERE id_opisu = 100");
    EXPECT_EQ(q.displayCell(99, q.field("nazwa").index()).text, "Przedmiot 100")
        << "read when the query opened";
    EXPECT_TRUE(q.displayCell(99, q.field("sem").index()).null);
    ASSERT_TRUE(q.locate("id_opisu", 100));
    EXPECT_EQ(q.field("sem").asInteger(), 6) << "fetched now, the row whole as stored";
    EXPECT_EQ(q.field("nazwa").asText(), "Nowa");

    runAsAdmin("UPDATE www.ects_opis SET sem = 5 WHERE id_opisu IN (1, 2, 3, 50)");
    q.fetchDisplayRows(0, 1, {q.field("sem").index()});
    runAsAdmin("UPDATE www.ects_opis SET sem = 4 WHERE id_opisu IN (1, 2, 3, 50)");
    EXPECT_EQ(q.displayCell(0, q.field("sem").index()).text, "5") << "fetched ahead";
    EXPECT_EQ(q.displayCell(1, q.field("sem").index()).text, "5");
    EXPECT_TRUE(q.displayCell(49, q.field("sem").index()).null) << "not asked for";
    EXPECT_EQ(q.displayCell(49, q.field("nazwa").index()).text, "Przedmiot 50");
    q.fetchDisplayRows(49, 49);
    EXPECT_EQ(q.displayCell(49, q.field("sem").index()).text, "4") << "fetched when asked for";

    runAsAdmin("DELETE FROM www.ects_opis WHERE id_opisu = 80");
    EXPECT_EQ(errorOf([&] { q.locate("id_opisu", 80); }),
              "Ten wpis usunął w międzyczasie inny użytkownik");
    EXPECT_EQ(q.field("id_opisu").asInteger(), 100);
    EXPECT_TRUE(q.displayRowGone(79));
    EXPECT_EQ(q.displayCell(79, q.field("nazwa").index()).text, "Przedmiot 80")
        << "a row gone keeps what was listed";
}

// A column added to the table while its rows are held: the rows go on being
// made whole as they were read, and the next read takes the new column.
TEST_F(FetchOnDemand, AColumnAddedMeanwhileIsTakenByTheNextReadAndBreaksNoMove) {
    Query q;
    openNameFirst(q, {"ects_opis", {"id_opisu > 0"}});
    lazy.open();
    for (DataSet* d : {static_cast<DataSet*>(&q), static_cast<DataSet*>(&lazy)})
        ASSERT_TRUE(d->locate("id_opisu", 10)); // the fetch is prepared on the link and kept
    runAsAdmin("ALTER TABLE www.ects_opis ADD COLUMN nowa INT NOT NULL DEFAULT 7 AFTER id_opisu");
    struct Schema {
        ~Schema() { test_support::recreateDatabases(); }
    } schemaBack;
    for (DataSet* d : {static_cast<DataSet*>(&q), static_cast<DataSet*>(&lazy)}) {
        for (int key : {40, 100}) {
            EXPECT_EQ(errorOf([&] { d->locate("id_opisu", key); }), "no error") << key;
            EXPECT_EQ(d->field("nazwa").asText(), "Przedmiot " + std::to_string(key));
            EXPECT_EQ(d->field("sem").asInteger(), key % 7);
        }
        EXPECT_EQ(d->findField("nowa"), nullptr);
    }
    q.close();
    q.open();
    lazy.refresh();
    for (DataSet* d : {static_cast<DataSet*>(&q), static_cast<DataSet*>(&lazy)}) {
        ASSERT_TRUE(d->locate("id_opisu", 50));
        ASSERT_NE(d->findField("nowa"), nullptr) << "read again";
        EXPECT_EQ(d->field("nowa").asInteger(), 7);
        EXPECT_EQ(d->field("nazwa").asText(), "Przedmiot 50");
    }
}

// What cannot be narrowed is refused when the query opens, never read whole
// instead: SQL text, however it is written, and first columns the table
// lacks or that leave out its key.
TEST_F(FetchOnDemand, AQueryThatCannotBeNarrowedIsAnErrorNotAWholeRead) {
    Query q;
    q.setConnection(&www);
    q.setFetchOnDemand({"id_opisu", "nazwa"});
    for (const char* sql : {"SELECT * FROM `ects_opis` WHERE id_opisu = 1",
                            "select * from ects_opis where id_opisu = 1",
                            "SELECT id_opisu, cele FROM `ects_opis` WHERE id_opisu = 1"}) {
        q.setSql(sql);
        EXPECT_EQ(errorOf([&] { q.open(); }),
                  "A query given as SQL text cannot read its first columns first")
            << sql;
        EXPECT_FALSE(q.active()) << sql;
    }

    q.setTableRead({"ects_opis", {"id_opisu = 1"}});
    q.setFetchOnDemand({"id_opisu", "nie_ma"});
    EXPECT_EQ(errorOf([&] { q.open(); }), "Table ects_opis has no column nie_ma");
    q.setFetchOnDemand({"nazwa"});
    EXPECT_EQ(errorOf([&] { q.open(); }), "The first columns of ects_opis must hold its key");

    // Without reading first, SQL text is read whole, as any query's.
    q.setFetchOnDemand({});
    q.setSql("SELECT id_opisu, cele FROM `ects_opis` WHERE id_opisu = 1");
    q.open();
    EXPECT_EQ(q.fieldCount(), 2);
}

// A read whose rows cannot all be presented (a filter needs what cannot be
// fetched) leaves the rows held before and their view as they were.
TEST_F(FetchOnDemand, AReadWhoseFilterCannotBeAppliedKeepsTheRowsItHad) {
    runAsAdmin("DROP USER IF EXISTS 'ograniczony'@'%';"
               "CREATE USER 'ograniczony'@'%' IDENTIFIED BY 'Haslo-1';"
               "GRANT SELECT ON www.ects_opis TO 'ograniczony'@'%'");
    struct User {
        ~User() { runAsAdmin("DROP USER IF EXISTS 'ograniczony'@'%'"); }
    } dropped;
    Connection limited;
    test_support::configure(limited, "www");
    limited.setUser("ograniczony");
    limited.setPassword("Haslo-1");
    Query q;
    q.setConnection(&limited);
    q.setFetchOnDemand({"id_opisu", "nazwa"});
    q.setTableRead({"ects_opis", {"id_opisu > 0"}});
    q.setFilter("sem", "3");
    q.setFiltered(true);
    q.open();
    ASSERT_EQ(q.recordCount(), 17);
    q.last();
    const int last = q.field("id_opisu").asInteger();
    // Rows taken away, and the columns the filter needs no longer readable.
    runAsAdmin("DELETE FROM www.ects_opis WHERE id_opisu > 60;"
               "REVOKE SELECT ON www.ects_opis FROM 'ograniczony'@'%';"
               "GRANT SELECT (id_opisu, nazwa) ON www.ects_opis TO 'ograniczony'@'%'");
    EXPECT_NE(errorOf([&] { q.refresh(); }).find("denied"), std::string::npos);
    EXPECT_EQ(q.recordCount(), 17);
    EXPECT_EQ(q.field("id_opisu").asInteger(), last);
    EXPECT_EQ(q.field("sem").asInteger(), 3);
    std::vector<int> keys;
    for (int row = 0; row < q.displayCount(); ++row)
        keys.push_back(
            std::stoi(std::string(q.displayCell(row, q.field("id_opisu").index()).text)));
    EXPECT_EQ(keys.back(), last);
}

} // namespace
