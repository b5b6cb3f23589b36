#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::text {

// A run of a text compared with another: kept in both, only in the former
// text, or only in the latter.
struct DiffPart {
    enum class Kind { Same, Removed, Added };
    Kind kind;
    std::string text;
};

// How `after` differs from `before`, word by word (a word is a run of
// non-space characters, and so is each run of spaces and line breaks), as
// the fewest words removed and added, the removed ones first. Runs of one
// kind are joined; what was kept and removed gives `before` back exactly,
// what was kept and added `after`.
std::vector<DiffPart> wordDiff(std::string_view before, std::string_view after);

} // namespace platform::text
