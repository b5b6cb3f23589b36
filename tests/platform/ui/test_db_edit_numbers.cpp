// A number box as a Polish keeper uses it: a decimal comma, and text that is
// no number refused in his words before anything reaches the server.

#include "platform/ui/db_edit.h"

#include "platform/db/field.h"
#include "platform/ui/report_errors.h"
#include "tests/platform/ui/data_controls_fixture.h"
#include "tests/support/error_of.h"
#include "tests/support/seed.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace platform::db;
using platform::ui::DbEdit;
namespace seed = test_support::seed;

namespace {

class DbEditNumbers : public test_support::DataControlsTest {
protected:
    void SetUp() override {
        DataControlsTest::SetUp();
        test_support::resetDatabases(seed::ects_opis(
            {"id_opisu", "nazwa", "sem", "punkty_za_przedmiot"}, {{1, "Bazy danych", 3, 6.5}}));
        auto* layout = new QVBoxLayout(&page);
        auto* pointsLabel = new QLabel("Punkty za przedmiot", &page);
        points = new DbEdit(&page);
        pointsLabel->setBuddy(points);
        auto* semesterLabel = new QLabel(QString::fromUtf8("Semestr studiów"), &page);
        semester = new DbEdit(&page);
        semesterLabel->setBuddy(semester);
        elsewhere = new QLineEdit(&page);
        for (QWidget* w : {(QWidget*)pointsLabel, (QWidget*)points, (QWidget*)semesterLabel,
                           (QWidget*)semester, (QWidget*)elsewhere})
            layout->addWidget(w);
        source.setDataSet(&opis);
        points->setDataSource(&source);
        points->setFieldName("punkty_za_przedmiot");
        semester->setDataSource(&source);
        semester->setFieldName("sem");
        openTable(opis, "ects_opis");
        test_support::showActive(page);
    }

    // Replaces the box's text by typing, as a keeper does.
    void retype(DbEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        test_support::typeKeys(box, text);
    }
    // Tabs out of the box and lets what waits for that run.
    void leave(DbEdit* box) {
        QTest::keyClick(box, Qt::Key_Tab);
        QApplication::processEvents();
    }
    std::string stored(const char* column) {
        return test_support::queryValue(std::string("SELECT ") + column +
                                        " FROM www.ects_opis WHERE id_opisu = 1");
    }

    Table opis;
    DataSource source;
    QWidget page;
    DbEdit* points = nullptr;
    DbEdit* semester = nullptr;
    QLineEdit* elsewhere = nullptr;
};

TEST_F(DbEditNumbers, ADecimalShowsWithACommaAndIsStoredFromACommaOrAPoint) {
    EXPECT_EQ(points->text(), "6,5");
    const std::pair<const char*, const char*> cases[] = {
        {"7,5", "7.5"}, {"8.5", "8.5"}, {"-2,5", "-2.5"}, {"12", "12.0"}, {"", ""}};
    for (auto [typed, want] : cases) {
        retype(points, QString::fromUtf8(typed));
        leave(points);
        EXPECT_TRUE(shown.empty()) << typed << ": " << shown.front().text.toStdString();
        EXPECT_EQ(points->text(), QString::fromUtf8(typed).replace('.', ','))
            << "shown with a comma once the box is left";
        opis.post();
        EXPECT_EQ(stored("punkty_za_przedmiot"), want) << typed;
        EXPECT_EQ(points->text(), QString::fromStdString(want).replace('.', ','))
            << "read back, shown with a comma";
    }
}

// Stored while the box still has the focus (a key, closing the window):
// once stored it is a number read back, shown as such.
TEST_F(DbEditNumbers, ANumberStoredWithoutLeavingTheBoxShowsWithAComma) {
    retype(points, "9.5");
    ASSERT_TRUE(points->hasFocus());
    EXPECT_EQ(points->text(), "9.5") << "as typed while it is being typed";
    opis.post();
    EXPECT_EQ(stored("punkty_za_przedmiot"), "9.5");
    EXPECT_EQ(points->text(), "9,5");
}

TEST_F(DbEditNumbers, WhatIsNoNumberIsRefusedWhenTheBoxIsLeftAndBeforeItIsStored) {
    struct Case {
        DbEdit* box;
        const char* typed;
        const char* refusal;
    };
    const Case cases[] = {
        {points, "trzy", "„Punkty za przedmiot”: „trzy” nie jest liczbą."},
        {points, "6,5,1", "„Punkty za przedmiot”: „6,5,1” nie jest liczbą."},
        {points, "12345",
         "„Punkty za przedmiot”: liczba „12345” jest poza zakresem pola (od -9999,9 do 9999,9)."},
        {points, "6,55",
         "„Punkty za przedmiot”: liczba „6,55” ma za dużo cyfr po przecinku (pole mieści "
         "najwyżej 1 cyfrę)."},
        {semester, "trzy", "„Semestr studiów”: „trzy” nie jest liczbą całkowitą."},
        {semester, "6,5", "„Semestr studiów”: „6,5” nie jest liczbą całkowitą."},
        {semester, "99999999999",
         "„Semestr studiów”: liczba „99999999999” jest poza zakresem pola (od -2147483648 do "
         "2147483647)."},
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        shown.clear();
        retype(c.box, typed);
        leave(c.box);
        ASSERT_EQ(shown.size(), 1u) << c.typed;
        EXPECT_EQ(shown[0].text.toStdString(), c.refusal);
        EXPECT_EQ(shown[0].icon, platform::ui::Application::Icon::Error);
        EXPECT_TRUE(c.box->hasFocus()) << c.typed << ": the box is not left";
        EXPECT_EQ(c.box->text(), typed) << "the typing is kept";
        EXPECT_EQ(opis.state(), DataSetState::Edit);

        // Stored from elsewhere (a navigator, a move): refused the same, nothing sent.
        EXPECT_EQ(test_support::errorOf([&] { opis.post(); }), c.refusal);
        EXPECT_EQ(opis.state(), DataSetState::Edit);
        EXPECT_EQ(c.box->text(), typed);
        EXPECT_EQ(stored("sem") + "|" + stored("punkty_za_przedmiot"), "3|6.5");
        opis.cancel();
    }
}

// A click that stores (or moves, which stores) takes the focus and is
// refused itself: the keeper reads the refusal once, and is back in the box.
TEST_F(DbEditNumbers, AStoreThatTakesTheFocusIsRefusedOnce) {
    auto* store = new QPushButton("Zapisz", &page);
    page.layout()->addWidget(store);
    store->setFocusPolicy(Qt::StrongFocus);
    platform::ui::onAction(store, &QPushButton::clicked, &page, [this] { opis.post(); });
    QApplication::processEvents(); // the button shows
    retype(points, "trzy");
    QTest::mouseClick(store, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text.toStdString(), "„Punkty za przedmiot”: „trzy” nie jest liczbą.");
    EXPECT_TRUE(points->hasFocus());
    EXPECT_EQ(points->text(), "trzy");
    EXPECT_EQ(stored("punkty_za_przedmiot"), "6.5");
}

} // namespace
