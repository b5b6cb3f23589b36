#pragma once

#include "platform/ui/field_link.h"

#include <QPlainTextEdit>

#include <memory>
#include <string>

namespace platform::db {
class DataSource;
}

namespace platform::ui {

class SpellingDictionary;
class SpellingHighlighter;

// A multi-line plain-text box bound to a long text field; lines are not
// wrapped, both scroll bars are shown. Typing writes the field as DbEdit does.
// Its context menu adds a checkable "wrap lines" item, which wraps them at
// the box's edge. With a dictionary, unknown words are underlined and the
// menu offers what the dictionary suggests for the word clicked.
class DbMemo : public QPlainTextEdit, public FieldControl {
    Q_OBJECT

public:
    explicit DbMemo(QWidget* parent = nullptr);

    bool wrapsLines() const { return lineWrapMode() != QPlainTextEdit::NoWrap; }
    void setWrapsLines(bool on);
    // The text of the menu item.
    void setWrapLinesText(const QString& text) { wrapLinesText_ = text; }
    // None checks nothing.
    void setSpelling(std::shared_ptr<SpellingDictionary> dictionary);

signals:
    // The user turned wrapping on or off in the menu.
    void wrapsLinesToggled(bool on);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void showField();
    void write();

    void addSpellingActions(QMenu& menu, QPoint position);

    bool showing_ = false;
    SpellingHighlighter* spelling_ = nullptr;
    QString wrapLinesText_ = "Wrap lines";
};

} // namespace platform::ui
