#pragma once

// The processes user_actions starts: the mariadb client, and itself in
// start-up mode.
#include <string>
#include <sys/types.h>
#include <vector>

namespace bench {

// Starts ARGV with stdin from IN (or none) and stdout to OUT_FD.
pid_t spawn(const std::vector<std::string>& argv, const std::string& in, int out_fd);

void wait_for(pid_t pid, const std::string& what);

// The mariadb client on the catalogue of dorv.ini, in batch mode.
class Client {
public:
    Client();
    ~Client();

    // Runs SQL in a new session and returns the time between its first and
    // last statement, in milliseconds.
    double timed(const std::string& sql);

    // Runs SQL in a new process and returns the time from starting it to
    // its end.
    double whole(const std::string& sql);

private:
    void run();

    std::string host_, port_, user_, output_, script_;
};

// Starts this program in start-up mode and returns the time until it
// reports its login window ready.
double our_startup();

// The floor programs next to this one, on the catalogue of dorv.ini (the
// password goes in MYSQL_PWD, as for the client).
class Floor {
public:
    Floor();
    // The time `floor` reports for the statements of FILE.
    double timed(const std::string& file);
    // The time from starting `floor_startup` on FILE until its window is up.
    double startup(const std::string& file);

private:
    std::vector<std::string> command(const char* program, const std::string& file) const;

    std::string dir_, host_, port_, user_;
};

} // namespace bench
