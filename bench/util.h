#pragma once

// Small helpers the parts of user_actions share: times, medians and whole
// files.
#include <chrono>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start);

double median(std::vector<double> v);

std::string read_file(const std::string& path);

void write_file(const std::string& path, const std::string& text);

void replace_all(std::string& s, const std::string& from, const std::string& to);

} // namespace bench
