/*
 * Text is cut twice: first at spaces into runs, where a whole run that looks like an address is
 * dropped, then each remaining run into words. Addresses have to be judged first, because the
 * second cut would break them at their dots and slashes into ordinary-looking words. Places always
 * count from the start of the whole text.
 */
#include "platform/ui/spelling_words.h"

namespace platform::ui {

namespace {

bool isApostrophe(QChar c) { return c == u'\'' || c == u'\u2019'; }

// Letters, digits and what joins them inside one word or code.
bool inWord(QChar c) {
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || isApostrophe(c) || c.isMark();
}

bool isAddress(QStringView run) {
    if (run.contains(u'@') || run.contains(u"://") || run.startsWith(u"www.", Qt::CaseInsensitive))
        return true;
    // The dot needs a neighbour on both sides: "a.b" is an address, while the full stop in "end."
    // is not.
    for (qsizetype i = 1; i + 1 < run.size(); ++i)
        if (run[i] == u'.' && run[i - 1].isLetterOrNumber() && run[i + 1].isLetterOrNumber())
            return true;
    return false;
}

bool worthChecking(QStringView word) {
    bool lower = false;
    for (QChar c : word) {
        if (c.isDigit() || c == u'_')
            return false;
        lower = lower || c.isLower();
    }
    // One capital letter alone is a word ("I", "W" starting a sentence).
    return lower || word.size() == 1;
}

// For "-well-known-" at 0 the edges are trimmed and {1, 10} is stored: the inner hyphen stays. A
// run of hyphens alone shrinks to nothing and is skipped.
void addWords(QStringView text, qsizetype from, qsizetype to, std::vector<WordSpan>& words) {
    qsizetype i = from;
    while (i < to) {
        while (i < to && !inWord(text[i]))
            ++i;
        qsizetype end = i;
        while (end < to && inWord(text[end]))
            ++end;
        qsizetype start = i;
        // Hyphens and apostrophes at a word's edges are punctuation.
        while (start < end && !text[start].isLetterOrNumber())
            ++start;
        qsizetype last = end;
        // A combining mark at the end belongs to the letter before it and is kept.
        while (last > start && !text[last - 1].isLetterOrNumber() && !text[last - 1].isMark())
            --last;
        if (last > start && worthChecking(text.mid(start, last - start)))
            words.push_back({start, last - start});
        i = end;
    }
}

} // namespace

std::vector<WordSpan> wordsToCheck(QStringView text) {
    std::vector<WordSpan> words;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text[i].isSpace())
            ++i;
        qsizetype end = i;
        while (end < n && !text[end].isSpace())
            ++end;
        if (end > i && !isAddress(text.mid(i, end - i)))
            addWords(text, i, end, words);
        i = end;
    }
    return words;
}

WordSpan wordToCheckAt(QStringView text, qsizetype position) {
    for (const WordSpan& w : wordsToCheck(text))
        if (w.start <= position && position <= w.start + w.length)
            return w;
    return {};
}

} // namespace platform::ui
