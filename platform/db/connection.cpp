#include "platform/db/connection.h"

#include "platform/db/client_error.h"
#include "platform/db/database_error.h"

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#include <sys/socket.h>
#endif

#include <cerrno>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

namespace platform::db {

namespace {

std::function<void()>& exchangeWatcher() {
    static std::function<void()> watcher;
    return watcher;
}

void aboutToExchange() {
    if (const std::function<void()>& watcher = exchangeWatcher())
        watcher();
}

constexpr const char* lostWorkText =
    "SQL Error: Połączenie z serwerem zostało zerwane przed zatwierdzeniem zmian; zmiany nie "
    "zostały zapisane";
// The library's own words for a server without TLS where TLS is demanded.
constexpr const char* noTlsText =
    "SQL Error: TLS/SSL error: SSL is required, but the server does not support it";
constexpr const char* refusedAuthText =
    "SQL Error: The server asked for an authentication method that sends the password "
    "unprotected; it is used only over an encrypted link whose certificate is checked";

// Authentication methods that never send the password, only an answer to
// the server's challenge.
constexpr const char* protectedAuth = "mysql_native_password,client_ed25519,auth_gssapi_client";
// These send the password itself, in clear or under a key that whoever
// answers may choose: only to a server checked before the login.
constexpr const char* anyAuth = "mysql_native_password,client_ed25519,auth_gssapi_client,"
                                "caching_sha2_password,sha256_password,mysql_clear_password,dialog";

// The session in one statement, one exchange with the server. Strict mode is
// added to whatever the server's own default is, so that a value too long or
// not a number is refused with the server's message instead of being stored
// cut or changed.
// (The server takes the leading comma of an empty mode, and a mode named
// twice, as it takes the mode once.)
std::string sessionStatement(bool autoCommit, const std::string& variables) {
    return std::string("SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',STRICT_ALL_TABLES'),"
                       " SESSION autocommit = ") +
           (autoCommit ? "1" : "0") + variables;
}

// Every option checked, each named by its own constant.
#define SET_OPTION(handle, name, value) setClientOption(handle, name, #name, value)

void initialiseLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mysql_library_init(0, nullptr, nullptr); });
}

// The library asks for TLS when use is on; only with the certificate check
// does it refuse, before the login, a server that offers none.
void applyTls(MYSQL* m, Connection::TlsMode mode, const std::string& ca) {
    using TlsMode = Connection::TlsMode;
    my_bool use = mode != TlsMode::Off;
    my_bool verify = mode == TlsMode::Verify;
    SET_OPTION(m, MYSQL_OPT_SSL_ENFORCE, &use);
    SET_OPTION(m, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verify);
    if (verify && !ca.empty()) {
        // The library's own word for a missing file is "No such file or directory".
        if (!std::ifstream(ca))
            throw DatabaseError("SQL Error: TLS/SSL error: cannot read the certificate "
                                "authorities' file '" +
                                    ca + "'",
                                CR_SSL_CONNECTION_ERROR);
        SET_OPTION(m, MYSQL_OPT_SSL_CA, ca.c_str());
    }
    // MySQL's library goes by this switch; MariaDB's by the list.
    SET_OPTION(m, MYSQL_ENABLE_CLEARTEXT_PLUGIN, &verify);
    SET_OPTION(m, MARIADB_OPT_RESTRICTED_AUTH, verify ? anyAuth : protectedAuth);
}

// Between two commands the server sends nothing: a link whose socket can
// be read from without waiting, and reads as ended, was closed by it. Asks
// the server nothing.
bool serverClosed(my_socket socket) {
#ifdef _WIN32
    WSAPOLLFD polled{socket, POLLRDNORM, 0};
    if (WSAPoll(&polled, 1, 0) <= 0)
        return false;
    char byte;
    int got = recv(socket, &byte, 1, MSG_PEEK);
    return got == 0 || (got < 0 && WSAGetLastError() != WSAEWOULDBLOCK);
#else
    pollfd polled{socket, POLLIN, 0};
    if (::poll(&polled, 1, 0) <= 0)
        return false;
    char byte;
    ssize_t got = ::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
#endif
}

} // namespace

Connection::Connection() { initialiseLibrary(); }

Connection::~Connection() { disconnect(); }

void Connection::copySettings(const Connection& other) { settings_ = other.settings_; }

void Connection::setSessionVariable(const std::string& name, std::optional<long long> value) {
    std::string all = settings_.variables;
    const std::string start = ", @" + name + " = ";
    if (std::size_t at = all.find(start); at != std::string::npos)
        all.erase(at, all.find(", @", at + 1) - at);
    all += start + (value ? std::to_string(*value) : "NULL");
    if (all == settings_.variables)
        return;
    settings_.variables = std::move(all);
    if (handle_)
        sessionPending_ = true;
}

void Connection::connect() {
    if (handle_)
        return;
    if (lostInTransaction_)
        throw DatabaseError(lostWorkText, CR_SERVER_LOST);
    if (!settings_.hostGiven)
        throw DatabaseError(noServerText);
    const std::vector<Server>& servers = settings_.servers;
    if (servers.size() == 1) {
        handle_ = connectTo(servers.front(), connectTimeoutAlone);
        server_ = 0;
    } else {
        // Each server's reason, told when none is usable.
        std::string reasons;
        unsigned lastCode = 0;
        for (std::size_t i = 0; i < servers.size() && !handle_; ++i) {
            // The next server is another wait: a window may show it by now.
            if (i > 0)
                aboutToExchange();
            try {
                handle_ = connectTo(servers[i], connectTimeoutEach);
                server_ = i;
            } catch (const DatabaseError& e) {
                std::string reason = e.message();
                if (reason.rfind("SQL Error: ", 0) == 0)
                    reason.erase(0, 11);
                reasons += (reasons.empty() ? "" : "; ") + servers[i].host + ":" +
                           std::to_string(portOf(servers[i])) + " - " + reason;
                lastCode = e.serverCode();
            }
        }
        if (!handle_)
            throw DatabaseError("SQL Error: Żaden z serwerów nie przyjął połączenia: " + reasons,
                                lastCode);
    }
    inTransaction_ = false;
    lastUsed_ = std::chrono::steady_clock::now();
}

namespace {

// Why a server of several is of no use for the program's work, or nothing:
// a read-only one (a replica) cannot store, and a cluster node that is not
// ready (joining, or cut off from the others' majority) refuses every
// statement. One exchange.
std::string unusableReason(MYSQL* m) {
    // A server that is no cluster's node tells its readiness as OFF too.
    static const std::string check =
        "SELECT @@read_only, (SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
        "WHERE VARIABLE_NAME = 'WSREP_READY' AND EXISTS (SELECT 1 FROM "
        "information_schema.GLOBAL_VARIABLES WHERE VARIABLE_NAME = 'WSREP_ON' AND "
        "VARIABLE_VALUE = 'ON'))";
    if (mysql_real_query(m, check.data(), check.size()) != 0)
        raiseClientError(m);
    std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> result(mysql_store_result(m),
                                                                    &mysql_free_result);
    MYSQL_ROW row = result ? mysql_fetch_row(result.get()) : nullptr;
    if (!row)
        raiseClientError(m);
    if (row[0] && std::string(row[0]) == "1")
        return "serwer jest tylko do odczytu (read_only)";
    if (row[1] && std::string(row[1]) != "ON")
        return "węzeł klastra nie jest gotowy do pracy (wsrep_ready " + std::string(row[1]) + ")";
    return {};
}

} // namespace

st_mysql* Connection::connectTo(const Server& server, unsigned timeout) {
    MYSQL* m = mysql_init(nullptr);
    if (!m)
        throw DatabaseError(noServerText);
    // The guard closes the handle on every way out but success.
    std::unique_ptr<MYSQL, decltype(&mysql_close)> guard(m, &mysql_close);

    SET_OPTION(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // Always TCP: host and port mean what they say, also for "localhost",
    // which the library would otherwise take as its default Unix socket.
    unsigned protocol = MYSQL_PROTOCOL_TCP;
    SET_OPTION(m, MYSQL_OPT_PROTOCOL, &protocol);
    SET_OPTION(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    // A network that silently drops packets must not freeze the window.
    unsigned readTimeout = settings_.readTimeout, writeTimeout = settings_.writeTimeout;
    if (readTimeout)
        SET_OPTION(m, MYSQL_OPT_READ_TIMEOUT, &readTimeout);
    if (writeTimeout)
        SET_OPTION(m, MYSQL_OPT_WRITE_TIMEOUT, &writeTimeout);
    // A server (or whoever answers in its place) may ask for any file the
    // program can read.
    unsigned localInfile = 0;
    SET_OPTION(m, MYSQL_OPT_LOCAL_INFILE, &localInfile);

    applyTls(m, settings_.tlsMode, settings_.tlsCa);
    const char* database = settings_.database.empty() ? nullptr : settings_.database.c_str();
    // CLIENT_FOUND_ROWS: an update counts the row it found even when no
    // value changed, so a missing row can be told from an unchanged one.
    unsigned long flags = CLIENT_FOUND_ROWS;
    if (settings_.groupedReads)
        flags |= CLIENT_MULTI_STATEMENTS;
    // The name goes to the library as one name: it would read commas and
    // colons in it as a list of its own.
    if (!mysql_real_connect(m, server.host.c_str(), settings_.user.c_str(),
                            settings_.password.c_str(), database, portOf(server), nullptr,
                            flags)) {
        // The library's own text names a garbled plugin.
        if (mysql_errno(m) == CR_PLUGIN_NOT_ALLOWED)
            throw DatabaseError(refusedAuthText, CR_PLUGIN_NOT_ALLOWED);
        raiseClientError(m);
    }
    // Required: a server without TLS was let through in clear; it gets no
    // statement.
    if (settings_.tlsMode != TlsMode::Preferred && settings_.tlsMode != TlsMode::Off &&
        !mysql_get_ssl_cipher(m))
        throw DatabaseError(noTlsText, CR_SSL_CONNECTION_ERROR);
    // Of several servers, one that cannot do the work is passed over; a
    // server alone says so itself, with the first statement it refuses.
    if (settings_.servers.size() > 1) {
        if (std::string reason = unusableReason(m); !reason.empty())
            throw DatabaseError("SQL Error: " + reason, ER_OPTION_PREVENTS_STATEMENT);
    }
    // A link that sends several statements as one text takes its session's
    // settings ahead of its first read.
    sessionPending_ = settings_.groupedReads;
    if (!sessionPending_) {
        const std::string session = sessionStatement(settings_.autoCommit, settings_.variables);
        if (mysql_real_query(m, session.data(), session.size()))
            raiseClientError(m);
    }
    // MariaDB gives an insert's row back with the insert itself from 10.5 on.
    returning_ = mariadb_connection(m) && mysql_get_server_version(m) >= 100500;
    return guard.release();
}

bool Connection::isEncrypted() const { return handle_ && mysql_get_ssl_cipher(handle_) != nullptr; }

unsigned long Connection::sessionId() const { return handle_ ? mysql_thread_id(handle_) : 0; }

bool Connection::sessionOnServerInUse(unsigned long session) const {
    if (settings_.servers.size() <= 1)
        return true;
    if (handle_ && session == sessionId())
        return true;
    for (auto it = closedSessions_.rbegin(); it != closedSessions_.rend(); ++it)
        if (it->first == session)
            return handle_ && it->second == server_;
    return false;
}

void Connection::disconnect() {
    if (!handle_)
        return;
    for (auto& [sql, statement] : kept_)
        mysql_stmt_close(statement);
    kept_.clear();
    // Enough for the sessions whose outcome is still to be decided.
    if (closedSessions_.size() >= 16)
        closedSessions_.erase(closedSessions_.begin());
    closedSessions_.emplace_back(sessionId(), server_);
    mysql_close(handle_);
    handle_ = nullptr;
    inTransaction_ = false;
}

void Connection::execute(const std::string& sql) {
    MYSQL* m = handle();
    if (mysql_real_query(m, sql.data(), sql.size()) != 0)
        raiseLastError();
    // Results left unread would leave the connection out of sync.
    for (;;) {
        if (MYSQL_RES* result = mysql_store_result(m))
            mysql_free_result(result);
        int next = mysql_next_result(m);
        if (next > 0)
            raiseLastError();
        if (next < 0)
            break;
    }
}

void Connection::begin() {
    if (!settings_.autoCommit || inTransaction_)
        return;
    // Nothing has been done on the link yet: a link found lost here is
    // replaced once, as for a read.
    for (int attempt = 0;; ++attempt) {
        try {
            execute("START TRANSACTION");
            break;
        } catch (const DatabaseError& e) {
            if (attempt > 0 || !isUnusableLink(e.serverCode()))
                throw;
        }
    }
    inTransaction_ = true;
}

void Connection::commit() {
    if (lostInTransaction_ || !handle_)
        throw DatabaseError(lostWorkText, CR_SERVER_LOST);
    aboutToExchange();
    if (mysql_commit(handle_) != 0) {
        // Whether a commit whose answer was lost took effect, only a new
        // link can tell; the transaction is over either way.
        inTransaction_ = false;
        raiseLastError();
    }
    inTransaction_ = false;
    lastUsed_ = std::chrono::steady_clock::now();
}

void Connection::rollback() {
    if (lostInTransaction_ || !handle_) {
        lostInTransaction_ = false;
        inTransaction_ = false;
        throw DatabaseError(lostWorkText, CR_SERVER_LOST);
    }
    inTransaction_ = false;
    aboutToExchange();
    if (mysql_rollback(handle_) != 0)
        raiseLastError();
}

st_mysql* Connection::handle() {
    std::string session;
    st_mysql* m = handleForText(session);
    if (!session.empty()) {
        if (mysql_real_query(m, session.data(), session.size()) != 0)
            raiseLastError();
        sessionSet();
    }
    return m;
}

st_mysql* Connection::handleForText(std::string& session) {
    if (lostInTransaction_)
        throw DatabaseError(lostWorkText, CR_SERVER_LOST);
    aboutToExchange();
    auto now = std::chrono::steady_clock::now();
    // The server may have dropped a link left idle (its idle timeout, a
    // restart, a KILL): find out now rather than with the user's next
    // statement, which could not tell whether the server took it. A link
    // the server has closed shows it at once; one left idle long is asked.
    if (handle_ && (serverClosed(mysql_get_socket(handle_)) ||
                    (now - lastUsed_ >= settings_.idleCheck && mysql_ping(handle_) != 0))) {
        noteFailure(CR_SERVER_GONE_ERROR);
        if (lostInTransaction_)
            throw DatabaseError(lostWorkText, CR_SERVER_LOST);
    }
    connect();
    lastUsed_ = now;
    if (!settings_.autoCommit)
        inTransaction_ = true;
    session = sessionPending_ ? sessionStatement(settings_.autoCommit, settings_.variables)
                              : std::string();
    return handle_;
}

void Connection::setExchangeWatcher(std::function<void()> watcher) {
    exchangeWatcher() = std::move(watcher);
}

void Connection::raiseLastError() {
    try {
        raiseClientError(handle_);
    } catch (const DatabaseError& e) {
        noteFailure(e.serverCode());
        throw;
    }
}

namespace {

// The few reads an editor repeats (the detail lists, the rows around the
// current one) fit; rarer texts are prepared each time.
constexpr std::size_t keptAtMost = 32;

} // namespace

st_mysql_stmt* Connection::keptStatement(const std::string& sql) const {
    for (const auto& [text, statement] : kept_)
        if (text == sql)
            return statement;
    return nullptr;
}

bool Connection::keepStatement(const std::string& sql, st_mysql_stmt* statement) {
    if (kept_.size() >= keptAtMost || keptStatement(sql))
        return false;
    kept_.emplace_back(sql, statement);
    return true;
}

void Connection::forgetStatement(const std::string& sql) {
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        if (it->first == sql) {
            mysql_stmt_close(it->second);
            kept_.erase(it);
            return;
        }
    }
}

bool Connection::isLostLink(unsigned serverCode) {
    switch (serverCode) {
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_LOST:
    case CR_SERVER_LOST_EXTENDED:
    case ER_CONNECTION_KILLED:
    // Over TLS the library tells a read that timed out or a link the server
    // dropped as a TLS error; a TLS session that failed is of no further use.
    case CR_SSL_CONNECTION_ERROR:
        return true;
    default:
        return false;
    }
}

bool Connection::isRefusedByServer(unsigned serverCode) {
    switch (serverCode) {
    // Galera's "WSREP has not yet prepared node for application use".
    case ER_UNKNOWN_COM_ERROR:
    // A read-only server: --read-only, and the read-only transaction mode.
    case ER_OPTION_PREVENTS_STATEMENT:
    case ER_READ_ONLY_MODE:
        return true;
    default:
        return false;
    }
}

void Connection::noteFailure(unsigned serverCode) {
    if (!isUnusableLink(serverCode) || !handle_)
        return;
    bool unfinished = inTransaction_;
    disconnect();
    lostInTransaction_ = unfinished;
}

} // namespace platform::db
