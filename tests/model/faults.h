#pragma once

#include <map>
#include <random>
#include <string>

namespace test_support {
class PrivateServer;
class Relay;
} // namespace test_support

namespace model {

class Oracle;
struct Step;

// What goes wrong around the program: between two of the user's actions,
// its links killed, the server restarted, strict mode switched off for new
// sessions, a second client writing what the oracle then expects; inside
// an action, through the relay that the program's links pass, a link cut
// at its k-th statement or packet, a commit's answer lost, the server away
// for a few steps.
class Faults {
public:
    Faults(test_support::PrivateServer& server, test_support::Relay& relay, Oracle& oracle,
           std::mt19937_64& random);

    // One fault chosen at random; what it did or armed, for the log.
    std::string strike(int step);
    // After the step: what struck inside it goes into the step; whatever
    // is armed and did not strike is dropped.
    void afterStep(Step& step);
    int count() const { return count_; }
    // Faults that struck inside an operation, by kind.
    const std::map<std::string, int>& inside() const { return inside_; }
    // The server's mode for new sessions, for the failure messages.
    std::string serverState() const;

    std::string killProgramConnections();
    std::string restartServer();
    std::string strictModeOff();
    std::string secondClient(int step);

private:
    void waitForClosedLinks();
    int pick(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random_)); }
    long long anyKey(const std::string& table);
    // Reads the row back as stored, so that the oracle expects exactly that.
    void record(const std::string& table, long long key);

    std::string armRelay();

    test_support::PrivateServer& server_;
    test_support::Relay& relay_;
    Oracle& oracle_;
    std::mt19937_64& random_;
    int count_ = 0;
    int strictOffSince_ = 0; // 0: strict, as the server starts
    int step_ = 0;
    int awaySteps_ = 0; // steps left with the server away
    int armedFor_ = 0;  // steps left for an armed relay fault to strike
    std::map<std::string, int> inside_;
};

} // namespace model
