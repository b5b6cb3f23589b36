#pragma once

#include <string>

struct st_mysql;

namespace platform::db {

// A link to one database of a MySQL or MariaDB server over the client
// library. Settings may change only while it is closed; they take effect at
// the next connect().
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const std::string& protocol() const { return protocol_; }
    void setProtocol(std::string protocol) { protocol_ = std::move(protocol); }
    const std::string& host() const { return host_; }
    void setHost(std::string host) {
        host_ = std::move(host);
        hostGiven_ = true;
    }
    // 0 stands for the default port, 3306.
    unsigned port() const { return port_; }
    void setPort(unsigned port) { port_ = port; }
    const std::string& database() const { return database_; }
    void setDatabase(std::string database) { database_ = std::move(database); }
    const std::string& user() const { return user_; }
    void setUser(std::string user) { user_ = std::move(user); }
    const std::string& password() const { return password_; }
    void setPassword(std::string password) { password_ = std::move(password); }
    bool autoCommit() const { return autoCommit_; }
    void setAutoCommit(bool on) { autoCommit_ = on; }

    // Does nothing when already connected. A connection that was never
    // given a host does not guess one.
    void connect();
    // Does nothing when not connected.
    void disconnect();
    bool isConnected() const { return handle_ != nullptr; }

    // Runs one statement that returns no rows.
    void execute(const std::string& sql);
    // End the current transaction (with auto-commit off).
    void commit();
    void rollback();

    // The open client handle; connects first when closed.
    st_mysql* handle();

    // After an error: when it says the link to the server is gone, the
    // handle is dropped so that the next use connects again. Nothing is
    // repeated: the statement that failed stays failed.
    void noteFailure(unsigned serverCode);

    static constexpr unsigned defaultPort = 3306;

private:
    [[noreturn]] void raiseLastError();

    std::string protocol_ = "mysql-4.1";
    std::string host_;
    bool hostGiven_ = false;
    unsigned port_ = 0;
    std::string database_;
    std::string user_;
    std::string password_;
    bool autoCommit_ = true;
    st_mysql* handle_ = nullptr;
};

} // namespace platform::db
