#pragma once

class QWidget;

// Places a window in the middle of the screen it is on, within the screen's
// available area.
void wysrodkuj(QWidget& okno);

// Keeps a window, frame and all, within the available area of the screen it
// is on (the screen less its task bars), at any scale: where it fits, it
// stays where it is; else it is moved in, as little as it takes, and made
// smaller when it is larger than the area, down to the least it may be.
void zmiesc_na_ekranie(QWidget& okno);
