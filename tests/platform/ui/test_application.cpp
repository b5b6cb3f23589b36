/*
 * Checks how the application object turns errors and questions into message boxes, in two ways.
 * Tests built on ApplicationTest install a recorder that stores each request and returns a preset
 * answer in place of the user. The RealMessageBox and RealErrorBox tests install none and work on
 * a real QMessageBox; as that call blocks until the box closes, they first set up a callback that
 * inspects and answers the box from inside its loop. Both kinds use the same application instance,
 * so a recorder left behind would affect the tests that follow.
 */
#include "platform/ui/application.h"

#include "platform/db/database_error.h"
#include "tests/support/application_environment.h"
#include "tests/support/next_modal_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using platform::ui::Application;
using Icon = Application::Icon;
using Buttons = Application::Buttons;
using Button = Application::Button;

namespace {

// A request as the recorder received it, in the application's own enums. SeenBox further down is
// its counterpart for a real window and uses Qt's.
struct ShownBox {
    QString caption;
    QString text;
    Icon icon;
    Buttons buttons;
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = Application::instance();
        // A fatal failure here skips the test body, but GoogleTest still calls TearDown, which is
        // why that checks app again.
        ASSERT_NE(app, nullptr);
        // The lambda holds a pointer to this fixture, so it must not outlive the test; TearDown
        // replaces it with an empty recorder.
        app->setMessageBoxRecorder(
            [this](const QString& caption, const QString& text, Icon icon, Buttons buttons) {
                shown.push_back({caption, text, icon, buttons});
                // Read at the time of the call, so a test can change the answer between two boxes.
                return answer;
            });
    }
    void TearDown() override {
        if (app)
            app->setMessageBoxRecorder({});
    }

    Application* app = nullptr;
    std::vector<ShownBox> shown;
    Button answer = Button::Ok;
};

// Throws from its handler of the first posted event; the second one ends the
// loop, so the loop ends only if it went on after the throw.
class ThrowingReceiver : public QObject {
public:
    ThrowingReceiver(std::function<void()> raise, QEventLoop& loop)
        : raise_(std::move(raise))
        , loop_(loop) {}

    // Only QEvent::User is counted; other events go to QObject and cannot upset the count.
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        // The count goes up before the throw. The first event thus leaves it at 1 without reaching
        // quit(), and the second makes it 2 and ends the loop.
        if (++handled == 1)
            raise_();
        loop_.quit();
        return true;
    }

    int handled = 0;

private:
    std::function<void()> raise_;
    // Held by reference: the loop must outlive the receiver, so tests declare it first.
    QEventLoop& loop_;
};

// A guard so that a broken loop fails the test instead of hanging it; no
// test result depends on it.
void guard(QEventLoop& loop) {
    // exit(1) makes exec() return 1 where quit() gives 0, so the tests' check of exec() catches a
    // timeout. With the loop as context object, the timer does nothing once the loop is destroyed.
    QTimer::singleShot(std::chrono::seconds(60), &loop, [&loop] { loop.exit(1); });
}

struct ThrowCase {
    const char* name;
    std::function<void()> raise;
    const char* expectedText;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const ThrowCase& c, std::ostream* os) { *os << c.name; }

class ExceptionInEventHandler : public ApplicationTest,
                                public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(ExceptionInEventHandler, IsShownInDefaultErrorBoxAndLoopGoesOn) {
    QEventLoop loop;
    ThrowingReceiver receiver(GetParam().raise, loop);
    guard(loop);
    // Both events are queued before the loop starts and arrive in the order posted. postEvent
    // takes ownership of them, so they must be on the heap and are not deleted here.
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));

    EXPECT_EQ(loop.exec(), 0);

    EXPECT_EQ(receiver.handled, 2);
    // Fatal, because the lines below index shown[0].
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, QStringLiteral("test_application"));
    EXPECT_EQ(shown[0].text, QString::fromUtf8(GetParam().expectedText));
    EXPECT_EQ(shown[0].icon, Icon::Error);
    EXPECT_EQ(shown[0].buttons, Buttons::Ok);
}

// The cases differ in what is thrown and how its text ends. A message without closing punctuation
// gains a full stop, "Koniec!" keeps its own mark, and a thrown int, which has no message, gives a
// fixed text. The lambda builds the test names, so each name must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Errors, ExceptionInEventHandler,
    ::testing::Values(
        ThrowCase{"RuntimeError", [] { throw std::runtime_error("Nie można połączyć z serwerem"); },
                  "Nie można połączyć z serwerem."},
        ThrowCase{
            "DatabaseError",
            [] { throw platform::db::DatabaseError("Table 'www.ects_opis' doesn't exist", 1146); },
            "Table 'www.ects_opis' doesn't exist."},
        ThrowCase{"EndsInExclamationMark", [] { throw std::logic_error("Koniec!"); }, "Koniec!"},
        ThrowCase{"NoStdException", [] { throw 42; }, "Nieznany błąd."}),
    [](const auto& info) { return std::string(info.param.name); });

// The same promise as above for a throw from a timer's callback, where no event() override of the
// tests is involved.
TEST_F(ApplicationTest, ExceptionInSlotIsShownAndLoopGoesOn) {
    QEventLoop loop;
    guard(loop);
    bool later = false;
    QTimer::singleShot(0, &loop, [] { throw std::runtime_error("Błąd w slocie"); });
    QTimer::singleShot(0, &loop, [&] {
        // Set only if the loop still delivers after the throw; this callback is also what ends the
        // loop with 0.
        later = true;
        loop.quit();
    });

    EXPECT_EQ(loop.exec(), 0);

    EXPECT_TRUE(later);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Błąd w slocie."));
    EXPECT_EQ(shown[0].icon, Icon::Error);
}

TEST_F(ApplicationTest, TitleComesFromProgramFile) {
    // The error box tests expect this same text as their caption, so they change together with it.
    EXPECT_EQ(app->title(), QStringLiteral("test_application"));
}

// Covers both overloads. The exception's "Brak tabeli" gains a full stop, "Gotowe." does not get a
// second one, and an empty text still brings up a box but stays empty instead of turning into a
// lone stop.
TEST_F(ApplicationTest, ShowErrorUsesTheDefaultErrorBox) {
    app->showError(std::runtime_error("Brak tabeli"));
    app->showError(QStringLiteral("Gotowe."));
    app->showError(QString());

    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Brak tabeli."));
    EXPECT_EQ(shown[1].text, QStringLiteral("Gotowe."));
    EXPECT_EQ(shown[2].text, QString());
    for (const ShownBox& box : shown) {
        EXPECT_EQ(box.caption, QStringLiteral("test_application"));
        EXPECT_EQ(box.icon, Icon::Error);
        EXPECT_EQ(box.buttons, Buttons::Ok);
    }
}

TEST_F(ApplicationTest, MessageBoxesAreRecordedAsAskedAndAnsweredByRecorder) {
    struct Box {
        const char* caption;
        const char* text;
        Icon icon;
        Buttons buttons;
        Button answer;
    };
    const std::vector<Box> boxes{
        {"Informacja", "Brak opisu", Icon::None, Buttons::Ok, Button::Ok},
        {"Błąd", "Zła wersja programu", Icon::Error, Buttons::Ok, Button::Ok},
        {"Informacja", "Katalog nieczynny", Icon::Information, Buttons::Ok, Button::Ok},
        {"Uwaga", "Kopiować?", Icon::Warning, Buttons::OkCancel, Button::Cancel},
        {"Pytanie", "Zapisać?", Icon::Question, Buttons::OkCancel, Button::Ok},
    };

    for (const Box& box : boxes) {
        // Must be set before the call, because the recorder reads it while messageBox runs. The
        // Cancel row shows that the answer is passed on and is not a constant Ok.
        answer = box.answer;
        EXPECT_EQ(app->messageBox(QString::fromUtf8(box.caption), QString::fromUtf8(box.text),
                                  box.icon, box.buttons),
                  box.answer);
    }

    // Fatal, since the loop below uses one index for both vectors.
    ASSERT_EQ(shown.size(), boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(boxes[i].text);
        // Texts of the program's own boxes are shown as they are.
        EXPECT_EQ(shown[i].caption, QString::fromUtf8(boxes[i].caption));
        // "Brak opisu" gets no full stop here, unlike a text without one given to showError as an
        // exception.
        EXPECT_EQ(shown[i].text, QString::fromUtf8(boxes[i].text));
        EXPECT_EQ(shown[i].icon, boxes[i].icon);
        EXPECT_EQ(shown[i].buttons, boxes[i].buttons);
    }
}

// What the real box looked like when it came up.
struct SeenBox {
    // Stays false if the callback never ran, in which case the other fields are only defaults.
    bool seen = false;
    bool modal = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // How the box's label takes its text.
    std::optional<Qt::TextFormat> format;
};

// Looks at the modal box once its own loop runs, then clicks `press` on it.
// Runs only inside that loop: a box shown without one is never seen.
void answerNextBox(QObject& context, SeenBox& seen, QMessageBox::StandardButton press) {
    // The callback runs after this function has returned, so press is captured by value. seen is
    // captured by reference and has to live until the box is closed.
    onNextModalBox(context, [&seen, press](QMessageBox& box) {
        // Copies everything, because the tests look at it only after messageBox has returned. The
        // values follow the order of SeenBox's members; format is filled in below.
        seen = {true,       box.isModal(),         box.windowTitle(), box.text(),
                box.icon(), box.standardButtons(), std::nullopt};
        // A message box can hold another label for its icon, so the label is picked by its text.
        // If none matches, format stays empty and a comparison with it fails.
        for (const QLabel* label : box.findChildren<QLabel*>())
            if (label->text() == box.text())
                seen.format = label->textFormat();
        // Comes last, as the click closes the box. button() returns null for a button the box
        // lacks, so press must be one of those shown.
        QTest::mouseClick(box.button(press), Qt::LeftButton);
    });
}

struct RealBoxCase {
    const char* name;
    Icon icon;
    Buttons buttons;
    QMessageBox::Icon expectedIcon;
    QMessageBox::StandardButtons expectedButtons;
    // Has to be one of expectedButtons, or there is nothing to click.
    QMessageBox::StandardButton press;
    Button expectedAnswer;
};

void PrintTo(const RealBoxCase& c, std::ostream* os) { *os << c.name; }

// Does not derive from ApplicationTest, so no recorder is set and messageBox opens a window.
class RealMessageBox : public ::testing::TestWithParam<RealBoxCase> {};

TEST_P(RealMessageBox, IsModalQMessageBoxWithoutRecorder) {
    const RealBoxCase& c = GetParam();
    Application* app = Application::instance();
    ASSERT_NE(app, nullptr);
    QObject context;
    SeenBox box;
    // Has to come before messageBox, which does not return until someone answers the box.
    answerNextBox(context, box, c.press);

    const Button answer = app->messageBox(QStringLiteral("Pytanie"),
                                          QStringLiteral("Zapisać zmiany?"), c.icon, c.buttons);

    // Without a real box the remaining checks would only compare default values.
    ASSERT_TRUE(box.seen);
    EXPECT_TRUE(box.modal);
    EXPECT_EQ(box.title, QStringLiteral("Pytanie"));
    EXPECT_EQ(box.text, QStringLiteral("Zapisać zmiany?"));
    EXPECT_EQ(box.icon, c.expectedIcon);
    EXPECT_EQ(box.buttons, c.expectedButtons);
    // Checks the way back as well: the Qt button clicked must come out as the matching Button.
    EXPECT_EQ(answer, c.expectedAnswer);
}

// Together the rows pair each icon used here with its Qt counterpart, Error being Critical, and
// press each button of every set at least once. Mixing up No and Cancel, for instance, would fail
// UnsavedNo and UnsavedCancel.
INSTANTIATE_TEST_SUITE_P(
    Boxes, RealMessageBox,
    ::testing::Values(
        RealBoxCase{"None", Icon::None, Buttons::Ok, QMessageBox::NoIcon, QMessageBox::Ok,
                    QMessageBox::Ok, Button::Ok},
        RealBoxCase{"Error", Icon::Error, Buttons::Ok, QMessageBox::Critical, QMessageBox::Ok,
                    QMessageBox::Ok, Button::Ok},
        RealBoxCase{"Information", Icon::Information, Buttons::Ok, QMessageBox::Information,
                    QMessageBox::Ok, QMessageBox::Ok, Button::Ok},
        RealBoxCase{"WarningCancelled", Icon::Warning, Buttons::OkCancel, QMessageBox::Warning,
                    QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, Button::Cancel},
        RealBoxCase{"QuestionConfirmed", Icon::Question, Buttons::OkCancel, QMessageBox::Question,
                    QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, Button::Ok},
        // The unsaved-changes question, answered each way.
        RealBoxCase{"UnsavedYes", Icon::Question, Buttons::YesNoCancel, QMessageBox::Question,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
                    Button::Yes},
        RealBoxCase{"UnsavedNo", Icon::Question, Buttons::YesNoCancel, QMessageBox::Question,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No,
                    Button::No},
        RealBoxCase{"UnsavedCancel", Icon::Question, Buttons::YesNoCancel, QMessageBox::Question,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel,
                    Button::Cancel},
        // A question whose yes cannot be undone.
        RealBoxCase{"CopyYes", Icon::Question, Buttons::YesNo, QMessageBox::Question,
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, Button::Yes},
        RealBoxCase{"CopyNo", Icon::Question, Buttons::YesNo, QMessageBox::Question,
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No, Button::No}),
    [](const auto& info) { return std::string(info.param.name); });

// Enter takes the default button, Escape the box's way out: with YesNo both
// are No, whichever button the keeper tabbed past.
TEST(RealMessageBox, YesNoTakesEnterAndEscapeForNo) {
    Application* app = Application::instance();
    ASSERT_NE(app, nullptr);
    // Return is the key of the main keyboard and Enter the one of the numeric keypad; Qt reports
    // them as different keys.
    const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape};
    for (Qt::Key key : keys) {
        SCOPED_TRACE(int(key));
        QObject context;
        bool seen = false;
        onNextModalBox(context, [&seen, key](QMessageBox& box) {
            seen = true;
            EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::No));
            // Sent to the focused widget, where a real key press would go, or to the box itself if
            // nothing in it has the focus.
            QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, key);
            // If the key did not close the box, clicking Yes does. The answer is then Yes and the
            // check below fails, where the test would otherwise hang in the modal loop.
            if (box.isVisible())
                QTest::mouseClick(box.button(QMessageBox::Yes), Qt::LeftButton);
        });
        const Button answer =
            app->messageBox(QStringLiteral("Pytanie"), QStringLiteral("Skopiować?"), Icon::Question,
                            Buttons::YesNo);
        ASSERT_TRUE(seen);
        EXPECT_EQ(answer, Button::No);
    }
}

TEST(RealErrorBox, ShowsErrorIconAndOneOkButtonUnderProgramTitle) {
    Application* app = Application::instance();
    ASSERT_NE(app, nullptr);
    QObject context;
    SeenBox box;
    answerNextBox(context, box, QMessageBox::Ok);

    // Goes through the exception overload, so the caption is the program's title and the text
    // gains a full stop.
    app->showError(std::runtime_error("Serwer nie odpowiada"));

    ASSERT_TRUE(box.seen);
    EXPECT_TRUE(box.modal);
    EXPECT_EQ(box.title, QStringLiteral("test_application"));
    EXPECT_EQ(box.text, QStringLiteral("Serwer nie odpowiada."));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

// A message of the day, a server's message or typed text that looks like
// markup is shown as written: no bold, no image fetched, no link.
TEST(RealMessageBox, ShowsMarkupAsWrittenInBothKindsOfBox) {
    Application* app = Application::instance();
    ASSERT_NE(app, nullptr);
    const QString texts[] = {
        QStringLiteral("<b>x</b>"),
        QStringLiteral("<img src=\"file:///etc/hostname\"> Katalog"),
        QStringLiteral("Zobacz <a href=\"http://example.invalid/\">tutaj</a>"),
        QStringLiteral("<html><body><h1>Komunikat</h1></body></html>"),
    };
    // Each text goes through both ways of showing a box, as one could treat markup differently
    // from the other.
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        QObject context;
        SeenBox box;
        answerNextBox(context, box, QMessageBox::Ok);
        app->messageBox(QStringLiteral("Komunikat"), text, Icon::None, Buttons::Ok);
        ASSERT_TRUE(box.seen);
        EXPECT_EQ(box.text, text);
        // The text check alone is not enough: QMessageBox::text() returns the source string even
        // when its label renders it as rich text. By default Qt guesses the format from the
        // content, and these texts look like HTML.
        EXPECT_EQ(box.format, Qt::PlainText);

        // A fresh record, so that values left from the first box cannot pass for the second.
        SeenBox error;
        answerNextBox(context, error, QMessageBox::Ok);
        app->showError(std::runtime_error(text.toStdString()));
        ASSERT_TRUE(error.seen);
        // The full stop goes after the markup, as in "<b>x</b>.", with the tags still untouched.
        EXPECT_EQ(error.text, text + QLatin1Char('.'));
        EXPECT_EQ(error.format, Qt::PlainText);
    }
}

} // namespace
