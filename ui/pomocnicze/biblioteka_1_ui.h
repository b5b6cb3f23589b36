#pragma once

namespace platform::ui {
class DbGrid;
}

// Marks one column title of a grid: every title gets the button-face colour,
// then the given column's (counted from 0) gets white. Nothing else changes.
void zaznacz_kolumne(platform::ui::DbGrid& grid, int kolumna);
