#include "tests/model/oracle.h"

#include "platform/db/data_set.h"
#include "platform/db/field.h"
#include "tests/model/program_view.h"
#include "tests/support/private_server.h"

#include <QWidget>

#include <algorithm>
#include <regex>

using platform::db::DataSetState;

namespace model {

namespace {

bool isDetail(const std::string& table) {
    return table != "ects_opis" && table != "ects_formy_zajec";
}

std::string rowName(const std::string& table, Key key) {
    return table + "[" + std::to_string(key) + "]";
}

std::string keysText(const std::vector<Key>& keys) {
    std::string out;
    for (Key k : keys)
        out += (out.empty() ? "" : ",") + std::to_string(k);
    return "{" + out + "}";
}

std::vector<Key> freshKeys(const Catalogue& actual, const Catalogue& known, const std::string& t) {
    std::vector<Key> fresh;
    for (const auto& [key, row] : actual.rows(t))
        if (!known.has(t, key))
            fresh.push_back(key);
    return fresh;
}

// A copy carries empty numbers as 0 and empty texts as "".
Value asCopied(const ColumnDef& c, const Value& v) {
    if (v)
        return v;
    return c.kind == Kind::Text ? Value("") : Value("0");
}

// The columns of a description that Import carries over.
const std::vector<std::string>& copiedColumns() {
    static const std::vector<std::string> all{
        "id_jez",  "nazwa",     "kod_przedmiotu", "typ_przedmiotu", "poziom",
        "sem",     "punkty",    "wykladowca",     "cele",           "tresci",
        "semestr", "lato_zima", "forma_zajec",    "archiwalny"};
    return all;
}

} // namespace

Oracle::Oracle(test_support::PrivateServer& server, Catalogue start)
    : server_(server)
    , catalogue_(std::move(start)) {}

void Oracle::noteMarker(const std::string& marker, const std::string& origin) {
    if (!marker.empty())
        markers_[marker] = origin;
}

bool Oracle::dictionaryPending() const {
    auto p = pending_.find("ects_formy_zajec");
    return p != pending_.end() && p->second && p->second->modified;
}

std::string Oracle::judge(const Step& step) {
    Catalogue actual = Catalogue::read(server_);
    actual_ = &actual;
    std::vector<Stored> inserted;
    std::string failure = followPending(step, inserted);
    if (failure.empty())
        failure = newRows(step, actual, inserted);
    if (failure.empty())
        failure = goneRows(step, actual);
    if (failure.empty())
        failure = checkMessages(step, endedThisStep_);
    if (failure.empty())
        failure = compare(actual);
    if (failure.empty())
        failure = checkControls();
    if (failure.empty())
        failure = checkDetails();
    return failure;
}

std::string Oracle::followPending(const Step& step, std::vector<Stored>& inserted) {
    endedThisStep_.clear();
    storedThisStep_.clear();
    modifiedBefore_.clear();
    for (const auto& [t, p] : pending_)
        if (p && p->modified)
            modifiedBefore_.insert(t);
    for (const TableDef& def : tables()) {
        const std::string& t = def.name;
        platform::db::DataSet* set = dataSetOf(t);
        const bool inserting = set && set->state() == DataSetState::Insert;
        const bool edits = editing(set);
        const std::optional<Key> key = currentKey(t);
        std::optional<Pending>& p = pending_[t];
        bool same = false;
        if (p && p->insert)
            // Insert clicked again: a fresh, untouched row took the former's place.
            same = inserting && !(step.inserts.count(t) && !set->modified());
        else if (p)
            same = set && set->state() == DataSetState::Edit && key == p->key;
        if (p && !same) {
            std::string failure = endPending(step, t, *p, step.declines.count(t) > 0, inserted);
            if (!failure.empty())
                return failure;
            p.reset();
        }
        if (edits && !p) {
            p = Pending{};
            p->insert = inserting;
            p->key = inserting ? std::nullopt : key;
            if (inserting && isDetail(t))
                p->master = currentKey("ects_opis");
            p->since = step.number;
        }
        const std::string token = !p          ? ""
                                  : p->insert ? "new@" + std::to_string(p->since)
                                              : t + "@" + std::to_string(p->key.value_or(-1));
        for (const Write& w : step.writes) {
            if (w.table != t)
                continue;
            typedInto_[w.widget + "|" + t] = {
                edits ? token : t + "@" + std::to_string(key.value_or(-1)), w.shown};
            Value held = fieldValue(t, w.column);
            if (edits && held == w.value) {
                auto [at, fresh] = p->typed.emplace(w.column, w);
                if (!fresh) {
                    Value original = at->second.original;
                    at->second = w;
                    at->second.original = original;
                }
                noteMarker(w.marker, "typed at step " + std::to_string(step.number) + " into " +
                                         w.widget + " for " +
                                         (p->insert ? "a new row of " + t : rowName(t, *p->key)) +
                                         "." + w.column);
            } else if (!step.errorShown() && !w.typing) {
                // A choice of the value already there may write nothing.
            } else if (!step.errorShown()) {
                return "typing " + show(w.value) + " into " + w.widget +
                       " was neither taken nor refused: the field holds " + show(held) +
                       (edits ? "" : " and the row is not being edited");
            } else {
                noteMarker(w.marker, "typed at step " + std::to_string(step.number) + " into " +
                                         w.widget + ", refused with a message");
            }
        }
        if (p && edits)
            p->modified = set->modified();
        if (p && same && !p->insert && step.posts.count(t)) {
            std::string failure = refusedWithoutCause(step, t, *p);
            if (!failure.empty())
                return failure;
        }
    }
    return "";
}

// Whether another user changed, or deleted, what this pending edit read.
bool Oracle::changedSinceRead(const std::string& t, const Pending& p) const {
    if (p.insert || !p.key || !catalogue_.has(t, *p.key))
        return !p.insert;
    const TableDef& def = table(t);
    for (const auto& [column, w] : p.typed)
        if (!same(def.column(column), catalogue_.rows(t).at(*p.key).at(column), w.original))
            return true;
    return false;
}

// A post refused as another user's change, when nobody changed what was read.
// The description's Post first ends its detail lists' pending edits, so their
// refusal counts for it too.
std::string Oracle::refusedWithoutCause(const Step& step, const std::string& t,
                                        const Pending& p) const {
    bool refused = false;
    for (const Box& b : step.boxes)
        refused = refused || b.text.find("changed or deleted by another user") != std::string::npos;
    if (!refused || changedSinceRead(t, p))
        return "";
    if (t == "ects_opis")
        for (const auto& [d, dp] : pending_)
            if (isDetail(d) && dp && dp->modified && changedSinceRead(d, *dp))
                return "";
    std::string columns;
    for (const auto& [column, w] : p.typed)
        columns += " " + column + " (read " + show(w.original) + ", stored " +
                   show(catalogue_.rows(t).at(*p.key).at(column)) + ")";
    return "the post of " + rowName(t, *p.key) +
           " was refused as changed by another user, yet every changed column still holds "
           "the value that was read:" +
           columns;
}

std::string Oracle::endPending(const Step& step, const std::string& t, const Pending& p,
                               bool declined, std::vector<Stored>& inserted) {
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
    storedThisStep_.push_back(t);
    const TableDef& def = table(t);
    const Catalogue& now = *actual_;
    for (const auto& [column, w] : p.typed) {
        std::string why = refusal(def.column(column), w.value);
        if (why.empty())
            continue;
        // The row it went to: the edited one, or the newest one the model does not know.
        std::optional<Key> row = p.insert ? std::nullopt : p.key;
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
        bool cut = stored && w.value && stored->size() < w.value->size() &&
                   w.value->rfind(*stored, 0) == 0;
        return "the edit of " + what + " ended without a cancel (so it counts as stored), yet " +
               column + " = " + show(w.value) + " cannot be stored: " + why +
               ". The database holds " + held +
               (cut ? ": stored cut short without an error box" : "") +
               (step.errorShown() ? "" : "; no error box was shown");
    }
    if (p.insert) {
        inserted.push_back({t, p});
        return "";
    }
    if (!catalogue_.has(t, *p.key))
        return "the post of " + what + " claimed success, but another user had deleted that row";
    for (const auto& [column, w] : p.typed) {
        const Value& current = catalogue_.rows(t).at(*p.key).at(column);
        if (!same(def.column(column), current, w.original))
            return "lost update: " + what + "." + column + " was read as " + show(w.original) +
                   ", another user then stored " + show(current) + ", and the post of " +
                   show(w.value) + " succeeded over it (" +
                   (step.errorShown() ? "with a message" : "without a word") +
                   "); it must be refused with \"The row was changed or deleted by another "
                   "user\" and the typing kept";
    }
    for (const auto& [column, w] : p.typed)
        catalogue_.set(t, *p.key, column, canonical(def.column(column), w.value));
    for (const auto& [column, w] : p.typed)
        if (!w.marker.empty())
            markers_[w.marker] += "; stored at step " + std::to_string(step.number);
    return "";
}

std::string Oracle::newRows(const Step& step, const Catalogue& actual,
                            const std::vector<Stored>& inserted) {
    // The user's own inserts first: Import ends them before it copies.
    for (const Stored& mine : inserted) {
        const TableDef& def = table(mine.table);
        const std::string& t = def.name;
        std::vector<Key> fresh = freshKeys(actual, catalogue_, t);
        std::vector<Key> own;
        const Value master = mine.edit.master ? Value(std::to_string(*mine.edit.master)) : Value();
        for (Key k : fresh)
            if (!isDetail(t) || actual.rows(t).at(k).at("id_opisu") == master)
                own.push_back(k);
        if (own.empty())
            return "the new row of " + t + " left the insert state without a cancel" +
                   std::string(step.errorShown() ? " (a message was shown)" : "") +
                   ", but no such row was stored (new rows: " + keysText(fresh) + ")";
        if (own.size() > 1 && !(t == "ects_opis" && step.import))
            return "one insert into " + t + " stored " + std::to_string(own.size()) +
                   " rows: " + keysText(own);
        Key k = own.front();
        const Row& row = actual.rows(t).at(k);
        for (const auto& [column, w] : mine.edit.typed)
            if (!same(def.column(column), row.at(column), canonical(def.column(column), w.value)))
                return "the new row " + rowName(t, k) + " holds " + column + " = " +
                       show(row.at(column)) + explainMarkers(row.at(column)) + ", but " +
                       show(w.value) + " was typed for it";
        catalogue_.put(t, k, row);
        for (const auto& [column, w] : mine.edit.typed)
            if (!w.marker.empty())
                markers_[w.marker] += "; stored as " + rowName(t, k);
    }
    if (step.import) {
        std::string failure = copies(step, actual, freshKeys(actual, catalogue_, "ects_opis"));
        if (!failure.empty())
            return failure;
    }
    for (const TableDef& def : tables()) {
        std::vector<Key> fresh = freshKeys(actual, catalogue_, def.name);
        if (fresh.empty())
            continue;
        std::string values;
        for (const auto& [column, v] : actual.rows(def.name).at(fresh.front()))
            values += " " + column + "=" + show(v) + explainMarkers(v);
        return "unexpected new row " + rowName(def.name, fresh.front()) + ":" + values;
    }
    return "";
}

std::string Oracle::copies(const Step& step, const Catalogue& actual, std::vector<Key> fresh) {
    // The copies themselves may be listed by now; they are not sources.
    std::vector<Key> listed;
    for (Key k : listedKeys())
        if (std::find(fresh.begin(), fresh.end(), k) == fresh.end())
            listed.push_back(k);
    std::vector<Key> sources;
    auto at = step.picked ? std::find(listed.begin(), listed.end(), *step.picked) : listed.end();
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
    sources.assign(at, listed.end());
    for (const Box& b : step.boxes)
        if (b.copiedCount && *b.copiedCount != int(fresh.size()))
            return "Import said it copied " + std::to_string(*b.copiedCount) +
                   " description(s), but stored " + std::to_string(fresh.size());
    if (!step.errorShown() && std::none_of(step.boxes.begin(), step.boxes.end(),
                                           [](const Box& b) { return b.copiedCount.has_value(); }))
        return "Import copied " + std::to_string(fresh.size()) +
               " description(s) without saying how many";
    if (fresh.size() > sources.size() || (fresh.size() < sources.size() && !step.errorShown()))
        return "Import stored " + std::to_string(fresh.size()) + " copies " + keysText(fresh) +
               "; expected copies of " + keysText(sources) + ", from the picked description " +
               std::to_string(*step.picked) + " to the last listed one";
    const TableDef& opis = table("ects_opis");
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        Key copy = fresh[i], source = sources[i];
        const Row& row = actual.rows("ects_opis").at(copy);
        if (row.at("id_instytutu") != Value("15"))
            return "the copy " + rowName("ects_opis", copy) + " is in institute " +
                   show(row.at("id_instytutu")) + ", not 15";
        for (const std::string& column : copiedColumns()) {
            const ColumnDef& c = opis.column(column);
            const Value& got = row.at(column);
            bool ok = catalogue_.heldOnce("ects_opis", source, column, got) ||
                      (got == asCopied(c, std::nullopt) &&
                       catalogue_.heldOnce("ects_opis", source, column, std::nullopt));
            if (!ok)
                return "the copy " + rowName("ects_opis", copy) + " of description " +
                       std::to_string(source) + " holds " + column + " = " + show(got) +
                       explainMarkers(got) + ", a value description " + std::to_string(source) +
                       " never held";
        }
        if (row.at("punkty_za_przedmiot"))
            return "the copy " + rowName("ects_opis", copy) + " carries punkty_za_przedmiot";
        catalogue_.put("ects_opis", copy, row);
        for (const TableDef& d : tables()) {
            if (!isDetail(d.name))
                continue;
            std::vector<Row> want, got;
            std::vector<Key> gotKeys;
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
            for (Key k : gotKeys)
                catalogue_.put(d.name, k, actual.rows(d.name).at(k));
        }
    }
    return "";
}

std::string Oracle::goneRows(const Step& step, const Catalogue& actual) {
    for (const TableDef& def : tables()) {
        std::vector<Key> gone;
        for (const auto& [key, row] : catalogue_.rows(def.name))
            if (!actual.has(def.name, key))
                gone.push_back(key);
        for (Key key : gone) {
            if (step.deleted && step.deleted->first == def.name && step.deleted->second == key) {
                std::vector<Key> held = heldKeys(def.name);
                if (std::find(held.begin(), held.end(), key) != held.end())
                    return rowName(def.name, key) + " was deleted, yet its list still shows it";
                catalogue_.remove(def.name, key);
                continue;
            }
            std::string values;
            for (const auto& [column, v] : catalogue_.rows(def.name).at(key))
                values += " " + column + "=" + show(v);
            return rowName(def.name, key) +
                   " is gone from the database without the user's word:" + values;
        }
    }
    if (step.deleted && actual.has(step.deleted->first, step.deleted->second) &&
        !step.errorShown()) {
        std::vector<Key> held = heldKeys(step.deleted->first);
        if (std::find(held.begin(), held.end(), step.deleted->second) == held.end())
            return "Delete of " + rowName(step.deleted->first, step.deleted->second) +
                   " took the row off its list without a message, but the row is still stored";
    }
    return "";
}

std::string Oracle::checkMessages(const Step& step, const std::vector<std::string>& ended) const {
    std::string box;
    for (const Box& b : step.boxes)
        if (!b.question)
            box = "\"" + b.text + "\"";
    // Unless the failure may be another list's, whose pending edit had to end too.
    auto alone = [&](const std::string& t) {
        return modifiedBefore_.size() == modifiedBefore_.count(t);
    };
    for (const std::string& t : step.posts)
        if (std::count(storedThisStep_.begin(), storedThisStep_.end(), t) && step.errorShown() &&
            alone(t))
            return "Post stored the edit of " + t + " and then reported a failure: " + box;
    for (const std::string& t : step.cancels)
        if (step.errorShown() && alone(t))
            return "Cancel of " + t + " reported an error: " + box;
    if (step.closeCancelled && !ended.empty())
        return "\"Cancel\" to the closing question must keep every pending edit, but the edit of " +
               ended.front() + " ended";
    if (step.listLetter) {
        if (listRow() != step.listRowBefore)
            return "a letter typed into the description list moved it from " +
                   std::to_string(step.listRowBefore.value_or(-1)) + " to " +
                   std::to_string(listRow().value_or(-1));
        if (!ended.empty())
            return "a letter typed into the description list ended the pending edit of " +
                   ended.front();
    }
    if (step.listMove && listRow() != step.listRowBefore) {
        platform::db::DataSet* opis = dataSetOf("ects_opis");
        auto list = listRow();
        auto shown = currentKey("ects_opis");
        if (opis && opis->state() != DataSetState::Insert && list && shown && list != shown)
            return "a move in the description list did not complete, nor stay: the list is on " +
                   std::to_string(*list) + ", the edited description on " + std::to_string(*shown) +
                   (box.empty() ? "" : " (message " + box + ")");
    }
    if (step.programEnded && step.dictionaryPendingBefore && !step.asked())
        return "the program ended with a pending teaching-forms edit and asked nothing: the edit "
               "was dropped without a word";
    return "";
}

std::string Oracle::compare(const Catalogue& actual) const {
    for (const TableDef& def : tables())
        for (const auto& [key, row] : catalogue_.rows(def.name)) {
            const Row& held = actual.rows(def.name).at(key);
            for (const ColumnDef& c : def.columns) {
                const Value& want = row.at(c.name);
                const Value& got = held.at(c.name);
                if (same(c, want, got))
                    continue;
                bool cut = want && got && got->size() < want->size() && want->rfind(*got, 0) == 0;
                return rowName(def.name, key) + "." + c.name + " holds " + show(got) +
                       explainMarkers(got) + ", expected " + show(want) + explainMarkers(want) +
                       (cut ? ": stored cut short" : "");
            }
        }
    return "";
}

std::string Oracle::checkControls() const {
    for (const Control& c : controls()) {
        // A hidden window is shown again through a rebuilt list.
        if (!widgetOf(c) || !widgetOf(c)->window()->isVisible())
            continue;
        platform::db::DataSet* set = dataSetOf(c.table);
        if (!set || !set->active() || (set->state() == DataSetState::Browse && set->recNo() < 0))
            continue;
        const std::string shown = shownBy(c);
        const Value field = fieldValue(c.table, c.column);
        std::string expected = field.value_or("");
        if ((c.kind == ControlKind::CheckBox || c.kind == ControlKind::Radio) && expected != "0" &&
            expected != "1")
            expected = "";
        const auto& p = pending_.at(c.table);
        const std::optional<Key> key = currentKey(c.table);
        const std::string t = c.table;
        const std::string token = !p          ? t + "@" + std::to_string(key.value_or(-1))
                                  : p->insert ? "new@" + std::to_string(p->since)
                                              : t + "@" + std::to_string(p->key.value_or(-1));
        auto typed = typedInto_.find(std::string(c.widget) + "|" + c.table);
        bool typedHere = typed != typedInto_.end() && typed->second.first == token &&
                         typed->second.second == shown;
        if (shown != expected && !typedHere)
            return std::string(c.widget) + " shows " + show(shown) + ", but the current row " +
                   (key ? rowName(c.table, *key) : "(new)") + " holds " + c.column + " = " +
                   show(field) + explainMarkers(shown);
        if (set->state() == DataSetState::Insert || !key || (p && p->typed.count(c.column)))
            continue;
        if (!catalogue_.heldOnce(c.table, *key, c.column, field))
            return std::string(c.widget) + " and its dataset show " + rowName(c.table, *key) + "." +
                   c.column + " = " + show(field) + explainMarkers(field) +
                   ", a value that row never held";
    }
    return "";
}

std::string Oracle::checkDetails() const {
    platform::db::DataSet* opis = dataSetOf("ects_opis");
    if (!opis || opis->state() != DataSetState::Browse || opis->recNo() < 0)
        return "";
    const std::optional<Key> master = currentKey("ects_opis");
    for (const TableDef& def : tables()) {
        platform::db::DataSet* set = dataSetOf(def.name);
        if (!isDetail(def.name) || !set || !set->active())
            continue;
        platform::db::Field* id = set->findField("id_opisu");
        if (!id)
            continue;
        for (int i = 0; i < set->displayCount(); ++i) {
            auto cell = set->displayCell(i, id->index());
            std::string want = master ? std::to_string(*master) : "";
            if (!cell.null && cell.text != want)
                return "the detail list " + def.name + " holds a row of description " +
                       std::string(cell.text) + " while description " + want + " is shown";
        }
    }
    return "";
}

std::string Oracle::explainMarkers(const Value& value) const {
    if (!value)
        return "";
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
