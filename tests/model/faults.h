#pragma once

#include <random>
#include <string>

namespace test_support {
class PrivateServer;
}

namespace model {

class Oracle;

// What goes wrong around the program between two of the user's actions:
// its links killed, the server restarted, strict mode switched off for new
// sessions, and a second client writing what the oracle then expects.
class Faults {
public:
    Faults(test_support::PrivateServer& server, Oracle& oracle, std::mt19937_64& random);

    // One fault chosen at random; what it did, for the log.
    std::string strike(int step);
    int count() const { return count_; }
    // The server's mode for new sessions, for the failure messages.
    std::string serverState() const;

    std::string killProgramConnections();
    std::string restartServer();
    std::string strictModeOff();
    std::string secondClient(int step);

private:
    int pick(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random_)); }
    long long anyKey(const std::string& table);
    // Reads the row back as stored, so that the oracle expects exactly that.
    void record(const std::string& table, long long key);

    test_support::PrivateServer& server_;
    Oracle& oracle_;
    std::mt19937_64& random_;
    int count_ = 0;
    int strictOffSince_ = 0; // 0: strict, as the server starts
    int step_ = 0;
};

} // namespace model
