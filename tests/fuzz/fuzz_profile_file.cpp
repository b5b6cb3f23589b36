// Feeds arbitrary file contents to the settings reader. The first byte picks
// the section and key asked for, so odd names get their share of the runs.
#include "platform/text/profile_file.h"
#include "platform/text/utf8.h"
#include "platform/text/windows_1250.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

struct Question {
    const char* section;
    const char* key;
};

constexpr Question questions[] = {
    {"polaczenie", "host"},
    {"polaczenie", "haslo"},
    {"POLACZENIE", "Uzytkownik"},
    {"", ""},
    {"a", "b"},
    {"polaczenie", "port"},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using platform::text::profileValue;
    if (size == 0)
        return 0;
    const Question& q = questions[data[0] % std::size(questions)];
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string value = profileValue(text, q.section, q.key).value_or("");
    // A value is one line, no longer than the cut allows, with no NUL in it.
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
        __builtin_trap();
    if (value.size() > platform::text::longestProfileValue * 4)
        __builtin_trap();
    // Read as the program reads text, it is always UTF-8, whatever the file held.
    std::optional<std::string> shown = profileValue(text, q.section, q.key, platform::text::utf8OrWindows1250);
    if (shown && !platform::text::isValidUtf8(*shown))
        __builtin_trap();
    return 0;
}
