/*
 * Sets up a progress dialog owned by the returned pointer, which must go before `rodzic`, since a
 * parent deletes its children too.
 */
#include "ui/pomocnicze/okno_postepu.h"

#include <QProgressDialog>

std::unique_ptr<QProgressDialog> okno_postepu(QWidget* rodzic, const QString& tytul, int ile) {
    auto okno = std::make_unique<QProgressDialog>(rodzic);
    okno->setWindowTitle(tytul);
    okno->setCancelButtonText("Anuluj");
    okno->setWindowModality(Qt::WindowModal);
    okno->setMinimumDuration(0);
    okno->setRange(0, ile);
    return okno;
}
