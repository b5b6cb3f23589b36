/*
 * Checks the printed sheets of course descriptions by producing real PDFs and reading their text
 * back. The fixture seeds the catalogue, starts the program, logs in and replaces the file dialog
 * with one that answers with a path set by the test. A test then moves the list or types into the
 * editor, triggers a menu action and passes the PDF through pdftotext to helpers that find fields,
 * sections, headers and footers. Single sheets are expected to show the editor's unsaved state,
 * the list's PDF the stored rows, and neither may save or move anything. Modal windows are
 * answered by polling timers started before the action.
 */
#include "data/modul_danych.h"
#include "data/tabele_szczegolow.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/filter_combo_box.h"
#include "tests/support/program_fixture.h"
#include "tests/support/seed.h"
#include "tests/support/settings_folder.h"
#include "tests/support/test_server.h"
#include "ui/arkusz.h"
#include "ui/form_glowna.h"
#include "ui/wydruk.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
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
namespace seed = test_support::seed;

namespace {

// Institute 3 lists descriptions 1 to 3 (key order); 4 is of another institute.
const std::string catalogue =
    seed::jednostki({{3, "Instytut Matematyki"}, {7, "Instytut Filologii"}}) +
    seed::kadra({{101, "Nowak", "Jan"}, {102, "Adamska", "Ewa"}}) +
    seed::jezyki({{1, "Polski"}, {2, "Angielski"}}) +
    seed::ects_formy_zajec({{1, "wykład", "lecture"}, {2, "ćwiczenia", "classes"}}) +
    seed::ects_opis({"id_opisu", "id_instytutu", "id_jez", "nazwa", "kod_przedmiotu",
                     "typ_przedmiotu", "poziom", "sem", "punkty", "punkty_za_przedmiot",
                     "wykladowca", "cele", "tresci", "lato_zima", "forma_zajec", "archiwalny"},
                    {{1, 3, 1, "Bazy danych", "BD-1", "obowiązkowy", "pierwszy stopień", 3, 5, 5.5,
                      101, "Poznanie SQL", "Relacje i klucze", 1, 1, 0},
                     {2, 3, 2, "Databases", "DB-2", "compulsory", "first cycle", 4, 4, 6.0, 102,
                      "Learning SQL", "Relations and keys", 0, 2, 0},
                     {3, 3, 1, "<b>x</b>&amp;", "H&lt;1", "<i>t</i>", nullptr, 1, 2, nullptr,
                      nullptr, "<script>c</script>", "</table>&nbsp;z", nullptr, 1, 0},
                     {4, 7, 1, "Poetyka", "POE", nullptr, nullptr, 1, 3, nullptr, 101, nullptr,
                      nullptr, 1, 1, 0}}) +
    seed::ects_wyst_form_zalicz({"id_opisu", "forma"},
                                {{1, "egzamin pisemny"}, {1, "kolokwium"}, {2, "written exam"}}) +
    seed::ects_wyst_wymagan({"id_opisu", "wymaganie"}, {{1, "matematyka dyskretna"}}) +
    seed::ects_wyst_jezyka({"id_opisu", "jezyk"}, {{1, "polski"}, {2, "English"}}) +
    seed::ects_wyst_lektury(
        {"id_opisu", "lektura", "podstawowa"},
        {{1, "Date", 1}, {1, "Ullman", 0}, {1, "Knuth", nullptr}, {2, "Date (en)", 1}}) +
    seed::ects_wyst_dodatkowe({"id_opisu", "dodatkowe"}, {{1, "sala 101"}, {3, "<li>y</li>&lt;"}}) +
    seed::ects_users({{1, "r", seed::sql("PASSWORD('h')"), "2.1", 1, ""}}) +
    seed::ects_users_upr({{1, 3}, {1, 7}});

// The text of a PDF as pdftotext lays it out; pages end with a form feed.
QString pdfText(const QString& path) {
    // The -layout option keeps a label and its value on one line, which field() relies on, and "-"
    // sends the text to standard output. Failures here are only recorded: if the tool cannot run,
    // the result is empty and the caller's checks fail as well.
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Ligatures ("ﬁ") as the letters a reader sees.
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

// The value beside `label` on a page laid out by pdftotext: the rest of the
// line that starts with the label followed by the gap before the value
// column (or nothing, for an empty value).
QString field(const QString& page, const QString& label) {
    // Two spaces mark the gap to the value column, so a label is not mistaken for a longer one
    // that begins alike. For "Semestr", the line "Semestr studiów   3" leaves a rest with a single
    // leading space and is passed over; "Semestr   Zimowy" gives "Zimowy".
    for (const QString& l : page.split('\n')) {
        QString t = l.trimmed();
        if (!t.startsWith(label))
            continue;
        QString rest = t.mid(label.size());
        if (rest.isEmpty() || rest.startsWith("  "))
            return rest.trimmed();
    }
    // A text no sheet holds, so that a missing label cannot pass for a field with an empty value.
    return "(no field " + label + ")";
}

// Meant for comparing whole lines: a heading such as "Literatura" is found only where it stands
// alone, not as the beginning of "Literatura podstawowa".
QStringList textLines(const QString& text) {
    QStringList out;
    for (const QString& l : text.split('\n'))
        out << l.trimmed();
    return out;
}

// A page's lines that hold text, each with its runs of spaces made one.
QStringList pageLines(const QString& page) {
    // Making the spaces one also joins the left and right parts of a page header into a single
    // predictable line, whatever the width of the gap between them.
    QStringList out;
    for (const QString& l : page.split('\n'))
        if (!l.simplified().isEmpty())
            out << l.simplified();
    return out;
}

// The lines of `text` under the heading `from`, up to the heading `to`,
// pages' headers and footers left out.
QString section(const QString& text, const QString& from, const QString& to) {
    // The first and the last text line of each page are its header and footer, so from a page of
    // 10 lines the 8 between them are kept. Joining the pages this way lets a section run over a
    // page break.
    QStringList all;
    for (const QString& page : text.split('\f', Qt::SkipEmptyParts))
        all << pageLines(page).mid(1, pageLines(page).size() - 2);
    // The headings must match whole lines, and the first match counts. The result leaves out both
    // headings, and it is empty when one directly follows the other.
    qsizetype a = all.indexOf(from), b = all.indexOf(to);
    if (a < 0 || b < a)
        return "(no section " + from + ")";
    return all.mid(a + 1, b - a - 1).join('\n');
}

// The sheet's own texts in each language: its headings, labels and words.
const std::vector<const char*> polish = {"Informacje ogólne",
                                         "Instytut",
                                         "Wersja językowa",
                                         "Nazwa przedmiotu",
                                         "Typ przedmiotu",
                                         "Poziom",
                                         "Punkty za formę",
                                         "Punkty za przedmiot",
                                         "Kod przedmiotu",
                                         "Semestr studiów",
                                         "Semestr",
                                         "Letni",
                                         "Zimowy",
                                         "Wykładowca",
                                         "Forma prowadzenia zajęć",
                                         "Informacje organizacyjne",
                                         "Formy zaliczania",
                                         "Wymagania wstępne",
                                         "Języki prowadzenia zajęć",
                                         "Cele i treści nauczania",
                                         "Cele nauczania",
                                         "Treści nauczania",
                                         "Literatura",
                                         "Literatura podstawowa",
                                         "Literatura uzupełniająca",
                                         "Informacje dodatkowe",
                                         "strona",
                                         "Polski"};
// Each list is searched for on the sheet of the other language, as case-sensitive parts of its
// text. "ECTS credits" therefore covers both of the longer labels that begin with it, and an entry
// must not occur in the course data seeded for the other language's sheet.
const std::vector<const char*> english = {"General information",
                                          "Institute",
                                          "Language version",
                                          "Course title",
                                          "Type of course",
                                          "Level of course",
                                          "ECTS credits",
                                          "Course code",
                                          "Semester of study",
                                          "Term",
                                          "Summer",
                                          "Winter",
                                          "Lecturer",
                                          "Teaching form",
                                          "Organisational information",
                                          "Assessment methods",
                                          "Prerequisites",
                                          "Language of instruction",
                                          "Aims and content",
                                          "Aims",
                                          "Content",
                                          "Literature",
                                          "Basic literature",
                                          "Supplementary literature",
                                          "Additional information",
                                          "page",
                                          "English"};

// The aims of a long sheet, one numbered line each.
QString longAims(QStringList* lines = nullptr) {
    // 150 lines are meant to fill at least three pages, so that there is a page which is neither
    // first nor last; tests assert that number. The numbering makes each line unique, so a lost or
    // repeated one shows.
    QStringList l;
    for (int i = 1; i <= 150; ++i)
        l << QString("Cel numer %1").arg(i);
    if (lines)
        *lines = l;
    return l.join('\n');
}

class Wydruk : public ProgramFixture {
protected:
    // The checks on w and dir come before the dialog is replaced, because the replacement is set
    // through w and the tests write their files into dir.
    void SetUp() override {
        test_support::resetDatabases(catalogue);
        start();
        m = ModulDanych;
        f = Forma_glowna;
        w = f->findChild<TWydruk*>();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(dir.isValid());
        // Kept so that the test of the real dialog can put it back.
        fileDialog = w->wybierz_plik;
        // The file dialog answers with the file named here.
        w->wybierz_plik = [this](const QString&, const QString& proposed) {
            // chosen is read when the dialog is asked for, not now, so a test has to set it before
            // it triggers an action. Inside the lambda the parameter hides the member of the same
            // name, hence this->.
            ++asked;
            this->proposed = proposed;
            return chosen;
        };
        showCatalogue("r", "h");
        // Tests address descriptions by position in the list. While it is in key order, rows 0, 1
        // and 2 are descriptions 1, 2 and 3; the fourth belongs to another institute and must not
        // be listed.
        ASSERT_EQ(m->ZQ_ects_opis.recordCount(), 3);
    }
    // Reads the table behind the editor, not the list's query, so it tells whether the editor
    // followed a move of the list.
    int editorKey() { return m->ZT_ects_opis.field("id_opisu").asInteger(); }
    // The PDF of the description shown, saved as a user does it.
    QString savedSheet() {
        // The same file name is used on each call, so a later sheet replaces an earlier one within
        // a test. The file is read directly after trigger(), which relies on the PDF being
        // complete when the action returns.
        chosen = dir.filePath("opis.pdf");
        w->ZapiszPDF1->trigger();
        EXPECT_TRUE(QFile::exists(chosen));
        return pdfText(chosen);
    }

    test_support::SettingsFolder folder_;
    QTemporaryDir dir;
    QString chosen, proposed;
    // Counts how often a file was asked for, so a test can prove that the dialog never came up.
    int asked = 0;
    std::function<QString(const QString&, const QString&)> fileDialog; // the program's own
    TModulDanych* m = nullptr;
    TForma_glowna* f = nullptr;
    TWydruk* w = nullptr;
};

// Compares the complete lists in order, so an item added, moved or renamed anywhere in the menu
// bar or in this menu fails here.
TEST_F(Wydruk, TheMenuFollowsTheExistingItems) {
    QStringList titles;
    for (QAction* a : f->MainMenu1->actions())
        titles << a->text();
    // As a person sees them: the Alt letters underlined, not written.
    EXPECT_EQ(titles, (QStringList{QString::fromUtf8("&Słowniki"), "&Import", "&Wydruk",
                                   "&Publikacja", "&Historia..."}));
    QStringList items;
    for (QAction* a : w->Wydruk1->actions())
        items << a->text();
    EXPECT_EQ(items,
              (QStringList{"Drukuj...", "Zapisz PDF...", QString::fromUtf8("Zapisz listę PDF..."),
                           QString::fromUtf8("Podgląd wydruku...")}));
}

// Every field a reader needs under a label in the description's language,
// names in place of keys, the detail lists under headings that say what
// they hold; nothing of the other language, no keepers' field.
TEST_F(Wydruk, TheSheetSpeaksTheDescriptionsLanguage) {
    // The three kinds of text are checked with different strictness: a field by its label and
    // exact value, a heading as a whole line, and the present texts anywhere on the sheet.
    struct Case {
        int row;
        std::vector<std::pair<const char*, const char*>> fields;
        std::vector<const char*> headings;
        std::vector<const char*> present;
    };
    // The expected values show what the sheet does with stored ones: lecturer 101 becomes "Nowak
    // Jan", lato_zima 1 is the winter term and 0 the summer one, and 5.5 is written "5,5" in
    // Polish while 6.0 keeps its point in English. Description 2 has no prerequisites and no
    // additional information, yet both headings are expected.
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
          {"Forma prowadzenia zajęć", "wykład"}},
         {"Bazy danych", "Informacje ogólne", "Informacje organizacyjne", "Formy zaliczania",
          "Wymagania wstępne", "Języki prowadzenia zajęć", "Cele i treści nauczania",
          "Cele nauczania", "Treści nauczania", "Literatura", "Literatura podstawowa",
          "Literatura uzupełniająca", "Informacje dodatkowe"},
         {"egzamin pisemny", "kolokwium", "matematyka dyskretna", "polski", "sala 101",
          "Poznanie SQL", "Relacje i klucze"}},
        {1,
         {{"Institute", "Instytut Matematyki"},
          {"Language version", "English"},
          {"Course title", "Databases"},
          {"Type of course", "compulsory"},
          {"Level of course", "first cycle"},
          {"ECTS credits for the teaching form", "4"},
          {"ECTS credits for the course", "6.0"},
          {"Course code", "DB-2"},
          {"Semester of study", "4"},
          {"Term", "Summer"},
          {"Lecturer", "Adamska Ewa"},
          {"Teaching form", "classes"}},
         {"Databases", "General information", "Organisational information", "Assessment methods",
          "Prerequisites", "Language of instruction", "Aims and content", "Aims", "Content",
          "Literature", "Basic literature", "Supplementary literature", "Additional information"},
         {"written exam", "Learning SQL", "Relations and keys"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const bool en = c.row == 1;
        m->ZQ_ects_opis.moveTo(c.row);
        QString text = savedSheet();
        for (auto [label, expected] : c.fields)
            EXPECT_EQ(field(text, QString::fromUtf8(label)), QString::fromUtf8(expected)) << label;
        for (const char* h : c.headings)
            EXPECT_TRUE(textLines(text).contains(QString::fromUtf8(h))) << "heading " << h;
        for (const char* s : c.present)
            EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
        // A text of the other description: the course name of the first on the English sheet, the
        // teaching form of the second on the Polish one.
        EXPECT_FALSE(text.contains(en ? "Bazy danych" : "classes"));
        // pdftotext ends each page with a form feed, so their number is the number of pages.
        EXPECT_EQ(text.count('\f'), 1) << "one page";
        // The institute's name is the catalogue's, Polish on either sheet.
        QString own = text;
        // Without this the Polish word "Instytut" would be found on the English sheet, inside the
        // institute's name.
        own.remove("Instytut Matematyki");
        for (const char* other : en ? polish : english)
            EXPECT_FALSE(own.contains(QString::fromUtf8(other))) << other;
        for (const char* internal : {"archiwal", "Archiwal", "Inf. ", "Cele / ", "Podstaw."})
            EXPECT_FALSE(own.contains(internal)) << internal;
    }
}

// Reading is basic only where its "Podstaw." box is ticked; unticked, or
// never ticked either way, it is supplementary.
TEST_F(Wydruk, LiteratureIsSplitIntoBasicAndSupplementary) {
    struct Case {
        int row;
        const char *basicFrom, *supplementaryFrom, *after;
        std::vector<const char*> basic, supplementary;
    };
    // The first row covers the three stored states: Date has 1, Ullman 0 and Knuth null, and the
    // last two both belong to the supplementary part. The second has a basic title only, so its
    // other part is empty.
    const Case cases[] = {
        {0,
         "Literatura podstawowa",
         "Literatura uzupełniająca",
         "Informacje dodatkowe",
         {"Date"},
         {"Ullman", "Knuth"}},
        {1,
         "Basic literature",
         "Supplementary literature",
         "Additional information",
         {"Date (en)"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        m->ZQ_ects_opis.moveTo(c.row);
        QString text = savedSheet();
        // Leaves the bare titles: the bullet before each is taken off, and so are the spaces
        // around it.
        auto rows = [](const QString& part) {
            QStringList out;
            for (QString l : part.split('\n', Qt::SkipEmptyParts))
                out << l.remove(QString::fromUtf8("•")).trimmed();
            return out;
        };
        // A part without titles is not left blank on the sheet but holds a single dash, so an
        // empty list is expected as one line with that dash.
        auto expected = [](const std::vector<const char*>& v) {
            QStringList out;
            for (const char* s : v)
                out << s;
            return out.isEmpty() ? QStringList{QString::fromUtf8("–")} : out;
        };
        const QString b = QString::fromUtf8(c.basicFrom),
                      s = QString::fromUtf8(c.supplementaryFrom);
        EXPECT_EQ(rows(section(text, b, s)), expected(c.basic));
        EXPECT_EQ(rows(section(text, s, QString::fromUtf8(c.after))), expected(c.supplementary));
    }
}

// Every page of a sheet, however long, is headed by its course (code, name,
// institute, language) and footed by its number of the sheet's pages; the
// text runs on from page to page with no line lost under them.
TEST_F(Wydruk, EveryPageIsHeadedByItsCourseAndNumbered) {
    struct Case {
        int row;
        const char *header, *footer;
    };
    // The headers are written as pageLines() returns them, with the wide gap between course and
    // institute reduced to one space. In the footers %1 is the page and %2 the number of pages.
    const Case cases[] = {
        {0, "BD-1 – Bazy danych Instytut Matematyki, Polski", "strona %1 z %2"},
        {1, "DB-2 – Databases Instytut Matematyki, English", "page %1 of %2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        m->ZQ_ects_opis.moveTo(c.row);
        QStringList aims;
        // One call fills aims with the separate lines and returns them joined, so what is typed
        // and what is later looked for cannot differ.
        enter(f->DBMemo1, longAims(&aims));
        QStringList pages = savedSheet().split('\f', Qt::SkipEmptyParts);
        ASSERT_GE(pages.size(), 3);
        QStringList found;
        for (int i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE(i);
            QStringList lines = pageLines(pages[i]);
            ASSERT_GE(lines.size(), 3);
            EXPECT_EQ(lines.first(), QString::fromUtf8(c.header)) << lines.first().toStdString();
            EXPECT_EQ(lines.last(), QString(c.footer).arg(i + 1).arg(pages.size()))
                << lines.last().toStdString();
            // Leaves out the header and footer already checked and gathers the aims from all pages
            // in the order they are read.
            for (const QString& l : lines.mid(1, lines.size() - 2))
                if (l.startsWith("Cel numer"))
                    found << l;
        }
        // Equality of the whole lists finds a line that is missing at a page break, printed on
        // both sides of it or out of order.
        EXPECT_EQ(found, aims);
        // The long aims were only typed; they are dropped before the next round moves the list to
        // another row.
        f->DBNavigator1->button(NavigatorButton::Cancel)->click();
    }
}

// "Zapisz PDF..." offers the course's code and name as the file's name, in
// the folder the last PDF went to; whatever they hold, the name stays a
// bare name that any system's file names can hold.
TEST_F(Wydruk, TheProposedFileNameIsABareNameMadeOfCodeAndName) {
    struct Case {
        const char *code, *name, *file;
    };
    // A slash, colon, asterisk or question mark becomes one underscore each: "a/b:c*?" gives
    // "a_b_c__". Line breaks and tabs become spaces, and runs of spaces shrink to one. Dots are
    // dropped at the start of the whole name, so "../a" gives "_a", but stay after "K - ". The
    // dash stands only between two non-empty parts, device names reserved by Windows get an
    // underscore in front, and a name with nothing left falls back to "opis.pdf".
    const Case cases[] = {
        {"BD-1", "Bazy danych", "BD-1 - Bazy danych.pdf"},
        {"../a", "x", "_a - x.pdf"},
        {"a/b:c*?", "n", "a_b_c__ - n.pdf"},
        {"K", "../../etc/passwd", "K - .._.._etc_passwd.pdf"},
        {"", "../a", "_a.pdf"},
        {"a/b:c*?", "", "a_b_c__.pdf"},
        {"\\\\srv\\x", "y. ", "__srv_x - y.pdf"},
        {"K", "a\nb\t c|\"<>", "K - a b c____.pdf"},
        {"", "", "opis.pdf"},
        {"..", "", "opis.pdf"},
        {"", "nul", "_nul.pdf"},
        {"COM1", "", "_COM1.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QString n = nazwa_pliku_pdf(QString::fromUtf8(c.code), QString::fromUtf8(c.name));
        EXPECT_EQ(n, QString::fromUtf8(c.file));
        // Holds only if the name has no folder part in the eyes of the platform.
        EXPECT_EQ(QFileInfo(n).fileName(), n);
    }
    // The letter takes two bytes in UTF-8, so 300 of them make 600 bytes. The usual limit of 255
    // for a file name counts bytes, and a cut by characters could pass it; the ending must survive
    // the cut.
    QString longName = nazwa_pliku_pdf("K", QString(300, QChar(0x142)));
    EXPECT_LE(longName.toUtf8().size(), 255);
    EXPECT_TRUE(longName.startsWith(QString::fromUtf8("K - łłł")) && longName.endsWith(".pdf"));

    // Through the program's own dialog, from what the editor shows.
    w->wybierz_plik = fileDialog;
    // Typed and not saved, so the proposal has to come from the editor and not from the stored
    // row.
    enter(f->e_ects_opis_kod, "a/b:c*?");
    enter(f->DBEdit2, "../a");
    QString offered, folder, pick;
    QTimer answer;
    // trigger() does not return while the modal dialog is open, so the answer has to come from a
    // timer that runs inside the dialog's own event loop. It fires repeatedly and does nothing
    // until the dialog is visible.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        answer.stop();
        // The object name that Qt's own file dialog gives its name box; a native dialog of the
        // platform would have no such child.
        auto* name = d->findChild<QLineEdit*>("fileNameEdit");
        offered = name->text();
        folder = d->directory().absolutePath();
        if (pick.isEmpty()) {
            QTest::keyClick(name, Qt::Key_Escape);
        } else {
            name->setText(pick);
            QTest::keyClick(name, Qt::Key_Return);
        }
    });
    // The first round accepts a file in the temporary folder, the second gives up with Escape. The
    // order matters: the second expects the folder that the first one chose.
    for (QString p : {dir.filePath("wybrany.pdf"), QString()}) {
        pick = p;
        // Should no dialog appear, the marker stays in both and the comparisons fail, instead of
        // passing on values from the round before.
        offered = folder = "(no dialog)";
        answer.start(0);
        w->ZapiszPDF1->trigger();
        // Stops the timer also when no dialog came, so it cannot answer a later one by surprise.
        answer.stop();
        EXPECT_EQ(offered, "a_b_c__ - .._a.pdf");
        EXPECT_EQ(folder, p.isEmpty() ? QDir(dir.path()).absolutePath() : QDir::currentPath())
            << "first the program's folder, then the folder chosen last";
    }
    EXPECT_TRUE(QFile::exists(dir.filePath("wybrany.pdf")));
    // Giving up in the second round must not have written anything, so the file from the first is
    // the only one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"wybrany.pdf"});
    EXPECT_TRUE(boxes.empty());
}

// The preview shows the sheet's pages, as the editor shows it, and stores
// nothing.
TEST_F(Wydruk, ThePreviewShowsTheSheetsPages) {
    // The short sheet comes first, because the checks after the loop need description 1 still open
    // in the editor with its long aims typed.
    for (bool longSheet : {false, true}) {
        SCOPED_TRACE(longSheet);
        m->ZQ_ects_opis.moveTo(longSheet ? 0 : 2);
        if (longSheet)
            enter(f->DBMemo1, longAims());
        // Stays at -1 if the preview never opens, which fails either check below.
        int pages = -1;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible())
                return;
            look.stop();
            pages = d->findChild<QPrintPreviewWidget*>()->pageCount();
            // Closes the preview; until then trigger() does not return.
            d->reject();
        });
        look.start(0);
        w->PodgladWydruku1->trigger();
        look.stop();
        if (longSheet)
            EXPECT_GE(pages, 3);
        else
            EXPECT_EQ(pages, 1);
    }
    EXPECT_EQ(m->ZT_ects_opis.state(), DataSetState::Edit) << "the typing kept";
    // "Poznanie SQL" is exactly 12 characters, while the typed aims begin with "Cel numer 1", so
    // the two cannot be confused.
    EXPECT_EQ(queryValue("SELECT LEFT(cele, 12) FROM www.ects_opis WHERE id_opisu = 1"),
              "Poznanie SQL");
    EXPECT_TRUE(boxes.empty());
}

// Description 3 holds tags and entities in its name, code, type, aims, content and additional
// information. Both must come out literally: a tag taken as markup would vanish or change the
// layout, and "&amp;" decoded once too often would print as "&".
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
    // The detail row is edited through its table and left unposted, so it is pending just like the
    // name and the aims.
    m->ZT_ects_wyst_dodatkowe.edit();
    m->ZT_ects_wyst_dodatkowe.field("dodatkowe").setText("sala 202");
    QString text = savedSheet();
    EXPECT_EQ(field(text, "Nazwa przedmiotu"), "Bazy danych II");
    EXPECT_TRUE(textLines(text).contains("Nowe cele") && textLines(text).contains("w dwu liniach"))
        << "the memo's two lines";
    EXPECT_TRUE(text.contains("sala 202"));
    EXPECT_FALSE(text.contains("sala 101"));
    // Both edits must still be open: a sheet that posted them to read them, or cancelled them,
    // would show here even if its text were right.
    EXPECT_EQ(m->ZT_ects_opis.state(), DataSetState::Edit);
    EXPECT_EQ(m->ZT_ects_wyst_dodatkowe.state(), DataSetState::Edit);
    EXPECT_EQ(queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = 1"), "Bazy danych");
    EXPECT_EQ(queryValue("SELECT dodatkowe FROM www.ects_wyst_dodatkowe WHERE id_opisu = 1"),
              "sala 101");
}

TEST_F(Wydruk, PrintingGoesToThePrinterChosenAndNowhereWhenTheUserGivesUp) {
    QString out = dir.filePath("drukarka.pdf");
    // Giving up is tried first, while the output file does not exist yet; after a real print its
    // absence could no longer be checked.
    for (bool accept : {false, true}) {
        // Sets the printer up completely in both rounds and only then gives the user's answer, so
        // with false it is the answer alone that keeps the file from being written.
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
    EXPECT_EQ(text.count('\f'), 1) << text.toStdString();
    EXPECT_TRUE(boxes.empty());
}

// A detail table the sheet did not print would leave its rows off the
// reader's copy: the editor's sheet and the stored one print them all.
TEST_F(Wydruk, EveryDetailTablesRowsArePrinted) {
    // Walks the program's own list of detail tables, so a table added there is covered without a
    // change here. Each row's text contains its table's name, which tells the rows apart on the
    // sheet.
    for (const TTabela_szczegolow& t : tabele_szczegolow())
        test_support::runAsAdmin(seed::insert("www." + std::string(t.nazwa),
                                              {"id_opisu", t.kolumna_listy()},
                                              {{1, "wiersz " + std::string(t.nazwa)}}));
    // The rows were added behind the program's back. Moving to another description and returning
    // makes the editor load description 1 afresh.
    m->ZQ_ects_opis.moveTo(1);
    m->ZQ_ects_opis.moveTo(0); // the editor's detail lists read again
    ASSERT_EQ(editorKey(), 1);
    TSlowniki_arkusza slowniki(*m);
    TArkusze_listy lista(*m, slowniki);
    // One sheet comes from what the editor holds and one from the list, where position 0 is
    // description 1. Comparing the HTML leaves page layout out of it.
    const QString sheets[] = {html_arkusza(arkusz_edytora(*m, slowniki)),
                              html_arkusza(lista.arkusz(0))};
    for (const QString& sheet : sheets)
        for (const TTabela_szczegolow& t : tabele_szczegolow())
            EXPECT_TRUE(sheet.contains(QString("wiersz ") + t.nazwa)) << t.nazwa;
}

// One sheet per listed description, in the list's order, as stored; the
// list, the editor, its pending typing and the detail lists stay as they were.
TEST_F(Wydruk, TheListPdfHasOneStoredSheetPerListedDescriptionAndLeavesTheUserWhereHeWas) {
    // After this the list runs 3, 1, 2, since "<" sorts before the letters. Key order and list
    // order now differ, so sheets printed by key would be noticed.
    f->grid_opisyTitleClick(1); // by name: "<b>x</b>&amp;", "Bazy danych", "Databases"
    ASSERT_EQ(m->ZQ_ects_opis.field("id_opisu").asInteger(), 3);
    m->ZQ_ects_opis.moveTo(1);
    ASSERT_EQ(editorKey(), 1);
    enter(f->DBEdit2, "Bazy danych II");
    // Puts the detail list on its second row, Ullman. A walk over the list that used the editor's
    // own tables would set it back to the first.
    m->ZT_ects_wyst_lektury.moveTo(1);

    chosen = dir.filePath("lista.pdf");
    w->ZapiszListePDF1->trigger();
    QStringList pages = pdfText(chosen).split('\f', Qt::SkipEmptyParts);
    // Has to stop the test on a wrong number, because the pages are addressed by index below; each
    // of these sheets fits one page.
    ASSERT_EQ(pages.size(), 3);
    const char* names[] = {"<b>x</b>&amp;", "Bazy danych", "Databases"};
    const char* forms[] = {"wykład", "wykład", "classes"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const bool en = i == 2;
        EXPECT_EQ(field(pages[i], en ? "Course title" : "Nazwa przedmiotu"), names[i]);
        EXPECT_EQ(
            field(pages[i], en ? "Teaching form" : QString::fromUtf8("Forma prowadzenia zajęć")),
            QString::fromUtf8(forms[i]));
    }
    // Details must go with their own description: each page has its rows and none of those of the
    // sheet before or after it.
    EXPECT_TRUE(pages[1].contains("Ullman") && pages[1].contains("egzamin pisemny"));
    EXPECT_TRUE(pages[2].contains("written exam") && !pages[2].contains("Ullman"));
    EXPECT_TRUE(pages[0].contains("<li>y</li>&lt;") && !pages[0].contains("sala 101"));
    EXPECT_FALSE(pages[1].contains("Bazy danych II")) << "the list prints what is stored";

    // Positions and keys are both checked, since a list that was run again could have the same row
    // number on another description.
    EXPECT_EQ(m->ZQ_ects_opis.recNo(), 1);
    EXPECT_EQ(m->ZQ_ects_opis.field("id_opisu").asInteger(), 1);
    EXPECT_EQ(editorKey(), 1);
    EXPECT_EQ(m->ZT_ects_opis.state(), DataSetState::Edit);
    EXPECT_EQ(f->DBEdit2->text(), "Bazy danych II");
    EXPECT_EQ(m->ZT_ects_wyst_lektury.recNo(), 1);
    EXPECT_EQ(m->ZT_ects_wyst_lektury.field("lektura").asText(), "Ullman");
    EXPECT_TRUE(boxes.empty());
}

// In the list's PDF each sheet's pages are headed by their own course and
// numbered within their own sheet.
TEST_F(Wydruk, TheListPdfHeadsAndNumbersEachSheetsOwnPages) {
    // Stored directly in the database, because the list's PDF does not look at typing. Each line
    // break goes into the SQL text as a backslash and an n, which the server reads as a line break
    // again.
    test_support::runAsAdmin("UPDATE www.ects_opis SET cele = '" +
                             longAims().replace('\n', "\\n").toStdString() +
                             "' WHERE id_opisu = 1");
    f->grid_opisyTitleClick(1); // run again, by name: 3, 1, 2
    chosen = dir.filePath("lista.pdf");
    w->ZapiszListePDF1->trigger();
    QStringList pages = pdfText(chosen).split('\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 5);
    // The sheets of descriptions 3 and 2 take one page each, the first and the last; the rest
    // belong to description 1. Of 5 pages that is 3.
    const int middle = int(pages.size()) - 2; // description 1's pages
    for (int i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        QStringList lines = pageLines(pages[i]);
        ASSERT_GE(lines.size(), 3);
        if (i == 0) {
            EXPECT_EQ(lines.first(), "H&lt;1 – <b>x</b>&amp; Instytut Matematyki, Polski");
            EXPECT_EQ(lines.last(), "strona 1 z 1");
        } else if (i == pages.size() - 1) {
            EXPECT_EQ(lines.first(), "DB-2 – Databases Instytut Matematyki, English");
            EXPECT_EQ(lines.last(), "page 1 of 1");
        } else {
            EXPECT_EQ(lines.first(), "BD-1 – Bazy danych Instytut Matematyki, Polski");
            // Page 0 is the other sheet, so the index is already the page number within this one:
            // with 5 pages, index 1 reads "strona 1 z 3" and index 3 "strona 3 z 3".
            EXPECT_EQ(lines.last(), QString("strona %1 z %2").arg(i).arg(middle));
        }
    }
}

// Cancel in the progress window, once a sheet is painted, stops
// the walk: no PDF, no leftover, and an earlier file of that name untouched.
TEST_F(Wydruk, CancelLeavesNoPdf) {
    // Run once with no file of the chosen name and once with one, since cancelling must leave
    // either state as it was.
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
        // The progress window belongs to the running action, so it can be cancelled only from a
        // timer that fires while the list is being walked. The timer waits for a value of at least
        // 1, so that a sheet is already done and there is something to clean up.
        QObject::connect(&cancel, &QTimer::timeout, [&] {
            auto* progress = f->findChild<QProgressDialog*>();
            if (!progress || !progress->isVisible() || progress->value() < 1)
                return;
            // Read before the click, as cancelling may reset or remove the window.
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
        // Lists the folder instead of asking for one name, so a partly written file under another
        // name is noticed too.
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
    // The three seeded descriptions and the 60 added ones.
    ASSERT_EQ(listed, 63);
    const int far = listed - 1;
    // By name the last row is "Databases", after the "Dalszy ..." ones. It has aims in the
    // database, so an empty cell here means that the list has not read that row in full, which is
    // the case this test needs.
    ASSERT_TRUE(m->ZQ_ects_opis.displayCell(far, m->ZQ_ects_opis.field("cele").index()).null);
    // Key, name and code are taken from the list before the row is deleted, because the message is
    // expected to repeat what the list showed.
    const std::string gone = listedCell(far, "id_opisu");
    const QString name = QString::fromStdString(listedCell(far, "nazwa"));
    const QString code = QString::fromStdString(listedCell(far, "kod_przedmiotu"));
    // Deleted after the list was read and before the PDF is made, so the list still counts a row
    // that can no longer be read.
    test_support::runAsAdmin("DELETE FROM www.ects_opis WHERE id_opisu = " + gone);

    chosen = dir.filePath("lista.pdf");
    w->ZapiszListePDF1->trigger();
    QStringList pages = pdfText(chosen).split('\f', Qt::SkipEmptyParts);
    // The remaining sheets have one page each, so 63 listed rows give 62 pages.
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
    // The seeded semesters are 3, 4 and 1, so filtering by 7 leaves the list empty.
    QTest::keyClicks(f->combo_semestr, "7");
    ASSERT_EQ(m->ZQ_ects_opis.recordCount(), 0);
    // A usable path is ready, so a file would appear if the program went on to write one.
    chosen = dir.filePath("pusta.pdf");
    w->ZapiszListePDF1->trigger();
    EXPECT_FALSE(QFile::exists(chosen));
    EXPECT_EQ(lines(), (std::vector<std::string>{(Application::instance()->title() + "|" +
                                                  QString::fromUtf8("Lista nie zawiera opisów."))
                                                     .toStdString()}))
        << "said before the file is asked for";
    // The replaced dialog counts its calls, and the message must have ended the action before the
    // first.
    EXPECT_EQ(asked, 0);
}

} // namespace
