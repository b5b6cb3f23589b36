#pragma once

#include <QLineEdit>

namespace platform::ui {

// A box a list is narrowed by as the user types. Escape empties it, and
// while there is text to empty no shortcut of the window takes that key.
class FindBox : public QLineEdit {
    Q_OBJECT

public:
    explicit FindBox(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace platform::ui
