#include "platform/ui/db_lookup_combo.h"

#include "platform/db/data_set.h"
#include "platform/db/field.h"
#include "platform/ui/report_errors.h"
#include "platform/ui/utf8.h"

#include <QStandardItemModel>

namespace platform::ui {

// Any change of the list dataset's rows rebuilds the items: a partial update would
// have to mirror the dataset's filter and pending-insert rules. The staff
// list grows with the school, so a rebuild fills the model in one step and
// the shown value is found through a key index, not by searching the items.
class DbLookupCombo::ListLink : public db::DataLink {
public:
    explicit ListLink(DbLookupCombo& owner) : owner_(owner) {}
    void stateChanged() override { owner_.rebuildList(); }
    void dataChanged(db::Field*) override { owner_.rebuildList(); }
    // Moving in the list changes none of its items.
    void rowMoved() override {}

private:
    DbLookupCombo& owner_;
};

DbLookupCombo::DbLookupCombo(QWidget* parent)
    : QComboBox(parent)
    , FieldControl([this] { showValue(); })
    , list_(std::make_unique<ListLink>(*this))
    , items_(new QStandardItemModel(this)) {
    setModel(items_);
    setEditable(false);
    // A value the list does not offer is shown as the placeholder: in the
    // colour of any shown value, not as a greyed hint.
    QPalette colours = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setColor(group, QPalette::PlaceholderText, colours.color(group, QPalette::ButtonText));
    setPalette(colours);
    connect(this, &QComboBox::activated, this, &DbLookupCombo::pick);
    showValue();
}

DbLookupCombo::~DbLookupCombo() = default;

db::DataSource* DbLookupCombo::listSource() const { return list_->dataSource(); }

void DbLookupCombo::setListSource(db::DataSource* source) {
    list_->setDataSource(source);
    rebuildList();
}

void DbLookupCombo::setKeyField(std::string name) {
    if (name == keyField_)
        return;
    keyField_ = std::move(name);
    rebuildList();
}

std::string DbLookupCombo::listField() const {
    return listFields_.empty() ? std::string() : listFields_.front();
}

void DbLookupCombo::setListField(std::string name) { setListFields({std::move(name)}); }

void DbLookupCombo::setListFields(std::vector<std::string> names) {
    if (names == listFields_)
        return;
    listFields_ = std::move(names);
    rebuildList();
}

void DbLookupCombo::setFieldDelimiter(QString delimiter) {
    if (delimiter == delimiter_)
        return;
    delimiter_ = std::move(delimiter);
    rebuildList();
}

void DbLookupCombo::rebuildList() {
    QList<QStandardItem*> column;
    rowOfKey_.clear();
    db::DataSet* set = list_->dataSource() ? list_->dataSource()->dataSet() : nullptr;
    db::Field* key = set && set->active() ? set->findField(keyField_) : nullptr;
    if (key) {
        std::vector<int> shown;
        for (const std::string& name : listFields_)
            if (db::Field* field = set->findField(name))
                shown.push_back(field->index());
        const QString separator = delimiter_ + QLatin1Char(' ');
        // Rows held in part are made whole before they are listed, together.
        std::vector<int> listed = shown;
        listed.push_back(key->index());
        set->fetchDisplayRows(0, set->displayCount() - 1, listed);
        // A row being inserted has no key yet, so it is not offered.
        int pending = set->state() == db::DataSetState::Insert ? set->displayCurrent() : -1;
        for (int row = 0; row < set->displayCount(); ++row) {
            db::RowStore::Cell keyCell = set->displayCell(row, key->index());
            if (row == pending || keyCell.null)
                continue;
            QString text;
            for (std::size_t i = 0; i < shown.size(); ++i) {
                if (i > 0)
                    text += separator;
                text += fromUtf8(set->displayCell(row, shown[i]).text);
            }
            auto* item = new QStandardItem(text);
            QString keyText = fromUtf8(keyCell.text);
            item->setData(keyText, Qt::UserRole);
            if (!rowOfKey_.contains(keyText))
                rowOfKey_.insert(keyText, int(column.size()));
            column.append(item);
        }
    }
    items_->clear();
    if (!column.isEmpty())
        items_->appendColumn(column);
    showValue();
}

void DbLookupCombo::showValue() {
    db::Field* field = link_.load();
    int index = -1;
    QString outside;
    if (field && !field->isNull()) {
        index = rowOfKey_.value(QString::fromStdString(field->asText()), -1);
        if (index < 0)
            outside = textOfHeldRow(field->asText());
    }
    setPlaceholderText(outside);
    setCurrentIndex(index);
    setEnabled(link_.active());
}

void DbLookupCombo::showPopup() {
    if (link_.canWrite())
        QComboBox::showPopup();
}

QString DbLookupCombo::shownText() const {
    return currentIndex() >= 0 ? currentText() : placeholderText();
}

QString DbLookupCombo::textOfHeldRow(const std::string& key) const {
    db::DataSet* set = list_->dataSource() ? list_->dataSource()->dataSet() : nullptr;
    db::Field* keyField = set && set->active() ? set->findField(keyField_) : nullptr;
    if (!keyField)
        return {};
    std::optional<db::RowValues> row = set->heldRowWithKey(keyField->index(), key);
    if (!row)
        return {};
    QString text;
    bool first = true;
    for (const std::string& name : listFields_) {
        db::Field* shown = set->findField(name);
        if (!shown)
            continue;
        if (!first)
            text += delimiter_ + QLatin1Char(' ');
        first = false;
        const db::Value& value = (*row)[std::size_t(shown->index())];
        text += fromUtf8(value.value_or(std::string()));
    }
    return text;
}

void DbLookupCombo::pick(int index) {
    if (link_.canWrite() && index >= 0)
        reportErrors([&] { link_.writeText(itemData(index).toString().toStdString()); });
    showValue();
}

} // namespace platform::ui
