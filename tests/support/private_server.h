#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct st_mysql MYSQL;

namespace test_support {

// A MariaDB server of the test's own, with the schema, the program's
// account and the data layer's tables, for tests that stop and start it:
// the run's shared server is left alone. Removed with its data when the object goes, and also when
// the test process dies without destroying it.
class PrivateServer {
public:
    PrivateServer();
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // Both keep the port, so that a running program finds the server again.
    void stop();
    void start();

    // Where it listens on 127.0.0.1, and the password of its dorv_app.
    unsigned port() const;
    const std::string& password() const { return password_; }
    // Its Unix socket, for its administrator.
    std::string socketPath() const;

    // A dorv.ini that points the program at this server; with a port, at
    // whatever listens there (a relay to this server), the rest the same.
    void writeSettings(const std::filesystem::path& file) const;
    void writeSettings(const std::filesystem::path& file, unsigned port) const;

    // Runs statements as the administrator; the first value of the last
    // result ("" for none or NULL).
    std::string query(std::string_view sql);

    // The rows of one statement's result, every column, NULL as nullopt.
    using Row = std::vector<std::optional<std::string>>;
    std::vector<Row> rows(std::string_view sql);

private:
    MYSQL* admin();
    void shell(const std::string& commands) const;
    void closeAdmin();

    std::filesystem::path dir_;
    std::string password_;
    MYSQL* admin_ = nullptr;
};

} // namespace test_support
