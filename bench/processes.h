#pragma once

// The processes user_actions starts: the mariadb client, and itself in
// start-up mode.
#include <string>
#include <sys/types.h>
#include <vector>

namespace bench {

// Starts ARGV with stdin from IN_FD (none if -1) and stdout to OUT_FD.
pid_t spawn(const std::vector<std::string>& argv, int in_fd, int out_fd);

void wait_for(pid_t pid, const std::string& what);

// A run's time, and the exchanges with the server it needed (-1 when
// uncounted: no relay).
struct Timed {
    double ms = 0;
    long exchanges = -1;
};

// The mariadb client on the catalogue of dorv.ini, in batch mode.
class Client {
public:
    Client();
    ~Client();

    // Times RUNS sessions of no statement: what timed() takes off.
    void calibrate(int runs);

    // Runs SQL in a new session and returns the time its statements took,
    // in milliseconds, between two readings of the server's clock, less
    // what a session without them takes (the round trip between the two
    // readings), and the exchanges they needed.
    Timed timed(const std::string& sql);

    // Runs SQL in a new process and returns the time from starting it to
    // its end, and the exchanges of the whole session.
    Timed whole(const std::string& sql);

private:
    Timed session(const std::string& sql);
    void run();

    std::string host_, port_, user_, output_, script_;
    Timed empty_{0, 0};
};

// Starts this program in start-up mode and returns the time until it
// reports its login window ready.
Timed our_startup();

// The floor programs next to this one, on the catalogue of dorv.ini (the
// password goes in MYSQL_PWD, as for the client).
class Floor {
public:
    Floor();
    // The time `floor` reports for the statements of FILE, and their
    // exchanges (its links' opening not among them).
    Timed timed(const std::string& file);
    // The time from starting `floor_startup` on FILE until its window is up.
    Timed startup(const std::string& file);

private:
    std::vector<std::string> command(const char* program, const std::string& file) const;

    std::string dir_, host_, port_, user_;
};

} // namespace bench
