// A relay that puts a network's round trip between the benchmarks and their
// server: every byte waits half the round trip in each direction, in order,
// so one request and its answer cost one round trip. A new link waits two
// round trips for the server's greeting, as over TCP (the handshake, then
// the greeting the server sends once it has accepted). The bandwidth is
// the machine's: only the latency is a network's.
//
//   delay_relay RTT_MS TARGET_PORT [TARGET_HOST]
//
// Listens on two free ports of 127.0.0.1 and prints "PORT CONTROL_PORT" on
// one line: each link to PORT gets one of its own to the target; each
// connection to CONTROL_PORT is answered with one line of the counts so
// far, "LINKS EXCHANGES BYTES_TO_SERVER BYTES_TO_CLIENT", and closed.
//
// An exchange is one wait of a client for its server: a link's handshake,
// and every time the server speaks after the client (or first, its
// greeting). Over the MySQL protocol that is one per command answered.
// With DELAY_RELAY_TRACE=FILE it writes a line per exchange to FILE: the
// link's number and the start of the request it answered, as a MySQL
// command (its command byte in hex, then its text, unprintable bytes as
// '.'), and a line at each reading of the counts. Runs until it is killed.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <list>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Chunk {
    Clock::time_point due;
    std::string data; // empty: the sender closed its side
    std::size_t sent = 0;
};

// One direction of a link: what came from `from`, waiting to go to `to`.
struct Flow {
    int from, to;
    std::deque<Chunk> queue;
    bool reading = true; // until `from` closes its side
    bool done = false;   // its close passed on too
    Clock::time_point last_due;
};

struct Link {
    Flow up, down; // to the server, to the client
    enum class Said { Nobody, Client, Server } said = Said::Nobody;
    bool broken = false;
    long number = 0;
    std::string request; // the start of what the client sent since the server last spoke
};

struct Counts {
    long links = 0, exchanges = 0, to_server = 0, to_client = 0;
};

Clock::duration half_trip;
Counts counts;
std::FILE* trace = nullptr;

void trace_line(long link, const std::string& text) {
    std::fprintf(trace, "%ld %s\n", link, text.c_str());
    std::fflush(trace);
}

// A MySQL command shows as its command byte in hex and its text.
void trace_request(long link, const std::string& request) {
    std::string shown = request;
    if (request.size() > 4) {
        char command[8];
        std::snprintf(command, sizeof command, "%02x ", static_cast<unsigned char>(request[4]));
        shown = command + request.substr(5);
    }
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
            c = '.';
    trace_line(link, shown);
}

void fail(const char* what) {
    std::perror(what);
    std::exit(1);
}

int listener(unsigned short& port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 64) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) != 0)
        fail("delay_relay: listen");
    port = ntohs(a.sin_port);
    return fd;
}

void prepare(int fd) {
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

int connect_to(const sockaddr_in& target) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
        close(fd);
        return -1;
    }
    prepare(fd);
    return fd;
}

void answer_counts(int listen_fd) {
    int fd = accept(listen_fd, nullptr, nullptr);
    if (fd < 0)
        return;
    char line[128];
    int n = std::snprintf(line, sizeof line, "%ld %ld %ld %ld\n", counts.links, counts.exchanges,
                          counts.to_server, counts.to_client);
    if (write(fd, line, std::size_t(n)) != n)
        std::perror("delay_relay: counts");
    close(fd);
    // Where a caller's count begins or ends.
    if (trace) {
        std::fprintf(trace, "-- counts read: %s", line);
        std::fflush(trace);
    }
}

// Reads what `flow.from` has sent and queues it; false when the link broke.
bool take(Link& link, Flow& flow, Clock::time_point now) {
    char buffer[65536];
    ssize_t n = read(flow.from, buffer, sizeof buffer);
    if (n < 0)
        return errno == EAGAIN || errno == EINTR;
    bool from_server = &flow == &link.down;
    if (n == 0) {
        flow.reading = false;
    } else if (from_server) {
        counts.to_client += n;
        if (link.said != Link::Said::Server) {
            ++counts.exchanges;
            if (trace && link.said == Link::Said::Client)
                trace_request(link.number, link.request);
            else if (trace)
                trace_line(link.number, "(greeting)");
        }
        link.said = Link::Said::Server;
    } else {
        counts.to_server += n;
        if (link.said != Link::Said::Client)
            link.request.clear();
        link.request.append(buffer,
                            std::min<std::size_t>(std::size_t(n), 120 - link.request.size()));
        link.said = Link::Said::Client;
    }
    // Never before what came earlier: the order holds.
    flow.last_due = std::max(flow.last_due, now + half_trip);
    flow.queue.push_back({flow.last_due, std::string(buffer, std::size_t(n))});
    return true;
}

// Passes on what is due; false when the link broke.
bool give(Flow& flow, Clock::time_point now) {
    while (!flow.queue.empty() && flow.queue.front().due <= now) {
        Chunk& c = flow.queue.front();
        if (c.data.empty()) {
            shutdown(flow.to, SHUT_WR);
            flow.done = true;
            flow.queue.pop_front();
            continue;
        }
        ssize_t n = write(flow.to, c.data.data() + c.sent, c.data.size() - c.sent);
        if (n < 0)
            return errno == EAGAIN || errno == EINTR;
        c.sent += std::size_t(n);
        if (c.sent < c.data.size())
            return true;
        flow.queue.pop_front();
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s RTT_MS TARGET_PORT [TARGET_HOST]\n", argv[0]);
        return 2;
    }
    auto rtt = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(std::atof(argv[1])));
    half_trip = rtt / 2;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<unsigned short>(std::atoi(argv[2])));
    if (inet_pton(AF_INET, argc == 4 ? argv[3] : "127.0.0.1", &target.sin_addr) != 1) {
        std::fprintf(stderr, "delay_relay: %s is no IPv4 address\n", argv[3]);
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    if (const char* file = std::getenv("DELAY_RELAY_TRACE");
        file && *file && !(trace = std::fopen(file, "w")))
        fail("delay_relay: trace");
    unsigned short port = 0, control_port = 0;
    int links_fd = listener(port);
    int control_fd = listener(control_port);
    std::printf("%u %u\n", port, control_port);
    std::fflush(stdout);

    std::list<Link> links;
    std::vector<pollfd> fds;
    std::vector<std::pair<Link*, Flow*>> polled; // per entry of fds past the two listeners
    for (;;) {
        auto now = Clock::now();
        fds.assign({{links_fd, POLLIN, 0}, {control_fd, POLLIN, 0}});
        polled.clear();
        std::optional<Clock::duration> timeout;
        for (Link& link : links)
            for (Flow* flow : {&link.up, &link.down}) {
                bool due = false;
                if (!flow->queue.empty()) {
                    auto wait = flow->queue.front().due - now;
                    due = wait <= Clock::duration::zero();
                    if (!due)
                        timeout = timeout ? std::min(*timeout, wait) : wait;
                }
                // Reading watches `from`, writing `to`: one entry each.
                fds.push_back({flow->from, short(flow->reading ? POLLIN : 0), 0});
                fds.push_back({flow->to, short(due ? POLLOUT : 0), 0});
                polled.push_back({&link, flow});
            }
        timespec wait{};
        if (timeout) {
            auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(*timeout).count();
            wait = {time_t(ns / 1000000000), long(ns % 1000000000)};
        }
        if (ppoll(fds.data(), fds.size(), timeout ? &wait : nullptr, nullptr) < 0 && errno != EINTR)
            fail("delay_relay: poll");
        now = Clock::now();
        if (fds[1].revents & POLLIN)
            answer_counts(control_fd);
        for (std::size_t i = 0; i < polled.size(); ++i) {
            auto [link, flow] = polled[i];
            if ((fds[2 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR)) && flow->reading &&
                !take(*link, *flow, now))
                link->broken = true;
            if (!give(*flow, now))
                link->broken = true;
        }
        for (auto it = links.begin(); it != links.end();) {
            if (it->broken || (it->up.done && it->down.done)) {
                close(it->up.from);
                close(it->up.to);
                it = links.erase(it);
            } else {
                ++it;
            }
        }
        if (fds[0].revents & POLLIN) {
            int client = accept(links_fd, nullptr, nullptr);
            if (client < 0)
                continue;
            int server = connect_to(target);
            if (server < 0) {
                close(client);
                continue;
            }
            prepare(client);
            Link& link = links.emplace_back();
            link.up = {client, server, {}, true, false, now};
            // The handshake's round trip, then the greeting's.
            link.down = {server, client, {}, true, false, now + 2 * rtt};
            link.number = ++counts.links;
            ++counts.exchanges;
            if (trace)
                trace_line(link.number, "(connect)");
        }
    }
}
