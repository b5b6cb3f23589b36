#include "data/modul_danych.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/filter_combo_box.h"
#include "tests/support/program_fixture.h"
#include "tests/support/settings_folder.h"
#include "tests/support/test_server.h"
#include "ui/form_glowna.h"
#include "ui/wydruk.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using platform::db::DataSetState;
using test_support::queryValue;

namespace {

// Institute 3 lists descriptions 1 to 3 (key order); 4 is of another institute.
const char* catalogue =
    "INSERT INTO dorv.jednostki VALUES (3, 'Instytut Matematyki'), (7, 'Instytut Filologii');"
    "INSERT INTO dorv.kadra VALUES (101, 'Nowak', 'Jan'), (102, 'Adamska', 'Ewa');"
    "INSERT INTO www.jezyki VALUES (1, 'Polski'), (2, 'Angielski');"
    "INSERT INTO www.ects_formy_zajec VALUES (1, 'wykład', 'lecture'), (2, 'ćwiczenia', 'classes');"
    "INSERT INTO www.ects_opis (id_opisu, id_instytutu, id_jez, nazwa, kod_przedmiotu,"
    " typ_przedmiotu, poziom, sem, punkty, punkty_za_przedmiot, wykladowca, cele, tresci,"
    " lato_zima, forma_zajec, archiwalny) VALUES"
    " (1, 3, 1, 'Bazy danych', 'BD-1', 'obowiązkowy', 'pierwszy stopień', 3, 5, 5.5, 101,"
    "  'Poznanie SQL', 'Relacje i klucze', 1, 1, 0),"
    " (2, 3, 2, 'Databases', 'DB-2', 'compulsory', 'first cycle', 4, 4, 6.0, 102,"
    "  'Learning SQL', 'Relations and keys', 0, 2, 0),"
    " (3, 3, 1, '<b>x</b>&amp;', 'H&lt;1', '<i>t</i>', NULL, 1, 2, NULL, NULL,"
    "  '<script>c</script>', '</table>&nbsp;z', NULL, 1, 0),"
    " (4, 7, 1, 'Poetyka', 'POE', NULL, NULL, 1, 3, NULL, 101, NULL, NULL, 1, 1, 0);"
    "INSERT INTO www.ects_wyst_form_zalicz (id_opisu, forma) VALUES"
    " (1, 'egzamin pisemny'), (1, 'kolokwium'), (2, 'written exam');"
    "INSERT INTO www.ects_wyst_wymagan (id_opisu, wymaganie) VALUES (1, 'matematyka dyskretna');"
    "INSERT INTO www.ects_wyst_jezyka (id_opisu, jezyk) VALUES (1, 'polski'), (2, 'English');"
    "INSERT INTO www.ects_wyst_lektury (id_opisu, lektura, podstawowa) VALUES"
    " (1, 'Date', 1), (1, 'Ullman', 0), (2, 'Date (en)', 1);"
    "INSERT INTO www.ects_wyst_dodatkowe (id_opisu, dodatkowe) VALUES"
    " (1, 'sala 101'), (3, '<li>y</li>&lt;');"
    "INSERT INTO www.ects_users VALUES (1, 'r', PASSWORD('h'), '2.1', 1, '');"
    "INSERT INTO www.ects_users_upr VALUES (1, 3), (1, 7)";

// The text of a PDF as pdftotext lays it out; pages end with a form feed.
QString pdfText(const QString& path) {
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The value beside `label` on a page laid out by pdftotext: the rest of the
// line that starts with the label followed by the gap before the value
// column (or nothing, for an empty value).
QString field(const QString& page, const QString& label) {
    for (const QString& l : page.split('\n')) {
        QString t = l.trimmed();
        if (!t.startsWith(label))
            continue;
        QString rest = t.mid(label.size());
        if (rest.isEmpty() || rest.startsWith("  "))
            return rest.trimmed();
    }
    return "(no field " + label + ")";
}

QStringList textLines(const QString& text) {
    QStringList out;
    for (const QString& l : text.split('\n'))
        out << l.trimmed();
    return out;
}

class Wydruk : public ProgramFixture {
protected:
    void SetUp() override {
        test_support::resetDatabases(catalogue);
        start();
        m = ModulDanych;
        f = Forma_glowna;
        w = f->findChild<TWydruk*>();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(dir.isValid());
        // The file dialog answers with the file named here.
        w->wybierz_plik = [this](const QString&) {
            ++asked;
            return chosen;
        };
        showCatalogue("r", "h");
        ASSERT_EQ(m->ZQ_ects_opis.recordCount(), 3);
    }
    int editorKey() { return m->ZT_ects_opis.field("id_opisu").asInteger(); }
    // The PDF of the description shown, saved as a user does it.
    QString savedSheet() {
        chosen = dir.filePath("opis.pdf");
        w->ZapiszPDF1->trigger();
        EXPECT_TRUE(QFile::exists(chosen));
        return pdfText(chosen);
    }

    test_support::SettingsFolder folder_;
    QTemporaryDir dir;
    QString chosen;
    int asked = 0;
    TModulDanych* m = nullptr;
    TForma_glowna* f = nullptr;
    TWydruk* w = nullptr;
};

TEST_F(Wydruk, TheMenuFollowsTheExistingItems) {
    QStringList titles;
    for (QAction* a : f->MainMenu1->actions())
        titles << a->text();
    // As a person sees them: the Alt letters underlined, not written.
    EXPECT_EQ(titles, (QStringList{QString::fromUtf8("&Słowniki"), "&Import", "&Wydruk"}));
    QStringList items;
    for (QAction* a : w->Wydruk1->actions())
        items << a->text();
    EXPECT_EQ(items, (QStringList{"Drukuj...", "Zapisz PDF...",
                                  QString::fromUtf8("Zapisz listę PDF...")}));
}

// Every field under the editor's label, names in place of keys, the
// teaching form in the description's language, the detail lists under
// their headings.
TEST_F(Wydruk, TheSheetShowsEveryFieldInTheDescriptionsLanguage) {
    struct Case {
        int row;
        std::vector<std::pair<const char*, const char*>> fields;
        std::vector<const char*> present;
    };
    const Case cases[] = {
        {0,
         {{"Instytut", "Instytut Matematyki"},
          {"Wersja językowa", "Polski"},
          {"Nazwa przedmiotu", "Bazy danych"},
          {"Typ przedmiotu", "obowiązkowy"},
          {"Poziom", "pierwszy stopień"},
          {"Punkty za formę", "5"},
          {"Punkty za przedmiot", "5,5"},
          {"Kod przedmiotu", "BD-1"},
          {"Semestr studiów", "3"},
          {"Semestr", "Zimowy"},
          {"Wykładowca", "Nowak Jan"},
          {"Forma prowadzenia zajęć", "wykład"},
          {"Pozycja archiwalna", "nie"}},
         {"Inf. ogólne", "Inf. organizacyjne", "Cele / Treści", "Inf. dodatkowe",
          "Formy zaliczania", "egzamin pisemny", "kolokwium", "Wymagania wstępne",
          "matematyka dyskretna", "Języki prowadzenia zajęć", "Literatura towarzysząca",
          "Date (Podstaw.)", "Ullman", "Informacje dodatkowe", "sala 101", "Treści nauczania",
          "Poznanie SQL", "Relacje i klucze"}},
        {1,
         {{"Wersja językowa", "Angielski"},
          {"Wykładowca", "Adamska Ewa"},
          {"Forma prowadzenia zajęć", "classes"},
          {"Semestr", "Letni"},
          {"Punkty za przedmiot", "6,0"}},
         {"written exam", "English", "Date (en) (Podstaw.)", "Learning SQL", "Relations and keys"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        m->ZQ_ects_opis.moveTo(c.row);
        QString text = savedSheet();
        for (auto [label, expected] : c.fields)
            EXPECT_EQ(field(text, QString::fromUtf8(label)), QString::fromUtf8(expected)) << label;
        for (const char* s : c.present)
            EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
        EXPECT_FALSE(text.contains(c.row == 0 ? "classes" : "Bazy danych"));
        EXPECT_EQ(text.count('\f'), 1) << "one page";
    }
}

TEST_F(Wydruk, TextFromTheCatalogueIsPrintedAsWritten) {
    m->ZQ_ects_opis.moveTo(2);
    QString text = savedSheet();
    for (const char* s : {"<b>x</b>&amp;", "H&lt;1", "<i>t</i>", "<script>c</script>",
                          "</table>&nbsp;z", "<li>y</li>&lt;"})
        EXPECT_TRUE(text.contains(s)) << s;
    EXPECT_EQ(field(text, "Nazwa przedmiotu"), "<b>x</b>&amp;");
}

// The single sheet is what the editor shows, typing not yet saved included;
// printing saves nothing.
TEST_F(Wydruk, TheSheetShowsUnsavedTypingAndSavesNothing) {
    enter(f->DBEdit2, "Bazy danych II");
    enter(f->DBMemo1, "Nowe cele\nw dwu liniach");
    m->ZT_ects_wyst_dodatkowe.edit();
    m->ZT_ects_wyst_dodatkowe.field("dodatkowe").setText("sala 202");
    QString text = savedSheet();
    EXPECT_EQ(field(text, "Nazwa przedmiotu"), "Bazy danych II");
    EXPECT_TRUE(textLines(text).contains("Nowe cele") && textLines(text).contains("w dwu liniach"))
        << "the memo's two lines";
    EXPECT_TRUE(text.contains("sala 202"));
    EXPECT_FALSE(text.contains("sala 101"));
    EXPECT_EQ(m->ZT_ects_opis.state(), DataSetState::Edit);
    EXPECT_EQ(m->ZT_ects_wyst_dodatkowe.state(), DataSetState::Edit);
    EXPECT_EQ(queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = 1"), "Bazy danych");
    EXPECT_EQ(queryValue("SELECT dodatkowe FROM www.ects_wyst_dodatkowe WHERE id_opisu = 1"),
              "sala 101");
}

TEST_F(Wydruk, PrintingGoesToThePrinterChosenAndNowhereWhenTheUserGivesUp) {
    QString out = dir.filePath("drukarka.pdf");
    for (bool accept : {false, true}) {
        w->wybierz_drukarke = [&](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(out);
            return accept;
        };
        w->Drukuj1->trigger();
        EXPECT_EQ(QFile::exists(out), accept);
    }
    QString text = pdfText(out);
    EXPECT_EQ(field(text, QString::fromUtf8("Wykładowca")), "Nowak Jan");
    EXPECT_TRUE(boxes.empty());
}

// One sheet per listed description, in the list's order, as stored; the
// list, the editor, its pending typing and the detail lists stay as they were.
TEST_F(Wydruk, TheListPdfHasOneStoredSheetPerListedDescriptionAndLeavesTheUserWhereHeWas) {
    f->grid_opisyTitleClick(1); // by name: "<b>x</b>&amp;", "Bazy danych", "Databases"
    ASSERT_EQ(m->ZQ_ects_opis.field("id_opisu").asInteger(), 3);
    m->ZQ_ects_opis.moveTo(1);
    ASSERT_EQ(editorKey(), 1);
    enter(f->DBEdit2, "Bazy danych II");
    m->ZT_ects_wyst_lektury.moveTo(1);

    chosen = dir.filePath("lista.pdf");
    w->ZapiszListePDF1->trigger();
    QStringList pages = pdfText(chosen).split('\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 3);
    const char* names[] = {"<b>x</b>&amp;", "Bazy danych", "Databases"};
    const char* forms[] = {"wykład", "wykład", "classes"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(field(pages[i], "Nazwa przedmiotu"), names[i]);
        EXPECT_EQ(field(pages[i], QString::fromUtf8("Forma prowadzenia zajęć")),
                  QString::fromUtf8(forms[i]));
    }
    EXPECT_TRUE(pages[1].contains("Ullman") && pages[1].contains("egzamin pisemny"));
    EXPECT_TRUE(pages[2].contains("written exam") && !pages[2].contains("Ullman"));
    EXPECT_TRUE(pages[0].contains("<li>y</li>&lt;") && !pages[0].contains("sala 101"));
    EXPECT_FALSE(pages[1].contains("Bazy danych II")) << "the list prints what is stored";

    EXPECT_EQ(m->ZQ_ects_opis.recNo(), 1);
    EXPECT_EQ(m->ZQ_ects_opis.field("id_opisu").asInteger(), 1);
    EXPECT_EQ(editorKey(), 1);
    EXPECT_EQ(m->ZT_ects_opis.state(), DataSetState::Edit);
    EXPECT_EQ(f->DBEdit2->text(), "Bazy danych II");
    EXPECT_EQ(m->ZT_ects_wyst_lektury.recNo(), 1);
    EXPECT_EQ(m->ZT_ects_wyst_lektury.field("lektura").asText(), "Ullman");
    EXPECT_TRUE(boxes.empty());
}

// Cancel in the progress window, once a sheet is painted, stops
// the walk: no PDF, no leftover, and an earlier file of that name untouched.
TEST_F(Wydruk, CancelLeavesNoPdf) {
    for (bool earlier : {false, true}) {
        SCOPED_TRACE(earlier);
        chosen = dir.filePath(earlier ? "earlier.pdf" : "new.pdf");
        if (earlier) {
            QFile old(chosen);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("earlier");
        }
        int sheetsSeen = -1;
        QTimer cancel;
        QObject::connect(&cancel, &QTimer::timeout, [&] {
            auto* progress = f->findChild<QProgressDialog*>();
            if (!progress || !progress->isVisible() || progress->value() < 1)
                return;
            sheetsSeen = progress->value();
            cancel.stop();
            QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
        });
        cancel.start(0);
        w->ZapiszListePDF1->trigger();
        cancel.stop();
        EXPECT_GE(sheetsSeen, 1);
        EXPECT_LT(sheetsSeen, 3) << "cancelled before the last sheet";
        if (earlier) {
            QFile old(chosen);
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), "earlier");
        } else {
            EXPECT_FALSE(QFile::exists(chosen));
        }
        QStringList left = QDir(dir.path()).entryList(QDir::Files);
        EXPECT_EQ(left, earlier ? QStringList{"earlier.pdf"} : QStringList{});
    }
    EXPECT_EQ(f->findChild<QProgressDialog*>(), nullptr) << "the progress window is gone";
    EXPECT_TRUE(boxes.empty());
}

// A listed description another user deleted before its sheet was read gets
// no blank sheet; the box names it as the list did.
TEST_F(Wydruk, ADescriptionDeletedMeanwhileGetsNoSheetAndIsNamed) {
    // Enough rows that the far ones are listed by name and code only.
    test_support::runAsAdmin(
        "INSERT INTO www.ects_opis (id_opisu, id_instytutu, nazwa, kod_przedmiotu, archiwalny)"
        " SELECT 100 + seq, 3, CONCAT('Dalszy ', seq), CONCAT('D', seq), 0"
        " FROM www.seq_1_to_60");
    f->grid_opisyTitleClick(1); // the list run again, by name
    const int listed = m->ZQ_ects_opis.recordCount();
    ASSERT_EQ(listed, 63);
    const int far = listed - 1;
    ASSERT_TRUE(m->ZQ_ects_opis.heldDisplayCell(far, m->ZQ_ects_opis.field("cele").index()).null);
    const std::string gone = std::string(
        m->ZQ_ects_opis.heldDisplayCell(far, m->ZQ_ects_opis.field("id_opisu").index()).text);
    const QString name = QString::fromUtf8(
        m->ZQ_ects_opis.heldDisplayCell(far, m->ZQ_ects_opis.field("nazwa").index()).text);
    const QString code = QString::fromUtf8(
        m->ZQ_ects_opis.heldDisplayCell(far, m->ZQ_ects_opis.field("kod_przedmiotu").index()).text);
    test_support::runAsAdmin("DELETE FROM www.ects_opis WHERE id_opisu = " + gone);

    chosen = dir.filePath("lista.pdf");
    w->ZapiszListePDF1->trigger();
    QStringList pages = pdfText(chosen).split('\f', Qt::SkipEmptyParts);
    EXPECT_EQ(pages.size(), listed - 1) << "no sheet for the deleted one";
    for (const QString& page : pages)
        EXPECT_NE(field(page, "Nazwa przedmiotu"), "") << "no blank sheet";
    EXPECT_EQ(lines(),
              (std::vector<std::string>{
                  (Application::instance()->title() + "|" +
                   QString::fromUtf8("Pominięto opisy usunięte w międzyczasie przez innego "
                                     "użytkownika: „") +
                   name + QString::fromUtf8("” (") + code + ").")
                      .toStdString()}));
}

TEST_F(Wydruk, AnEmptyListSaysSoAndWritesNoFile) {
    QTest::keyClicks(f->combo_semestr, "7");
    ASSERT_EQ(m->ZQ_ects_opis.recordCount(), 0);
    chosen = dir.filePath("pusta.pdf");
    w->ZapiszListePDF1->trigger();
    EXPECT_FALSE(QFile::exists(chosen));
    EXPECT_EQ(lines(), (std::vector<std::string>{(Application::instance()->title() + "|" +
                                                  QString::fromUtf8("Lista nie zawiera opisów."))
                                                     .toStdString()}))
        << "said before the file is asked for";
    EXPECT_EQ(asked, 0);
}

} // namespace
