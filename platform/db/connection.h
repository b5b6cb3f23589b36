#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct st_mysql;
struct st_mysql_stmt;

namespace platform::db {

// A link to one database of a MySQL or MariaDB server over the client
// library. Settings may change only while it is closed; they take effect at
// the next connect().
//
// The session is the program's own whatever the server's defaults: every
// link gets, before its first statement runs, strict mode (a value the
// column cannot hold is refused, not cut), utf8mb4 and the read and write
// timeouts. A link lost inside a
// transaction is never silently replaced: every use fails until rollback().
// The server never reads a file of this computer (LOAD DATA LOCAL is off),
// and the password never travels as it is over a link that is not both
// encrypted and checked (see TlsMode).
class Connection {
public:
    // How the link is protected. Preferred: encrypted whenever the server
    // offers it. Required: encrypted, or no link. Verify: encrypted, with
    // the server's certificate and host name checked against tlsCa(), or
    // against the system's authorities when that is empty. Off: in clear.
    // Authentication methods that send the password itself (PAM's, LDAP's,
    // MySQL's sha256 ones) are allowed with Verify only: it alone makes the
    // library refuse a server without TLS before the login; Required finds
    // out after it.
    enum class TlsMode { Preferred, Required, Verify, Off };

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // One server of several that hold the same databases (a cluster's
    // nodes, a primary and its stand-in); port 0 stands for port().
    struct Server {
        std::string host;
        unsigned port = 0;
    };

    // Kept for the data module, which names the protocol as its links are
    // described; the link speaks MySQL's over TCP whatever the name.
    void setProtocol(std::string_view) {}
    const std::string& host() const { return settings_.host; }
    // One server, at port().
    void setHost(std::string host) {
        settings_.servers = {Server{host, 0}};
        settings_.host = std::move(host);
        settings_.hostGiven = true;
    }
    // Several: every connect tries them in this order and takes the first
    // that answers and is usable, that is neither read-only nor a cluster
    // node not ready for work; each gets a short time to answer.
    void setServers(std::vector<Server> servers) {
        settings_.host = servers.empty() ? std::string() : servers.front().host;
        settings_.servers = std::move(servers);
        settings_.hostGiven = !settings_.servers.empty();
    }
    const std::vector<Server>& servers() const { return settings_.servers; }
    // The place in servers() of the open link's server.
    std::size_t serverInUse() const { return server_; }
    // 0 stands for the default port, 3306.
    unsigned port() const { return settings_.port; }
    void setPort(unsigned port) { settings_.port = port; }
    const std::string& database() const { return settings_.database; }
    void setDatabase(std::string database) { settings_.database = std::move(database); }
    const std::string& user() const { return settings_.user; }
    void setUser(std::string user) { settings_.user = std::move(user); }
    const std::string& password() const { return settings_.password; }
    void setPassword(std::string password) { settings_.password = std::move(password); }
    bool autoCommit() const { return settings_.autoCommit; }
    void setAutoCommit(bool on) { settings_.autoCommit = on; }
    // How long, in seconds, one read from or write to the server may wait
    // before the link counts as lost.
    unsigned readTimeout() const { return settings_.readTimeout; }
    void setReadTimeout(unsigned seconds) { settings_.readTimeout = seconds; }
    unsigned writeTimeout() const { return settings_.writeTimeout; }
    void setWriteTimeout(unsigned seconds) { settings_.writeTimeout = seconds; }
    TlsMode tlsMode() const { return settings_.tlsMode; }
    void setTlsMode(TlsMode mode) { settings_.tlsMode = mode; }
    // A file of certificate authorities (PEM) for Verify.
    const std::string& tlsCa() const { return settings_.tlsCa; }
    void setTlsCa(std::string file) { settings_.tlsCa = std::move(file); }
    // Whether a read may send several statements as one text, answered in
    // one exchange (the client library's multi-statement switch); the
    // session's settings then go with the first read. A text query may then
    // run whatever its text holds: the program's texts are built from names
    // and numbers it holds, never from what was typed.
    bool groupedReads() const { return settings_.groupedReads; }
    void setGroupedReads(bool on) { settings_.groupedReads = on; }
    // A link left unused this long is checked before its next use.
    std::chrono::milliseconds idleCheck() const { return settings_.idleCheck; }
    void setIdleCheck(std::chrono::milliseconds after) { settings_.idleCheck = after; }
    // A user variable of the session (@name), a whole number the program
    // holds, or NULL for none: set with the session's settings on every
    // link, and, given while connected, sent with the next statement (so
    // not inside a transaction: the settings set autocommit again). The one
    // setting that may change while connected.
    void setSessionVariable(const std::string& name, std::optional<long long> value);
    // Takes every setting of `other` (server, account, timeouts, TLS), so
    // that a second link to the same database is made as the first was.
    void copySettings(const Connection& other);

    // Does nothing when already connected. A connection that was never
    // given a host does not guess one.
    void connect();
    // Does nothing when not connected. Unfinished work is dropped.
    void disconnect();
    bool isConnected() const { return handle_ != nullptr; }
    // Whether the open link is encrypted.
    bool isEncrypted() const;
    // The server's number for the open link's session, 0 when closed. Asks
    // the server nothing.
    unsigned long sessionId() const;
    // Whether `session`, a session of this connection's, lived on the
    // server of the open link: a number on another server names another
    // session. Asks the server nothing.
    bool sessionOnServerInUse(unsigned long session) const;
    // Whether an inserted row comes back with the insert (INSERT ...
    // RETURNING): where the server has it, known from its version at the
    // last connect, and unless switched off; else it is read back after.
    bool insertReturns() const { return returning_ && settings_.insertReturning; }
    void setInsertReturning(bool on) { settings_.insertReturning = on; }

    // Runs one statement that returns no rows.
    void execute(const std::string& sql);
    // A transaction on an auto-commit connection; with auto-commit off one
    // is always open. Neither commit nor rollback ever connects: on a lost
    // link they fail, since the session that did the work is gone.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return inTransaction_; }

    // The open client handle; connects first when closed, and connects
    // again when an idle link turns out to be gone.
    st_mysql* handle();
    // The same for a text query that sends the session's settings ahead of
    // its own statements, in the same exchange, on a link with grouped
    // reads: `session` gets the statement still to be sent ("" once it has
    // been), and sessionSet() tells that the server took it.
    st_mysql* handleForText(std::string& session);
    void sessionSet() { sessionPending_ = false; }

    // After an error: when it says the link to the server is gone, the
    // handle is dropped so that the next use connects again. Nothing is
    // repeated here: the statement that failed stays failed.
    void noteFailure(unsigned serverCode);
    static bool isLostLink(unsigned serverCode);
    // The server refused the statement, undone, because it cannot do work
    // now: a cluster node not ready or cut off from the others, a
    // read-only server. The link is dropped as a lost one, so that the next
    // use tries the servers again, but nothing was done.
    static bool isRefusedByServer(unsigned serverCode);
    // Either: a read that met it outside a transaction may be run again on
    // a new link.
    static bool isUnusableLink(unsigned serverCode) {
        return isLostLink(serverCode) || isRefusedByServer(serverCode);
    }

    // Reads prepared on this link and kept for their next use, which then
    // costs one exchange with the server instead of two; the link's end
    // closes them. keepStatement takes the statement over, or says no when
    // enough are kept already; forgetStatement closes one that failed.
    st_mysql_stmt* keptStatement(const std::string& sql) const;
    bool keepStatement(const std::string& sql, st_mysql_stmt* statement);
    void forgetStatement(const std::string& sql);

    // Called before each exchange with the server that a link starts, on the
    // thread that starts it; one for the whole program (an empty one for
    // none). A window uses it to show that it waits.
    static void setExchangeWatcher(std::function<void()> watcher);

    static constexpr unsigned defaultPort = 3306;
    static constexpr unsigned defaultTimeout = 30;
    // How long, in seconds, a connect waits for one server's answer: for a
    // server alone, and for each of several (where a dead one must not hold
    // the window long before the next is tried).
    static constexpr unsigned connectTimeoutAlone = 15;
    static constexpr unsigned connectTimeoutEach = 3;

private:
    [[noreturn]] void raiseLastError();
    st_mysql* connectTo(const Server& server, unsigned timeout);
    unsigned portOf(const Server& server) const {
        return server.port ? server.port : settings_.port ? settings_.port : defaultPort;
    }

    // Every setting, so that copySettings takes each one, also one added later.
    struct Settings {
        std::string host;
        std::vector<Server> servers;
        bool hostGiven = false;
        unsigned port = 0;
        std::string database;
        std::string user;
        std::string password;
        bool autoCommit = true;
        unsigned readTimeout = defaultTimeout;
        unsigned writeTimeout = defaultTimeout;
        TlsMode tlsMode = TlsMode::Preferred;
        std::string tlsCa;
        bool groupedReads = false;
        bool insertReturning = true;
        std::chrono::milliseconds idleCheck = std::chrono::seconds(30);
        // ", @name = value" for each session variable.
        std::string variables;
    };
    Settings settings_;
    std::chrono::steady_clock::time_point lastUsed_;
    bool inTransaction_ = false;
    bool lostInTransaction_ = false;
    bool returning_ = false;
    // The session's settings are still to be sent (see handleForText).
    bool sessionPending_ = false;
    st_mysql* handle_ = nullptr;
    std::size_t server_ = 0;
    // The last sessions this connection closed, each with its server's place.
    std::vector<std::pair<unsigned long, std::size_t>> closedSessions_;
    std::vector<std::pair<std::string, st_mysql_stmt*>> kept_;
};

} // namespace platform::db
