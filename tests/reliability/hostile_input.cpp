/*
 * Supplies strings for tests from a text file that holds one to a line. Empty lines and lines
 * starting with # are skipped, a repeat prefix multiplies a string, and backslash escapes are
 * decoded, so that control characters and raw bytes can be written in plain text. A separate
 * helper turns bytes into hexadecimal digits.
 */
#include "tests/reliability/hostile_input.h"

#include "platform/text/utf8.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace test_support {

namespace {

std::string unescape(const std::string& line) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\' || i + 1 == line.size()) {
            out += line[i];
            continue;
        }
        char c = line[++i];
        switch (c) {
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case '0':
            out += '\0';
            break;
        case 'x':
            // Takes two digits and adds them as one raw byte, so \xFF gives a byte that no valid
            // UTF-8 contains.
            out += char(std::stoi(line.substr(i + 1, 2), nullptr, 16));
            i += 2;
            break;
        case 'u': {
            std::size_t end = line.find('}', i);
            platform::text::appendUtf8(
                out, std::uint32_t(std::stoul(line.substr(i + 2, end - i - 2), nullptr, 16)));
            i = end;
            break;
        }
        default:
            out += c;
            break; // \\ and anything else stands for itself
        }
    }
    return out;
}

std::vector<std::string> load() {
    std::ifstream in(DORV_SOURCE_DIR "/tests/reliability/hostile_input.txt", std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read tests/reliability/hostile_input.txt");
    std::vector<std::string> strings;
    const std::string repeat = "repeat(";
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        if (line.rfind(repeat, 0) == 0) {
            std::size_t close = line.find(") ");
            // For "repeat(3) ab" close is 8: the 3 is read from place 7 and the unit from place
            // 10, giving ababab.
            int times = std::stoi(line.substr(repeat.size(), close - repeat.size()));
            std::string unit = unescape(line.substr(close + 2));
            std::string text;
            for (int i = 0; i < times; ++i)
                text += unit;
            strings.push_back(text);
        } else {
            strings.push_back(unescape(line));
        }
    }
    return strings;
}

} // namespace

const std::vector<std::string>& hostileInputs() {
    // Loaded at the first call and kept until the program ends, so the returned reference stays
    // valid between tests.
    static const std::vector<std::string> strings = load();
    return strings;
}

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned, so that a byte from 0x80 up cannot become a negative index: 0xC5 gives C5.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

} // namespace test_support
