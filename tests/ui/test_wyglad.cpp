#include "app/program.h"
#include "tests/platform/ui/application_environment.h"
#include "tests/support/settings_folder.h"
#include "tests/support/test_server.h"
#include "ui/f_pasek.h"
#include "ui/form_glowna.h"
#include "ui/form_logowanie.h"
#include "ui/form_slowniki.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QStyle>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// Every caption of every window fits in its rectangle with the font in use.
class Wyglad : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::resetDatabases();
        utworz_program(*platform::ui::Application::instance());
    }
    void TearDown() override { zakoncz_program(); }

    std::vector<std::string> cutOff(QWidget* window) {
        std::vector<std::string> cut;
        auto visible = [window](QWidget* w) { return w->isVisibleTo(window); };
        auto name = [](QWidget* w, const QString& text) {
            return (w->objectName() + " \"" + text + "\"").toStdString();
        };
        for (QLabel* l : window->findChildren<QLabel*>())
            if (visible(l) && !l->text().isEmpty() && l->width() < l->sizeHint().width())
                cut.push_back(name(l, l->text()));
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
            if (!visible(b) || b->text().isEmpty())
                continue;
            int needed = QFontMetrics(b->font()).horizontalAdvance(b->text());
            if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
                needed += b->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
                          b->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
            else
                needed += 6;
            if (b->width() < needed)
                cut.push_back(name(b, b->text()));
        }
        for (QGroupBox* g : window->findChildren<QGroupBox*>()) {
            QFontMetrics m(g->font());
            if (visible(g) && g->width() < m.horizontalAdvance(g->title()) + 12)
                cut.push_back(name(g, g->title()));
        }
        return cut;
    }

    // Labels placed side by side must not run into each other.
    std::vector<std::string> overlapping(QWidget* window) {
        std::vector<std::string> out;
        auto labels = window->findChildren<QLabel*>();
        for (QLabel* a : labels)
            for (QLabel* b : labels)
                if (a < b && a->parentWidget() == b->parentWidget() &&
                    a->geometry().intersects(b->geometry()))
                    out.push_back((a->text() + " / " + b->text()).toStdString());
        return out;
    }

    test_support::SettingsFolder folder_;
};

TEST_F(Wyglad, NoCaptionIsCutOffOrRunsIntoAnother) {
    for (QWidget* window : std::initializer_list<QWidget*>{Forma_logowanie, Forma_slowniki,
                                                           Forma_glowna, Forma_pasek_postepu}) {
        window->show();
        // Pages are laid out when they are shown: look at each.
        auto* pages = window->findChild<QTabWidget*>();
        for (int page = 0; page < (pages ? pages->count() : 1); ++page) {
            if (pages)
                pages->setCurrentIndex(page);
            QApplication::processEvents();
            std::string where = window->objectName().toStdString() + " page " + std::to_string(page);
            EXPECT_EQ(cutOff(window), std::vector<std::string>{}) << where;
            EXPECT_EQ(overlapping(window), std::vector<std::string>{}) << where;
        }
        if (pages)
            pages->setCurrentIndex(0);
        window->hide();
    }
}

} // namespace
