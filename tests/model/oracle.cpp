/*
 * Judges a step by setting what it reported (boxes, posts, writes, declines) and what the program
 * shows against the database, read afresh. catalogue_ is what the database must hold, pending_ the
 * edit open in a table, untold_ the changes whose outcome the program could not tell. judge()
 * first carries the user's ended edits, inserts, copies and deletes into catalogue_, failing where
 * one should not have succeeded, and then demands that catalogue and database agree. Later checks
 * rely on the catalogue as the earlier ones left it, so their order matters. markers_ traces a
 * text in a failure message back to the step that wrote it.
 */
#include "tests/model/oracle.h"

#include "platform/db/data_set.h"
#include "tests/model/program_view.h"
#include "tests/support/private_server.h"

#include <algorithm>
#include <functional>
#include <regex>

using platform::db::DataSetState;

namespace model {

namespace {

std::string keysText(const std::vector<Key>& keys) {
    std::string out;
    for (Key k : keys)
        out += (out.empty() ? "" : ",") + std::to_string(k);
    return "{" + out + "}";
}

// The keys come out ascending, as the map holds them; copies() relies on that to pair new
// descriptions with their sources. A key stops being fresh once its row is put into the catalogue
// passed as known.
std::vector<Key> freshKeys(const Catalogue& actual, const Catalogue& known, const std::string& t) {
    std::vector<Key> fresh;
    for (const auto& [key, row] : actual.rows(t))
        if (!known.has(t, key))
            fresh.push_back(key);
    return fresh;
}

// A copy carries empty numbers as 0 and empty texts as "".
Value asCopied(const ColumnDef& c, const Value& v) {
    // An empty text is a value and passes as it is. NULL alone is replaced, so a NULL in a number
    // column is expected as "0" in the copy.
    if (v)
        return v;
    return c.kind == Kind::Text ? Value("") : Value("0");
}

// The columns of a description that Import carries over.
const std::vector<std::string>& copiedColumns() {
    // id_instytutu and punkty_za_przedmiot are left out: copies() demands 15 for the one and NULL
    // for the other. A column added here is also expected in the copies whose outcome Import could
    // not tell.
    static const std::vector<std::string> all{
        "id_jez",  "nazwa",     "kod_przedmiotu", "typ_przedmiotu", "poziom",
        "sem",     "punkty",    "wykladowca",     "cele",           "tresci",
        "semestr", "lato_zima", "forma_zajec",    "archiwalny"};
    return all;
}

// "1 opis", "3 opisy", "12 opisów", "22 opisy": the oracle's own count.
std::string descriptions(long long n) {
    // 1 is tested on the whole number, so 21 gives "opisów". 22 ends in 2 and is not among 12 to
    // 14, so it gives "opisy"; 0 and 12 give "opisów".
    const long long units = n % 10, tens = n % 100;
    const char* form = n == 1                                                 ? "opis"
                       : units >= 2 && units <= 4 && (tens < 12 || tens > 14) ? "opisy"
                                                                              : "opisów";
    return std::to_string(n) + " " + form;
}

std::string rowText(const Row& row) {
    std::string values;
    for (const auto& [column, v] : row)
        values += " " + column + "=" + show(v);
    return values;
}

} // namespace

Oracle::Oracle(test_support::PrivateServer& server, Catalogue start)
    : server_(server)
    , catalogue_(std::move(start)) {
    // Reads the member, since the parameter has been moved from. The names below are kept by
    // column and key, with a NULL name as an empty text.
    startHistory(catalogue_);
    const std::pair<const char*, const char*> lookups[] = {
        {"id_instytutu", "SELECT id_j, nazwa FROM dorv.jednostki"},
        {"id_jez", "SELECT id_jez, jezyk FROM www.jezyki"},
        {"wykladowca", "SELECT ID, CONCAT(nazwisko, '  ', imie) FROM dorv.kadra"}};
    for (const auto& [column, sql] : lookups)
        for (const auto& row : server_.rows(sql))
            names_[column][std::stoll(*row[0])] = row[1].value_or("");
}

// A second note for the same marker replaces the first, together with what was appended to it
// since. A write without a marker leaves nothing to trace.
void Oracle::noteMarker(const std::string& marker, const std::string& origin) {
    if (!marker.empty())
        markers_[marker] = origin;
}

void Oracle::loggedIn(const User& user) { institutes_ = user.institutes; }

bool Oracle::dictionaryPending() const {
    auto p = pending_.find("ects_formy_zajec");
    return p != pending_.end() && p->second && p->second->modified;
}

std::string Oracle::judge(const Step& step) {
    Catalogue actual = Catalogue::read(server_);
    // Lets the checks read the database state without a parameter. It points at a local, so it may
    // be used just while this call runs.
    actual_ = &actual;
    // followPending() ends and replaces edits in pending_. The copy keeps them as they stood
    // before the step, which the conflict checks and the count of posts need.
    pendingBefore_ = pending_;
    noteUntold(step);
    std::vector<Inserted> inserted;
    // A check runs when the one before it found nothing, and the first failure is the verdict.
    // compare() looks up the database row of each key in the catalogue with at(), so goneRows()
    // must have removed the vanished keys by then; newRows() needs the inserts that
    // followPending() collected.
    for (const auto& check : std::initializer_list<std::function<std::string()>>{
             [&] { return followPending(step, inserted); },
             [&] { return newRows(step, actual, inserted); },
             [&] { return goneRows(step, actual); },
             [&] { return checkBoxes(step); },
             [&] { return checkSequence(step); },
             [&] { return compare(actual); },
             [&] { return checkHistory(actual); },
             [&] { return checkControls(); },
             [&] { return checkLookups(); },
             [&] { return checkStoredRows(); },
             [&] { return checkDetails(); },
             [&] { return checkList(step); },
             [&] { return checkPrint(step); },
             [&] { return checkReadOnly(); },
             [&] { return checkNewDescription(step); },
         }) {
        std::string failure = check();
        if (!failure.empty())
            return failure;
    }
    return "";
}

// Follows the edits from the previous step into this one. For a table it compares the pending edit
// with the state of the data set: still the same edit, ended, or newly begun; the step's writes
// are then added to it. Inserts that ended are collected for newRows(), as their keys have to be
// found in the database.
std::string Oracle::followPending(const Step& step, std::vector<Inserted>& inserted) {
    endedThisStep_.clear();
    storedThisStep_.clear();
    // A store the keeper's rights refuse, or a value its column cannot
    // take, was never possible: it proves nothing either way.
    const bool refused = std::any_of(step.boxes.begin(), step.boxes.end(), [](const Box& b) {
        static const char* const refusals[] = {
            "Opis musi należeć do jednego z Twoich instytutów", "nie jest liczbą",
            "jest poza zakresem pola", "ma za dużo cyfr po przecinku",
            "Data too long for column", "Data truncated for column"};
        return std::any_of(std::begin(refusals), std::end(refusals), [&](const char* r) {
            return b.text.find(r) != std::string::npos;
        });
    });
    // A post asks to store when it had something to store; a fault that
    // struck inside it is a reason of its own not to.
    const bool somethingToStore =
        std::any_of(step.posts.begin(), step.posts.end(), [&](const std::string& t) {
            auto p = pendingBefore_.find(t);
            return p != pendingBefore_.end() && p->second &&
                   (p->second->modified || p->second->insert);
        });
    if (somethingToStore && !refused && !step.faultInside())
        ++stored_.posts;
    // Worked out before the loop over the tables, which resets ended edits in pending_ and would
    // hide what the boxes asked about.
    conflictedThisStep_ = conflictedEdits(step);
    const std::vector<std::string>& conflicted = conflictedThisStep_;
    auto isConflicted = [&](const std::string& t) {
        return std::find(conflicted.begin(), conflicted.end(), t) != conflicted.end();
    };
    for (const std::string& t : conflicted) {
        if (step.conflictAnswer != Conflict::Mine)
            break;
        // Stored over what the other keeper stored: that is now what it was
        // read as. A row gone cannot be stored over: the edit stays.
        Pending& p = *pending_.at(t);
        // Moves the read value to what the other keeper stored, so that endPending() finds no lost
        // update: with "A" read, "B" stored by the other and "C" typed, the edit now counts as "B"
        // replaced by "C".
        if (catalogue_.has(t, *p.key))
            for (auto& [column, w] : p.typed)
                w.original = catalogue_.rows(t).at(*p.key).at(column);
    }
    for (const TableDef& def : tables()) {
        const std::string& t = def.name;
        platform::db::DataSet* set = dataSetOf(t);
        const bool inserting = set && set->state() == DataSetState::Insert;
        const bool edits = editing(set);
        const std::optional<Key> key = currentKey(t);
        std::optional<Pending>& p = pending_[t];
        // Whether the pending edit is still the one in the data set. An edit is matched by its
        // key. A new row has none, so it is matched by the insert state, unless the step inserted
        // again and the row there is untouched.
        bool same = false;
        if (p && p->insert)
            // Insert again: a fresh, untouched row took the former's place.
            same = inserting && !(step.inserts.count(t) && !set->modified());
        else if (p)
            same = set && set->state() == DataSetState::Edit && key == p->key;
        // "Show the stored version" drops the edit.
        const bool declined = step.declines.count(t) > 0 ||
                              (isConflicted(t) && step.conflictAnswer == Conflict::Theirs);
        // An ended edit is settled and reset first, so that an edit begun in the same step can
        // take its place below.
        if (p && !same) {
            std::string failure = endPending(step, t, *p, declined, inserted);
            if (!failure.empty())
                return failure;
            p.reset();
        } else if (p && declined && !(step.deleted && step.errorShown())) {
            // A Delete refused with a message keeps the row and its edit.
            return "the edit of " + (p->insert ? "a new row of " + t : rowName(t, *p->key)) +
                   " was declined (" + step.what + "), yet it is still pending";
        }
        if (edits && !p) {
            p = Pending{};
            p->insert = inserting;
            p->key = inserting ? std::nullopt : key;
            // The owner is fixed when the row is begun. newRows() later demands that the stored
            // row belong to this description, wherever the user has moved since.
            if (inserting && isDetail(t))
                p->master = currentKey("ects_opis");
            p->since = step.number;
        }
        // Comes after the edit was set up, because takeWrite() dereferences p when the table is
        // being edited.
        for (const Write& w : step.writes) {
            if (w.table != t)
                continue;
            std::string failure = takeWrite(step, t, w, p, edits);
            if (!failure.empty())
                return failure;
        }
        if (p && edits)
            p->modified = set->modified();
    }
    // Runs after the loop over the tables, since it reads endedThisStep_ and the catalogue as
    // endPending() left them.
    for (const std::string& t : conflicted) {
        std::string failure = conflictOutcome(step, t);
        if (!failure.empty())
            return failure;
    }
    return "";
}

// What the keeper chose in a conflict box is what happened: the stored
// version shown and the edit dropped, his edit stored over it, or the edit
// still pending.
std::string Oracle::conflictOutcome(const Step& step, const std::string& t) const {
    // Taken from the copy made before the step, because the edit may already be gone from
    // pending_. was.key is set, as conflictedEdits() passes over edits without one.
    const Pending& was = *pendingBefore_.at(t);
    const std::string what = rowName(t, *was.key);
    const bool ended = std::count(endedThisStep_.begin(), endedThisStep_.end(), t) > 0;
    // A fault or another message is a reason of its own for an edit to end or to stay, so Later
    // and Mine are not held against the program then. Theirs has no such excuse: the edit must
    // have ended.
    bool otherBox = step.faultInside();
    for (const Box& b : step.boxes)
        otherBox = otherBox || (!b.conflict && (b.error || !b.question));
    const bool gone = !catalogue_.has(t, *was.key);
    switch (step.conflictAnswer) {
    case Conflict::Later:
        if (ended && !otherBox)
            return "\"Wróć do edycji\" after another keeper's change ended the edit of " + what;
        return "";
    case Conflict::Mine:
        if (!gone && !ended && !otherBox)
            return "\"Zapisz moją wersję\" left the edit of " + what + " pending, not stored";
        return "";
    case Conflict::Theirs:
        if (!ended)
            return "\"Pokaż zapisaną wersję\" kept the edit of " + what + " pending";
        // The row shows what the other keeper stored, not what was read.
        if (!gone && currentKey(t) == was.key)
            for (const auto& [column, w] : was.typed) {
                // Compared for the columns the user typed into, and just while the same row is
                // still current; after a move fieldValue() would read another row.
                const Value stored = catalogue_.rows(t).at(*was.key).at(column);
                const Value shown = fieldValue(t, column);
                if (!same(table(t).column(column), shown, stored))
                    return "\"Pokaż zapisaną wersję\" shows " + what + "." + column + " = " +
                           show(shown) + ", but the other keeper stored " + show(stored);
            }
        return "";
    }
    return "";
}

// A write is taken (the field holds what was sent, the control shows it as
// typed) or refused with a message; nothing else.
std::string Oracle::takeWrite(const Step& step, const std::string& t, const Write& w,
                              std::optional<Pending>& p, bool edits) {
    // Compared exactly, not with same(): the field must hold the very text that was sent. A table
    // not being edited cannot have taken the write, even if its field happens to hold that value.
    const Value held = fieldValue(t, w.column);
    if (edits && held == w.value) {
        if (w.shown != w.expectedShown)
            return w.widget + " shows " + show(w.shown) + " after the user's " +
                   (w.typing ? "typing" : "action") + ", but " + show(w.expectedShown) +
                   " was sent and the field took it";
        // The value read before the first write stays the original. A cell read as "A", typed to
        // "B" and then to "C", is kept as "C" over "A". With "B" as the original, the test for a
        // lost update would fail against the stored "A".
        auto [at, fresh] = p->typed.emplace(w.column, w);
        if (!fresh) {
            Value original = at->second.original;
            at->second = w;
            at->second.original = original;
        }
        noteMarker(w.marker, "typed at step " + std::to_string(step.number) + " into " + w.widget +
                                 " for " +
                                 (p->insert ? "a new row of " + t : rowName(t, *p->key)) + "." +
                                 w.column);
        return "";
    }
    // The field did not take the value; a message makes that a proper refusal. The marker is noted
    // all the same, so that its turning up in the database can be explained.
    if (step.errorShown()) {
        noteMarker(w.marker, "typed at step " + std::to_string(step.number) + " into " + w.widget +
                                 ", refused with a message");
        return "";
    }
    return std::string(w.typing ? "typing " : "the tick or choice of ") + show(w.value) +
           " into " + w.widget + " was neither taken nor refused: the field holds " + show(held) +
           (edits ? "" : " and the row is not being edited");
}

// The pending edits the conflict boxes of the step asked about, a box each:
// one whose row another keeper changed or deleted. A description's detail
// lists are stored before it, so their conflict comes first. One step may
// ask more than once (each letter typed into the find box builds the list).
std::vector<std::string> Oracle::conflictedEdits(const Step& step) const {
    std::vector<std::string> order;
    for (const TableDef& def : tables())
        if (isDetail(def.name))
            order.push_back(def.name);
    for (const TableDef& def : tables())
        if (!isDetail(def.name))
            order.push_back(def.name);
    std::vector<std::string> asked;
    for (const Box& b : step.boxes) {
        if (!b.conflict)
            continue;
        // The question tells a deleted row from a changed one: of two edits
        // pending, it names the one it is about; the update it follows
        // names its table.
        const bool askedGone = b.text.find("usunął") != std::string::npos;
        // The table the box names as last updated narrows the search to itself when it is an
        // editable one; otherwise the whole order is tried.
        std::vector<std::string> candidates = order;
        if (std::find(order.begin(), order.end(), b.lastUpdated) != order.end())
            candidates = {b.lastUpdated};
        for (const std::string& t : candidates) {
            // A candidate is an edit of an existing row, modified by the user, whose row another
            // user has changed or deleted since, with the deletion agreeing with the question. One
            // box accounts for one edit at most.
            auto p = pending_.find(t);
            if (p != pending_.end() && p->second && p->second->modified && !p->second->insert &&
                p->second->key && changedSinceRead(t, *p->second) &&
                askedGone == !catalogue_.has(t, *p->second->key)) {
                // Kept for later, the same edit is asked about again; settled,
                // the next question is about the next one.
                const bool again = std::find(asked.begin(), asked.end(), t) != asked.end();
                // With Mine or Theirs, two boxes lead to two different edits. With Later the same
                // edit may account for both, and is listed once.
                if (again && step.conflictAnswer != Conflict::Later)
                    continue;
                if (!again)
                    asked.push_back(t);
                break;
            }
        }
    }
    return asked;
}

// Whether another user changed, or deleted, what this pending edit read.
bool Oracle::changedSinceRead(const std::string& t, const Pending& p) const {
    // A new row has read nothing that could change, so it gives false; an edit whose row is gone
    // gives true.
    if (p.insert || !p.key || !catalogue_.has(t, *p.key))
        return !p.insert;
    const TableDef& def = table(t);
    // Looks at the typed columns alone: another user's change to a column this edit does not touch
    // is no conflict. Numbers are compared by value, so a different spelling is no change either.
    for (const auto& [column, w] : p.typed)
        if (!same(def.column(column), catalogue_.rows(t).at(*p.key).at(column), w.original))
            return true;
    return false;
}

std::string Oracle::endPending(const Step& step, const std::string& t, const Pending& p,
                               bool declined, std::vector<Inserted>& inserted) {
    // Recorded for declined edits too, since conflictOutcome() asks whether the edit ended, not
    // how.
    endedThisStep_.push_back(t);
    const std::string what = p.insert ? "a new row of " + t : rowName(t, *p.key);
    if (declined) {
        for (const auto& [column, w] : p.typed)
            if (!w.marker.empty())
                markers_[w.marker] += "; declined at step " + std::to_string(step.number);
        return "";
    }
    // An untouched new row is dropped unless Post itself stores it.
    if (p.insert && !p.modified && !step.posts.count(t))
        return "";
    if (!p.insert && p.typed.empty())
        return "";
    // For a new row the key is still empty here; newRows() adds an entry with the key once it has
    // found the row.
    storedThisStep_.push_back({t, p.key});
    if (foreign(t, p))
        return "the edit of " + what + " ended without a cancel (so it counts as stored), yet it " +
               "changes a description outside the keeper's institutes";
    const TableDef& def = table(t);
    const Catalogue& now = *actual_;
    // An ended edit counts as stored, so a typed value that its column must refuse is a failure,
    // whatever the database did with it. The rest of the loop gathers what is stored there for the
    // message.
    for (const auto& [column, w] : p.typed) {
        std::string why = refusal(def.column(column), w.value);
        if (why.empty())
            continue;
        // The row it went to: the edited one, or the newest one the model does not know.
        std::optional<Key> row = p.insert ? std::nullopt : p.key;
        // Keys ascend, so the last unknown one found is the newest.
        if (p.insert)
            for (const auto& [k, r] : now.rows(t))
                if (!catalogue_.has(t, k))
                    row = k;
        Value stored;
        std::string held = "nothing";
        if (row && now.has(t, *row)) {
            stored = now.rows(t).at(*row).at(column);
            held = show(stored) + " in " + rowName(t, *row);
        }
        // Cut short means that the stored text is a shorter beginning of the typed one, as "abcd"
        // for "abcdef". rfind() from position 0 tests the beginning alone.
        bool cut = stored && w.value && stored->size() < w.value->size() &&
                   w.value->rfind(*stored, 0) == 0;
        return "the edit of " + what + " ended without a cancel (so it counts as stored), yet " +
               column + " = " + show(w.value) + " cannot be stored: " + why +
               ". The database holds " + held +
               (cut ? ": stored cut short without an error box" : "") +
               (step.errorShown() ? "" : "; no error box was shown");
    }
    // Left to newRows(), which finds the key in the database and compares the whole row.
    if (p.insert) {
        inserted.push_back({t, p});
        return "";
    }
    if (!catalogue_.has(t, *p.key))
        return "the post of " + what + " claimed success, but another user had deleted that row";
    for (const auto& [column, w] : p.typed) {
        // catalogue_ still stands as before this post. With "A" read and "B" in it now, a
        // successful post of "C" is a lost update; if it still holds "A", or already "C", the post
        // passes.
        const Value& current = catalogue_.rows(t).at(*p.key).at(column);
        // An earlier post of this very edit may have landed meanwhile.
        if (!same(def.column(column), current, w.original) &&
            !same(def.column(column), current, w.value))
            return "lost update: " + what + "." + column + " was read as " + show(w.original) +
                   ", another user then stored " + show(current) + ", and the post of " +
                   show(w.value) + " succeeded over it (" +
                   (step.errorShown() ? "with a message" : "without a word") +
                   "); it must be refused with \"The row was changed or deleted by another "
                   "user\" and the typing kept";
    }
    // The program reads the row back: every column shows as stored now.
    Row row = catalogue_.rows(t).at(*p.key);
    // The typed values go in as the server spells them, on top of the other columns as they stand,
    // another client's changes among them. Whether the database really holds this is left to
    // compare().
    for (const auto& [column, w] : p.typed)
        row[column] = canonical(def.column(column), w.value);
    catalogue_.put(t, *p.key, row, Origin::User);
    ++stored_.edits;
    for (const auto& [column, w] : p.typed)
        if (!w.marker.empty())
            markers_[w.marker] += "; stored at step " + std::to_string(step.number);
    return "";
}

// Accounts for the rows that the database has and the catalogue lacks, in three passes: the user's
// own inserts, Import's copies, then changes whose outcome was untold. What remains is an
// unexpected row. A row accounted for by the first two passes is put into the catalogue, so the
// next pass does not meet it again.
std::string Oracle::newRows(const Step& step, const Catalogue& actual,
                            const std::vector<Inserted>& inserted) {
    // The user's own inserts first: Import ends them before it copies.
    for (const Inserted& mine : inserted) {
        const TableDef& def = table(mine.table);
        const std::string& t = def.name;
        std::vector<Key> fresh = freshKeys(actual, catalogue_, t);
        std::vector<Key> own;
        const Value master = mine.edit.master ? Value(std::to_string(*mine.edit.master)) : Value();
        // A detail row qualifies when it belongs to the description it was added to, so a new row
        // of another description is not taken for it.
        for (Key k : fresh)
            if (!isDetail(t) || actual.rows(t).at(k).at("id_opisu") == master)
                own.push_back(k);
        // Stored by an earlier post whose outcome could not be told: this
        // post must not have stored it again.
        if (mine.edit.landed) {
            if (!own.empty())
                return "the new row of " + t + " was stored again as " + rowName(t, own.front()) +
                       ", though an earlier post had stored it as " +
                       rowName(t, *mine.edit.landed);
            // The row stored earlier stands in as the one found and goes through the comparison
            // below.
            own.push_back(*mine.edit.landed);
        }
        if (own.empty())
            return "the new row of " + t + " left the insert state without a cancel" +
                   std::string(step.errorShown() ? " (a message was shown)" : "") +
                   ", but no such row was stored (new rows: " + keysText(fresh) + ")";
        // Import may store copies beside the user's new description in one step. The lowest new
        // key is then taken as his own, since that insert ended before the copying began.
        if (own.size() > 1 && !(t == "ects_opis" && step.import))
            return "one insert into " + t + " stored " + std::to_string(own.size()) +
                   " rows: " + keysText(own);
        Key k = own.front();
        // What nobody typed holds the table's defaults; a detail row belongs
        // to the description it was added to.
        Row want = defaults(t);
        if (isDetail(t))
            want["id_opisu"] = master;
        for (const auto& [column, w] : mine.edit.typed)
            want[column] = canonical(def.column(column), w.value);
        const Row& row = actual.rows(t).at(k);
        // Typed columns must hold what was typed, the others the defaults. For a row stored by an
        // earlier post, the columns nobody typed are not held to the defaults.
        for (const ColumnDef& c : def.columns)
            if (!same(c, row.at(c.name), want.at(c.name)) &&
                !(mine.edit.landed && !mine.edit.typed.count(c.name)))
                return "the new row " + rowName(t, k) + " holds " + c.name + " = " +
                       show(row.at(c.name)) + explainMarkers(row.at(c.name)) + ", but " +
                       (mine.edit.typed.count(c.name) ? show(want.at(c.name)) + " was typed for it"
                                                      : "nobody set it, so it must hold " +
                                                            show(want.at(c.name)));
        catalogue_.put(t, k, row, Origin::User);
        storedThisStep_.push_back({t, k});
        ++stored_.inserts;
        for (const auto& [column, w] : mine.edit.typed)
            if (!w.marker.empty())
                markers_[w.marker] += "; stored as " + rowName(t, k);
    }
    if (step.import) {
        // The fresh keys are looked up again, now without the user's own insert, which would
        // otherwise count as a copy.
        std::string failure = copies(step, actual, freshKeys(actual, catalogue_, "ects_opis"));
        if (!failure.empty())
            return failure;
    }
    for (const TableDef& def : tables()) {
        std::vector<Key> fresh;
        for (Key k : freshKeys(actual, catalogue_, def.name))
            if (!landUntold(def.name, k, actual.rows(def.name).at(k)))
                fresh.push_back(k);
        if (fresh.empty())
            continue;
        std::string values;
        for (const auto& [column, v] : actual.rows(def.name).at(fresh.front()))
            values += " " + column + "=" + show(v) + explainMarkers(v);
        return "unexpected new row " + rowName(def.name, fresh.front()) + ":" + values;
    }
    return "";
}

// Import's question, as it must read for the listed descriptions `range`
// (the picked one to the last): any of the names the list may show for them.
std::vector<std::string> Oracle::importQuestions(const std::vector<Key>& range) const {
    // Needs at least one key in the range. names[0] collects the wordings for the first
    // description and names[1] for the last: the name and, unless it is empty, the code in
    // brackets. There are several when the list may still show former values.
    std::vector<std::string> names[2];
    for (int end = 0; end < 2; ++end) {
        const Key k = end == 0 ? range.front() : range.back();
        for (const Value& name : catalogue_.showableValues("ects_opis", k, "nazwa"))
            for (const Value& code : catalogue_.showableValues("ects_opis", k, "kod_przedmiotu")) {
                const std::string c = code.value_or("");
                names[end].push_back("„" + name.value_or("") + "”" +
                                     (c.empty() ? "" : " (" + c + ")"));
            }
    }
    std::vector<std::string> out;
    const auto unit = names_.find("id_instytutu");
    const std::string institute = unit != names_.end() && unit->second.count(15)
                                      ? "15 „" + unit->second.at(15) + "”"
                                      : std::string("15 (nie ma go w spisie jednostek)");
    // Pairs the wordings: two for the first and three for the last give six questions. For a range
    // of one the last is ignored, so a question may be repeated. copies() compares the full text,
    // so the wording has to match the program's to the letter.
    for (const std::string& first : names[0])
        for (const std::string& last : names[1])
            out.push_back("Skopiować " + descriptions(Key(range.size())) + " z listy, " +
                          (range.size() == 1 ? first : "od " + first + " do " + last) +
                          ", do instytutu " + institute +
                          "?\n\nKopii nie można potem usunąć w programie, można je tylko "
                          "oznaczyć jako archiwalne.");
    return out;
}

namespace {

// How many copies Import said it could not tell were stored (all of them or
// none): the one it stopped at, or the batch it was storing with it.
int untoldCopies(const Step& step) {
    // The batch text contains the shorter one looked for below, so it has to be tried first;
    // otherwise a batch of 10 would count as 1. The number in the brackets is that of the whole
    // batch.
    static const std::regex batch("nie wiadomo, czy został skopiowany; zapisywany był razem z "
                                  "następnymi \\(razem ([0-9]+) opis");
    for (const Box& b : step.boxes) {
        std::smatch m;
        if (std::regex_search(b.text, m, batch))
            return std::stoi(m[1]);
        if (b.text.find("nie wiadomo, czy został skopiowany") != std::string::npos)
            return 1;
    }
    return 0;
}

} // namespace

std::string Oracle::copies(const Step& step, const Catalogue& actual, std::vector<Key> fresh) {
    // The copies themselves may be listed by now; they are not sources.
    std::vector<Key> listed;
    for (Key k : listedKeys())
        if (std::find(fresh.begin(), fresh.end(), k) == fresh.end())
            listed.push_back(k);
    // Told from the other boxes by its first word and by having no Cancel; the last such box
    // counts.
    const Box* question = nullptr;
    for (const Box& b : step.boxes)
        if (b.question && !b.yesNoCancel && b.text.rfind("Skopiować ", 0) == 0)
            question = &b;
    if (!fresh.empty() && restricted() && !institutes_->count(15))
        return "Import copied " + std::to_string(fresh.size()) + " description(s) " +
               keysText(fresh) + " into institute 15, which is not the keeper's";
    if (question && restricted() && !institutes_->count(15))
        return "Import asked \"" + question->text + "\", though it may not copy into institute 15";
    std::vector<Key> sources;
    // The end stands both for nothing picked and for a picked description that is no longer
    // listed; the branches further down tell the two apart by step.picked.
    const auto at = step.picked ? std::find(listed.begin(), listed.end(), *step.picked) : listed.end();
    if (at != listed.end() && !(restricted() && !institutes_->count(15))) {
        // Asked first, saying what it will copy: the picked description to
        // the last listed one, deleted ones among them, and where to.
        if (!question) {
            if (!fresh.empty())
                return "Import copied " + std::to_string(fresh.size()) + " description(s) " +
                       keysText(fresh) + " without asking first";
            if (!step.errorShown())
                return "Import neither asked whether to copy nor said why not";
            return "";
        }
        // Built from the list itself, with descriptions that another keeper has deleted since,
        // because the question counts them too. They are left out of sources below.
        const std::vector<Key> range(at, listed.end());
        const std::vector<std::string> right = importQuestions(range);
        if (std::find(right.begin(), right.end(), question->text) == right.end())
            return "Import asked \"" + question->text + "\", but the list holds " +
                   keysText(range) + " from the picked description " +
                   std::to_string(*step.picked) + " on, so it must ask \"" +
                   (right.empty() ? std::string("?") : right.front()) + "\"";
        // Without a "Tak" nothing may be stored, and a box that gives a number of copies would be
        // wrong as well.
        if (!step.importYes) {
            if (!fresh.empty())
                return "Import copied " + std::to_string(fresh.size()) + " description(s) " +
                       keysText(fresh) + " though its question was not answered \"Tak\"";
            for (const Box& b : step.boxes)
                if (b.copiedCount)
                    return "Import's question was not answered \"Tak\", yet it said \"" + b.text +
                           "\"";
            return "";
        }
    }
    if (at == listed.end() && question)
        return "Import asked \"" + question->text +
               "\", though the picked description is not listed to be copied";
    if (at == listed.end()) {
        if (!fresh.empty() && !step.picked)
            return "Import copied " + std::to_string(fresh.size()) + " description(s) " +
                   keysText(fresh) +
                   " although no description was picked (the list was closed "
                   "or empty; now it holds " +
                   keysText(listed) + ")";
        if (!fresh.empty())
            return "Import copied " + std::to_string(fresh.size()) + " description(s) " +
                   keysText(fresh) + " although the picked description " +
                   std::to_string(*step.picked) + " is no longer listed (list now " +
                   keysText(listed) + ")";
        if (step.picked && step.boxes.empty())
            return "Import copied nothing, as it should: the picked description " +
                   std::to_string(*step.picked) + " is no longer listed; but no message said why";
        return "";
    }
    // A description another keeper deleted since it was listed is skipped.
    std::copy_if(at, listed.end(), std::back_inserter(sources),
                 [this](Key k) { return catalogue_.has("ects_opis", k); });
    // The copies of the batch it stopped at, when it could not tell, may be
    // stored or not, now or later: all of them or none.
    const int untold = untoldCopies(step);
    std::optional<int> told;
    for (const Box& b : step.boxes)
        if (b.copiedCount) {
            told = *b.copiedCount;
            // With a batch it could not tell about, the stored number may be the one told or that
            // plus the whole batch: 20 told and 10 untold allow 20 or 30, but not 25.
            if (*b.copiedCount != int(fresh.size()) &&
                !(untold && *b.copiedCount + untold == int(fresh.size())))
                return "Import said it copied " + std::to_string(*b.copiedCount) +
                       " description(s), but stored " + std::to_string(fresh.size()) +
                       (untold ? " (of " + std::to_string(untold) + " it could not tell)" : "");
        }
    // Also after a failure: run again unaware, it would copy them twice.
    if ((!fresh.empty() || !step.errorShown()) &&
        std::none_of(step.boxes.begin(), step.boxes.end(),
                     [](const Box& b) { return b.copiedCount.has_value(); }))
        return "Import copied " + std::to_string(fresh.size()) + " description(s)" +
               (step.errorShown() ? " and failed" : "") + " without saying how many";
    const bool stopped = step.errorShown() || step.importCancelled;
    // More copies than sources is wrong in either case; fewer is accepted when an error or the
    // user's cancel stopped Import.
    if (fresh.size() > sources.size() || (fresh.size() < sources.size() && !stopped))
        return "Import stored " + std::to_string(fresh.size()) + " copies " + keysText(fresh) +
               "; expected copies of " + keysText(sources) + ", from the picked description " +
               std::to_string(*step.picked) + " to the last listed one";
    const TableDef& opis = table("ects_opis");
    // A batch not in the database is kept as untold, for it may still land. With 35 sources, 20
    // copies told and stored and 10 untold, sources 20 to 29, counted from 0, are noted. Had 30
    // been stored, the batch would have landed and nothing would be noted.
    for (std::size_t i = fresh.size(); untold && (!told || *told == int(fresh.size())) &&
                                       i < std::min(sources.size(), fresh.size() + untold);
         ++i) {
        Untold u{"ects_opis", std::nullopt, defaults("ects_opis"), false, 0, true};
        for (const std::string& column : copiedColumns())
            u.values[column] = asCopied(opis.column(column),
                                        catalogue_.rows("ects_opis").at(sources[i]).at(column));
        u.values["id_instytutu"] = "15";
        untold_.push_back(u);
    }
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        // Pairs by position: the new keys ascend and the copies are expected in the order of the
        // list, so the lowest new key belongs to the first source.
        Key copy = fresh[i], source = sources[i];
        const Row& row = actual.rows("ects_opis").at(copy);
        if (row.at("id_instytutu") != Value("15"))
            return "the copy " + rowName("ects_opis", copy) + " is in institute " +
                   show(row.at("id_instytutu")) + ", not 15";
        for (const std::string& column : copiedColumns()) {
            const ColumnDef& c = opis.column(column);
            const Value& got = row.at(column);
            // The copy may carry an older value of the source, as long as the program may still
            // show it. Where NULL is one of these, its copied form, "" or "0", is right as well.
            bool ok = catalogue_.showable("ects_opis", source, column, got) ||
                      (got == asCopied(c, std::nullopt) &&
                       catalogue_.showable("ects_opis", source, column, std::nullopt));
            if (!ok)
                return "the copy " + rowName("ects_opis", copy) + " of description " +
                       std::to_string(source) + " holds " + column + " = " + show(got) +
                       explainMarkers(got) + ", which description " + std::to_string(source) +
                       " does not hold (it holds " +
                       show(catalogue_.rows("ects_opis").at(source).at(column)) + ")";
        }
        if (row.at("punkty_za_przedmiot"))
            return "the copy " + rowName("ects_opis", copy) + " carries punkty_za_przedmiot";
        catalogue_.put("ects_opis", copy, row, Origin::User);
        ++stored_.copies;
        for (const TableDef& d : tables()) {
            if (!isDetail(d.name))
                continue;
            std::vector<Row> want, got;
            std::vector<Key> gotKeys;
            // Both lists are in key order and leave out id_opisu, so equality demands the same
            // rows in the same order. Values are compared as texts, after a NULL in the source was
            // turned into its copied form.
            for (const auto& [k, r] : catalogue_.rows(d.name))
                if (r.at("id_opisu") == Value(std::to_string(source))) {
                    Row w;
                    for (const ColumnDef& c : d.columns)
                        if (c.name != "id_opisu")
                            w[c.name] = asCopied(c, r.at(c.name));
                    want.push_back(w);
                }
            for (const auto& [k, r] : actual.rows(d.name))
                if (!catalogue_.has(d.name, k) && r.at("id_opisu") == Value(std::to_string(copy))) {
                    Row w = r;
                    w.erase("id_opisu");
                    got.push_back(w);
                    gotKeys.push_back(k);
                }
            if (want != got)
                return "the copy " + rowName("ects_opis", copy) + " of description " +
                       std::to_string(source) + " has " + std::to_string(got.size()) + " rows in " +
                       d.name + " " + keysText(gotKeys) + " that differ from the source's " +
                       std::to_string(want.size());
            // Put in along with the copy, or the last pass of newRows() would report them as
            // unexpected.
            for (Key k : gotKeys)
                catalogue_.put(d.name, k, actual.rows(d.name).at(k), Origin::User);
        }
    }
    return "";
}

std::string Oracle::goneRows(const Step& step, const Catalogue& actual) {
    for (const TableDef& def : tables()) {
        // Collected first, because remove() would take keys out of the very map being looped over.
        std::vector<Key> gone;
        for (const auto& [key, row] : catalogue_.rows(def.name))
            if (!actual.has(def.name, key))
                gone.push_back(key);
        for (Key key : gone) {
            // A delete whose outcome could not be told: the program cannot
            // know the row is gone, so it may go on showing it.
            auto untold = std::find_if(untold_.begin(), untold_.end(), [&](const Untold& u) {
                return u.remove && u.table == def.name && u.key == key;
            });
            if (untold != untold_.end()) {
                untold_.erase(untold);
                catalogue_.remove(def.name, key, Origin::Other);
                continue;
            }
            // The delete the user asked for. The row must have left its list, and the delete must
            // have been allowed: not a detail row of a foreign description, not a teaching form
            // that a description names. The row leaves the catalogue after these tests, as
            // formUses() counts from it.
            if (step.deleted && step.deleted->first == def.name && step.deleted->second == key) {
                std::vector<Key> held = heldKeys(def.name);
                if (std::find(held.begin(), held.end(), key) != held.end())
                    return rowName(def.name, key) + " was deleted, yet its list still shows it";
                if (isDetail(def.name) && foreignDescription(descriptionOf(def.name, key)))
                    return "the keeper deleted " + rowName(def.name, key) +
                           ", a row of a description outside his institutes";
                if (def.name == "ects_formy_zajec" && formUses(key) > 0)
                    return "the keeper deleted " + rowName(def.name, key) + ", which " +
                           std::to_string(formUses(key)) +
                           " description(s) name: the delete must be refused";
                catalogue_.remove(def.name, key, Origin::User);
                ++stored_.deletes;
                continue;
            }
            return rowName(def.name, key) +
                   " is gone from the database without the user's word:" +
                   rowText(catalogue_.rows(def.name).at(key));
        }
    }
    // The other way round: when the row is still stored and no message was shown, it must still be
    // on its list.
    if (step.deleted && actual.has(step.deleted->first, step.deleted->second) &&
        !step.errorShown()) {
        std::vector<Key> held = heldKeys(step.deleted->first);
        if (std::find(held.begin(), held.end(), step.deleted->second) == held.end())
            return "Delete of " + rowName(step.deleted->first, step.deleted->second) +
                   " took the row off its list without a message, but the row is still stored";
    }
    return "";
}

long long Oracle::formUses(Key form) const {
    // Counts in the expected catalogue, not in the database, and compares texts; a description
    // with NULL there does not count.
    long long n = 0;
    for (const auto& [k, row] : catalogue_.rows("ects_opis"))
        n += row.at("forma_zajec") == Value(std::to_string(form));
    return n;
}

long long Oracle::untoldFormUses(Key form) const {
    // Rows of unknown outcome may name the form as well, while deletes of unknown outcome are
    // passed over. count() guards at(), which would throw for a missing column.
    long long n = 0;
    for (const Untold& u : untold_)
        n += u.table == "ects_opis" && !u.remove && u.values.count("forma_zajec") &&
             u.values.at("forma_zajec") == Value(std::to_string(form));
    return n;
}

std::string Oracle::compare(const Catalogue& actual) {
    for (const TableDef& def : tables())
        for (const auto& [key, row] : catalogue_.rows(def.name)) {
            const Row& held = actual.rows(def.name).at(key);
            // A row that an untold change accounts for is taken whole, without comparing its
            // columns.
            if (landUntold(def.name, key, held))
                continue;
            for (const ColumnDef& c : def.columns) {
                const Value& want = row.at(c.name);
                const Value& got = held.at(c.name);
                if (same(c, want, got))
                    continue;
                // A stored text that is a shorter beginning of the expected one is reported as cut
                // short, which points at its length rather than at a wrong writer.
                bool cut = want && got && got->size() < want->size() && want->rfind(*got, 0) == 0;
                return rowName(def.name, key) + "." + c.name + " holds " + show(got) +
                       explainMarkers(got) + ", expected " + show(want) + explainMarkers(want) +
                       (cut ? ": stored cut short" : "");
            }
        }
    return "";
}

std::string Oracle::explainMarkers(const Value& value) const {
    if (!value)
        return "";
    // Matches the second client's ~c12~ and the same form with s. "Zmiana ~c12~" thus yields "
    // [~c12~: ", the note kept in markers_ and "]"; a text with several markers lists them in
    // turn.
    static const std::regex marker("~[sc][0-9]+~");
    std::string out;
    for (auto m = std::sregex_iterator(value->begin(), value->end(), marker);
         m != std::sregex_iterator(); ++m) {
        auto origin = markers_.find(m->str());
        out += " [" + m->str() + ": " +
               (origin == markers_.end() ? std::string("origin unknown") : origin->second) + "]";
    }
    return out;
}

} // namespace model
