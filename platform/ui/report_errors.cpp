#include "platform/ui/report_errors.h"

#include "platform/ui/application.h"

#include <exception>

namespace platform::ui {

bool reportErrors(const std::function<void()>& action) {
    // The box is shown after the catch, once the exception is gone.
    QString message;
    try {
        action();
        return true;
    } catch (const std::exception& error) {
        if (!Application::instance())
            throw;
        message = QString::fromUtf8(error.what());
    }
    Application::instance()->showError(message);
    return false;
}

} // namespace platform::ui
