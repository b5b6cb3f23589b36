#pragma once

#include <array>
#include <string_view>

namespace platform::text {

// The SHA-1 digest of a byte string.
std::array<unsigned char, 20> sha1(std::string_view bytes);

} // namespace platform::text
