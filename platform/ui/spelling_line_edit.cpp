/*
 * Every change of the box's text, of its dictionary or of the words that dictionary knows leads to
 * underline(), which finds the unknown words and sends their places to the box as an input method
 * event. A right click goes to showMenu() instead, which judges the word under the mouse afresh
 * and adds spelling items to the box's standard menu. The object is found again through its name
 * among the box's children.
 */
#include "platform/ui/spelling_line_edit.h"

#include "platform/ui/spelling_dictionary.h"
#include "platform/ui/spelling_highlighter.h"
#include "platform/ui/spelling_menu.h"
#include "platform/ui/spelling_words.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>

namespace platform::ui {

LineEditSpelling::LineEditSpelling(QLineEdit& box)
    : QObject(&box)
    , box_(box)
    , dictionary_(*this, [this] { underline(); }) {
    // of() looks the helper up by this name, so the two must stay the same.
    setObjectName("spelling");
    connect(&box, &QLineEdit::textChanged, this, &LineEditSpelling::underline);
    box.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&box, &QWidget::customContextMenuRequested, this, &LineEditSpelling::showMenu);
}

void LineEditSpelling::set(QLineEdit& box, std::shared_ptr<SpellingDictionary> dictionary) {
    LineEditSpelling* spelling = of(box);
    // A box that never had a dictionary gets no helper. One that has it keeps it when given none,
    // so that the old underlines can be taken away.
    if (!spelling && !dictionary)
        return;
    if (!spelling)
        spelling = new LineEditSpelling(box);
    spelling->dictionary_.set(std::move(dictionary));
}

LineEditSpelling* LineEditSpelling::of(const QLineEdit& box) {
    return box.findChild<LineEditSpelling*>("spelling", Qt::FindDirectChildrenOnly);
}

void LineEditSpelling::underline() {
    QList<QPair<int, int>> unknown;
    const QString text = box_.text();
    SpellingDictionary* dictionary = dictionary_.get();
    // In the other echo modes the text is hidden or masked, and underlines would tell something
    // about it.
    if (dictionary && dictionary->available() && box_.echoMode() == QLineEdit::Normal)
        for (const WordSpan& w : wordsToCheck(text))
            if (!dictionary->knows(text.mid(w.start, w.length)))
                unknown.append({int(w.start), int(w.length)});
    if (unknown == underlined_)
        return;
    underlined_ = unknown;
    // The formats' places count from the cursor.
    const int cursor = box_.cursorPosition();
    const QTextCharFormat format = SpellingHighlighter::unknownWordFormat();
    QList<QInputMethodEvent::Attribute> attributes;
    // With the cursor at 10, an unknown word at 4 is sent with start -6.
    for (const auto& [start, length] : unknown)
        attributes.append({QInputMethodEvent::TextFormat, start - cursor, length, format});
    QInputMethodEvent formats(QString(), attributes);
    // A read-only box takes no input method's event; it is one for a moment.
    const bool readOnly = box_.isReadOnly();
    box_.setReadOnly(false);
    QCoreApplication::sendEvent(&box_, &formats);
    box_.setReadOnly(readOnly);
}

void LineEditSpelling::showMenu(const QPoint& position) {
    std::unique_ptr<QMenu> menu(box_.createStandardContextMenu());
    const QString text = box_.text();
    const WordSpan span = wordToCheckAt(text, box_.cursorPositionAt(position));
    const QString word = text.mid(span.start, span.length);
    SpellingDictionary* dictionary = dictionary_.get();
    if (dictionary && dictionary->available() && span.length > 0 && !dictionary->knows(word)) {
        std::function<void(const QString&)> replace;
        if (!box_.isReadOnly())
            replace = [this, start = int(span.start), word](const QString& by) {
                // The text may have changed since the menu was built: nothing is replaced unless
                // the same word still stands at the same place.
                if (box_.text().mid(start, word.size()) != word)
                    return;
                // As typed: the box's own signals and undo see it.
                box_.setSelection(start, int(word.size()));
                box_.insert(by);
            };
        addSpellingActions(*menu, *dictionary, word, replace);
    }
    // exec() returns once the menu is closed, so the menu and its actions live until the choice is
    // made.
    menu->exec(box_.mapToGlobal(position));
}

} // namespace platform::ui
