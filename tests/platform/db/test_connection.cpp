/*
 * Exercises Connection against a live test server: which settings reach the session, which server
 * is chosen, what text a failure carries, and what becomes of work when a link is lost. A
 * Connection is configured from the test server's details, altered, then opened by connect() or
 * simply by its first use. The results are read on the same link through serverValue, or from
 * outside through test_support::queryValue where the link under test may be gone or in a
 * transaction. The server-wide SQL mode is put back after its test, and the tests that insert rows
 * start from a reset database.
 */
#include "platform/db/client_error.h"
#include "platform/db/connection.h"
#include "platform/db/database_error.h"
#include "platform/db/row_store.h"
#include "platform/db/server_call.h"
#include "tests/support/error_of.h"
#include "tests/support/relay.h"
#include "tests/support/test_server.h"

#include <gtest/gtest.h>
#include <errmsg.h>
#include <mysql.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <tuple>

using platform::db::Connection;
using platform::db::DatabaseError;

namespace {

// Runs the statement straight through the client library, past the connection's own execute, so a
// failure here is not reported to the connection. handle() opens a closed link, which lets a test
// set options and read their effect in one call. The first column of the first row comes back;
// NULL and no row both give an empty string, so a query that must show NULL uses IFNULL.
std::string serverValue(Connection& c, const char* sql) {
    MYSQL* m = c.handle();
    EXPECT_EQ(mysql_query(m, sql), 0) << mysql_error(m);
    MYSQL_RES* result = mysql_store_result(m);
    MYSQL_ROW row = mysql_fetch_row(result);
    std::string value = row && row[0] ? row[0] : "";
    mysql_free_result(result);
    return value;
}

// A loopback port on which nothing listens.
unsigned closedPort() {
    // The zeroed address asks for port 0, for which bind picks a free port; getsockname then tells
    // which one. Once the socket is closed nothing answers there.
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    // The port is kept in network byte order and has to be turned back before it is used as a
    // number.
    return ntohs(a.sin_port);
}

// A session variable given before the link, while it is open, and kept on
// the link that replaces a lost one.
TEST(Connection, SessionVariablesGoWithTheSessionsSettings) {
    // Both settings of grouped reads go through the same steps, since the variables must survive
    // either way of reading.
    for (bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "grouped reads" : "one statement a read");
        Connection c;
        test_support::configure(c, test_support::platformDatabase);
        c.setGroupedReads(grouped);
        c.setSessionVariable("dorv_a", 7);
        c.setSessionVariable("dorv_b", std::nullopt);
        // CONCAT_WS leaves NULL arguments out, so without IFNULL the answer would be "7" and an
        // unset second variable would go unseen.
        EXPECT_EQ(serverValue(c, "SELECT CONCAT_WS('|', @dorv_a, IFNULL(@dorv_b, 'null'))"),
                  "7|null");
        // The link is open by now, so these two must reach the running session; a NULL is replaced
        // by a number and a number by another.
        c.setSessionVariable("dorv_b", -12);
        c.setSessionVariable("dorv_a", 8);
        EXPECT_EQ(serverValue(c, "SELECT CONCAT_WS('|', @dorv_a, @dorv_b)"), "8|-12");
        test_support::killConnection(c);
        // serverValue queries past the connection, which therefore has to be told that the link is
        // gone. The handle() of the next read then opens a new link, where only the connection can
        // have set the variables again.
        c.noteFailure(CR_SERVER_GONE_ERROR);
        EXPECT_EQ(serverValue(c, "SELECT CONCAT_WS('|', @dorv_a, @dorv_b)"), "8|-12")
            << "a new link gets them with its settings";
    }
}

TEST(Connection, ConnectsWithUtf8mb4AndAutoCommit) {
    Connection c;
    test_support::configure(c, test_support::platformDatabase);
    EXPECT_FALSE(c.isConnected());
    c.connect();
    ASSERT_TRUE(c.isConnected());
    EXPECT_STREQ(mysql_character_set_name(c.handle()), "utf8mb4");
    EXPECT_EQ(serverValue(c, "SELECT DATABASE()"), test_support::platformDatabase);
    EXPECT_EQ(serverValue(c, "SELECT @@autocommit"), "1");
    EXPECT_EQ(serverValue(c, "SELECT 'Zażółć gęślą jaźń'"), "Zażółć gęślą jaźń");

    // The handle's address stands for the link: had the second connect() opened another one, the
    // pointer could differ.
    MYSQL* first = c.handle();
    c.connect();
    EXPECT_EQ(c.handle(), first) << "connecting an open connection changes nothing";
    c.disconnect();
    EXPECT_FALSE(c.isConnected());
    // Disconnecting a closed connection is harmless and does not keep it from being opened again.
    c.disconnect();
    c.connect();
    EXPECT_TRUE(c.isConnected());
}

TEST(Connection, CopySettingsTakesEverySettingAndNoLink) {
    Connection first;
    test_support::configure(first, test_support::platformDatabase);
    first.setAutoCommit(false);
    first.setReadTimeout(7);
    first.setWriteTimeout(9);
    // With TLS off the connection opens although the authorities' file named next does not exist;
    // under Verify such a file refuses the link.
    first.setTlsMode(Connection::TlsMode::Off);
    first.setTlsCa("/nie/ma/ca.pem");
    first.setIdleCheck(std::chrono::milliseconds(1234));
    first.setGroupedReads(true);
    first.setInsertReturning(false);
    first.connect();
    Connection second;
    second.copySettings(first);
    // Both connections are compared by this one list of getters. A new setting is covered only
    // when it is added here and also given a value of its own above, as otherwise two equal
    // defaults would pass.
    auto settings = [](const Connection& c) {
        return std::tuple(c.host(), c.port(), c.database(), c.user(), c.password(), c.autoCommit(),
                          c.readTimeout(), c.writeTimeout(), c.tlsMode(), c.tlsCa(), c.idleCheck(),
                          c.groupedReads(), c.insertReturns());
    };
    EXPECT_TRUE(settings(second) == settings(first));
    EXPECT_FALSE(second.isConnected());
    // The copy has no link until here. Reading autocommit as 0 from its own session shows that the
    // setting was applied on connecting, not just carried over as a field.
    second.connect();
    EXPECT_EQ(serverValue(second, "SELECT @@autocommit"), "0")
        << "the settings take effect on the copy's own link";
}

// Several servers: the first that answers, in the order given, each at its
// own port or the connection's; none answering names each and its reason.
TEST(Connection, SeveralServersAreTriedInOrderAndNoneAnsweringNamesEach) {
    const test_support::TestServer& server = test_support::testServer();
    const unsigned dead = closedPort();
    Connection c;
    test_support::configure(c, test_support::platformDatabase);
    c.setPort(server.port);
    // The dead port comes first, so the connection has to move on to index 1. Port 0 in that entry
    // means the port given by setPort, which is the live server's; the last entry is not needed
    // once the second has answered.
    c.setServers({{"127.0.0.1", dead}, {server.host, 0}, {"127.0.0.1", closedPort()}});
    c.connect();
    EXPECT_EQ(c.serverInUse(), 1u);
    EXPECT_EQ(serverValue(c, "SELECT @@port"), std::to_string(server.port));
    // Kept past the disconnect: the same session id must stop counting as one on the server in use
    // when there is no link.
    const unsigned long first = c.sessionId();
    EXPECT_TRUE(c.sessionOnServerInUse(first));
    c.disconnect();
    // Both entries share an address, so only the ports tell them apart in the message.
    c.setServers({{"127.0.0.1", dead}, {"127.0.0.1", dead + 1}});
    const std::string error = test_support::errorOf([&] { c.connect(); });
    // rfind with position 0 finds the text only at the very start, so this pins the opening words
    // and the first server with its reason. What follows the address is the library's and is not
    // compared in full.
    EXPECT_EQ(error.rfind("SQL Error: Żaden z serwerów nie przyjął połączenia: 127.0.0.1:" +
                              std::to_string(dead) + " - Can't connect to server on '127.0.0.1'",
                          0),
              0u)
        << error;
    // The second server follows after a semicolon, in the order given.
    EXPECT_NE(error.find("; 127.0.0.1:" + std::to_string(dead + 1) +
                         " - Can't connect to server on '127.0.0.1'"),
              std::string::npos)
        << error;
    EXPECT_FALSE(c.sessionOnServerInUse(first)) << "no link, no server in use";
}

TEST(Connection, AutoCommitOffIsHonoured) {
    // serverValue opens the link by way of handle(), so the setting is made before there is any
    // session and must be applied as it starts.
    Connection c;
    test_support::configure(c, test_support::platformDatabase);
    c.setAutoCommit(false);
    EXPECT_EQ(serverValue(c, "SELECT @@autocommit"), "0");
}

TEST(Connection, HandleConnectsAClosedConnection) {
    Connection c;
    test_support::configure(c, test_support::platformDatabase);
    ASSERT_NE(c.handle(), nullptr);
    EXPECT_TRUE(c.isConnected());
}

// One way to break a working configuration. The change is made after configure, so the failure
// comes from that single setting.
struct Failure {
    const char* name;
    std::function<void(Connection&)> spoil;
    const char* libraryText; // part of the client library's message
};

TEST(Connection, FailuresCarryTheLibrarysText) {
    const Failure failures[] = {
        {"unknown host", [](Connection& c) { c.setHost("nie-ma-takiego-serwera.invalid"); },
         "nie-ma-takiego-serwera.invalid"},
        {"wrong password", [](Connection& c) { c.setPassword(c.password() + "x"); },
         "Access denied"},
        {"unknown user", [](Connection& c) { c.setUser("nikt"); }, "Access denied"},
        {"nothing listening", [](Connection& c) { c.setPort(closedPort()); }, "Can't connect"},
        {"no such database", [](Connection& c) { c.setDatabase("nie_ma_takiej_bazy"); },
         "nie_ma_takiej_bazy"},
    };
    // Each case gets a fresh Connection, so that one spoiled setting does not carry over to the
    // next.
    for (const Failure& f : failures) {
        Connection c;
        test_support::configure(c, test_support::platformDatabase);
        f.spoil(c);
        try {
            c.connect();
            ADD_FAILURE() << f.name << ": connected";
        } catch (const DatabaseError& e) {
            std::string message = e.what();
            EXPECT_TRUE(message.starts_with("SQL Error: ")) << f.name << ": " << message;
            EXPECT_NE(message.find(f.libraryText), std::string::npos) << f.name << ": " << message;
            // Failures found by the client library itself, such as nothing listening, have to
            // carry a code as well as those the server reports.
            EXPECT_NE(e.serverCode(), 0u) << f.name;
            // The password looked for is the one in use, which in the wrong password case is the
            // altered one. An empty password would be found in any text, so the check depends on
            // it being non-empty, as the last expectation of the loop confirms.
            EXPECT_EQ(message.find(c.password()), std::string::npos) << f.name << ": " << message;
        }
        EXPECT_FALSE(c.isConnected()) << f.name;
        EXPECT_EQ(c.password().empty(), false) << f.name << ": settings are kept";
    }
}

TEST(Connection, LibraryWithoutTextGivesTheFixedMessage) {
    // A handle that has just been made has no error recorded, so the library's text is empty and
    // the fixed message has to stand in for it.
    MYSQL* fresh = mysql_init(nullptr);
    std::string message;
    try {
        platform::db::raiseClientError(fresh);
    } catch (const DatabaseError& e) {
        message = e.what();
    }
    mysql_close(fresh);
    EXPECT_EQ(message, "Can not connect to SQL server");
}

// An option the library does not take refuses the connection by name; the
// options a connection sets are all taken by this library.
TEST(Connection, AnOptionTheLibraryDoesNotTakeIsRefusedByName) {
    // Options are set on a handle before it connects, so no server is needed here.
    MYSQL* fresh = mysql_init(nullptr);
    unsigned on = 1;
    const std::string refused = test_support::errorOf(
        [&] { platform::db::setClientOption(fresh, 9999, "MARIADB_OPT_UNHEARD_OF", &on); });
    // The same handle and value with an option the library knows must pass, which shows that the
    // refusal above comes from the option's number.
    EXPECT_NO_THROW(platform::db::setClientOption(fresh, MYSQL_OPT_LOCAL_INFILE,
                                                  "MYSQL_OPT_LOCAL_INFILE", &on));
    mysql_close(fresh);
    EXPECT_EQ(refused, "SQL Error: Biblioteka klienta MariaDB nie przyjmuje opcji "
                       "MARIADB_OPT_UNHEARD_OF, której wymaga połączenie; potrzebna jest nowsza "
                       "biblioteka (MariaDB Connector/C 3.3 lub nowsza)");
    Connection c;
    test_support::configure(c, test_support::platformDatabase);
    for (auto mode : {Connection::TlsMode::Off, Connection::TlsMode::Preferred})
        for (unsigned timeout : {0u, 30u}) {
            // connect() does nothing on an open connection, so without this the later combinations
            // of mode and timeouts would not be tried at all.
            c.disconnect();
            c.setTlsMode(mode);
            c.setReadTimeout(timeout);
            c.setWriteTimeout(timeout);
            EXPECT_NO_THROW(c.connect());
        }
}

// User, password and port are right, so the missing host is what stops it. The client library
// itself takes a missing host for the local machine; the connection must fail instead, with the
// fixed message.
TEST(Connection, WithoutAHostItDoesNotGuessOne) {
    Connection c;
    c.setUser(test_support::testServer().user);
    c.setPassword(test_support::testServer().password);
    c.setPort(test_support::testServer().port);
    try {
        c.connect();
        ADD_FAILURE() << "connected";
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "Can not connect to SQL server");
    }
    EXPECT_FALSE(c.isConnected());
}

TEST(Connection, ExecuteRaisesTheServersMessage) {
    Connection c;
    test_support::configure(c, test_support::platformDatabase);
    // The server's words are passed on unchanged after the "SQL Error: " prefix.
    try {
        c.execute("SELECT nie_ma FROM form");
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(std::string(e.what()), "SQL Error: Unknown column 'nie_ma' in 'SELECT'");
    }
    EXPECT_TRUE(c.isConnected()) << "a refused statement keeps the connection";
    EXPECT_NO_THROW(c.execute("SELECT 1"));
}

using test_support::errorOf;

// The server's own default mode, whatever it is, is put back after the test.
class ServerMode : public ::testing::Test {
protected:
    // Read before the test changes anything; TearDown runs even when the test fails, so the mode
    // does not leak into other tests.
    void SetUp() override { former_ = test_support::queryValue("SELECT @@GLOBAL.sql_mode"); }
    void TearDown() override {
        test_support::runAsAdmin("SET GLOBAL sql_mode = '" + former_ + "'");
    }

private:
    std::string former_;
};

TEST_F(ServerMode, TheSessionIsStrictWhateverTheServersDefaultAndRefusesWhatWouldBeCut) {
    test_support::resetPlatformDatabase();
    for (const char* global :
         {"", "STRICT_TRANS_TABLES", "STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION"}) {
        // A global mode is taken up only by sessions that start later, so it is set before the
        // connection is opened.
        test_support::runAsAdmin(std::string("SET GLOBAL sql_mode = '") + global + "'");
        Connection c;
        test_support::configure(c, test_support::platformDatabase);
        std::string mode = serverValue(c, "SELECT @@SESSION.sql_mode");
        EXPECT_NE(mode.find("STRICT_ALL_TABLES"), std::string::npos) << global << ": " << mode;
        // The 64 characters are more than the column holds. Outside strict mode the server would
        // cut them and only warn, and the row would be stored.
        std::string error = errorOf(
            [&] { c.execute("INSERT INTO course (course_id, code) VALUES (1, REPEAT('k', 64))"); });
        EXPECT_EQ(error, "SQL Error: Data too long for column 'code' at row 1") << global;
        // Counted from another session: the refused row must not have been stored even in part.
        EXPECT_EQ(test_support::queryValue("SELECT COUNT(*) FROM platform.course"), "0") << global;
    }
}

TEST(Connection, AReadThatWaitsLongerThanTheReadTimeoutFailsInsteadOfFreezing) {
    Connection c;
    test_support::configure(c, test_support::platformDatabase);
    c.setReadTimeout(1);
    unsigned code = 0;
    // The server sends nothing for five seconds while the client waits for one, so the wait ends
    // in a timeout. Its answer could still arrive later and be taken for that of another
    // statement, which is why the link must be given up.
    std::string error = errorOf([&] { c.execute("DO SLEEP(5)"); }, &code);
    EXPECT_TRUE(Connection::isLostLink(code)) << error;
    EXPECT_FALSE(c.isConnected()) << "the link is given up";
    EXPECT_NO_THROW(c.execute("DO 1")) << "and the next use connects again";
}

// A link the server dropped while it lay idle.
// A link the server has closed shows it: it is replaced before the next
// statement, which the server might otherwise have taken or not, unseen. A
// link left idle long is asked whether it is still there (one the server
// left without a word looks no different).
TEST(Connection, ALinkTheServerClosedIsReplacedBeforeUseAndAnIdleOneIsAsked) {
    test_support::Relay relay{test_support::testServer().host, test_support::testServer().port};
    // With 0 ms any link counts as long idle and is asked before use; with an hour the test is
    // over before the question is due.
    for (auto idleCheck : {std::chrono::milliseconds(0), std::chrono::milliseconds(3600000)}) {
        SCOPED_TRACE(std::to_string(idleCheck.count()) + " ms");
        Connection c;
        test_support::configure(c, test_support::platformDatabase);
        c.setPort(relay.port());
        // The relay counts commands as they pass, which needs them in clear.
        c.setTlsMode(Connection::TlsMode::Off);
        c.setIdleCheck(idleCheck);
        c.connect();
        const long long before = relay.commands();
        c.execute("DO 1");
        // At 0 ms a ping and the statement make two commands; at an hour the statement goes alone.
        EXPECT_EQ(relay.commands() - before, idleCheck.count() == 0 ? 2 : 1) << "a ping first";
        const unsigned long killed = test_support::killConnection(c);
        // The kill takes a moment to reach the relay. Up to 250 waits of 20 ms, five seconds in
        // all, let the closing arrive, so that the statement below meets a link already closed and
        // not one dying under it.
        for (int i = 0; i < 250 && relay.openLinks() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // A write: nothing would ever repeat it.
        EXPECT_EQ(errorOf([&] { c.execute("DO 1"); }), "no error");
        // A new session id shows that the statement ran on a replacement link.
        EXPECT_NE(c.sessionId(), killed);
    }
}

TEST(Connection, CommitAndRollbackNeverSucceedOnASessionThatDidNotDoTheWork) {
    test_support::resetPlatformDatabase();
    Connection c;
    test_support::configure(c, test_support::platformDatabase);
    c.setAutoCommit(false);
    // No link has been opened yet, so there is no session whose work could be committed, and
    // success would be a false report.
    EXPECT_NE(errorOf([&] { c.commit(); }), "no error") << "nothing was ever done here";

    c.execute("INSERT INTO course (course_id, name) VALUES (1, 'w transakcji')");
    test_support::killConnection(c);
    // With autocommit off the first insert opened a transaction, which died with its session.
    // Running this insert on a new link would store half of the work.
    EXPECT_NE(errorOf([&] { c.execute("INSERT INTO course (course_id) VALUES (2)"); }), "no error");
    EXPECT_NE(errorOf([&] { c.execute("DO 1"); }), "no error")
        << "the rest of the transaction does not go on on a new link";
    EXPECT_NE(errorOf([&] { c.commit(); }), "no error");
    // The server rolled the first row back when it ended the session, and the second was not sent
    // to a new one.
    EXPECT_EQ(test_support::queryValue("SELECT COUNT(*) FROM platform.course"), "0");
    EXPECT_NE(errorOf([&] { c.rollback(); }), "no error") << "the work was lost, not rolled back";

    // Once commit and rollback have both reported the loss, work starts afresh on a new link, and
    // only this row is found at the end.
    c.execute("INSERT INTO course (course_id, name) VALUES (3, 'po awarii')");
    c.commit();
    EXPECT_EQ(test_support::queryValue("SELECT GROUP_CONCAT(course_id) FROM platform.course"), "3");
}

// A read prepared once is kept on its link: read again, it is only
// executed. A read that failed is prepared anew, and so is every read on the
// link that replaces a lost one.
TEST(Connection, ARepeatedReadIsPreparedOnceOnItsLink) {
    Connection c;
    test_support::configure(c, test_support::platformDatabase);
    // The counter belongs to the session, so it starts from 0 on a new link. It is read by a plain
    // text query, which prepares nothing and so does not disturb the count.
    auto prepared = [&] {
        return serverValue(c, "SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS"
                              " WHERE VARIABLE_NAME = 'COM_STMT_PREPARE'");
    };
    // The text is turned into a string of its own before the row store goes out of scope.
    auto readAs = [&](const char* sql, platform::db::RowValues parameters) {
        std::vector<platform::db::Column> columns;
        platform::db::RowStore rows;
        platform::db::fetchAll(c, sql, parameters, columns, rows);
        return std::string(rows.cell(0, 0).text);
    };
    // The statement's text stays the same from call to call and only the parameters change, which
    // is what makes it a repeated read.
    auto read = [&](platform::db::RowValues parameters) {
        return readAs("SELECT CONCAT(?, 'x')", std::move(parameters));
    };
    EXPECT_EQ(read({"1"}), "1x");
    EXPECT_EQ(read({"2"}), "2x");
    EXPECT_EQ(prepared(), "1") << "prepared once, executed twice";
    // The text matches the kept statement, but two values are given for its one placeholder. The
    // statement is dropped by the failure, so the next read prepares it again and the count goes
    // from 1 to 2.
    EXPECT_EQ(errorOf([&] { read({"1", "2"}); }), "The statement takes 1 parameters, not 2");
    EXPECT_EQ(read({"3"}), "3x");
    EXPECT_EQ(prepared(), "2") << "the statement that failed was closed";
    EXPECT_EQ(readAs("SELECT CONCAT('y', ?)", {"5"}), "y5");
    // Two statements are kept at this point, and both belong to the session being killed. Each
    // must be prepared again, so the new session's count is 2, while reusing either would leave it
    // lower or fail.
    test_support::killConnection(c);
    EXPECT_EQ(read({"4"}), "4x") << "read again on a new link";
    EXPECT_EQ(readAs("SELECT CONCAT('y', ?)", {"6"}), "y6");
    EXPECT_EQ(prepared(), "2") << "both prepared on the new link";
}

} // namespace
