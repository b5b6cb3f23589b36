/*
 * Holds the rows of a table in memory, presents those that pass a rule, and keeps a cursor and at
 * most one row's edit over them. Positions are translated on the way: the cursor and callers count
 * presented rows, and view_.storeRow() turns such a number into a row of rows_. Rows may be held
 * partially, so moves, edits and searches fetch what is lacking, with its neighbours, before
 * relying on it. Reads, filters and moves are prepared in locals or undone on failure, and
 * generation_ tells an undo whether the rows were replaced meanwhile. The attached sources are
 * told after the new state is in place, and their handlers may throw or call back in.
 */
#include "platform/db/data_set.h"

#include "platform/db/data_source.h"
#include "platform/db/database_error.h"
#include "platform/db/server_call.h"
#include "platform/db/sql_text.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace platform::db {

namespace {

// Folds only A to Z, whatever the locale: "ID" matches "id", while other letters must agree byte
// for byte.
bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// Text that is no whole number gives an empty optional, which equals no int, so it does not pass
// for 0.
bool holdsInteger(RowStore::Cell cell, int value) {
    return !cell.null && wholeNumber(cell.text) == value;
}

// The first presented row whose identity columns hold what `keyOf` holds, or -1.
int findKeyRow(const std::vector<Column>& columns, const RowStore& rows, const RowView& view,
               const RowValues& keyOf) {
    // Takes the columns and rows as arguments because installRows() searches rows that are not in
    // place yet.
    const std::vector<std::size_t> identity = rowIdentity(columns);
    for (int i = 0; i < view.count(); ++i) {
        std::size_t r = view.storeRow(i);
        bool same = true;
        for (std::size_t c : identity) {
            RowStore::Cell cell = rows.cell(r, c);
            // NULL matches NULL. Otherwise the texts must be identical, and a `keyOf` too short to
            // hold the column matches nothing.
            same =
                keyOf.size() > c && cell.null == !keyOf[c] && (cell.null || cell.text == *keyOf[c]);
            if (!same)
                break;
        }
        if (same)
            return i;
    }
    return -1;
}

} // namespace

// The walk goes over a copy, so it stays valid even if a source takes itself off the list while it
// forgets the dataset.
DataSet::~DataSet() {
    for (DataSource* source : std::vector<DataSource*>(sources_))
        source->forgetDataSet();
}

// Attaching twice lists the source once, so it hears of each change once.
void DataSet::attach(DataSource* source) {
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end())
        sources_.push_back(source);
}

void DataSet::detach(DataSource* source) { std::erase(sources_, source); }

// The live list is asked again before each call: a source detached by an earlier handler, perhaps
// destroyed, is not touched, and one attached on the way is first called at the next event.
void DataSet::eachSource(const std::function<void(DataSource&)>& action) {
    // A handler may detach a source, or attach one, on the way.
    for (DataSource* source : std::vector<DataSource*>(sources_))
        if (std::find(sources_.begin(), sources_.end(), source) != sources_.end())
            action(*source);
}

// Expects state_ to hold the new state already. It goes through eachSource() rather than
// eachActiveSource(), which would tell nobody of a close.
void DataSet::raiseStateChange(DataSetState previous) {
    bool opened = previous == DataSetState::Inactive;
    auto rowChanges = [](DataSetState s) {
        return s == DataSetState::Inactive || s == DataSetState::Insert;
    };
    // The token rises when the current row becomes another one. Insert to Browse raises it, since
    // the new row appears or goes away; Browse to Edit does not, since the row stays the same.
    if (rowChanges(previous) || rowChanges(state_))
        ++rowToken_;
    eachSource([opened](DataSource& source) {
        source.notifyStateChange();
        if (opened)
            source.notifyDataChange(nullptr);
    });
}

// A null field means that the whole row may differ, which counts as a new row; a change of one
// field leaves the token alone.
void DataSet::raiseDataChange(Field* field) {
    if (!field)
        ++rowToken_;
    eachActiveSource([field](DataSource& source) { source.notifyDataChange(field); });
}

void DataSet::raiseMove() {
    ++rowToken_;
    eachActiveSource([](DataSource& source) { source.notifyMove(); });
}

// active() is asked before each source, since a handler may close the dataset: the sources after
// it then hear nothing of a row that no longer exists.
void DataSet::eachActiveSource(const std::function<void(DataSource&)>& action) {
    eachSource([this, &action](DataSource& source) {
        if (active())
            action(source);
    });
}

void DataSet::checkActive() const {
    if (!active())
        throw DatabaseError("Tej operacji nie można wykonać na zamkniętym zbiorze danych");
}

// Field objects are added when there are too few and never removed here, so a Field pointer handed
// out earlier survives closing and opening. With five columns before and three now, fields_ keeps
// five entries, and only the first three are described anew.
void DataSet::installColumns(std::vector<Column> columns) {
    columns_ = std::move(columns);
    while (fields_.size() < columns_.size())
        fields_.push_back(std::make_unique<Field>(*this, int(fields_.size())));
    for (std::size_t i = 0; i < columns_.size(); ++i)
        fields_[i]->column_ = columns_[i];
}

// Rows and view are built in locals, and the dataset turns active only when all of it has
// succeeded. The columns go in before presentedView(), which looks up the rule's columns by name
// in columns_.
void DataSet::open() {
    if (active())
        return;
    if (!connection_)
        throw DatabaseError("Zbiór danych nie ma połączenia z serwerem");
    std::vector<Column> columns;
    RowStore rows;
    readRows(columns, rows);
    installColumns(std::move(columns));
    RowView view = presentedView(rows);
    const int cursor = view.count() > 0 ? 0 : -1;
    completeOnRead(rows, view, cursor);
    rows_ = std::move(rows);
    view_ = std::move(view);
    ++generation_;
    state_ = DataSetState::Browse;
    cursor_ = cursor;
    bof_ = true;
    eof_ = cursor_ < 0;
    raiseStateChange(DataSetState::Inactive);
}

// An edit or insert under way is dropped, not stored. Raising generation_ makes an undo still
// waiting from a move or a reread recognise that its rows are gone, even if a handler has opened
// the dataset again.
void DataSet::close() {
    if (!active())
        return;
    DataSetState previous = state_;
    state_ = DataSetState::Inactive;
    ++generation_;
    edit_.clear();
    rows_.reset(0);
    view_.presentAll(0);
    view_.endInsert();
    columns_.clear();
    cursor_ = -1;
    bof_ = eof_ = true;
    raiseStateChange(previous);
}

int DataSet::recordCount() const {
    if (!active())
        return 0;
    return view_.count();
}

std::optional<std::size_t> DataSet::findColumn(std::string_view name) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (sameName(columns_[i].name, name))
            return i;
    return std::nullopt;
}

std::size_t DataSet::columnIndex(std::string_view name) const {
    if (std::optional<std::size_t> column = findColumn(name))
        return *column;
    throw DatabaseError("Nie ma pola „" + std::string(name) + "”");
}

// Works on the `rows` given, which may not be installed yet, but finds the rule's columns in
// columns_, so those must describe `rows` already. A rule naming a column that does not exist
// throws.
RowView DataSet::presentedView(RowStore& rows) {
    RowView view;
    if (!rule_.filtered && !rule_.limit) {
        view.presentAll(rows.size());
        return view;
    }
    std::optional<std::size_t> filterAt, limitAt;
    if (rule_.filtered)
        filterAt = columnIndex(rule_.filterColumn);
    if (rule_.limit)
        limitAt = columnIndex(rule_.limitColumn);
    auto lacks = [&](std::size_t r) {
        return (filterAt && !rows.holds(r, *filterAt)) || (limitAt && !rows.holds(r, *limitAt));
    };
    // Every row is asked: those lacking what the rule reads are fetched
    // together, not a few at a time as the walk meets them.
    std::vector<std::size_t> lacking;
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (!rows.gone(r) && lacks(r))
            lacking.push_back(r);
    if (!lacking.empty())
        completeRows(rows, lacking);
    view.presentSome(rows.size(), [&](std::size_t r) {
        // A row gone from the server cannot show it passes on a value it lacks.
        if (lacks(r))
            return false;
        if (filterAt) {
            RowStore::Cell c = rows.cell(r, *filterAt);
            if (c.null || c.text != rule_.filterValue)
                return false;
        }
        if (limitAt) {
            RowStore::Cell c = rows.cell(r, *limitAt);
            std::optional<long long> value = c.null ? std::nullopt : wholeNumber(c.text);
            // The search relies on the order setLimit() gives the list. A list that is present but
            // empty lets no row through, unlike no list at all, which lifts the limit; NULL and
            // text that is no number fail too.
            if (!value || !std::binary_search(rule_.limit->begin(), rule_.limit->end(), *value))
                return false;
        }
        return true;
    });
    return view;
}

void DataSet::first() {
    checkActive();
    checkBrowseMode();
    // Counted after checkBrowseMode(), because storing a pending insert adds a row. On an empty
    // dataset the index is -1, and both ends are reported.
    int index = recordCount() > 0 ? 0 : -1;
    moveAndReport(index, true, index < 0);
}

void DataSet::last() {
    checkActive();
    checkBrowseMode();
    int index = recordCount() - 1;
    moveAndReport(index, index < 0, true);
}

void DataSet::next() {
    checkActive();
    checkBrowseMode();
    // Stepping past the last row only raises eof_: with three rows and the cursor on 2, 3 >= 3
    // holds, the cursor stays on 2 and no source is told. A loop on the end flag therefore sees
    // the last row before it stops. prior() mirrors this with bof_.
    if (cursor_ + 1 >= recordCount()) {
        eof_ = true;
        return;
    }
    moveAndReport(cursor_ + 1, false, false);
}

void DataSet::prior() {
    checkActive();
    checkBrowseMode();
    if (cursor_ <= 0) {
        bof_ = true;
        return;
    }
    moveAndReport(cursor_ - 1, false, false);
}

void DataSet::moveTo(int index) {
    checkActive();
    checkBrowseMode();
    if (recordCount() == 0)
        return;
    // An index out of range goes to the nearest row. Landing on the current row reports nothing
    // and leaves bof_ and eof_ as they were.
    index = std::clamp(index, 0, recordCount() - 1);
    if (index == cursor_)
        return;
    moveAndReport(index, false, false);
}

void DataSet::moveAndReport(int index, bool bof, bool eof) {
    // The row is made whole before anything moves, so that a failed fetch
    // leaves the dataset where it was. What the links read for the row goes
    // in the same exchange.
    if (index >= 0) {
        const std::size_t row = view_.storeRow(index);
        gatherReadsWithFetch(row);
        // Remembered before the fetch, because fetchWholeRows() empties withFetch_ when it sends
        // the reads. After a failure the list alone could not tell that the links had prepared
        // something to drop.
        const bool gathered = !withFetch_.empty();
        try {
            completeRow(rows_, row);
        } catch (...) {
            withFetch_.clear();
            if (gathered)
                eachSource([](DataSource& source) { source.dropMove(); });
            throw;
        }
        // A fetch that could not take the reads along leaves them in the list; they belong to this
        // row and must not travel with a later fetch of another.
        withFetch_.clear();
    }
    Place former = here();
    const std::uint64_t generation = generation_;
    cursor_ = index;
    bof_ = bof;
    eof_ = eof;
    // With the generation unchanged, the former position still names the same row and is restored
    // by number. Otherwise that number may mean any row, and only the key can find the former one.
    reportNewRow(true, [this, former, generation] {
        if (generation_ == generation) {
            restorePlace(former);
            return Undone::asBefore;
        }
        // A handler read the rows again (a list run again after a saved
        // change): the former row is found among them by its key.
        int found = former.identity.empty() ? -1 : findKeyRow(former.identity);
        if (found < 0)
            return Undone::not_;
        restoreAmongNewer(found);
        return Undone::amongNewer;
    });
}

// `identity` is as long as the columns, with only the key columns filled, because findKeyRow()
// indexes it by column number. When it is empty, there was no current row.
DataSet::Place DataSet::here() const {
    Place place{cursor_, bof_, eof_, {}};
    if (cursor_ >= 0) {
        place.identity.resize(columns_.size());
        for (std::size_t c : rowIdentity(columns_)) {
            RowStore::Cell cell = rows_.cell(view_.storeRow(cursor_), c);
            if (!cell.null)
                place.identity[c] = std::string(cell.text);
        }
    }
    return place;
}

void DataSet::restorePlace(const Place& place) {
    cursor_ = place.cursor;
    bof_ = place.bof;
    eof_ = place.eof;
}

void DataSet::restoreAmongNewer(int row) {
    restorePlace({row, false, false, {}});
    try {
        completeOnRead(rows_, view_, row);
    } catch (...) {
        // The first error is the one the user is told of; the row shows what
        // is held of it until the next move.
    }
}

// Works in two rounds: every source prepares first, and only when all have managed it is the new
// row announced. A failure in either round runs `undo`, whose answer decides whether the links
// need a second announcement, and then the first error goes on to the caller.
void DataSet::reportNewRow(bool moveOnly, const std::function<Undone()>& undo) {
    auto report = [this, moveOnly] {
        if (moveOnly)
            raiseMove();
        else
            raiseDataChange(nullptr);
    };
    // Undone, the links hear of the row they are back on, unless they never
    // heard of the move and nothing they show has changed.
    auto undoAndReport = [&](bool told) {
        // When preparing failed and the old rows are back, the links still show the right thing
        // and nothing is sent. If the former row was found among newer rows, they are told even
        // so, since its values may differ. A dataset closed meanwhile is not undone.
        const Undone undone = active() ? undo() : Undone::not_;
        if (undone == Undone::not_ || (!told && undone == Undone::asBefore))
            return;
        restoring_ = true;
        try {
            report();
        } catch (...) {
            // The first error is the one the user is told of.
        }
        restoring_ = false;
    };
    try {
        eachSource([](DataSource& source) { source.prepareMove(); });
    } catch (...) {
        eachSource([](DataSource& source) { source.dropMove(); });
        undoAndReport(false);
        throw;
    }
    try {
        report();
    } catch (...) {
        undoAndReport(true);
        throw;
    }
}

Field* DataSet::findField(std::string_view name) {
    std::optional<std::size_t> column = findColumn(name);
    return column ? fields_[*column].get() : nullptr;
}

Field& DataSet::field(std::string_view name) { return *fields_[columnIndex(name)]; }

Field& DataSet::fieldByNumber(int number) {
    if (number < 1 || number > fieldCount())
        throw DatabaseError("Numer pola spoza zakresu");
    return *fields_[std::size_t(number - 1)];
}

// While a row is edited or inserted its values come from the edit, so the links show what is typed
// before it is stored.
RowStore::Cell DataSet::currentCell(int column) const {
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return edit_.cell(std::size_t(column));
    if (!active() || cursor_ < 0)
        return {};
    return rows_.cell(view_.storeRow(cursor_), std::size_t(column));
}

RowStore::Cell DataSet::storedCurrentCell(int column) const {
    // During an insert cursor_ still points at the row that was current before, so the state must
    // be asked: the new row has nothing stored.
    if (state_ == DataSetState::Insert || !active() || cursor_ < 0)
        return {};
    return rows_.cell(view_.storeRow(cursor_), std::size_t(column));
}

// Does nothing when the row itself is whole or known to be gone; otherwise its lacking neighbours,
// in store order and not in presented order, come in the same call. The lower bound is compared
// before subtracting because the numbers are unsigned: for row 3 and a reach of 10 the subtraction
// would wrap round instead of giving 0.
void DataSet::fetchAround(RowStore& rows, std::size_t storeRow) {
    auto lacking = [&rows](std::size_t r) { return rows.partial(r) && !rows.gone(r); };
    if (!lacking(storeRow))
        return;
    std::vector<std::size_t> which;
    for (std::size_t r = storeRow > fetchedBefore ? storeRow - fetchedBefore : 0;
         r < std::min(rows.size(), storeRow + fetchedAfter); ++r)
        if (lacking(r))
            which.push_back(r);
    completeRows(rows, which);
}

// Unlike fetchAround() alone, this fails when the server no longer has the row, so callers may
// count on a whole row afterwards.
void DataSet::completeRow(RowStore& rows, std::size_t storeRow) {
    fetchAround(rows, storeRow);
    if (rows.gone(storeRow))
        throw RowGoneError();
}

// Gathers nothing when the row needs no fetch, for then there is no exchange to share. A link
// learns only values already held: a column that is unknown, not yet fetched or NULL gives it
// nothing, and a link that answers with no text stays out.
void DataSet::gatherReadsWithFetch(std::size_t storeRow) {
    withFetch_.clear();
    if (!rows_.partial(storeRow) || rows_.gone(storeRow))
        return;
    auto valueOf = [this, storeRow](std::string_view column) -> Value {
        std::optional<std::size_t> c = findColumn(column);
        if (!c || !rows_.holds(storeRow, *c))
            return std::nullopt;
        RowStore::Cell cell = rows_.cell(storeRow, *c);
        return cell.null ? Value() : Value(std::string(cell.text));
    };
    for (DataSource* source : sources_)
        for (DataLink* link : source->links())
            if (std::string sql = link->readWithFetch(valueOf); !sql.empty())
                withFetch_.push_back({link, std::move(sql)});
}

// Here a row gone from the server is no error: it stays partial and marked, and the read or filter
// change goes on. With no row to stand on, nothing is fetched.
void DataSet::completeOnRead(RowStore& rows, const RowView& view, int presented) {
    if (presented >= 0 && wholeCurrentRowOnRead())
        fetchAround(rows, view.storeRow(presented));
}

bool DataSet::displayRowGone(int row) const {
    int presented = active() ? view_.presentedOfDisplay(row) : -1;
    return presented >= 0 && rows_.gone(view_.storeRow(presented));
}

void DataSet::completeRows(RowStore&, const std::vector<std::size_t>&) {
    throw DatabaseError("Ten zbiór danych nie pobiera wierszy");
}

void DataSet::fetchWholeRows(RowStore& rows, const std::vector<std::size_t>& which,
                             const std::string& table) {
    // A statement takes at most 65,535 parameters: more keys go in several.
    constexpr std::size_t keysPerStatement = 10000;
    if (which.size() > keysPerStatement) {
        for (auto from = which.begin(); from < which.end(); from += keysPerStatement)
            fetchWholeRows(rows, {from, std::min(from + keysPerStatement, which.end())}, table);
        return;
    }
    if (which.empty())
        return;
    // soleKey() answers with the number of columns when no single column is the key; without one
    // the rows cannot be asked for again.
    const std::size_t key = soleKey(columns_);
    if (key == columns_.size())
        throw DatabaseError("Wierszy tabeli " + table + " nie można pobrać bez klucza");
    // Keys that are whole numbers go in the text itself, taken as the bound
    // values would be: one exchange, nothing prepared.
    RowValues keys;
    std::string marks, numbers;
    // Both forms of the list are built side by side, since one key that is no number sends them
    // all as parameters. Keys 7 and 12 give IN (7, 12) with nothing bound; keys 7 and A1 give IN
    // (?, ?) with both bound.
    bool whole = true;
    for (std::size_t r : which) {
        keys.push_back(std::string(rows.cell(r, key).text));
        marks += marks.empty() ? "?" : ", ?";
        std::optional<std::string> literal = wholeNumberLiteral(*keys.back());
        whole = whole && literal;
        if (literal)
            numbers += (numbers.empty() ? "" : ", ") + *literal;
    }
    std::vector<Column> fetchedColumns;
    RowStore fetched;
    const std::string sql = "SELECT * FROM " + quoteIdentifier(table) + " WHERE " +
                            quoteIdentifier(columns_[key].name) + " IN (" +
                            (whole ? numbers : marks) + ")";
    if (whole && !withFetch_.empty()) {
        // The list is emptied before anything is sent, so these reads go out once, whatever the
        // exchange or the links' handlers do.
        std::vector<ReadWithFetch> with = std::exchange(withFetch_, {});
        std::vector<std::string> statements{sql};
        for (const ReadWithFetch& w : with)
            statements.push_back(w.sql);
        std::vector<ReadResult> results;
        fetchGroup(*connection_, statements, results);
        fetchedColumns = std::move(results[0].columns);
        fetched = std::move(results[0].rows);
        // The rows' own statement went first, so the answer to with[i] is results[i + 1].
        for (std::size_t i = 0; i < with.size(); ++i)
            with[i].link->readWithFetchDone(std::move(results[i + 1].columns),
                                            std::move(results[i + 1].rows));
    } else {
        fetchAll(*connection_, sql, whole ? RowValues{} : keys, fetchedColumns, fetched);
    }
    // The table may have gained, lost or moved a column since the rows were
    // read: the held columns are taken by name, and the next read of the
    // rows takes the table as it is now.
    std::vector<std::size_t> at(columns_.size());
    // at[c] is where held column c stands in the answer, or the answer's column count when it is
    // missing. Holding id, name and receiving id, note, name gives 0 and 2: the values can still
    // be taken, but `same` turns false.
    bool same = fetchedColumns.size() == columns_.size();
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        at[c] = 0;
        while (at[c] < fetchedColumns.size() && fetchedColumns[at[c]].name != columns_[c].name)
            ++at[c];
        same = same && at[c] == c;
    }
    // Told before the check below may throw, so that the next read learns of the change even when
    // this fetch fails.
    if (!same)
        tableColumnsChanged();
    if (std::find(at.begin(), at.end(), fetchedColumns.size()) != at.end())
        throw DatabaseError("Kolumny tabeli " + table + " zostały zmienione");
    // The keys are views into `fetched`, which must stay unchanged as long as the map is used.
    std::unordered_map<std::string_view, std::size_t> byKey;
    for (std::size_t f = 0; f < fetched.size(); ++f)
        byKey.emplace(fetched.cell(f, at[key]).text, f);
    RowValues values(columns_.size());
    for (std::size_t i = 0; i < which.size(); ++i) {
        auto found = byKey.find(*keys[i]);
        // A key asked for and not answered means that the row was deleted: of 4, 5 and 6 with only
        // 4 and 6 returned, 5 is marked gone. The mark keeps later fetches from asking for it
        // again.
        if (found == byKey.end()) {
            rows.markGone(which[i]);
            continue;
        }
        // `values` is reused from row to row, so every column is either set or reset; a NULL left
        // alone would show the previous row's value.
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            RowStore::Cell cell = fetched.cell(found->second, at[c]);
            if (cell.null)
                values[c].reset();
            else
                values[c].emplace(cell.text);
        }
        rows.replace(which[i], values);
    }
}

void DataSet::writeField(int column, Value value) {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw DatabaseError("Zbiór danych nie jest w trakcie edycji ani dodawania");
    edit_.write(std::size_t(column), std::move(value));
    raiseDataChange(fields_[std::size_t(column)].get());
}

// Neither checks the state nor tells the links, unlike writeField(): insert() fills the new row
// with it before the state is Insert.
void DataSet::presetValue(int column, Value value) {
    edit_.preset(std::size_t(column), std::move(value));
}

// The values stay for every later insert, and naming a column again replaces its value. A name the
// columns lack is passed over by insert().
void DataSet::setNewRowValue(std::string column, Value value) {
    for (auto& [c, v] : newRowValues_)
        if (c == column) {
            v = std::move(value);
            return;
        }
    newRowValues_.emplace_back(std::move(column), std::move(value));
}

void DataSet::insert() {
    checkActive();
    if (!canModify())
        throw DatabaseError("Tego zbioru danych nie można zmieniać");
    checkBrowseMode();
    // Taken after checkBrowseMode(), which may store a row and move the cursor. The new row goes
    // in front of the current one, or at 0 in an empty dataset; cursor_ itself stays put, so
    // cancelling returns to the same row.
    int at = std::max(cursor_, 0);
    edit_.begin(RowValues(columns_.size()));
    initNewRow();
    // Applied after initNewRow(), so that these values win over what it has set.
    for (const auto& [column, value] : newRowValues_)
        if (Field* f = findField(column))
            presetValue(f->index(), value);
    view_.beginInsert(at);
    state_ = DataSetState::Insert;
    raiseStateChange(DataSetState::Browse);
}

void DataSet::edit() {
    checkActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return;
    if (!canModify())
        throw DatabaseError("Tego zbioru danych nie można zmieniać");
    if (cursor_ < 0) {
        insert();
        return;
    }
    // The edit starts from a copy of the whole row, so a partial one is fetched first; when that
    // fails the dataset is still in Browse.
    completeRow(rows_, view_.storeRow(cursor_));
    edit_.begin(rows_.values(view_.storeRow(cursor_)));
    state_ = DataSetState::Edit;
    raiseStateChange(DataSetState::Browse);
}

// The checks and the write come before state_ changes, so an error at any of these steps leaves
// the edit open with what was typed. An edit in which nothing was assigned skips the checks and
// the write, yet still ends and is reported.
void DataSet::post() {
    checkActive();
    DataSetState previous = state_;
    bool writes =
        previous == DataSetState::Insert || (previous == DataSetState::Edit && edit_.anyAssigned());
    if (writes)
        eachSource([](DataSource& source) { source.checkValues(); });
    if (writes && beforePost)
        beforePost();
    if (writes)
        checkWrite(edit_.values(), edit_.assigned(), previous == DataSetState::Insert);
    if (previous == DataSetState::Edit || previous == DataSetState::Insert) {
        // A row is stored with what is shown with it: a detail list's pending
        // edit is ended first, and when it cannot be, the row is not stored
        // either. (A saved insert's key would also take that edit's row off
        // the list.)
        eachSource([](DataSource& source) { source.rowEnding(); });
    }
    if (previous == DataSetState::Insert) {
        // A copy is handed over because writeInsert() may change it; the row kept in rows_ holds
        // the values as they are after the write.
        RowValues values = edit_.values();
        writeInsert(values, edit_.assigned());
        int at = *view_.pendingInsert();
        const std::size_t key = soleKey(columns_);
        std::optional<long long> keyValue;
        // The index check also covers a table without a sole key, where `key` equals the number of
        // columns. The view then gets the row without a key number.
        if (key < values.size() && values[key])
            keyValue = wholeNumber(*values[key]);
        rows_.insert(view_.insert(at, keyValue), values);
        view_.endInsert();
        cursor_ = at;
    } else if (previous == DataSetState::Edit) {
        std::size_t row = view_.storeRow(cursor_);
        if (edit_.anyAssigned()) {
            RowValues stored = edit_.values();
            try {
                writeUpdate(rows_.values(row), stored, edit_.assigned());
            } catch (RowChangedError& e) {
                // Marks the edit so that cancel() reads the row again instead of returning to
                // values the server no longer holds.
                edit_.markStale();
                e.setDataSet(this);
                throw;
            } catch (const WriteRefusedError&) {
                // What the server holds kept it out: dropping the edit shows that.
                edit_.markStale();
                throw;
            }
            rows_.replace(row, stored);
            for (std::size_t c : rowIdentity(columns_))
                if (edit_.assigned()[c])
                    view_.keysChanged();
        }
    } else {
        return;
    }
    state_ = DataSetState::Browse;
    edit_.clear();
    bof_ = eof_ = false;
    rowStored();
    raiseStateChange(previous);
}

void DataSet::cancel() {
    DataSetState previous = state_;
    if (previous != DataSetState::Edit && previous != DataSetState::Insert)
        return;
    // Asked before edit_ is cleared. Only an edit can need the reload, for an insert has no stored
    // row.
    bool reload = previous == DataSetState::Edit && edit_.stale();
    view_.endInsert();
    state_ = DataSetState::Browse;
    edit_.clear();
    if (reload)
        reloadCurrentRow();
    raiseStateChange(previous);
}

// Lets an edit go on over a row changed on the server: the stored row is replaced by the current
// one, the edit is moved onto it, and the links hear of the fields this affects. A later post()
// passes these newer values to writeUpdate() as the former ones. False means there is no edit, or
// the row could not be read again.
bool DataSet::takeStoredAsRead() {
    if (state_ != DataSetState::Edit || cursor_ < 0)
        return false;
    std::size_t row = view_.storeRow(cursor_);
    RowValues values = rows_.values(row);
    if (!rereadRow(values))
        return false;
    rows_.replace(row, values);
    for (std::size_t c : edit_.rebase(values))
        raiseDataChange(fields_[c].get());
    return true;
}

// Another user changed the current row: it shows what the server now holds.
// A row the server no longer has, or cannot give now, stays as it was read.
void DataSet::reloadCurrentRow() {
    std::size_t row = view_.storeRow(cursor_);
    RowValues values = rows_.values(row);
    try {
        if (rereadRow(values))
            rows_.replace(row, values);
    } catch (const DatabaseError&) {
        // Read again with the next refresh.
    }
}

// Called before whatever leaves the row. A changed edit is stored, and if that throws, the
// caller's move does not happen; an untouched edit or new row is dropped without a write.
void DataSet::checkBrowseMode() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    if (edit_.modified())
        post();
    else
        cancel();
}

void DataSet::remove() {
    checkActive();
    if (state_ == DataSetState::Insert) {
        cancel();
        return;
    }
    if (!canModify())
        throw DatabaseError("Tego zbioru danych nie można zmieniać");
    if (cursor_ >= 0 && beforeDelete)
        beforeDelete();
    // An edit under way is dropped and not stored, since its row is about to go; a stale one is
    // read again here, so the delete works from newer values.
    cancel();
    if (cursor_ < 0)
        throw DatabaseError("Tej operacji nie można wykonać na pustym zbiorze danych");
    // The row the cursor will stand on is fetched first: a fetch that fails
    // deletes nothing.
    completeOnRead(rows_, view_, cursor_ + 1 < recordCount() ? cursor_ + 1 : cursor_ - 1);
    try {
        writeDelete(rows_.values(view_.storeRow(cursor_)));
    } catch (const RowChangedError& e) {
        // Found by its key alone, the row can only have been deleted
        // already, by another user: what was asked is done. Unless the
        // server rolled the delete back for another change.
        if (!hasPrimaryKey(columns_) || e.serverCode() != 0)
            throw;
    }
    // The view gives up the position and names the store row to erase. The next row slides under
    // the cursor; after the last of three rows, the cursor goes from 2 to 1, and after the only
    // one to -1 with both ends set.
    rows_.erase(view_.erase(cursor_));
    cursor_ = std::min(cursor_, recordCount() - 1);
    bof_ = eof_ = cursor_ < 0;
    raiseDataChange(nullptr);
}

int DataSet::findKeyRow(const RowValues& keyOf) const {
    return platform::db::findKeyRow(columns_, rows_, view_, keyOf);
}

void DataSet::refresh(bool firstWhenGone) { reread(firstWhenGone); }

// The new rows are read completely before anything held is touched, so a failed read changes
// nothing.
void DataSet::reread(bool firstWhenGone) {
    checkActive();
    checkBrowseMode();
    HeldRows fresh;
    readRows(fresh.columns, fresh.rows);
    replaceRows(std::move(fresh), firstWhenGone, true);
}

// Returns the rows that were in place before, so that a caller can put them back with another
// call. With `keepOnUndo` false, a failed report always brings the former rows back; with true the
// new rows stay if the former current row is among them.
DataSet::HeldRows DataSet::replaceRows(HeldRows rows, bool firstWhenGone, bool keepOnUndo) {
    checkActive();
    Place former = here();
    installRows(rows, firstWhenGone);
    const std::uint64_t generation = ++generation_;
    // installRows() has swapped by now, so this holds the former rows. It is shared because the
    // undo, which is stored as a copyable function, and the return below both use it.
    auto held = std::make_shared<HeldRows>(std::move(rows));
    reportNewRow(false, [this, held, former, generation, keepOnUndo] {
        // Rows read again meanwhile are the newer ones: they stay.
        if (generation_ != generation)
            return Undone::not_;
        // The former row among the new rows; when it is gone from them,
        // the rows it was among come back with it.
        int found = former.identity.empty() ? -1 : findKeyRow(former.identity);
        if (keepOnUndo && found >= 0) {
            restoreAmongNewer(found);
            return Undone::amongNewer;
        }
        installRows(*held, false);
        restorePlace(former);
        return Undone::asBefore;
    });
    return std::move(*held);
}

// Exchanges contents with `rows`: on success it holds the former rows and columns, on failure its
// own again.
void DataSet::installRows(HeldRows& rows, bool firstWhenGone) {
    RowValues current;
    if (cursor_ >= 0)
        current = rows_.values(view_.storeRow(cursor_));
    std::vector<Column> formerColumns = columns_;
    installColumns(std::move(rows.columns));
    // Presented, and the row to stand on made whole, before they are put in
    // place: when that fails (a row cannot be fetched), the held rows and
    // their view stay.
    RowView view;
    int cursor = -1;
    try {
        view = presentedView(rows.rows);
        int found =
            current.empty() ? -1 : platform::db::findKeyRow(columns_, rows.rows, view, current);
        // A current row missing from the new rows leaves the cursor at the same position, cut to
        // what there is: position 7 among five rows becomes 4, and no rows give -1.
        if (found < 0)
            found = firstWhenGone ? 0 : std::max(cursor_, 0);
        cursor = std::min(found, view.count() - 1);
        completeOnRead(rows.rows, view, cursor);
    } catch (...) {
        std::vector<Column> fresh = columns_;
        installColumns(std::move(formerColumns));
        rows.columns = std::move(fresh);
        throw;
    }
    // An insert still open lives in the view, so it is carried over, or the new row would vanish
    // from display.
    if (std::optional<int> pending = view_.pendingInsert())
        view.beginInsert(*pending);
    std::swap(rows_, rows.rows);
    view_ = std::move(view);
    rows.columns = std::move(formerColumns);
    cursor_ = cursor;
    bof_ = eof_ = cursor_ < 0;
}

void DataSet::setFilter(std::string column, std::string value) {
    // With the filter off, the new condition is only noted; no row is looked at until
    // setFiltered() turns it on.
    if (!rule_.filtered) {
        rule_.filterColumn = std::move(column);
        rule_.filterValue = std::move(value);
        return;
    }
    changeView([&] {
        rule_.filterColumn = std::move(column);
        rule_.filterValue = std::move(value);
    });
}

void DataSet::setFiltered(bool on) {
    if (on != rule_.filtered)
        changeView([&] { rule_.filtered = on; });
}

void DataSet::setLimit(std::string column, std::optional<std::vector<long long>> allowed) {
    // presentedView() looks values up with a binary search, which needs them in ascending order.
    if (allowed)
        std::sort(allowed->begin(), allowed->end());
    changeView([&] {
        rule_.limitColumn = std::move(column);
        rule_.limit = std::move(allowed);
    });
}

// Runs `change` on rule_, presents the held rows anew and puts the former rule back if that fails.
// The current row is followed by its store number, which a change of view does not alter.
void DataSet::changeView(const std::function<void()>& change) {
    if (!active()) {
        change();
        return;
    }
    checkBrowseMode();
    std::size_t current = cursor_ >= 0 ? view_.storeRow(cursor_) : rows_.size();
    ViewRule former = rule_;
    change();
    RowView view;
    int kept = -1, cursor = -1;
    try {
        view = presentedView(rows_);
        kept = view.presentedRow(current);
        cursor = kept >= 0 ? kept : (view.count() > 0 ? 0 : -1);
        completeOnRead(rows_, view, cursor);
    } catch (...) {
        rule_ = std::move(former);
        throw;
    }
    view_ = std::move(view);
    cursor_ = cursor;
    // If the current row no longer passes, the cursor stands on the first row that does, and this
    // is reported as the beginning.
    bof_ = kept < 0;
    eof_ = cursor_ < 0;
    raiseDataChange(nullptr);
}

bool DataSet::locate(std::string_view column, int value) {
    checkActive();
    checkBrowseMode();
    std::size_t c = std::size_t(field(column).index());
    int found = -1;
    if (c == soleKey(columns_)) {
        // The key lookup covers the store, so a row the rule hides may be found; presentedRow()
        // then gives -1 and the search fails without moving.
        long long row = view_.storeRowOfKey(value, [this, c](std::size_t r) {
            RowStore::Cell cell = rows_.cell(r, c);
            return cell.null ? std::nullopt : wholeNumber(cell.text);
        });
        found = row < 0 ? -1 : view_.presentedRow(std::size_t(row));
    } else {
        // Other columns are searched in presented order up to the first match. A row lacking the
        // column is fetched on the way, and its neighbours with it, so the walk does not ask row
        // by row.
        for (int i = 0; i < recordCount() && found < 0; ++i) {
            std::size_t r = view_.storeRow(i);
            // A row gone from the server cannot show it holds a value it lacks.
            if (!rows_.holds(r, c)) {
                if (rows_.gone(r))
                    continue;
                completeRow(rows_, r);
            }
            if (holdsInteger(rows_.cell(r, c), value))
                found = i;
        }
    }
    if (found < 0)
        return false;
    moveAndReport(found, false, false);
    return true;
}

int DataSet::displayCount() const { return active() ? view_.displayCount() : 0; }

int DataSet::displayCurrent() const { return view_.pendingInsert().value_or(cursor_); }

RowStore::Cell DataSet::displayCell(int row, int column) const {
    int presented = view_.presentedOfDisplay(row);
    bool editing = state_ == DataSetState::Edit && presented == cursor_;
    // A negative presented number is the row being inserted, which exists only in the edit.
    if (presented < 0 || editing)
        return edit_.cell(std::size_t(column));
    return rows_.cell(view_.storeRow(presented), std::size_t(column));
}

// Searches the whole store, rows hidden by the rule included, but passes over partial ones, since
// the caller gets complete values. Keys are compared as text, and nothing is fetched.
std::optional<RowValues> DataSet::heldRowWithKey(int keyColumn, std::string_view key) const {
    if (!active() || keyColumn < 0 || std::size_t(keyColumn) >= rows_.columns())
        return std::nullopt;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (rows_.partial(r))
            continue;
        RowStore::Cell cell = rows_.cell(r, std::size_t(keyColumn));
        if (!cell.null && cell.text == key)
            return rows_.values(r);
    }
    return std::nullopt;
}

void DataSet::fetchDisplayRows(int first, int last, const std::vector<int>& columns) {
    if (!active())
        return;
    first = std::max(first, 0);
    last = std::min(last, displayCount() - 1);
    std::vector<std::size_t> which;
    for (int row = first; row <= last; ++row) {
        int presented = view_.presentedOfDisplay(row);
        if (presented < 0)
            continue;
        std::size_t r = view_.storeRow(presented);
        if (!rows_.partial(r) || rows_.gone(r))
            continue;
        // With no columns named, every partial row counts; otherwise only one lacking a named
        // column does. The rows are collected and asked for in one call.
        bool needed = columns.empty();
        for (int c : columns)
            needed = needed || !rows_.holds(r, std::size_t(c));
        if (needed)
            which.push_back(r);
    }
    if (!which.empty())
        completeRows(rows_, which);
}

// Display rows count the row being inserted, presented ones do not. With an insert shown at 2,
// display row 4 is presented row 3: if the insert is stored, the target is now at 4, and if it is
// dropped, at 3. Choosing the new row itself changes nothing.
void DataSet::moveToDisplayRow(int row) {
    checkActive();
    if (state_ == DataSetState::Insert) {
        int existing = view_.presentedOfDisplay(row);
        if (existing < 0)
            return;
        int before = recordCount();
        checkBrowseMode();
        // A posted row now takes its place among the rows; a dropped one does not.
        moveTo(recordCount() > before ? row : existing);
        return;
    }
    moveTo(row);
}

void DataSet::writeInsert(RowValues&, const std::vector<bool>&) {
    throw DatabaseError("Tego zbioru danych nie można zmieniać");
}

void DataSet::writeUpdate(const RowValues&, RowValues&, const std::vector<bool>&) {
    throw DatabaseError("Tego zbioru danych nie można zmieniać");
}

// Leaves the values alone and reports success, so here cancel() and takeStoredAsRead() go on with
// the row as it is held.
bool DataSet::rereadRow(RowValues&) { return true; }

void DataSet::writeDelete(const RowValues&) {
    throw DatabaseError("Tego zbioru danych nie można zmieniać");
}

} // namespace platform::db
