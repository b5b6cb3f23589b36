#pragma once

#include <functional>

namespace platform::ui {

// Runs what a user's click or keystroke asks of the data layer. An error it
// raises is shown in the application's default error box right here rather
// than unwinding through Qt's widget code, which is not built to be unwound
// (a button would stay pressed, guards would leak). Returns whether the
// action went through. Without an Application the error goes on.
bool reportErrors(const std::function<void()>& action);

} // namespace platform::ui
