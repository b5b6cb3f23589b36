#pragma once

#include "platform/db/data_source.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform::db {
class DataSet;
class Field;
} // namespace platform::db

namespace platform::ui {

// What a single-field control needs of its data source: the field of the
// current row, and a way to write it. `refresh` runs whenever the control
// must show the field again: a state change, a move or reload, or a change
// of its field.
class FieldLink : public db::DataLink {
public:
    // Ignore: a control that shows what is being typed must not have it
    // re-read under the cursor. Show: a control whose display follows from
    // the value is refreshed before the data source's own handler runs.
    enum class OwnWrites { Ignore, Show };

    explicit FieldLink(std::function<void()> refresh, OwnWrites ownWrites = OwnWrites::Show);

    const std::string& fieldName() const { return fieldName_; }
    void setFieldName(std::string name);

    db::DataSet* dataSet() const;
    bool active() const;
    // Null while inactive or when the dataset has no such field.
    db::Field* field() const;
    // The field, for showing it: the control's contents are from now on
    // tied to the row it is read from.
    db::Field* load();
    // Whether a write could succeed: active, the field exists, modifiable,
    // and the data source is not read-only.
    bool canWrite() const;

    // Puts the dataset into edit state and writes the field. Refused, and
    // the control shown afresh, when the dataset's current row is no longer
    // the one the control last loaded: text shown for one row is never
    // written into another. Returns whether it was written.
    bool writeText(std::string_view text);
    // A click begins on the control: a row change before it ends (the
    // focus leaving a grid may drop a new row, say) makes its write refused,
    // since the click was aimed at what was shown when it began.
    void beginClick();

    // Shows the field again, as after a change of the data source.
    void showAgain() const { refresh_(); }

    void stateChanged() override;
    void dataChanged(db::Field* field) override;
    void readOnlyChanged() override { refresh_(); }
    void checkValues() override;

    // Refuses, by throwing, what the control holds before its row is stored.
    std::function<void()> checkBeforeStore;

private:
    std::function<void()> refresh_;
    OwnWrites ownWrites_;
    std::string fieldName_;
    bool ignoring_ = false;
    const db::DataSet* loadedSet_ = nullptr;
    std::uint64_t loadedRow_ = 0;
    std::optional<std::uint64_t> clickRow_;
};

// What every single-field control offers: the data source and the field it
// shows, each shown afresh when set.
class FieldControl {
public:
    db::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataSource(db::DataSource* source) {
        link_.setDataSource(source);
        link_.showAgain();
    }
    const std::string& fieldName() const { return link_.fieldName(); }
    void setFieldName(std::string name) { link_.setFieldName(std::move(name)); }

protected:
    explicit FieldControl(std::function<void()> refresh,
                          FieldLink::OwnWrites ownWrites = FieldLink::OwnWrites::Show)
        : link_(std::move(refresh), ownWrites) {}
    ~FieldControl() = default;
    FieldControl(const FieldControl&) = delete;
    FieldControl& operator=(const FieldControl&) = delete;

    FieldLink link_;
};

} // namespace platform::ui
