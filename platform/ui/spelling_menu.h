#pragma once

#include <QString>

#include <functional>

class QMenu;

namespace platform::ui {

class SpellingDictionary;

// The spelling items' texts, the same in every box.
struct SpellingMenuTexts {
    QString ignore = "Ignore";
    QString addToDictionary = "Add to dictionary";
    QString noSuggestions = "(no suggestions)";
};
SpellingMenuTexts& spellingMenuTexts();

// Puts at the top of `menu`, for a word the dictionary does not know, its
// suggestions (choosing one calls `replace` with it; none when `replace` is
// empty, as in a read-only box), then "ignore" and "add to dictionary".
void addSpellingActions(QMenu& menu, SpellingDictionary& dictionary, const QString& word,
                        const std::function<void(const QString&)>& replace);

} // namespace platform::ui
