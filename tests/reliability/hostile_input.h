#pragma once

#include <string>
#include <vector>

namespace test_support {

// The strings of tests/reliability/hostile_input.txt, decoded to UTF-8.
const std::vector<std::string>& hostileInputs();

std::string hex(const std::string& bytes);

} // namespace test_support
