/*
 * Reads what the running program's datasets and windows hold, for the checks of the model, and
 * lists which control belongs to which table and column. dataSetOf turns a table name into the
 * live dataset, and currentKey, fieldValue and heldKeys read through it, while listedKeys and
 * listRow read the query behind the description list. widgetOf finds a control in its window and
 * shownBy then reads its text. The live state is looked up afresh on each call, so a missing
 * module or window or a closed dataset gives null or an empty result. The exception is shownBy,
 * which needs a widget that exists.
 */
#include "tests/model/program_view.h"

#include "data/modul_danych.h"
#include "platform/db/field.h"
#include "platform/ui/db_check_box.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_radio_group.h"
#include "ui/form_glowna.h"
#include "ui/form_slowniki.h"

#include <string>

using platform::db::DataSet;
using platform::db::DataSetState;

namespace model {

// The dataset returned is a member of ModulDanych: it lives no longer than the module, and the
// caller must not delete it. Null means that there is no module or that the table name is not
// known here, so callers have to test it.
DataSet* dataSetOf(const std::string& table) {
    TModulDanych* m = ModulDanych;
    if (!m)
        return nullptr;
    if (table == "ects_opis")
        return &m->ZT_ects_opis;
    if (table == "ects_wyst_wymagan")
        return &m->ZT_ects_wyst_wym;
    if (table == "ects_wyst_form_zalicz")
        return &m->ZT_ects_wyst_form_zalicz;
    if (table == "ects_wyst_jezyka")
        return &m->ZT_ects_wyst_jezyka;
    if (table == "ects_wyst_lektury")
        return &m->ZT_ects_wyst_lektury;
    if (table == "ects_wyst_dodatkowe")
        return &m->ZT_ects_wyst_dodatkowe;
    if (table == "ects_formy_zajec")
        return &m->ZT_ects_formy_zajec;
    return nullptr;
}

// Takes null as not editing, so the result of dataSetOf can be passed straight in.
bool editing(const DataSet* set) {
    return set && (set->state() == DataSetState::Edit || set->state() == DataSetState::Insert);
}

namespace {

// The key column's index, or -1 before the dataset was ever opened.
int keyIndex(DataSet& set, const std::string& table) {
    // The parameter hides the function of the same name, hence the model:: in front.
    platform::db::Field* key = set.findField(model::table(table).key);
    return key ? key->index() : -1;
}

} // namespace

// Gives the key of the row the dataset stands on. A row being inserted gives nothing, as does a
// closed dataset, one without a current row, or a key that is null or not a whole number.
std::optional<Key> currentKey(const std::string& table) {
    DataSet* set = dataSetOf(table);
    if (!set || !set->active() || set->state() == DataSetState::Insert || set->recNo() < 0)
        return std::nullopt;
    platform::db::Field* key = set->findField(model::table(table).key);
    if (!key)
        return std::nullopt;
    return key->isNull() ? std::nullopt : wholeKey(key->asText());
}

// Null means either a null field or that the dataset is closed or lacks the column. A caller that
// must tell these apart has to test the dataset first, as checkControls does.
Value fieldValue(const std::string& table, const std::string& column) {
    DataSet* set = dataSetOf(table);
    if (!set || !set->active())
        return std::nullopt;
    platform::db::Field* f = set->findField(column);
    if (!f || f->isNull())
        return std::nullopt;
    return f->asText();
}

// Collects the keys of the rows in display order. A closed dataset and one whose rows all lack
// keys both give an empty list.
std::vector<Key> heldKeys(const std::string& table) {
    std::vector<Key> keys;
    DataSet* set = dataSetOf(table);
    if (!set || !set->active())
        return keys;
    int k = keyIndex(*set, table);
    if (k < 0)
        return keys;
    // A pending insert has no key yet and is passed over.
    for (int i = 0; i < set->displayCount(); ++i) {
        // The null flag is tested before the text is parsed, so a null key is never taken from the
        // cell's text.
        auto cell = set->displayCell(i, k);
        if (auto key = cell.null ? std::nullopt : wholeKey(cell.text))
            keys.push_back(*key);
    }
    return keys;
}

// Keys come in the order of the list, and a key listed twice is returned twice; checkList sorts
// them before it compares.
std::vector<Key> listedKeys() {
    std::vector<Key> keys;
    if (!ModulDanych)
        return keys;
    platform::db::Query& list = ModulDanych->ZQ_ects_opis;
    if (!list.active())
        return keys;
    platform::db::Field* id = list.findField("id_opisu");
    if (!id)
        return keys;
    for (int i = 0; i < list.recordCount(); ++i) {
        auto cell = list.displayCell(i, id->index());
        if (auto key = cell.null ? std::nullopt : wholeKey(cell.text))
            keys.push_back(*key);
    }
    return keys;
}

// The key of the list's current row, which may differ from the row in the editor that currentKey
// gives. checkPrint compares both with their values before the step.
std::optional<Key> listRow() {
    if (!ModulDanych)
        return std::nullopt;
    platform::db::Query& list = ModulDanych->ZQ_ects_opis;
    if (!list.active() || list.recNo() < 0)
        return std::nullopt;
    platform::db::Field* id = list.findField("id_opisu");
    return id && !id->isNull() ? wholeKey(id->asText()) : std::nullopt;
}

// DBEdit1 and DBEdit2 each occur twice, once per window; the trailing true sends widgetOf to the
// dictionary window. The kind must match the widget's real class, because shownBy casts by it
// without a check. The list is built on the first call and the reference stays valid afterwards.
const std::vector<Control>& controls() {
    static const std::vector<Control> all{
        {"DBEdit2", "ects_opis", "nazwa", ControlKind::Edit},
        {"e_ects_opis_kod", "ects_opis", "kod_przedmiotu", ControlKind::Edit},
        {"e_ects_opis_typ", "ects_opis", "typ_przedmiotu", ControlKind::Edit},
        {"e_ects_opis_poziom", "ects_opis", "poziom", ControlKind::Edit},
        {"e_ects_opis_rok", "ects_opis", "sem", ControlKind::Edit},
        {"e_ects_opis_punkty", "ects_opis", "punkty", ControlKind::Edit},
        {"e_ects_opis_punkty_calosc", "ects_opis", "punkty_za_przedmiot", ControlKind::Edit},
        {"DBMemo1", "ects_opis", "cele", ControlKind::Memo},
        {"DBMemo2", "ects_opis", "tresci", ControlKind::Memo},
        {"DBCheckBox2", "ects_opis", "archiwalny", ControlKind::CheckBox},
        {"DBRadioGroup1", "ects_opis", "lato_zima", ControlKind::Radio},
        {"DBEdit1", "ects_wyst_wymagan", "wymaganie", ControlKind::Edit},
        {"DBEdit3", "ects_wyst_form_zalicz", "forma", ControlKind::Edit},
        {"DBEdit4", "ects_wyst_jezyka", "jezyk", ControlKind::Edit},
        {"DBEdit5", "ects_wyst_lektury", "lektura", ControlKind::Edit},
        {"DBCheckBox1", "ects_wyst_lektury", "podstawowa", ControlKind::CheckBox},
        {"DBEdit6", "ects_wyst_dodatkowe", "dodatkowe", ControlKind::Edit},
        {"DBEdit1", "ects_formy_zajec", "forma", ControlKind::Edit, true},
        {"DBEdit2", "ects_formy_zajec", "forma_a", ControlKind::Edit, true},
    };
    return all;
}

// All of these are sought in the main window and belong to ects_opis. A column added here must
// also be known to lookupText, either as forma_zajec or as an entry of names_.
const std::vector<LookupControl>& lookupControls() {
    static const std::vector<LookupControl> all{{"DBLookupComboBox1", "id_instytutu"},
                                                {"DBLookupCombo_wersja", "id_jez"},
                                                {"DBLookupCombo_forma", "forma_zajec"},
                                                {"RxDBLookupCombo2", "wykladowca"}};
    return all;
}

// The column named in each row is the one whose text checkDetails expects in the first column of
// that row's grid.
const std::vector<DetailList>& detailLists() {
    static const std::vector<DetailList> all{
        {"ects_wyst_wymagan", "DBEdit1", "wymaganie", "DBNavigator2", "DBGrid2", 1},
        {"ects_wyst_form_zalicz", "DBEdit3", "forma", "DBNavigator4", "DBGrid4", 1},
        {"ects_wyst_jezyka", "DBEdit4", "jezyk", "DBNavigator5", "DBGrid5", 1},
        {"ects_wyst_lektury", "DBEdit5", "lektura", "DBNavigator6", "DBGrid6", 3},
        {"ects_wyst_dodatkowe", "DBEdit6", "dodatkowe", "DBNavigator7", "DBGrid7", 3},
    };
    return all;
}

// The casts give both branches one pointer type. The result is null when the window does not exist
// or has no child of that name.
QWidget* widgetOf(const Control& c) {
    QWidget* window =
        c.dictionary ? static_cast<QWidget*>(Forma_slowniki) : static_cast<QWidget*>(Forma_glowna);
    return window ? window->findChild<QWidget*>(c.widget) : nullptr;
}

std::string toStd(const QString& text) { return text.toStdString(); }

// Returns the control's content in the form the fields use. The widget must exist and be of the
// class its kind stands for, as the casts are not checked at run time.
std::string shownBy(const Control& c) {
    QWidget* w = widgetOf(c);
    switch (c.kind) {
    case ControlKind::Edit:
        return toStd(static_cast<platform::ui::DbEdit*>(w)->text());
    case ControlKind::Memo:
        return toStd(static_cast<platform::ui::DbMemo*>(w)->toPlainText());
    case ControlKind::CheckBox: {
        // A partly checked box gives empty text, as displayed expects for a value that is neither
        // 0 nor 1.
        auto state = static_cast<platform::ui::DbCheckBox*>(w)->checkState();
        return state == Qt::Checked ? "1" : state == Qt::Unchecked ? "0" : "";
    }
    case ControlKind::Radio: {
        auto* r = static_cast<platform::ui::DbRadioGroup*>(w);
        // A negative index means no button is chosen; value must not be asked for it.
        int i = r->selectedIndex();
        return i < 0 ? "" : toStd(r->value(i));
    }
    }
    // Reached only by a kind that has no case above.
    return "";
}

} // namespace model
