#include "platform/ui/application.h"

#include "platform/db/connection.h"
#include "platform/db/database_error.h"
#include "platform/ui/error_box_format.h"
#include "platform/ui/row_conflict.h"
#include "platform/ui/utf8.h"

#include <QAbstractEventDispatcher>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include <optional>
#include <utility>

namespace platform::ui {

namespace {

// Said of an exception that is no std::exception and so carries no message.
const char* const unknownError = "Nieznany błąd";

QMessageBox::Icon qtIcon(Application::Icon icon) {
    switch (icon) {
    case Application::Icon::None:
        return QMessageBox::NoIcon;
    case Application::Icon::Error:
        return QMessageBox::Critical;
    case Application::Icon::Information:
        return QMessageBox::Information;
    case Application::Icon::Warning:
        return QMessageBox::Warning;
    case Application::Icon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons qtButtons(Application::Buttons buttons) {
    if (buttons == Application::Buttons::OkCancel)
        return QMessageBox::Ok | QMessageBox::Cancel;
    if (buttons == Application::Buttons::YesNoCancel)
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    if (buttons == Application::Buttons::YesNo)
        return QMessageBox::Yes | QMessageBox::No;
    return QMessageBox::Ok;
}

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    db::Connection::setExchangeWatcher([this] { exchangeStarting(); });
    // Waiting for the user, the program is busy no more.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &Application::endBusy);
}

Application::~Application() { db::Connection::setExchangeWatcher({}); }

void Application::exchangeStarting() {
    const auto now = std::chrono::steady_clock::now();
    // Work that began with no event (the start, before the event loop runs)
    // counts from its first exchange.
    if (!busySince_)
        busySince_ = now;
    else if (!busyShown_ && now - *busySince_ >= busyAfter_) {
        setOverrideCursor(Qt::WaitCursor);
        busyShown_ = true;
    }
}

void Application::endBusy() {
    if (std::exchange(busyShown_, false))
        restoreOverrideCursor();
    busySince_.reset();
}

Application* Application::instance() {
    return qobject_cast<Application*>(QCoreApplication::instance());
}

bool Application::notify(QObject* receiver, QEvent* event) {
    // An event handled from the event loop itself is a new piece of work.
    if (depth_++ == 0)
        busySince_ = std::chrono::steady_clock::now();
    struct Handled {
        Application& application;
        ~Handled() {
            if (--application.depth_ == 0)
                application.endBusy();
        }
    } handled{*this};
    // The box is shown after the handler, so the exception is gone before the
    // box's own event loop runs.
    QString message;
    std::optional<RowConflict> conflict;
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::RowChangedError& error) {
        conflict = RowConflict::of(error);
    } catch (const std::exception& error) {
        message = fromUtf8(db::messageOf(error));
    } catch (...) {
        message = QString::fromUtf8(unknownError);
    }
    if (conflict)
        conflict->ask();
    else
        showError(message);
    return false;
}

Application::Button Application::messageBox(const QString& caption, const QString& text, Icon icon,
                                            Buttons buttons) {
    // The user is asked: no wait cursor over the box, and what follows the
    // answer counts from it.
    endBusy();
    struct Answered {
        Application& application;
        ~Answered() { application.busySince_ = std::chrono::steady_clock::now(); }
    } answered{*this};
    if (recorder_)
        return recorder_(caption, text, icon, buttons);

    if (buttons == Buttons::TheirsMineLater || buttons == Buttons::TheirsLater)
        return choiceBox(caption, text, icon, buttons);
    QMessageBox box(qtIcon(icon), caption, text, qtButtons(buttons), activeWindow());
    // The text may be the server's or a keeper's (a message of the day, an
    // error quoting a value): shown as written, never as markup that could
    // load an image or fake a message.
    box.setTextFormat(Qt::PlainText);
    if (buttons == Buttons::YesNo) {
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
    }
    switch (box.exec()) {
    case QMessageBox::Cancel:
        return Button::Cancel;
    case QMessageBox::Yes:
        return Button::Yes;
    case QMessageBox::No:
        return Button::No;
    default:
        return Button::Ok;
    }
}

Application::Button Application::choiceBox(const QString& caption, const QString& text, Icon icon,
                                           Buttons buttons) {
    QMessageBox box(qtIcon(icon), caption, text, QMessageBox::NoButton, activeWindow());
    box.setTextFormat(Qt::PlainText);
    QPushButton* theirs = box.addButton(QString::fromUtf8(buttons == Buttons::TheirsMineLater
                                                              ? "Pokaż zapisaną wersję"
                                                              : "Porzuć moje zmiany"),
                                        QMessageBox::DestructiveRole);
    QPushButton* mine = buttons == Buttons::TheirsMineLater
                            ? box.addButton("Zapisz moją wersję", QMessageBox::AcceptRole)
                            : nullptr;
    QPushButton* later = box.addButton("Wróć do edycji", QMessageBox::RejectRole);
    // Enter and Escape both keep the typing: nothing is lost or overwritten
    // by a key pressed in passing.
    box.setDefaultButton(later);
    box.setEscapeButton(later);
    box.exec();
    if (box.clickedButton() == theirs)
        return Button::Theirs;
    if (mine && box.clickedButton() == mine)
        return Button::Mine;
    return Button::Later;
}

void Application::setMessageBoxRecorder(MessageBoxRecorder recorder) {
    recorder_ = std::move(recorder);
}

bool Application::loadQtTranslation(const QString& language) {
    if (language == qtLanguage_)
        return true;
    // Where Qt itself looks first; then beside the program, for a copy
    // shipped with it; then where Debian's package puts them.
    const QString folders[] = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                               applicationDirPath() + "/translations",
                               "/usr/share/qt6/translations"};
    auto* translator = new QTranslator(this);
    for (const QString& folder : folders) {
        if (translator->load("qtbase_" + language, folder)) {
            installTranslator(translator);
            qtLanguage_ = language;
            return true;
        }
    }
    delete translator;
    return false;
}

QString Application::title() const { return applicationTitle(applicationFilePath()); }

void Application::showError(const std::exception& error) {
    showError(fromUtf8(db::messageOf(error)));
}

void Application::showError(const QString& message) {
    messageBox(title(), errorBoxText(message), Icon::Error, Buttons::Ok);
}

} // namespace platform::ui
