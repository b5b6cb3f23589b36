/*
 * Keeps a group of radio buttons in step with one database field. An item has the same index in
 * buttons_ and values_ and as its id in the button group, so the id of a click finds the value to
 * write. The link's refresh leads to showField(), which checks the button that matches the field;
 * a click runs the other way, through pick() to the link, and ends in showField() again.
 */
#include "platform/ui/db_radio_group.h"

#include "platform/db/data_set.h"
#include "platform/db/field.h"
#include "platform/ui/report_errors.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QRadioButton>

#include <algorithm>

namespace platform::ui {

DbRadioGroup::DbRadioGroup(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent)
    , FieldControl([this] { showField(); })
    , group_(new QButtonGroup(this))
    , grid_(new QGridLayout(this)) {
    grid_->setContentsMargins(4, 2, 4, 2);
    grid_->setSpacing(2);
    // idClicked comes from clicks, not from setChecked(), so showField() can check buttons without
    // causing a write.
    connect(group_, &QButtonGroup::idClicked, this, &DbRadioGroup::pick);
    showField();
}

void DbRadioGroup::addItem(const QString& text, const QString& value) {
    auto* button = new QRadioButton(text, this);
    button->installEventFilter(this);
    // The id is the count before the push below: 0 for the first button.
    group_->addButton(button, int(buttons_.size()));
    buttons_.push_back(button);
    values_.push_back(value);
    arrange();
    showField();
}

void DbRadioGroup::setColumns(int columns) {
    columns_ = std::max(columns, 1);
    arrange();
}

int DbRadioGroup::selectedIndex() const { return group_->checkedId(); }

void DbRadioGroup::arrange() {
    for (QRadioButton* button : buttons_)
        grid_->removeWidget(button);
    int count = int(buttons_.size());
    // Rounded up: 7 items in 3 columns give (7 + 2) / 3 = 3 to a column, so item 4 lands in row 1,
    // column 1.
    int perColumn = std::max(1, (count + columns_ - 1) / columns_);
    for (int i = 0; i < count; ++i)
        grid_->addWidget(buttons_[std::size_t(i)], i % perColumn, i / perColumn);
}

void DbRadioGroup::showField() {
    db::Field* field = link_.load();
    QString text = field ? QString::fromStdString(field->asText()) : QString();
    int selected = -1;
    if (field && !field->isNull()) {
        // Of items with equal values the first is selected.
        auto it = std::find(values_.begin(), values_.end(), text);
        if (it != values_.end())
            selected = int(it - values_.begin());
    }
    // An exclusive group cannot uncheck its last checked button.
    group_->setExclusive(false);
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setChecked(int(i) == selected);
    group_->setExclusive(true);
    setEnabled(link_.active());
}

bool DbRadioGroup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress)
        link_.beginClick();
    return QGroupBox::eventFilter(watched, event);
}

void DbRadioGroup::pick(int index) {
    // The click has already checked the button; after a failed write the
    // buttons go back to what the field holds.
    if (link_.canWrite())
        reportErrors([&] { link_.writeText(values_.at(std::size_t(index)).toStdString()); });
    showField();
}

} // namespace platform::ui
