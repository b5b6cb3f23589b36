/*
 * Each paragraph Qt hands over is cut into words, and those the held dictionary does not know get
 * a red spelling underline. A new dictionary, or a word the held one learns, leads back here to
 * judge the whole document again.
 */
#include "platform/ui/spelling_highlighter.h"

#include "platform/ui/spelling_dictionary.h"
#include "platform/ui/spelling_words.h"

#include <QScopedValueRollback>

namespace platform::ui {

SpellingHighlighter::SpellingHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(document)
    , dictionary_(*this, [this] { judgeAgain(); }) {}

QTextCharFormat SpellingHighlighter::unknownWordFormat() {
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    format.setUnderlineColor(Qt::red);
    return format;
}

void SpellingHighlighter::setDictionary(std::shared_ptr<SpellingDictionary> dictionary) {
    dictionary_.set(std::move(dictionary));
}

void SpellingHighlighter::judgeAgain() {
    QScopedValueRollback<bool> judging(judgingAgain_, true);
    rehighlight();
}

void SpellingHighlighter::highlightBlock(const QString& text) {
    SpellingDictionary* dictionary = dictionary_.get();
    // Leaving without a format also clears old underlines, since Qt resets a paragraph's formats
    // before each call.
    if (!dictionary || !dictionary->available())
        return;
    static const QTextCharFormat unknown = unknownWordFormat();
    for (const WordSpan& w : wordsToCheck(text))
        if (!dictionary->knows(text.mid(w.start, w.length)))
            setFormat(int(w.start), int(w.length), unknown);
}

} // namespace platform::ui
