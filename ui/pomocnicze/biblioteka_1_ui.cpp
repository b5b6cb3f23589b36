/*
 * Repaints every title before the chosen one, so an earlier mark goes without being remembered.
 */
#include "ui/pomocnicze/biblioteka_1_ui.h"

#include "platform/ui/db_grid.h"

void zaznacz_kolumne(platform::ui::DbGrid& grid, int kolumna) {
    for (int i = 0; i < grid.columnCount(); ++i)
        grid.setTitleColour(i, platform::ui::DbGrid::defaultTitleColour());
    grid.setTitleColour(kolumna, QColor(Qt::white));
}
