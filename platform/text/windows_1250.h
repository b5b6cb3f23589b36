#pragma once

#include <optional>
#include <string>
#include <string_view>

// Schools' files and accounts of the Windows era hold Polish text in
// Windows-1250; the program works in UTF-8.
namespace platform::text {

// Windows-1250 bytes as UTF-8 text. The five bytes the code page leaves
// free stand for the control characters of the same numbers, as on Windows.
std::string fromWindows1250(std::string_view bytes);

// UTF-8 text as Windows-1250 bytes; nothing when a character has no place
// in that code page, or the text is not UTF-8.
std::optional<std::string> toWindows1250(std::string_view text);

// Text to be shown: UTF-8 stays as it is, anything else is read as
// Windows-1250.
std::string utf8OrWindows1250(std::string_view bytes);

} // namespace platform::text
