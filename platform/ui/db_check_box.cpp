/*
 * A field's text becomes a tick state and a click becomes field text again. The link's callback, a
 * click and a change of the greyed setting all end in showField(), so the box shows what the field
 * holds, not what was clicked.
 */
#include "platform/ui/db_check_box.h"

#include "platform/db/data_set.h"
#include "platform/db/field.h"
#include "platform/ui/report_errors.h"

#include <QMouseEvent>

namespace platform::ui {

DbCheckBox::DbCheckBox(const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent)
    , FieldControl([this] { showField(); }) {
    setTristate(true);
    showField();
}

void DbCheckBox::showField() {
    db::Field* field = link_.load();
    std::string value = field ? field->asText() : std::string();
    if (value == "1")
        setCheckState(Qt::Checked);
    else if (value == "0" || !showsGreyed_)
        setCheckState(Qt::Unchecked);
    else
        setCheckState(Qt::PartiallyChecked);
    setEnabled(link_.active());
}

void DbCheckBox::setShowsGreyed(bool on) {
    // Set before showField(), which reads it: with it off, a field holding "2" gives Unchecked.
    // Setting PartiallyChecked would turn Qt's tristate on again.
    showsGreyed_ = on;
    setTristate(on);
    showField();
}

void DbCheckBox::mousePressEvent(QMouseEvent* event) {
    link_.beginClick();
    QCheckBox::mousePressEvent(event);
}

// A click never cycles through the greyed state: it writes a value, and the
// box shows what the field then holds.
void DbCheckBox::nextCheckState() {
    if (!link_.canWrite()) {
        showField();
        return;
    }
    std::string value = checkState() == Qt::Checked ? "0" : "1";
    reportErrors([&] { link_.writeText(value); });
    showField();
}

} // namespace platform::ui
