// The keeper's keys inside a text box, which the box keeps (Ctrl+Delete
// deletes a word, never the row), and typing right after "+".

#include "tests/model/actions.h"

#include "platform/db/data_set.h"

#include "tests/model/model_fixture.h"
#include "tests/model/program_view.h"
#include "tests/support/typing.h"
#include "ui/form_glowna.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace model {

namespace {

// Three plain words, so that what a word key does is plain too.
const char* const threeWords = "alfa beta gamma";

struct TextKey {
    const char* name;
    // Where the cursor is put first: the start or the end of the text.
    bool atStart;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* typedAfter; // typed after the key, or ""
    const char* result;     // what the box then holds
};

const TextKey textKeys[] = {
    {"Ctrl+Delete at the start", true, Qt::Key_Delete, Qt::ControlModifier, "", "beta gamma"},
    {"Ctrl+Backspace at the end", false, Qt::Key_Backspace, Qt::ControlModifier, "", "alfa beta "},
    {"Ctrl+Right at the start, then x", true, Qt::Key_Right, Qt::ControlModifier, "x",
     "alfa xbeta gamma"},
    {"Ctrl+Left at the end, then x", false, Qt::Key_Left, Qt::ControlModifier, "x",
     "alfa beta xgamma"},
    {"Ctrl+End at the start, then x", true, Qt::Key_End, Qt::ControlModifier, "x",
     "alfa beta gammax"},
    {"Ctrl+Home at the end, then x", false, Qt::Key_Home, Qt::ControlModifier, "x",
     "xalfa beta gamma"},
};

bool readOnly(QWidget* box) {
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        return edit->isReadOnly();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(box))
        return memo->isReadOnly();
    return true;
}

} // namespace

void Actions::textKey(Step& step) {
    struct Place {
        const char* table;
        const char* box;
        const char* column;
        int page;
    };
    std::vector<Place> places{{"ects_opis", "DBEdit2", "nazwa", 0},
                              {"ects_opis", "e_ects_opis_kod", "kod_przedmiotu", 0},
                              {"ects_opis", "DBMemo1", "cele", 2},
                              {"ects_opis", "DBMemo2", "tresci", 2}};
    for (const DetailList& d : detailLists())
        places.push_back({d.table, d.edit, d.column, d.page});
    // Most often Ctrl+Delete in a detail list, whose navigator has Delete.
    const Place& at = chance(0.5) ? places[std::size_t(4 + pick(int(places.size()) - 4))]
                                  : places[std::size_t(pick(int(places.size())))];
    const TextKey& k = chance(0.4) ? textKeys[0] : textKeys[pick(int(std::size(textKeys)))];
    TForma_glowna& g = *Forma_glowna;
    showPage(g.PageControl1->widget(at.page));
    QWidget* box = g.findChild<QWidget*>(at.box);
    step.detailTouched = std::string(at.table) != "ects_opis";
    step.what = std::string("type \"") + threeWords + "\" into " + at.box + ", then " + k.name;
    if (!box->isEnabled() || !box->isVisible() || readOnly(box))
        return;
    Write w;
    w.table = at.table;
    w.column = at.column;
    w.widget = at.box;
    w.original = fieldValue(at.table, at.column);
    f_.enter(box, QString::fromUtf8(threeWords));
    QTest::keyClick(box, k.atStart ? Qt::Key_Home : Qt::Key_End,
                    qobject_cast<QPlainTextEdit*>(box) ? Qt::ControlModifier : Qt::NoModifier);
    QTest::keyClick(box, k.key, k.modifiers);
    test_support::typeKeys(box, QString::fromUtf8(k.typedAfter));
    w.value = k.result;
    w.expectedShown = k.result;
    w.shown = toStd(f_.contents(box));
    step.writes.push_back(w);
}

void Actions::typeAfterInsert(Step& step, const DetailList& list) {
    QWidget* box = Forma_glowna->findChild<QWidget*>(list.edit);
    platform::db::DataSet* set = dataSetOf(list.table);
    // Only a row "+" began: not the former new row a failed store left.
    if (!set || set->state() != platform::db::DataSetState::Insert || set->modified() ||
        !box->isVisible() || !box->isEnabled() || readOnly(box))
        return;
    const std::string marker = "~s" + std::to_string(step.number) + "~";
    const std::string text = "Nowy wpis " + marker;
    step.what += ", then type " + show(text);
    Write w;
    w.table = list.table;
    w.column = list.column;
    w.widget = list.edit;
    w.original = fieldValue(list.table, list.column);
    w.marker = marker;
    w.value = text;
    w.expectedShown = text;
    // Typed where the focus is: nowhere when it went nowhere.
    if (QWidget* focus = QApplication::focusWidget())
        test_support::typeKeys(focus, QString::fromStdString(text));
    w.shown = toStd(f_.contents(box));
    step.writes.push_back(w);
}

} // namespace model
