// Opens one table the way the program does (every column and row into the
// dataset) and reports the time it took. Used to compare against the
// mariadb client reading the same SELECT.
//
// usage: open_table HOST PORT USER PASSWORD DATABASE TABLE
#include "platform/db/connection.h"
#include "platform/db/database_error.h"
#include "platform/db/table.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s HOST PORT USER PASSWORD DATABASE TABLE\n", argv[0]);
        return 2;
    }
    try {
        platform::db::Connection connection;
        connection.setHost(argv[1]);
        connection.setPort(unsigned(std::atoi(argv[2])));
        connection.setUser(argv[3]);
        connection.setPassword(argv[4]);
        connection.setDatabase(argv[5]);
        connection.connect();
        platform::db::Table table;
        table.setConnection(&connection);
        table.setTableName(argv[6]);
        auto start = std::chrono::steady_clock::now();
        table.open();
        auto took = std::chrono::steady_clock::now() - start;
        std::printf("%d rows in %.3f s\n", table.recordCount(),
                    std::chrono::duration<double>(took).count());
    } catch (const platform::db::DatabaseError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
