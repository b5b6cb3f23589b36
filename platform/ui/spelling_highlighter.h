#pragma once

#include "platform/ui/spelling_dictionary.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <memory>

namespace platform::ui {

// Underlines, in a text document, the words its dictionary does not know.
// Only the paragraph being typed in is judged again on a keystroke, and its
// words' answers are remembered by the dictionary.
class SpellingHighlighter : public QSyntaxHighlighter {
    Q_OBJECT

public:
    explicit SpellingHighlighter(QTextDocument* document);

    SpellingDictionary* dictionary() const { return dictionary_.get(); }
    // None (the default) underlines nothing.
    void setDictionary(std::shared_ptr<SpellingDictionary> dictionary);
    // How an unknown word is underlined.
    static QTextCharFormat unknownWordFormat();
    // The whole text is being judged again: the document reports a change
    // of its contents although only underlines change.
    bool judgingAgain() const { return judgingAgain_; }

protected:
    void highlightBlock(const QString& text) override;

private:
    void judgeAgain();

    bool judgingAgain_ = false;
    HeldDictionary dictionary_;
};

} // namespace platform::ui
