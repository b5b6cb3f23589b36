#pragma once

#include "platform/db/column.h"
#include "platform/db/data_set_state.h"
#include "platform/db/row_store.h"
#include "platform/db/value.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::db {

class DataSet;
class DataSource;
class Field;

// Something that follows a data source: a control, or a detail dataset.
class DataLink {
public:
    DataLink() = default;
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;
    virtual ~DataLink();

    DataSource* dataSource() const { return source_; }
    void setDataSource(DataSource* source);

    // Detail links hear of a change before the controls do.
    virtual bool isDetailLink() const { return false; }
    virtual void stateChanged() {}
    // The dataset is about to report that its current row became another
    // one: get ready for it (read what the new row needs) without showing
    // anything yet. An error here stops the move before anything has moved.
    virtual void prepareMove() {}
    // The move prepareMove got ready for was given up before it was
    // reported: drop what was read for it.
    virtual void moveDropped() {}
    // Before the dataset fetches the row it is about to move to (`valueOf`
    // gives what is held of that row's columns): the read prepareMove would
    // make for that row, sent in the same exchange as the fetch, or empty.
    // Its rows come to readWithFetchDone, unless the fetch failed; the move
    // is dropped then.
    virtual std::string readWithFetch(const std::function<Value(std::string_view)>& valueOf) {
        (void)valueOf;
        return {};
    }
    virtual void readWithFetchDone(std::vector<Column> columns, RowStore rows) {
        (void)columns;
        (void)rows;
    }
    // The dataset's row is about to be stored: end the work that belongs
    // with it (a detail list's pending edit) first. An error here stops the
    // post before anything is stored.
    virtual void rowEnding() {}
    // The dataset's row is about to be stored: refuse, by throwing, a value
    // the link holds that cannot be stored (text typed where a number
    // belongs). Asked before anything of the row is written.
    virtual void checkValues() {}
    // `field` names the field whose value changed; null when the rows may
    // have changed (read, added, removed, filtered) and the row with them.
    virtual void dataChanged(Field* field) { (void)field; }
    // The current row became another of the same rows. A link that shows
    // many rows need not read them again; by default it is a change of rows.
    virtual void rowMoved() { dataChanged(nullptr); }
    // The data source became read-only, or writable again.
    virtual void readOnlyChanged() {}

private:
    DataSource* source_ = nullptr;
};

// Links a dataset to the controls and detail datasets that show it and
// raises its events: the links hear first, then the handler.
class DataSource {
public:
    explicit DataSource(DataSet* dataSet = nullptr);
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;
    ~DataSource();

    DataSet* dataSet() const { return dataSet_; }
    void setDataSet(DataSet* dataSet);
    // Inactive while there is no dataset.
    DataSetState state() const;
    // A read-only data source shows its rows but lets nothing change them
    // through it: its controls and navigators keep to that. The dataset
    // itself stays writable for the program's own code.
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool on);

    // Every link, in the order they were attached.
    const std::vector<DataLink*>& links() const { return links_; }

    std::function<void(DataSource&)> onStateChange;
    std::function<void(DataSource&, Field*)> onDataChange;

    // Raised by the dataset. While the dataset undoes a failed move, the
    // links hear of it but the handler is not run again.
    void prepareMove();
    void dropMove();
    void rowEnding();
    void checkValues();
    void notifyStateChange();
    void notifyDataChange(Field* field);
    void notifyMove();

private:
    friend class DataLink;
    friend class DataSet;
    void forgetDataSet();
    std::vector<DataLink*> orderedLinks() const;
    void notifyLinks(const std::function<void(DataLink&)>& tell, Field* field);
    bool stillLinked(DataLink* link) const;

    DataSet* dataSet_ = nullptr;
    std::vector<DataLink*> links_;
    bool readOnly_ = false;
};

} // namespace platform::db
