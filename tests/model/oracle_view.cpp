// What the windows show, against the account: the editor's controls and
// lookups, the row a store left, the detail lists, the description list
// and what printing leaves behind.

#include "tests/model/oracle.h"

#include "data/modul_danych.h"
#include "platform/db/data_set.h"
#include "platform/db/field.h"
#include "platform/db/table.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo.h"
#include "platform/ui/filter_combo_box.h"
#include "platform/ui/find_box.h"
#include "tests/model/program_view.h"
#include "ui/form_glowna.h"

#include <QCheckBox>
#include <QWidget>

#include <algorithm>
#include <filesystem>

using platform::db::DataSetState;

namespace model {

namespace {

// "Podstaw." has two states: anything but 1 shows unticked.
std::string displayed(const ColumnDef& c, ControlKind kind, const Value& v) {
    // A null or "0" in that column gives "0" here, so an unticked box matches either one.
    if (kind == ControlKind::CheckBox && c.name == "podstawowa")
        return v == Value("1") ? "1" : "0";
    // Other check boxes and radio groups have a third state: "0" and "1" stand as they are, while
    // a null or, say, "2" gives "", the greyed or unchosen look.
    if (kind == ControlKind::CheckBox || kind == ControlKind::Radio)
        return v == Value("0") || v == Value("1") ? *v : "";
    return v.value_or("");
}

// Numbers in edit boxes are compared by value, everything else letter by letter. For a Decimal
// column holding "2.5" a shown "2,5" is turned into "2.5" before both sides go through canonical.
// Since this also lets a shown "2.5" pass, checkControls looks for the decimal point separately.
bool shownAs(const ColumnDef& c, ControlKind kind, const std::string& shown, const Value& v) {
    const std::string want = displayed(c, kind, v);
    if (c.kind != Kind::Text && kind == ControlKind::Edit) {
        // A decimal comma, as the keeper writes numbers.
        std::string pointed = shown;
        // Only Decimal columns get their comma replaced; in a column of another numeric kind a
        // comma stays in the text and goes to canonical as it is.
        if (c.kind == Kind::Decimal)
            std::replace(pointed.begin(), pointed.end(), ',', '.');
        return canonical(c, Value(pointed)) == canonical(c, Value(want));
    }
    return shown == want;
}

// How the find box compares: letter case and Polish accents aside, except
// for "ł", which is a letter of its own. Nothing when the text holds a
// character whose comparison is not modelled here.
std::optional<std::string> folded(const Value& value) {
    // A null folds to an empty text, not to nothing, so a row with one null column can still be
    // judged by its other column. The caller tests for null itself before searching.
    if (!value)
        return std::string();
    // Both letter cases are listed because the lowering below handles only A to Z. "ł" is left
    // out, so a text holding it folds to nothing and checkList leaves the row unjudged.
    static const std::map<std::u32string, char> accents{
        {U"ąĄ", 'a'}, {U"ćĆ", 'c'}, {U"ęĘ", 'e'}, {U"ńŃ", 'n'},
        {U"óÓ", 'o'}, {U"śŚ", 's'}, {U"źŹżŻ", 'z'}};
    std::string out;
    // Goes by whole code points, not bytes, so that an accented letter is one character to look
    // up. "Świat 2" becomes "swiat 2"; "Łan" gives nothing at its first letter.
    for (uint c : QString::fromStdString(*value).toUcs4()) {
        if (c < 0x80) {
            out += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            continue;
        }
        bool known = false;
        for (const auto& [letters, base] : accents)
            if (letters.find(char32_t(c)) != std::u32string::npos) {
                out += base;
                known = true;
            }
        if (!known)
            return std::nullopt;
    }
    return out;
}

} // namespace

// Judges one field of a table's current row and returns "" when it is right or there is nothing to
// judge it by. The order of the cases matters: a typed value comes first because it overrides both
// the start values of a new row and the stored values of an old one.
std::string Oracle::judgeField(const std::string& t, const std::string& column, const Value& value,
                               const std::string& where) const {
    platform::db::DataSet* set = dataSetOf(t);
    if (!set || !set->active())
        return "";
    const ColumnDef& c = table(t).column(column);
    // Every table asked about needs an entry in pending_, even with no edit going on, since at()
    // throws without one.
    const auto& p = pending_.at(t);
    if (p && p->typed.count(column)) {
        const Value& typed = p->typed.at(column).value;
        // The typed value is compared through same, by the column's kind, rather than as raw text.
        return same(c, value, typed) ? ""
                                     : where + " holds " + show(value) + explainMarkers(value) +
                                           ", but " + show(typed) + " was typed for it";
    }
    // A new row is empty until stored, but for what the program gives it;
    // the server's defaults come then.
    if (set->state() == DataSetState::Insert) {
        // The link of a new detail row comes from its description, not from newRowValue, so the
        // comparison below would not fit it.
        if (isDetail(t) && column == "id_opisu")
            return "";
        // Unlike the typed case this comparison is exact: a null where an empty text is expected,
        // or the other way round, is reported.
        const Value given = newRowValue(t, column);
        return value == given ? ""
                              : where + " holds " + show(value) + explainMarkers(value) +
                                    " in a new row, which starts with " + show(given);
    }
    // Inserting was dealt with above, so no key here means that the dataset stands on no row.
    const std::optional<Key> key = currentKey(t);
    if (!key)
        return "";
    // A row missing from the account is accepted only if another client removed it, as the program
    // may not have read that yet. Otherwise it shows something that was never there.
    if (!catalogue_.has(t, *key))
        return catalogue_.removedByOther(t, *key)
                   ? ""
                   : where + " shows " + rowName(t, *key) + ", a row that was never stored";
    // More than one value can be right for a stored column, so the account is asked whether this
    // one may show, not whether it equals the current one.
    if (catalogue_.showable(t, *key, column, value))
        return "";
    // Joins every acceptable value for the message, for example "A or B", so that a failure tells
    // all that would have passed.
    std::string held;
    for (const Value& v : catalogue_.showableValues(t, *key, column))
        held += (held.empty() ? "" : " or ") + show(v);
    return where + " shows " + rowName(t, *key) + "." + column + " = " + show(value) +
           explainMarkers(value) + ", but that row holds " + held;
}

// Works in two stages for each control: the control against its field, then the field against the
// account through judgeField. The message thus tells a control that was not refreshed from a field
// that holds the wrong data. The first failure ends the check.
std::string Oracle::checkControls() const {
    for (const Control& c : controls()) {
        // A hidden window is shown again through a rebuilt list.
        if (!widgetOf(c) || !widgetOf(c)->window()->isVisible())
            continue;
        // While browsing, a negative recNo means no current row and nothing to compare. In an edit
        // or insert the check goes on whatever recNo says.
        platform::db::DataSet* set = dataSetOf(c.table);
        if (!set || !set->active() || (set->state() == DataSetState::Browse && set->recNo() < 0))
            continue;
        const std::string shown = shownBy(c);
        const Value field = fieldValue(c.table, c.column);
        if (!shownAs(table(c.table).column(c.column), c.kind, shown, field))
            return std::string(c.widget) + " shows " + show(shown) + ", but its field " + c.column +
                   " holds " + show(field) + explainMarkers(shown);
        // A point is accepted only while the column has a typed value pending, since the keeper
        // may have typed it so. A number that came from the server must show as "2,5", not "2.5".
        const auto& typing = pending_.at(c.table);
        if (table(c.table).column(c.column).kind == Kind::Decimal &&
            shown.find('.') != std::string::npos && !(typing && typing->typed.count(c.column)))
            return std::string(c.widget) + " shows " + show(shown) +
                   " with a decimal point, not the comma a Polish keeper writes";
        std::string failure = judgeField(c.table, c.column, field, c.widget);
        if (!failure.empty())
            return failure;
    }
    return "";
}

// Gives the name a lookup should show for a key. A null key, one that is not a whole number and
// one without a name all give "", an empty lookup.
std::string Oracle::lookupText(const std::string& column, const Value& key,
                               const Value& language) const {
    auto k = wholeKey(key);
    if (!k)
        return "";
    // The names for this column come from the account's own rows, because they can change during a
    // run; the other lookups use the lists in names_.
    if (column == "forma_zajec") {
        if (!catalogue_.has("ects_formy_zajec", *k))
            return "";
        // Only language "2" picks the second name; "1", a null and any other value pick the first.
        // checkLookups makes up for this when the language is unknown.
        const char* name = language == Value("2") ? "forma_a" : "forma";
        return catalogue_.rows("ects_formy_zajec").at(*k).at(name).value_or("");
    }
    // The column must be one that names_ knows, as at() throws for others; an unknown key merely
    // gives "".
    const auto& names = names_.at(column);
    auto found = names.find(*k);
    return found == names.end() ? "" : found->second;
}

// Judges the editor's lookups, each by the key in its field and then by the text shown for that
// key. It needs a visible main window and a current or edited description, or it has nothing to
// say.
std::string Oracle::checkLookups() const {
    platform::db::DataSet* opis = dataSetOf("ects_opis");
    if (!Forma_glowna || !Forma_glowna->isVisible() || !opis || !opis->active() ||
        (opis->state() == DataSetState::Browse && opis->recNo() < 0))
        return "";
    const Value language = fieldValue("ects_opis", "id_jez");
    for (const LookupControl& l : lookupControls()) {
        auto* combo = Forma_glowna->findChild<platform::ui::DbLookupCombo*>(l.widget);
        const Value key = fieldValue("ects_opis", l.column);
        // The key is judged first, so that a later complaint about the text is about the name and
        // not about a wrong key.
        std::string failure =
            judgeField("ects_opis", l.column, key, std::string(l.widget));
        if (!failure.empty())
            return failure;
        const std::string shown = toStd(combo->shownText());
        std::string want = lookupText(l.column, key, language);
        bool ok = shown == want;
        // With a null language and a form named "X" in one column and "Y" in the other, want is
        // "X", and this accepts "Y" too.
        if (l.column == std::string("forma_zajec") && language != Value("1") &&
            language != Value("2"))
            // A description of no known language keeps the names last shown.
            ok = ok || shown == lookupText(l.column, key, Value("2"));
        if (l.column == std::string("forma_zajec") && !ok && key)
            // The dictionary may show a name another client has changed
            // since, or one being typed in the dictionary's window.
            if (auto k = wholeKey(*key); k && catalogue_.has("ects_formy_zajec", *k)) {
                const auto& typing = pending_.at("ects_formy_zajec");
                // Both names are tried whatever the language is, so an older name passes in either
                // column.
                for (const char* name : {"forma", "forma_a"}) {
                    ok = ok || catalogue_.showable("ects_formy_zajec", *k, name, Value(shown));
                    // A name that was empty shows as nothing.
                    ok = ok || (shown.empty() &&
                                catalogue_.showable("ects_formy_zajec", *k, name, Value()));
                    // The typed name counts only if the dictionary's pending edit is on this same
                    // row; text typed for another form explains nothing here.
                    ok = ok || (typing && typing->key == *k && typing->typed.count(name) &&
                                typing->typed.at(name).value == Value(shown));
                }
            }
        // A form whose delete the program was not told of keeps its name.
        if (l.column == std::string("forma_zajec") && !ok && key)
            if (auto k = wholeKey(*key))
                ok = catalogue_.removedByOther("ects_formy_zajec", *k);
        // The allowances above have only widened ok, so the message names the plain expected text
        // and not the other texts that would have passed.
        if (!ok)
            return std::string(l.widget) + " shows " + show(shown) + " for " +
                   l.column + " = " + show(key) + ", which is " + show(want);
    }
    return "";
}

// After a store the program shows the row as the server keeps it.
std::string Oracle::checkStoredRows() const {
    // A dataset that has left the stored row or is being edited again is skipped, as its fields no
    // longer show what the store left behind. So is a row that is no longer on the server.
    for (const auto& [t, key] : storedThisStep_) {
        platform::db::DataSet* set = dataSetOf(t);
        if (!key || !set || set->state() != DataSetState::Browse || currentKey(t) != key ||
            !actual_->has(t, *key))
            continue;
        // Goes through every column, not just the typed ones, so that a value the server filled in
        // or altered while storing must also have reached the program.
        for (const ColumnDef& c : table(t).columns) {
            const Value held = fieldValue(t, c.name);
            const Value stored = actual_->rows(t).at(*key).at(c.name);
            if (!same(c, held, stored))
                return "after storing " + rowName(t, *key) + " the program's row holds " + c.name +
                       " = " + show(held) + explainMarkers(held) + ", but the stored row " +
                       show(stored);
        }
    }
    return "";
}

// Checks each detail list from the outside in: the grid against its dataset, then each held row
// against the description it should belong to, and last the account's rows against those held. The
// last step finds rows that are missing, which the others cannot.
std::string Oracle::checkDetails() const {
    platform::db::DataSet* opis = dataSetOf("ects_opis");
    if (!opis || !opis->active())
        return "";
    for (const DetailList& d : detailLists()) {
        platform::db::DataSet* set = dataSetOf(d.table);
        if (!set || !set->active())
            continue;
        // The grid shows its dataset's rows.
        if (Forma_glowna) {
            auto* grid = Forma_glowna->findChild<platform::ui::DbGrid*>(d.grid);
            // Without this field only the number of rows is compared; the cells are skipped.
            platform::db::Field* text = set->findField(d.column);
            if (grid->model()->rowCount() != set->displayCount())
                return std::string(d.grid) + " shows " +
                       std::to_string(grid->model()->rowCount()) + " rows of " +
                       std::to_string(set->displayCount());
            // The row counts were found equal above, so one index serves both the grid and the
            // dataset.
            for (int r = 0; text && r < set->displayCount(); ++r) {
                std::string cell = toStd(grid->model()->index(r, 0).data().toString());
                if (cell != set->displayCell(r, text->index()).text)
                    return std::string(d.grid) + " row " + std::to_string(r) + " shows " +
                           show(cell) + ", not its row's " +
                           show(std::string(set->displayCell(r, text->index()).text));
            }
        }
        // Whose rows: the description shown, or while a new one is being
        // added, the one shown before, which the rows tell.
        std::optional<Key> master =
            opis->state() == DataSetState::Insert ? std::nullopt : currentKey("ects_opis");
        // Read once, then used both to find the owner and to look for strange or missing rows.
        const std::vector<Key> shown = heldKeys(d.table);
        if (opis->state() == DataSetState::Insert) {
            // With rows 7 and 8 both of description 3, the owner becomes 3. If the rows disagree
            // the last known one decides, and the loop below then reports a row of another
            // description.
            for (Key k : shown)
                if (catalogue_.has(d.table, k))
                    master = wholeKey(catalogue_.rows(d.table).at(k).at("id_opisu"));
            // No held row is known to the account, so nothing tells whose list this is and it
            // cannot be judged.
            if (!master)
                continue;
        }
        if (!master)
            continue;
        // Made into text because the columns in the account are compared as text.
        const Value owner = std::to_string(*master);
        for (Key k : shown) {
            // As in judgeField, only a removal by another client excuses a row that the account
            // does not have.
            if (!catalogue_.has(d.table, k)) {
                if (catalogue_.removedByOther(d.table, k))
                    continue;
                return "the detail list " + std::string(d.table) + " shows " + rowName(d.table, k) +
                       ", a row that was never stored";
            }
            const Value of = catalogue_.rows(d.table).at(k).at("id_opisu");
            if (!catalogue_.showable(d.table, k, "id_opisu", owner))
                return "the detail list " + std::string(d.table) + " shows " + rowName(d.table, k) +
                       " of description " + show(of) + " while description " +
                       std::to_string(*master) + " is shown";
        }
        // Rows that could not be read after a store or a cancel show as
        // none, until the next move reads them.
        auto* detail = dynamic_cast<platform::db::Table*>(set);
        // Excuses only an empty list. One that holds some rows is still searched for missing ones.
        if (shown.empty() && detail && !detail->masterRowsRead())
            continue;
        // A new row whose post could not be told, and which the server did
        // store: the program still shows it as the row being added, until
        // its next post finds it stored.
        auto stillAdded = [&](Key k) {
            // landUntold sets landed when it finds the row on the server, which ties the row being
            // added to key k. The dataset must still be inserting; after that the row has to be
            // among those held.
            auto p = pending_.find(d.table);
            return p != pending_.end() && p->second && p->second->insert &&
                   p->second->landed == k && set->state() == DataSetState::Insert;
        };
        // Now the other way round: each row the account gives this description must be held,
        // unless another client added it, which the program may not have read, or it is the row
        // still being added.
        for (const auto& [k, row] : catalogue_.rows(d.table))
            if (row.at("id_opisu") == owner &&
                std::find(shown.begin(), shown.end(), k) == shown.end() &&
                !catalogue_.addedByOther(d.table, k) && !stillAdded(k))
                return "the detail list " + std::string(d.table) + " of description " +
                       std::to_string(*master) + " does not show its row " + rowName(d.table, k);
    }
    return "";
}

// The first part holds after any step: the grid matches its dataset and no cell shows a value the
// account rules out. The second part, which rows are listed, is judged only after an undisturbed
// rebuild, because between rebuilds the list may lag behind the catalogue.
std::string Oracle::checkList(const Step& step) const {
    if (!ModulDanych || !Forma_glowna || !Forma_glowna->isVisible())
        return "";
    platform::db::Query& list = ModulDanych->ZQ_ects_opis;
    const std::vector<Key> listed = listedKeys();
    // An inactive list must show no rows at all.
    if (Forma_glowna->grid_opisy->model()->rowCount() != (list.active() ? list.displayCount() : 0))
        return "the description list shows " +
               std::to_string(Forma_glowna->grid_opisy->model()->rowCount()) + " rows of " +
               std::to_string(list.displayCount());
    if (list.active()) {
        platform::db::Field* id = list.findField("id_opisu");
        for (int r = 0; id && r < list.displayCount(); ++r) {
            auto key = wholeKey(list.displayCell(r, id->index()).text);
            if (!key)
                continue;
            if (!catalogue_.has("ects_opis", *key)) {
                if (catalogue_.removedByOther("ects_opis", *key))
                    continue;
                return "the description list shows description " + std::to_string(*key) +
                       ", which was never stored";
            }
            for (const char* column : {"kod_przedmiotu", "nazwa", "sem", "punkty"}) {
                auto cell = list.displayCell(r, list.field(column).index());
                // Keeps a null apart from an empty text, since the cell's text alone would not
                // tell them apart.
                Value v = cell.null ? Value() : Value(std::string(cell.text));
                if (!catalogue_.showable("ects_opis", *key, column, v))
                    return "the description list shows " + std::string(column) + " = " + show(v) +
                           explainMarkers(v) + " for description " + std::to_string(*key) +
                           ", which holds " +
                           show(catalogue_.rows("ects_opis").at(*key).at(column));
            }
        }
    }
    // After a fault or an error the rebuild may not have gone through, so the exact contents
    // cannot be demanded.
    if (!step.listRebuilt || step.faultInside() || step.errorShown())
        return "";
    // Right after the list was built anew: exactly what the filters let through.
    TForma_glowna& g = *Forma_glowna;
    const std::string unit = toStd(g.combo_instytut->text());
    const std::string language = toStd(g.Combo_jezyk->text());
    const std::string semester = toStd(g.combo_semestr->text());
    const bool archival = g.check_pokaz_archiwalne->isChecked();
    // Holds a text even when the box is empty, which is why it is dereferenced below without a
    // test.
    const Value sought = toStd(g.e_szukaj->text());
    // Turns the chosen name back into a key. For a restricted user only his own institutes count,
    // so one of the same name outside them is not picked; 0 means that none was found.
    auto unitKey = [&]() -> Key {
        for (const auto& [k, name] : names_.at("id_instytutu"))
            if (name == unit && (!restricted() || institutes_->count(k)))
                return k;
        return 0;
    };
    const auto wantedSemester = wholeKey(semester);
    std::vector<Key> want, unjudged;
    for (const auto& [k, row] : catalogue_.rows("ects_opis")) {
        // A null column has no whole key and so equals no wanted value: a row without a semester
        // fails any semester filter.
        auto has = [&](const char* column, Key value) { return wholeKey(row.at(column)) == value; };
        // A semester text that is not a whole number lets nothing through. This also guards the
        // dereference of wantedSemester below, which is reached only while passes still holds.
        bool passes = k > 0 && (semester.empty() || wantedSemester);
        passes = passes && (unit.empty() || has("id_instytutu", unitKey()));
        // Applies even with no institute chosen: a restricted user gets only rows of his
        // institutes, and none whose institute is null.
        passes = passes && (!restricted() || (wholeKey(row.at("id_instytutu")) &&
                                              institutes_->count(*wholeKey(row.at("id_instytutu")))));
        passes = passes && (language.empty() ||
                            has("id_jez", language == "Polski" ? 1 : language == "Angielski" ? 2 : 0));
        passes = passes && (semester.empty() || has("sem", *wantedSemester));
        auto flag = wholeKey(row.at("archiwalny"));
        // With archival rows shown, flags 0 and 1 both pass; with them hidden only 0 does. A null
        // flag fails either way.
        passes = passes && flag && (archival ? *flag >= 0 : *flag == 0);
        // The search comes last, so only rows that passed every other filter can end up unjudged.
        if (passes && !sought->empty()) {
            auto piece = folded(sought), name = folded(row.at("nazwa")),
                 code = folded(row.at("kod_przedmiotu"));
            if (!piece || !name || !code) {
                // The row goes into neither side of the comparison. A sought text that cannot be
                // folded does this to every row that gets here.
                unjudged.push_back(k);
                continue;
            }
            // Either column may hold the piece, at any place in it: "ana" finds "Analiza" by its
            // folded name.
            bool found = (row.at("nazwa") && name->find(*piece) != std::string::npos) ||
                         (row.at("kod_przedmiotu") && code->find(*piece) != std::string::npos);
            passes = found;
        }
        if (passes)
            want.push_back(k);
    }
    // Only unjudged rows are dropped. One that fails another filter stays in and shows up as a
    // difference, even when the find text could not be compared.
    std::vector<Key> got;
    for (Key k : listed)
        if (std::find(unjudged.begin(), unjudged.end(), k) == unjudged.end())
            got.push_back(k);
    // want follows the order of the account's rows, so the order on screen is left out of the
    // comparison.
    std::sort(got.begin(), got.end());
    if (got != want) {
        auto text = [](const std::vector<Key>& keys) {
            std::string out;
            for (Key k : keys)
                out += (out.empty() ? "" : ",") + std::to_string(k);
            return "{" + out + "}";
        };
        return "the list built from the filters (institute " + show(unit) + ", language " +
               show(language) + ", semester " + show(semester) + ", archival " +
               (archival ? "shown" : "hidden") + ", find " + show(sought) + ") holds " + text(got) +
               ", but the catalogue gives " + text(want);
    }
    return "";
}

// Printing must leave the list's row, the editor's row and the pending edits as they were. The
// positions are compared with those noted in the step before the action.
std::string Oracle::checkPrint(const Step& step) const {
    if (!step.print)
        return "";
    if (listRow() != step.listRowBefore || currentKey("ects_opis") != step.editorRowBefore)
        return "printing moved the list or the editor";
    // An untouched new detail row goes when the focus leaves its list, as
    // it does for the progress window; nothing is lost with it.
    for (const std::string& t : endedThisStep_) {
        const auto& p = pendingBefore_.at(t);
        if (!(p && p->insert && !p->modified))
            return "printing ended the pending edit of " + t;
    }
    std::error_code error;
    if (step.boxes.empty() && std::filesystem::file_size(step.printFile, error) == 0)
        return "printing said nothing, yet wrote no file " + step.printFile;
    return "";
}

} // namespace model
