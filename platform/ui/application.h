#pragma once

#include <QApplication>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

namespace platform::ui {

// The program's application object. No exception ever unwinds through Qt's
// event loop: notify() catches it and shows the default error box, and the
// loop goes on. Every message box of the program goes through messageBox(),
// so that tests can record the boxes instead of answering them.
//
// Work begun by one event (a click, a key) that still waits on the server
// after busyAfter() shows the wait cursor, from its next exchange with the
// server on, until the event is handled or a box asks the user something.
class Application : public QApplication {
    Q_OBJECT

public:
    enum class Icon { None, Error, Information, Warning, Question };
    // Besides the standard ones, the choices after another user changed
    // (TheirsMineLater) or deleted (TheirsLater) the row being stored:
    // show what is stored now, store mine over it, go on editing. YesNo has
    // No for its default button: Enter, Escape or closing the box never says
    // yes to what cannot be undone.
    enum class Buttons { Ok, OkCancel, YesNoCancel, YesNo, TheirsMineLater, TheirsLater };
    enum class Button { Ok, Cancel, Yes, No, Theirs, Mine, Later };

    // Stands in for the modal box: gets what the box would show and returns
    // the button to "press".
    using MessageBoxRecorder = std::function<Button(const QString& caption, const QString& text,
                                                    Icon icon, Buttons buttons)>;

    Application(int& argc, char** argv);
    ~Application() override;

    // The running application object, or nullptr when there is none.
    static Application* instance();

    bool notify(QObject* receiver, QEvent* event) override;

    // Modal, unless a recorder is installed; returns the button pressed. The
    // text is shown as plain text, never as markup.
    Button messageBox(const QString& caption, const QString& text, Icon icon, Buttons buttons);
    // An empty recorder brings the real boxes back.
    void setMessageBoxRecorder(MessageBoxRecorder recorder);

    // Makes Qt's own texts (standard buttons, the text boxes' menus, the
    // file and print dialogs) come out in `language`, e.g. "pl", whatever the
    // system's locale. Returns whether Qt's translation for it was found.
    bool loadQtTranslation(const QString& language);

    std::chrono::milliseconds busyAfter() const { return busyAfter_; }
    void setBusyAfter(std::chrono::milliseconds after) { busyAfter_ = after; }

    // The caption of the default error box.
    QString title() const;

    void showError(const std::exception& error);
    void showError(const QString& message);

private:
    Button choiceBox(const QString& caption, const QString& text, Icon icon, Buttons buttons);
    void exchangeStarting();
    void endBusy();

    std::chrono::milliseconds busyAfter_{300};
    // When the work now running began; none while the program waits for
    // the user.
    std::optional<std::chrono::steady_clock::time_point> busySince_;
    bool busyShown_ = false;
    int depth_ = 0;

    MessageBoxRecorder recorder_;
    QString qtLanguage_;
};

} // namespace platform::ui
