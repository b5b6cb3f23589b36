/*
 * Builds a row of tool buttons that drive a dataset, and keeps their enabled states in step with
 * it. A click goes through act, which calls the dataset, refreshes the buttons and then runs
 * afterAction; the data link refreshes them for changes made elsewhere. updateButtons alone
 * derives the enabled states, and it ends in updateShortcuts so that the keys follow the buttons.
 * Buttons, hints, blocks and shortcuts sit in arrays that share the order of NavigatorButton.
 */
#include "platform/ui/db_navigator.h"

#include "platform/db/data_set.h"
#include "platform/db/data_source.h"
#include "platform/ui/application.h"
#include "platform/ui/navigator_glyphs.h"
#include "platform/ui/navigator_keys.h"
#include "platform/ui/report_errors.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QShortcut>
#include <QToolButton>

namespace platform::ui {

namespace {

std::size_t at(NavigatorButton which) { return std::size_t(which); }

// Read by the same index that is cast to NavigatorButton, so the order has to be that of the
// enumerators.
const char* const defaultHints[navigatorButtonCount] = {
    "First row",          "Previous row",        "Next row",     "Last row",
    "Insert a row",       "Delete the row",      "Edit the row", "Post the changes",
    "Cancel the changes", "Read the data again",
};

} // namespace

class DbNavigator::Link : public db::DataLink {
public:
    explicit Link(DbNavigator& owner) : owner_(owner) {}
    void stateChanged() override { owner_.updateButtons(); }
    void dataChanged(db::Field*) override { owner_.updateButtons(); }
    // The source's read-only flag takes part in enabling Insert, Delete, Edit and Post, so a
    // change of that flag alone must refresh the buttons.
    void readOnlyChanged() override { owner_.updateButtons(); }

private:
    DbNavigator& owner_;
};

DbNavigator::DbNavigator(QWidget* parent) : QWidget(parent), link_(std::make_unique<Link>(*this)) {
    // Neither the navigator nor its buttons take the focus, so a click leaves it in the control
    // being edited.
    setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < navigatorButtonCount; ++i) {
        auto which = NavigatorButton(i);
        auto* button = new QToolButton(this);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // The navigator's height is the window's to choose, down to 18 pixels.
        button->setMinimumSize(1, 1);
        button->setIconSize(QSize(12, 12));
        // onAction puts the click behind the error guard. Shortcuts press the button instead of
        // calling act, and so pass through the same guard.
        onAction(button, &QToolButton::clicked, this, [this, which] { act(which); });
        row->addWidget(button);
        buttons_[std::size_t(i)] = button;
        hints_[std::size_t(i)] = QString::fromUtf8(defaultHints[i]);
    }
    // These calls walk the whole button array, so they have to wait until the loop has filled it.
    drawGlyphs();
    setShowHints(true);
    setFlat(false);
    updateButtons();
}

DbNavigator::~DbNavigator() = default;

db::DataSource* DbNavigator::dataSource() const { return link_->dataSource(); }

void DbNavigator::setDataSource(db::DataSource* source) {
    link_->setDataSource(source);
    updateButtons();
}

QToolButton* DbNavigator::button(NavigatorButton which) const { return buttons_[at(which)]; }

void DbNavigator::setVisibleButtons(std::initializer_list<NavigatorButton> buttons) {
    // Hiding all the buttons first makes the list the exact set shown; an empty list leaves none.
    for (QToolButton* button : buttons_)
        button->setVisible(false);
    for (NavigatorButton which : buttons)
        buttons_[at(which)]->setVisible(true);
    updateShortcuts();
}

bool DbNavigator::isButtonVisible(NavigatorButton which) const {
    // isVisible() would be false for every button while the window is not yet shown; isHidden()
    // tells only whether the button itself was hidden.
    return !buttons_[at(which)]->isHidden();
}

void DbNavigator::setButtonVisible(NavigatorButton which, bool on) {
    buttons_[at(which)]->setVisible(on);
    updateShortcuts();
}

QString DbNavigator::hint(NavigatorButton which) const { return hints_[at(which)]; }

void DbNavigator::setHint(NavigatorButton which, const QString& hint) {
    hints_[at(which)] = hint;
    buttons_[at(which)]->setToolTip(buttonToolTip(at(which)));
}

void DbNavigator::setHints(const QStringList& hints) {
    // Surplus hints are ignored and a short list leaves the rest alone: three hints change buttons
    // 0 to 2 only.
    for (int i = 0; i < navigatorButtonCount && i < hints.size(); ++i)
        setHint(NavigatorButton(i), hints[i]);
}

void DbNavigator::setShowHints(bool on) {
    showHints_ = on;
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setToolTip(buttonToolTip(i));
}

// The hint as it is given, then the key that presses the button.
QString DbNavigator::buttonToolTip(std::size_t button) const {
    if (!showHints_)
        return {};
    // Keys work only inside a shortcut area, so until one is added the tooltip names none.
    // Afterwards a hint "Next row" with key text K reads "Next row (K)".
    if (shortcuts_.empty())
        return hints_[button];
    return hints_[button] + " (" + navigatorKey(NavigatorButton(button)).text + ")";
}

void DbNavigator::addShortcutArea(QWidget* area) {
    // The entry must exist before the tooltips are renewed below, because buttonToolTip adds the
    // key only when shortcuts_ is not empty.
    auto& keys = shortcuts_.emplace_back();
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        auto* shortcut = new QShortcut(navigatorKey(NavigatorButton(i)).key, area);
        // The key works while the focus is on the area or on a widget inside it, not elsewhere in
        // the window.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // The click's own way: the same error guard, the same question.
        connect(shortcut, &QShortcut::activated, buttons_[i], &QToolButton::click);
        keys[i] = shortcut;
    }
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setToolTip(buttonToolTip(i));
    // The focused control is asked first; what it does not claim comes up
    // through the area.
    area->installEventFilter(this);
    updateShortcuts();
}

// A key the text box with the focus uses is the box's: Qt's own text boxes
// leave some of theirs (Ctrl+Delete, Ctrl+Backspace) to any shortcut.
bool DbNavigator::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends this event before it matches shortcuts. Accepting it makes the key arrive as an
    // ordinary key press, and the shortcut does not fire.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool ours = false;
        for (int i = 0; i < navigatorButtonCount && !ours; ++i)
            ours = key->keyCombination() == navigatorKey(NavigatorButton(i)).key[0];
        // The watched object is the area, so the text box has to be found through the
        // application's focus widget.
        if (ours && textBoxUsesKey(QApplication::focusWidget(), *key)) {
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// A key is bound only while its button could be clicked, so that a key whose
// button cannot act is left to the control with the focus (Escape above all).
void DbNavigator::updateShortcuts() {
    for (auto& keys : shortcuts_)
        for (std::size_t i = 0; i < buttons_.size(); ++i)
            if (keys[i])
                keys[i]->setEnabled(!buttons_[i]->isHidden() && buttons_[i]->isEnabled());
}

void DbNavigator::setFlat(bool on) {
    flat_ = on;
    for (QToolButton* button : buttons_)
        button->setAutoRaise(on);
}

void DbNavigator::setInsertWhileReadOnly(bool on) {
    insertWhileReadOnly_ = on;
    updateButtons();
}

// A block is kept apart from the dataset's own conditions: lifting it enables the button only if
// those conditions allow it at that moment.
void DbNavigator::setButtonBlocked(NavigatorButton which, bool on) {
    blocked_[at(which)] = on;
    updateButtons();
}

void DbNavigator::updateButtons() {
    db::DataSet* set = link_->dataSource() ? link_->dataSource()->dataSet() : nullptr;
    bool active = set && set->active();
    bool editing = active && (set->state() == db::DataSetState::Edit ||
                              set->state() == db::DataSetState::Insert);
    bool canModify = active && set->canModify();
    bool readOnly = link_->dataSource() && link_->dataSource()->readOnly();
    int rows = active ? set->recordCount() : 0;
    int current = active ? set->recNo() : -1;
    // Positions count from 0. With 5 rows, position 0 turns off First and Prior, and position 4
    // turns off Next and Last, since 4 is rows - 1. A negative position turns off all four, and
    // bof or eof can turn off its pair at any position.
    bool atStart = !active || set->bof() || current <= 0;
    bool atEnd = !active || set->eof() || current < 0 || current >= rows - 1;

    std::array<bool, navigatorButtonCount> enabled{};
    enabled[at(NavigatorButton::First)] = !atStart;
    enabled[at(NavigatorButton::Prior)] = !atStart;
    enabled[at(NavigatorButton::Next)] = !atEnd;
    enabled[at(NavigatorButton::Last)] = !atEnd;
    // insertWhileReadOnly_ lifts the read-only bar for Insert alone; the dataset must still be
    // modifiable.
    enabled[at(NavigatorButton::Insert)] = canModify && (!readOnly || insertWhileReadOnly_);
    enabled[at(NavigatorButton::Delete)] = canModify && rows > 0 && !readOnly;
    enabled[at(NavigatorButton::Edit)] = canModify && !editing && !readOnly;
    enabled[at(NavigatorButton::Post)] = editing && !readOnly;
    // Unlike Post, Cancel does not look at the read-only flag, so a pending change can still be
    // dropped when it cannot be posted.
    enabled[at(NavigatorButton::Cancel)] = editing;
    enabled[at(NavigatorButton::Refresh)] = canModify;
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setEnabled(enabled[i] && !blocked_[i]);
    updateShortcuts();
}

void DbNavigator::act(NavigatorButton which) {
    db::DataSet* set = link_->dataSource() ? link_->dataSource()->dataSet() : nullptr;
    // Without a dataset a click does nothing, and afterAction is not called.
    if (!set)
        return;
    switch (which) {
    case NavigatorButton::First:
        set->first();
        break;
    case NavigatorButton::Prior:
        set->prior();
        break;
    case NavigatorButton::Next:
        set->next();
        break;
    case NavigatorButton::Last:
        set->last();
        break;
    case NavigatorButton::Insert:
        set->insert();
        break;
    case NavigatorButton::Delete:
        // Any answer but Ok leaves the method at once, skipping both the refresh and afterAction.
        // Without an Application instance there is no question and the row is removed directly.
        if (Application* application = Application::instance();
            application && application->messageBox(
                               application->title(), "Delete record?", Application::Icon::Question,
                               Application::Buttons::OkCancel) != Application::Button::Ok)
            return;
        set->remove();
        break;
    case NavigatorButton::Edit:
        set->edit();
        break;
    case NavigatorButton::Post:
        set->post();
        break;
    case NavigatorButton::Cancel:
        set->cancel();
        break;
    case NavigatorButton::Refresh:
        set->refresh();
        break;
    }
    // Moves that find nothing to do report nothing, yet bof or eof changed.
    updateButtons();
    // Reached only when the action went through: an exception from the dataset leaves the method
    // earlier. The buttons are already up to date when the callback runs.
    if (afterAction)
        afterAction(which);
}

void DbNavigator::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        drawGlyphs();
    // A button also counts as disabled while the navigator itself is, so the keys have to be bound
    // or released along with it.
    if (event->type() == QEvent::EnabledChange)
        updateShortcuts();
}

// The ink colour is fixed in an icon when it is drawn, so a new palette needs new icons for all
// the buttons.
void DbNavigator::drawGlyphs() {
    QColor ink = palette().color(QPalette::ButtonText);
    for (int i = 0; i < navigatorButtonCount; ++i)
        buttons_[std::size_t(i)]->setIcon(navigatorGlyph(NavigatorButton(i), ink));
}

} // namespace platform::ui
