/*
 * Keeps links and their data source pointing at each other and passes the dataset's events on to
 * the links. Each broadcast walks a copy of the list, detail links first, and looks a link up in
 * the live list just before calling it, so a callback may detach or destroy other links meanwhile.
 * Data and move events go through notifyLinks, which also stops once the dataset is no longer
 * active.
 */
#include "platform/db/data_source.h"

#include "platform/db/data_set.h"

#include <algorithm>

namespace platform::db {

// Takes this link out of the source's list, which would otherwise keep a dangling pointer.
DataLink::~DataLink() { setDataSource(nullptr); }

void DataLink::setDataSource(DataSource* source) {
    if (source == source_)
        return;
    if (source_)
        std::erase(source_->links_, this);
    source_ = source;
    if (source_)
        source_->links_.push_back(this);
}

DataSource::DataSource(DataSet* dataSet) { setDataSet(dataSet); }

// Destruction raises nothing: handlers may belong to objects already gone.
DataSource::~DataSource() {
    forgetDataSet();
    // Walks a copy, because setDataSource(nullptr) erases the link from links_ during the loop.
    for (DataLink* link : std::vector<DataLink*>(links_))
        link->setDataSource(nullptr);
}

// Detaches without notifyStateChange, unlike setDataSet(nullptr), which tells the links and the
// handler.
void DataSource::forgetDataSet() {
    if (dataSet_)
        dataSet_->detach(this);
    dataSet_ = nullptr;
}

void DataSource::setDataSet(DataSet* dataSet) {
    if (dataSet == dataSet_)
        return;
    if (dataSet_)
        dataSet_->detach(this);
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->attach(this);
    notifyStateChange();
}

DataSetState DataSource::state() const {
    return dataSet_ ? dataSet_->state() : DataSetState::Inactive;
}

std::vector<DataLink*> DataSource::orderedLinks() const {
    // The stable partition keeps attachment order within each group: control A, detail B, control
    // C, detail D gives B, D, A, C.
    std::vector<DataLink*> ordered(links_);
    std::stable_partition(ordered.begin(), ordered.end(),
                          [](DataLink* link) { return link->isDetailLink(); });
    return ordered;
}

bool DataSource::stillLinked(DataLink* link) const {
    return std::find(links_.begin(), links_.end(), link) != links_.end();
}

void DataSource::setReadOnly(bool on) {
    if (on == readOnly_)
        return;
    readOnly_ = on;
    for (DataLink* link : orderedLinks())
        if (stillLinked(link))
            link->readOnlyChanged();
}

void DataSource::prepareMove() {
    // An exception from a link ends the loop, so later links stay unprepared; dropMove still calls
    // those too.
    for (DataLink* link : orderedLinks())
        if (stillLinked(link))
            link->prepareMove();
}

void DataSource::dropMove() {
    for (DataLink* link : orderedLinks())
        if (stillLinked(link))
            link->moveDropped();
}

void DataSource::rowEnding() {
    for (DataLink* link : orderedLinks())
        if (stillLinked(link))
            link->rowEnding();
}

void DataSource::checkValues() {
    for (DataLink* link : orderedLinks())
        if (stillLinked(link))
            link->checkValues();
}

void DataSource::notifyStateChange() {
    for (DataLink* link : orderedLinks())
        if (stillLinked(link))
            link->stateChanged();
    if (onStateChange)
        onStateChange(*this);
}

void DataSource::notifyDataChange(Field* field) {
    notifyLinks([field](DataLink& link) { link.dataChanged(field); }, field);
}

void DataSource::notifyMove() {
    notifyLinks([](DataLink& link) { link.rowMoved(); }, nullptr);
}

void DataSource::notifyLinks(const std::function<void(DataLink&)>& tell, Field* field) {
    auto active = [this] { return dataSet_ && dataSet_->active(); };
    for (DataLink* link : orderedLinks()) {
        // Asked anew before each link, as the previous one may have closed or replaced the
        // dataset.
        if (!active())
            return;
        if (stillLinked(link))
            tell(*link);
    }
    if (active() && !dataSet_->restoring() && onDataChange)
        onDataChange(*this, field);
}

} // namespace platform::db
