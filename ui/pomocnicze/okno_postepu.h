#pragma once

#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

// A progress window over `rodzic`, modal to it and shown at once, counting
// up to `ile`, whose "Anuluj" its owner asks about between two steps.
std::unique_ptr<QProgressDialog> okno_postepu(QWidget* rodzic, const QString& tytul, int ile);
