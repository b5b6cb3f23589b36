/*
 * Asks the relay for its counts over a short loopback connection and returns the second number of
 * the one-line answer.
 */
#include "bench/exchanges.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

namespace bench {

long exchanges_so_far() {
    const char* port = std::getenv("BENCH_RELAY_CONTROL");
    if (!port || !*port)
        return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<unsigned short>(std::atoi(port)));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        throw std::runtime_error("the relay does not answer on " + std::string(port));
    }
    std::string line;
    char buffer[128];
    // The relay closes the connection after its line, so reading to the end of the stream gets the
    // whole line even if it comes in pieces.
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        line.append(buffer, std::size_t(n));
    close(fd);
    long links = 0, exchanges = -1;
    std::istringstream(line) >> links >> exchanges;
    // An empty answer leaves the count at -1 and throws here, so it can't pass for zero exchanges.
    if (exchanges < 0)
        throw std::runtime_error("the relay's counts are unreadable: " + line);
    return exchanges;
}

} // namespace bench
