#pragma once

// The statements of each user action, from the server's general log of a
// capture, and the scripts the mariadb client runs in their place.
#include "bench/floor_statements.h"

#include <map>
#include <string>
#include <vector>

namespace bench {

// Starts the query that announces the next action in the general log.
inline constexpr const char* marker = "bench:";

// The Query and Execute entries of a general log, by the action announced
// before them; those before the first marker belong to start-up.
std::map<std::string, std::vector<Statement>> statements_by_action(const std::string& log);

// Of what ACTION sent, the statements it needs at minimum, each once.
std::vector<Statement> least_statements(const std::string& action,
                                        const std::vector<Statement>& all);

// The statements as a script for the mariadb client started on `www`.
std::string as_script(const std::vector<Statement>& statements);

} // namespace bench
