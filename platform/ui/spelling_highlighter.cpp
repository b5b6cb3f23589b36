#include "platform/ui/spelling_highlighter.h"

#include "platform/ui/spelling_dictionary.h"
#include "platform/ui/spelling_words.h"

#include <QScopedValueRollback>

namespace platform::ui {

SpellingHighlighter::SpellingHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(document) {}

QTextCharFormat SpellingHighlighter::unknownWordFormat() {
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    format.setUnderlineColor(Qt::red);
    return format;
}

void SpellingHighlighter::setDictionary(std::shared_ptr<SpellingDictionary> dictionary) {
    if (dictionary == dictionary_)
        return;
    disconnect(wordsChanged_);
    dictionary_ = std::move(dictionary);
    if (dictionary_)
        wordsChanged_ = connect(dictionary_.get(), &SpellingDictionary::wordsChanged, this,
                                &SpellingHighlighter::judgeAgain);
    judgeAgain();
}

void SpellingHighlighter::judgeAgain() {
    QScopedValueRollback<bool> judging(judgingAgain_, true);
    rehighlight();
}

void SpellingHighlighter::highlightBlock(const QString& text) {
    if (!dictionary_ || !dictionary_->available())
        return;
    static const QTextCharFormat unknown = unknownWordFormat();
    for (const WordSpan& w : wordsToCheck(text))
        if (!dictionary_->knows(text.mid(w.start, w.length)))
            setFormat(int(w.start), int(w.length), unknown);
}

} // namespace platform::ui
