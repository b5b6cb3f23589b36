/*
 * Drives the description editor as a user would and checks which words its spell checker
 * underlines, what its context menu offers and where its dictionary comes from. The fixture seeds
 * a catalogue, starts the program, logs in and opens the page with the aims' memo. Each test then
 * picks a description, which decides the language, types a text with known errors and reads the
 * underlines back from the memo's layout or from the line box's checker. Typing is cancelled
 * before another description is shown, so the stored catalogue stays as seeded. The exact
 * underlines depend on the installed dictionaries, so tests skip themselves when the Polish or the
 * English one is absent.
 */
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/spelling_dictionary.h"
#include "platform/ui/spelling_highlighter.h"
#include "platform/ui/spelling_line_edit.h"
#include "tests/support/program_fixture.h"
#include "tests/support/seed.h"
#include "tests/support/settings_folder.h"
#include "tests/support/test_server.h"
#include "ui/pisownia_opisu.h"

#include <QFile>
#include <QMenu>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <optional>

namespace seed = test_support::seed;

namespace {

// The three descriptions differ only in key, language and name, so a change of dictionary between
// them can come only from id_jez. The literature row carries its own typing error, which lets a
// detail box be checked without typing into it.
const std::string catalogue =
    seed::jednostki({{3, "Instytut Matematyki"}}) + seed::kadra({{101, "Nowak", "Jan"}}) +
    seed::jezyki({{1, "Polski"}, {2, "Angielski"}, {3, "Niemiecki"}}) +
    seed::ects_formy_zajec({{1, "wykład", "lecture"}}) +
    seed::ects_opis({"id_opisu", "id_instytutu", "id_jez", "nazwa", "kod_przedmiotu", "sem",
                     "punkty", "wykladowca", "forma_zajec", "lato_zima", "archiwalny"},
                    {{1, 3, 1, "Bazy danych", "BD", 3, 5, 101, 1, 1, 0},
                     {2, 3, 2, "Databases", "BD", 3, 5, 101, 1, 1, 0},
                     {3, 3, 3, "Datenbanken", "BD", 3, 5, 101, 1, 1, 0}}) +
    seed::ects_wyst_lektury({"id_opisu", "lektura", "podstawowa"},
                            {{1, "Podstawy baz danyhc", 1}}) +
    seed::ects_users({{1, "k", seed::sql("PASSWORD('h')"), "2.1", 1, ""}});

// The words a memo shows underlined, read from its highlighter's formats.
QStringList underlined(const QPlainTextEdit& memo) {
    QStringList words;
    // A syntax highlighter puts its formats on each block's layout and leaves the document's own
    // character formats alone, so they must be read there. r.start counts from the start of its
    // block, hence the mid() on the block's text; the words come out in reading order.
    for (QTextBlock b = memo.document()->begin(); b.isValid(); b = b.next())
        for (const QTextLayout::FormatRange& r : b.layout()->formats())
            if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                words << b.text().mid(r.start, r.length);
    return words;
}

class Pisownia : public ProgramFixture {
protected:
    // The databases are reset before start(), so the program never reads rows left by an earlier
    // test. The page is chosen last because keys and clicks are meant for a memo that is on
    // screen.
    void SetUp() override {
        test_support::resetDatabases(catalogue);
        start();
        showCatalogue("k", "h");
        f = Forma_glowna;
        f->PageControl1->setCurrentWidget(f->TabSheet3);
        QApplication::processEvents();
    }
    // Moves the list, and the editor follows it; the events are run so that the change of language
    // has reached the boxes before a test reads them. A failed ASSERT leaves only this helper, not
    // the test that called it.
    void show(int opis) {
        ASSERT_TRUE(ModulDanych->ZQ_ects_opis.locate("id_opisu", opis));
        QApplication::processEvents();
    }
    // Asks for both languages at once, as the tests switch between them. German is not asked for:
    // the test that shows description 3 expects no dictionary there.
    bool dictionaries() {
        for (const char* name : {"pl_PL", "en_US"})
            if (!platform::ui::SpellingDictionary(
                     name, platform::ui::SpellingDictionary::systemFolders(), "")
                     .available())
                return false;
        return true;
    }
    // Types into the aims' memo, in place of what it held.
    void typeAims(const QString& text) {
        // Works by key presses, so the memo reacts as it does to a user. A line break has to be a
        // Return key of its own: "a\nb" is typed as a, Return, b, and an empty line gives just its
        // Return.
        f->DBMemo1->setFocus();
        f->DBMemo1->selectAll();
        QTest::keyClick(f->DBMemo1, Qt::Key_Delete);
        const QStringList lines = text.split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(f->DBMemo1, Qt::Key_Return);
            type(f->DBMemo1, lines[i]);
        }
    }
    // Right-clicks the first `word` of the aims and returns the menu's
    // items; clicks the one called `choose`, if any.
    QStringList menuAt(const QString& word, const QString& choose = {}) {
        QPlainTextEdit* memo = f->DBMemo1;
        const int at = int(memo->toPlainText().indexOf(word));
        EXPECT_GE(at, 0) << word.toStdString();
        QTextCursor c(memo->document());
        // One past the word's start is inside the word. At the start itself the position would
        // also border on whatever stands before it.
        c.setPosition(at + 1);
        const QPoint point = memo->cursorRect(c).center();
        QStringList items;
        // Queued before the click, because an open menu can hold up sendEvent() until it is
        // closed, and nothing after that call could then close it. The lambda refers to locals of
        // menuAt(), so it has to run before the return; the processEvents() at the end is its last
        // chance. Without a popup the list of items stays empty.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            QAction* chosen = nullptr;
            for (QAction* item : menu->actions()) {
                items << item->text();
                if (!choose.isEmpty() && item->text() == choose)
                    chosen = item;
            }
            // The item is clicked where the menu drew it, which also closes the menu. With nothing
            // chosen the menu must be closed here, or it would stay open over the next step.
            if (chosen)
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
            else
                menu->close();
        });
        QTest::mousePress(memo->viewport(), Qt::RightButton, {}, point);
        // A right press simulated by QTest brings no context menu event with it, so the event is
        // sent by hand, at the same point in viewport and in global coordinates.
        QContextMenuEvent event(QContextMenuEvent::Mouse, point,
                                memo->viewport()->mapToGlobal(point));
        QApplication::sendEvent(memo->viewport(), &event);
        QTest::mouseRelease(memo->viewport(), Qt::RightButton, {}, point);
        QApplication::processEvents();
        return items;
    }

    // Lives as long as the fixture, so a test that ends the program and starts it again has the
    // same settings folder in both runs.
    test_support::SettingsFolder folder_;
    TForma_glowna* f = nullptr;
};

// A macro and not a function, because GTEST_SKIP() returns from the function it stands in; inside
// a helper it would leave only the helper and the test would go on.
#define SKIP_WITHOUT_DICTIONARIES()                                                                \
    if (!dictionaries())                                                                           \
    GTEST_SKIP() << "hunspell-pl or hunspell-en-us is not installed (scripts/setup.sh "            \
                    "installs them)"

// bledy lists the errors in reading order, and bledne has to be the second of two: after it is
// mended the test expects bledy.mid(0, 1), the first error alone.
struct Tekst {
    int opis;
    const char* tekst;
    QStringList bledy;
    // A wrong word and the suggestion that mends it.
    const char* bledne;
    const char* poprawne;
};

// Each description in its own language: only the typing errors are
// underlined, not the codes, numbers and addresses beside them.
TEST_F(Pisownia, TypedTextsUnderlineExactlyTheirErrorsInTheDescriptionsLanguage) {
    SKIP_WITHOUT_DICTIONARIES();
    const Tekst teksty[] = {
        {1,
         "Pszedmiot INF-101 uczy projektowania baz danych (6,5 ECTS).\n"
         "Studenci poznają jenzyk SQL; materiały: https://www.uczelnia.edu.pl/bd,\n"
         "pytania: jan.nowak@uczelnia.edu.pl, sala 2.14 w roku 2026/27 grupa2a.",
         {"Pszedmiot", "jenzyk"},
         "jenzyk",
         "język"},
        {2,
         "The course CS-204 introduces relational databeses (5 ECTS points).\n"
         "Students learn the SQL langauge; see www.example.org or ask dean@example.org.",
         {"databeses", "langauge"},
         "langauge",
         "language"},
    };
    for (const Tekst& t : teksty) {
        SCOPED_TRACE(t.opis);
        show(t.opis);
        typeAims(QString::fromUtf8(t.tekst));
        EXPECT_EQ(underlined(*f->DBMemo1), t.bledy);
        const QString poprawne = QString::fromUtf8(t.poprawne);
        // The first call only reads the menu and closes it; the second opens it again and clicks
        // the suggestion.
        EXPECT_TRUE(menuAt(t.bledne).contains(poprawne));
        menuAt(t.bledne, poprawne);
        EXPECT_TRUE(f->DBMemo1->toPlainText().contains(poprawne)) << "the suggestion replaced it";
        // Mending one word must leave the other underlined: from Pszedmiot and jenzyk only
        // Pszedmiot remains.
        EXPECT_EQ(underlined(*f->DBMemo1), t.bledy.mid(0, 1));
        EXPECT_EQ(ModulDanych->ZT_ects_opis.field("cele").asText(),
                  f->DBMemo1->toPlainText().toStdString())
            << "written into the description as typed";
        // Drops the typing, so the next show() does not leave a description with a pending edit.
        click(f->DBNavigator1, NavigatorButton::Cancel);
    }
    EXPECT_TRUE(boxes.empty()) << boxes[0];
}

// "Dodaj do słownika" keeps the word for the keeper's later runs;
// "Ignoruj" for this run only.
TEST_F(Pisownia, AddedWordsStayKnownInLaterRunsIgnoredOnesInThisOne) {
    SKIP_WITHOUT_DICTIONARIES();
    show(1);
    // Two unknown words, one for each menu item, so that the two outcomes can be told apart after
    // the restart.
    const QString tekst = "Program Dorv i pszedmiot.";
    typeAims(tekst);
    ASSERT_EQ(underlined(*f->DBMemo1), (QStringList{"Dorv", "pszedmiot"}));
    QStringList menu = menuAt("Dorv", QString::fromUtf8("Dodaj do słownika"));
    EXPECT_TRUE(menu.contains("Ignoruj")) << menu.join('|').toStdString();
    EXPECT_EQ(underlined(*f->DBMemo1), QStringList{"pszedmiot"});
    menuAt("pszedmiot", "Ignoruj");
    EXPECT_TRUE(underlined(*f->DBMemo1).isEmpty());
    QFile kept(TPisownia_opisu::plik_wlasnych_slow("pl_PL"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << kept.fileName().toStdString();
    // The comparison is with the whole file: the added word on a line of its own, and no trace of
    // a word that was ignored.
    EXPECT_EQ(kept.readAll(), "Dorv\n");
    EXPECT_FALSE(menuAt("Program").contains("Ignoruj")) << "a known word has no spelling items";
    click(f->DBNavigator1, NavigatorButton::Cancel);
    end();

    // A second run on the same database and settings. The form pointer is taken anew, since the
    // one from the first run belongs to a program that has ended.
    start();
    showCatalogue("k", "h");
    f = Forma_glowna;
    f->PageControl1->setCurrentWidget(f->TabSheet3);
    show(1);
    typeAims(tekst);
    EXPECT_EQ(underlined(*f->DBMemo1), QStringList{"pszedmiot"});
    click(f->DBNavigator1, NavigatorButton::Cancel);
}

// The name's box and a detail list's box check in the same language;
// a language without a dictionary is not checked at all.
TEST_F(Pisownia, LineBoxesFollowTheLanguageAndALanguageWithoutDictionaryIsNotChecked) {
    SKIP_WITHOUT_DICTIONARIES();
    show(1);
    auto* pisownia = f->findChild<TPisownia_opisu*>();
    ASSERT_TRUE(pisownia && pisownia->slownik());
    EXPECT_EQ(pisownia->slownik()->name(), "pl_PL");
    auto* lektura = platform::ui::LineEditSpelling::of(*f->DBEdit5);
    ASSERT_TRUE(lektura) << "the literature's box, under its list";
    // Pairs of start and length: in "Podstawy baz danyhc" the last word begins after 9 + 4
    // characters and has 6. In "Bazy danyhc" below it begins at 5.
    EXPECT_EQ(lektura->underlined(), (QList<QPair<int, int>>{{13, 6}})) << "danyhc";
    f->PageControl1->setCurrentWidget(f->TabSheet1);
    enter(f->DBEdit2, "Bazy danyhc");
    auto* nazwa = platform::ui::LineEditSpelling::of(*f->DBEdit2);
    ASSERT_TRUE(nazwa);
    EXPECT_EQ(nazwa->underlined(), (QList<QPair<int, int>>{{5, 6}}));
    click(f->DBNavigator1, NavigatorButton::Cancel);

    show(2);
    EXPECT_EQ(pisownia->slownik()->name(), "en_US");
    // Checking a text again in another language changes its formats, and that must not count as an
    // edit of the description.
    EXPECT_EQ(ModulDanych->ZT_ects_opis.state(), platform::db::DataSetState::Browse)
        << "the memos' texts judged again in English are not edited";
    EXPECT_EQ(nazwa->underlined(), (QList<QPair<int, int>>{})) << "Databases";

    show(3);
    EXPECT_EQ(pisownia->slownik(), nullptr) << "Niemiecki";
    f->PageControl1->setCurrentWidget(f->TabSheet3);
    // Errors in German and in Polish alike: nothing may be underlined, so the dictionary of a
    // description shown earlier must not linger.
    typeAims("Datenbankn und pszedmiot");
    EXPECT_TRUE(underlined(*f->DBMemo1).isEmpty());
    EXPECT_FALSE(menuAt("pszedmiot").contains("Ignoruj"));
    click(f->DBNavigator1, NavigatorButton::Cancel);
    EXPECT_TRUE(boxes.empty()) << boxes[0];
}

} // namespace
