/*
 * Sets up, drives and removes a MariaDB server that belongs to one test object, by running bash
 * functions from scripts/lib/mariadb_server.sh and by talking to it with the C client. The folder
 * made in the constructor ties the parts together: the shell functions get it as their argument,
 * and its `socket` and `port` files are read anew when an address is needed. One administrator
 * link, opened at first use, serves query() and rows(); stopping the server closes it, and the
 * next statement opens another.
 */
#include "tests/support/private_server.h"

#include "tests/support/test_server.h"

#include <errmsg.h>
#include <mysql.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace test_support {

namespace {

// Takes the first word only, so a trailing newline is dropped. A missing file gives "", on which
// port() then throws from std::stoul.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string value;
    in >> value;
    return value;
}

} // namespace

PrivateServer::PrivateServer() {
    char pattern[] = "/tmp/dorv-private.XXXXXX";
    if (!::mkdtemp(pattern))
        throw std::runtime_error("private server: no temporary folder");
    dir_ = pattern;
    password_ = "private-" + std::to_string(::getpid());
    const std::string dir = dir_.string();
    const std::string from = serverTemplate();
    // The steps are chained with &&: the first that fails stops the rest, and shell() throws.
    // MDB_TEMPLATE is set for mdb_start alone, and only when there is a template.
    shell((from.empty() ? "" : "MDB_TEMPLATE='" + from + "' ") + "mdb_start '" + dir +
          "' && mdb_client '" + dir +
          "' <'" DORV_SOURCE_DIR "/data/schema.sql' && mdb_app_account '" + dir + "' dorv_app '" +
          password_ + "' && mdb_client '" + dir +
          "' <'" DORV_SOURCE_DIR "/tests/support/platform_schema.sql'");
    // Whatever ends this process, the server goes with it.
    shell("setsid bash -c \"while kill -0 " + std::to_string(::getpid()) +
          " 2>/dev/null && [ -d '" + dir +
          "' ]; do sleep 1; done; source '" DORV_SOURCE_DIR
          "/scripts/lib/mariadb_server.sh'; mdb_stop '" +
          dir + "'; rm -rf '" + dir + "'\" </dev/null >/dev/null 2>&1 &");
}

PrivateServer::~PrivateServer() {
    closeAdmin();
    const std::string dir = dir_.string();
    // shell() throws on failure, and an exception must not leave a destructor. The `;` lets the
    // folder be removed even when mdb_stop fails.
    try {
        shell("mdb_stop '" + dir + "'; rm -rf '" + dir + "'");
    } catch (const std::exception&) {
        // The watcher removes it.
    }
}

// The folder stays, so start() finds the same data in it.
void PrivateServer::stop() {
    closeAdmin();
    shell("mdb_stop '" + dir_.string() + "'");
}

void PrivateServer::start() { shell("mdb_start '" + dir_.string() + "'"); }

std::string PrivateServer::socketPath() const { return readFile(dir_ / "socket"); }

unsigned PrivateServer::port() const { return unsigned(std::stoul(readFile(dir_ / "port"))); }

void PrivateServer::writeSettings(const std::filesystem::path& file) const {
    writeSettings(file, port());
}

void PrivateServer::writeSettings(const std::filesystem::path& file, unsigned port) const {
    std::ofstream(file) << "[polaczenie]\nhost=127.0.0.1\nport=" << port
                        << "\nuzytkownik=dorv_app\nhaslo=" << password_ << "\n";
}

MYSQL* PrivateServer::admin() {
    if (!admin_) {
        admin_ = mysql_init(nullptr);
        mysql_optionsv(admin_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        if (!mysql_real_connect(admin_, "localhost", socketAdminUser().c_str(), "", nullptr, 0,
                                socketPath().c_str(), CLIENT_MULTI_STATEMENTS)) {
            // Copied before closeAdmin(), because the message lives in the handle that it frees.
            std::string error = mysql_error(admin_);
            closeAdmin();
            throw std::runtime_error("private server: " + error);
        }
    }
    return admin_;
}

std::string PrivateServer::query(std::string_view sql) {
    admin();
    if (mysql_real_query(admin_, sql.data(), sql.size()) != 0) {
        // As in rows(): a lost link of the harness's own is made anew once.
        const unsigned code = mysql_errno(admin_);
        if (code != CR_SERVER_GONE_ERROR && code != CR_SERVER_LOST)
            throw std::runtime_error("private server: " + std::string(mysql_error(admin_)));
        closeAdmin();
        admin();
        if (mysql_real_query(admin_, sql.data(), sql.size()) != 0)
            throw std::runtime_error("private server: " + std::string(mysql_error(admin_)));
    }
    // Every result must be fetched before the link takes another statement. "SELECT 1; SELECT 2"
    // gives "2"; a statement without a result set leaves the value as it was, while an empty set
    // makes it "".
    std::string value;
    for (;;) {
        if (MYSQL_RES* result = mysql_store_result(admin_)) {
            MYSQL_ROW row = mysql_fetch_row(result);
            value = row && row[0] ? row[0] : "";
            mysql_free_result(result);
        }
        // 0 means another result follows, -1 that there are none left, and above 0 that a later
        // statement failed.
        int next = mysql_next_result(admin_);
        if (next > 0)
            throw std::runtime_error("private server: " + std::string(mysql_error(admin_)));
        if (next < 0)
            return value;
    }
}

std::vector<PrivateServer::Row> PrivateServer::rows(std::string_view sql) {
    // The administrator's link is the harness's own: one lost (the server
    // busy restarting, an idle timeout) is made anew once.
    for (int attempt = 0;; ++attempt) {
        MYSQL* m = admin();
        MYSQL_RES* result = nullptr;
        if (mysql_real_query(m, sql.data(), sql.size()) == 0)
            result = mysql_store_result(m);
        // Null also for a statement that yields no result set, such as an UPDATE; that ends in the
        // exception below, without a second attempt.
        if (!result) {
            const unsigned code = mysql_errno(m);
            const std::string error = mysql_error(m);
            if (attempt == 0 && (code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST)) {
                closeAdmin();
                continue;
            }
            throw std::runtime_error("private server: no result for " + std::string(sql) + ": " +
                                     error);
        }
        std::vector<Row> out;
        unsigned columns = mysql_num_fields(result);
        while (MYSQL_ROW row = mysql_fetch_row(result)) {
            // Lengths, not C strings: a value may hold NUL characters.
            unsigned long* lengths = mysql_fetch_lengths(result);
            Row& r = out.emplace_back();
            for (unsigned c = 0; c < columns; ++c)
                r.push_back(row[c] ? std::optional<std::string>(std::string(row[c], lengths[c]))
                                   : std::nullopt);
        }
        mysql_free_result(result);
        return out;
    }
}

void PrivateServer::shell(const std::string& commands) const {
    const std::string script =
        "source '" DORV_SOURCE_DIR "/scripts/lib/mariadb_server.sh'; " + commands;
    // The script goes inside single quotes for the outer shell, so each quote in it closes the
    // string, adds an escaped quote and opens it again: a'b becomes a'\''b.
    std::string quoted;
    for (char c : script)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    if (std::system(("bash -c '" + quoted + "'").c_str()) != 0)
        throw std::runtime_error("private server: failed: " + commands);
}

void PrivateServer::closeAdmin() {
    if (admin_)
        mysql_close(admin_);
    admin_ = nullptr;
}

} // namespace test_support
