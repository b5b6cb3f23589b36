#pragma once

#include <QString>

#include <memory>

class QSettings;

// What the windows keep for the user between runs, in the desktop's usual
// place for a program's settings, under the window's name `okno`; the
// connection's settings file is only ever read.
std::unique_ptr<QSettings> ustawienia_uzytkownika(const QString& okno);
