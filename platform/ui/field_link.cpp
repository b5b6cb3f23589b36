#include "platform/ui/field_link.h"

#include "platform/db/data_set.h"
#include "platform/db/field.h"

#include <utility>

namespace platform::ui {

FieldLink::FieldLink(std::function<void()> refresh, OwnWrites ownWrites)
    : refresh_(std::move(refresh))
    , ownWrites_(ownWrites)
{
}

void FieldLink::setFieldName(std::string name)
{
    fieldName_ = std::move(name);
    refresh_();
}

db::DataSet* FieldLink::dataSet() const
{
    return dataSource() ? dataSource()->dataSet() : nullptr;
}

bool FieldLink::active() const
{
    db::DataSet* set = dataSet();
    return set && set->active();
}

db::Field* FieldLink::field() const
{
    if (!active() || fieldName_.empty())
        return nullptr;
    return dataSet()->findField(fieldName_);
}

bool FieldLink::canWrite() const
{
    return field() && dataSet()->canModify();
}

void FieldLink::writeText(std::string_view text)
{
    struct Ignoring {
        bool& flag;
        bool before;
        Ignoring(bool& f, bool on) : flag(f), before(f) { flag = on; }
        ~Ignoring() { flag = before; }
    } ignoring(ignoring_, ownWrites_ == OwnWrites::Ignore);
    db::DataSet* set = dataSet();
    if (!set)
        return;
    set->edit();
    set->field(fieldName_).setText(text);
}

void FieldLink::stateChanged()
{
    if (!ignoring_)
        refresh_();
}

void FieldLink::dataChanged(db::Field* changed)
{
    if (changed && (ignoring_ || changed != field()))
        return;
    refresh_();
}

} // namespace platform::ui
