#pragma once

#include "platform/ui/field_link.h"

#include <QCheckBox>

#include <string>

namespace platform::db {
class DataSource;
}

namespace platform::ui {

// A check box bound to a field holding 1 or 0: ticked for 1, not ticked for
// 0, greyed for an empty or any other value. A click writes 1, or 0 when it
// was ticked.
class DbCheckBox : public QCheckBox, public FieldControl {
    Q_OBJECT

public:
    explicit DbCheckBox(const QString& caption = {}, QWidget* parent = nullptr);

    // Whether an empty or other value shows greyed (the default) or, with
    // two states only, not ticked; it is kept until a click writes 1.
    bool showsGreyed() const { return showsGreyed_; }
    void setShowsGreyed(bool on);

protected:
    void nextCheckState() override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void showField();

    bool showsGreyed_ = true;
};

} // namespace platform::ui
