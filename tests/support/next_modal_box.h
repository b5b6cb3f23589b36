#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QTimer>

#include <functional>

// Hands the next real message box to `look` once its own loop runs; the
// look must close it (a click on one of its buttons). Any other modal
// window met there is closed, so that a test never hangs on it. Runs only
// inside that loop: a box shown without one is never seen.
inline void onNextModalBox(QObject& context, std::function<void(QMessageBox&)> look) {
    QTimer::singleShot(0, &context, [look = std::move(look)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            look(*box);
        else if (modal)
            modal->close();
    });
}
