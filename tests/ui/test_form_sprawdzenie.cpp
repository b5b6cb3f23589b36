/*
 * Opens the window that checks course descriptions on a small seeded database and compares what it
 * shows and writes with exact texts. The fixture seeds the tables, starts the program, logs in and
 * triggers the menu item, so a test begins with the findings already listed. Tests then send
 * simulated input and read the result from the list's model, the data module's data sets, the
 * database or a saved file. Questions the program asks collect in boxes and get the reply held in
 * answer, which has to be set before the action.
 */
#include "data/modul_danych.h"
#include "platform/ui/db_edit.h"
#include "tests/support/program_fixture.h"
#include "tests/support/seed.h"
#include "tests/support/settings_folder.h"
#include "tests/support/test_server.h"
#include "ui/form_glowna.h"
#include "ui/form_sprawdzenie.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QListView>
#include <QProcess>

#include <gtest/gtest.h>

#include <string>

namespace seed = test_support::seed;

namespace {

// Institute 3 lists a pair in step (1, 2) and a course without its English
// version (3).
std::string catalogue() {
    // The three descriptions get the same values apart from key, language, name and code, so the
    // pair sharing code BD has nothing to report and the one finding is Algebra's missing English
    // version.
    seed::Rows opisy, details;
    const struct {
        int id, language;
        const char *name, *code;
    } courses[] = {
        {1, 1, "Bazy danych", "BD"}, {2, 2, "Databases", "BD"}, {3, 1, "Algebra", "ALG"}};
    for (const auto& c : courses) {
        opisy.push_back({c.id, 3, c.language, c.name, c.code, "obowiązkowy", "pierwszy stopień", 3,
                         5, 6.5, 101, "Cele", "Treści", 1, 1, 0});
        details.push_back({c.id, "x"});
    }
    return seed::jednostki({{3, "Instytut Matematyki"}}) + seed::kadra({{101, "Nowak", "Jan"}}) +
           seed::jezyki({{1, "Polski"}, {2, "Angielski"}}) +
           seed::ects_formy_zajec({{1, "wykład", "lecture"}}) +
           seed::ects_opis({"id_opisu", "id_instytutu", "id_jez", "nazwa", "kod_przedmiotu",
                            "typ_przedmiotu", "poziom", "sem", "punkty", "punkty_za_przedmiot",
                            "wykladowca", "cele", "tresci", "lato_zima", "forma_zajec",
                            "archiwalny"},
                           opisy) +
           seed::ects_wyst_lektury({"id_opisu", "lektura"}, details) +
           seed::ects_wyst_form_zalicz({"id_opisu", "forma"}, details) +
           seed::ects_wyst_jezyka({"id_opisu", "jezyk"}, details) +
           seed::ects_users({{1, "r", seed::sql("PASSWORD('h')"), "2.1", 1, ""}}) +
           seed::ects_users_upr({{1, 3}});
}

class Sprawdzenie : public ProgramFixture {
protected:
    void SetUp() override {
        test_support::resetDatabases(catalogue());
        start();
        m = ModulDanych;
        f = Forma_glowna;
        showCatalogue("r", "h");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // failed login or with s still null.
        ASSERT_EQ(m->ZQ_ects_opis.recordCount(), 3);
        auto* menu = f->findChild<TSprawdzanie_listy*>();
        ASSERT_NE(menu, nullptr);
        menu->SprawdzListe1->trigger();
        s = menu->okno_sprawdzenia();
        ASSERT_NE(s, nullptr);
    }
    // Every line of the window: a description, its findings indented.
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        QAbstractItemModel* model = s->lista_uwag->model();
        for (int i = 0; i < model->rowCount(); ++i)
            out.push_back(model->index(i, 0).data().toString().toStdString());
        return out;
    }
    QModelIndex line(int row) const { return s->lista_uwag->model()->index(row, 0); }
    void doubleClick(const QModelIndex& line) {
        QListView* t = s->lista_uwag;
        // Pending layout has to be done before visualRect() is asked for the row's place. A row
        // without a rectangle offers no point to click, but the assertion leaves only this helper,
        // and the calling test goes on.
        QApplication::processEvents();
        ASSERT_FALSE(t->visualRect(line).isEmpty());
        // A double click as a mouse sends it: the first click, then the second.
        const QPoint at = t->visualRect(line).center();
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    // Reads the key from ZT_ects_opis, which holds the description being edited; the list has its
    // own data set, ZQ_ects_opis, so a jump has to move both.
    int editorKey() { return m->ZT_ects_opis.field("id_opisu").asInteger(); }

    test_support::SettingsFolder folder_;
    TModulDanych* m = nullptr;
    TForma_glowna* f = nullptr;
    TForma_sprawdzenia* s = nullptr;
};

TEST_F(Sprawdzenie, ListsTheFindingsBesideTheCatalogue) {
    EXPECT_TRUE(s->isVisible());
    EXPECT_FALSE(s->isModal());
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(s->l_podsumowanie->text(),
              "Sprawdzono 3 opisy, z uwagami: 1. Brak drugiej wersji: 1.");
    EXPECT_EQ(shown(),
              (std::vector<std::string>{"„Algebra” (ALG)", "    Brak wersji angielskiej"}));
}

TEST_F(Sprawdzenie, ADoubleClickedLineGoesToItsDescription) {
    ASSERT_EQ(editorKey(), 1);
    // Row 1 is the indented finding, not the heading above it, so a finding has to lead to its
    // description too. Enter is tried on the heading, row 0.
    doubleClick(line(1));
    EXPECT_EQ(editorKey(), 3);
    EXPECT_EQ(m->ZQ_ects_opis.field("id_opisu").asInteger(), 3) << "the list moves with it";
    EXPECT_EQ(f->DBEdit2->text(), "Algebra");
    // front() is evaluated only when the check fails, and then there is a box to print.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(Sprawdzenie, EnterOnALineGoesToo) {
    QListView* t = s->lista_uwag;
    t->setCurrentIndex(line(0));
    QTest::keyClick(t, Qt::Key_Return);
    EXPECT_EQ(editorKey(), 3);
}

TEST_F(Sprawdzenie, ClosesWithTheCatalogueWindow) {
    ASSERT_TRUE(s->isVisible());
    f->close();
    EXPECT_FALSE(s->isVisible());
}

// Typing not yet stored is asked about as closing a window asks: "Anuluj"
// stays, "Nie" drops it and goes.
TEST_F(Sprawdzenie, TypingNotStoredIsAskedAboutFirst) {
    enter(f->DBEdit2, "Bazy danych II");
    ASSERT_TRUE(zmieniany(m->ZT_ects_opis));
    answer = Application::Button::Cancel;
    doubleClick(line(1));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].buttons, Application::Buttons::YesNoCancel);
    EXPECT_EQ(editorKey(), 1);
    EXPECT_EQ(f->DBEdit2->text(), "Bazy danych II");

    answer = Application::Button::No;
    doubleClick(line(1));
    // boxes is not cleared between the two tries, so the second question brings the count to 2.
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(editorKey(), 3);
    EXPECT_EQ(test_support::queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = 1"),
              "Bazy danych");
}

TEST_F(Sprawdzenie, ChecksAgainWhenADescriptionIsStored) {
    // Puts the list on the English version, so the figure typed next goes to description 2: it
    // drops from 6.5 to 5 while description 1 keeps 6.5.
    ASSERT_TRUE(m->ZQ_ects_opis.locate("id_opisu", 2));
    enter(f->e_ects_opis_punkty_calosc, "5");
    click(f->DBNavigator1, NavigatorButton::Post);
    QApplication::processEvents();
    // The window was not reopened, yet it now lists the one difference twice, from each side with
    // the figures swapped, written with a decimal comma.
    EXPECT_EQ(shown(),
              (std::vector<std::string>{
                  "„Bazy danych” (BD)",
                  "    Pole „Punkty za przedmiot” różni się od wersji angielskiej: tu 6,5, tam 5,0",
                  "„Databases” (BD)",
                  "    Pole „Punkty za przedmiot” różni się od wersji polskiej: tu 5,0, tam 6,5",
                  "„Algebra” (ALG)", "    Brak wersji angielskiej"}));
}

TEST_F(Sprawdzenie, SavesTheFindingsAsCsv) {
    QTemporaryDir dir;
    const QString path = dir.filePath("uwagi");
    // Gives a fixed path as the user's choice, without an extension; the file is then looked for
    // with .csv added.
    s->wybierz_plik = [&](const QString&, const QString&) { return path; };
    QTest::mouseClick(s->b_zapisz_csv, Qt::LeftButton);
    QFile file(path + ".csv");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared byte for byte: a UTF-8 byte order mark, semicolons between fields and CRLF after
    // both the header and the finding's row.
    EXPECT_EQ(file.readAll().toStdString(), "\xEF\xBB\xBF"
                                            "Id opisu;Nazwa przedmiotu;Kod przedmiotu;Uwaga\r\n"
                                            "3;Algebra;ALG;Brak wersji angielskiej\r\n");
}

// Through the print module, as the sheets are: the counts, each
// description and its findings.
TEST_F(Sprawdzenie, SavesTheFindingsAsPdf) {
    QTemporaryDir dir;
    const QString path = dir.filePath("uwagi.pdf");
    s->wybierz_plik = [&](const QString&, const QString&) { return path; };
    QTest::mouseClick(s->b_zapisz_pdf, Qt::LeftButton);
    QProcess text;
    text.start("pdftotext", {path, "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    // simplified() turns line breaks and the form feed after a page into single spaces, so the
    // words and their order are compared and not the layout.
    EXPECT_EQ(QString::fromUtf8(text.readAllStandardOutput()).simplified(),
              "Sprawdzenie listy opisów Sprawdzono 3 opisy, z uwagami: 1. Brak drugiej wersji: 1. "
              "„Algebra” (ALG) Brak wersji angielskiej 1");
}

} // namespace
