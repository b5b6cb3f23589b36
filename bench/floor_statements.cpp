/*
 * Stores captured statements in a file, reads them back and replays them in order through the
 * MySQL client library. A link is opened the first time a statement needs its pair of database and
 * link name, then kept until the destructor. Calling connect first therefore keeps the cost of
 * connecting out of a timed run; run alone connects as it goes.
 */
#include "bench/floor_statements.h"

#include <mysql.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace bench {

std::string floor_file(const std::vector<Statement>& statements) {
    std::string out;
    // "SELECT 1" sent on link 7 with no database becomes the lines "www 7", "8" and "SELECT 1".
    // The length lets a text hold line breaks of its own.
    for (const auto& s : statements)
        out += (s.database.empty() ? "www" : s.database) + " " + s.link + "\n" +
               std::to_string(s.text.size()) + "\n" + s.text + "\n";
    return out;
}

std::vector<Statement> read_floor_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::vector<Statement> out;
    std::string where, length;
    while (std::getline(in, where) && std::getline(in, length)) {
        std::string text(std::stoul(length), '\0');
        in.read(text.data(), std::streamsize(text.size()));
        // Skips the line break after the text, which the length doesn't count; otherwise it would
        // be read as the next entry's first line.
        in.ignore(1);
        std::size_t space = where.find(' ');
        out.push_back({where.substr(0, space), text,
                       space == std::string::npos ? "" : where.substr(space + 1)});
    }
    return out;
}

struct FloorLinks::Link {
    std::string database, link;
    MYSQL* mysql = nullptr;
};

FloorLinks::FloorLinks(std::string host, unsigned port, std::string user)
    : host_(std::move(host))
    , user_(std::move(user))
    , port_(port) {}

FloorLinks::~FloorLinks() {
    for (Link* l : links_) {
        mysql_close(l->mysql);
        delete l;
    }
}

FloorLinks::Link& FloorLinks::link(const Statement& statement) {
    for (Link* l : links_)
        if (l->database == statement.database && l->link == statement.link)
            return *l;
    auto* l = new Link{statement.database, statement.link, mysql_init(nullptr)};
    // Stored before connecting, so the destructor still frees the handle if the connection fails
    // and this throws.
    links_.push_back(l);
    const char* password = std::getenv("MYSQL_PWD");
    if (!mysql_real_connect(l->mysql, host_.c_str(), user_.c_str(), password ? password : "",
                            statement.database.c_str(), port_, nullptr, CLIENT_MULTI_STATEMENTS))
        throw std::runtime_error(std::string("floor: ") + mysql_error(l->mysql));
    mysql_set_character_set(l->mysql, "utf8mb4");
    return *l;
}

void FloorLinks::connect(const std::vector<Statement>& statements) {
    for (const auto& s : statements)
        link(s);
}

void FloorLinks::run(const std::vector<Statement>& statements) {
    for (const auto& s : statements) {
        MYSQL* m = link(s).mysql;
        if (mysql_real_query(m, s.text.data(), s.text.size()) != 0)
            throw std::runtime_error("floor: " + std::string(mysql_error(m)) +
                                     " in: " + s.text.substr(0, 200));
        // A text of several statements (reads sent together) gives a result each.
        for (int next = 0; next == 0; next = mysql_next_result(m)) {
            if (MYSQL_RES* result = mysql_use_result(m)) {
                // mysql_use_result leaves the rows on the connection: they must be fetched to the
                // end before the next result or statement.
                while (mysql_fetch_row(result)) {
                }
                mysql_free_result(result);
            } else if (mysql_field_count(m) != 0) {
                // Columns without a result mean a failure; a write has neither.
                throw std::runtime_error("floor: " + std::string(mysql_error(m)));
            }
        }
        // The loop ends both when no result is left (-1) and on an error (above 0); the error
        // number tells them apart.
        if (mysql_errno(m) != 0)
            throw std::runtime_error("floor: " + std::string(mysql_error(m)));
    }
}

} // namespace bench
