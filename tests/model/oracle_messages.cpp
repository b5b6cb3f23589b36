// Every message the program shows must have a cause that the account and
// the user's action predict; every question must have been asked for.

#include "tests/model/oracle.h"

#include "data/modul_danych.h"
#include "platform/db/data_set.h"
#include "platform/ui/filter_combo_box.h"
#include "tests/model/program_view.h"
#include "ui/form_glowna.h"
#include "ui/form_slowniki.h"

#include <algorithm>
#include <regex>

using platform::db::DataSetState;

namespace model {

namespace {

// The whole text must be digits with at most a leading minus: "-3" passes, while "", "+3", "3.0"
// and " 3" do not.
bool isWholeNumber(const std::string& text) {
    static const std::regex number("-?[0-9]+");
    return std::regex_match(text, number);
}

// Searches anywhere in the text, so a pattern that must cover the start or the end carries its own
// ^ or $. The groups in found point into text, which must outlive them, and a miss overwrites
// found as well.
bool matches(const std::string& text, const char* pattern, std::smatch* found = nullptr) {
    std::smatch m;
    bool hit = std::regex_search(text, m, std::regex(pattern));
    if (found)
        *found = m;
    return hit;
}

} // namespace

// An empty column or value stands for any, so a caller passes just what the message told it. True
// when some write of the step, or a value typed into an edit pending before or after it, is one
// its column refuses.
bool Oracle::refusedValuePending(const Step& step, const std::string& column,
                                 const std::string& value) const {
    auto refused = [&](const std::string& t, const Write& w) {
        if (!column.empty() && w.column != column)
            return false;
        if (!value.empty() && w.value != Value(value))
            return false;
        return !refusal(table(t).column(w.column), w.value).empty();
    };
    for (const Write& w : step.writes)
        if (refused(w.table, w))
            return true;
    // Both maps are needed: an edit that ended in the step is only in the first, one begun in it
    // only in the second.
    for (const PendingEdits* edits : {&pendingBefore_, &pending_})
        for (const auto& [t, p] : *edits)
            if (p)
                for (const auto& [c, w] : p->typed)
                    if (refused(t, w))
                        return true;
    return false;
}

// "" when the box has a cause, else why it may not come.
std::string Oracle::causeOf(const Step& step, const Box& box) const {
    // The tests run in order, and one that recognises the text mostly returns its verdict at once,
    // so a new pattern must stand before any broader one that would also match.
    const std::string& text = box.text;
    std::smatch m;
    auto anyPending = [&](auto&& test) {
        for (const PendingEdits* edits : {&pendingBefore_, &pending_})
            for (const auto& [t, p] : *edits)
                if (p && test(t, *p))
                    return true;
        return false;
    };

    if (text == "Delete record?")
        return step.deleteAsked ? "" : "nobody pressed Delete";
    // Teaching forms are left out, as the dictionaries window asks about them in a question of its
    // own. An edit that is pending but unmodified does not justify the question.
    if (matches(text, "^Opis ma niezapisane zmiany\\. Czy zapisać je przed zamknięciem okna\\?$"))
        return step.closing && anyPending([](const std::string& t, const Pending& p) {
                   return t != "ects_formy_zajec" && p.modified;
               })
                   ? ""
                   : "no description edit was pending when the window closed";
    if (text == "Słownik form prowadzenia zajęć ma niezapisane zmiany. Czy zapisać je przed "
                "zamknięciem okna?")
        return step.dictionaryClosing && anyPending([](const std::string& t, const Pending& p) {
                   return t == "ects_formy_zajec" && p.modified;
               })
                   ? ""
                   : "no teaching-forms edit was pending when the dictionary closed";
    if (matches(text, "^Skopiować "))
        return step.import ? "" : "Import was not chosen";
    // A teaching form that descriptions name is not deleted; the refusal
    // counts them. (Quoted values may hold line breaks, which "." skips.)
    if (matches(text,
                "^Formy „([\\s\\S]*)” nie można usunąć: (używa|używają) jej ([0-9]+) ([a-zó]+)\\.$",
                &m)) {
        if (!step.deleted || step.deleted->first != "ects_formy_zajec")
            return "no teaching form was deleted";
        const Key form = step.deleted->second;
        const long long said = std::stoll(m[3]), uses = formUses(form);
        // An untold write may or may not have landed, so the count may lie in a range: 3 known
        // uses and 2 untold ones allow 3, 4 or 5.
        if (said < uses || said > uses + untoldFormUses(form))
            return "it says " + std::to_string(said) + " descriptions name form " +
                   std::to_string(form) + ", but " + std::to_string(uses) + " do";
        const long long units = said % 10, tens = said % 100;
        // Polish takes the "few" form when the last digit is 2 to 4, except for 12 to 14; tens
        // holds the last two digits. So 22 gives "używają jej 22 opisy", 12, 21 and 112 take
        // "używa" and "opisów", and 1 gives "używa jej 1 opis".
        const bool few = said != 1 && units >= 2 && units <= 4 && (tens < 12 || tens > 14);
        const std::string noun = said == 1 ? "opis" : few ? "opisy" : "opisów";
        if (m[2] != (few ? "używają" : "używa") || m[4] != noun)
            return "\"" + m[2].str() + " jej " + m[3].str() + " " + m[4].str() +
                   "\" is not Polish for the count";
        // The name need only be one the account counts as showable for this form. Empty quotes are
        // also right where a NULL name is showable.
        if (!catalogue_.showable("ects_formy_zajec", form, "forma", m[1].str()) &&
            !(m[1].str().empty() &&
              catalogue_.showable("ects_formy_zajec", form, "forma", std::nullopt)))
            return "the form is named " + show(m[1].str()) + ", which form " +
                   std::to_string(form) + " never held";
        return "";
    }
    // Ending the program covers all tables, so a modified teaching form is a cause here as much as
    // a description. The pattern has no ^, which leaves the words before it open.
    if (matches(text, "niezapisane zmiany\\. Czy zapisać je przed zamknięciem programu\\?$"))
        return step.ending &&
                       anyPending([](const std::string&, const Pending& p) { return p.modified; })
                   ? ""
                   : "nothing was pending when the program ended";

    // A listed description another keeper deleted is skipped and named.
    auto goneListed = [this] {
        for (Key k : listedKeys())
            if (catalogue_.removedByOther("ects_opis", k))
                return true;
        return false;
    };
    // This test can only reject. With a listed description gone, the text goes on to the tests
    // below, which still ask for the print or the Import it belongs to.
    if (matches(text, "Pominięto opisy usunięte w międzyczasie przez innego użytkownika") &&
        !goneListed())
        return "no listed description was deleted by another keeper";
    if (matches(text, "^Opisy z listy zostały w międzyczasie usunięte przez innego użytkownika"))
        return step.print && goneListed() ? "" : "no listed description was deleted meanwhile";
    if (matches(text, "^Pominięto opisy usunięte"))
        return step.print ? "" : "nothing was printed";
    if (box.copiedCount || matches(text, "^Wybranego opisu nie ma już na liście"))
        return step.import ? "" : "Import was not chosen";
    if (matches(text, "^Przerwano\\."))
        return step.importCancelled ? "" : "nobody cancelled Import";
    // restricted() has to come first: institutes_ holds no value for an unrestricted keeper and
    // must not be dereferenced then.
    if (matches(text, "^Nie masz uprawnień do instytutu, do którego Import kopiuje opisy"))
        return step.import && restricted() && !institutes_->count(15)
                   ? ""
                   : "the keeper may copy into institute 15";
    if (text == "Opis musi należeć do jednego z Twoich instytutów - zmiany nie zostały zapisane.") {
        // Post stores even an untouched new row.
        bool cause = anyPending([&](const std::string& t, const Pending& p) {
            // An untouched new row counts only when the step posted its table; an existing row
            // must have been modified.
            return (p.modified || (p.insert && step.posts.count(t))) && foreign(t, p);
        });
        cause =
            cause || (step.deleted && isDetail(step.deleted->first) &&
                      foreignDescription(descriptionOf(step.deleted->first, step.deleted->second)));
        return cause ? "" : "nothing pending or deleted belongs to another institute";
    }
    // A pending edit's row another keeper changed or deleted: the store
    // asks what to do; a row gone from under a move says so.
    auto pendingRow = [&](bool deleted) {
        // A new row is left out, having no stored version that another keeper could change. The
        // flag picks the case: true wants the row absent from the account, false wants it still
        // there.
        return anyPending([&](const std::string& t, const Pending& p) {
            return p.modified && !p.insert && p.key && changedSinceRead(t, p) &&
                   deleted == !catalogue_.has(t, *p.key);
        });
    };
    if (matches(text, "^Ten wpis zmienił w międzyczasie inny użytkownik - Twoje zmiany nie "
                      "zostały zapisane\\.\n\nPokazać wersję zapisaną przez tamtego użytkownika")) {
        if (!box.conflict)
            return "another keeper's change was told without asking what to do with the edit";
        return !conflictedThisStep_.empty() || pendingRow(false)
                   ? ""
                   : "no pending edit's row was changed by another keeper";
    }
    if (matches(text, "^Ten wpis usunął w międzyczasie inny użytkownik - Twoje zmiany nie "
                      "zostały zapisane\\.\n\nPorzucić Twoje zmiany")) {
        if (!box.conflict)
            return "another keeper's deletion was told without asking what to do with the edit";
        return pendingRow(true) ? "" : "no pending edit's row was deleted by another keeper";
    }
    if (text == "Ten wpis usunął w międzyczasie inny użytkownik.") {
        bool gone = false;
        for (Key k : heldKeys("ects_opis"))
            gone = gone || catalogue_.removedByOther("ects_opis", k);
        return gone || goneListed() ? "" : "no description was deleted by another keeper";
    }
    if (text == "Najpierw zapisz nowy wpis, a potem dodawaj do niego wiersze.") {
        platform::db::DataSet* opis = dataSetOf("ects_opis");
        // The description may still be in Insert state, or the step may have begun with the new
        // row pending and ended it since. Either will do, but a detail must also have been
        // touched.
        bool newDescription =
            (opis && opis->state() == DataSetState::Insert) ||
            (pendingBefore_.count("ects_opis") && pendingBefore_.at("ects_opis") &&
             pendingBefore_.at("ects_opis")->insert);
        return newDescription && step.detailTouched
                   ? ""
                   : "no detail row was added to a new, unsaved description";
    }
    if (matches(text, "^Semestr '([\\s\\S]*)' nie jest liczbą całkowitą\\.?$", &m)) {
        const std::string shown = Forma_glowna ? toStd(Forma_glowna->combo_semestr->text()) : "";
        // The message must quote exactly what the box holds now, and that must not be a whole
        // number: "3a" quoted as "3a" is a cause, "3" is not. With no main form the box counts as
        // holding an empty text.
        return m[1] == shown && !isWholeNumber(shown) ? ""
                                                      : "the semester box holds " + show(shown);
    }

    // A number box refuses what is no number its column takes, naming the
    // box by its label and quoting the typing.
    if (matches(
            text,
            "^„(Semestr studiów|Punkty za formę|Punkty za przedmiot)”: (?:liczba )?„([\\s\\S]*)” "
            "(?:nie jest liczbą|nie jest liczbą całkowitą|jest poza zakresem pola \\(od "
            "-?[0-9,]+ do [0-9,]+\\)|ma za dużo cyfr po przecinku \\(pole mieści "
            "najwyżej 1 cyfrę\\))\\.$",
            &m)) {
        const std::string column = m[1] == "Semestr studiów"   ? "sem"
                                   : m[1] == "Punkty za formę" ? "punkty"
                                                               : "punkty_za_przedmiot";
        // The quoted typing is compared as text, so a message quoting "2,5" is not explained by a
        // pending "2.5".
        return refusedValuePending(step, column, m[2])
                   ? ""
                   : "nothing pending in " + column + " holds " + show(m[2].str()) +
                         ", a value it cannot take";
    }

    // The server's refusals of a value name the column. A number the
    // program can tell is none is refused before it is sent.
    static const char* const refusals[] = {
        "Data too long for column '([a-z_]+)'",
        "Data truncated for column '([a-z_]+)'",
    };
    // These messages give the column but no value is taken from them, so any refused value pending
    // in that column will do.
    for (const char* pattern : refusals)
        if (matches(text, pattern, &m))
            return refusedValuePending(step, m[1], "")
                       ? ""
                       : "nothing pending holds a value that " + std::string(m[1]) + " cannot take";
    // A warning whose words could not be read (the link lost on the way).
    if (matches(text, "Serwer zmienił przekazane mu wartości"))
        return refusedValuePending(step, "", "") ? "" : "nothing pending holds a value to change";
    if (matches(text, "^„([\\s\\S]*)” nie jest liczbą całkowitą\\.$", &m))
        return refusedValuePending(step, "", m[1]) ? "" : "nobody typed " + show(m[1].str());

    static const char* const lostLink =
        "Lost connection|gone away|Can't connect|Can not connect|Connection was killed|"
        "Połączenie z serwerem zostało zerwane|Connection refused|server handshake|reading "
        "initial communication packet|Unknown MySQL error|nie da się stwierdzić, czy zmiany "
        "zostały zapisane|Sesja, która zatwierdzała zmiany, nie kończy się|TLS/SSL error";
    // A fault excuses these texts alone. Any other box still needs a cause of its own, even in a
    // step in which a fault struck.
    if (matches(text, lostLink))
        return step.faultInside() ? "" : "no fault struck inside this step";

    if (text == "Nie wybrano opisu do wydrukowania.")
        return step.print && step.printNeedsDescription && currentKey("ects_opis") == std::nullopt
                   ? ""
                   : "a description was there to print";
    if (text == "Lista nie zawiera opisów.")
        return step.print && listedKeys().empty() ? "" : "the list was not empty";
    // A text that no test above recognises is an error, so a new message of the program needs a
    // test here.
    return "no action of the step explains it";
}

std::string Oracle::checkBoxes(const Step& step) const {
    for (const Box& b : step.boxes) {
        std::string why = causeOf(step, b);
        if (!why.empty())
            return "unexpected message \"" + b.text + "\" (" + why + ")";
    }
    // The loop finds boxes without a cause; this finds a cause without a box. A restricted keeper
    // who lacks institute 15 must be told that the Import is refused.
    if (step.import && restricted() && !institutes_->count(15) && step.picked && step.boxes.empty())
        return "Import into institute 15, which is not the keeper's, was refused without a word";
    return "";
}

// What must hold of the step as a whole: a question asked when it had to
// be, a failure not reported for what was stored, a move all or nothing.
std::string Oracle::checkSequence(const Step& step) const {
    std::string box;
    for (const Box& b : step.boxes)
        if (!b.question)
            box = "\"" + b.text + "\"";
    std::set<std::string> modifiedBefore;
    for (const auto& [t, p] : pendingBefore_)
        if (p && p->modified)
            modifiedBefore.insert(t);
    // Unless the failure may be another list's, whose pending edit had to end too.
    auto alone = [&](const std::string& t) {
        // True when t is the one modified table or none is modified: for ects_opis, the set
        // {ects_opis} gives 1 == 1 and the empty set 0 == 0, but a second table gives 2 == 1.
        return modifiedBefore.size() == modifiedBefore.count(t);
    };
    // A fault inside the step is excused, since the link can break after the server has stored the
    // edit but before the program hears of it.
    for (const std::string& t : step.posts)
        if (std::count_if(storedThisStep_.begin(), storedThisStep_.end(),
                          [&](const auto& s) { return s.first == t; }) &&
            step.failureShown() && alone(t) && !step.faultInside())
            return "Post stored the edit of " + t + " and then reported a failure: " + box;
    for (const std::string& t : step.cancels)
        if (step.errorShown() && alone(t) && !step.faultInside())
            return "Cancel of " + t + " reported an error: " + box;
    if (step.dictionaryClosing && !step.asked() && modifiedBefore.count("ects_formy_zajec"))
        return "the dictionaries window closed with a changed teaching form pending and asked "
               "nothing";
    // The window must stay open exactly when the closing was cancelled or an error was shown. Both
    // sides are booleans, so != catches a window wrongly closed as well as one wrongly open.
    if (step.dictionaryClosing && Forma_slowniki &&
        Forma_slowniki->isVisible() != (step.closeCancelled || step.errorShown()))
        return std::string("the dictionaries window ") +
               (Forma_slowniki->isVisible() ? "stayed open" : "closed") + " after " + step.what;
    if (step.closeCancelled && !endedThisStep_.empty())
        return "\"Cancel\" to the closing question must keep every pending edit, but the edit of " +
               endedThisStep_.front() + " ended";
    if (step.closing && !step.asked() &&
        std::any_of(modifiedBefore.begin(), modifiedBefore.end(),
                    [](const std::string& t) { return t != "ects_formy_zajec"; }))
        return "the catalogue window closed with a changed description pending and asked nothing";
    if (step.listLetter) {
        // A typed letter must leave both the row and the pending edits as they were. In the
        // verdict, -1 stands for no current row.
        if (listRow() != step.listRowBefore)
            return "a letter typed into the description list moved it from " +
                   std::to_string(step.listRowBefore.value_or(-1)) + " to " +
                   std::to_string(listRow().value_or(-1));
        if (!endedThisStep_.empty())
            return "a letter typed into the description list ended the pending edit of " +
                   endedThisStep_.front();
    }
    if ((step.listMove || step.listRebuilt) && listRow() != step.listRowBefore) {
        platform::db::DataSet* opis = dataSetOf("ects_opis");
        auto list = listRow();
        auto shown = currentKey("ects_opis");
        // A list built anew cannot go back to the rows it had, nor a list
        // read again on the way (a stored change runs it) to a row it no
        // longer lists: when the editor's change could not be stored, the
        // editor keeps it.
        const std::vector<Key> listed = listedKeys();
        // For example, a list that stood on 12 and was read again as 14 and 15 no longer has 12,
        // so the move cannot be undone.
        const bool formerGone =
            step.listRowBefore &&
            std::find(listed.begin(), listed.end(), *step.listRowBefore) == listed.end();
        // The exception needs all three: no way back, an error shown, and a modified description
        // or detail edit still pending.
        const bool kept =
            (step.listRebuilt || formerGone) && step.errorShown() &&
            std::any_of(pending_.begin(), pending_.end(), [](const auto& e) {
                return e.first != "ects_formy_zajec" && e.second && e.second->modified;
            });
        // Skipped while a new description is being entered, when either side has no row, and when
        // the account no longer has the listed row, as then there is no pair of stored
        // descriptions to compare.
        if (opis && opis->state() != DataSetState::Insert && list && shown && list != shown &&
            catalogue_.has("ects_opis", *list) && !kept)
            return "a move in the description list did not complete, nor stay: the list is on " +
                   std::to_string(*list) + ", the edited description on " + std::to_string(*shown) +
                   (box.empty() ? "" : " (message " + box + ")");
    }
    // causeOf judges a question that came; this catches the one that did not.
    if (step.programEnded && step.dictionaryPendingBefore && !step.asked())
        return "the program ended with a pending teaching-forms edit and asked nothing: the edit "
               "was dropped without a word";
    return "";
}

} // namespace model
