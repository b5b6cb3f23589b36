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

} // namespace bench
