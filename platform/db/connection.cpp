#include "platform/db/connection.h"

#include "platform/db/client_error.h"
#include "platform/db/database_error.h"

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

#include <memory>
#include <mutex>

namespace platform::db {

namespace {

constexpr const char* noServerText = "Can not connect to SQL server";
constexpr unsigned connectTimeoutSeconds = 15;

void initialiseLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mysql_library_init(0, nullptr, nullptr); });
}

} // namespace

namespace {

[[noreturn]] void raiseText(const char* text, unsigned code) {
    if (text == nullptr || *text == '\0')
        throw DatabaseError(noServerText, code);
    throw DatabaseError(std::string("SQL Error: ") + text, code);
}

} // namespace

void raiseClientError(st_mysql* handle) {
    raiseText(handle ? mysql_error(handle) : nullptr, handle ? mysql_errno(handle) : 0);
}

void raiseStatementError(st_mysql_stmt* statement) {
    raiseText(mysql_stmt_error(statement), mysql_stmt_errno(statement));
}

Connection::Connection() { initialiseLibrary(); }

Connection::~Connection() { disconnect(); }

void Connection::connect() {
    if (handle_)
        return;
    if (!hostGiven_)
        throw DatabaseError(noServerText);
    MYSQL* m = mysql_init(nullptr);
    if (!m)
        throw DatabaseError(noServerText);

    mysql_optionsv(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // Always TCP: host and port mean what they say, also for "localhost",
    // which the library would otherwise take as its default Unix socket.
    unsigned protocol = MYSQL_PROTOCOL_TCP;
    mysql_optionsv(m, MYSQL_OPT_PROTOCOL, &protocol);
    unsigned timeout = connectTimeoutSeconds;
    mysql_optionsv(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);

    // CLIENT_FOUND_ROWS: an update counts the row it found even when no
    // value changed, so a missing row can be told from an unchanged one.
    // The guard closes the handle on every way out but success.
    std::unique_ptr<MYSQL, decltype(&mysql_close)> guard(m, &mysql_close);
    const char* database = database_.empty() ? nullptr : database_.c_str();
    if (!mysql_real_connect(m, host_.c_str(), user_.c_str(), password_.c_str(), database,
                            port_ ? port_ : defaultPort, nullptr, CLIENT_FOUND_ROWS))
        raiseClientError(m);
    if (mysql_autocommit(m, autoCommit_))
        raiseClientError(m);
    handle_ = guard.release();
}

void Connection::disconnect() {
    if (!handle_)
        return;
    mysql_close(handle_);
    handle_ = nullptr;
}

void Connection::execute(const std::string& sql) {
    MYSQL* m = handle();
    if (mysql_real_query(m, sql.data(), sql.size()) != 0)
        raiseLastError();
    // Statements with a result would leave the connection out of sync.
    if (MYSQL_RES* result = mysql_store_result(m))
        mysql_free_result(result);
}

void Connection::commit() {
    if (mysql_commit(handle()) != 0)
        raiseLastError();
}

void Connection::rollback() {
    if (mysql_rollback(handle()) != 0)
        raiseLastError();
}

st_mysql* Connection::handle() {
    connect();
    return handle_;
}

void Connection::raiseLastError() {
    try {
        raiseClientError(handle_);
    } catch (const DatabaseError& e) {
        noteFailure(e.serverCode());
        throw;
    }
}

void Connection::noteFailure(unsigned serverCode) {
    switch (serverCode) {
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_LOST:
    case CR_SERVER_LOST_EXTENDED:
    case ER_CONNECTION_KILLED:
        disconnect();
        break;
    default:
        break;
    }
}

} // namespace platform::db
