#pragma once

#include <QColor>
#include <QString>

#include <string>

namespace platform::ui {

// One column of a DbGrid: which field it shows and how its title looks.
struct DbGridColumn {
    std::string fieldName;
    QString title; // empty: the field name is shown
    int width = 64;
    QColor titleColour; // invalid: the button-face colour
};

} // namespace platform::ui
