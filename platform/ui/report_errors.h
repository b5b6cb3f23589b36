#pragma once

#include <QObject>

#include <functional>
#include <type_traits>
#include <utility>

namespace platform::ui {

// Runs what a user's click or keystroke asks of the data layer. An error it
// raises is shown in the application's default error box right here rather
// than unwinding through Qt's widget code, which is not built to be unwound
// (a button would stay pressed, guards would leak). Returns whether the
// action went through. Without an Application the error goes on.
bool reportErrors(const std::function<void()>& action);

// Runs `action`; when a post in it is refused because another user changed
// or deleted the row, the keeper is asked right here, as reportErrors would,
// and false comes back, so that the caller can finish what the refusal
// interrupted once the answer is carried out. Other errors go on.
bool askOnConflict(const std::function<void()>& action);

// Wires a user's action (a click, a pick, a change of a filter) to what it
// asks for, run under reportErrors: the one way every window and control
// connects its actions. `handler` takes the signal's arguments, or none.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection onAction(Sender* sender, Signal signal, QObject* context, Handler handler) {
    return QObject::connect(
        sender, signal, context, [handler = std::move(handler)](const auto&... arguments) {
            reportErrors([&] {
                if constexpr (std::is_invocable_v<const Handler&, decltype(arguments)...>)
                    handler(arguments...);
                else
                    handler();
            });
        });
}

} // namespace platform::ui
