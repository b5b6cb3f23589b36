#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace test_support {

// A TCP relay between the program and a test server, so that a fault can
// strike inside an operation (a move, a post's transaction, a commit, a
// copy) rather than only between two. It forwards every link it accepts on
// 127.0.0.1 to the target, in a thread of its own: the program under test
// blocks on its sockets and never has to let the relay run.
//
// It reads the links as MySQL client/server packets: after the login, a
// client packet with sequence 0 starts a command. A link that turns to TLS
// is forwarded untouched and takes no part in the faults but Away; the
// faults are meant for links in clear.
//
// Each fault is armed by the test and strikes at most once per arming.
// Cutting a link closes both of its sockets: the client library reports
// the link lost, and the server ends the session, rolling back what it had
// not committed.
class Relay {
public:
    enum class When {
        Before, // the command never reaches the server
        After,  // the server does the command; its answer is dropped
    };
    enum class Fault { Statement, Packet, CommitAnswer, Away };
    struct Strike {
        Fault fault;
        // The statement's first 60 characters ("prepare: " or "execute: "
        // before a prepared one's text), else the command's name; for a
        // packet, its direction and what it was.
        std::string what;
        int link; // 1 for the first link accepted
    };

    // Forwards to `host` (an address or a name of this machine) at `port`.
    Relay(const std::string& host, unsigned port);
    ~Relay();
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    // Where it listens on 127.0.0.1.
    unsigned port() const;

    // The k-th command from now (k >= 1), on whichever link, cuts its link.
    void cutAtStatement(int k, When when);
    // The k-th packet from now (k >= 1), either way on whichever link, also
    // while a link logs in, cuts its link; the packet itself is dropped.
    void cutAtPacket(int k);
    // The next command that commits, a COMMIT (a query of that word alone,
    // any case, any spaces around) or a write (INSERT, UPDATE, DELETE,
    // REPLACE, as a query or a prepared statement's execute) on a link in
    // auto-commit outside a transaction, goes to the server, but its link's
    // client side is closed at once and the answer dropped. With a delay,
    // the command reaches the server only that long after: a commit still
    // under way when the client looks again. A server that ended the session
    // meanwhile never gets it.
    void loseCommitAnswer(std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    // While away, as a server that is down: every open link is cut (before
    // this returns) and every new one is closed as soon as it is accepted.
    void setAway(bool away);
    // Drops whatever is armed and has not struck.
    void disarm();

    // What struck since the last call, in order; the list is then cleared.
    std::vector<Strike> struck();
    // The table the last UPDATE sent to the server named, or "": a
    // conflict question follows the update that found its row changed.
    std::string lastUpdatedTable() const;
    // Commands forwarded to the server since the relay started.
    long long commands() const;
    // Links accepted and not yet ended on both sides.
    int openLinks() const;

private:
    class Worker;
    std::unique_ptr<Worker> worker_;
};

} // namespace test_support
