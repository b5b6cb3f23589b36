#pragma once

// The floor: the statements an action sent, as captured, run over the
// client library alone, each result read row by row and dropped. No Qt.
#include <string>
#include <vector>

namespace bench {

// A statement as the server's general log recorded it, with the link (the
// server's thread) that sent it and that link's database.
struct Statement {
    std::string database, text, link;
};

// The file the floor reads: per statement its database and link, its
// length in bytes and its text, each on a line of its own.
std::string floor_file(const std::vector<Statement>& statements);
std::vector<Statement> read_floor_file(const std::string& path);

// One link per link of the program, each on its database, to the server of
// HOST and PORT as USER, the password in MYSQL_PWD.
class FloorLinks {
public:
    FloorLinks(std::string host, unsigned port, std::string user);
    ~FloorLinks();
    FloorLinks(const FloorLinks&) = delete;
    FloorLinks& operator=(const FloorLinks&) = delete;

    void connect(const std::vector<Statement>& statements);
    // Sends each statement on its database's link and reads every row of
    // every result with mysql_use_result.
    void run(const std::vector<Statement>& statements);

private:
    struct Link;
    Link& link(const Statement& statement);

    std::string host_, user_;
    unsigned port_;
    std::vector<Link*> links_;
};

} // namespace bench
