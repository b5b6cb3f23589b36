/*
 * Opens the user's Dorv_www settings and enters the group okno, so callers pass short keys.
 */
#include "ui/pomocnicze/ustawienia_uzytkownika.h"

#include <QSettings>

std::unique_ptr<QSettings> ustawienia_uzytkownika(const QString& okno) {
    auto u = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, "dorv",
                                         "Dorv_www");
    u->beginGroup(okno);
    return u;
}
