#include "platform/ui/db_memo.h"

#include "platform/db/data_set.h"
#include "platform/db/field.h"
#include "platform/ui/report_errors.h"

#include <QContextMenuEvent>
#include <QMenu>

#include <memory>

namespace platform::ui {

DbMemo::DbMemo(QWidget* parent)
    : QPlainTextEdit(parent)
    , FieldControl([this] { showField(); }, FieldLink::OwnWrites::Ignore) {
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
    if (text != toPlainText()) {
        // textChanged comes from our own setPlainText too; it is not typing.
        showing_ = true;
        setPlainText(text);
        showing_ = false;
    }
    setEnabled(link_.active());
    setReadOnly(!link_.canWrite());
}

void DbMemo::setWrapsLines(bool on) {
    setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void DbMemo::contextMenuEvent(QContextMenuEvent* event) {
    std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    menu->addSeparator();
    QAction* wrap = menu->addAction(wrapLinesText_);
    wrap->setObjectName("wrapLines");
    wrap->setCheckable(true);
    wrap->setChecked(wrapsLines());
    connect(wrap, &QAction::toggled, this, [this](bool on) {
        setWrapsLines(on);
        emit wrapsLinesToggled(on);
    });
    menu->exec(event->globalPos());
}

void DbMemo::write() {
    if (!showing_)
        reportErrors([this] { link_.writeText(toPlainText().toStdString()); });
}

} // namespace platform::ui
