/*
 * Blocks the caller in a local event loop until the window is hidden, then restores its former
 * modality.
 */
#include "platform/ui/modal.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace platform::ui {

namespace {

class HideWatcher : public QObject {
public:
    explicit HideWatcher(QEventLoop& loop) : loop_(loop) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide || event->type() == QEvent::Destroy)
            loop_.quit();
        return false;
    }

private:
    QEventLoop& loop_;
};

} // namespace

void showModal(QWidget* window) {
    QPointer<QWidget> guarded(window);
    Qt::WindowModality former = window->windowModality();
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    HideWatcher watcher(loop);
    window->installEventFilter(&watcher);
    window->show();
    // If the window was hidden again during show(), its quit() came before the loop ran and had no
    // effect; exec() would then wait on.
    if (window->isVisible())
        loop.exec();
    // Null if the window was deleted while the loop ran.
    if (guarded) {
        guarded->removeEventFilter(&watcher);
        guarded->setWindowModality(former);
    }
}

} // namespace platform::ui
