#pragma once

#include "platform/ui/field_link.h"

#include <QGroupBox>
#include <QString>

#include <string>
#include <vector>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace platform::db {
class DataSource;
}

namespace platform::ui {

// A captioned group of radio buttons, each standing for one value of a
// field. The button whose value equals the field's text is selected; any
// other value, or an empty one, selects none. Picking a button writes its
// value.
class DbRadioGroup : public QGroupBox, public FieldControl {
    Q_OBJECT

public:
    explicit DbRadioGroup(const QString& caption = {}, QWidget* parent = nullptr);

    void addItem(const QString& text, const QString& value);
    int count() const { return int(buttons_.size()); }
    QRadioButton* button(int index) const { return buttons_.at(std::size_t(index)); }
    QString value(int index) const { return values_.at(std::size_t(index)); }
    // The selected button's index, -1 when none is.
    int selectedIndex() const;

    int columns() const { return columns_; }
    // Items run down each column first, as many to a column as it takes.
    void setColumns(int columns);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showField();
    void pick(int index);
    void arrange();

    QButtonGroup* group_;
    QGridLayout* grid_;
    std::vector<QRadioButton*> buttons_;
    std::vector<QString> values_;
    int columns_ = 1;
};

} // namespace platform::ui
