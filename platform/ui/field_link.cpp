/*
 * Ties a control to one field of its data source's current row. load() notes which dataset and row
 * the control shows, and writeText() compares them with the current ones before it writes, so a
 * control has to read through load(), not field(), for its writes to be accepted.
 */
#include "platform/ui/field_link.h"

#include "platform/db/data_set.h"
#include "platform/db/field.h"

#include <utility>

namespace platform::ui {

FieldLink::FieldLink(std::function<void()> refresh, OwnWrites ownWrites)
    : refresh_(std::move(refresh))
    , ownWrites_(ownWrites) {}

void FieldLink::setFieldName(std::string name) {
    fieldName_ = std::move(name);
    refresh_();
}

db::DataSet* FieldLink::dataSet() const { return dataSource() ? dataSource()->dataSet() : nullptr; }

bool FieldLink::active() const {
    db::DataSet* set = dataSet();
    return set && set->active();
}

db::Field* FieldLink::field() const {
    if (!active() || fieldName_.empty())
        return nullptr;
    return dataSet()->findField(fieldName_);
}

db::Field* FieldLink::load() {
    db::DataSet* set = dataSet();
    loadedSet_ = set;
    loadedRow_ = set ? set->rowToken() : 0;
    return field();
}

bool FieldLink::canWrite() const {
    return field() && dataSet()->canModify() && !dataSource()->readOnly();
}

void FieldLink::beginClick() { clickRow_ = loadedRow_; }

bool FieldLink::writeText(std::string_view text) {
    // Taken and cleared at once, so a click counts for one attempt, even a refused one.
    std::optional<std::uint64_t> clickRow = std::exchange(clickRow_, std::nullopt);
    // Puts the flag back however the write ends, by return or by exception.
    struct Ignoring {
        bool& flag;
        bool before;
        Ignoring(bool& f, bool on) : flag(f), before(f) { flag = on; }
        ~Ignoring() { flag = before; }
    } ignoring(ignoring_, ownWrites_ == OwnWrites::Ignore);
    db::DataSet* set = dataSet();
    if (!set)
        return false;
    // If a click began on row 7 and a refresh has since loaded row 8, the loaded row matches but
    // the click's does not: refused.
    if (dataSource()->readOnly() || set != loadedSet_ || set->rowToken() != loadedRow_ ||
        (clickRow && *clickRow != loadedRow_)) {
        refresh_();
        return false;
    }
    set->edit();
    // Typing into an empty dataset starts a new row: the text is for it.
    loadedRow_ = set->rowToken();
    set->field(fieldName_).setText(text);
    return true;
}

void FieldLink::stateChanged() {
    if (!ignoring_)
        refresh_();
}

void FieldLink::dataChanged(db::Field* changed) {
    // Null names no particular field and refreshes even during an ignored own write.
    if (changed && (ignoring_ || changed != field()))
        return;
    refresh_();
}

void FieldLink::checkValues() {
    if (checkBeforeStore)
        checkBeforeStore();
}

} // namespace platform::ui
