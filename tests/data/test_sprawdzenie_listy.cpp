/*
 * Checks the findings that sprawdz_liste reports on a list of course descriptions, their summary
 * line and their CSV form. The fixture tests share one catalogue, built from the courses table and
 * loaded afresh for each test; the expected findings are worked out by hand from that table, so
 * changing a course usually means changing expectations and totals too. A check first builds the
 * list for a filter, then runs sprawdz_liste on the same module with the scope of that filter. The
 * CSV test fills its result by hand and needs no database.
 */
#include "data/lista_opisow.h"
#include "data/modul_danych.h"
#include "data/sprawdzenie_listy.h"
#include "tests/support/data_module_fixture.h"
#include "tests/support/seed.h"
#include "tests/support/test_server.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace seed = test_support::seed;
using Lines = std::vector<std::string>;

namespace {

// A course as a keeper completes it, changed where a case needs it.
struct Course {
    // These five have no defaults and are given in this order for each course; the remaining
    // members start as a complete course, so two courses sharing a code agree unless a case
    // changes one.
    int id, institute, language;
    seed::Value name, code;
    seed::Value points = 6.5, formPoints = 5, semester = 3, term = 1, form = 1, lecturer = 101;
    seed::Value type = "obowiązkowy", level = "pierwszy stopień", aims = "Cele",
                contents = "Treści";
    int archival = 0;
    // True gives the course one row in each of the three detail tables the check asks about.
    bool details = true;
};

// Built once by a lambda called on the spot. Ids run from 1 without gaps, so c[n] is the course
// with id n + 1; inserting a course in the middle would shift the changes below onto others.
const std::vector<Course> courses = [] {
    std::vector<Course> c = {
        {1, 3, 1, "Bazy danych", "BD-1"},
        {2, 3, 2, "Databases", "BD-1"},
        {3, 3, 1, "Algebra", "ALG"},
        {4, 3, 1, "Analiza", "ANA"},
        // The same code in other letter case and with spaces round it.
        {5, 3, 2, "Analysis", " ana "},
        {6, 3, 1, nullptr, ""},
        {7, 3, 1, "Dyskretna A", "DUP"},
        {8, 3, 1, "Dyskretna B", "DUP"},
        {9, 3, 2, "Discrete", "DUP"},
        {10, 3, 2, "Archived", "ARCH"},
        {11, 3, 1, "Archiwalna para", "ARCH"},
        {12, 7, 1, "Poetyka", "POE"},
        // Another institute's code is no version of it.
        {13, 3, 2, "Poetics", "POE"},
        // No lecturer, as typed (NULL) and as Import copies it (0): no difference.
        {14, 3, 1, "Etyka", "ETY"},
        {15, 3, 2, "Ethics", "ETY"},
    };
    c[13].lecturer = nullptr;
    c[14].lecturer = 0;
    // Id 5 now differs from its Polish version, id 4, in six fields, which makes six findings on
    // either side.
    c[4].points = 5.0, c[4].formPoints = 4, c[4].semester = 2, c[4].term = 0, c[4].form = 2,
    c[4].lecturer = 102;
    Course& empty = c[5];
    // The blanks come in several kinds, NULL, an empty text, spaces only and a lecturer of 0, and
    // each must count as an empty field. Semester and term keep their values.
    empty.points = empty.formPoints = empty.form = nullptr;
    empty.lecturer = 0; // what Import makes of an empty lecturer
    empty.type = "  ", empty.level = nullptr, empty.aims = "", empty.contents = nullptr;
    empty.details = false;
    c[9].archival = 1;
    return c;
}();

std::string catalogue() {
    seed::Rows opisy;
    seed::Rows details;
    for (const Course& k : courses) {
        // The order must match the column names given to seed::ects_opis below; note that
        // formPoints goes to punkty and points to punkty_za_przedmiot.
        opisy.push_back({k.id, k.institute, k.language, k.name, k.code, k.type, k.level, k.semester,
                         k.formPoints, k.points, k.lecturer, k.aims, k.contents, k.term, k.form,
                         k.archival});
        if (k.details)
            details.push_back({k.id, "x"});
    }
    return seed::jednostki({{3, "Instytut Matematyki"}, {7, "Instytut Filologii"}}) +
           seed::jezyki({{1, "Polski"}, {2, "Angielski"}, {3, "Niemiecki"}}) +
           seed::ects_opis({"id_opisu", "id_instytutu", "id_jez", "nazwa", "kod_przedmiotu",
                            "typ_przedmiotu", "poziom", "sem", "punkty", "punkty_za_przedmiot",
                            "wykladowca", "cele", "tresci", "lato_zima", "forma_zajec",
                            "archiwalny"},
                           opisy) +
           seed::ects_wyst_lektury({"id_opisu", "lektura"}, details) +
           seed::ects_wyst_form_zalicz({"id_opisu", "forma"}, details) +
           seed::ects_wyst_jezyka({"id_opisu", "jezyk"}, details) +
           // The detail list the check does not ask for.
           seed::ects_wyst_wymagan({"id_opisu", "wymaganie"}, {{6, "x"}});
}

class SprawdzenieListy : public DataModuleFixture {
protected:
    void SetUp() override {
        // The rows go in before the module starts, so anything it reads at the start is already
        // this catalogue.
        test_support::resetDatabases(catalogue());
        startDataModule();
    }
    // Each description's findings, and the keys checked, after listing with `filtry`.
    std::map<int, Lines> check(const TFiltry_listy& filtry, int* checked = nullptr) {
        buduj_liste_opisow(*m, filtry);
        const TWynik_sprawdzenia wynik = sprawdz_liste(*m, zakres_listy(*m, filtry));
        if (checked)
            *checked = wynik.sprawdzone;
        // An entry appears only once a finding is added, so a clean description has no key.
        // Comparing whole maps therefore also catches unexpected findings, and the order within
        // one description counts.
        std::map<int, Lines> found;
        for (const TUwagi_opisu& opis : wynik.opisy)
            for (const TUwaga& uwaga : opis.uwagi)
                found[opis.id_opisu].push_back(uwaga.tekst);
        return found;
    }
};

const Lines analysisDiffers(const char* version, const char* here, const char* there,
                            const char* herePoints, const char* therePoints) {
    // The first pair of values is the points for the course, the second the points for the form.
    // Semester and term follow from the version instead: the text naming the English version
    // belongs to id 4, so it reads 3 here and 2 there. Form and lecturer are reported without
    // values.
    const std::string v = version;
    return {"Pole „Punkty za przedmiot” różni się od wersji " + v + ": tu " + here + ", tam " +
                there,
            "Pole „Punkty za formę” różni się od wersji " + v + ": tu " + herePoints + ", tam " +
                therePoints,
            "Pole „Semestr studiów” różni się od wersji " + v + ": tu " +
                (v == "angielskiej" ? "3, tam 2" : "2, tam 3"),
            "Pole „Semestr” różni się od wersji " + v + ": tu " +
                (v == "angielskiej" ? "Zimowy, tam Letni" : "Letni, tam Zimowy"),
            "Pole „Forma prowadzenia zajęć” różni się od wersji " + v,
            "Pole „Wykładowca” różni się od wersji " + v};
}

const Lines emptyCourse = {"Puste pole „Nazwa przedmiotu”",
                           "Puste pole „Kod przedmiotu”",
                           "Puste pole „Cele”",
                           "Puste pole „Treści”",
                           "Puste pole „Punkty za przedmiot”",
                           "Puste pole „Punkty za formę”",
                           "Puste pole „Wykładowca”",
                           "Puste pole „Forma prowadzenia zajęć”",
                           "Puste pole „Poziom”",
                           "Puste pole „Typ przedmiotu”",
                           "Brak literatury",
                           "Brak form zaliczania",
                           "Brak języka prowadzenia zajęć"};

// Ids 7 and 8 share the code and the language, so each sees one other. Id 9 has the code too, but
// in English, and gets no finding.
const Lines duplicate = {"Kod „DUP” ma jeszcze 1 opis tego instytutu w tej wersji językowej"};

// Every finding of every listed description; a complete description with
// its other version in step (1, 2) has none.
TEST_F(SprawdzenieListy, FindsEachKindOnTheListedDescriptions) {
    struct Case {
        const char* what;
        TFiltry_listy filtry;
        int checked;
        std::map<int, Lines> expected;
    };
    TFiltry_listy archival;
    archival.archiwalne = true;
    TFiltry_listy polish;
    polish.jezyk = "Polski";
    TFiltry_listy institute;
    institute.instytut = "Instytut Filologii";
    // Ids 1, 2 and 9 are listed without findings, hence their absence. Id 11 lacks an English
    // version because id 10, which has its code, is archival, and id 13 lacks a Polish one because
    // id 12 belongs to another institute.
    const std::map<int, Lines> all = {
        {3, {"Brak wersji angielskiej"}},
        {4, analysisDiffers("angielskiej", "6,5", "5,0", "5", "4")},
        {5, analysisDiffers("polskiej", "5,0", "6,5", "4", "5")},
        {6, emptyCourse},
        {7, duplicate},
        {8, duplicate},
        {11, {"Brak wersji angielskiej"}},
        {12, {"Brak wersji angielskiej"}},
        {13, {"Brak wersji polskiej"}},
        {14, {"Puste pole „Wykładowca”"}},
        {15, {"Puste pole „Wykładowca”"}},
    };
    std::map<int, Lines> withArchival = all;
    withArchival.erase(11); // its English version, archival, now counts
    std::map<int, Lines> polishOnly = all;
    for (int english : {5, 13, 15})
        polishOnly.erase(english);
    const std::vector<Case> cases = {
        {"archival left out", {}, 14, all},
        {"archival listed", archival, 15, withArchival},
        // The versions of the listed ones are found off the list too.
        {"one language listed", polish, 9, polishOnly},
        {"one institute listed", institute, 1, {{12, {"Brak wersji angielskiej"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int checked = 0;
        EXPECT_EQ(check(c.filtry, &checked), c.expected);
        EXPECT_EQ(checked, c.checked);
    }
}

TEST_F(SprawdzenieListy, CountsAndNamesAsTheListHoldsThem) {
    buduj_liste_opisow(*m, {});
    const TWynik_sprawdzenia wynik = sprawdz_liste(*m, zakres_listy(*m, {}));
    // Of 15 courses the archival one is left out. The 12 empty fields are ten on id 6 plus the
    // lecturers of 14 and 15; the 12 differences are six each on 4 and 5.
    EXPECT_EQ(podsumowanie(wynik),
              "Sprawdzono 14 opisów, z uwagami: 11. Puste pola: 12; brak szczegółów: 3; "
              "brak drugiej wersji: 4; różnice w parze: 12; ten sam kod: 2.");
    // Must stop the test on failure, since front() on an empty vector is undefined.
    ASSERT_FALSE(wynik.opisy.empty());
    EXPECT_EQ(wynik.opisy.front().id_opisu, 3);
    EXPECT_EQ(wynik.opisy.front().nazwa, "Algebra");
    EXPECT_EQ(wynik.opisy.front().kod_przedmiotu, "ALG");
}

// Bytes as a Polish spreadsheet program opens them.
TEST(CsvUwag, BomSemicolonsQuotesAndCrLf) {
    // Covers one output row per finding, with id, name and code repeated. A field holding a
    // semicolon, quote or line break is quoted and its quotes doubled; one starting with =, - or @
    // gets an apostrophe in front and quotes. AN-1 stays bare, as its minus isn't first.
    TWynik_sprawdzenia wynik;
    wynik.opisy = {{4,
                    "Analiza; część \"A\"",
                    "AN-1",
                    {{TRodzaj_uwagi::brak_wersji, "Brak wersji angielskiej"}}},
                   {6,
                    "Dwa\nwiersze",
                    "",
                    {{TRodzaj_uwagi::puste_pole, "Puste pole „Cele”"},
                     {TRodzaj_uwagi::puste_pole, "Puste pole „Treści”"}}},
                   // What a spreadsheet would run is opened as text.
                   {7,
                    "=HYPERLINK(\"http://x\";\"y\")",
                    "-1+1",
                    {{TRodzaj_uwagi::ten_sam_kod, "@SUM(A1)"}}}};
    EXPECT_EQ(csv_uwag(wynik), "\xEF\xBB\xBF"
                               "Id opisu;Nazwa przedmiotu;Kod przedmiotu;Uwaga\r\n"
                               "4;\"Analiza; część \"\"A\"\"\";AN-1;Brak wersji angielskiej\r\n"
                               "6;\"Dwa\nwiersze\";;Puste pole „Cele”\r\n"
                               "6;\"Dwa\nwiersze\";;Puste pole „Treści”\r\n"
                               "7;\"'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")\";\"'-1+1\";\"'@SUM(A1)\"\r\n");
}

} // namespace
