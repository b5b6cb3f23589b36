#include "platform/text/word_diff.h"

#include <algorithm>
#include <cstdint>

namespace platform::text {

namespace {

bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Words and the runs of spaces between them, each a part of its own, so
// that the parts give each text back exactly.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        const bool spaces = space(text[i]);
        while (i < text.size() && space(text[i]) == spaces)
            ++i;
        out.push_back(text.substr(start, i - start));
    }
    return out;
}

void add(std::vector<DiffPart>& parts, DiffPart::Kind kind, std::string_view text) {
    if (!parts.empty() && parts.back().kind == kind)
        parts.back().text += text;
    else
        parts.push_back({kind, std::string(text)});
}

} // namespace

std::vector<DiffPart> wordDiff(std::string_view before, std::string_view after) {
    const std::vector<std::string_view> a = words(before), b = words(after);
    // The common start and end cost nothing; the table covers the middle.
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    std::size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    const std::size_t n = a.size() - head - tail, m = b.size() - head - tail;
    // lcs[i][j]: the longest common run of words of a[i..] and b[j..].
    std::vector<std::uint32_t> lcs((n + 1) * (m + 1), 0);
    auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& { return lcs[i * (m + 1) + j]; };
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            at(i, j) = a[head + i] == b[head + j] ? at(i + 1, j + 1) + 1
                                                  : std::max(at(i + 1, j), at(i, j + 1));
    std::vector<DiffPart> parts;
    for (std::size_t k = 0; k < head; ++k)
        add(parts, DiffPart::Kind::Same, a[k]);
    std::size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[head + i] == b[head + j]) {
            add(parts, DiffPart::Kind::Same, b[head + j]);
            ++i, ++j;
        } else if (i < n && (j == m || at(i + 1, j) >= at(i, j + 1))) {
            // What went comes before what came in its place.
            add(parts, DiffPart::Kind::Removed, a[head + i++]);
        } else {
            add(parts, DiffPart::Kind::Added, b[head + j++]);
        }
    }
    for (std::size_t k = b.size() - tail; k < b.size(); ++k)
        add(parts, DiffPart::Kind::Same, b[k]);
    return parts;
}

} // namespace platform::text
