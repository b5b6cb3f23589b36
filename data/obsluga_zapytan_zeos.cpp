/*
 * Reads a whole table sorted by one column through a query of its own, steps to the last row and
 * turns that column's value into text by the field's kind.
 */
#include "data/obsluga_zapytan_zeos.h"

#include "platform/db/query.h"
#include "platform/db/sql_text.h"

using namespace platform::db;

void TObsluga_zapytan_zeos::ostatnia_wartosc(Connection& polaczenie, const std::string& tabela,
                                             const std::string& kolumna, std::string& wynik) {
    Query zapytanie;
    zapytanie.setConnection(&polaczenie);
    // Table and column names cannot be bound as parameters, so they are quoted into the text.
    zapytanie.setSql("select * from " + quoteIdentifier(tabela) + " order by " +
                     quoteIdentifier(kolumna) + " asc");
    zapytanie.open();
    zapytanie.last();
    Field& pole = zapytanie.field(kolumna);
    switch (pole.kind()) {
    case FieldKind::Text:
        wynik = pole.asText();
        break;
    case FieldKind::Int16:
    case FieldKind::Int32:
        wynik = std::to_string(pole.asInteger());
        break;
    case FieldKind::Other:
        break;
    }
    zapytanie.close();
}
