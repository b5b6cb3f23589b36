#pragma once

#include <string>
#include <vector>

namespace test_support {

// The strings of tests/reliability/hostile_input.txt, decoded to UTF-8.
const std::vector<std::string>& hostileInputs();

// `text` as the server's string escaping would write it inside quotes.
std::string escapedForSql(const std::string& text);

std::string hex(const std::string& bytes);

} // namespace test_support
