/*
 * Ties a plain-text box to a field in both directions and adds spelling and line-wrap items to its
 * context menu. showField copies the field into the box, and write copies the box into the field
 * on each textChanged, except while the box is being filled or the highlighter is judging again. A
 * spelling replacement is inserted as an ordinary text change, so it reaches the field by the same
 * path as typing.
 */
#include "platform/ui/db_memo.h"

#include "platform/db/data_set.h"
#include "platform/db/field.h"
#include "platform/ui/report_errors.h"
#include "platform/ui/spelling_dictionary.h"
#include "platform/ui/spelling_highlighter.h"
#include "platform/ui/spelling_menu.h"
#include "platform/ui/spelling_words.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTextBlock>

#include <memory>

namespace platform::ui {

DbMemo::DbMemo(QWidget* parent)
    : QPlainTextEdit(parent)
    , FieldControl([this] { showField(); }, FieldLink::OwnWrites::Ignore)
    , spelling_(new SpellingHighlighter(document())) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab goes on to the next control, as in the other edit boxes.
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(this, &QPlainTextEdit::textChanged, this, &DbMemo::write);
    showField();
}

void DbMemo::showField() {
    db::Field* field = link_.load();
    QString text = field ? QString::fromStdString(field->asText()) : QString();
    // Setting an equal text would still move the cursor to the start and clear the undo history.
    if (text != toPlainText()) {
        // textChanged comes from our own setPlainText too; it is not typing.
        showing_ = true;
        setPlainText(text);
        showing_ = false;
    }
    setEnabled(link_.active());
    // A field that is active but not writable leaves the box enabled, so its text can still be
    // scrolled, selected and copied.
    setReadOnly(!link_.canWrite());
}

void DbMemo::setWrapsLines(bool on) {
    setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void DbMemo::contextMenuEvent(QContextMenuEvent* event) {
    // The caller owns the standard menu. exec() below blocks until the menu closes, so the menu
    // lives just long enough.
    std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    addSpellingActions(*menu, event->pos());
    menu->addSeparator();
    QAction* wrap = menu->addAction(wrapLinesText_);
    wrap->setObjectName("wrapLines");
    wrap->setCheckable(true);
    wrap->setChecked(wrapsLines());
    // Connected after setChecked, so that showing the present state does not count as the user
    // toggling it.
    connect(wrap, &QAction::toggled, this, [this](bool on) {
        setWrapsLines(on);
        emit wrapsLinesToggled(on);
    });
    menu->exec(event->globalPos());
}

void DbMemo::setSpelling(std::shared_ptr<SpellingDictionary> dictionary) {
    spelling_->setDictionary(std::move(dictionary));
}

void DbMemo::addSpellingActions(QMenu& menu, QPoint position) {
    SpellingDictionary* dictionary = spelling_->dictionary();
    if (!dictionary || !dictionary->available())
        return;
    const QTextCursor at = cursorForPosition(position);
    const QTextBlock block = at.block();
    const WordSpan span = wordToCheckAt(block.text(), at.positionInBlock());
    const QString word = block.text().mid(span.start, span.length);
    if (span.length == 0 || dictionary->knows(word))
        return;
    std::function<void(const QString&)> replace;
    // In a read-only box replace stays empty. Otherwise it keeps the word's place in the whole
    // document: a block starting at 120 with the word at 4 gives 124.
    if (!isReadOnly())
        replace = [this, start = block.position() + int(span.start), word](const QString& by) {
            QTextCursor c(document());
            c.setPosition(start);
            c.setPosition(start + int(word.size()), QTextCursor::KeepAnchor);
            // Unless the text changed under the menu.
            if (c.selectedText() == word)
                c.insertText(by);
        };
    platform::ui::addSpellingActions(menu, *dictionary, word, replace);
}

void DbMemo::write() {
    if (!showing_ && !spelling_->judgingAgain())
        reportErrors([this] { link_.writeText(toPlainText().toStdString()); });
}

} // namespace platform::ui
