#pragma once

#include "data/postep.h"

#include <QWidget>

class QProgressBar;
class QShowEvent;

// The progress window of the opening sequence.
class TForma_pasek_postepu : public QWidget, public TPostep {
    Q_OBJECT

public:
    TForma_pasek_postepu();

    void pokaz() override;
    void ustaw_podpis(const std::string& podpis) override;
    void ustaw_maksimum(int maksimum) override;
    void ustaw_pozycje(int pozycja) override;
    // A step larger than the whole range is ignored; any other step stops at
    // the maximum. Repaints at once, as no events are processed meanwhile.
    void krok(int n) override;
    void zamknij() override;

    QProgressBar* pasek;

protected:
    void showEvent(QShowEvent* event) override;
};

extern TForma_pasek_postepu* Forma_pasek_postepu;
