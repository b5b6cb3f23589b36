#pragma once

#include "platform/ui/field_link.h"

#include <QPlainTextEdit>

#include <string>

namespace platform::db {
class DataSource;
}

namespace platform::ui {

// A multi-line plain-text box bound to a long text field; lines are not
// wrapped, both scroll bars are shown. Typing writes the field as DbEdit does.
// Its context menu adds a checkable "wrap lines" item, which wraps them at
// the box's edge.
class DbMemo : public QPlainTextEdit, public FieldControl {
    Q_OBJECT

public:
    explicit DbMemo(QWidget* parent = nullptr);

    bool wrapsLines() const { return lineWrapMode() != QPlainTextEdit::NoWrap; }
    void setWrapsLines(bool on);
    // The text of the menu item.
    void setWrapLinesText(const QString& text) { wrapLinesText_ = text; }

signals:
    // The user turned wrapping on or off in the menu.
    void wrapsLinesToggled(bool on);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void showField();
    void write();

    bool showing_ = false;
    QString wrapLinesText_ = "Wrap lines";
};

} // namespace platform::ui
