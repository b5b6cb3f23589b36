#pragma once

#include <QStringView>

#include <vector>

namespace platform::ui {

struct WordSpan {
    qsizetype start = 0;
    qsizetype length = 0;
};

// The words of `text` a dictionary should judge, in order. Left out: what
// holds a digit or an underscore (course codes such as "INF-101", numbers,
// "s2_lab"), words in capitals alone ("ECTS", "MAT"), and e-mail and web
// addresses (a run without spaces holding "@", "://", "www." or a dot
// between letters).
std::vector<WordSpan> wordsToCheck(QStringView text);

// The word to check that `position` is in or just after; length 0: none.
WordSpan wordToCheckAt(QStringView text, qsizetype position);

} // namespace platform::ui
