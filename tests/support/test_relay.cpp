/*
 * Puts the relay between the program's own Connection and the test server and looks at a fault
 * from three sides: the error the client gets, the strikes the relay reports, and what the server
 * then holds. The fixture resets the databases and gives its tests a relay and a connection set up
 * to go through it. A test usually connects, arms a fault, runs a command and then calls struck(),
 * which also empties the list for the next check. The server's state is read with queryValue,
 * which is not told the relay's port, so these reads neither use up an armed count nor need the
 * relay.
 */
#include "tests/support/relay.h"

#include "platform/db/bulk_write.h"
#include "platform/db/connection.h"
#include "platform/db/row_store.h"
#include "platform/db/server_call.h"
#include "tests/support/error_of.h"
#include "tests/support/test_server.h"

#include <errmsg.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using platform::db::Connection;
using test_support::errorOf;
using test_support::queryValue;
using test_support::Relay;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// The first value a read gives; a lost link is replaced once, as for any read.
std::string valueOf(Connection& c, const std::string& sql,
                    const platform::db::RowValues& parameters = {}) {
    std::vector<platform::db::Column> columns;
    platform::db::RowStore rows;
    platform::db::fetchAll(c, sql, parameters, columns, rows);
    // No row and an SQL NULL both come back as "", so a test that must tell a failed read from a
    // good one should expect a text that is not empty.
    if (rows.size() == 0 || rows.cell(0, 0).null)
        return "";
    return std::string(rows.cell(0, 0).text);
}

// The client library's own words for a link that is gone.
::testing::AssertionResult losesItsLink(const std::function<void()>& action) {
    // The code stays 0 if the action raises nothing, which then counts as a failure. Both client
    // codes are accepted because the same cut can show as either: lost while waiting for an
    // answer, or gone when the next command is sent.
    unsigned code = 0;
    std::string error = errorOf(action, &code);
    if (code == CR_SERVER_LOST || code == CR_SERVER_GONE_ERROR)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not a lost link: " << error << " (" << code << ")";
}

bool eventually(const std::function<bool()>& holds, std::chrono::milliseconds within = 10s) {
    for (auto end = Clock::now() + within; Clock::now() < end; std::this_thread::sleep_for(20ms))
        if (holds())
            return true;
    // One last look after the deadline, so that a condition that came true during the final sleep
    // still counts.
    return holds();
}

bool sessionEnds(unsigned long id) {
    // The server notices a closed socket in its own time, so the process list is polled until the
    // id is no longer in it.
    return eventually([&] {
        return queryValue("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE id = " +
                          std::to_string(id)) == "0";
    });
}

// At 54 characters it is under the 60 that a strike keeps, so tests can compare the reported text
// with the whole statement.
const char* insertForm = "INSERT INTO ects_formy_zajec (forma) VALUES ('wykład')";

class RelayTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::resetDatabases();
        // This sets the connection up without opening a link. A test whose count must leave out
        // the packets and commands of connecting calls connect(), or runs a first statement,
        // before it arms the fault.
        through(c);
    }
    // The catalogue's database through the relay, in clear.
    void through(Connection& link) {
        test_support::configure(link, "www");
        link.setPort(relay.port());
        link.setTlsMode(Connection::TlsMode::Off);
    }
    // GROUP_CONCAT over an empty table is NULL, hence the IFNULL: "" means no rows. Two rows would
    // read "wykład,wykład", so a write done twice shows as well.
    static std::string forms() {
        return queryValue("SELECT IFNULL(GROUP_CONCAT(forma ORDER BY id), '')"
                          " FROM www.ects_formy_zajec");
    }

    // Declared before c, so that the port is known when SetUp configures c, and so that c is
    // destroyed first, while the relay still runs.
    Relay relay{test_support::testServer().host, test_support::testServer().port};
    Connection c;
};

TEST_F(RelayTest, PassesStatementsAndLargeValuesOnManyLinksAtOnce) {
    std::vector<std::unique_ptr<Connection>> links;
    for (int i = 0; i < 8; ++i) {
        links.push_back(std::make_unique<Connection>());
        through(*links.back());
        links.back()->connect();
    }
    EXPECT_EQ(relay.openLinks(), 8);
    // Taken after the links are open, so the commands of connecting do not count. The check is for
    // at least 200, since a read with parameters is a prepare and an execute.
    const long long before = relay.commands();
    for (int round = 0; round < 25; ++round)
        for (std::size_t i = 0; i < links.size(); ++i)
            ASSERT_EQ(
                valueOf(*links[i], "SELECT ? + ?", {std::to_string(round), std::to_string(i)}),
                std::to_string(round + int(i)));
    EXPECT_GE(relay.commands() - before, 8 * 25) << "every read was a command forwarded";

    // A megabyte each way, bound and in a result, and one in the text protocol.
    std::string big(1 << 20, ' ');
    // The pattern repeats every 26 characters, which divides no power of two: a lost block of 4096
    // would shift the letters by 14 and show in the comparison.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = char('a' + i % 26);
    // Compared inside EXPECT_TRUE, so that a failure does not print a megabyte of text.
    EXPECT_TRUE(valueOf(c, "SELECT CONCAT(?, 'ż')", {big}) == big + "ż");
    std::string pairs;
    for (int i = 0; i < (1 << 19); ++i)
        pairs += "ab";
    EXPECT_TRUE(valueOf(c, "SELECT REPEAT('ab', 524288)") == pairs);
    EXPECT_FALSE(c.isEncrypted());
    EXPECT_TRUE(relay.struck().empty());
}

// A result of many small rows comes in reads that end inside a packet and
// hold many: each packet is still counted once.
TEST_F(RelayTest, PacketsSplitAcrossReadsAreCountedOnce) {
    c.connect();
    // The column count, its description, 100,000 rows, the end: a cut at
    // the 60,000th falls among the rows.
    relay.cutAtPacket(60'000);
    // The join offers 400 x 400 = 160,000 pairs, enough to fill the limit. The cut spoils the
    // first read midway; the fault is then spent, so the second read passes whole.
    EXPECT_EQ(valueOf(c, "WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                         " WHERE i < 400) SELECT a.i FROM n a JOIN n b LIMIT 100000"),
              "1")
        << "read again on a new link";
    auto struck = relay.struck();
    ASSERT_EQ(struck.size(), 1u);
    EXPECT_EQ(struck[0].what, "server to client");
}

// Its commands cannot be read, so they are not taken for commands either.
TEST_F(RelayTest, ATlsLinkIsPassedOnUntouched) {
    Connection tls;
    through(tls);
    tls.setTlsMode(Connection::TlsMode::Required);
    // Armed for the very first command, so a single one recognised on the TLS link would strike
    // and show in struck().
    relay.cutAtStatement(1, Relay::When::Before);
    EXPECT_EQ(valueOf(tls, "SELECT 'przez TLS'"), "przez TLS");
    EXPECT_TRUE(tls.isEncrypted());
    EXPECT_TRUE(relay.struck().empty());
    relay.disarm();
}

TEST_F(RelayTest, ACutBeforeAStatementKeepsItFromTheServerACutAfterLetsItRun) {
    struct Case {
        Relay::When when;
        const char* stored;
    } cases[] = {{Relay::When::Before, ""}, {Relay::When::After, "wykład"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.stored);
        // Clears the row that an earlier case may have stored, as both cases compare the whole
        // table.
        test_support::runAsAdmin("DELETE FROM www.ects_formy_zajec");
        c.connect();
        const unsigned long session = c.sessionId();
        relay.cutAtStatement(1, k.when);
        EXPECT_TRUE(losesItsLink([&] { c.execute(insertForm); }));
        // Read without waiting, so the test also demands that an After cut comes no sooner than
        // the server's work. It shows too that the client did not repeat the write on a new link:
        // that would give "wykład" for Before and "wykład,wykład" for After.
        EXPECT_EQ(forms(), k.stored);
        auto struck = relay.struck();
        ASSERT_EQ(struck.size(), 1u);
        EXPECT_EQ(struck[0].fault, Relay::Fault::Statement);
        EXPECT_EQ(struck[0].what, insertForm);
        EXPECT_TRUE(sessionEnds(session)) << "the server saw the link end";
        // Struck once: the next statement goes through on a new link.
        c.execute("DO 1");
        EXPECT_EQ(forms(), k.stored);
    }
}

TEST_F(RelayTest, ACutLinkRollsBackWhatItsSessionHadNotCommitted) {
    c.begin();
    c.execute(insertForm);
    const unsigned long session = c.sessionId();
    relay.cutAtStatement(1, Relay::When::Before);
    EXPECT_TRUE(losesItsLink([&] { c.commit(); }));
    // Waited for before the table is read: other sessions do not see an uncommitted row anyway, so
    // an empty table proves the rollback only once the session is gone.
    EXPECT_TRUE(sessionEnds(session));
    EXPECT_EQ(forms(), "");
    EXPECT_EQ(relay.struck().at(0).what, "COMMIT");
}

TEST_F(RelayTest, StatementsAreCountedFromTheArmingAcrossLinks) {
    Connection other;
    through(other);
    c.execute("DO 0"); // before the arming: not counted
    // Opened before the arming, so that its login and settings stay out of the count. The three
    // commands counted are then DO 1 on c, DO 2 on other and DO 3 on c.
    other.connect();
    relay.cutAtStatement(3, Relay::When::Before);
    c.execute("DO 1");
    other.execute("DO 2");
    EXPECT_TRUE(losesItsLink([&] { c.execute("DO 3"); }));
    auto struck = relay.struck();
    ASSERT_EQ(struck.size(), 1u);
    EXPECT_EQ(struck[0].what, "DO 3");
    EXPECT_EQ(struck[0].link, 1) << "c's link, the first accepted";
    other.execute("DO 4");
}

// A prepared statement's execution is told by the text it was prepared
// from, cut to 60 characters, whole UTF-8 letters.
TEST_F(RelayTest, AnExecutionIsToldByItsPreparedText) {
    const std::string text =
        "SELECT CONCAT(?, ' — zażółć gęślą jaźń, zażółć gęślą jaźń, zażółć gęślą jaźń') AS tekst";
    c.connect();
    // The first command is the prepare, the second the execute.
    relay.cutAtStatement(2, Relay::When::Before);
    // The read loses its link at the execution and is read again on a new one.
    EXPECT_EQ(valueOf(c, text, {"x"}),
              "x — zażółć gęślą jaźń, zażółć gęślą jaźń, zażółć gęślą jaźń");
    auto struck = relay.struck();
    ASSERT_EQ(struck.size(), 1u);
    // The 60 characters are counted in letters, not bytes, and without the "execute: " in front;
    // the last of them is the z that begins the third "zażółć".
    EXPECT_EQ(struck[0].what,
              "execute: SELECT CONCAT(?, ' — zażółć gęślą jaźń, zażółć gęślą jaźń, z");
}

// One sent right behind its prepare, before the statement has a number, is
// told by the text prepared.
TEST_F(RelayTest, AnExecutionSentWithItsPrepareIsToldByItsText) {
    c.connect();
    platform::db::BulkInsert forms(c, "ects_formy_zajec", {"forma"});
    // The statement's text depends on the number of rows, so nothing can be prepared before insert
    // is called. Its prepare is command 1 and the execute sent along with it is command 2.
    relay.cutAtStatement(2, Relay::When::Before);
    EXPECT_TRUE(losesItsLink([&] { forms.insert({{"seminarium"}, {"projekt"}}); }));
    auto struck = relay.struck();
    ASSERT_EQ(struck.size(), 1u);
    EXPECT_EQ(struck[0].what, "execute: INSERT INTO `ects_formy_zajec` (`forma`) VALUES (?), (?)");
}

TEST_F(RelayTest, APacketCutStrikesWhereverItFallsAlsoWhileLoggingIn) {
    int whileLoggingIn = 0, k = 1;
    // Each round connects afresh with the cut one packet later, until k is greater than the number
    // of packets that connecting takes. That round succeeds with nothing struck, so k - 1 packets
    // were cut before it.
    for (;; ++k) {
        ASSERT_LT(k, 30) << "connecting never got past the cut";
        c.disconnect();
        relay.cutAtPacket(k);
        unsigned code = 0;
        std::string error = errorOf([&] { c.connect(); }, &code);
        auto struck = relay.struck();
        if (error == "no error") {
            EXPECT_TRUE(struck.empty());
            break;
        }
        EXPECT_TRUE(code == CR_SERVER_LOST || code == CR_SERVER_GONE_ERROR) << k << ": " << error;
        ASSERT_EQ(struck.size(), 1u) << k;
        EXPECT_EQ(struck[0].fault, Relay::Fault::Packet);
        if (struck[0].what.find("logging in") != std::string::npos)
            ++whileLoggingIn;
    }
    // The last round's cut is still armed, as connecting took fewer than k packets; left so, it
    // could strike the read below.
    relay.disarm();
    EXPECT_GE(whileLoggingIn, 3) << "the greeting, the login and the server's answer";
    EXPECT_GT(k - 1, whileLoggingIn) << "the session's own settings follow the login";
    EXPECT_EQ(valueOf(c, "SELECT 'dalej'"), "dalej");
}

TEST_F(RelayTest, ALostCommitAnswerLeavesTheCommitToTheServer) {
    c.begin();
    c.execute(insertForm);
    relay.loseCommitAnswer();
    EXPECT_TRUE(losesItsLink([&] { c.commit(); }));
    // The client's side is closed without waiting for the server, so the commit may still be under
    // way here and has to be polled for.
    EXPECT_TRUE(eventually([] { return forms() == "wykład"; }));
    auto struck = relay.struck();
    ASSERT_EQ(struck.size(), 1u);
    EXPECT_EQ(struck[0].fault, Relay::Fault::CommitAnswer);
    EXPECT_EQ(struck[0].what, "COMMIT");
}

TEST_F(RelayTest, ADelayedCommitReachesTheServerOnlyAfterTheDelay) {
    c.begin();
    c.execute(insertForm);
    const auto delay = 1500ms;
    relay.loseCommitAnswer(delay);
    // Taken before the commit is sent, so the time measured cannot come out shorter than the delay
    // the relay kept.
    const auto start = Clock::now();
    EXPECT_TRUE(losesItsLink([&] { c.commit(); }));
    EXPECT_EQ(forms(), "") << "the client heard of the loss before the server had the commit";
    EXPECT_TRUE(eventually([] { return forms() == "wykład"; }));
    EXPECT_GE(Clock::now() - start, delay);
}

// The session that would have committed is ended first: the late COMMIT
// finds no session to commit.
TEST_F(RelayTest, ADelayedCommitOfAnEndedSessionNeverLands) {
    c.begin();
    c.execute(insertForm);
    const unsigned long session = c.sessionId();
    relay.loseCommitAnswer(2s);
    EXPECT_TRUE(losesItsLink([&] { c.commit(); }));
    test_support::runAsAdmin("KILL CONNECTION " + std::to_string(session));
    EXPECT_TRUE(sessionEnds(session));
    // A link counts as open until both of its sides have ended, so zero means the relay no longer
    // holds the commit. Reading the table sooner could pass merely because the delay was not over.
    EXPECT_TRUE(eventually([&] { return relay.openLinks() == 0; })) << "the commit was dropped";
    EXPECT_EQ(forms(), "");
}

// A COMMIT, or a write that commits itself: as a query or as a prepared
// statement's execute (prepared alone, or with it in one exchange), on a
// link in auto-commit outside a transaction.
TEST_F(RelayTest, OnlyACommandThatCommitsLosesItsAnswer) {
    using platform::db::executeWrite;
    const std::string update = "UPDATE ects_formy_zajec SET forma_a = ? WHERE id > ?";
    // `commits` says whether the answer must be lost. Some cases carry a telling word where it
    // must not count: COMMIT inside a string, UPDATE as a column's name, COMMIT with more words
    // after it.
    struct Case {
        const char* name;
        bool autoCommit, inTransaction;
        std::function<void(Connection&)> command;
        bool commits;
    } cases[] = {
        {"COMMIT", true, false, [](Connection& l) { l.execute("COMMIT"); }, true},
        {"commit, spaced", true, false, [](Connection& l) { l.execute(" commit\n"); }, true},
        {"Commit", true, false, [](Connection& l) { l.execute("Commit"); }, true},
        {"a read", true, false, [](Connection& l) { l.execute("SELECT 'COMMIT'"); }, false},
        {"ROLLBACK", true, false, [](Connection& l) { l.execute("ROLLBACK"); }, false},
        {"COMMIT AND CHAIN", true, false, [](Connection& l) { l.execute("COMMIT AND CHAIN"); },
         false},
        {"a write", true, false, [](Connection& l) { l.execute(insertForm); }, true},
        {"a write, spaced", true, false,
         [](Connection& l) { l.execute(" delete FROM ects_formy_zajec"); }, true},
        {"a write in a transaction", true, true, [](Connection& l) { l.execute(insertForm); },
         false},
        {"a write without auto-commit", false, false, [](Connection& l) { l.execute(insertForm); },
         false},
        {"a write prepared and run at once", true, false,
         [&](Connection& l) {
             executeWrite(l, update, {"x", "0"});
         },
         true},
        {"the same in a transaction", true, true,
         [&](Connection& l) {
             executeWrite(l, update, {"x", "0"});
         },
         false},
        {"a write prepared before", true, false,
         [&](Connection& l) {
             platform::db::PreparedWrite(l, update).execute({"x", "0"});
         },
         true},
        {"a read prepared", true, false,
         [](Connection& l) { valueOf(l, "SELECT ? + 1 AS `UPDATE`", {"1"}); }, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new connection for each case, so that no auto-commit setting or open transaction
        // carries over from the one before.
        Connection l;
        through(l);
        l.setAutoCommit(k.autoCommit);
        l.connect();
        if (k.inTransaction)
            l.begin();
        relay.loseCommitAnswer();
        std::string error = errorOf([&] { k.command(l); });
        EXPECT_EQ(error != "no error", k.commits) << error;
        // The error alone would not do: valueOf reads again on a new link, so a wrong strike on
        // the prepared read would go unseen but for this count.
        EXPECT_EQ(relay.struck().size(), k.commits ? 1u : 0u);
        // Where the command did not commit, the fault is still armed and must not reach into the
        // next case.
        relay.disarm();
    }
}

TEST_F(RelayTest, AwayCutsEveryLinkAndRefusesNewOnesUntilBack) {
    Connection other, fresh;
    through(other);
    through(fresh);
    c.connect();
    other.connect();
    relay.setAway(true);
    EXPECT_EQ(relay.openLinks(), 0) << "cut before setAway returned";
    // The cut link shows itself closed: a new one is asked for, and refused.
    EXPECT_TRUE(losesItsLink([&] { c.execute("DO 1"); }));
    EXPECT_TRUE(losesItsLink([&] { fresh.connect(); }));
    int away = 0;
    for (const auto& s : relay.struck())
        away += s.fault == Relay::Fault::Away;
    // The links of c and other are cut; then c, asking for a new link, and fresh are refused. The
    // connection other tries nothing while the relay is away and so adds no strike.
    EXPECT_EQ(away, 4) << "two links cut, two refused";

    relay.setAway(false);
    fresh.connect();
    EXPECT_EQ(valueOf(fresh, "SELECT 'znowu'"), "znowu");
    EXPECT_EQ(valueOf(other, "SELECT 'też'"), "też") << "read again on a new link";
}

TEST_F(RelayTest, AFaultStrikesOnceAndDisarmDropsWhatHasNotStruck) {
    relay.cutAtStatement(1, Relay::When::Before);
    relay.cutAtPacket(1);
    relay.loseCommitAnswer();
    relay.disarm();
    // This transaction would have set off each of the three faults: it sends packets, statements
    // and a COMMIT.
    c.begin();
    c.execute(insertForm);
    c.commit();
    EXPECT_EQ(forms(), "wykład");
    EXPECT_TRUE(relay.struck().empty());

    relay.cutAtStatement(1, Relay::When::Before);
    EXPECT_TRUE(losesItsLink([&] { c.execute("DO 1"); }));
    for (int i = 0; i < 5; ++i)
        c.execute("DO 2");
    EXPECT_EQ(relay.struck().size(), 1u);
    EXPECT_TRUE(relay.struck().empty()) << "told once";
}

// Its end does not wait for its links, nor for a commit it holds back.
TEST(RelayEnd, EndsAtOnceWithItsLinksOpenAndTheirClientsSeeThemLost) {
    test_support::resetDatabases();
    // Declared outside the block, so that the connections outlive the relay and can be used after
    // its end.
    Connection a, b;
    unsigned long sessions[2] = {0, 0};
    const auto start = Clock::now();
    {
        Relay relay(test_support::testServer().host, test_support::testServer().port);
        for (Connection* c : {&a, &b}) {
            test_support::configure(*c, "www");
            c->setPort(relay.port());
            c->setTlsMode(Connection::TlsMode::Off);
        }
        EXPECT_EQ(valueOf(a, "SELECT 1"), "1");
        b.begin();
        // Both ids are taken while the links are up; b's is lost to the client by the time its
        // session is looked for.
        sessions[0] = a.sessionId();
        sessions[1] = b.sessionId();
        b.execute(insertForm);
        // Far longer than the 10 seconds allowed below, so a relay that waited for the held commit
        // before ending would fail the test.
        relay.loseCommitAnswer(30s);
        EXPECT_TRUE(losesItsLink([&] { b.commit(); }));
    }
    EXPECT_LT(Clock::now() - start, 10s);
    // Its link found closed, the client asks for a new one, with no relay to take it.
    EXPECT_NE(errorOf([&] { a.execute("DO 1"); }), "no error");
    EXPECT_FALSE(a.isConnected());
    EXPECT_TRUE(sessionEnds(sessions[0]));
    EXPECT_TRUE(sessionEnds(sessions[1]));
    // Read after both sessions have ended, when b's insert can no longer be committed.
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_formy_zajec"), "0");
}

} // namespace
