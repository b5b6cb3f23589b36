#pragma once

#include "platform/db/column.h"
#include "platform/db/data_set_state.h"
#include "platform/db/field.h"
#include "platform/db/row_store.h"
#include "platform/db/value.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::db {

class Connection;
class DataSource;

// Rows with a current row, read from the server, and the one place they are
// changed. Every change of state or row is reported to the attached data
// sources after the dataset has finished its own work, so a handler may
// close, reopen, move or locate it.
class DataSet {
public:
    DataSet() = default;
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;
    virtual ~DataSet();

    Connection* connection() const { return connection_; }
    void setConnection(Connection* connection) { connection_ = connection; }

    DataSetState state() const { return state_; }
    bool active() const { return state_ != DataSetState::Inactive; }
    // Opening an open dataset, or closing a closed one, does nothing.
    void open();
    void close();

    // Moves end a pending edit first (see checkBrowseMode).
    void first();
    void prior();
    void next();
    void last();
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    bool isEmpty() const { return recordCount() == 0; }
    // Rows presented (those passing the filter); a pending insert not counted.
    int recordCount() const;
    // The current row among those presented, from 0; -1 when there is none.
    int recNo() const { return cursor_; }
    void moveTo(int index);

    int fieldCount() const { return int(columns_.size()); }
    // Found without regard to letter case; an unknown name is an error.
    Field& field(std::string_view name);
    Field* findField(std::string_view name);
    // Numbered from 1 in the order of the result's columns.
    Field& fieldByNumber(int number);

    virtual bool canModify() const { return false; }
    void insert();
    // Starts an insert instead when there is no row to edit.
    void edit();
    void post();
    void cancel();
    void remove();
    // Reads the rows again and stays on the current row (found by key).
    void refresh();
    // Whether a field was written since edit or insert began.
    bool modified() const { return modified_; }
    // Ends a pending edit or insert: posts it when a field was changed,
    // cancels it otherwise.
    void checkBrowseMode();

    // Row filter: only rows whose column holds exactly this text.
    void setFilter(std::string column, std::string value);
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }

    // Moves to the first presented row whose column holds `value`; reports
    // a data change on success, also onto the current row.
    bool locate(std::string_view column, int value);

    // Rows as a grid shows them: the presented rows, with a pending insert
    // in its place and a pending edit's values.
    int displayCount() const;
    int displayCurrent() const;
    RowStore::Cell displayCell(int row, int column) const;
    void moveToDisplayRow(int row);

protected:
    // Reads the rows afresh: the columns and every row, in order.
    virtual void readRows(std::vector<Column>& columns, RowStore& rows) = 0;
    // Writing, for datasets that can change. `values` may be completed with
    // what the server gave the new row.
    virtual void writeInsert(RowValues& values, const std::vector<bool>& assigned);
    virtual void writeUpdate(const RowValues& original, const RowValues& values,
                             const std::vector<bool>& changed);
    virtual void writeDelete(const RowValues& original);
    // A new row has been started; fill in what it gets from elsewhere.
    virtual void initNewRow() {}
    // For datasets that read their rows' keys first (partial rows): makes
    // whole the partial row `around` and may do so for rows near it. A row
    // the server no longer has is made whole with its key alone.
    virtual void completeRows(RowStore& rows, std::size_t around);

    // Reads the rows again and returns to the current row by its key; when
    // that row is gone, to the first row or to the same place.
    void reread(bool firstWhenGone);
    const std::vector<Column>& columns() const { return columns_; }
    // Sets a value of the new row without counting it as the user's change.
    void presetValue(int column, Value value);

private:
    friend class DataSource;
    friend class Field;

    void attach(DataSource* source);
    void detach(DataSource* source);
    void raiseStateChange(DataSetState previous);
    void raiseDataChange(Field* field);

    void checkActive() const;
    void installColumns(std::vector<Column> columns);
    std::size_t storeIndex(int presented) const;
    int presentedIndexOf(std::size_t storeRow) const;
    void rebuildView();
    RowStore::Cell currentCell(int column) const;
    // A held cell, fetched first when its row is held by its key only.
    RowStore::Cell storedCell(std::size_t row, std::size_t column) const;
    void completeRow(std::size_t storeRow);
    // Makes the row whole before moving onto it, so that a failed fetch
    // leaves the dataset where it was.
    void moveCursor(int index);
    // The store row holding this single-column integer key, or -1.
    long long rowOfKey(long long key) const;
    void rowsRearranged() { keyRows_.clear(); }
    void writeField(int column, Value value);
    int findKeyRow(const RowValues& keyOf) const;

    Connection* connection_ = nullptr;
    DataSetState state_ = DataSetState::Inactive;
    std::vector<DataSource*> sources_;

    std::vector<Column> columns_;
    std::vector<std::unique_ptr<Field>> fields_; // only grows
    RowStore rows_;
    // (integer key, store row) in key order, built at the first locate by
    // key after the rows were read, added to or removed from. Rows are
    // mostly read in key order already, so building it seldom sorts.
    mutable std::vector<std::pair<long long, std::size_t>> keyRows_;

    bool filtered_ = false;
    std::string filterColumn_;
    std::string filterValue_;
    std::vector<std::size_t> view_; // store rows presented while filtered

    int cursor_ = -1;
    bool bof_ = true;
    bool eof_ = true;

    RowValues editValues_;
    std::vector<bool> assigned_;
    bool modified_ = false;
    int insertAt_ = 0;
};

} // namespace platform::db
