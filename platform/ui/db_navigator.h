#pragma once

#include "platform/ui/navigator_button.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QShortcut;
class QToolButton;

namespace platform::db {
class DataSource;
}

namespace platform::ui {

// A row of buttons that move through, add, delete, edit, post, cancel and
// refresh the rows of a data source. A button is enabled only when its
// action makes sense for the dataset's state and position. Neither the
// navigator nor its buttons take the keyboard focus, so a click leaves the
// focus where it was.
class DbNavigator : public QWidget {
    Q_OBJECT

public:
    explicit DbNavigator(QWidget* parent = nullptr);
    ~DbNavigator() override;

    db::DataSource* dataSource() const;
    void setDataSource(db::DataSource* source);

    QToolButton* button(NavigatorButton which) const;
    // Shows these buttons, in their fixed order, and hides the others.
    void setVisibleButtons(std::initializer_list<NavigatorButton> buttons);
    bool isButtonVisible(NavigatorButton which) const;
    void setButtonVisible(NavigatorButton which, bool on);

    QString hint(NavigatorButton which) const;
    void setHint(NavigatorButton which, const QString& hint);
    // Hints in button order from First on; a shorter list leaves the rest.
    void setHints(const QStringList& hints);
    // Whether a button shows its hint when the pointer rests on it.
    bool showHints() const { return showHints_; }
    void setShowHints(bool on);

    bool isFlat() const { return flat_; }
    void setFlat(bool on);

    // Keeps a button disabled whatever the dataset's state.
    void setButtonBlocked(NavigatorButton which, bool on);

    // While the data source is read-only, Insert, Delete, Edit and Post are
    // disabled; with this on, Insert stays enabled, for an owner that makes
    // a new row writable.
    bool insertWhileReadOnly() const { return insertWhileReadOnly_; }
    void setInsertWhileReadOnly(bool on);

    // Lets the keys of navigatorKey() press the buttons while the focus is
    // in `area` or a control within it; each call adds one more area. A key
    // clicks its button, so it does what a click does and nothing while the
    // button is hidden, disabled or blocked, nor where the control with the
    // focus has a use of its own for it (textBoxUsesKey(): Ctrl+Delete
    // deletes a word in a text box). The hints then name the keys.
    void addShortcutArea(QWidget* area);

    void updateButtons();

    // Run after a button's action (clicked or keyed) has done its work
    // without an error.
    std::function<void(NavigatorButton)> afterAction;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Link;

    void act(NavigatorButton which);
    void drawGlyphs();
    void updateShortcuts();
    QString buttonToolTip(std::size_t button) const;

    std::unique_ptr<Link> link_;
    std::array<QToolButton*, navigatorButtonCount> buttons_{};
    std::array<QString, navigatorButtonCount> hints_;
    std::array<bool, navigatorButtonCount> blocked_{};
    // Owned by their areas, which may go first when a window is destroyed.
    std::vector<std::array<QPointer<QShortcut>, navigatorButtonCount>> shortcuts_;
    bool showHints_ = true;
    bool flat_ = false;
    bool insertWhileReadOnly_ = false;
};

} // namespace platform::ui
