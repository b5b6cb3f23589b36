#pragma once

#include <cstdint>
#include <string>

namespace platform::text {

// Appends one character, by its code point, in UTF-8.
void appendUtf8(std::string& out, std::uint32_t codePoint);

} // namespace platform::text
