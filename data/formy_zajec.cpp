/*
 * Guards teaching forms against deletion while descriptions still name them. A handler set on the
 * forms table counts the descriptions on the server at each deletion and throws when there are
 * some, with a message built from the form's stored name and the count.
 */
#include "data/formy_zajec.h"

#include "data/liczebniki.h"
#include "data/modul_danych.h"
#include "platform/db/database_error.h"
#include "platform/db/field.h"
#include "platform/db/server_call.h"
#include "platform/db/sql_text.h"

#include <optional>
#include <string>

using namespace platform::db;

long long opisy_formy_zajec(TModulDanych& modul, long long id) {
    std::optional<std::string> ile =
        fetchValue(modul.Connection_www,
                   "SELECT COUNT(*) FROM " + quoteIdentifier(modul.ZT_ects_opis.tableName()) +
                       " WHERE `forma_zajec` = ?",
                   {std::to_string(id)});
    return wholeNumber(ile.value_or("0")).value_or(0);
}

void chron_uzywane_formy(TModulDanych& modul) {
    Table& formy = modul.ZT_ects_formy_zajec;
    // The handler keeps references, so `modul` must outlive its use.
    formy.beforeDelete = [&modul, &formy] {
        // As stored: a name being typed over is not yet the form's.
        const std::optional<long long> klucz =
            wholeNumber(formy.field("id").oldValue().value_or(""));
        // A row with no stored key has nothing to count by, so its deletion goes on.
        if (!klucz)
            return;
        const long long ile = opisy_formy_zajec(modul, *klucz);
        if (ile == 0)
            return;
        const std::string nazwa = formy.field("forma").oldValue().value_or("");
        // The verb follows the number's form: plural for `kilka`, singular for the others.
        throw DatabaseError("Formy „" + nazwa + "” nie można usunąć: " +
                            (forma_liczby(ile) == TForma_liczby::kilka ? "używają" : "używa") +
                            " jej " + liczba_opisow(ile) + ".");
    };
}
