#include "data/modul_danych.h"
#include "platform/ui/db_check_box.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_lookup_combo.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_radio_group.h"
#include "platform/ui/filter_combo_box.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "tests/support/program_fixture.h"
#include "tests/support/seed.h"
#include "tests/support/settings_folder.h"
#include "tests/support/test_server.h"
#include "ui/form_glowna.h"

#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

using platform::db::DataSetState;
using platform::ui::NavigatorButton;
using test_support::queryValue;
namespace seed = test_support::seed;

namespace {

// Keeper "s" keeps institute 3. The editor's navigator walks descriptions
// 1, 2 (his), 3 (institute 7's) and 4 (his); his list holds 1, 2 and 4.
const std::string catalogue =
    seed::jednostki({{3, "Instytut Matematyki"}, {7, "Instytut Filologii"}}) +
    seed::kadra({{101, "Nowak", "Jan"}}) + seed::jezyki({{1, "Polski"}}) +
    seed::ects_formy_zajec({{1, "wykład", "lecture"}}) +
    seed::ects_opis({"id_opisu", "id_instytutu", "id_jez", "nazwa", "archiwalny"},
                    {{1, 3, 1, "Własny A", 0},
                     {2, 3, 1, "Własny B", 0},
                     {3, 7, 1, "Obcy", 0},
                     {4, 3, 1, "Własny C", 0}}) +
    seed::ects_wyst_lektury({"id_opisu", "lektura"}, {{1, "A1"}, {2, "B1"}, {3, "O1"}, {4, "C1"}}) +
    seed::ects_users({{1, "s", seed::sql("PASSWORD('h')"), "2.1", 1, ""},
                      {2, "w", seed::sql("PASSWORD('h')"), "2.1", 1, ""}}) +
    seed::ects_users_upr({{1, 3}});

// Looked for inside a box's text, so the box may say more than this.
const char* refusal =
    "Opis musi należeć do jednego z Twoich instytutów - zmiany nie zostały zapisane.";

// Declared ahead because the two types need each other: Route's steps take the fixture, and the
// fixture takes Route as its parameter.
class Uprawnienia;

// What the keeper does to a literature row of the description he stands on.
enum class Change { Edit, Insert, Delete };

// One case of the parameterised test. The name becomes part of the test's name, so it may hold
// only letters, digits and underscores and must be unique within its suite.
struct Route {
    const char* name;
    // From 1 to 4, the keys the catalogue has; walkTo() and after() count on that range.
    int from; // the description whose literature is changed
    Change change;
    std::function<void(Uprawnienia&)> ready; // before the change, if anything
    std::function<void(Uprawnienia&)> go;    // what ends the change (for Delete: the change)
    // True expects the change on the server and no refusal, false expects the old literature and
    // exactly one.
    bool stored;
};

// GoogleTest prints a failing parameter with this operator; without it the message would show the
// raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Route& r) { return os << r.name; }

class Uprawnienia : public ProgramFixture, public ::testing::WithParamInterface<Route> {
public:
    void SetUp() override {
        test_support::resetDatabases(catalogue);
        start();
        m = ModulDanych;
        f = Forma_glowna;
        showCatalogue("s", "h");
    }

    int editorKey() { return m->ZT_ects_opis.field("id_opisu").asInteger(); }
    void walkTo(int key) {
        click(f->DBNavigator1, NavigatorButton::First);
        for (int i = 0; i < 4 && editorKey() != key; ++i)
            click(f->DBNavigator1, NavigatorButton::Next);
        ASSERT_EQ(editorKey(), key);
    }
    void pick(int key) { clickListed(key); }
    void press(NavigatorButton b) { click(f->DBNavigator1, b); }
    // A new description of his own institute, as the institute box would set it.
    void insertOwn() {
        press(NavigatorButton::Insert);
        ASSERT_EQ(m->ZT_ects_opis.state(), DataSetState::Insert);
        m->ZT_ects_opis.field("id_instytutu").setInteger(3);
        m->ZT_ects_opis.field("nazwa").setText("Nowy");
    }
    void typeName() {
        f->PageControl1->setCurrentWidget(f->TabSheet1);
        f->DBEdit2->end(false);
        type(f->DBEdit2, " Y");
        ASSERT_EQ(m->ZT_ects_opis.state(), DataSetState::Edit);
    }
    void deleteReading() {
        f->PageControl1->setCurrentWidget(f->TabSheet4);
        click(f->DBNavigator6, NavigatorButton::Delete);
    }

    TModulDanych* m = nullptr;
    TForma_glowna* f = nullptr;
    test_support::SettingsFolder folder_;
};

// GROUP_CONCAT over no rows gives NULL, hence the IFNULL. Ordering by id puts an added reading
// last, as in "B1,X".
std::string readingsOf(int key) {
    return queryValue("SELECT IFNULL(GROUP_CONCAT(lektura ORDER BY id), '') FROM "
                      "www.ects_wyst_lektury WHERE id_opisu = " +
                      std::to_string(key));
}

// The literature of every description but `key`, as the catalogue has it.
std::string after(int key) {
    // The letters stand for descriptions 1 to 4 in turn, so key 3 gives "A1,B1,C1".
    std::string out;
    for (int k = 1; k <= 4; ++k)
        if (k != key)
            out += std::string(out.empty() ? "" : ",") + "ABOC"[k - 1] + "1";
    return out;
}

// A literature change is stored when it belongs to one of the keeper's
// descriptions and refused when it does not, wherever the editor goes
// while ending it.
TEST_P(Uprawnienia, ALiteratureChangeIsJudgedByItsOwnDescription) {
    const Route& r = GetParam();
    walkTo(r.from);
    // The editor shows another institute's description read-only; past it,
    // as a keeper cannot go, storing must still refuse the change.
    for (auto* zrodlo : {&m->DS_ZT_ects_opis, &m->DS_ZT_ects_wyst_lektury})
        zrodlo->setReadOnly(false);
    // An empty std::function tests false. This comes after the read-only state is lifted, because
    // typeName edits the description, which for a foreign one would otherwise be impossible.
    if (r.ready)
        r.ready(*this);
    auto& lektury = m->ZT_ects_wyst_lektury;
    const std::string before = readingsOf(r.from);
    f->PageControl1->setCurrentWidget(f->TabSheet4);
    if (r.change == Change::Insert)
        click(f->DBNavigator6, NavigatorButton::Insert);
    if (r.change != Change::Delete) {
        // With the old text selected, the X replaces it, so "A1" becomes "X"; in a new row there
        // is nothing to replace.
        f->DBEdit5->selectAll();
        type(f->DBEdit5, "X");
        // Makes sure a change is really pending; otherwise the step below would end nothing and
        // the route would prove nothing.
        ASSERT_EQ(lektury.state(),
                  r.change == Change::Insert ? DataSetState::Insert : DataSetState::Edit);
    }
    r.go(*this);

    int refusals = 0;
    // Counts only boxes with the refusal, so a question asked on the way does not disturb the
    // result.
    for (const Box& b : boxes)
        refusals += b.text.contains(QString::fromUtf8(refusal));
    // What is left for a stored change: "X" for an edit, "B1,X" for an insert into description 2,
    // nothing for a deletion. A refused one leaves the text read before.
    std::string expected = before;
    if (r.stored && r.change == Change::Edit)
        expected = "X";
    else if (r.stored && r.change == Change::Insert)
        expected = before + ",X";
    else if (r.stored)
        expected = "";
    EXPECT_EQ(readingsOf(r.from), expected);
    EXPECT_EQ(queryValue("SELECT GROUP_CONCAT(lektura ORDER BY id) FROM www.ects_wyst_lektury"
                         " WHERE id_opisu <> " +
                         std::to_string(r.from)),
              after(r.from))
        << "no other description's literature is touched";
    if (r.stored) {
        EXPECT_EQ(refusals, 0) << (boxes.empty() ? "" : boxes.back().line());
        return;
    }
    // Exactly one: a refusal that came again during the same step would fail here.
    EXPECT_EQ(refusals, 1) << (boxes.empty() ? "no box" : boxes.back().line());
    // A deletion has no typing to keep; that its row survived was checked on the server above.
    if (r.change != Change::Delete) {
        EXPECT_EQ(lektury.state(),
                  r.change == Change::Insert ? DataSetState::Insert : DataSetState::Edit)
            << "the typing is kept";
        EXPECT_EQ(lektury.field("lektura").asText(), "X");
        // The pending row must still belong to the description it was begun on, wherever the
        // editor tried to go.
        EXPECT_EQ(lektury.field("id_opisu").asInteger(), r.from);
    }
    // Some routes have a new description open as well, and a refused change must not let it
    // through.
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_opis"), "4") << "no description added";
}

// The enabled buttons of a navigator, as their first letters in button
// order (First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel,
// Refresh); a dot for a disabled or hidden one.
std::string buttons(platform::ui::DbNavigator* n) {
    // Position i stands for NavigatorButton(i), so the ten letters must keep to the order of that
    // enumeration. isHidden() is asked rather than isVisible(), because a button on a page not in
    // front is invisible without being hidden itself. "FPNLI....R" means that Delete, Edit, Post
    // and Cancel are off.
    std::string out;
    for (int i = 0; i < platform::ui::navigatorButtonCount; ++i) {
        QToolButton* b = n->button(NavigatorButton(i));
        out += b->isEnabled() && !b->isHidden() ? "FPNLIDEPCR"[i] : '.';
    }
    return out;
}

// Another institute's description, reached with the editor's navigator, is
// shown and not changed: every control and key leaves it as it is, a note
// says why, and his own next description is his to change again.
TEST_F(Uprawnienia, AnotherInstitutesDescriptionIsShownReadOnly) {
    // CONCAT_WS leaves NULL values out, so each nullable field gets a dash; a field that went from
    // NULL to a value then shows in its own place.
    const std::string before =
        queryValue("SELECT CONCAT_WS('|', nazwa, IFNULL(cele, '-'), IFNULL(lato_zima, '-'), "
                   "IFNULL(archiwalny, '-'), IFNULL(id_instytutu, '-')) FROM www.ects_opis "
                   "WHERE id_opisu = 3");
    walkTo(3);
    f->PageControl1->setCurrentWidget(f->TabSheet1);
    EXPECT_TRUE(f->l_tylko_do_odczytu->isVisible());
    EXPECT_EQ(f->l_tylko_do_odczytu->text(),
              QString::fromUtf8("Opis instytutu Instytut Filologii — tylko do odczytu: nie masz "
                                "uprawnień do tego instytutu."));
    EXPECT_EQ(f->DBLookupComboBox1->shownText(), "Instytut Filologii");

    f->DBEdit2->end(false);
    type(f->DBEdit2, " X");
    QTest::keyClick(f->DBEdit2, Qt::Key_F2);
    QTest::mouseClick(f->DBCheckBox2, Qt::LeftButton);
    QTest::mouseClick(f->DBRadioGroup1->button(1), Qt::LeftButton);
    f->DBLookupComboBox1->setFocus();
    // Up may undo what Down chose, so the shown value alone would prove little; the Browse state
    // checked below would still reveal that an edit had begun.
    QTest::keyClick(f->DBLookupComboBox1, Qt::Key_Down);
    QTest::keyClick(f->DBLookupComboBox1, Qt::Key_Up);
    EXPECT_EQ(f->DBEdit2->text(), "Obcy");
    f->PageControl1->setCurrentWidget(f->TabSheet3);
    type(f->DBMemo1, "cel");
    f->PageControl1->setCurrentWidget(f->TabSheet4);
    type(f->DBEdit5, "Z");
    QTest::keyClick(f->DBEdit5, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(f->DBEdit5, Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyClick(f->DBEdit5, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(f->DBEdit5->text(), "O1");
    EXPECT_TRUE(f->DBMemo1->isReadOnly());
    EXPECT_EQ(m->ZT_ects_opis.state(), DataSetState::Browse);
    EXPECT_EQ(m->ZT_ects_wyst_lektury.state(), DataSetState::Browse);
    // The row under the editor still has its text, so Ctrl+N has not put an empty new one in its
    // place.
    EXPECT_FALSE(m->ZT_ects_wyst_lektury.field("lektura").asText().empty());
    EXPECT_EQ(buttons(f->DBNavigator1), "FPNLI....R") << "a new description may be started";
    for (auto* n : {f->DBNavigator2, f->DBNavigator4, f->DBNavigator5, f->DBNavigator6,
                    f->DBNavigator7})
        EXPECT_EQ(buttons(n), ".........R") << n->objectName().toStdString();
    // The attempts are ignored silently; the note on the page is the only explanation.
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].line());
    EXPECT_EQ(readingsOf(3), "O1");
    EXPECT_EQ(queryValue("SELECT CONCAT_WS('|', nazwa, IFNULL(cele, '-'), IFNULL(lato_zima, '-'), "
                         "IFNULL(archiwalny, '-'), IFNULL(id_instytutu, '-')) FROM "
                         "www.ects_opis WHERE id_opisu = 3"),
              before);

    press(NavigatorButton::Next);
    ASSERT_EQ(editorKey(), 4);
    EXPECT_FALSE(f->l_tylko_do_odczytu->isVisible());
    EXPECT_EQ(buttons(f->DBNavigator6), "....IDE..R");
    f->DBEdit5->end(false);
    type(f->DBEdit5, "Z");
    EXPECT_EQ(m->ZT_ects_wyst_lektury.state(), DataSetState::Edit) << "his own again";
    // Moving back stores the reading typed for description 4, as "C1Z", and lands on the foreign
    // description again.
    press(NavigatorButton::Prior);
    EXPECT_EQ(readingsOf(4), "C1Z");

    ASSERT_EQ(editorKey(), 3);
    EXPECT_TRUE(f->l_tylko_do_odczytu->isVisible());
    press(NavigatorButton::Insert);
    EXPECT_FALSE(f->l_tylko_do_odczytu->isVisible()) << "the new description is his";
    f->PageControl1->setCurrentWidget(f->TabSheet1);
    type(f->DBEdit2, "Nowy");
    EXPECT_EQ(f->DBEdit2->text(), "Nowy");
    press(NavigatorButton::Cancel);
    EXPECT_EQ(editorKey(), 1) << "back on the list's description, his";
    EXPECT_FALSE(f->l_tylko_do_odczytu->isVisible());
    EXPECT_FALSE(f->DBEdit2->isReadOnly());
}

// A keeper without permission rows may change every description: nothing is
// read-only for him.
TEST_F(Uprawnienia, AKeeperOfEveryInstituteSeesNoDescriptionReadOnly) {
    // The note is made visible under the first keeper, so that its absence after the second login
    // shows the rights were looked up again.
    walkTo(3);
    ASSERT_TRUE(f->l_tylko_do_odczytu->isVisible());
    // A semester filter that is no number keeps the list from being run
    // again at the next login, so the editor stays where it was.
    f->combo_semestr->setFocus();
    QTest::keyClicks(f->combo_semestr, "x");
    f->close();
    showCatalogue("w", "h");
    ASSERT_EQ(editorKey(), 3);
    EXPECT_FALSE(f->l_tylko_do_odczytu->isVisible()) << "the rights of who logged in now";
    EXPECT_FALSE(f->DBEdit2->isReadOnly());
    // Walks away and back, so the second keeper's rights are also tried on arriving at the
    // description and not just at login.
    walkTo(3);
    EXPECT_FALSE(f->l_tylko_do_odczytu->isVisible());
    // The first four letters, the moves, are cut off and the comparison starts at Insert. Edit is
    // on, unlike for keeper "s" on this description.
    EXPECT_EQ(buttons(f->DBNavigator1).substr(4), "I.E..R");
    f->PageControl1->setCurrentWidget(f->TabSheet1);
    f->DBEdit2->end(false);
    type(f->DBEdit2, " X");
    press(NavigatorButton::Post);
    EXPECT_EQ(queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = 3"), "Obcy X");
}

using U = Uprawnienia;
using enum Change;

// These steps capture nothing and get the fixture as an argument, so a route can be built before
// any fixture exists.
auto next = [](U& u) { u.press(NavigatorButton::Next); };
auto prior = [](U& u) { u.press(NavigatorButton::Prior); };
auto last = [](U& u) { u.press(NavigatorButton::Last); };
auto first = [](U& u) { u.press(NavigatorButton::First); };
auto cancel = [](U& u) { u.press(NavigatorButton::Cancel); };
auto insertAndPost = [](U& u) {
    u.insertOwn();
    u.press(NavigatorButton::Post);
};
auto insertAndDrop = [](U& u) {
    u.insertOwn();
    u.press(NavigatorButton::Cancel);
};
// The editor is on the unsaved new description, yet the reading deleted is expected to be that of
// the description it came from.
auto insertAndDelete = [](U& u) {
    u.insertOwn();
    u.deleteReading();
};
auto typeName = [](U& u) { u.typeName(); };
// Makes a step for a given key. The key is captured by value, since the call that made the step is
// long over when the step runs.
auto pick = [](int key) { return [key](U& u) { u.pick(key); }; };

// Every way of ending a change of another institute's literature (3) onto
// one of his own descriptions is refused ...
std::vector<Route> foreignRoutes() {
    // Eight endings for Edit and for Insert, and one deletion, make 17 routes. All start at
    // description 3, whose neighbours are the keeper's own: Next and Last lead to 4, Prior to 2,
    // First to 1. A rule that judged by the description arrived at would let these changes
    // through.
    std::vector<Route> routes;
    for (Change c : {Edit, Insert}) {
        const bool e = c == Edit;
        routes.push_back({e ? "EditNext" : "InsertNext", 3, c, {}, next, false});
        routes.push_back({e ? "EditPrior" : "InsertPrior", 3, c, {}, prior, false});
        routes.push_back({e ? "EditLast" : "InsertLast", 3, c, {}, last, false});
        routes.push_back({e ? "EditFirst" : "InsertFirst", 3, c, {}, first, false});
        routes.push_back({e ? "EditListClick" : "InsertListClick", 3, c, {}, pick(4), false});
        // The only ending here with a step before the change: Cancel needs the description itself
        // in Edit.
        routes.push_back({e ? "EditCancel" : "InsertCancel", 3, c, typeName, cancel, false});
        routes.push_back({e ? "EditNewPosted" : "InsertNewPosted", 3, c, {}, insertAndPost, false});
        routes.push_back(
            {e ? "EditNewDropped" : "InsertNewDropped", 3, c, {}, insertAndDrop, false});
    }
    routes.push_back({"DeleteUnderANewDescription", 3, Delete, {}, insertAndDelete, false});
    return routes;
}

// The prefix is part of the full test name, so a route name such as "EditNext" can appear both
// here and among the keeper's own.
INSTANTIATE_TEST_SUITE_P(Foreign, Uprawnienia, ::testing::ValuesIn(foreignRoutes()),
                         [](const auto& info) { return std::string(info.param.name); });

// ... while his own is stored the same ways, also when the description the
// editor goes to is another institute's.
INSTANTIATE_TEST_SUITE_P(
    Own, Uprawnienia,
    ::testing::Values(Route{"EditNext", 1, Edit, {}, next, true},
                      Route{"InsertLast", 1, Insert, {}, last, true},
                      Route{"EditListClick", 1, Edit, {}, pick(2), true},
                      Route{"InsertCancel", 2, Insert, typeName, cancel, true},
                      Route{"EditNewPosted", 1, Edit, {}, insertAndPost, true},
                      Route{"InsertNewDropped", 2, Insert, {}, insertAndDrop, true},
                      Route{"DeleteUnderANewDescription", 1, Delete, {}, insertAndDelete, true},
                      Route{"EditNextOntoForeign", 2, Edit, {}, next, true},
                      Route{"InsertPriorOntoForeign", 4, Insert, {}, prior, true},
                      Route{"EditLastPastAForeignOne", 2, Edit, {}, last, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
