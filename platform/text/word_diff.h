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
// non-space characters; the spaces and line breaks after it go with it),
// as the fewest words removed and added. Runs of one kind are joined.
std::vector<DiffPart> wordDiff(std::string_view before, std::string_view after);

} // namespace platform::text
