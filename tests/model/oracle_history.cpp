// The history the server's triggers keep: every stored change of a
// description or of a detail row has exactly its row, with the right old
// and new values, under the right description. The oracle replays the
// history from the catalogue the run started from; after every step the
// replay must give what the database holds, which compare() has held
// against the oracle's own account.
#include "tests/model/oracle.h"

#include "data/historia_opisu.h"
#include "tests/support/private_server.h"

#include <sstream>

namespace model {

namespace {

std::string shown(const TWartosci& values) {
    std::string out;
    for (const auto& [column, value] : values)
        out += (out.empty() ? "" : ", ") + column + "=" + show(value);
    return "{" + out + "}";
}

} // namespace

// The tables entered here are also the set that checkHistory accepts: a history row of another
// table is an error there. So this must run before the first checkHistory, with the catalogue as
// it stood before the first recorded change.
void Oracle::startHistory(const Catalogue& start) {
    for (const TableDef& t : tables())
        if (t.name == "ects_opis" || isDetail(t.name))
            replayed_[t.name] = start.rows(t.name);
}

// Takes in only the rows added since the last call, applies each to the replay after checking it
// against what the replay holds, then compares the replay with the database in both directions.
// The first difference ends the call, with the rows before it already applied.
std::string Oracle::checkHistory(const Catalogue& actual) {
    const auto rows =
        server_.rows("SELECT id, id_opisu, tabela, id_wiersza, rodzaj, stare, nowe FROM"
                     " www.ects_opis_historia WHERE id > " +
                     std::to_string(historySeen_) + " ORDER BY id");
    for (const auto& r : rows) {
        // Moved on before the row is judged, so a row that fails is not read again by a later
        // call.
        historySeen_ = std::stoll(*r[0]);
        const std::string table = *r[2], kind = *r[4];
        std::ostringstream where;
        where << "history row " << *r[0] << " (" << kind << " of " << table << ")";
        auto found = replayed_.find(table);
        if (found == replayed_.end())
            return where.str() + ": a table the history does not keep";
        std::map<Key, Row>& replay = found->second;
        // A description's own row is known by id_opisu, a detail row by id_wiersza.
        const std::optional<Key> key = wholeKey(table == "ects_opis" ? r[1] : r[3]);
        if (!key)
            return where.str() + ": names no row";
        std::optional<TWartosci> before, after;
        if (r[5])
            before = czytaj_wartosci(*r[5]);
        if (r[6])
            after = czytaj_wartosci(*r[6]);
        // An unset optional can mean a NULL column or text that did not parse; only the second is
        // an error here. Whether NULL is right depends on the kind, judged below.
        if ((r[5] && !before) || (r[6] && !after))
            return where.str() + ": values that are no JSON object";
        auto row = replay.find(*key);
        const TableDef& def = model::table(table);
        if (kind == "insert" || kind == "copy") {
            if (row != replay.end())
                return where.str() + ": adds " + rowName(table, *key) + ", which exists";
            // A new row has no old values and must name as many columns as the table has. A copy
            // is held to the same rule as an insert.
            if (before || !after || after->size() != def.columns.size())
                return where.str() + ": not the whole new row " + (after ? shown(*after) : "");
            Row added;
            for (const auto& [column, value] : *after)
                added[column] = value;
            // row must point at the new entry, as the description check below reads id_opisu
            // through it.
            row = replay.emplace(*key, added).first;
        } else if (kind == "update" || kind == "delete") {
            if (row == replay.end())
                return where.str() + ": changes " + rowName(table, *key) +
                       ", which the history does not hold";
            if (!before || before->empty())
                return where.str() + ": no former values";
            for (const auto& [column, value] : *before)
                if (row->second[column] != value)
                    return where.str() + ": " + column + " was " + show(row->second[column]) +
                           ", the history says " + show(value);
            if (kind == "delete") {
                if (after || before->size() != def.columns.size())
                    return where.str() + ": not the whole former row";
            } else {
                // Equal counts here, and each new column looked up among the old ones below, hold
                // both sides to the same columns.
                if (!after || after->size() != before->size())
                    return where.str() + ": old " + shown(*before) + " and new " +
                           (after ? shown(*after) : "none") + " name other columns";
                for (const auto& [column, value] : *after) {
                    const Value* old = TZmiana_opisu::wartosc(*before, column);
                    if (!old || *old == value)
                        return where.str() + ": " + column + " did not change";
                    row->second[column] = value;
                }
            }
        } else {
            return where.str() + ": an unknown kind";
        }
        // The description the change belongs to, as the row holds it.
        const Value description =
            table == "ects_opis" ? Value(std::to_string(*key)) : row->second["id_opisu"];
        // An update has been applied by now, so a detail row moved from description 4 to 5 must be
        // filed under 5.
        if (description != r[1])
            return where.str() + ": filed under description " + show(r[1]) + ", the row's is " +
                   show(description);
        // Erased last, since the check above still reads the deleted row.
        if (kind == "delete")
            replay.erase(row);
    }
    for (const auto& [table, replay] : replayed_) {
        const std::map<Key, Row>& held = actual.rows(table);
        for (const auto& [key, row] : held) {
            auto r = replay.find(key);
            if (r == replay.end())
                return "the history has no insert of " + rowName(table, key);
            for (const auto& [column, value] : row)
                if (r->second.at(column) != value)
                    return "the history gives " + rowName(table, key) + "." + column + " = " +
                           show(r->second.at(column)) + ", the database holds " + show(value);
        }
        // The other direction: a row deleted without a history row remains in the replay and shows
        // up here.
        for (const auto& [key, row] : replay)
            if (!held.count(key))
                return "the history holds " + rowName(table, key) +
                       ", which the database does not (no delete in the history)";
    }
    return "";
}

} // namespace model
