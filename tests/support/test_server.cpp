/*
 * Gives tests a known state on the private database server described in a text file. The
 * description is read once and kept; statements run over one administrator link through the
 * server's socket, opened at first use and shared without a lock, so calls must not overlap
 * between threads. A reset compares a fingerprint of the tables' columns with the one stored when
 * the databases were made: if they match, the recorded tables are emptied, otherwise the databases
 * are dropped and built again from their SQL file. Errors the code detects are thrown as
 * std::runtime_error.
 */
#include "tests/support/test_server.h"

#include "platform/db/connection.h"

#include <mysql.h>
#include <poll.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace test_support {

namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("test server: " + what);
}

// DORV_TEST_SERVER names the file that describes the server, or the folder
// of the run's servers, of which ctest lends each test one.
std::string serverFile() {
    const char* named = std::getenv("DORV_TEST_SERVER");
    if (!named || !*named)
        fail("DORV_TEST_SERVER is not set; run the tests with ctest");
    std::string path = named;
    // A path to a file is used as it stands; a folder holds several descriptions, and the rest of
    // the function picks one by number.
    if (!std::filesystem::is_directory(path))
        return path;
    std::string id = "0";
    if (const char* lent = std::getenv("CTEST_RESOURCE_GROUP_0_MARIADB")) {
        // "id:N,slots:1"
        std::string_view text = lent;
        const auto from = text.find("id:");
        if (from == std::string_view::npos)
            fail(std::string("cannot read the server ctest lent: ") + lent);
        // "id:2,slots:1" becomes "2,slots:1" here and "2" below, which gives server-2.env. With no
        // comma, find returns npos and substr takes the whole rest.
        text.remove_prefix(from + 3);
        id = std::string(text.substr(0, text.find(',')));
    }
    return path + "/server-" + id + ".env";
}

TestServer readServer() {
    const std::string path = serverFile();
    std::ifstream in(path);
    if (!in)
        fail("no server described in " + path);
    TestServer s;
    std::string key, value;
    // Reads pairs separated by white space, so a value can neither be empty nor hold a blank: the
    // pairs after it would shift. Keys not listed here are skipped.
    while (in >> key >> value) {
        if (key == "port")
            s.port = unsigned(std::stoul(value));
        else if (key == "socket")
            s.socket = value;
        else if (key == "user")
            s.user = value;
        else if (key == "password")
            s.password = value;
        else if (key == "tls_ca")
            s.tlsCa = value;
        else if (key == "tls_other_ca")
            s.otherCa = value;
        else if (key == "admin_user")
            s.adminUser = value;
        else if (key == "admin_password")
            s.adminPassword = value;
        else if (key == "template")
            s.dataTemplate = value;
    }
    // Port 0 is the field's default and so stands for a missing line. The user, the password and
    // the template may be absent and then stay empty.
    if (s.port == 0 || s.socket.empty() || s.tlsCa.empty() || s.otherCa.empty() ||
        s.adminUser.empty())
        fail("incomplete description in " + path);
    return s;
}

MYSQL* admin() {
    // Takes over a link only once it is connected, so after a failed attempt it is still empty and
    // the next call tries again.
    static std::unique_ptr<MYSQL, decltype(&mysql_close)> handle(nullptr, &mysql_close);
    if (!handle) {
        MYSQL* m = mysql_init(nullptr);
        mysql_optionsv(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        // CLIENT_MULTI_STATEMENTS lets run() send several statements in one text; without it the
        // server rejects whatever follows the first semicolon.
        if (!mysql_real_connect(m, "localhost", socketAdminUser().c_str(), "", nullptr, 0,
                                testServer().socket.c_str(),
                                CLIENT_MULTI_STATEMENTS)) {
            // Copied first, because mysql_close frees the handle that owns the text.
            std::string error = mysql_error(m);
            mysql_close(m);
            fail("administrator cannot connect: " + error);
        }
        handle.reset(m);
    }
    return handle.get();
}

// Runs every statement and collects the rows of the last one that has any.
std::vector<std::vector<std::string>> run(std::string_view sql) {
    MYSQL* m = admin();
    std::vector<std::vector<std::string>> rows;
    if (mysql_real_query(m, sql.data(), sql.size()) != 0)
        fail(std::string(mysql_error(m)) + " in: " + std::string(sql.substr(0, 200)));
    // Every result must be fetched before the link takes another query. An error in the second or
    // a later statement shows up only through mysql_next_result: above zero is an error, zero
    // means another result, below zero the end.
    for (;;) {
        if (MYSQL_RES* result = mysql_store_result(m)) {
            // A later SELECT that finds nothing clears the earlier rows as well, so the caller
            // then gets an empty list.
            rows.clear();
            unsigned columns = mysql_num_fields(result);
            while (MYSQL_ROW row = mysql_fetch_row(result)) {
                std::vector<std::string>& out = rows.emplace_back();
                // NULL and an empty text both come out as "", and a value is read up to its first
                // zero byte.
                for (unsigned c = 0; c < columns; ++c)
                    out.emplace_back(row[c] ? row[c] : "");
            }
            mysql_free_result(result);
        }
        int next = mysql_next_result(m);
        if (next > 0)
            fail(std::string(mysql_error(m)) + " in: " + std::string(sql.substr(0, 200)));
        if (next < 0)
            break;
    }
    return rows;
}

// Databases that tests start from: the file that makes them, and the table
// of dorv_test_meta where a reset keeps what they looked like when made.
struct Schema {
    const char* file;
    std::vector<std::string> databases;
    const char* state;

    std::string text() const {
        std::ifstream in(std::string(DORV_SOURCE_DIR "/") + file);
        if (!in)
            fail(std::string("cannot read ") + file);
        std::ostringstream read;
        read << in.rdbuf();
        return read.str();
    }
    // For "www" and "dorv" this gives table_schema IN ('www', 'dorv'). The names are not escaped,
    // here or in the DROP statements, so they must be plain identifiers.
    std::string inDatabases() const {
        std::string list;
        for (const std::string& d : databases)
            list += (list.empty() ? "'" : ", '") + d + "'";
        return "table_schema IN (" + list + ")";
    }
    // What the tables look like: changes when a test alters, adds or drops one.
    std::string fingerprintQuery() const {
        // A sum of checksums does not depend on the order of the rows. CONCAT_WS leaves NULLs out,
        // so '-' holds their place. Indexes and triggers are not counted: a test that adds one
        // must remove it itself.
        return "SELECT CONCAT(COUNT(*), ':', SUM(CRC32(CONCAT_WS('|', table_schema, table_name,"
               " column_name, column_type, IFNULL(collation_name, '-'), is_nullable,"
               " IFNULL(column_default, '-'), extra))))"
               " FROM information_schema.COLUMNS WHERE " +
               inDatabases();
    }
    std::string stateTable() const { return std::string("dorv_test_meta.") + state; }
    std::string metaSchema() const {
        return "CREATE DATABASE IF NOT EXISTS dorv_test_meta;"
               "CREATE TABLE IF NOT EXISTS " +
               stateTable() + " (fingerprint VARCHAR(100) NOT NULL, tables TEXT NOT NULL)";
    }

    // Stores the fingerprint after the schema file has run but before `rows`, so that the record
    // describes the tables as the file makes them.
    void recreate(std::string_view rows) const {
        run(metaSchema());
        std::string drop;
        for (const std::string& d : databases)
            drop += "DROP DATABASE IF EXISTS " + d + ";";
        run(drop);
        run(text());
        std::string tables;
        for (const auto& row : run("SELECT CONCAT('`', table_schema, '`.`', table_name, '`')"
                                   " FROM information_schema.TABLES WHERE " +
                                   inDatabases())) {
            // Builds a list such as `www`.`a`,`www`.`b`, which reset() splits at the commas; a
            // table's name must therefore hold none.
            if (!tables.empty())
                tables += ',';
            tables += row[0];
        }
        // The old record is deleted first, which leaves the one row that reset() reads.
        run("DELETE FROM " + stateTable() + "; INSERT INTO " + stateTable() + " SELECT (" +
            fingerprintQuery() + "), '" + tables + "'");
        if (!rows.empty())
            run(rows);
    }
    void reset(std::string_view rows) const {
        run(metaSchema());
        auto state = run("SELECT fingerprint, tables FROM " + stateTable());
        // No record, or tables that no longer match it, leads to a full rebuild.
        if (state.empty() || state[0][0] != queryValue(fingerprintQuery())) {
            recreate(rows);
            return;
        }
        // Emptying the known tables is much faster than creating them again.
        std::string sql;
        std::stringstream tables(state[0][1]);
        // TRUNCATE also starts AUTO_INCREMENT again, so generated keys do not depend on earlier
        // tests.
        for (std::string table; std::getline(tables, table, ',');)
            sql += "TRUNCATE TABLE " + table + ";";
        run(sql);
        if (!rows.empty())
            run(rows);
    }
};

// The two schemas keep their records in different tables, so resetting one leaves the other's
// alone.
const Schema catalogue{"data/schema.sql", {"www", "dorv"}, "schema_state"};
const Schema platformTables{
    "tests/support/platform_schema.sql", {platformDatabase}, "platform_state"};

} // namespace

const TestServer& testServer() {
    // If reading throws, the static stays uninitialised and the next call reads again.
    static const TestServer server = readServer();
    return server;
}

std::string serverTemplate() {
    // Checked here first because testServer() would throw when the variable is missing.
    const char* named = std::getenv("DORV_TEST_SERVER");
    if (!named || !*named)
        return "";
    return testServer().dataTemplate;
}

void configure(platform::db::Connection& connection, const std::string& database) {
    const TestServer& s = testServer();
    connection.setHost(s.host);
    connection.setPort(s.port);
    connection.setUser(s.user);
    connection.setPassword(s.password);
    connection.setDatabase(database);
}

void configureAdmin(platform::db::Connection& connection, const std::string& database) {
    // Must come first, as it sets the program's account, which the next two lines replace.
    configure(connection, database);
    connection.setUser(testServer().adminUser);
    connection.setPassword(testServer().adminPassword);
}

std::string socketAdminUser() {
    const passwd* user = ::getpwuid(::geteuid());
    if (!user)
        fail("this process's user has no name");
    // Returned as a string of its own, since getpwuid may overwrite its storage at the next call.
    return user->pw_name;
}

void runAsAdmin(std::string_view sql) { run(sql); }

// The connection must be open. The first wait makes up to 250 tries 20 ms apart, about five
// seconds, and the second lasts five at most; running out of time in either raises no error.
unsigned long killConnection(platform::db::Connection& connection) {
    MYSQL* handle = connection.handle();
    unsigned long thread = mysql_thread_id(handle);
    run("KILL CONNECTION " + std::to_string(thread));
    // Gone from the server's list, the link is closed on its side too.
    for (int i = 0; i < 250 && !run("SELECT 1 FROM information_schema.PROCESSLIST WHERE ID = " +
                                    std::to_string(thread))
                                     .empty();
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // And the close has reached this end, as it has long before anyone acts
    // again: on a loaded machine it may come a little after.
    pollfd polled{mysql_get_socket(handle), POLLIN, 0};
    ::poll(&polled, 1, 5000);
    return thread;
}

std::string queryValue(std::string_view sql) {
    auto rows = run(sql);
    // Takes the first column of the first row that run() returns.
    return rows.empty() || rows[0].empty() ? "" : rows[0][0];
}

void recreateDatabases(std::string_view rows) { catalogue.recreate(rows); }

void resetDatabases(std::string_view rows) { catalogue.reset(rows); }

void recreatePlatformDatabase(std::string_view rows) { platformTables.recreate(rows); }

void resetPlatformDatabase(std::string_view rows) { platformTables.reset(rows); }

} // namespace test_support
