#pragma once

class QString;

namespace platform::ui {
class DbMemo;
}

// Gives the memo its "Zawijaj wiersze" item, set as the user last left it in
// this memo of the window `okno` (off the first time), and remembers every
// change for the user's next runs.
void zawijanie_wierszy(platform::ui::DbMemo& memo, const QString& okno);
