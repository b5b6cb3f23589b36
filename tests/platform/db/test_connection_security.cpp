/*
 * Checks which links a Connection accepts in each TLS mode, against servers with and without a
 * certificate, and what it refuses to hand over to a server. The tables of cases go through
 * tryConnect, which turns an exception into an Outcome, and expectOutcome, which compares that
 * with the client's and the server's view of the link. Fixtures change state outside the test,
 * such as an environment variable, a global server setting or an account, and undo it in TearDown.
 * The last tests cover reading local files and how closed the test servers themselves are.
 */
#include "platform/db/connection.h"
#include "platform/db/database_error.h"
#include "tests/support/error_of.h"
#include "tests/support/private_server.h"
#include "tests/support/test_server.h"

#include <gtest/gtest.h>
#include <errmsg.h>
#include <mysql.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

using platform::db::Connection;
using platform::db::DatabaseError;
using TlsMode = Connection::TlsMode;

namespace {

// Gives the mode a name for the trace of a failed expectation. The switch has no default, so a
// compiler can point out a mode added later; the last return serves values outside the
// enumeration.
const char* name(TlsMode mode) {
    switch (mode) {
    case TlsMode::Preferred:
        return "preferred";
    case TlsMode::Required:
        return "required";
    case TlsMode::Verify:
        return "verify";
    case TlsMode::Off:
        return "off";
    }
    return "?";
}

// What the server itself says of the link: its cipher, empty when in clear.
std::string serverCipher(Connection& c) {
    // The query goes through the client library directly and handle() would open a closed link, so
    // callers check first that the connection is open. The row holds the variable's name and then
    // its value, hence column 1.
    MYSQL* m = c.handle();
    EXPECT_EQ(mysql_query(m, "SHOW SESSION STATUS LIKE 'Ssl_cipher'"), 0) << mysql_error(m);
    MYSQL_RES* result = mysql_store_result(m);
    MYSQL_ROW row = result ? mysql_fetch_row(result) : nullptr;
    std::string cipher = row && row[1] ? row[1] : "";
    if (result)
        mysql_free_result(result);
    return cipher;
}

// How an attempt to connect ended; on success the text is empty and the code stays 0.
struct Outcome {
    std::string error; // empty when it connected
    unsigned code = 0;
};

// errorOf reports success as the words "no error". They are turned into an empty string here, so
// that the checks of the message need not know them.
Outcome tryConnect(Connection& c) {
    Outcome o;
    o.error = test_support::errorOf([&] { c.connect(); }, &o.code);
    if (o.error == "no error")
        o.error.clear();
    return o;
}

// Which authorities' file a case gives the connection. With None, Verify falls back on the
// system's authorities.
enum class Ca { None, Right, Other, Missing };

// Turns the choice into a path. Missing adds an ending to the path of the real file, so the name
// leads to no file while its folder exists.
std::string caFile(Ca ca) {
    const auto& s = test_support::testServer();
    switch (ca) {
    case Ca::None:
        return "";
    case Ca::Right:
        return s.tlsCa;
    case Ca::Other:
        return s.otherCa;
    case Ca::Missing:
        return s.tlsCa + ".nie-ma";
    }
    return "";
}

// Expects a link encrypted or not, the server agreeing, or the failure with
// `error` in its text; never the password in a message.
void expectOutcome(Connection& c, const Outcome& got, std::optional<bool> encrypted,
                   const char* error) {
    // Done before the two outcomes part, so it holds for each attempt.
    EXPECT_EQ(got.error.find(c.password()), std::string::npos) << got.error;
    if (encrypted) {
        // A failed ASSERT leaves only this function: the caller's loop goes on to its next case.
        ASSERT_EQ(got.error, "");
        ASSERT_TRUE(c.isConnected());
        // The library's answer and the server's cipher are compared separately, so a client that
        // merely believes its link is encrypted would be caught.
        EXPECT_EQ(c.isEncrypted(), *encrypted);
        EXPECT_EQ(serverCipher(c).empty(), !*encrypted);
        return;
    }
    EXPECT_FALSE(c.isConnected());
    EXPECT_TRUE(got.error.starts_with("SQL Error: ")) << got.error;
    // Reached only by the refused cases, which therefore must give a text; the others return above
    // and may pass a null pointer.
    EXPECT_NE(got.error.find(error), std::string::npos) << got.error;
}

// One attempt and its expected end. `encrypted` has three states: true for TLS, false for a link
// in clear, and empty for a refusal, when `error` is a part of the message.
struct TlsCase {
    const char* what;
    TlsMode mode;
    Ca ca;
    const char* host;
    std::optional<bool> encrypted; // nullopt: refused
    const char* error;
};

// The run's server offers TLS with a certificate for 127.0.0.1 and localhost,
// signed by the run's own authority.
TEST(ConnectionTls, OnAServerWithACertificate) {
    const TlsCase cases[] = {
        {"preferred takes TLS", TlsMode::Preferred, Ca::None, "127.0.0.1", true, nullptr},
        {"required", TlsMode::Required, Ca::None, "127.0.0.1", true, nullptr},
        {"required checks no name", TlsMode::Required, Ca::None, "127.1", true, nullptr},
        {"off stays in clear", TlsMode::Off, Ca::None, "127.0.0.1", false, nullptr},
        {"verify, the right authority", TlsMode::Verify, Ca::Right, "127.0.0.1", true, nullptr},
        {"verify, by the name localhost", TlsMode::Verify, Ca::Right, "localhost", true, nullptr},
        {"verify, another authority", TlsMode::Verify, Ca::Other, "127.0.0.1", std::nullopt,
         "TLS/SSL error: self-signed certificate in certificate chain"},
        {"verify, the system's authorities", TlsMode::Verify, Ca::None, "127.0.0.1", std::nullopt,
         "TLS/SSL error: self-signed certificate in certificate chain"},
        {"verify, a name not in the certificate", TlsMode::Verify, Ca::Right, "127.1", std::nullopt,
         "TLS/SSL error: Validation of SSL server certificate failed"},
        {"verify, no such authorities' file", TlsMode::Verify, Ca::Missing, "127.0.0.1",
         std::nullopt, "TLS/SSL error: cannot read the certificate authorities' file"},
    };
    for (const TlsCase& k : cases) {
        SCOPED_TRACE(k.what);
        Connection c;
        test_support::configure(c, test_support::platformDatabase);
        // configure fills in the test server's details, so the host of the case has to be set
        // after it.
        c.setHost(k.host);
        c.setTlsMode(k.mode);
        c.setTlsCa(caFile(k.ca));
        expectOutcome(c, tryConnect(c), k.encrypted, k.error);
    }
}

// SSL_CERT_FILE names the system's authorities to OpenSSL.
class SystemAuthorities : public ::testing::Test {
protected:
    // An empty former_ means that the variable was not set before, and then it is removed, not set
    // to an empty value.
    void TearDown() override {
        if (former_)
            ::setenv("SSL_CERT_FILE", former_->c_str(), 1);
        else
            ::unsetenv("SSL_CERT_FILE");
    }
    // Must be called before connecting. The former value is copied into a string before setenv,
    // because the text getenv points to may change with it.
    void trust(const std::string& file) {
        if (const char* v = std::getenv("SSL_CERT_FILE"); v && !former_)
            former_ = v;
        ::setenv("SSL_CERT_FILE", file.c_str(), 1);
    }

private:
    std::optional<std::string> former_;
};

// No authorities' file is set on the connection, so the only way to a verified link is through the
// system's authorities, here the run's own.
TEST_F(SystemAuthorities, AreWhatVerifyTrustsWithoutAnAuthoritiesFile) {
    trust(test_support::testServer().tlsCa);
    Connection c;
    test_support::configure(c, test_support::platformDatabase);
    c.setTlsMode(TlsMode::Verify);
    expectOutcome(c, tryConnect(c), true, nullptr);
}

// A server of the test's own, started without a certificate.
TEST(ConnectionTls, OnAServerWithoutTls) {
    // It has its own port and password, so the connections below are set up field by field and not
    // by configure. It lives as long as this test.
    test_support::PrivateServer server;
    const TlsCase cases[] = {
        {"preferred goes on in clear", TlsMode::Preferred, Ca::None, "127.0.0.1", false, nullptr},
        {"off", TlsMode::Off, Ca::None, "127.0.0.1", false, nullptr},
        {"required", TlsMode::Required, Ca::None, "127.0.0.1", std::nullopt,
         "TLS/SSL error: SSL is required, but the server does not support it"},
        {"verify", TlsMode::Verify, Ca::Right, "127.0.0.1", std::nullopt,
         "TLS/SSL error: SSL is required, but the server does not support it"},
    };
    for (const TlsCase& k : cases) {
        SCOPED_TRACE(k.what);
        Connection c;
        c.setHost(k.host);
        c.setPort(server.port());
        c.setUser("dorv_app");
        c.setPassword(server.password());
        c.setDatabase(test_support::platformDatabase);
        c.setTlsMode(k.mode);
        c.setTlsCa(caFile(k.ca));
        Outcome got = tryConnect(c);
        expectOutcome(c, got, k.encrypted, k.error);
        // Both refusals are the client's own, as it finds that the server offers no TLS, so the
        // code is the library's and not one of the server's.
        if (!k.encrypted) {
            EXPECT_EQ(got.code, unsigned(CR_SSL_CONNECTION_ERROR));
        }
    }
}

// Server-wide state that the other tests must not see: put back at the end.
class SecureTransportRequired : public ::testing::Test {
protected:
    // The setting applies to every account on the server, so leaving it on would turn away the
    // tests that connect over TCP with TLS off.
    void SetUp() override { test_support::runAsAdmin("SET GLOBAL require_secure_transport = ON"); }
    void TearDown() override {
        test_support::runAsAdmin("SET GLOBAL require_secure_transport = OFF");
    }
};

TEST_F(SecureTransportRequired, IsMetByEveryModeButOff) {
    for (TlsMode mode : {TlsMode::Preferred, TlsMode::Required, TlsMode::Verify, TlsMode::Off}) {
        SCOPED_TRACE(name(mode));
        Connection c;
        test_support::configure(c, test_support::platformDatabase);
        c.setTlsMode(mode);
        // Given in each mode, though Verify is the one that needs it to accept the run's
        // certificate.
        c.setTlsCa(caFile(Ca::Right));
        // MariaDB turns a link in clear away as it does a wrong password.
        if (mode == TlsMode::Off)
            expectOutcome(c, tryConnect(c), std::nullopt, "Access denied");
        else
            expectOutcome(c, tryConnect(c), true, nullptr);
    }
}

// An account whose server-side plugin (PAM) has the client send the password
// itself, through the dialog plugin.
class ClearTextAccount : public ::testing::Test {
protected:
    void SetUp() override {
        // Whether the plugin was there already is noted before anything is installed, so that
        // TearDown removes it only if this fixture brought it in.
        installed_ = test_support::queryValue("SELECT COUNT(*) FROM information_schema.PLUGINS"
                                              " WHERE plugin_name = 'pam'") != "0";
        if (!installed_)
            test_support::runAsAdmin("INSTALL SONAME 'auth_pam'");
        test_support::runAsAdmin("CREATE USER 'dorv_pam'@'%' IDENTIFIED VIA pam");
    }
    // The account goes first, as it depends on the plugin. IF EXISTS lets the clean-up pass when
    // SetUp stopped before making the account.
    void TearDown() override {
        test_support::runAsAdmin("DROP USER IF EXISTS 'dorv_pam'@'%'");
        if (!installed_)
            test_support::runAsAdmin("UNINSTALL SONAME 'auth_pam'");
    }

private:
    // True until the server has been asked: should SetUp fail at that question, TearDown still
    // runs and must not uninstall a plugin it did not install.
    bool installed_ = true;
};

TEST_F(ClearTextAccount, IsRefusedUnlessTheServerIsVerified) {
    // Encryption alone is not enough: Preferred and Required encrypt the link but do not check who
    // is at the other end, so they are refused just as Off is.
    for (TlsMode mode : {TlsMode::Preferred, TlsMode::Required, TlsMode::Verify, TlsMode::Off}) {
        SCOPED_TRACE(name(mode));
        Connection c;
        test_support::configure(c, test_support::platformDatabase);
        c.setUser("dorv_pam");
        c.setPassword("Haslo-PAM-7f3e");
        c.setTlsMode(mode);
        c.setTlsCa(caFile(Ca::Right));
        Outcome got = tryConnect(c);
        EXPECT_FALSE(c.isConnected());
        EXPECT_EQ(got.error.find(c.password()), std::string::npos) << got.error;
        // The two refusals come from different sides. Under Verify the exchange goes on and the
        // server answers with its code 1045, access denied; in the other modes the client library
        // stops first, with a code of its own.
        if (mode == TlsMode::Verify) {
            // Let through: PAM, which knows no such user, says no.
            EXPECT_EQ(got.code, 1045u) << got.error;
            EXPECT_NE(got.error.find("Access denied"), std::string::npos) << got.error;
        } else {
            EXPECT_EQ(got.code, unsigned(CR_PLUGIN_NOT_ALLOWED)) << got.error;
            EXPECT_EQ(got.error,
                      "SQL Error: The server asked for an authentication method that sends the "
                      "password unprotected; it is used only over an encrypted link whose "
                      "certificate is checked");
        }
    }
}

// With LOCAL the server asks the client to send the named file, so the refusal has to come from
// the client's settings. The file is real and readable, so a missing file cannot be the reason for
// the error.
TEST(Connection, TheServerCannotReadAFileOfThisComputer) {
    test_support::resetPlatformDatabase();
    // The process id keeps test runs going on at the same time from sharing a file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("dorv_infile_" + std::to_string(::getpid()));
    // The temporary stream is closed at the end of this statement, so the line is on disk before
    // the server is asked to load it. Tabs part the fields as LOAD DATA expects by default.
    std::ofstream(file) << "7\twyklad\tlecture\n";
    Connection c;
    test_support::configure(c, test_support::platformDatabase);
    std::string error = test_support::errorOf(
        [&] { c.execute("LOAD DATA LOCAL INFILE '" + file.string() + "' INTO TABLE form"); });
    // errorOf has caught the failure, so the file is removed here whether or not the load was
    // refused.
    std::filesystem::remove(file);
    EXPECT_NE(error.find("local infile"), std::string::npos) << error;
    EXPECT_EQ(test_support::queryValue("SELECT COUNT(*) FROM platform.form"), "0");
    EXPECT_TRUE(c.isConnected()) << "a refused statement keeps the link";
}

} // namespace

// The private servers of the tests and the demo: no administrator over TCP,
// not even with the password left empty, and nobody but their owner may
// reach their files or their socket.
TEST(PrivateServers, RefuseRootOverTcpAndKeepTheirFilesToTheirOwner) {
    // Checked beside the run's shared server, so the same rules are seen to hold for both.
    test_support::PrivateServer own;
    for (unsigned port : {test_support::testServer().port, own.port()}) {
        Connection c;
        c.setHost("127.0.0.1");
        c.setPort(port);
        c.setUser("root");
        c.setPassword("");
        // The refusal must name root: a server that could not be reached would also give an error,
        // but would prove nothing about the account.
        const std::string refused = test_support::errorOf([&] { c.connect(); });
        EXPECT_NE(refused.find("Access denied for user 'root'"), std::string::npos) << refused;
    }
    namespace fs = std::filesystem;
    // Each server's socket lies in a folder of its own files, and whoever cannot enter the folder
    // cannot reach what is in it.
    for (const fs::path& folder : {fs::path(test_support::testServer().socket).parent_path(),
                                   fs::path(own.socketPath()).parent_path()}) {
        // Only the bits of the group and of others are kept by the mask. A folder with mode 0700
        // leaves none, while 0750 would leave 0050 and fail.
        const fs::perms p = fs::status(folder).permissions();
        EXPECT_EQ(p & (fs::perms::group_all | fs::perms::others_all), fs::perms::none)
            << folder;
    }
}
