// The floor of start-up: a bare Qt program that connects, runs the
// start-up's captured statements and shows one empty window; it prints
// "ready" when the window is up, and the caller times it from its start.
//
//   floor_startup HOST PORT USER FILE     password in MYSQL_PWD
#include "bench/floor_statements.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s HOST PORT USER FILE\n", argv[0]);
        return 2;
    }
    try {
        QApplication app(argc, argv);
        auto statements = bench::read_floor_file(argv[4]);
        bench::FloorLinks links(argv[1], unsigned(std::stoul(argv[2])), argv[3]);
        links.run(statements);
        QWidget window;
        window.resize(286, 127);
        window.show();
        QCoreApplication::processEvents();
        std::printf("ready\n");
        std::fflush(stdout);
        std::_Exit(0); // as the program's start-up, timed up to here
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
