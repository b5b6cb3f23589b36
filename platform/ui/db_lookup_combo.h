#pragma once

#include "platform/ui/field_link.h"

#include <QComboBox>
#include <QHash>
#include <QString>

class QStandardItemModel;

#include <memory>
#include <string>
#include <vector>

namespace platform::db {
class DataSource;
}

namespace platform::ui {

// A drop-down list of the rows of a list data source that stores, in its own
// field, the key of the row picked and shows that row's display fields. With
// several display fields the texts are joined by the field delimiter followed
// by one space: surname, delimiter " " and first name give "Nowak  Jan".
// The list offers the rows the list dataset presents (after its row filter);
// a value that none of them holds still shows its row's text, read from the
// rows the list dataset holds beside those it presents, without offering it.
class DbLookupCombo : public QComboBox, public FieldControl {
    Q_OBJECT

public:
    explicit DbLookupCombo(QWidget* parent = nullptr);
    ~DbLookupCombo() override;

    db::DataSource* listSource() const;
    void setListSource(db::DataSource* source);
    const std::string& keyField() const { return keyField_; }
    void setKeyField(std::string name);
    // The first display field.
    std::string listField() const;
    // Makes `name` the one display field; the list and the shown text follow at once.
    void setListField(std::string name);
    const std::vector<std::string>& listFields() const { return listFields_; }
    void setListFields(std::vector<std::string> names);
    const QString& fieldDelimiter() const { return delimiter_; }
    void setFieldDelimiter(QString delimiter);
    // What the closed box shows: the picked item's text, or the text of a
    // stored value that the list does not offer.
    QString shownText() const;

    // A box that cannot write offers nothing to pick.
    void showPopup() override;

private:
    class ListLink;

    void rebuildList();
    void showValue();
    void pick(int index);
    // The text of the list dataset's held row with this key; empty when it
    // holds none.
    QString textOfHeldRow(const std::string& key) const;

    std::unique_ptr<ListLink> list_;
    std::string keyField_;
    std::vector<std::string> listFields_;
    QString delimiter_ = " ";
    QStandardItemModel* items_;
    QHash<QString, int> rowOfKey_; // the first row holding each key
};

} // namespace platform::ui
