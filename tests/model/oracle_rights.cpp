// Whose descriptions a keeper may change: those of his institutes, as the
// account holds them, and their detail rows.

#include "tests/model/oracle.h"

namespace model {

bool Oracle::allowedInstitute(const Value& institute) const {
    if (!restricted())
        return true;
    auto n = wholeKey(institute);
    return n && institutes_->count(*n) > 0;
}

std::optional<Key> Oracle::descriptionOf(const std::string& table, Key key) const {
    if (table == "ects_opis")
        return key;
    if (!catalogue_.has(table, key))
        return std::nullopt;
    return wholeKey(catalogue_.rows(table).at(key).at("id_opisu"));
}

bool Oracle::foreignDescription(std::optional<Key> description) const {
    if (!restricted())
        return false;
    if (!description || !catalogue_.has("ects_opis", *description))
        return true;
    return !allowedInstitute(catalogue_.rows("ects_opis").at(*description).at("id_instytutu"));
}

bool Oracle::foreign(const std::string& table, const Pending& p) const {
    if (!restricted() || table == "ects_formy_zajec")
        return false;
    if (table == "ects_opis") {
        auto typed = p.typed.find("id_instytutu");
        if (typed != p.typed.end() && !allowedInstitute(typed->second.value))
            return true;
        if (p.insert)
            return typed == p.typed.end(); // a new description with no institute
        return foreignDescription(p.key);
    }
    return foreignDescription(p.insert ? p.master : descriptionOf(table, *p.key));
}

} // namespace model
