/*
 * Relays TCP links between a MySQL client and its server, reading the protocol's packets as they
 * pass so that a link can be broken at a chosen point. One thread runs a poll loop: bytes from one
 * side collect in `in`, fromClient() or fromServer() judges each whole packet, and what may pass
 * is queued in the other side's `out` for flush() to write. The test's thread arms faults and
 * reads the record through Relay's methods, under the mutex that the loop gives up only while it
 * waits in poll().
 */
#include "tests/support/relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>

namespace test_support {

namespace {

using Clock = std::chrono::steady_clock;

// Indexes into the arrays of Link. They must stay 0 and 1, since the opposite side is computed as
// 1 - side.
constexpr int client = 0, server = 1;
// Three bytes of payload length, lowest first, then one byte of sequence number.
constexpr std::size_t headerSize = 4;
// The client's request to turn the link to TLS: its capabilities, with
// CLIENT_SSL, and nothing of the login yet.
constexpr std::uint32_t clientSsl = 0x800;
constexpr std::size_t sslRequestSize = 32;
constexpr std::size_t shownCharacters = 60;

constexpr unsigned char comQuit = 0x01, comQuery = 0x03, comStmtPrepare = 0x16,
                        comStmtExecute = 0x17, comStmtSendLongData = 0x18, comStmtClose = 0x19;

// Reads errno, so nothing that may change it can come between the failed call and this one.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("relay: " + what + ": " + std::strerror(errno));
}

// The caller makes sure that the bytes are there; `size` is at most 4. The bytes 05 01 00 give 5 +
// 256 = 261. The cast to unsigned char keeps bytes from 0x80 up from being sign-extended.
std::uint32_t littleEndian(std::string_view bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value |= std::uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// The first characters of a text, never cut inside a UTF-8 sequence.
std::string shortened(std::string_view text) {
    std::size_t end = 0;
    for (std::size_t characters = 0; end < text.size() && characters < shownCharacters;
         ++characters) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
    }
    return std::string(text.substr(0, end));
}

// Only a plain text query counts, with blanks around it and letter case ignored: " Commit\n" is
// one, but "COMMIT;" and "COMMIT WORK" are not.
bool isCommit(std::string_view payload) {
    if (payload.empty() || static_cast<unsigned char>(payload[0]) != comQuery)
        return false;
    std::string_view text = payload.substr(1);
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    constexpr std::string_view word = "commit";
    // The sizes are compared first, as std::equal reads as many characters of `word` as `text`
    // has. Setting bit 0x20 turns an ASCII capital into its small letter: 'C' is 0x43, 'c' is
    // 0x63.
    return text.size() == word.size() && std::equal(text.begin(), text.end(), word.begin(),
                                                    [](char a, char b) { return (a | 0x20) == b; });
}

std::string commandName(unsigned char code) {
    switch (code) {
    case comQuit:
        return "COM_QUIT";
    case 0x02:
        return "COM_INIT_DB";
    case 0x0e:
        return "COM_PING";
    case 0x11:
        return "COM_CHANGE_USER";
    case comStmtExecute:
        return "COM_STMT_EXECUTE";
    case comStmtSendLongData:
        return "COM_STMT_SEND_LONG_DATA";
    case comStmtClose:
        return "COM_STMT_CLOSE";
    case 0x1a:
        return "COM_STMT_RESET";
    case 0x1b:
        return "COM_SET_OPTION";
    case 0x1c:
        return "COM_STMT_FETCH";
    case 0x1f:
        return "COM_RESET_CONNECTION";
    default: {
        const char* digits = "0123456789abcdef";
        // Two hexadecimal digits, high half first: code 29 gives "command 0x1d".
        return std::string("command 0x") + digits[code >> 4] + digits[code & 15];
    }
    }
}

// The server sends nothing back for these.
bool unanswered(unsigned char code) {
    return code == comQuit || code == comStmtSendLongData || code == comStmtClose;
}

// Small packets go out at once instead of waiting to be joined with later ones.
void setNoDelay(int fd) {
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// One client connection and its matching connection to the server. A descriptor of -1 means that
// side is closed; the link stays in the list until finishLinks() finds both closed.
struct Link {
    int number = 0;
    int fd[2] = {-1, -1};
    bool connecting = true; // the server side's connect is under way
    std::string in[2];      // read from that side, not yet whole packets
    std::string out[2];     // to be written to that side
    // How much of out[side] is already written. The text is cleared only when all of it has gone,
    // so the two must be reset together.
    std::size_t sent[2] = {0, 0};
    bool encrypted = false; // forwarded untouched
    bool loggedIn = false;  // a command was seen
    // Set by the end of one side: the link ends once what that side sent
    // has been passed on.
    std::optional<int> endedBy;
    // The server's next packet ends the link (its answer is dropped).
    bool endOnAnswer = false;
    bool endWhenSent = false; // the link ends once the server has the command
    // Nothing more from the client is heard, though its socket stays open until the link is cut.
    bool clientDropped = false;
    std::string held; // a COMMIT sent late
    Clock::time_point heldUntil;
    std::optional<std::string> preparing; // a prepared statement's text, until its answer
    std::map<std::uint32_t, std::string> prepared;

    bool open() const { return fd[client] >= 0 || fd[server] >= 0; }
};

} // namespace

// The thread and all that it shares with Relay. Relay's methods take mutex_ themselves before
// touching the shared fields; the private methods expect it to be held already, or the thread to
// be joined.
class Relay::Worker {
public:
    Worker(const std::string& host, unsigned port);
    ~Worker();

    unsigned port() const { return port_; }
    void wake();

    // Everything below is guarded by mutex_.
    mutable std::mutex mutex_;
    std::condition_variable awayApplied_;
    // A countdown: 0 means not armed.
    int statementAt_ = 0;
    When statementWhen_ = When::Before;
    int packetAt_ = 0;
    bool commitArmed_ = false;
    std::chrono::milliseconds commitDelay_{0};
    bool away_ = false;
    // Numbers of the last setAway() call made and of the last one the thread has carried out; they
    // differ while a caller waits.
    unsigned long awayAsked_ = 0, awayDone_ = 0;
    bool stop_ = false;
    std::vector<Strike> strikes_;
    long long forwarded_ = 0;
    std::string lastUpdated_;
    std::list<Link> links_;

private:
    void run();
    void applyAway();
    void acceptAll();
    void readFrom(Link& l, int side);
    void process(Link& l, int side);
    bool fromClient(Link& l, std::string_view packet);
    bool fromServer(Link& l, std::string_view packet);
    std::string describe(const Link& l, std::string_view payload) const;
    void noteUpdate(const std::string& described);
    void releaseHeld(Clock::time_point now);
    void flush(Link& l, int side);
    void finishLinks();
    void cut(Link& l);
    void closeSide(Link& l, int side);
    // Armed with 3, the first two commands leave 2 and 1, and the third brings 0 and returns true.
    // At 0 it stays quiet, so the fault strikes once.
    bool countStatement() { return statementAt_ > 0 && --statementAt_ == 0; }
    bool countPacket() { return packetAt_ > 0 && --packetAt_ == 0; }
    void strike(Fault fault, std::string what, const Link& l) {
        strikes_.push_back({fault, std::move(what), l.number});
    }

    sockaddr_in target_{};
    int listener_ = -1;
    int wakeRead_ = -1, wakeWrite_ = -1;
    unsigned port_ = 0;
    int accepted_ = 0;
    std::thread thread_;
};

Relay::Worker::Worker(const std::string& host, unsigned port) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        throw std::runtime_error("relay: cannot resolve " + host);
    // The AF_INET hint guarantees that the address found is a sockaddr_in.
    std::memcpy(&target_, found->ai_addr, sizeof target_);
    ::freeaddrinfo(found);

    int pipeEnds[2];
    // Non-blocking at both ends: run() can drain the pipe until it is empty, and wake() cannot
    // hang while its caller holds the mutex.
    if (::pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0)
        fail("pipe");
    wakeRead_ = pipeEnds[0];
    wakeWrite_ = pipeEnds[1];
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener_ < 0)
        fail("socket");
    // The port is left at 0, so the system picks a free one and getsockname() tells which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        // close() may change errno, which fail() still has to report.
        int error = errno;
        ::close(listener_);
        ::close(wakeRead_);
        ::close(wakeWrite_);
        errno = error;
        fail("listen");
    }
    port_ = ntohs(address.sin_port);
    // Started last, since the thread uses the descriptors and the address set above.
    thread_ = std::thread([this] { run(); });
}

Relay::Worker::~Worker() {
    {
        // The lock is released before join(): the thread needs it to leave poll() and see stop_,
        // so joining with it held would hang.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake();
    thread_.join();
    for (Link& l : links_)
        cut(l);
    ::close(listener_);
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

void Relay::Worker::wake() {
    char byte = 1;
    // A full pipe wakes the thread as well.
    [[maybe_unused]] ssize_t ignored = ::write(wakeWrite_, &byte, 1);
}

// Each round settles what is due, waits in poll(), reads, then writes. The lock is held except
// during the wait.
void Relay::Worker::run() {
    std::unique_lock lock(mutex_);
    std::vector<pollfd> polled;
    std::vector<std::pair<Link*, int>> owner;
    while (!stop_) {
        applyAway();
        releaseHeld(Clock::now());
        // Links are erased only here, before the pointers in `owner` are taken. Those pointers
        // hold through the round because a std::list does not move its elements when acceptAll()
        // adds more.
        finishLinks();

        polled.assign({{wakeRead_, POLLIN, 0}, {listener_, POLLIN, 0}});
        // Two empty owners for the pipe and the listener, so that polled[i] and owner[i] belong
        // together.
        owner.assign(2, {nullptr, 0});
        int timeout = -1;
        for (Link& l : links_) {
            for (int side : {client, server}) {
                if (l.fd[side] < 0)
                    continue;
                // A connect under way reports its end, good or bad, as writable.
                short events = side == server && l.connecting ? POLLOUT : POLLIN;
                if (l.sent[side] < l.out[side].size())
                    events |= POLLOUT;
                polled.push_back({l.fd[side], events, 0});
                owner.emplace_back(&l, side);
            }
            if (!l.held.empty()) {
                // Rounded up: with 0.4 ms left a timeout of 0 would make the loop spin, while 1 ms
                // lets the time pass. The shortest wait among the links wins, and -1 waits without
                // limit.
                auto wait =
                    std::chrono::ceil<std::chrono::milliseconds>(l.heldUntil - Clock::now());
                int ms = int(std::max<long long>(0, wait.count()));
                timeout = timeout < 0 ? ms : std::min(timeout, ms);
            }
        }

        lock.unlock();
        int ready = ::poll(polled.data(), polled.size(), timeout);
        lock.lock();
        if (ready < 0)
            continue; // interrupted
        // A link is cut before anything more of it is forwarded.
        applyAway();
        if (polled[0].revents) {
            char drained[64];
            while (::read(wakeRead_, drained, sizeof drained) > 0) {
            }
        }
        if (polled[1].revents & POLLIN)
            acceptAll();
        for (std::size_t i = 2; i < polled.size(); ++i) {
            auto [l, side] = owner[i];
            short events = polled[i].revents;
            // An entry handled earlier in this round, or applyAway(), may have closed this socket;
            // the descriptor then no longer matches and its events are stale.
            if (!events || l->fd[side] != polled[i].fd)
                continue;
            if (side == server && l->connecting) {
                int error = 0;
                socklen_t size = sizeof error;
                ::getsockopt(l->fd[server], SOL_SOCKET, SO_ERROR, &error, &size);
                if (error != 0) {
                    cut(*l); // the server is down: so is the link
                    continue;
                }
                l->connecting = false;
                continue;
            }
            // A hang-up or an error is read too: recv() first delivers what is left and then tells
            // how the side ended.
            if (events & (POLLIN | POLLHUP | POLLERR))
                readFrom(*l, side);
        }
        // Every link is flushed, not just those with events, because reading one side fills the
        // queue of the other.
        for (Link& l : links_)
            for (int side : {client, server})
                flush(l, side);
    }
}

// Carries out the latest setAway(). Coming back needs no work on the links, but it is acknowledged
// all the same, or its caller would wait on.
void Relay::Worker::applyAway() {
    if (awayDone_ == awayAsked_)
        return;
    if (away_) {
        for (Link& l : links_) {
            if (!l.open())
                continue;
            strike(Fault::Away, "cut an open link", l);
            cut(l);
        }
    }
    // Catches up with all requests at once, so several waiting callers are released together.
    awayDone_ = awayAsked_;
    awayApplied_.notify_all();
}

void Relay::Worker::acceptAll() {
    // Takes whatever is waiting; the listener does not block, so accept4() fails when the queue is
    // empty.
    for (;;) {
        int accepted = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (accepted < 0)
            return;
        Link l;
        l.number = ++accepted_;
        l.fd[client] = accepted;
        // The client's connect succeeds and the link closes straight after, since the listener
        // stays open while away.
        if (away_) {
            strike(Fault::Away, "refused a link", l);
            cut(l);
            continue;
        }
        setNoDelay(accepted);
        l.fd[server] = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (l.fd[server] < 0) {
            cut(l);
            continue;
        }
        setNoDelay(l.fd[server]);
        // A non-blocking connect normally ends with EINPROGRESS; run() learns the outcome later,
        // and until then flush() holds back what is meant for the server.
        if (::connect(l.fd[server], reinterpret_cast<const sockaddr*>(&target_), sizeof target_) ==
            0)
            l.connecting = false;
        else if (errno != EINPROGRESS) {
            cut(l); // refused at once: the server is down
            continue;
        }
        links_.push_back(std::move(l));
    }
}

void Relay::Worker::readFrom(Link& l, int side) {
    char buffer[64 * 1024];
    bool ended = false;
    // Bounded, so that one busy link does not hold up the others.
    for (int round = 0; round < 16; ++round) {
        ssize_t got = ::recv(l.fd[side], buffer, sizeof buffer, 0);
        if (got > 0) {
            l.in[side].append(buffer, std::size_t(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        ended = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
    }
    // The last bytes are handled before the side is closed, so that they still reach the other
    // one. The check of the descriptor follows because process() may have cut the link.
    process(l, side);
    if (ended && l.fd[side] >= 0) {
        closeSide(l, side);
        l.endedBy = side;
    }
}

// Takes whole packets off the front of `in` and leaves an incomplete one for the next read. With 5
// as its length a packet takes 4 + 5 = 9 bytes, and nothing happens until all 9 are there.
void Relay::Worker::process(Link& l, int side) {
    const int other = 1 - side;
    std::string& in = l.in[side];
    std::size_t at = 0;
    while (!l.encrypted && in.size() - at >= headerSize) {
        std::size_t size = headerSize + littleEndian(in, at, 3);
        if (in.size() - at < size)
            break;
        // A view into `in`, which therefore must not change while the loop runs; the handled bytes
        // are erased in one go at the end.
        std::string_view packet(in.data() + at, size);
        at += size;
        if (!(side == client ? fromClient(l, packet) : fromServer(l, packet))) {
            in.clear(); // the link was cut, or the client is no longer heard
            return;
        }
    }
    if (l.encrypted) {
        // From the TLS request on, the bytes are records we cannot read.
        if (l.fd[other] >= 0)
            l.out[other].append(in, at);
        in.clear();
        return;
    }
    in.erase(0, at);
}

// The payload must not be empty. A query shows its text, a prepared statement the text it was
// prepared from, and anything else the name of its command.
std::string Relay::Worker::describe(const Link& l, std::string_view payload) const {
    unsigned char code = static_cast<unsigned char>(payload[0]);
    std::string_view rest = payload.substr(1);
    if (code == comQuery)
        return shortened(rest);
    if (code == comStmtPrepare)
        return "prepare: " + shortened(rest);
    if (code == comStmtExecute && rest.size() >= 4) {
        if (auto it = l.prepared.find(littleEndian(rest, 0, 4)); it != l.prepared.end())
            return "execute: " + shortened(it->second);
        // Sent right behind its prepare, before the statement has a number.
        if (littleEndian(rest, 0, 4) == 0xffffffff && l.preparing)
            return "execute: " + shortened(*l.preparing);
    }
    return commandName(code);
}

// Looks at executions only: "execute: UPDATE `abc` SET" gives abc. The description is already
// shortened, so a table name whose closing backtick was cut off is not noted.
void Relay::Worker::noteUpdate(const std::string& described) {
    static const std::string update = "execute: UPDATE `";
    if (described.rfind(update, 0) != 0)
        return;
    const std::size_t end = described.find('`', update.size());
    if (end != std::string::npos)
        lastUpdated_ = described.substr(update.size(), end - update.size());
}

// Decides the fate of one client packet. False means that the rest of what the client sent is to
// be dropped. The faults are tried in order: packet, statement, COMMIT; the first that strikes
// ends the matter.
bool Relay::Worker::fromClient(Link& l, std::string_view packet) {
    if (l.clientDropped)
        return false;
    const unsigned sequence = static_cast<unsigned char>(packet[3]);
    const std::string_view payload = packet.substr(headerSize);
    // While logging in the client never sends sequence 0; after that, every
    // command starts with it.
    const bool command = sequence == 0 && !payload.empty();
    // Packets of both directions and of all links share one countdown, the login included.
    if (countPacket()) {
        strike(Fault::Packet,
               "client to server: " + (command      ? describe(l, payload)
                                       : l.loggedIn ? std::string("part of a command")
                                                    : std::string("logging in")),
               l);
        cut(l);
        return false;
    }
    if (command) {
        l.loggedIn = true;
        const unsigned char code = static_cast<unsigned char>(payload[0]);
        if (countStatement()) {
            strike(Fault::Statement, describe(l, payload), l);
            if (statementWhen_ == When::Before) {
                cut(l);
                return false;
            }
            // The server gets the command, but the client never gets its answer. The link ends at
            // the server's next packet, or, for a command that has no answer, as soon as it is
            // written.
            l.out[server].append(packet);
            ++forwarded_;
            if (unanswered(code))
                l.endWhenSent = true;
            else
                l.endOnAnswer = true;
            l.clientDropped = true;
            return false;
        }
        if (commitArmed_ && isCommit(payload)) {
            // Disarmed by the first COMMIT, so later ones pass.
            commitArmed_ = false;
            std::string what = describe(l, payload);
            if (commitDelay_.count() > 0)
                what += " (sent " + std::to_string(commitDelay_.count()) + " ms late)";
            strike(Fault::CommitAnswer, what, l);
            // Only the client's side is closed: it cannot tell whether its COMMIT took effect,
            // while the server still receives it.
            closeSide(l, client);
            if (commitDelay_.count() > 0) {
                // A copy, because `packet` points into the buffer that process() clears on return.
                l.held.assign(packet);
                l.heldUntil = Clock::now() + commitDelay_;
            } else {
                l.out[server].append(packet);
                ++forwarded_;
                l.endOnAnswer = true;
            }
            return false;
        }
        if (code == comStmtPrepare)
            l.preparing = std::string(payload.substr(1));
        // Reached only by commands that no fault has struck, so a struck UPDATE does not change
        // the last table.
        noteUpdate(describe(l, payload));
        if (code == comStmtClose && payload.size() >= 5)
            l.prepared.erase(littleEndian(payload, 1, 4));
        ++forwarded_;
    } else if (!l.loggedIn && sequence == 1 && payload.size() == sslRequestSize &&
               (littleEndian(payload, 0, 4) & clientSsl)) {
        // This packet itself still goes on below; process() passes on everything after it unread,
        // so no fault is counted on this link any more.
        l.encrypted = true;
    }
    l.out[server].append(packet);
    return true;
}

bool Relay::Worker::fromServer(Link& l, std::string_view packet) {
    const std::string_view payload = packet.substr(headerSize);
    if (countPacket()) {
        strike(Fault::Packet, l.loggedIn ? "server to client" : "server to client, logging in", l);
        cut(l);
        return false;
    }
    // The answer's arrival shows that the server has dealt with the command, so the link can go
    // now.
    if (l.endOnAnswer) {
        cut(l);
        return false;
    }
    if (l.preparing) {
        // The first packet of the answer: OK with the statement's number, or an error.
        if (payload.size() >= 5 && payload[0] == 0)
            l.prepared[littleEndian(payload, 1, 4)] = *l.preparing;
        // Cleared on an error as well, so that a later packet is not taken for the answer to this
        // prepare.
        l.preparing.reset();
    }
    if (l.fd[client] >= 0)
        l.out[client].append(packet);
    return true;
}

// Queues each COMMIT whose time has come; the poll list built next asks for POLLOUT and flush()
// writes it. The client is long gone, so the server's answer only ends the link.
void Relay::Worker::releaseHeld(Clock::time_point now) {
    for (Link& l : links_) {
        if (l.held.empty() || l.heldUntil > now)
            continue;
        if (l.fd[server] >= 0) {
            l.out[server].append(l.held);
            ++forwarded_;
            l.endOnAnswer = true;
        }
        l.held.clear();
    }
}

// Writes as much as the socket takes. The rest stays queued, with `sent` marking the place, and
// run() asks for POLLOUT until it is gone.
void Relay::Worker::flush(Link& l, int side) {
    if (l.fd[side] < 0 || (side == server && l.connecting))
        return;
    std::string& out = l.out[side];
    std::size_t& sent = l.sent[side];
    while (sent < out.size()) {
        // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE and end the
        // test program.
        ssize_t n = ::send(l.fd[side], out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += std::size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        cut(l); // that side is gone
        return;
    }
    out.clear();
    sent = 0;
    // endWhenSent is set only together with a queued command, so an empty queue here means that
    // the command is out.
    if (side == server && l.endWhenSent)
        cut(l);
}

void Relay::Worker::finishLinks() {
    for (auto it = links_.begin(); it != links_.end();) {
        Link& l = *it;
        if (l.endedBy) {
            // What the side that ended sent last (a server's error, a
            // client's farewell) is passed on first.
            int other = 1 - *l.endedBy;
            // Waits while the other side is open and still has unsent bytes; flush() shrinks them
            // round by round.
            if (l.fd[other] < 0 || l.sent[other] >= l.out[other].size())
                cut(l);
        }
        if (!l.open())
            it = links_.erase(it);
        else
            ++it;
    }
}

// Closes both sides and drops what was queued. The link stays in the list for finishLinks(), so
// pointers to it remain valid, and cutting it twice does no harm.
void Relay::Worker::cut(Link& l) {
    for (int side : {client, server})
        closeSide(l, side);
    l.held.clear();
    l.endOnAnswer = false;
    l.endWhenSent = false;
}

void Relay::Worker::closeSide(Link& l, int side) {
    if (l.fd[side] >= 0)
        ::close(l.fd[side]);
    l.fd[side] = -1;
    l.out[side].clear();
    l.sent[side] = 0;
}

Relay::Relay(const std::string& host, unsigned port)
    : worker_(std::make_unique<Worker>(host, port)) {}

// Defined here, where Worker is a complete type, as unique_ptr needs for deleting it.
Relay::~Relay() = default;

unsigned Relay::port() const { return worker_->port(); }

// Counts from this call on, over all links, and replaces an earlier setting. 1 means the next
// command, and anything lower is taken as 1.
void Relay::cutAtStatement(int k, When when) {
    std::lock_guard lock(worker_->mutex_);
    worker_->statementAt_ = std::max(k, 1);
    worker_->statementWhen_ = when;
}

void Relay::cutAtPacket(int k) {
    std::lock_guard lock(worker_->mutex_);
    worker_->packetAt_ = std::max(k, 1);
}

// With a delay of zero the COMMIT goes to the server at once; otherwise releaseHeld() sends it
// when the time is up.
void Relay::loseCommitAnswer(std::chrono::milliseconds delay) {
    std::lock_guard lock(worker_->mutex_);
    worker_->commitArmed_ = true;
    worker_->commitDelay_ = delay;
}

// Returns only when the thread has acted on it, so after setAway(true) the open links are already
// cut and recorded.
void Relay::setAway(bool away) {
    std::unique_lock lock(worker_->mutex_);
    worker_->away_ = away;
    const unsigned long asked = ++worker_->awayAsked_;
    // The thread may be in poll() without a timeout. The wait below gives up the mutex, which the
    // thread needs to go on.
    worker_->wake();
    worker_->awayApplied_.wait(lock, [&] { return worker_->awayDone_ >= asked; });
}

// Leaves the away state as it is, and a COMMIT already held back is still sent.
void Relay::disarm() {
    std::lock_guard lock(worker_->mutex_);
    worker_->statementAt_ = 0;
    worker_->packetAt_ = 0;
    worker_->commitArmed_ = false;
}

// Hands over the record and empties it, so a strike is reported once.
std::vector<Relay::Strike> Relay::struck() {
    std::lock_guard lock(worker_->mutex_);
    return std::exchange(worker_->strikes_, {});
}

std::string Relay::lastUpdatedTable() const {
    std::lock_guard lock(worker_->mutex_);
    return worker_->lastUpdated_;
}

long long Relay::commands() const {
    std::lock_guard lock(worker_->mutex_);
    return worker_->forwarded_;
}

int Relay::openLinks() const {
    std::lock_guard lock(worker_->mutex_);
    // A closed link can stay in the list until the next round, so the size of the list would count
    // too many. One open side is enough to count.
    return int(std::count_if(worker_->links_.begin(), worker_->links_.end(),
                             [](const Link& l) { return l.open(); }));
}

} // namespace test_support
