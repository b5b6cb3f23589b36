// Reads sent together, as one text answered in one exchange with the
// server: what each gives must be what the same read gives prepared, and a
// move whose detail tables read together stays all or nothing.
#include "platform/db/connection.h"
#include "platform/db/data_source.h"
#include "platform/db/database_error.h"
#include "platform/db/server_call.h"
#include "platform/db/table.h"
#include "tests/support/error_of.h"
#include "tests/support/relay.h"
#include "tests/support/test_server.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace platform::db;
using test_support::errorOf;
using test_support::queryValue;
using test_support::Relay;
using test_support::runAsAdmin;

namespace {

// Every cell as held: NULL apart from the empty text, bytes as they are.
std::vector<RowValues> cells(const RowStore& rows) {
    std::vector<RowValues> all;
    for (std::size_t r = 0; r < rows.size(); ++r)
        all.push_back(rows.values(r));
    return all;
}

void expectSameColumns(const std::vector<Column>& a, const std::vector<Column>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i].name);
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_EQ(a[i].kind, b[i].kind);
        EXPECT_EQ(a[i].primaryKey, b[i].primaryKey);
        EXPECT_EQ(a[i].numeric, b[i].numeric);
        EXPECT_EQ(a[i].binary, b[i].binary);
        EXPECT_EQ(a[i].longOrBinary, b[i].longOrBinary);
        EXPECT_EQ(a[i].number, b[i].number);
        EXPECT_EQ(a[i].scale, b[i].scale);
        EXPECT_EQ(a[i].fittingBytes, b[i].fittingBytes);
    }
}

// A link over a relay that counts what it forwards.
class GroupedReads : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::resetDatabases(
            "INSERT INTO www.ects_opis (id_opisu, nazwa) VALUES (1, 'A'), (2, 'B'), (3, 'C');"
            "INSERT INTO www.ects_wyst_lektury (id, id_opisu, lektura, podstawowa) VALUES"
            " (1, 1, 'a1', 1), (2, 2, 'b1', 1), (3, 1, 'a2', 0);"
            "INSERT INTO www.ects_wyst_wymagan (id, id_opisu, wymaganie) VALUES"
            " (1, 1, 'wa'), (2, 2, 'wb1'), (3, 2, 'wb2')");
        link(www, false);
    }
    void link(Connection& c, bool admin) {
        if (admin)
            test_support::configureAdmin(c, "www");
        else
            test_support::configure(c, "www");
        c.setPort(relay.port());
        c.setTlsMode(Connection::TlsMode::Off);
        c.setGroupedReads(true);
    }
    // Commands the relay passed on while `action` ran.
    long long commandsOf(const std::function<void()>& action) {
        const long long before = relay.commands();
        action();
        return relay.commands() - before;
    }

    Relay relay{test_support::testServer().host, test_support::testServer().port};
    Connection www;
};

TEST_F(GroupedReads, EachReadGivesWhatItGivesPreparedAndAllTakeOneExchange) {
    runAsAdmin("CREATE TABLE www.odmiany (id INT PRIMARY KEY, n INT NULL, u BIGINT UNSIGNED NULL,"
               " d DECIMAL(10,3) NULL, f FLOAT NULL, g DOUBLE NULL, t VARCHAR(20) NULL,"
               " x MEDIUMTEXT NULL, b VARBINARY(300) NULL, l BLOB NULL, w DATETIME(6) NULL,"
               " h TIME(3) NULL, k BIT(5) NULL, e ENUM('tak', 'nie') NULL, y TINYINT UNSIGNED NULL)"
               " DEFAULT CHARSET = utf8mb4;"
               "INSERT INTO www.odmiany (id, t) VALUES (1, NULL), (2, '');"
               "INSERT INTO www.odmiany VALUES (3, -2147483648, 18446744073709551615, -1234567.125,"
               " 1.1, 0.1, 'Zażółć 😀 \\'\\\\', REPEAT('długi tekst ', 20000),"
               " UNHEX(CONCAT(REPEAT('00FF7F80', 40), '0D0A1A5C27')), UNHEX('00'),"
               " '2024-02-29 23:59:59.000001', '-838:59:59.000', b'10101', 'nie', 255);"
               "INSERT INTO www.odmiany (id, f, g, d) VALUES (4, 3.4028e38, -1e-300, 0)");
    Connection admin;
    link(admin, true);
    std::vector<Column> preparedColumns;
    RowStore prepared;
    fetchAll(admin, "SELECT * FROM odmiany WHERE id > ?", {"0"}, preparedColumns, prepared);
    ASSERT_EQ(prepared.size(), 4u);

    std::vector<ReadResult> results;
    EXPECT_EQ(commandsOf([&] {
                  fetchGroup(admin,
                             {"SELECT * FROM odmiany WHERE id > '0'",
                              "SELECT * FROM odmiany WHERE id = '3'",
                              "SELECT * FROM odmiany WHERE id = '9'"},
                             results);
              }),
              1);
    ASSERT_EQ(results.size(), 3u);
    expectSameColumns(results[0].columns, preparedColumns);
    EXPECT_EQ(cells(results[0].rows), cells(prepared));
    ASSERT_EQ(results[1].rows.size(), 1u);
    EXPECT_EQ(results[1].rows.values(0), prepared.values(2));
    EXPECT_EQ(results[1].rows.values(0)[7]->size(), std::string("długi tekst ").size() * 20000);
    EXPECT_EQ(results[1].rows.values(0)[8]->size(), 165u) << "bytes, zeros among them";
    EXPECT_EQ(results[2].rows.size(), 0u);
    expectSameColumns(results[2].columns, preparedColumns);
    runAsAdmin("DROP TABLE www.odmiany");
}

TEST_F(GroupedReads, AReadThatFailsFailsThemAllAndTheLinkReadsOn) {
    for (const char* failing : {"SELECT * FROM nie_ma", "SELECT nie_ma FROM ects_opis"}) {
        SCOPED_TRACE(failing);
        for (std::size_t at : {0u, 1u, 2u}) {
            std::vector<std::string> statements{"SELECT 1", "SELECT 2"};
            statements.insert(statements.begin() + long(at), failing);
            std::vector<ReadResult> results;
            std::string error = errorOf([&] { fetchGroup(www, statements, results); });
            EXPECT_NE(error.find("nie_ma"), std::string::npos) << error;
            EXPECT_EQ(fetchValue(www, "SELECT 3", {}), "3") << "the link is in step";
        }
    }
}

// A text that holds more than one statement is refused, in a group or
// alone, after the server has run it: the link stays in step.
TEST_F(GroupedReads, ATextOfSeveralStatementsFailsAndTheLinkReadsOn) {
    for (std::size_t alone : {1u, 2u}) {
        std::vector<std::string> statements{"SELECT 1; SELECT 2", "SELECT 3"};
        statements.resize(alone);
        std::vector<ReadResult> results;
        EXPECT_NE(errorOf([&] { fetchGroup(www, statements, results); }), "no error");
        EXPECT_NE(errorOf([&] { fetchValue(www, "SELECT 4; SELECT 5", {}); }), "no error");
        EXPECT_EQ(fetchValue(www, "SELECT 6", {}), "6") << "the link is in step";
    }
}

// The session's settings go with the link's first read, ahead of it in the
// same text, or by themselves ahead of anything else.
TEST_F(GroupedReads, TheSessionsSettingsGoWithTheFirstRead) {
    const std::string settings = "SELECT CONCAT(@@SESSION.sql_mode, '|', @@autocommit)";
    struct Case {
        const char* first;
        std::function<std::string(Connection&)> read;
        long long commands;
    } cases[] = {
        {"a text", [&](Connection& c) { return fetchValue(c, settings, {}).value_or(""); }, 1},
        {"reads together",
         [&](Connection& c) {
             std::vector<ReadResult> results;
             fetchGroup(c, {"SELECT 1", settings}, results);
             return std::string(results[1].rows.cell(0, 0).text);
         },
         1},
        {"a prepared read",
         [&](Connection& c) { return fetchValue(c, settings + ", ?", {""}).value_or(""); }, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.first);
        runAsAdmin("SET GLOBAL general_log = 0; TRUNCATE TABLE mysql.general_log;"
                   "SET GLOBAL log_output = 'TABLE'; SET GLOBAL general_log = 1");
        Connection c;
        link(c, false);
        c.setAutoCommit(false);
        c.connect();
        std::string held;
        EXPECT_EQ(commandsOf([&] { held = k.read(c); }), k.commands);
        EXPECT_NE(held.find("STRICT_ALL_TABLES"), std::string::npos) << held;
        EXPECT_EQ(held.substr(held.size() - 4), "|OFF") << held;
        EXPECT_EQ(commandsOf([&] { k.read(c); }), 1);
        EXPECT_EQ(queryValue("SELECT COUNT(*) FROM mysql.general_log WHERE thread_id = " +
                             std::to_string(c.sessionId()) + " AND argument LIKE '%SET SESSION%'"),
                  "1")
            << "the settings are sent once";
        runAsAdmin("SET GLOBAL general_log = 0; TRUNCATE TABLE mysql.general_log");
    }
}

TEST_F(GroupedReads, WithoutTheSwitchEachReadGoesByItself) {
    www.setGroupedReads(false);
    www.connect();
    std::vector<ReadResult> results;
    EXPECT_EQ(commandsOf([&] {
                  fetchGroup(www, {"SELECT nazwa FROM ects_opis WHERE id_opisu = '2'", "SELECT 7"},
                             results);
              }),
              2);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].rows.values(0), (RowValues{"B"}));
    EXPECT_EQ(results[1].rows.values(0), (RowValues{"7"}));
    EXPECT_NE(errorOf([&] { fetchGroup(www, {"SELECT 1; SELECT 2"}, results); }).find("syntax"),
              std::string::npos)
        << "one text, one statement";
}

// A description and two of its detail lists.
class GroupedDetails : public GroupedReads {
protected:
    void SetUp() override {
        GroupedReads::SetUp();
        opis.setConnection(&www);
        opis.setTableName("ects_opis");
        for (Table* t : {&lektury, &wymagania}) {
            t->setConnection(&www);
            t->setMaster(&opisSource, "id_opisu", "id_opisu");
        }
        lektury.setTableName("ects_wyst_lektury");
        wymagania.setTableName("ects_wyst_wymagan");
        opis.open();
    }
    static std::vector<std::string> texts(Table& t, const char* column) {
        std::vector<std::string> out;
        for (int r = 0; r < t.displayCount(); ++r)
            out.push_back(std::string(t.displayCell(r, t.field(column).index()).text));
        return out;
    }
    using Texts = std::vector<std::string>;
    void expectOn(const char* name, const Texts& readings, const Texts& requirements) {
        EXPECT_EQ(opis.field("nazwa").asText(), name);
        EXPECT_EQ(texts(lektury, "lektura"), readings);
        EXPECT_EQ(texts(wymagania, "wymaganie"), requirements);
    }

    Table opis;
    DataSource opisSource{&opis};
    Table lektury, wymagania;
};

TEST_F(GroupedDetails, DetailTablesReadTheirRowsTogetherWhenTheyOpenAndWhenTheMasterMoves) {
    EXPECT_EQ(commandsOf([&] {
                  lektury.open();
                  wymagania.open();
              }),
              1)
        << "the second takes what the first read for it";
    expectOn("A", {"a1", "a2"}, {"wa"});
    EXPECT_EQ(commandsOf([&] { opis.next(); }), 1);
    expectOn("B", {"b1"}, {"wb1", "wb2"});
    EXPECT_EQ(commandsOf([&] { opis.next(); }), 1);
    expectOn("C", {}, {});
    // Opened while the master stands elsewhere, a table reads its own rows.
    wymagania.close();
    lektury.close();
    lektury.open();
    opis.first();
    EXPECT_EQ(commandsOf([&] { wymagania.open(); }), 1);
    expectOn("A", {"a1", "a2"}, {"wa"});
}

// The second table's read fails: neither moves, and the rows the first
// read for the failed move are not taken by a later one.
TEST_F(GroupedDetails, AFailedReadOfOneTableLeavesTheMoveUndoneForAll) {
    lektury.open();
    wymagania.open();
    runAsAdmin("RENAME TABLE www.ects_wyst_wymagan TO www.ects_wyst_wymagan_away");
    std::string error = errorOf([&] { opis.next(); });
    EXPECT_NE(error.find("ects_wyst_wymagan"), std::string::npos) << error;
    expectOn("A", {"a1", "a2"}, {"wa"});
    EXPECT_EQ(opis.recNo(), 0);
    runAsAdmin("RENAME TABLE www.ects_wyst_wymagan_away TO www.ects_wyst_wymagan;"
               "INSERT INTO www.ects_wyst_lektury (id, id_opisu, lektura) VALUES (4, 2, 'b2')");
    opis.next();
    expectOn("B", {"b1", "b2"}, {"wb1", "wb2"});
}

// A move given up by a link after the detail tables read their rows for it
// (a link of another data source) leaves them nothing: what they show next
// for that row is read then.
TEST_F(GroupedDetails, AMoveGivenUpLeavesNoRowsReadForItBehind) {
    struct Refusing : DataLink {
        bool refuse = true;
        void prepareMove() override {
            if (std::exchange(refuse, false))
                throw DatabaseError("not now");
        }
    } refusing;
    DataSource other{&opis};
    refusing.setDataSource(&other);
    lektury.open();
    wymagania.open();
    EXPECT_EQ(errorOf([&] { opis.next(); }), "not now");
    expectOn("A", {"a1", "a2"}, {"wa"});
    runAsAdmin("INSERT INTO www.ects_wyst_lektury (id, id_opisu, lektura) VALUES (4, 2, 'b2');"
               "INSERT INTO www.ects_wyst_wymagan (id, id_opisu, wymaganie) VALUES (4, 2, 'wb3')");
    opis.setFilter("nazwa", "B");
    opis.setFiltered(true); // onto B, with no move to get ready for
    expectOn("B", {"b1", "b2"}, {"wb1", "wb2", "wb3"});
}

// A master that fetches a row as it moves onto it reads that row and its
// details' rows in one exchange. When that read fails, master and details
// stay where they were, and nothing read for the move is kept.
TEST_F(GroupedDetails, AMoveOntoARowNotYetFetchedReadsItWithItsDetailsInOneExchange) {
    runAsAdmin("INSERT INTO www.ects_opis (id_opisu, nazwa) SELECT seq, CONCAT('N', seq)"
               " FROM www.seq_4_to_200;"
               "INSERT INTO www.ects_wyst_lektury (id, id_opisu, lektura) VALUES (9, 150, 'n150')");
    opis.close();
    opis.setFetchOnDemand(true);
    opis.open();
    lektury.open();
    wymagania.open();
    expectOn("A", {"a1", "a2"}, {"wa"});

    EXPECT_EQ(commandsOf([&] { opis.locate("id_opisu", 150); }), 1);
    expectOn("N150", {"n150"}, {});
    EXPECT_EQ(commandsOf([&] { opis.next(); }), 1) << "fetched already: the details alone";
    expectOn("N151", {}, {});

    runAsAdmin("RENAME TABLE www.ects_wyst_wymagan TO www.ects_wyst_wymagan_away");
    std::string error = errorOf([&] { opis.locate("id_opisu", 50); });
    EXPECT_NE(error.find("ects_wyst_wymagan"), std::string::npos) << error;
    expectOn("N151", {}, {});
    runAsAdmin("RENAME TABLE www.ects_wyst_wymagan_away TO www.ects_wyst_wymagan;"
               "INSERT INTO www.ects_wyst_lektury (id, id_opisu, lektura) VALUES (10, 50, 'n50');"
               "INSERT INTO www.ects_wyst_wymagan (id, id_opisu, wymaganie) VALUES (9, 50, 'w50')");
    opis.locate("id_opisu", 50);
    expectOn("N50", {"n50"}, {"w50"});
}

// A key that is not a whole number never goes into a statement's text: each
// table reads its rows alone, the key bound.
TEST_F(GroupedDetails, AKeyThatIsNoWholeNumberIsBoundInReadsOfTheirOwn) {
    runAsAdmin("INSERT INTO www.ects_wyst_lektury (id, id_opisu, lektura) VALUES (4, 2, 'B');"
               "INSERT INTO www.ects_wyst_wymagan (id, id_opisu, wymaganie) VALUES (4, 2, 'B')");
    EXPECT_EQ(commandsOf([&] {
                  for (Table* t : {&lektury, &wymagania}) {
                      t->setMaster(&opisSource, "nazwa", t == &lektury ? "lektura" : "wymaganie");
                      t->open();
                  }
              }),
              4)
        << "prepared and run, each";
    EXPECT_EQ(commandsOf([&] { opis.next(); }), 2) << "run again, each";
    EXPECT_EQ(texts(lektury, "lektura"), (Texts{"B"}));
    EXPECT_EQ(texts(wymagania, "wymaganie"), (Texts{"B"}));
}

// The key the server has just given a new master row names no detail rows:
// they are not read, and the rows of the row the master stood on before
// come back unread when it returns there at once.
TEST_F(GroupedDetails, ANewMasterRowsDetailsAreNotReadNorThoseItCameFrom) {
    lektury.open();
    wymagania.open();
    opis.insert();
    opis.field("nazwa").setText("D");
    runAsAdmin("INSERT INTO www.ects_wyst_lektury (id, id_opisu, lektura) VALUES (9, 1, 'a3')");
    EXPECT_EQ(commandsOf([&] { opis.post(); }), 5)
        << "START TRANSACTION, the insert prepared and run (and closed), COMMIT";
    expectOn("D", {}, {});
    EXPECT_TRUE(lektury.masterRowsRead());
    EXPECT_EQ(commandsOf([&] { opis.locate("id_opisu", 1); }), 0);
    expectOn("A", {"a1", "a2"}, {"wa"});
    EXPECT_EQ(commandsOf([&] { opis.locate("id_opisu", 4); }), 1);
    EXPECT_EQ(commandsOf([&] { opis.locate("id_opisu", 1); }), 1) << "not at once: read afresh";
    expectOn("A", {"a1", "a2", "a3"}, {"wa"});
}

} // namespace
