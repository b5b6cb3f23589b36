#pragma once

#include <string>

namespace platform::db {
class Connection;
}

// The copy no longer learns its new key this way (another client may store a
// row in between; it takes the key its insert got). The helper stays as one
// of the dataset helpers the catalogue's tools share, with its tests.
class TObsluga_zapytan_zeos {
public:
    // The value that `kolumna` holds in the last row of `tabela` sorted by
    // it, as text: "0" or "" for an empty table; `wynik` is left as it was
    // for a column that is neither text nor a 16- or 32-bit integer.
    void ostatnia_wartosc(platform::db::Connection& polaczenie, const std::string& tabela,
                          const std::string& kolumna, std::string& wynik);
};
