/*
 * Looks up one value in INI text held in memory, and separately loads such a file whole from disk.
 * The leading bytes choose how the content is decoded; the text is then scanned line by line, and
 * what follows the `=` of the first match is cleaned up into the result. No state is kept between
 * calls, so the caller passes the loaded content on to the lookup itself.
 */
#include "platform/text/profile_file.h"

#include "platform/text/utf8.h"

#include <cstdint>
#include <fstream>

namespace platform::text {

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Folds ASCII letters only, whatever the locale; bytes of other letters must match exactly.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// Notepad saves "Unicode" files as UTF-16 with a byte-order mark.
std::string fromUtf16(std::string_view s, bool bigEndian) {
    std::string out;
    out.reserve(s.size());
    auto unit = [&](std::size_t i) -> std::uint32_t {
        auto a = std::uint8_t(s[i]), b = std::uint8_t(s[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    // Stops before an odd last byte, since `unit` reads two bytes.
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        std::uint32_t codePoint = unit(i);
        // A high and a low surrogate make one character: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600.
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF && i + 3 < s.size()) {
            std::uint32_t next = unit(i + 2);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (next - 0xDC00);
                i += 2;
            }
        }
        // A surrogate left without its partner has no valid UTF-8 form, so U+FFFD takes its place.
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
            codePoint = 0xFFFD;
        appendUtf8(out, codePoint);
    }
    return out;
}

// Cuts after `longestProfileValue` characters, never inside one.
std::string_view cut(std::string_view s) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // UTF-8 continuation bytes (10xxxxxx) are not counted, so the cut falls just before a lead
        // byte.
        bool startsCharacter = (std::uint8_t(s[i]) & 0xC0) != 0x80;
        if (startsCharacter && ++characters > longestProfileValue)
            return s.substr(0, i);
    }
    return s;
}

std::string valueOf(std::string_view raw) {
    // A value ends at a NUL byte, as it would in the C string it is read into.
    raw = raw.substr(0, raw.find('\0'));
    std::string_view v = trimmed(raw);
    // Quotes go after the trimming, so blanks inside them survive. The size check keeps a lone
    // quote from matching itself, which would make `size() - 2` wrap.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(cut(v));
}

std::optional<std::string> find(std::string_view text, std::string_view section,
                                std::string_view key) {
    bool inSection = false;
    bool sectionSeen = false;
    while (!text.empty()) {
        // CR and LF each end a line; the empty line this yields between them in CRLF holds no `=`
        // and is skipped.
        std::size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

        line = trimmed(line);
        if (line.starts_with('[')) {
            // Only the first section of that name counts.
            if (sectionSeen)
                break;
            // Without a `]` the length stays huge after the subtraction, and `substr` takes the
            // rest of the line as the name.
            std::string_view name = line.substr(1, line.find(']') - 1);
            inSection = sameIgnoringCase(trimmed(name), section);
            sectionSeen = inSection;
            continue;
        }
        if (!inSection)
            continue;
        // Splits at the first `=`, so `a=b=c` gives `b=c`; `a=` gives an empty string, not
        // nullopt.
        std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        if (sameIgnoringCase(trimmed(line.substr(0, equals)), key))
            return valueOf(line.substr(equals + 1));
    }
    return std::nullopt;
}

// Far beyond any profile file; a larger file is not read at all rather than
// held in memory whole.
constexpr std::streamoff largestFile = 64 * 1024 * 1024;

} // namespace

std::optional<std::string> profileValue(std::string_view file, std::string_view section,
                                        std::string_view key, EightBitText eightBit) {
    // The decoded text is a temporary that lasts until `find` returns, which is enough because the
    // result owns its characters.
    if (file.starts_with("\xFF\xFE"))
        return find(fromUtf16(file.substr(2), false), section, key);
    if (file.starts_with("\xFE\xFF"))
        return find(fromUtf16(file.substr(2), true), section, key);
    if (file.starts_with("\xEF\xBB\xBF"))
        file.remove_prefix(3);
    if (eightBit)
        return find(eightBit(file), section, key);
    return find(file, section, key);
}

std::optional<std::string> readProfileFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    in.seekg(0, std::ios::end);
    // A failed seek or tell gives -1, which the size check turns into nullopt.
    std::streamoff size = in.tellg();
    if (size < 0 || size > largestFile)
        return std::nullopt;
    in.seekg(0);
    std::string content(static_cast<std::size_t>(size), '\0');
    // Fails when fewer than `size` bytes arrive, so a partial content is never returned; an empty
    // file gives an empty string.
    if (!in.read(content.data(), size))
        return std::nullopt;
    return content;
}

} // namespace platform::text
