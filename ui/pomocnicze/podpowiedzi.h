#pragma once

#include <QStringList>

// The hints of the record navigators' buttons, from First to Refresh.
inline QStringList podpowiedzi_nawigatora() {
    return {"Pierwszy wpis", "Poprzedni wpis", "Następny wpis", "Ostatni wpis",
            "Dodaj wpis",    "Usuń wpis",      "Edytuj wpis",   "Zatwierdź zmiany",
            "Cofnij zmiany", "Odświerz dane"};
}
