/*
 * Runs a user's action and turns what it throws into a message box, in two layers: reportErrors
 * calls the action through askOnConflict, so a refused post becomes a question there and other
 * errors go on to the error box.
 */
#include "platform/ui/report_errors.h"

#include "platform/db/database_error.h"
#include "platform/ui/application.h"
#include "platform/ui/row_conflict.h"
#include "platform/ui/utf8.h"

#include <exception>
#include <optional>

namespace platform::ui {

bool reportErrors(const std::function<void()>& action) {
    // The box is shown after the catch, once the exception is gone.
    QString message;
    try {
        return askOnConflict(action);
    } catch (const std::exception& error) {
        if (!Application::instance())
            throw;
        message = fromUtf8(db::messageOf(error));
    }
    Application::instance()->showError(message);
    return false;
}

bool askOnConflict(const std::function<void()>& action) {
    std::optional<RowConflict> conflict;
    try {
        action();
        return true;
    } catch (const db::RowChangedError& error) {
        if (!Application::instance())
            throw;
        conflict = RowConflict::of(error);
    }
    // The answer may post again and meet a new conflict, which then nests another call of this
    // function.
    conflict->ask();
    return false;
}

} // namespace platform::ui
