#pragma once

class TForma_glowna;

// The size, place, page, border and list columns the user left the
// catalogue window with. Whatever the settings hold, hand-edited or from
// another version, is only taken when it fits; anything else leaves the
// designed look (centred on the screen).
void przywroc_wyglad(TForma_glowna& okno);
void zapamietaj_wyglad(const TForma_glowna& okno);
