// The floor of an in-program action: its captured statements over the
// client library alone, timed inside this process from the first statement
// sent to the last row read. It says "connected" once its links are open
// and goes on with a line on stdin.
//
//   floor HOST PORT USER FILE     password in MYSQL_PWD; prints the time in ms
#include "bench/floor_statements.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s HOST PORT USER FILE\n", argv[0]);
        return 2;
    }
    try {
        auto statements = bench::read_floor_file(argv[4]);
        bench::FloorLinks links(argv[1], unsigned(std::stoul(argv[2])), argv[3]);
        links.connect(statements);
        // The caller counts the exchanges from here: it says when to go on.
        std::printf("connected\n");
        std::fflush(stdout);
        std::getchar();
        auto start = std::chrono::steady_clock::now();
        links.run(statements);
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        std::printf("%.3f\n", took.count());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
