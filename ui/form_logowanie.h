#pragma once

#include "platform/db/query.h"

#include <QWidget>

class TModulDanych;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The login window, the program's main window: closing it ends the program.
class TForma_logowanie : public QWidget {
    Q_OBJECT

public:
    TForma_logowanie();
    ~TForma_logowanie() override;

    // The window is created before the data module and destroyed after it:
    // the program hands the module over once it exists, and takes it back
    // (nullptr) before it goes.
    void ustaw_modul_danych(TModulDanych* modul);

    QFrame* Panel1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QLineEdit* e_haslo;
    QLineEdit* e_login;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* l_polaczenie; // how the link to the server is protected
    platform::db::Query Zq_logowanie;
    platform::db::Query ZQ_uprawnienia;

    void BitBtn1Click();
    void BitBtn2Click();
    // Whether a user of the typed name and password exists; loads the
    // permission rows of the first one.
    bool sprawdz_uzytkownika();
    // Whether the catalogue demands this version and is switched on; shows
    // at most one message.
    bool sprawdz_wersje();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void polacz_zapytania();
    // Asks about changes still pending in the data module; false: the
    // program goes on.
    bool zakoncz_zmiany();

    TModulDanych* modul_ = nullptr;
};

extern TForma_logowanie* Forma_logowanie;
