#include "bench/general_log.h"

#include <algorithm>
#include <regex>
#include <sstream>

namespace bench {

namespace {

bool contains(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

// The least an action needs, from what the program sent: start-up reads the
// dictionaries, units, staff and first list; the login checks the user,
// their rights and the version, and reads the list and the first
// description's details; a filter change or title click runs the list; a
// post or insert writes the description and runs the list again; listing
// every description, and a semester typed then, run the list; the check of
// the list reads the languages and the descriptions with their detail lists.
bool needed(const std::string& action, const std::string& sql) {
    // Rows picked by key are the program's own fetching, not the list.
    bool list = contains(sql, "FROM `ects_opis` WHERE") && !contains(sql, "`id_opisu` IN") &&
                !contains(sql, "`id_opisu` =");
    bool dictionary = contains(sql, "jezyki") || contains(sql, "ects_formy_zajec") ||
                      contains(sql, "jednostki") || contains(sql, "kadra");
    if (action == "startup")
        return list || dictionary;
    if (action == "login")
        return list || contains(sql, "ects_users") ||
               (contains(sql, "ects_wyst_") && contains(sql, "WHERE"));
    if (action == "keystroke" || action == "find" || action == "title" || action == "list_all" ||
        action == "all_keystroke")
        return list && contains(sql, "id_opisu > 0");
    if (action == "post")
        return (list && contains(sql, "id_opisu > 0")) || sql.rfind("UPDATE `ects_opis`", 0) == 0;
    if (action == "insert")
        return (list && contains(sql, "id_opisu > 0")) ||
               sql.rfind("INSERT INTO `ects_opis`", 0) == 0;
    if (action == "check")
        return contains(sql, "FROM `ects_opis` o");
    return false;
}

} // namespace

std::map<std::string, std::vector<Statement>> statements_by_action(const std::string& log) {
    // Matched on an entry's head only: a statement of many rows runs to
    // hundreds of kilobytes, deeper than the matcher's recursion goes.
    static const std::regex entry(
        R"(^(?:\d{6}\s+\d{1,2}:\d\d:\d\d)?\t+\s*(\d+) ([A-Za-z]+(?: [a-z]+)?)\t)");
    constexpr std::size_t head = 64;
    static const std::regex connect(R"(.* on (\w+)(?: using .*)?$)");
    std::map<std::string, std::string> database; // by thread
    std::map<std::string, std::vector<Statement>> out;
    std::string action = "startup";
    std::istringstream in(log);
    std::string line, thread, command, text;
    auto finish = [&] {
        if (command == "Connect") {
            std::smatch m;
            if (std::regex_match(text, m, connect))
                database[thread] = m[1];
        } else if (command == "Init DB") {
            database[thread] = text;
        } else if (command == "Query" || command == "Execute") {
            if (text.rfind(std::string("SELECT '") + marker, 0) == 0)
                action = text.substr(8 + std::string(marker).size(),
                                     text.size() - 9 - std::string(marker).size());
            // The log names the statements of the history's triggers too;
            // they run inside the write that fired them, and the program's
            // account could not send them.
            else if (text.rfind("INSERT INTO `www`.`ects_opis_historia`", 0) != 0)
                out[action].push_back({database[thread], text, thread});
        }
        command.clear();
    };
    while (std::getline(in, line)) {
        std::smatch m;
        const std::string start = line.substr(0, head);
        if (std::regex_search(start, m, entry)) {
            finish();
            thread = m[1];
            command = m[2];
            text = line.substr(std::size_t(m.length(0)));
        } else if (!command.empty()) {
            text += "\n" + line;
        }
    }
    finish();
    return out;
}

std::vector<Statement> least_statements(const std::string& action,
                                        const std::vector<Statement>& all) {
    std::vector<Statement> least;
    for (const auto& s : all) {
        bool again = std::any_of(least.begin(), least.end(),
                                 [&](const Statement& t) { return t.text == s.text; });
        if (needed(action, s.text) && !again)
            least.push_back(s);
    }
    return least;
}

std::string as_script(const std::vector<Statement>& statements) {
    std::string sql, database = "www";
    for (const auto& s : statements) {
        if (s.database != database && !s.database.empty()) {
            database = s.database;
            sql += "USE `" + database + "`;\n";
        }
        sql += s.text + ";\n";
    }
    if (database != "www")
        sql += "USE `www`;\n";
    return sql;
}

} // namespace bench
