#pragma once

#include <QStringList>

// The hints of the record navigators' buttons, from First to Refresh.
inline QStringList podpowiedzi_nawigatora() {
    return {QString::fromUtf8("Pierwszy wpis"), QString::fromUtf8("Poprzedni wpis"),
            QString::fromUtf8("Następny wpis"), QString::fromUtf8("Ostatni wpis"),
            QString::fromUtf8("Dodaj wpis"),    QString::fromUtf8("Usuń wpis"),
            QString::fromUtf8("Edytuj wpis"),   QString::fromUtf8("Zatwierdź zmiany"),
            QString::fromUtf8("Cofnij zmiany"), QString::fromUtf8("Odświerz dane")};
}
