#pragma once

#include "platform/db/data_set.h"
#include "platform/db/database_error.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::db {

class DataSource;

// A table's rows, every column, in the server's order; each post or delete
// is one statement, committed at once. With a master it holds only the rows
// whose detail field equals the master's current key, read afresh whenever
// the master moves.
class Table : public DataSet {
public:
    Table();
    ~Table() override;

    const std::string& tableName() const { return tableName_; }
    void setTableName(std::string name) { tableName_ = std::move(name); }
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool on) { readOnly_ = on; }
    bool canModify() const override { return !readOnly_; }
    // Reads only the keys when opened (in the order of the table's key,
    // which is the server's order for the whole table), and the first rows
    // whole, and fetches the rest of a row when it is first needed: when it
    // becomes current or is asked for. For a table with one key column and
    // no master; otherwise every row is read whole.
    void setFetchOnDemand(bool on) { fetchOnDemand_ = on; }

    // Follows `master` on `masterField` = `detailField`; null ends it.
    void setMaster(DataSource* master, std::string masterField, std::string detailField);
    DataSource* master() const;
    // Whether the rows of the master's current key are held: not after they
    // could not be read once the master's row was stored or dropped (they
    // show none then), until the master's next move reads them.
    bool masterRowsRead() const { return !masterLink_ || holdsRowsOf(masterKey()); }

    // The rows the table may write: those whose `column` holds one of
    // `allowed`, or, with `via`, names (by `via.key`) a row of `via.table`
    // whose `via.column` does. Decided by what the server holds, in the
    // write's own statement; a new value of `column` must be allowed too.
    // A write kept out fails with WriteRefusedError(`refusal`).
    struct WriteLimit {
        struct Reference {
            std::string table, key, column;
        };
        std::string column;
        std::optional<Reference> via;
        std::vector<long long> allowed;
        std::string refusal;
    };
    // nullopt: every row may be written, and no condition is added.
    void setWriteLimit(std::optional<WriteLimit> limit) { writeLimit_ = std::move(limit); }

    // The value of `column` that the server gave the row of the last stored
    // insert (an auto-increment key left empty), until a new row is begun;
    // or nothing.
    Value keyGivenByServer(std::string_view column) const;

protected:
    void readRows(std::vector<Column>& columns, RowStore& rows) override;
    void writeInsert(RowValues& values, const std::vector<bool>& assigned) override;
    void writeUpdate(const RowValues& original, RowValues& values,
                     const std::vector<bool>& changed) override;
    void writeDelete(const RowValues& original) override;
    void rowStored() override;
    void initNewRow() override;
    void checkWrite(const RowValues& values, const std::vector<bool>& assigned,
                    bool inserting) override;
    bool rereadRow(RowValues& values) override;
    void completeRows(RowStore& rows, const std::vector<std::size_t>& which) override;

private:
    class MasterLink;

    std::string whereRowIs(const RowValues& original, RowValues& parameters) const;
    // The row's key, and the `which` columns holding these values.
    std::string whereRowHolds(const RowValues& values, const std::vector<bool>& which,
                              RowValues& parameters) const;
    bool rowHolds(const RowValues& values, const std::vector<bool>& which);
    // Replaces `values` by the row as the server holds it, found by key;
    // false when the key is not known or no row has it.
    bool readBack(RowValues& values);
    // Whether the table has a key and `values` hold all of it.
    bool keyKnown(const RowValues& values) const;
    // Whether the server stores the `which` columns of `values` as they are.
    bool sentAsStored(const RowValues& values, const std::vector<bool>& which) const;
    // readBack after a write; once the write committed itself, a failed
    // read leaves `values` as they were sent.
    void readBackWritten(RowValues& values, bool committed);
    Value masterKey() const;
    void readKeys(std::vector<Column>& columns, RowStore& rows);
    void readDetailRows(const Value& key, std::vector<Column>& columns, RowStore& rows);
    bool holdsRowsOf(const Value& key) const { return heldKnown_ && heldKey_ == key; }
    std::size_t limitColumn();
    // SQL true when the limit lets `key` (an expression) through.
    std::string limitAllows(const std::string& key) const;
    // The condition the limit adds to an update or delete: the stored row,
    // and with `newValue`, that new value of the limit's column.
    std::string limitCondition(const std::optional<Value>& newValue, RowValues& parameters) const;
    // A write found no row: refused when the row is there but the limit
    // keeps it out, else changed or deleted by another user.
    [[noreturn]] void failNoRow(const RowValues& original, const std::optional<Value>& newValue);

    // A write whose commit's answer was lost and whose outcome could not be
    // told: its session may still commit it, so the next write ends that
    // session first and looks whether it did, rather than store it twice.
    struct Unresolved {
        enum class Kind { Insert, Update, Delete } kind;
        unsigned long session;
        RowValues row; // inserted with its key, updated to, or deleted
        std::vector<bool> changed; // of an update
        bool pendingRow = true;    // an insert, still the row being added
    };
    // The unresolved write, when its session turns out to have stored it.
    std::optional<Unresolved> earlierStored();
    void noteUnresolved(const OutcomeUnknownError& e, Unresolved::Kind kind, const RowValues& row,
                        std::vector<bool> changed = {});

    std::string tableName_;
    bool readOnly_ = false;
    bool fetchOnDemand_ = false;
    std::unique_ptr<MasterLink> masterLink_;
    // With a master: the master key whose rows are held, once they were read.
    Value heldKey_;
    bool heldKnown_ = false;
    std::optional<WriteLimit> writeLimit_;
    std::optional<Unresolved> unresolved_;
    std::optional<std::pair<std::size_t, Value>> givenKey_;
};

} // namespace platform::db
