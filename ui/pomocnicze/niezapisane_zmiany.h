#pragma once

#include <QString>

#include <vector>

class TModulDanych;

namespace platform::db {
class Table;
}

// The one question asked when a closing would lose typing not yet stored
// (zmieniany): store it ("Tak"), drop it ("Nie") or stay ("Anuluj"). True
// when the closing may go on: nothing was pending, or it was stored or
// dropped; false on "Anuluj" or when storing failed (the error shown, the
// typing kept).

// A window closing asks about its own tables; `co` names what holds them,
// as the question's subject ("Opis").
bool zapytaj_o_zmiany(const QString& podpis, const std::vector<platform::db::Table*>& zbiory,
                      const QString& co);

// The program ending asks about every table of the data module, naming
// each part that holds such typing: the last moment to keep it.
bool zapytaj_o_zmiany_programu(const QString& podpis, TModulDanych& modul);
