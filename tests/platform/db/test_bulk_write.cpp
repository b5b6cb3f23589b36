#include "platform/db/bulk_write.h"
#include "platform/db/connection.h"
#include "platform/db/server_call.h"
#include "tests/support/error_of.h"
#include "tests/support/relay.h"
#include "tests/support/test_server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::db;
using test_support::errorOf;
using test_support::queryValue;
using test_support::runAsAdmin;

namespace {

// A server with RETURNING, and one without: the keys of new rows then cost
// a statement a row.
struct Way {
    const char* name;
    BulkSupport support;
};
const Way ways[] = {{"keys returned", {true}}, {"a statement a row", {false}}};

// Rows holding what values may hold: nothing, empty text, quotes, Polish
// and long text.
std::vector<RowValues> readings(int count) {
    std::vector<RowValues> rows;
    for (int i = 0; i < count; ++i) {
        Value text = i % 5 == 0   ? Value()
                     : i % 5 == 1 ? Value("")
                     : i % 5 == 2 ? Value("O'Brien \"cytat\" \\ ; --")
                     : i % 5 == 3 ? Value("Zażółć gęślą jaźń " + std::to_string(i))
                                  : Value(std::string(1000, 'x'));
        rows.push_back({std::to_string(100 + i), text, i % 2 ? Value("1") : Value()});
    }
    return rows;
}

// The readings as stored, in key order, a row a line.
std::string storedReadings() {
    return queryValue("SELECT IFNULL(GROUP_CONCAT(CONCAT_WS('|', id_opisu, IFNULL(lektura, 'NULL'),"
                      " IFNULL(podstawowa, 'NULL')) ORDER BY id SEPARATOR '\\n'), '')"
                      " FROM www.ects_wyst_lektury");
}

std::string asLines(const std::vector<RowValues>& rows) {
    std::string out;
    for (const RowValues& row : rows) {
        std::string line;
        for (const Value& v : row)
            line += (line.empty() ? "" : "|") + v.value_or("NULL");
        out += (out.empty() ? "" : "\n") + line;
    }
    return out;
}

// The program's account over a relay that counts the commands it sends.
class BulkWrite : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::resetDatabases();
        test_support::configure(www, "www");
        www.setPort(relay.port());
        www.setTlsMode(Connection::TlsMode::Off);
    }
    // The commands `work` sent to the server: a statement's close has no
    // answer, so one more that has comes after them.
    template <class Work>
    long long commandsOf(Work&& work) {
        const long long before = relay.commands();
        work();
        fetchValue(www, "SELECT 1", {});
        return relay.commands() - before - 1;
    }

    test_support::Relay relay{test_support::testServer().host, test_support::testServer().port};
    Connection www;
};

TEST_F(BulkWrite, TheTestServerReturnsKeys) { EXPECT_TRUE(BulkSupport::of(www).returning); }

// A statement is prepared, run and closed: three commands, of which the
// server answers the first two together and the last not at all.
TEST_F(BulkWrite, ManyRowsGoInOneStatementInTheirOrder) {
    const std::vector<RowValues> rows = readings(40);
    BulkInsert lektury(www, "ects_wyst_lektury", {"id_opisu", "lektura", "podstawowa"});
    lektury.insert({rows.front()}); // the link opened
    EXPECT_EQ(commandsOf([&] { lektury.insert({rows.begin() + 1, rows.end()}); }), 3);
    EXPECT_EQ(storedReadings(), asLines(rows));
}

TEST_F(BulkWrite, EveryWayGivesBackTheKeyEachRowGotInTheRowsOrder) {
    runAsAdmin("CREATE TRIGGER www.klucz BEFORE INSERT ON www.ects_opis FOR EACH ROW"
               " IF NEW.nazwa = 'wybrany' THEN SET NEW.id_opisu = 5000 + NEW.sem; END IF");
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        runAsAdmin("DELETE FROM www.ects_opis");
        BulkInsert opisy(www, "ects_opis", {"nazwa", "sem"}, "id_opisu", way.support);
        opisy.insertTakingKeys({{"pierwszy", "0"}});
        // Not consecutive: another client takes a key between, the trigger
        // one far away.
        runAsAdmin("INSERT INTO www.ects_opis (nazwa) VALUES ('cudzy')");
        std::vector<RowValues> rows;
        for (int i = 1; i <= 30; ++i)
            rows.push_back({i == 7 ? "wybrany" : "opis " + std::to_string(i), std::to_string(i)});
        std::vector<std::string> keys;
        EXPECT_EQ(commandsOf([&] { keys = opisy.insertTakingKeys(rows); }),
                  way.support.returning ? 3 : 30);
        ASSERT_EQ(keys.size(), rows.size());
        EXPECT_EQ(keys[6], "5007") << "the key the trigger chose";
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(queryValue("SELECT sem FROM www.ects_opis WHERE id_opisu = " + keys[i]),
                      *rows[i][1])
                << "row " << i;
    }
    runAsAdmin("DROP TRIGGER www.klucz");
}

TEST_F(BulkWrite, RowsPastTheParametersOneStatementTakesGoInSeveral) {
    // Two values a row: 32,767 rows a statement.
    std::vector<RowValues> rows;
    for (int i = 0; i < 40000; ++i)
        rows.push_back({"n" + std::to_string(i), std::to_string(i % 7)});
    BulkInsert opisy(www, "ects_opis", {"nazwa", "sem"}, "id_opisu");
    www.connect();
    std::vector<std::string> keys;
    EXPECT_EQ(commandsOf([&] { keys = opisy.insertTakingKeys(rows); }), 2 * 3);
    ASSERT_EQ(keys.size(), rows.size());
    EXPECT_EQ(queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = " + keys[32767]),
              "n32767");
    EXPECT_EQ(queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = " + keys.back()),
              "n39999");
    BulkInsert lektury(www, "ects_wyst_lektury", {"id_opisu", "lektura", "podstawowa"});
    rows.clear();
    for (int i = 0; i < 30000; ++i)
        rows.push_back({keys[std::size_t(i)], "l" + std::to_string(i), Value()});
    EXPECT_EQ(commandsOf([&] { lektury.insert(rows); }), 2 * 3) << "21,845 rows a statement";
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_wyst_lektury"), "30000");
}

// A value the server would round is refused, whichever way it went.
TEST_F(BulkWrite, AWarningFailsTheInsert) {
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        BulkInsert opisy(www, "ects_opis", {"nazwa", "punkty_za_przedmiot"}, "id_opisu",
                         way.support);
        const std::vector<RowValues> rows{{"a", "1.5"}, {"b", "2.25"}};
        const char* rounded = "SQL Error: Data truncated for column 'punkty_za_przedmiot' at row ";
        EXPECT_EQ(errorOf([&] { opisy.insert(rows); }).rfind(rounded, 0), 0u);
        EXPECT_EQ(errorOf([&] { opisy.insertTakingKeys(rows); }).rfind(rounded, 0), 0u);
    }
}

// A link lost between two inserts is replaced at the next, the statement
// kept for one row prepared anew on it; the write the loss struck is not
// repeated.
// The server closed the link: the next insert goes on a new one.
TEST_F(BulkWrite, ALinkClosedBetweenTwoInsertsIsReplacedBeforeTheNext) {
    BulkInsert lektury(www, "ects_wyst_lektury", {"id_opisu", "lektura", "podstawowa"});
    BulkInsert opisy(www, "ects_opis", {"nazwa", "sem"}, "id_opisu", {false});
    lektury.insert(readings(3));
    opisy.insertTakingKeys({{"pierwszy", "1"}});
    test_support::killConnection(www);
    EXPECT_EQ(errorOf([&] { lektury.insert(readings(2)); }), "no error");
    EXPECT_EQ(opisy.insertTakingKeys({{"drugi", "2"}}).size(), 1u);
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_wyst_lektury"), "5");
    EXPECT_EQ(queryValue("SELECT GROUP_CONCAT(nazwa ORDER BY id_opisu) FROM www.ects_opis"),
              "pierwszy,drugi");
}

} // namespace
