/*
 * Checks that a DbLookupCombo turns the key stored in one dataset into the text of the matching
 * row of another, and writes the key back when an item is picked. Two data sources meet in the
 * box: one supplies the current record and its field, the other the rows on offer. SetUp opens
 * both sides first, so a box has its text and items as soon as it is bound. The tests then move,
 * filter, edit or reread one side and compare the box's text, items and index.
 */
#include "platform/ui/db_lookup_combo.h"

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "tests/platform/ui/data_controls_fixture.h"
#include "tests/support/seed.h"

#include <QAbstractItemView>
#include <QSignalSpy>

#include <ostream>

using namespace platform::db;
using platform::ui::DbLookupCombo;
namespace seed = test_support::seed;

namespace {

// The three descriptions cover the cases of a key: the first has keys that all find their row, the
// second a lecturer 99 who is not among the staff and a null form, the third nulls for unit and
// lecturer but form 1.
const std::string lookupRows =
    seed::kadra({{1, "Nowak", "Jan"}, {2, "Kowalska", "Anna"}, {3, "Żak", nullptr}}) +
    seed::jednostki({{3, "Instytut A"}, {7, "Instytut B"}}) +
    seed::ects_formy_zajec({{1, "wykład", "lecture"}, {2, "ćwiczenia", "classes"}}) +
    seed::ects_opis({"id_opisu", "id_instytutu", "wykladowca", "forma_zajec"},
                    {{1, 3, 1, 2}, {2, 7, 99, nullptr}, {3, nullptr, nullptr, 1}});

class DbLookupComboTest : public test_support::DataControlsTest {
protected:
    void SetUp() override {
        DataControlsTest::SetUp();
        test_support::resetDatabases(lookupRows);
        test_support::configure(dorv, "dorv");
        openTable(opis, "ects_opis");
        openTable(formy, "ects_formy_zajec");
        kadra.setConnection(&dorv);
        // Ordered by surname, which gives ids 2, 1, 3, so a list that came in id order would be
        // noticed.
        kadra.setSql("SELECT ID, nazwisko, imie FROM kadra ORDER BY nazwisko");
        kadra.open();
        jednostki.setConnection(&dorv);
        jednostki.setTableName("jednostki");
        jednostki.open();
    }

    // The description's teaching form, picked from the forms by their Polish name.
    void bindToForms(DbLookupCombo& box) {
        // The value of `forma_zajec` is looked up in `id` of the forms and `forma` of the row
        // found is shown: description 1 stores 2, hence "ćwiczenia".
        box.setDataSource(&opisSource);
        box.setFieldName("forma_zajec");
        box.setListSource(&formySource);
        box.setKeyField("id");
        box.setListField("forma");
    }

    QStringList items(const DbLookupCombo& box) const {
        QStringList texts;
        for (int i = 0; i < box.count(); ++i)
            texts << box.itemText(i);
        return texts;
    }

    // Opens the drop-down list and clicks its item `index`, as a person does.
    void pickFromList(DbLookupCombo& box, int index) {
        // The list has to be open before the item's rectangle is asked for, since it is laid out
        // then, and the click needs a visible target. The box itself must be shown by the caller.
        box.showPopup();
        QAbstractItemView* list = box.view();
        QRect item = list->visualRect(list->model()->index(index, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    }

    // Each source is declared after the dataset whose address it takes, and the connection before
    // the datasets that use it, so destruction in reverse order removes users first.
    Connection dorv;
    Table opis;
    DataSource opisSource{&opis};
    Table formy;
    DataSource formySource{&formy};
    Query kadra;
    DataSource kadraSource{&kadra};
    Table jednostki;
    DataSource jednostkiSource{&jednostki};
};

TEST_F(DbLookupComboTest, ShowsTheDisplayFieldOfTheListRowWithTheStoredKey) {
    DbLookupCombo box;
    bindToForms(box);
    // Puts the list's cursor on row 1, away from where opening left it, so the later check of
    // recNo() would notice a lookup that moved it.
    formy.last();

    EXPECT_EQ(items(box),
              (QStringList{QString::fromUtf8("wykład"), QString::fromUtf8("ćwiczenia")}));
    EXPECT_EQ(box.currentText(), QString::fromUtf8("ćwiczenia"));
    opis.next();
    EXPECT_EQ(box.currentText(), "") << "an empty value shows nothing";
    EXPECT_EQ(box.currentIndex(), -1);
    opis.next();
    EXPECT_EQ(box.currentText(), QString::fromUtf8("wykład"));
    EXPECT_EQ(formy.recNo(), 1) << "showing never moves the list's cursor";

    opis.close();
    EXPECT_EQ(box.currentText(), "");
    EXPECT_FALSE(box.isEnabled());
}

TEST_F(DbLookupComboTest, SwitchingTheDisplayFieldChangesTextAndListAtOnce) {
    DbLookupCombo box;
    bindToForms(box);
    ASSERT_EQ(box.currentText(), QString::fromUtf8("ćwiczenia"));

    // The stored key stays 2; just the column its text is taken from changes, so both the text and
    // the items must be built again without any move in either dataset.
    box.setListField("forma_a");
    EXPECT_EQ(box.listField(), "forma_a");
    EXPECT_EQ(box.currentText(), "classes");
    EXPECT_EQ(items(box), (QStringList{"lecture", "classes"}));
    box.setListField("forma");
    EXPECT_EQ(box.currentText(), QString::fromUtf8("ćwiczenia"));
    EXPECT_EQ(items(box),
              (QStringList{QString::fromUtf8("wykład"), QString::fromUtf8("ćwiczenia")}));
}

// The box adds a space after the delimiter: ";" gives "Nowak; Jan" and " " gives two spaces. A
// null first name still leaves the separator standing, so Żak becomes "Żak; ".
struct JoinCase {
    const char* delimiter;
    const char* shown; // for Nowak Jan
    const char* empty; // for Żak with no first name
};

// The quotes make a blank or empty delimiter visible in a failure message.
std::ostream& operator<<(std::ostream& os, const JoinCase& c) {
    return os << '"' << c.delimiter << '"';
}

class DbLookupComboJoinTest : public DbLookupComboTest,
                              public ::testing::WithParamInterface<JoinCase> {};

TEST_P(DbLookupComboJoinTest, SeveralDisplayFieldsAreJoinedByTheDelimiterAndASpace) {
    const JoinCase& c = GetParam();
    DbLookupCombo box;
    box.setDataSource(&opisSource);
    box.setFieldName("wykladowca");
    box.setListSource(&kadraSource);
    box.setKeyField("ID");
    box.setListFields({"nazwisko", "imie"});
    box.setFieldDelimiter(QString::fromUtf8(c.delimiter));
    box.setMaxVisibleItems(8);

    EXPECT_EQ(box.currentText(), QString::fromUtf8(c.shown));
    QString separator = QString::fromUtf8(c.delimiter) + ' ';
    EXPECT_EQ(items(box), (QStringList{"Kowalska" + separator + "Anna", "Nowak" + separator + "Jan",
                                       QString::fromUtf8(c.empty)}))
        << "the list in the staff query's order";
    opis.next();
    EXPECT_EQ(box.currentText(), "") << "key 99 is not among the staff";
}

INSTANTIATE_TEST_SUITE_P(Delimiters, DbLookupComboJoinTest,
                         ::testing::Values(JoinCase{" ", "Nowak  Jan", "Żak  "},
                                           JoinCase{";", "Nowak; Jan", "Żak; "},
                                           JoinCase{"", "Nowak Jan", "Żak "}));

TEST_F(DbLookupComboTest, AFilteredListOffersOnlyItsRowsYetShowsTheNameOfAnyStoredKey) {
    DbLookupCombo box;
    box.setDataSource(&opisSource);
    box.setFieldName("id_instytutu");
    box.setListSource(&jednostkiSource);
    box.setKeyField("id_j");
    box.setListField("nazwa");
    EXPECT_EQ(box.currentText(), "Instytut A");

    // The filter leaves unit 7 while the record stores unit 3, so the name must be found past the
    // filter. With no item chosen the index is -1, which is why the test asks shownText() here.
    jednostki.setFilter("id_j", "7");
    jednostki.setFiltered(true);
    EXPECT_EQ(items(box), (QStringList{"Instytut B"}));
    EXPECT_EQ(box.shownText(), "Instytut A") << "unit 3 is filtered out of the list, not its name";
    EXPECT_EQ(box.currentIndex(), -1) << "and it is not offered";
    EXPECT_EQ(box.palette().color(QPalette::PlaceholderText),
              box.palette().color(QPalette::ButtonText))
        << "drawn as any shown value, not as a greyed hint";
    opis.next();
    EXPECT_EQ(box.shownText(), "Instytut B");
    EXPECT_EQ(box.currentText(), "Instytut B");

    // Limit 7 and filter 99 together match no row, so the list is empty, and first() returns to
    // the record with unit 3.
    jednostki.setLimit("id_j", std::vector<long long>{7});
    jednostki.setFilter("id_j", "99");
    opis.first();
    EXPECT_TRUE(items(box).isEmpty());
    EXPECT_EQ(box.shownText(), "Instytut A") << "a limit does not hide the name either";

    jednostki.setLimit("id_j", std::nullopt);
    jednostki.setFiltered(false);
    EXPECT_EQ(items(box), (QStringList{"Instytut A", "Instytut B"}));
    EXPECT_EQ(box.currentText(), "Instytut A");
    opis.edit();
    opis.field("id_instytutu").setText("99");
    EXPECT_EQ(box.shownText(), "") << "a key no unit holds shows nothing";
}

TEST_F(DbLookupComboTest, AReadOnlyDataSourceOffersNothingToPick) {
    DbLookupCombo box;
    bindToForms(box);
    test_support::showActive(box);
    const QString before = box.currentText();
    opisSource.setReadOnly(true);

    box.showPopup();
    EXPECT_FALSE(box.view()->isVisible()) << "the list does not open";
    box.setFocus();
    // The stored form is the last of two items, so Down has nowhere to go, but Up would pick
    // "wykład" if the keys still worked.
    QTest::keyClick(&box, Qt::Key_Down);
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.currentText(), before);
    EXPECT_EQ(opis.state(), DataSetState::Browse);

    opisSource.setReadOnly(false);
    // Item 1 is the one already shown; choosing it again still puts the dataset into Edit.
    pickFromList(box, 1);
    EXPECT_EQ(opis.state(), DataSetState::Edit) << "writable again";
}

TEST_F(DbLookupComboTest, PickingAnItemWritesItsKeyAndShowsItBeforeTheDataChangeHandler) {
    DbLookupCombo box;
    bindToForms(box);
    QString shownToHandler;
    // The handler reads the box while the change is being reported, so it sees "wykład" only if
    // the box was updated first. The field pointer may be null, hence the test before its name is
    // read.
    opisSource.onDataChange = [&](DataSource&, Field* field) {
        if (field && field->name() == "forma_zajec")
            shownToHandler = box.currentText();
    };
    test_support::showActive(box);

    pickFromList(box, 0);
    EXPECT_EQ(opis.state(), DataSetState::Edit);
    EXPECT_EQ(opis.field("forma_zajec").asText(), "1");
    EXPECT_EQ(box.currentText(), QString::fromUtf8("wykład"));
    EXPECT_EQ(shownToHandler, QString::fromUtf8("wykład"));
    // Until the post the new key is in the dataset alone and the server would still answer 2.
    opis.post();
    EXPECT_EQ(test_support::queryValue("SELECT forma_zajec FROM www.ects_opis WHERE id_opisu = 1"),
              "1");
}

TEST_F(DbLookupComboTest, MovingInTheListDatasetKeepsTheItemsWhileReadingItAgainRebuildsThem) {
    DbLookupCombo box;
    bindToForms(box);
    // Created after binding, so the first filling of the list is not counted; a rebuild shows as a
    // reset of the box's model.
    QSignalSpy rebuilt(box.model(), &QAbstractItemModel::modelReset);

    formy.last();
    formy.first();
    formy.locate("id", 2);
    EXPECT_EQ(rebuilt.count(), 0);
    EXPECT_EQ(box.count(), 2);

    formy.refresh();
    EXPECT_GT(rebuilt.count(), 0);
    EXPECT_EQ(box.count(), 2);
}

TEST_F(DbLookupComboTest, TheListFollowsRowsAddedToTheListDataset) {
    DbLookupCombo box;
    bindToForms(box);
    opis.last(); // forma_zajec 1

    // The new row goes in at the list's cursor, which is on the first row, and so it ends up ahead
    // of "wykład" once posted.
    formy.insert();
    formy.field("forma").setText("seminarium");
    EXPECT_EQ(box.count(), 2) << "a row still being inserted has no key to offer";
    formy.post();
    EXPECT_EQ(items(box), (QStringList{"seminarium", QString::fromUtf8("wykład"),
                                       QString::fromUtf8("ćwiczenia")}))
        << "in the list dataset's order, the new row where it was inserted";
    EXPECT_EQ(box.currentText(), QString::fromUtf8("wykład"));

    // Form 1 now sits at index 1, behind the new row. Its edit is not posted, yet both the item
    // and the shown text must follow it.
    formy.locate("id", 1);
    formy.edit();
    formy.field("forma").setText("wykład zmieniony");
    EXPECT_EQ(box.itemText(1), QString::fromUtf8("wykład zmieniony"));
    EXPECT_EQ(box.currentText(), QString::fromUtf8("wykład zmieniony"));
}

} // namespace
