#pragma once

#include <optional>
#include <string>
#include <string_view>

// Schools' files and accounts of the Windows era hold Polish text in
// Windows-1250; the program works in UTF-8.

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool poprawny_utf8(std::string_view bajty);

// Windows-1250 bytes as UTF-8 text. The five bytes the code page leaves
// free stand for the control characters of the same numbers, as on Windows.
std::string z_windows_1250(std::string_view bajty);

// UTF-8 text as Windows-1250 bytes; nothing when a character has no place
// in that code page, or the text is not UTF-8.
std::optional<std::string> na_windows_1250(std::string_view tekst);

// Text to be shown: UTF-8 stays as it is, anything else is read as
// Windows-1250.
std::string jako_utf8(std::string_view bajty);
