#pragma once

#include <QString>

#include <vector>

namespace platform::db {
class Table;
}

// Asked when a window closes with typing not yet stored in `zbiory`: store
// it ("Tak"), drop it ("Nie") or stay ("Anuluj"). `co` names what holds it,
// as the question's subject ("Opis"). True when the window may close: nothing
// was pending, or it was stored or dropped; false on "Anuluj" or when
// storing failed (the error shown, the typing kept).
bool zapytaj_o_zmiany(const QString& podpis, const std::vector<platform::db::Table*>& zbiory,
                      const QString& co);
