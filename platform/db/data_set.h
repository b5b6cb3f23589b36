#pragma once

#include "platform/db/column.h"
#include "platform/db/data_set_state.h"
#include "platform/db/edit_buffer.h"
#include "platform/db/field.h"
#include "platform/db/row_store.h"
#include "platform/db/row_view.h"
#include "platform/db/value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::db {

class Connection;
class DataLink;
class DataSource;

// Rows with a current row, read from the server, and the one place they are
// changed. Every change of state or row is reported to the attached data
// sources after the dataset has finished its own work, so a handler may
// close, reopen, move or locate it.
//
// A move is all or nothing: the links get ready for the new row first
// (detail rows read, their pending edits ended), and only then is the move
// reported. When getting ready fails, nothing has moved; when a handler
// fails, the dataset goes back to its former row and its links are told so
// (handlers are not run again), and the error goes on. docs/design.md,
// "Moves: all or nothing", gives the whole protocol.
//
// Reading never asks the server: a const member, and a Field's value, give
// what is held. Rows read in part are fetched by calls that say so: a row is
// made whole when it is moved onto or edited, the current row also when it
// becomes current otherwise (see wholeCurrentRowOnRead), and other rows when
// asked for with fetchDisplayRows.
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
    // Asked before a row is written or deleted; by throwing, a check
    // refuses it and the row and its pending edit stay as they are.
    std::function<void()> beforePost;
    std::function<void()> beforeDelete;
    // Reads the rows again and stays on the current row (found by key);
    // when it is gone, on the first row if `firstWhenGone`, else at the same
    // place. The rows read stay even when a handler of the change fails:
    // they are the newer ones, and the dataset goes back to its former row
    // among them.
    void refresh(bool firstWhenGone = false);
    // After a post refused because another user changed the row: the row
    // as the server holds it now becomes the one the edit began from, the
    // edit's own values kept, so that the next post stores them over it and
    // is refused again only by a change stored after this. False when the
    // row is gone or the edit is no edit of a stored row.
    bool takeStoredAsRead();
    // Whether a field was written since edit or insert began.
    bool modified() const { return edit_.modified(); }
    // A value every new row starts with, as its own, not the user's: an
    // untouched new row stays untouched, and Post stores it with the value.
    void setNewRowValue(std::string column, Value value);
    // Ends a pending edit or insert: posts it when a field was changed,
    // cancels it otherwise.
    void checkBrowseMode();

    // Row filter: only rows whose column holds exactly this text.
    void setFilter(std::string column, std::string value);
    void setFiltered(bool on);
    bool filtered() const { return rule_.filtered; }
    // Row limit: only rows whose integer column holds one of `allowed`,
    // together with the filter; none when empty. It stays in force across
    // reads and filters, as a condition of the query would; nullopt lifts it.
    void setLimit(std::string column, std::optional<std::vector<long long>> allowed);

    // Moves to the first presented row whose column holds `value`; reports
    // a data change on success, also onto the current row.
    bool locate(std::string_view column, int value);

    // Changes whenever the current row becomes another row (a move, a
    // re-read, an insert begun or ended, a close), never while one row is
    // edited: what a control loaded is tied to the row it was loaded from.
    std::uint64_t rowToken() const { return rowToken_; }
    // While a failed move is being undone: handlers are not run, and links
    // go back to what they showed before.
    bool restoring() const { return restoring_; }

    // Rows as a grid shows them: the presented rows, with a pending insert
    // in its place and a pending edit's values.
    int displayCount() const;
    int displayCurrent() const;
    // The cell as held: NULL when its row is held without it.
    RowStore::Cell displayCell(int row, int column) const;
    // Makes whole, in one statement, the rows among display rows `first` to
    // `last` that lack one of `columns` (any column, when none are given):
    // ahead of showing or walking them.
    void fetchDisplayRows(int first, int last, const std::vector<int>& columns = {});
    // Whether the display row was found gone from the server when it was to
    // be made whole: it holds only what was first read of it, and moving
    // onto it fails with RowGoneError.
    bool displayRowGone(int row) const;
    void moveToDisplayRow(int row);
    // The first row held whose column holds `key`, whether the filter and the
    // limit present it or not, as it was read: for naming a key that the
    // presented rows leave out. Fetches nothing; a row held without one of its
    // columns is not found.
    std::optional<RowValues> heldRowWithKey(int keyColumn, std::string_view key) const;

protected:
    // Reads the rows afresh: the columns and every row, in order.
    virtual void readRows(std::vector<Column>& columns, RowStore& rows) = 0;
    // Writing, for datasets that can change. `values` may be completed with
    // what the server gave the new row.
    virtual void writeInsert(RowValues& values, const std::vector<bool>& assigned);
    // `values` may be completed with the row as the server then holds it.
    virtual void writeUpdate(const RowValues& original, RowValues& values,
                             const std::vector<bool>& changed);
    virtual void writeDelete(const RowValues& original);
    // Replaces `values` by the row as the server holds it now, found by its
    // key; false when the server no longer has it.
    virtual bool rereadRow(RowValues& values);
    // A row was just stored, before that is reported: a dataset may read
    // the rows it was stored among.
    virtual void rowStored() {}
    // A new row has been started; fill in what it gets from elsewhere.
    virtual void initNewRow() {}
    // Asked after beforePost, before the links' edits are ended: refuses, by
    // throwing, a row whose new values the dataset can tell it may not write.
    virtual void checkWrite(const RowValues&, const std::vector<bool>&, bool /*inserting*/) {}
    // For datasets that read a few columns of their rows first (partial
    // rows): makes whole the partial rows `which`. A row the server no
    // longer has stays partial and is marked gone.
    virtual void completeRows(RowStore& rows, const std::vector<std::size_t>& which);
    // Whether a partial row that becomes current other than by a move (the
    // rows read, read again or filtered, the current one deleted) is made
    // whole then, as a move makes it whole. One found gone stays as held.
    virtual bool wholeCurrentRowOnRead() const { return true; }
    // Told when a fetch finds the table's columns other than those the rows
    // were read with.
    virtual void tableColumnsChanged() {}
    // A row made whole brings the partial rows around it: this many before
    // it and after it, itself among these, so that moving on to the next or
    // previous row costs one statement in many.
    static constexpr std::size_t fetchedBefore = 8, fetchedAfter = 24;
    // completeRows for rows of `table`, found by the sole key column.
    void fetchWholeRows(RowStore& rows, const std::vector<std::size_t>& which,
                        const std::string& table);

    // Reads the rows again and returns to the current row by its key; when
    // that row is gone, to the first row or to the same place.
    void reread(bool firstWhenGone);
    // Puts rows read elsewhere in place of the held ones, as reread does,
    // and reports it; what was held comes back out.
    struct HeldRows {
        std::vector<Column> columns;
        RowStore rows;
    };
    // When a handler fails, the former rows come back, or with
    // `keepOnUndo` the new ones stay with the former row found among them.
    HeldRows replaceRows(HeldRows rows, bool firstWhenGone, bool keepOnUndo = false);
    const std::vector<Column>& columns() const { return columns_; }
    // Sets a value of the new row without counting it as the user's change.
    void presetValue(int column, Value value);

private:
    friend class DataSource;
    friend class Field;

    void attach(DataSource* source);
    void detach(DataSource* source);
    void eachSource(const std::function<void(DataSource&)>& action);
    // As eachSource, stopping when a handler closed the dataset.
    void eachActiveSource(const std::function<void(DataSource&)>& action);
    void raiseStateChange(DataSetState previous);
    void raiseDataChange(Field* field);
    void raiseMove();

    struct Place {
        int cursor;
        bool bof, eof;
        RowValues identity; // the row's key columns; empty for no row
    };
    Place here() const;
    // How a failed move was undone: not at all, back to the rows and row
    // the links last heard of, or onto the former row among rows read anew.
    enum class Undone { not_, asBefore, amongNewer };
    // Reports that the current row became another one (among the same rows
    // when `moveOnly`), all or nothing: the links get ready first, and `undo`
    // puts the former row back when they cannot, or when a handler fails.
    void reportNewRow(bool moveOnly, const std::function<Undone()>& undo);
    void moveAndReport(int index, bool bof, bool eof);
    void restorePlace(const Place& place);
    // Back onto the former row among rows a handler read anew.
    void restoreAmongNewer(int row);
    // Installs rows and finds the current row among them again.
    void installRows(HeldRows& rows, bool firstWhenGone);

    void checkActive() const;
    void installColumns(std::vector<Column> columns);
    // Found without regard to letter case; columnIndex fails on an unknown name.
    std::optional<std::size_t> findColumn(std::string_view name) const;
    std::size_t columnIndex(std::string_view name) const;
    // How `rows` are presented by the filter and the limit; the rows lacking
    // a value these read are fetched first, all in one go.
    RowView presentedView(RowStore& rows);
    RowStore::Cell currentCell(int column) const;
    RowStore::Cell storedCurrentCell(int column) const;
    // Makes whole the partial rows around `storeRow`, itself among them; a
    // row the server no longer has is marked gone.
    void fetchAround(RowStore& rows, std::size_t storeRow);
    // Makes the row whole; fails when the server no longer has it.
    void completeRow(RowStore& rows, std::size_t storeRow);
    // Asks the links what they would read for held row `storeRow`.
    void gatherReadsWithFetch(std::size_t storeRow);
    // Makes presented row `presented` of `rows` whole ahead of its becoming
    // current other than by a move, where wholeCurrentRowOnRead says so.
    void completeOnRead(RowStore& rows, const RowView& view, int presented);
    void reloadCurrentRow();
    void writeField(int column, Value value);
    int findKeyRow(const RowValues& keyOf) const;

    Connection* connection_ = nullptr;
    DataSetState state_ = DataSetState::Inactive;
    std::vector<DataSource*> sources_;
    // The links' reads that go with the fetch of the row a move makes whole.
    struct ReadWithFetch {
        DataLink* link;
        std::string sql;
    };
    std::vector<ReadWithFetch> withFetch_;

    std::vector<Column> columns_;
    std::vector<std::unique_ptr<Field>> fields_; // only grows
    RowStore rows_;
    RowView view_;

    // Which of the held rows are presented.
    struct ViewRule {
        bool filtered = false;
        std::string filterColumn;
        std::string filterValue;
        std::string limitColumn;
        std::optional<std::vector<long long>> limit;
    };
    ViewRule rule_;
    std::vector<std::pair<std::string, Value>> newRowValues_;
    // Applies a change of the filter or the limit, staying on the current
    // row when it still passes; a change that cannot be applied is undone.
    void changeView(const std::function<void()>& change);

    int cursor_ = -1;
    bool bof_ = true;
    bool eof_ = true;

    EditBuffer edit_;

    std::uint64_t rowToken_ = 0;
    // Counts reads of the rows (open, close, re-read): a failed move is not
    // undone onto rows that are no longer there.
    std::uint64_t generation_ = 0;
    bool restoring_ = false;
};

} // namespace platform::db
