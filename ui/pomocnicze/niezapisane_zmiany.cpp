/*
 * Looks for typing in any of the tables, asks one question for them all, then stores or cancels
 * each in list order.
 */
#include "ui/pomocnicze/niezapisane_zmiany.h"

#include "platform/db/table.h"
#include "platform/ui/application.h"
#include "platform/ui/report_errors.h"

using platform::db::DataSetState;
using platform::ui::Application;

// Unsaved typing is not dropped without a word: save it, drop it, or stay.
bool zapytaj_o_zmiany(const QString& podpis, const std::vector<platform::db::Table*>& zbiory,
                      const QString& co) {
    bool zmiany = false;
    for (auto* z : zbiory)
        zmiany =
            zmiany || ((z->state() == DataSetState::Edit || z->state() == DataSetState::Insert) &&
                       z->modified());
    // An edit opened but not modified raises no question, and is left open.
    if (!zmiany)
        return true;
    Application::Button odpowiedz = Application::instance()->messageBox(
        podpis,
        co + QString::fromUtf8(" ma niezapisane zmiany. Czy zapisać je przed zamknięciem okna?"),
        Application::Icon::Question, Application::Buttons::YesNoCancel);
    if (odpowiedz == Application::Button::Cancel)
        return false;
    // "Tak" still cancels a table without modifications, which ends an edit opened in vain. An
    // exception from post() leaves the loop: earlier tables are already stored, later ones
    // untouched.
    return platform::ui::reportErrors([&] {
        for (auto* z : zbiory) {
            if (odpowiedz == Application::Button::Yes && z->modified())
                z->post();
            else
                z->cancel();
        }
    });
}
