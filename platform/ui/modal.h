#pragma once

class QWidget;

namespace platform::ui {

// Shows a window modally and returns once it is hidden again (closed by the
// user or by code). Other windows take no input meanwhile.
void showModal(QWidget* window);

} // namespace platform::ui
