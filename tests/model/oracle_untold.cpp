// Writes whose outcome the program said it could not tell: the server may
// store them later, once, and the account takes them in when it does.

#include "tests/model/oracle.h"

namespace model {

void Oracle::noteUntold(const Step& step) {
    bool untold = false;
    for (const Box& b : step.boxes)
        untold = untold || b.text.find("nie da się stwierdzić") != std::string::npos;
    if (!untold)
        return;
    // Which write it was the message does not say: any the step tried.
    for (const auto& [t, p] : pendingBefore_) {
        if (!p || !(p->modified || (p->insert && step.posts.count(t))))
            continue;
        Untold u{t, p->insert ? std::nullopt : p->key, {}, false, p->since};
        // A new row: what was typed and the defaults; a change: what was typed.
        if (p->insert)
            u.values = defaults(t);
        if (p->insert && isDetail(t))
            u.values["id_opisu"] = p->master ? Value(std::to_string(*p->master)) : Value();
        for (const auto& [column, w] : p->typed)
            u.values[column] = canonical(table(t).column(column), w.value);
        untold_.push_back(u);
    }
    if (step.deleted)
        untold_.push_back({step.deleted->first, step.deleted->second, {}, true, step.number});
}

bool Oracle::landUntold(const std::string& t, Key key, const Row& row) {
    for (auto u = untold_.begin(); u != untold_.end(); ++u) {
        if (u->table != t || u->remove || (u->key && *u->key != key) ||
            (!u->key && catalogue_.has(t, key)))
            continue;
        bool explains = true, differs = false;
        for (const auto& [column, value] : u->values) {
            const ColumnDef& c = table(t).column(column);
            explains = explains && same(c, row.at(column), value);
            differs = differs || !u->key || !same(c, catalogue_.rows(t).at(key).at(column), value);
        }
        if (!explains || !differs)
            continue;
        if (u->key) {
            // A change: its columns; the rest is compared as ever.
            for (const auto& [column, value] : u->values)
                catalogue_.set(t, key, column, value, Origin::Other);
            untold_.erase(u);
            return false;
        }
        catalogue_.put(t, key, row, Origin::User);
        // The pending insert it came from has its row now.
        if (auto& p = pending_[t]; p && p->insert && p->since == u->since)
            p->landed = key;
        // A copy brings its detail rows along, in the same transaction.
        if (u->copy)
            landedCopies_.insert(key);
        untold_.erase(u);
        return true;
    }
    // A detail row of a copy that landed.
    if (isDetail(t) && !catalogue_.has(t, key))
        if (auto of = wholeKey(row.at("id_opisu")); of && landedCopies_.count(*of)) {
            catalogue_.put(t, key, row, Origin::User);
            return true;
        }
    return false;
}

} // namespace model
