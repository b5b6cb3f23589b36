// What the editor tells of the description in reach: another institute's
// description is shown read-only with a note why, and a description stored
// as new with the navigator is where the keeper goes on.

#include "tests/model/oracle.h"

#include "platform/db/data_set.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_navigator.h"
#include "tests/model/program_view.h"
#include "ui/form_glowna.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace model {

using platform::db::DataSetState;
using platform::ui::NavigatorButton;

std::string Oracle::checkReadOnly() const {
    if (!Forma_glowna || !Forma_glowna->isVisible())
        return "";
    platform::db::DataSet* opis = dataSetOf("ects_opis");
    // Judged only while a row is being browsed. During an edit or insert, or with no current row,
    // the note and the Edit button are not judged.
    if (!opis || !opis->active() || opis->state() != DataSetState::Browse || opis->recNo() < 0)
        return "";
    const TForma_glowna& g = *Forma_glowna;
    const Value institute = fieldValue("ects_opis", "id_instytutu");
    const bool foreign = restricted() && !allowedInstitute(institute);
    const std::string which = rowName("ects_opis", currentKey("ects_opis").value_or(0));
    // Equality checks both directions at once: a note missing on a foreign description and a note
    // left standing on the keeper's own.
    if (g.l_tylko_do_odczytu->isVisible() != foreign)
        return foreign ? which + " of institute " + show(institute) +
                             " is shown without the note that it is read-only"
                       : "the read-only note is shown on " + which + ", which is the keeper's";
    // The name field's read-only flag must equal `foreign`, while the Edit button's enabled state
    // must be its opposite.
    if (g.DBEdit2->isReadOnly() != foreign ||
        g.DBNavigator1->button(NavigatorButton::Edit)->isEnabled() == foreign)
        return which + (foreign ? " is another institute's, yet its name or Edit is open to changes"
                                : " is the keeper's, yet its name or Edit is closed to changes");
    if (!foreign)
        return "";
    const auto key = wholeKey(institute);
    const auto& names = names_.at("id_instytutu");
    // Without a usable key or a known name the wording is not judged, only that the note is shown.
    // Otherwise the sentence is searched for, so the note may say more around it.
    const auto name = key ? names.find(*key) : names.end();
    const std::string note = toStd(g.l_tylko_do_odczytu->text());
    if (name != names.end() &&
        note.find("Opis instytutu " + name->second + " — tylko do odczytu") == std::string::npos)
        return "the read-only note on " + which + " says " + show(note) + ", not naming " +
               show(name->second);
    return "";
}

// Applies only when a post stored a description that was an insert before the step. After an error
// or a fault the keeper's place is not judged, as the row may not have been stored.
std::string Oracle::checkNewDescription(const Step& step) const {
    if (!step.posts.count("ects_opis") || step.errorShown() || step.faultInside() || !Forma_glowna)
        return "";
    auto before = pendingBefore_.find("ects_opis");
    if (before == pendingBefore_.end() || !before->second || !before->second->insert)
        return "";
    std::optional<Key> stored;
    // An entry without a key is skipped: the row is known to be stored, but not which one it is.
    // If several have keys, the last one counts.
    for (const auto& [t, key] : storedThisStep_)
        if (t == "ects_opis" && key)
            stored = key;
    if (!stored)
        return "";
    const std::vector<Key> listed = listedKeys();
    const auto list = listRow();
    const auto editor = currentKey("ects_opis");
    auto name = [](std::optional<Key> k) { return k ? rowName("ects_opis", *k) : "no row"; };
    // Whether the new row is listed decides what is right. If it is, list and editor must both
    // stand on it; comparing optionals makes "no row" a mismatch as well.
    if (std::find(listed.begin(), listed.end(), *stored) != listed.end()) {
        if (list != stored || editor != stored)
            return "the new " + name(stored) + " was stored and is listed, but the list stands on " +
                   name(list) + " and the editor on " + name(editor);
        return "";
    }
    // A row that is not in the list cannot be selected there, so the editor has to follow the
    // list's row instead. With an empty list there is nothing to compare.
    if (list && editor != list)
        return "the new " + name(stored) + " is not listed; the editor stands on " + name(editor) +
               ", not on the list's " + name(list);
    // The editor may now show another description, so a focus left in its panel would send the
    // keeper's next typing there.
    QWidget* focus = QApplication::focusWidget();
    if (focus && Forma_glowna->Panel_prawy->isAncestorOf(focus))
        return "the new " + name(stored) + " is not listed, and the focus stays in " +
               toStd(focus->objectName()) + ", a field of " + name(editor);
    return "";
}

} // namespace model
