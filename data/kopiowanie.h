#pragma once

class TModulDanych;

namespace platform::db {
class Connection;
}

// Copies every listed description, from the list's current row to its
// last, with all its detail rows, into the institute `instytut`. Each one is
// stored whole or not at all; an error stops the walk on the row whose copy
// failed and goes to the caller.
void kopiuj_opisy(TModulDanych& modul, int instytut);

// Copies the listed description in row `wiersz` of the list over
// `polaczenie`, in its open transaction.
void kopiuj_opis(TModulDanych& modul, platform::db::Connection& polaczenie, int wiersz,
                 int instytut);
