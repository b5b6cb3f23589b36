#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::text {

// Appends one character, by its code point, in UTF-8.
void appendUtf8(std::string& out, std::uint32_t codePoint);

// The code point of the UTF-8 character at `at`, moving `at` past it;
// nothing when the bytes there are not one (an overlong form, a surrogate,
// anything above U+10FFFF, a character cut short).
std::optional<std::uint32_t> nextCodePoint(std::string_view text, std::size_t& at);

// Whether the bytes are well-formed UTF-8 throughout.
bool isValidUtf8(std::string_view bytes);

} // namespace platform::text
