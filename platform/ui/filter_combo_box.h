#pragma once

#include <QComboBox>

class QKeyEvent;

namespace platform::ui {

// An editable drop-down box that completes what is typed to the first item
// beginning with it, letter case aside. The completed text is the item's own
// text, with the completed rest selected. `changed` reports what the user
// did to the text: a typed character that matches no item, a removed
// character, a completion to an item other than the one last selected, or an
// item picked from the list. Nothing done from code reports a change. Items
// stay in the order they were added.
class FilterComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit FilterComboBox(QWidget* parent = nullptr);

    // Sets the edit text without selecting an item.
    void setText(const QString& text);
    QString text() const { return currentText(); }

signals:
    void changed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void type(const QString& typed);
    void removeBackwards();
    void picked(int index);
    int firstItemBeginningWith(const QString& text) const;

    int lastSelected_ = -1;
};

} // namespace platform::ui
