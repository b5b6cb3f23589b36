/*
 * Drives the catalogue's change history window against a test server. Edits are stored through the
 * main window's data set, the history window is opened from its menu, and the change list, the
 * marked words and the put-back buttons are checked. A stored edit goes to the server and shows up
 * in the history list; putting it back returns the old value to the same data set as a pending
 * change. So the tests look in two places: the data set for what is pending, and queryValue for
 * what the server holds.
 */
#include "data/modul_danych.h"
#include "platform/ui/db_navigator.h"
#include "tests/support/program_fixture.h"
#include "tests/support/seed.h"
#include "tests/support/settings_folder.h"
#include "tests/support/test_server.h"
#include "ui/form_glowna.h"
#include "ui/form_historia.h"
#include "ui/form_logowanie.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <string>

using platform::db::DataSetState;
using platform::ui::NavigatorButton;
using test_support::queryValue;
namespace seed = test_support::seed;

namespace {

// One description of institute 3 with one reading, and one user whose version and switch let the
// login through. No rights rows are seeded here. The history is emptied last, so the change counts
// in the tests start from zero.
const std::string catalogue =
    seed::jednostki({{3, "Instytut Matematyki"}}) + seed::jezyki({{1, "Polski"}}) +
    seed::ects_opis({"id_opisu", "id_instytutu", "id_jez", "nazwa", "cele", "archiwalny"},
                    {{1, 3, 1, "Algebra", "Wiedza o grupach i pierścieniach.", 0}}) +
    seed::ects_wyst_lektury({"id", "id_opisu", "lektura", "podstawowa"},
                            {{5, 1, "Lang, Algebra", 1}}) +
    seed::ects_users({{1, "kowalska", seed::sql("PASSWORD('h')"), "2.1", 1, ""}}) +
    "TRUNCATE TABLE www.ects_opis_historia;";

// A program logged in on the catalogue above. The databases are filled before start(), and m and f
// are taken from the program's globals after it, so keep that order when adding to SetUp.
class FormHistoria : public ProgramFixture {
protected:
    void SetUp() override {
        test_support::resetDatabases(catalogue);
        start();
        m = ModulDanych;
        f = Forma_glowna;
        showCatalogue("kowalska", "h");
        // The login reads the switches before it shows the window.
        ASSERT_TRUE(Forma_logowanie->sprawdz_wersje());
        f->hide();
        f->show();
    }
    // Changes one column and stores it with the navigator's Post, as a person would. The ASSERT
    // returns from this helper and not from the calling test, as gtest's fatal checks do, so a
    // failure here is reported while the test runs on.
    void store(const char* column, const char* text) {
        m->ZT_ects_opis.edit();
        m->ZT_ects_opis.field(column).setText(text);
        click(f->DBNavigator1, NavigatorButton::Post);
        ASSERT_EQ(m->ZT_ects_opis.state(), DataSetState::Browse);
    }
    THistoria_menu* menu() { return f->findChild<THistoria_menu*>("Historia"); }
    // Gives null when the program declines to open the window, which the last test relies on. The
    // pointer is read after the events have been handled, and the tests take it anew after each
    // opening.
    TForma_historia* open() {
        menu()->Historia1->trigger();
        QApplication::processEvents();
        return menu()->Forma_historia;
    }
    // Column 0, the time of the change, is left out because it differs from run to run. A missing
    // line gives "none", so a failed comparison shows it instead of following a null item.
    static std::string row(TForma_historia* h, int i) {
        QTreeWidgetItem* item = h->lista_zmian->topLevelItem(i);
        if (!item)
            return "none";
        return (item->text(1) + " | " + item->text(2) + " | " + item->text(3)).toStdString();
    }
    // dorv.ini for the test server, in the working folder while it lives.
    test_support::SettingsFolder folder_;
    TModulDanych* m = nullptr;
    TForma_glowna* f = nullptr;
};

// Newest first, who, what; one change's words marked on each side; the
// earlier value put back as a pending edit, which stored is a change of
// its own in the history.
TEST_F(FormHistoria, ListsChangesMarksWordsAndPutsAnEarlierValueBack) {
    store("nazwa", "Algebra liniowa");
    store("cele", "Wiedza o grupach, ciałach i pierścieniach.");
    TForma_historia* h = open();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->isVisible());
    ASSERT_EQ(h->lista_zmian->topLevelItemCount(), 2);
    EXPECT_EQ(h->l_opis->text().toStdString(), "„Algebra liniowa” (1): 2 zmiany");
    EXPECT_EQ(row(h, 0), "kowalska | Cele nauczania | zmiana");
    EXPECT_EQ(row(h, 1), "kowalska | Nazwa przedmiotu | zmiana");
    EXPECT_FALSE(h->lista_zmian->topLevelItem(0)->text(0).isEmpty()) << "when";

    // The newest change shown first: the word that went, the words that came.
    EXPECT_EQ(h->m_przed->toPlainText(), "Wiedza o grupach i pierścieniach.");
    EXPECT_EQ(h->m_po->toPlainText(), "Wiedza o grupach, ciałach i pierścieniach.");
    // A comma counts as part of its word, so "grupach" and "grupach," are different words. With
    // "ciałach" added right after, the old side marks "grupach" and the new side marks "grupach,
    // ciałach" as one run in a single span.
    EXPECT_EQ(roznice_html("Wiedza o grupach i", "Wiedza o grupach, ciałach i", false),
              "<div style='white-space: pre-wrap'>Wiedza o <span style='background-color:#f6c0c0;"
              " text-decoration:line-through'>grupach</span> i</div>");
    EXPECT_EQ(roznice_html("Wiedza o grupach i", "Wiedza o grupach, ciałach i", true),
              "<div style='white-space: pre-wrap'>Wiedza o <span style='background-color:#bfe8bf'>"
              "grupach, ciałach</span> i</div>");

    h->lista_zmian->setCurrentItem(h->lista_zmian->topLevelItem(1));
    EXPECT_EQ(h->combo_pole->currentText(), "Nazwa przedmiotu");
    EXPECT_EQ(h->m_przed->toPlainText(), "Algebra");
    // The value goes into the data set and the window closes, but the server still has "Algebra
    // liniowa" until Post is clicked below.
    QTest::mouseClick(h->b_przywroc, Qt::LeftButton);
    EXPECT_FALSE(h->isVisible());
    EXPECT_EQ(m->ZT_ects_opis.state(), DataSetState::Edit) << "a pending edit";
    EXPECT_EQ(m->ZT_ects_opis.field("nazwa").asText(), "Algebra");
    EXPECT_EQ(queryValue("SELECT nazwa FROM www.ects_opis"), "Algebra liniowa") << "not stored yet";
    click(f->DBNavigator1, NavigatorButton::Post);
    EXPECT_EQ(queryValue("SELECT nazwa FROM www.ects_opis"), "Algebra");

    // The list is read again on opening. The restore replaced "Algebra liniowa" with "Algebra", so
    // the former is now the text before the newest change.
    h = open();
    ASSERT_EQ(h->lista_zmian->topLevelItemCount(), 3);
    EXPECT_EQ(row(h, 0), "kowalska | Nazwa przedmiotu | zmiana") << "the restore, a change";
    EXPECT_EQ(h->m_przed->toPlainText(), "Algebra liniowa");

    // The whole description as it was before its first change.
    QTest::mouseClick(h->b_zamknij, Qt::LeftButton);
    EXPECT_FALSE(h->isVisible());
    store("nazwa", "Algebra abstrakcyjna");
    h = open();
    // Four changes by now, newest first: "Algebra abstrakcyjna", the restore, the change of cele,
    // and at index 3 the first change of nazwa. That one touched nazwa alone, yet the button
    // brings back cele too, as it stood at that time.
    h->lista_zmian->setCurrentItem(h->lista_zmian->topLevelItem(3));
    QTest::mouseClick(h->b_przywroc_opis, Qt::LeftButton);
    EXPECT_EQ(m->ZT_ects_opis.field("nazwa").asText(), "Algebra");
    EXPECT_EQ(m->ZT_ects_opis.field("cele").asText(), "Wiedza o grupach i pierścieniach.");
    click(f->DBNavigator1, NavigatorButton::Cancel);
    EXPECT_EQ(queryValue("SELECT CONCAT(nazwa, '|', cele) FROM www.ects_opis"),
              "Algebra abstrakcyjna|Wiedza o grupach, ciałach i pierścieniach.")
        << "dropped, nothing stored";
}

// A deleted reading comes back as a new row of the list, pending until stored.
TEST_F(FormHistoria, PutsADeletedDetailRowBack) {
    // Removed through the data set itself and not the navigator; the count read from the server
    // shows the deletion is stored at once.
    m->ZT_ects_wyst_lektury.remove();
    ASSERT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_wyst_lektury"), "0");
    TForma_historia* h = open();
    ASSERT_EQ(h->lista_zmian->topLevelItemCount(), 1);
    EXPECT_EQ(row(h, 0), "kowalska | Literatura | usunięcie");
    EXPECT_EQ(h->m_przed->toPlainText(), "Lang, Algebra");
    QTest::mouseClick(h->b_przywroc, Qt::LeftButton);
    EXPECT_EQ(m->ZT_ects_wyst_lektury.state(), DataSetState::Insert);
    m->ZT_ects_wyst_lektury.post();
    EXPECT_EQ(queryValue("SELECT CONCAT(id_opisu, '|', lektura, '|', podstawowa)"
                         " FROM www.ects_wyst_lektury"),
              "1|Lang, Algebra|1");
    // Putting the row back is recorded as an insert of its own; the delete before it stays in the
    // history.
    EXPECT_EQ(queryValue("SELECT GROUP_CONCAT(rodzaj ORDER BY id) FROM www.ects_opis_historia"),
              "delete,insert");
}

// Another institute's description: its history is shown, and nothing of it
// is put back into an editor that may not change it.
TEST_F(FormHistoria, AnotherInstitutesDescriptionIsShownNotPutBack) {
    // Stored first, while the description can still be edited. The right added next is for
    // institute 4 and the description belongs to institute 3, so after the second login the editor
    // is read-only.
    store("nazwa", "Algebra liniowa");
    test_support::runAsAdmin(seed::ects_users_upr({{1, 4}}));
    f->hide(); // logged in again
    showCatalogue("kowalska", "h");
    ASSERT_TRUE(m->DS_ZT_ects_opis.readOnly()) << "the editor shows it read-only";
    TForma_historia* h = open();
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->lista_zmian->topLevelItemCount(), 1);
    EXPECT_EQ(h->l_opis->text().toStdString(),
              "„Algebra liniowa” (1): 1 zmiana (tylko do odczytu)");
    EXPECT_EQ(h->m_przed->toPlainText(), "Algebra");
    EXPECT_FALSE(h->b_przywroc->isEnabled());
    EXPECT_FALSE(h->b_przywroc_opis->isEnabled());
}

// A catalogue without the history: the window is not opened, a box says
// why, and the link mark tells it.
TEST_F(FormHistoria, WithoutTheHistoryTheMarkAndTheItemSaySo) {
    EXPECT_EQ(f->l_polaczenie->text().toStdString().find("bez historii"), std::string::npos);
    // The table stays and just the right to read it goes. The program notices when
    // sprawdz_wersje() runs again, and hiding and showing the window brings the mark up to date.
    test_support::runAsAdmin("REVOKE SELECT ON www.ects_opis_historia FROM '" +
                             test_support::testServer().user + "'@'%'");
    ASSERT_TRUE(Forma_logowanie->sprawdz_wersje()); // a login after the change
    f->hide();
    f->show();
    EXPECT_NE(f->l_polaczenie->text().toStdString().find(", bez historii"), std::string::npos)
        << f->l_polaczenie->text().toStdString();
    EXPECT_EQ(open(), nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.toStdString(),
              "Historia zmian opisów nie jest prowadzona w tym katalogu.");
    // Editing does not depend on the history: a description is stored while the history cannot be
    // read.
    store("nazwa", "Bez historii");
    EXPECT_EQ(queryValue("SELECT nazwa FROM www.ects_opis"), "Bez historii");
    // The right belongs to the server account, which outlives the objects of this fixture, so it
    // is given back here.
    test_support::runAsAdmin("GRANT SELECT ON www.ects_opis_historia TO '" +
                             test_support::testServer().user + "'@'%'");
}

} // namespace
