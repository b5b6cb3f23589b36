#pragma once

#include <string>
#include <string_view>

namespace platform::db {
class Connection;
}

namespace test_support {

// The private server that the test run started, as its fixture described it.
struct TestServer {
    std::string host = "127.0.0.1";
    unsigned port = 0;
    std::string socket;
    std::string user; // the program's account, with its real rights
    std::string password;
    std::string tlsCa;     // the authority that signed the server's certificate
    std::string otherCa;   // an authority that signed nothing of the server's
    std::string adminUser; // every right, over TCP
    std::string adminPassword;
    // The data directory the run's servers were copied from.
    std::string dataTemplate;
};

// The server's administrator over its socket: the system user the tests run
// as (there is none over TCP).
std::string socketAdminUser();

// Fails the calling test when the run started no server.
const TestServer& testServer();

// The data directory that servers of a test's own may be copied from: ""
// when the run started no server (a test program run by hand).
std::string serverTemplate();

// Points a connection at `database` on the test server with the program's
// account.
void configure(platform::db::Connection& connection, const std::string& database);

// The same with the administrator's account, for tables of a test's own
// that the program's account may not touch.
void configureAdmin(platform::db::Connection& connection, const std::string& database);

// Runs statements (several, separated by semicolons) as the server's
// administrator.
void runAsAdmin(std::string_view sql);

// Puts both databases back to the schema and then runs `rows`, the
// statements that fill in what the test needs.
void resetDatabases(std::string_view rows = {});

// Drops and creates both databases from the schema: for tests that change
// the tables themselves.
void recreateDatabases(std::string_view rows = {});

// The data layer's own database, apart from the catalogue: the tables of
// tests/support/platform_schema.sql, which the program's account may use.
inline constexpr const char* platformDatabase = "platform";

// Puts the data layer's database back to its schema and then runs `rows`.
void resetPlatformDatabase(std::string_view rows = {});

// Drops and creates it from its schema: for tests that change its tables.
void recreatePlatformDatabase(std::string_view rows = {});

// Ends the connection's link on the server's side, as a lost link would,
// and waits until the server has closed it; the connection itself does not
// know yet. Gives the server's number of
// the link that was ended.
unsigned long killConnection(platform::db::Connection& connection);

// Reads one value with the administrator's account ("" for NULL or no row).
std::string queryValue(std::string_view sql);

} // namespace test_support
