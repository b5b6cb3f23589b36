#pragma once

class QWidget;
class TModulDanych;

// The catalogue window's "Import": copies the listed descriptions, from
// the picked one on, into institute 15, once the keeper has confirmed what
// it is about to copy. From a few descriptions on it shows its progress
// over `okno`, with "Anuluj"; at the end it tells how many were copied and
// what else a keeper must know before running it again.
void importuj_opisy(QWidget& okno, TModulDanych& modul);
