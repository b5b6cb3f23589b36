#pragma once

#include "platform/ui/field_link.h"

#include <QLineEdit>

#include <string>

namespace platform::db {
class DataSource;
}

namespace platform::ui {

// A one-line edit box bound to a field of its data source's current row.
// Typing puts the row into edit state and writes every change at once, so
// that a post from anywhere stores what is shown.
//
// A number field takes "6,5" as well as "6.5" and shows a decimal comma.
// Text that is no number the column can hold is kept in the box and
// refused when the box is left and before its row is stored, with a
// sentence naming the field by its label (the QLabel whose buddy the box
// is, else the field's name).
class DbEdit : public QLineEdit, public FieldControl {
    Q_OBJECT

public:
    explicit DbEdit(QWidget* parent = nullptr);

    // Why the box's text cannot be stored in its field; empty when it can.
    QString refusal() const;

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showField();
    void write(const QString& text);
    QString label() const;
    // After the focus left a box holding what cannot be stored.
    void refuseLeaving();

    // A refusal was shown since the focus last left the box.
    bool refusedSinceLeaving_ = false;
};

} // namespace platform::ui
