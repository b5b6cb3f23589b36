#include "platform/db/table.h"

#include "platform/db/connection.h"
#include "platform/db/data_source.h"
#include "platform/db/database_error.h"
#include "platform/db/server_call.h"
#include "platform/db/sql_text.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace platform::db {

namespace {

// `expression` among `allowed`, the program's own numbers.
std::string oneOf(const std::string& expression, const std::vector<long long>& allowed) {
    if (allowed.empty())
        return "FALSE";
    std::string keys;
    for (long long key : allowed)
        keys += (keys.empty() ? "" : ", ") + std::to_string(key);
    return expression + " IN (" + keys + ")";
}

// A WHERE clause with `condition` added ahead of its LIMIT.
std::string withCondition(std::string where, const std::string& condition) {
    std::string limit;
    if (where.ends_with(" LIMIT 1")) {
        limit = " LIMIT 1";
        where.resize(where.size() - limit.size());
    }
    return where + " AND " + condition + limit;
}

// The key as a literal of the program's own text, when it is a whole number.
std::optional<std::string> keyLiteral(const Value& key) {
    return key ? wholeNumberLiteral(*key) : std::nullopt;
}

} // namespace

// Keeps a detail table on its master's current key. The rows for a new key
// are read while the master gets ready to move, so that a failed read
// leaves master and details on the former row; they are shown when the move
// is reported. Rows already held for the key are not read again. The detail
// tables of one master read their rows for a key together, in one exchange
// with the server, where the key is a whole number.
class Table::MasterLink : public DataLink {
public:
    MasterLink(Table& detail, std::string masterField, std::string detailField)
        : detail_(detail)
        , masterField_(std::move(masterField))
        , detailField_(std::move(detailField)) {}

    bool isDetailLink() const override { return true; }
    const std::string& masterField() const { return masterField_; }
    const std::string& detailField() const { return detailField_; }

    void stateChanged() override {
        DataSetState previous = lastState_;
        lastState_ = dataSource()->state();
        formerStillHeld_ = false;
        // An opened master raises a data change next, and that is followed.
        if (previous == DataSetState::Inactive && lastState_ != DataSetState::Inactive)
            return;
        // A saved insert brings a key; a closed master leaves nothing to show.
        if (ready() && !detail_.holdsRowsOf(detail_.masterKey()))
            followStoredChange(previous);
    }

    void rowEnding() override {
        if (detail_.active())
            detail_.checkBrowseMode();
    }

    void prepareMove() override {
        // Read already, with the detail table ahead of this one.
        if (std::exchange(readWithOthers_, false) && pending_)
            return;
        pending_.reset();
        if (!ready())
            return;
        Value key = detail_.masterKey();
        if (detail_.holdsRowsOf(key))
            return;
        if (formerHeldFor(key)) {
            // The detail's own edit ends before its rows are replaced.
            detail_.checkBrowseMode();
            pending_ = std::exchange(former_, std::nullopt);
            formerStillHeld_ = false;
            return;
        }
        std::vector<MasterLink*> together = readingWith(key, true);
        for (MasterLink* link : together)
            link->detail_.checkBrowseMode();
        std::vector<Rows> read = readAll(together, key);
        for (std::size_t i = 0; i < together.size(); ++i) {
            together[i]->pending_ = std::move(read[i]);
            together[i]->readWithOthers_ = i > 0;
        }
    }

    void moveDropped() override {
        pending_.reset();
        readWithOthers_ = false;
    }

    // Only rows that nothing pending stands in the way of: a detail's own
    // edit is ended in prepareMove, once the master's row is whole.
    std::string readWithFetch(const std::function<Value(std::string_view)>& valueOf) override {
        if (detail_.state() != DataSetState::Browse ||
            detail_.connection() != dataSource()->dataSet()->connection())
            return {};
        Value key = valueOf(masterField_);
        std::optional<std::string> literal = keyLiteral(key);
        if (!literal || !readsForMove(key))
            return {};
        withFetchKey_ = key;
        return readText(*literal);
    }

    void readWithFetchDone(std::vector<Column> columns, RowStore rows) override {
        pending_ = Rows{withFetchKey_, {std::move(columns), std::move(rows)}};
        readWithOthers_ = true;
    }

    void dataChanged(Field* field) override {
        if (field != nullptr && !sameField(*field))
            return;
        std::optional<Rows> pending = std::exchange(pending_, std::nullopt);
        readWithOthers_ = false;
        if (!ready())
            return;
        Value key = detail_.masterKey();
        if (detail_.holdsRowsOf(key))
            return;
        if (dataSource()->dataSet()->restoring() && former_ && former_->key == key) {
            install(std::exchange(former_, std::nullopt).value());
        } else if (pending && pending->key == key) {
            install(std::move(*pending));
        } else {
            detail_.checkBrowseMode();
            install(read(key));
        }
    }

    // Details shown as none because they could not be read, read again
    // when `key`, the one a row was just stored under, is still the
    // master's (not in the middle of its move to another row).
    void readIfUnread(const Value& key) {
        DataSetState masterState = dataSource()->state();
        if (!detail_.active() || detail_.heldKnown_ || masterState == DataSetState::Inactive ||
            masterState == DataSetState::Insert || detail_.masterKey() != key)
            return;
        install(read(key));
    }

    // The rows of `key` for the detail table being opened, and for the
    // detail tables of the same master not yet open, which take theirs when
    // they open while the master still stands where it stood.
    void readOpening(const Value& key, HeldRows& held) {
        if (readAhead_ && readAhead_->key == key &&
            dataSource()->dataSet()->rowToken() == readAheadToken_) {
            held = std::move(std::exchange(readAhead_, std::nullopt)->held);
            return;
        }
        readAhead_.reset();
        std::vector<MasterLink*> together = readingWith(key, false);
        std::vector<Rows> read = readAll(together, key);
        held = std::move(read[0].held);
        for (std::size_t i = 1; i < together.size(); ++i) {
            together[i]->readAhead_ = std::move(read[i]);
            together[i]->readAheadToken_ = dataSource()->dataSet()->rowToken();
        }
    }

private:
    struct Rows {
        Value key;
        HeldRows held;
    };

    // While the master is edited its details keep their rows.
    bool ready() const {
        DataSetState masterState = dataSource()->state();
        return detail_.active() && masterState != DataSetState::Edit &&
               masterState != DataSetState::Insert;
    }

    bool sameField(const Field& field) const {
        DataSet* master = dataSource()->dataSet();
        return master && master->findField(masterField_) == &field;
    }

    bool formerHeldFor(const Value& key) const {
        return formerStillHeld_ && former_ && former_->key == key &&
               dataSource()->dataSet()->rowToken() == formerToken_;
    }

    // Whether the master's move to `key` has this link read rows from the server.
    bool readsForMove(const Value& key) const {
        return ready() && !detail_.holdsRowsOf(key) && !formerHeldFor(key);
    }

    std::string readText(const std::string& literal) const {
        return "SELECT * FROM " + quoteIdentifier(detail_.tableName_) + " WHERE " +
               quoteIdentifier(detailField_) + " = " + literal;
    }

    // This link first, then the detail tables after it on the same master
    // and link to the server that read the rows of `key` too: those getting
    // ready for a move (`moving`), or not yet open.
    std::vector<MasterLink*> readingWith(const Value& key, bool moving) {
        std::vector<MasterLink*> together{this};
        if (!keyLiteral(key))
            return together;
        const std::vector<DataLink*>& links = dataSource()->links();
        auto at = std::find(links.begin(), links.end(), this);
        for (auto it = at == links.end() ? at : at + 1; it != links.end(); ++it) {
            auto* other = dynamic_cast<MasterLink*>(*it);
            if (!other || other->detail_.connection() != detail_.connection() ||
                other->masterField_ != masterField_)
                continue;
            if (moving ? other->readsForMove(key) : !other->detail_.active())
                together.push_back(other);
        }
        return together;
    }

    // The rows of `key` of every link, in one exchange where it is a whole number.
    std::vector<Rows> readAll(const std::vector<MasterLink*>& links, const Value& key) {
        std::optional<std::string> literal = keyLiteral(key);
        std::vector<Rows> read(links.size());
        if (!literal) {
            read[0] = Rows{key, {}};
            detail_.readDetailRows(key, read[0].held.columns, read[0].held.rows);
            return read;
        }
        std::vector<std::string> statements;
        for (MasterLink* link : links)
            statements.push_back(link->readText(*literal));
        std::vector<ReadResult> results;
        fetchGroup(*detail_.connection(), statements, results);
        for (std::size_t i = 0; i < links.size(); ++i)
            read[i] = Rows{key, {std::move(results[i].columns), std::move(results[i].rows)}};
        return read;
    }

    Rows read(const Value& key) { return std::move(readAll({this}, key)[0]); }

    void install(Rows rows) {
        Value formerKey = detail_.heldKey_;
        bool formerKnown = detail_.heldKnown_;
        HeldRows replaced = detail_.replaceRows(std::move(rows.held), true);
        detail_.heldKey_ = rows.key;
        detail_.heldKnown_ = true;
        former_.reset();
        formerStillHeld_ = false;
        if (formerKnown)
            former_ = Rows{formerKey, std::move(replaced)};
    }

    // The master's key changed with its state: a saved insert (the details'
    // own edits were ended before it), or a close. A stored change must not
    // read as failed, and the details must not go on showing another row's
    // details: when they cannot be read they show none until the master's
    // next move reads them. A key the server has just given a new row has no
    // detail rows yet; the rows held before it stay at hand for the master's
    // return to their row, should that come before anything else changes.
    void followStoredChange(DataSetState previous) {
        if (detail_.state() != DataSetState::Browse)
            return;
        Value key = detail_.masterKey();
        auto* master = dynamic_cast<Table*>(dataSource()->dataSet());
        if (previous == DataSetState::Insert && master && key &&
            master->keyGivenByServer(masterField_) == key) {
            HeldRows none;
            none.columns = detail_.columns();
            none.rows.reset(none.columns.size());
            install(Rows{key, std::move(none)});
            formerStillHeld_ = true;
            formerToken_ = master->rowToken();
            return;
        }
        try {
            install(read(key));
        } catch (const DatabaseError&) {
            HeldRows nothing;
            nothing.columns = detail_.columns();
            nothing.rows.reset(nothing.columns.size());
            detail_.replaceRows(std::move(nothing), true);
            detail_.heldKnown_ = false;
            former_.reset();
        }
    }

    Table& detail_;
    std::string masterField_;
    std::string detailField_;
    std::optional<Rows> pending_;
    // The pending rows were read by a link ahead of this one in this move.
    bool readWithOthers_ = false;
    // The rows the last move replaced, put back when that move is undone.
    std::optional<Rows> former_;
    // former_ was replaced by the empty rows of a new master row, and the
    // master has not changed since (its row token then).
    bool formerStillHeld_ = false;
    std::uint64_t formerToken_ = 0;
    // The master's key the read given to the master's fetch is for.
    Value withFetchKey_;
    // Read when another detail table of the master opened.
    std::optional<Rows> readAhead_;
    std::uint64_t readAheadToken_ = 0;
    DataSetState lastState_ = DataSetState::Inactive;
};

Table::Table() = default;
Table::~Table() = default;

void Table::setMaster(DataSource* master, std::string masterField, std::string detailField) {
    masterLink_.reset();
    if (!master)
        return;
    masterLink_ =
        std::make_unique<MasterLink>(*this, std::move(masterField), std::move(detailField));
    masterLink_->setDataSource(master);
    masterLink_->stateChanged();
}

DataSource* Table::master() const { return masterLink_ ? masterLink_->dataSource() : nullptr; }

Value Table::masterKey() const {
    DataSource* source = master();
    DataSet* masterSet = source ? source->dataSet() : nullptr;
    if (!masterSet || !masterSet->active())
        return std::nullopt;
    Field& key = masterSet->field(masterLink_->masterField());
    if (key.isNull())
        return std::nullopt;
    return key.asText();
}

void Table::readRows(std::vector<Column>& columns, RowStore& rows) {
    if (!masterLink_ && fetchOnDemand_) {
        readKeys(columns, rows);
        return;
    }
    if (!masterLink_) {
        fetchAll(*connection(), "SELECT * FROM " + quoteIdentifier(tableName_), {}, columns, rows);
        return;
    }
    Value key = masterKey();
    HeldRows held;
    masterLink_->readOpening(key, held);
    columns = std::move(held.columns);
    rows = std::move(held.rows);
    heldKey_ = key;
    heldKnown_ = true;
}

void Table::readDetailRows(const Value& key, std::vector<Column>& columns, RowStore& rows) {
    // No key (a master without rows, or a new one not yet saved) matches nothing.
    fetchAll(*connection(),
             "SELECT * FROM " + quoteIdentifier(tableName_) + " WHERE " +
                 quoteIdentifier(masterLink_->detailField()) + " = ?",
             {key}, columns, rows);
}

void Table::readKeys(std::vector<Column>& columns, RowStore& rows) {
    std::string table = quoteIdentifier(tableName_);
    // The columns; a table being opened gets with them, whole, the rows it
    // first stands among (the server gives a whole table in its key's
    // order), as a move onto its first row would fetch them.
    RowStore first;
    fetchAll(*connection(),
             "SELECT * FROM " + table + " LIMIT " + std::to_string(active() ? 0 : fetchedAfter), {},
             columns, first);
    std::size_t key = soleKey(columns);
    if (key == columns.size()) {
        fetchAll(*connection(), "SELECT * FROM " + table, {}, columns, rows);
        return;
    }
    // The server answers a SELECT of the key alone from the smallest index
    // that holds it, in that index's order, far faster than by walking the
    // rows in key order (which reads every row's texts). The table's order
    // is restored here; a key that is not a number is ordered by the server.
    std::string keyName = quoteIdentifier(columns[key].name);
    std::vector<Column> keyColumn;
    RowStore keys;
    fetchAll(*connection(), "SELECT " + keyName + " FROM " + table, {}, keyColumn, keys);
    std::vector<std::pair<long long, std::size_t>> order(keys.size());
    for (std::size_t r = 0; r < keys.size(); ++r) {
        std::optional<long long> number = wholeNumber(keys.cell(r, 0).text);
        if (!number) {
            fetchAll(*connection(), "SELECT " + keyName + " FROM " + table + " ORDER BY " + keyName,
                     {}, keyColumn, keys);
            order.clear();
            break;
        }
        order[r] = {*number, r};
    }
    std::sort(order.begin(), order.end());
    std::unordered_map<std::string_view, std::size_t> whole;
    for (std::size_t r = 0; r < first.size(); ++r)
        whole.emplace(first.cell(r, key).text, r);
    rows.reset(columns.size());
    rows.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::string_view keyText = keys.cell(order.empty() ? i : order[i].second, 0).text;
        rows.appendKey(key, keyText);
        if (auto found = whole.find(keyText); found != whole.end())
            rows.replace(i, first.values(found->second));
    }
}

void Table::completeRows(RowStore& rows, const std::vector<std::size_t>& which) {
    fetchWholeRows(rows, which, tableName_);
}

void Table::rowStored() {
    // A row stored among details that could not be read joins their rows:
    // alone, it would look like the only one. When they still cannot be
    // read, it stays alone until the master's next move: a stored row must
    // not read as failed.
    Field* under = masterLink_ ? findField(masterLink_->detailField()) : nullptr;
    if (!under)
        return;
    try {
        masterLink_->readIfUnread(under->isNull() ? Value() : Value(under->asText()));
    } catch (const DatabaseError&) {
    }
}

void Table::initNewRow() {
    givenKey_.reset();
    // An insert left unresolved was of the row given up before this one.
    if (unresolved_ && unresolved_->kind == Unresolved::Kind::Insert)
        unresolved_->pendingRow = false;
    if (!masterLink_)
        return;
    DataSource* source = master();
    if (!source->dataSet() || !source->dataSet()->active())
        return;
    // A row added now would be stored with no master, and lost from view.
    if (source->state() == DataSetState::Insert)
        throw DatabaseError("Najpierw zapisz nowy wpis, a potem dodawaj do niego wiersze");
    if (Field* f = findField(masterLink_->detailField()))
        presetValue(f->index(), masterKey());
}

std::size_t Table::limitColumn() { return std::size_t(field(writeLimit_->column).index()); }

std::string Table::limitAllows(const std::string& key) const {
    const WriteLimit& limit = *writeLimit_;
    if (!limit.via)
        return oneOf(key, limit.allowed);
    const WriteLimit::Reference& via = *limit.via;
    return "EXISTS (SELECT 1 FROM " + quoteIdentifier(via.table) + " AS `named` WHERE `named`." +
           quoteIdentifier(via.key) + " = " + key + " AND " +
           oneOf("`named`." + quoteIdentifier(via.column), limit.allowed) + ")";
}

std::string Table::limitCondition(const std::optional<Value>& newValue,
                                  RowValues& parameters) const {
    std::string condition =
        limitAllows(quoteIdentifier(tableName_) + "." + quoteIdentifier(writeLimit_->column));
    if (newValue) {
        condition += " AND " + limitAllows("?");
        parameters.push_back(*newValue);
    }
    return condition;
}

void Table::failNoRow(const RowValues& original, const std::optional<Value>& newValue) {
    // Rare, so worth the read that tells them apart: the row gone, changed,
    // or kept out by the limit. Without a key a changed row cannot be told
    // from a deleted one: it counts as changed.
    RowValues parameters;
    std::string condition = writeLimit_ ? limitCondition(newValue, parameters) : "1";
    std::string where = whereRowIs(original, parameters);
    std::vector<Column> found;
    RowStore rows;
    fetchAll(*connection(), "SELECT " + condition + " FROM " + quoteIdentifier(tableName_) + where,
             parameters, found, rows);
    if (rows.size() == 0)
        throw RowChangedError(hasPrimaryKey(columns()));
    if (!writeLimit_ || rows.cell(0, 0).text == "1")
        throw RowChangedError();
    throw WriteRefusedError(writeLimit_->refusal);
}

void Table::checkWrite(const RowValues& values, const std::vector<bool>& assigned, bool inserting) {
    // A limit through another table is the server's to decide.
    if (!writeLimit_ || writeLimit_->via)
        return;
    std::size_t at = limitColumn();
    if (!inserting && !assigned[at])
        return;
    std::optional<long long> key = values[at] ? wholeNumber(*values[at]) : std::nullopt;
    const std::vector<long long>& allowed = writeLimit_->allowed;
    if (!key || std::find(allowed.begin(), allowed.end(), *key) == allowed.end())
        throw WriteRefusedError(writeLimit_->refusal);
}

std::string Table::whereRowIs(const RowValues& original, RowValues& parameters) const {
    bool hasKey = hasPrimaryKey(columns());
    std::string where;
    for (std::size_t i : rowIdentity(columns())) {
        where += where.empty() ? " WHERE " : " AND ";
        // Without a key any column may be empty: compare NULL-safely.
        where += quoteIdentifier(columns()[i].name) + (hasKey ? " = ?" : " <=> ?");
        parameters.push_back(original[i]);
    }
    if (!hasKey)
        where += " LIMIT 1";
    return where;
}

std::string Table::whereRowHolds(const RowValues& values, const std::vector<bool>& which,
                                 RowValues& parameters) const {
    std::string where = whereRowIs(values, parameters);
    std::string limit;
    if (where.ends_with(" LIMIT 1")) {
        limit = " LIMIT 1";
        where.resize(where.size() - limit.size());
    }
    for (std::size_t i = 0; i < columns().size(); ++i) {
        if (!which[i])
            continue;
        // Numbers compare as numbers; anything else byte for byte, so that a
        // change of letter case or of trailing spaces counts as a change.
        // Text is compared in utf8mb4, the form it was read in: a column of
        // another character set (latin2, cp1250) holds other bytes. A FLOAT
        // read as text is rounded to its digits and never equals the value
        // that text gives: it is compared as the server writes it out.
        const Column& column = columns()[i];
        std::string name = quoteIdentifier(column.name);
        if (column.approximate)
            where += " AND CAST(" + name + " AS CHAR) <=> ?";
        else if (column.numeric)
            where += " AND " + name + " <=> ?";
        else if (column.binary)
            where += " AND CAST(" + name + " AS BINARY) <=> CAST(? AS BINARY)";
        else
            where +=
                " AND CAST(CONVERT(" + name + " USING utf8mb4) AS BINARY) <=> CAST(? AS BINARY)";
        parameters.push_back(values[i]);
    }
    return where + limit;
}

bool Table::rowHolds(const RowValues& values, const std::vector<bool>& which) {
    RowValues parameters;
    std::string where = whereRowHolds(values, which, parameters);
    std::vector<Column> found;
    RowStore rows;
    fetchAll(*connection(), "SELECT 1 FROM " + quoteIdentifier(tableName_) + where, parameters,
             found, rows);
    return rows.size() > 0;
}

void Table::writeInsert(RowValues& values, const std::vector<bool>& assigned) {
    givenKey_.reset();
    std::vector<std::string> names;
    RowValues parameters;
    for (std::size_t i = 0; i < columns().size(); ++i) {
        if (!assigned[i])
            continue;
        names.push_back(columns()[i].name);
        parameters.push_back(values[i]);
    }
    std::string sql = insertStatement(tableName_, names);
    if (writeLimit_ && writeLimit_->via) {
        // Stored only when the row it names is let through.
        Value named = values[limitColumn()];
        if (!named)
            throw WriteRefusedError(writeLimit_->refusal);
        std::string list, marks;
        for (const std::string& name : names) {
            list += (list.empty() ? "" : ", ") + quoteIdentifier(name);
            marks += marks.empty() ? "?" : ", ?";
        }
        sql = "INSERT INTO " + quoteIdentifier(tableName_) + " (" + list + ") SELECT " + marks +
              " FROM DUAL WHERE " + limitAllows("?");
        parameters.push_back(named);
    }
    if (std::optional<Unresolved> earlier = earlierStored();
        earlier && earlier->kind == Unresolved::Kind::Insert && earlier->pendingRow) {
        // This very row is stored already: what was typed since goes as a
        // change of it.
        RowValues wanted = earlier->row;
        std::vector<bool> changed(columns().size(), false);
        bool typedSince = false;
        for (std::size_t i = 0; i < columns().size(); ++i)
            if (assigned[i] && !columns()[i].autoIncrement && values[i] != wanted[i]) {
                wanted[i] = values[i];
                changed[i] = typedSince = true;
            }
        if (typedSince)
            writeUpdate(earlier->row, wanted, changed);
        values = std::move(wanted);
        return;
    }
    // Where the server gives the row back with the insert, it is read back
    // in the same exchange. An insert alone commits itself; one whose key the
    // server assigns could then not be found again after a lost answer, and
    // goes in a transaction.
    const bool returning = connection()->insertReturns();
    if (returning)
        sql += " RETURNING *";
    const bool alone = returning && keyKnown(values) && sentAsStored(values, assigned);

    RowValues stored = values;
    try {
        writeUnit(
            *connection(),
            [&] {
                stored = values;
                ReadResult row;
                WriteOutcome outcome =
                    executeWrite(*connection(), sql, parameters, returning ? &row : nullptr);
                if (writeLimit_ && outcome.affectedRows == 0)
                    throw WriteRefusedError(writeLimit_->refusal);
                if (returning && row.rows.size() == 1) {
                    if (row.columns.size() == stored.size()) {
                        stored = row.rows.values(0);
                        return;
                    }
                    // The table changed since it was read: its key, by name.
                    for (std::size_t i = 0; i < columns().size(); ++i)
                        for (std::size_t c = 0; c < row.columns.size() && !stored[i]; ++c)
                            if (columns()[i].autoIncrement &&
                                row.columns[c].name == columns()[i].name)
                                stored[i] = row.rows.values(0)[c];
                }
                for (std::size_t i = 0; i < columns().size(); ++i)
                    if (columns()[i].autoIncrement && !stored[i] && outcome.insertId != 0)
                        stored[i] = std::to_string(outcome.insertId);
                readBack(stored);
            },
            [&]() -> std::optional<bool> {
                // Without its key the row cannot be told from others.
                if (!keyKnown(stored))
                    return std::nullopt;
                return readBack(stored);
            },
            alone);
    } catch (const OutcomeUnknownError& e) {
        noteUnresolved(e, Unresolved::Kind::Insert, stored);
        throw;
    }
    for (std::size_t i = 0; i < columns().size(); ++i)
        if (columns()[i].autoIncrement && !values[i] && stored[i])
            givenKey_ = {i, stored[i]};
    values = std::move(stored);
}

bool Table::sentAsStored(const RowValues& values, const std::vector<bool>& which) const {
    for (std::size_t i = 0; i < columns().size(); ++i)
        if (which[i] && !storedAsSent(columns()[i], values[i]))
            return false;
    return true;
}

void Table::readBackWritten(RowValues& values, bool committed) {
    try {
        readBack(values);
    } catch (const DatabaseError&) {
        // A write that committed itself is stored: the row shows what was sent.
        if (!committed)
            throw;
    }
}

Value Table::keyGivenByServer(std::string_view column) const {
    if (!givenKey_)
        return std::nullopt;
    const std::string& name = columns()[givenKey_->first].name;
    auto lower = [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); };
    bool same = std::equal(name.begin(), name.end(), column.begin(), column.end(),
                           [&](char a, char b) { return lower(a) == lower(b); });
    return same ? givenKey_->second : std::nullopt;
}

std::optional<Table::Unresolved> Table::earlierStored() {
    if (!unresolved_)
        return std::nullopt;
    Unresolved earlier = *unresolved_;
    // Until it is decided, nothing more is written: it could be stored twice.
    endSession(*connection(), earlier.session);
    bool stored = false;
    switch (earlier.kind) {
    case Unresolved::Kind::Insert:
        stored = keyKnown(earlier.row) && readBack(earlier.row);
        break;
    case Unresolved::Kind::Update:
        stored = rowHolds(earlier.row, earlier.changed);
        break;
    case Unresolved::Kind::Delete:
        stored = !rowHolds(earlier.row, std::vector<bool>(columns().size(), false));
        break;
    }
    unresolved_.reset();
    return stored ? std::optional(earlier) : std::nullopt;
}

void Table::noteUnresolved(const OutcomeUnknownError& e, Unresolved::Kind kind,
                           const RowValues& row, std::vector<bool> changed) {
    // Without a key it could not be found again to decide it.
    if (keyKnown(row))
        unresolved_ = Unresolved{kind, e.session(), row, std::move(changed)};
}

namespace {

bool sameKey(const std::vector<Column>& columns, const RowValues& a, const RowValues& b) {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].primaryKey && a[i] != b[i])
            return false;
    return true;
}

} // namespace

bool Table::rereadRow(RowValues& values) {
    // Without a key a row cannot be told from its twins: it stays as read.
    return !hasPrimaryKey(columns()) || readBack(values);
}

bool Table::keyKnown(const RowValues& values) const {
    if (!hasPrimaryKey(columns()))
        return false;
    for (std::size_t i = 0; i < columns().size(); ++i)
        if (columns()[i].primaryKey && !values[i])
            return false;
    return true;
}

// The row as the server stored it: defaults filled in, values converted.
bool Table::readBack(RowValues& values) {
    RowValues key;
    std::string where;
    for (std::size_t i = 0; i < columns().size(); ++i) {
        if (!columns()[i].primaryKey)
            continue;
        if (!values[i])
            return false;
        where +=
            (where.empty() ? " WHERE " : " AND ") + quoteIdentifier(columns()[i].name) + " = ?";
        key.push_back(values[i]);
    }
    if (key.empty())
        return false;
    std::vector<Column> readColumns;
    RowStore stored;
    fetchAll(*connection(), "SELECT * FROM " + quoteIdentifier(tableName_) + where, key,
             readColumns, stored);
    if (stored.size() != 1 || readColumns.size() != values.size())
        return false;
    values = stored.values(0);
    return true;
}

void Table::writeUpdate(const RowValues& read, RowValues& values,
                        const std::vector<bool>& changedSinceRead) {
    RowValues original = read;
    std::vector<bool> changed = changedSinceRead;
    if (std::optional<Unresolved> earlier = earlierStored();
        earlier && earlier->kind == Unresolved::Kind::Update &&
        sameKey(columns(), earlier->row, read)) {
        // The row holds the earlier change already: the rest goes over it.
        bool left = false;
        for (std::size_t i = 0; i < columns().size(); ++i) {
            if (earlier->changed[i])
                original[i] = earlier->row[i];
            changed[i] = changed[i] && values[i] != original[i];
            left = left || changed[i];
        }
        if (!left) {
            if (!readBack(values))
                failNoRow(original, std::nullopt);
            return;
        }
    }
    std::string set;
    RowValues parameters;
    for (std::size_t i = 0; i < columns().size(); ++i) {
        if (!changed[i])
            continue;
        set += (set.empty() ? "" : ", ") + quoteIdentifier(columns()[i].name) + " = ?";
        parameters.push_back(values[i]);
    }
    // Found only while the changed columns still hold what was read: a
    // change another user stored meanwhile is not overwritten unseen.
    std::string where = whereRowHolds(original, changed, parameters);
    std::optional<Value> named;
    if (writeLimit_) {
        // A row moved under another through the limit's column: that one
        // must be let through too. A direct value was checked by checkWrite.
        std::size_t at = limitColumn();
        if (writeLimit_->via && changed[at])
            named = values[at];
        where = withCondition(where, limitCondition(named, parameters));
    }
    // An update commits itself when what it sends is stored as it is, and
    // its row can be found again by its key should its answer be lost, and
    // then tell: a row that already held what is sent could not say
    // whether it was written or refused.
    bool tells = false;
    for (std::size_t i = 0; i < columns().size(); ++i)
        tells = tells || (changed[i] && values[i] != original[i]);
    const bool alone = hasPrimaryKey(columns()) && sentAsStored(values, changed) && tells;
    RowValues stored = values;
    try {
        writeUnit(
            *connection(),
            [&] {
                stored = values;
                WriteOutcome outcome = executeWrite(
                    *connection(),
                    "UPDATE " + quoteIdentifier(tableName_) + " SET " + set + where, parameters);
                if (outcome.affectedRows == 0)
                    failNoRow(original, named);
                readBackWritten(stored, alone);
            },
            [&]() -> std::optional<bool> {
                if (!hasPrimaryKey(columns()))
                    return std::nullopt;
                if (!rowHolds(values, changed))
                    return false;
                return readBack(stored) ? std::optional(true) : std::nullopt;
            },
            alone);
    } catch (const OutcomeUnknownError& e) {
        noteUnresolved(e, Unresolved::Kind::Update, values, changed);
        throw;
    }
    values = std::move(stored);
}

void Table::writeDelete(const RowValues& original) {
    if (std::optional<Unresolved> earlier = earlierStored();
        earlier && earlier->kind == Unresolved::Kind::Delete &&
        sameKey(columns(), earlier->row, original))
        return;
    RowValues parameters;
    std::string where = whereRowIs(original, parameters);
    if (writeLimit_)
        where = withCondition(where, limitCondition(std::nullopt, parameters));
    std::vector<bool> none(columns().size(), false);
    try {
        writeUnit(
            *connection(),
            [&] {
                WriteOutcome outcome = executeWrite(
                    *connection(), "DELETE FROM " + quoteIdentifier(tableName_) + where,
                    parameters);
                if (outcome.affectedRows == 0)
                    failNoRow(original, std::nullopt);
            },
            [&]() -> std::optional<bool> {
                if (!hasPrimaryKey(columns()))
                    return std::nullopt;
                return !rowHolds(original, none);
            },
            hasPrimaryKey(columns()));
    } catch (const OutcomeUnknownError& e) {
        noteUnresolved(e, Unresolved::Kind::Delete, original);
        throw;
    }
}

} // namespace platform::db
