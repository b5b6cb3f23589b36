#include "platform/ui/filter_combo_box.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace platform::ui {

FilterComboBox::FilterComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    // Completion is ours; Qt's own would keep the typed letter case.
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    setDuplicatesEnabled(true);
    connect(this, &QComboBox::activated, this, &FilterComboBox::picked);
}

void FilterComboBox::setText(const QString& text) {
    lastSelected_ = -1;
    setEditText(text);
}

int FilterComboBox::firstItemBeginningWith(const QString& text) const {
    for (int i = 0; i < count(); ++i)
        if (itemText(i).startsWith(text, Qt::CaseInsensitive))
            return i;
    return -1;
}

void FilterComboBox::keyPressEvent(QKeyEvent* event) {
    bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && event->key() == Qt::Key_Backspace) {
        removeBackwards();
        event->accept();
        return;
    }
    QString typed = event->text();
    if (plain && !typed.isEmpty() && typed.at(0).isPrint()) {
        type(typed);
        event->accept();
        return;
    }
    QString before = currentText();
    bool wasPicked = false;
    auto pick = connect(this, &QComboBox::activated, this, [&wasPicked] { wasPicked = true; });
    QComboBox::keyPressEvent(event);
    disconnect(pick);
    // Delete, cut or paste: the text changed, though no item was picked.
    if (!wasPicked && currentText() != before) {
        lastSelected_ = -1;
        emit changed();
    }
}

void FilterComboBox::type(const QString& typed) {
    QLineEdit* line = lineEdit();
    line->insert(typed);
    QString text = line->text();
    int item = line->cursorPosition() == text.size() ? firstItemBeginningWith(text) : -1;
    if (item < 0) {
        lastSelected_ = -1;
        emit changed();
        return;
    }
    QString completed = itemText(item);
    setCurrentIndex(item);
    line->setText(completed);
    line->setSelection(int(text.size()), int(completed.size() - text.size()));
    if (item != lastSelected_) {
        lastSelected_ = item;
        emit changed();
    }
}

// A completion (a selection running to the end of the text) goes together
// with the character before it; any other selection goes alone, as usual.
void FilterComboBox::removeBackwards() {
    QLineEdit* line = lineEdit();
    QString before = line->text();
    bool completion = line->hasSelectedText() && line->selectionEnd() == before.size();
    line->backspace();
    if (completion)
        line->backspace();
    if (line->text() != before) {
        lastSelected_ = -1;
        emit changed();
    }
}

void FilterComboBox::picked(int index) {
    lastSelected_ = index;
    emit changed();
}

} // namespace platform::ui
