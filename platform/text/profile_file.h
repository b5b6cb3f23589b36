#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Windows profile ("INI") files, read as the Windows profile reader reads
// them, so that a file written for the Windows program means the same here.
namespace platform::text {

// The longest value handed back, in characters; the rest is cut off.
inline constexpr std::size_t longestProfileValue = 2047;

// Turns the text of a file without a UTF-16 byte-order mark into UTF-8, as
// the Windows reader turns it into characters through the code page it is
// told to use.
using EightBitText = std::string (*)(std::string_view bytes);

// The value of `key` in `section` of a profile file whose whole content is
// `file`; nothing when the section or the key is missing. Names match
// without regard to letter case; only the first section of a name counts,
// and its first line with the key. A file with a UTF-16 byte-order mark is
// read as UTF-16 and the value comes in UTF-8; a UTF-8 byte-order mark is
// dropped; any other file is read as `eightBit` makes it, or byte for byte
// when that is null.
std::optional<std::string> profileValue(std::string_view file, std::string_view section,
                                        std::string_view key, EightBitText eightBit = nullptr);

// The whole content of the file at `path`; nothing when it cannot be read,
// is not a file, or is larger than any profile file (64 MiB).
std::optional<std::string> readProfileFile(const std::string& path);

} // namespace platform::text
