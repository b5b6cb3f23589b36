#pragma once

#include <QWidget>

#include <string>

class QMenuBar;

// The catalogue window: finds descriptions and edits them. Shown modally
// from the login window after each successful login; closing only hides it.
class TForma_glowna : public QWidget {
    Q_OBJECT

public:
    TForma_glowna();
    ~TForma_glowna() override;

    QMenuBar* MainMenu1;

    // The column the list is sorted by; empty: unsorted.
    std::string pole_sortowania;

    void FormCreate();
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool pokazane_ = false;
};

extern TForma_glowna* Forma_glowna;
