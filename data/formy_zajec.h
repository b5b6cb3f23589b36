#pragma once

class TModulDanych;

// How many descriptions, archival ones among them, name the teaching form
// `id`, as the server holds them now.
long long opisy_formy_zajec(TModulDanych& modul, long long id);

// Makes deleting a teaching form that descriptions name fail with how many
// name it: they would be left showing no form.
void chron_uzywane_formy(TModulDanych& modul);
