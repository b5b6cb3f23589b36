#pragma once

class TModulDanych;

// Copies every listed description, from the list's current row to its
// last, with all its detail rows, into the institute `instytut`. Each one is
// stored whole or not at all; an error stops the walk on the row whose copy
// failed and goes to the caller.
void kopiuj_opisy(TModulDanych& modul, int instytut);
