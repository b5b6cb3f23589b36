#pragma once

#include <functional>
#include <string>

namespace test_support {

// The message of the data-layer error an action raises, or "no error";
// `code` gets the server's error number (0 for the client's own errors).
std::string errorOf(const std::function<void()>& action, unsigned* code = nullptr);

} // namespace test_support
