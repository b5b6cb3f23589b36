/*
 * Turns a refused post into a question and carries out the answer. The exception's details are
 * copied first, because the question is asked after the exception is gone. The answer drops the
 * edit, stores it over the other version or leaves it pending. The first two run under
 * reportErrors, so a failure there gets its own box and a fresh conflict a new question.
 */
#include "platform/ui/row_conflict.h"

#include "platform/db/data_set.h"
#include "platform/db/database_error.h"
#include "platform/ui/application.h"
#include "platform/ui/error_box_format.h"
#include "platform/ui/report_errors.h"
#include "platform/ui/utf8.h"

namespace platform::ui {

RowConflict RowConflict::of(const db::RowChangedError& error) {
    RowConflict conflict;
    // A plain pointer, not owned: the dataset has to outlive the question.
    conflict.dataSet_ = error.dataSet();
    conflict.deleted_ = error.deleted();
    conflict.message_ = fromUtf8(error.message());
    return conflict;
}

void RowConflict::ask() const {
    Application* application = Application::instance();
    db::DataSet* set = dataSet_;
    // Not the refusal of a pending edit: nothing to choose.
    if (!set || set->state() != db::DataSetState::Edit) {
        application->showError(message_);
        return;
    }
    const QString question = deleted_ ? "Porzucić Twoje zmiany, czy wrócić do edycji i zdecydować "
                                        "później?"
                                      : "Pokazać wersję zapisaną przez tamtego użytkownika (Twoje "
                                        "zmiany zostaną porzucone), zapisać Twoją wersję w jej "
                                        "miejsce, czy wrócić do edycji i zdecydować później?";
    const Application::Button choice = application->messageBox(
        application->title(), errorBoxText(message_) + "\n\n" + question, Application::Icon::Error,
        deleted_ ? Application::Buttons::TheirsLater : Application::Buttons::TheirsMineLater);
    if (choice == Application::Button::Theirs) {
        // The cancel reads the row afresh; a row that is gone leaves the rows.
        reportErrors([set, deleted = deleted_] {
            set->cancel();
            if (deleted)
                set->refresh();
        });
    } else if (choice == Application::Button::Mine && !deleted_) {
        reportErrors([set] {
            if (!set->takeStoredAsRead()) {
                // Deleted meanwhile: asked again, with what is left to choose.
                db::RowChangedError gone(true);
                // Without its dataset the new conflict would count as one with nothing to choose,
                // and ask() would only show the message. The throw is caught by the askOnConflict
                // inside this reportErrors.
                gone.setDataSet(set);
                throw gone;
            }
            set->post();
        });
    }
}

} // namespace platform::ui
