/*
 * Reads the recorded changes of a description and puts old values back into the editor. Each
 * change carries its old and new values as a flat JSON object, which a small strict parser turns
 * into name and value pairs. The restoring functions first check that the editor still shows the
 * description in question, then set fields and leave the tables in editing without posting them.
 * Restoring a whole description relies on the newest-first order in which the history is read.
 */
#include "data/historia_opisu.h"

#include "data/modul_danych.h"
#include "data/tabele_szczegolow.h"
#include "platform/db/database_error.h"
#include "platform/db/field.h"
#include "platform/db/server_call.h"
#include "platform/db/sql_text.h"
#include "platform/text/utf8.h"

#include <algorithm>
#include <cstdint>

using namespace platform::db;

// New values come first, then the fields found only among the old ones, each name once: new {a, b}
// and old {b, c} give a, b, c.
std::vector<std::string> TZmiana_opisu::pola() const {
    std::vector<std::string> wynik;
    for (const TWartosci* w : {&nowe, &stare})
        for (const auto& [pole, wartosc] : *w)
            if (std::find(wynik.begin(), wynik.end(), pole) == wynik.end())
                wynik.push_back(pole);
    return wynik;
}

// A null pointer means the field was not recorded, while a pointer to an empty Value means it was
// recorded as null. The pointer leads into `w` and is good only as long as `w` stays unchanged.
const Value* TZmiana_opisu::wartosc(const TWartosci& w, const std::string& pole) {
    for (const auto& [nazwa, wartosc] : w)
        if (nazwa == pole)
            return &wartosc;
    return nullptr;
}

namespace {

void spacje(std::string_view s, std::size_t& i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r'))
        ++i;
}

// Reads exactly four hexadecimal digits of either case, shifting the result by four bits for each:
// "0105" gives 0x105, the letter "ą". Too short a rest fails before `i` moves; a wrong character
// fails after it has been passed.
std::optional<std::uint32_t> cztery_cyfry(std::string_view s, std::size_t& i) {
    if (i + 4 > s.size())
        return std::nullopt;
    std::uint32_t kod = 0;
    for (int k = 0; k < 4; ++k) {
        const char c = s[i++];
        kod <<= 4;
        if (c >= '0' && c <= '9')
            kod |= std::uint32_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            kod |= std::uint32_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            kod |= std::uint32_t(c - 'A' + 10);
        else
            return std::nullopt;
    }
    return kod;
}

// A JSON string from its opening quote at `i`; `i` ends past its closing one.
std::optional<std::string> napis(std::string_view s, std::size_t& i) {
    if (i >= s.size() || s[i] != '"')
        return std::nullopt;
    std::string wynik;
    // Each pass takes one plain byte or one whole escape. Plain bytes are copied as they are, so
    // UTF-8 text goes through unchanged, and running out of input before a closing quote gives
    // nothing.
    for (++i; i < s.size();) {
        const char c = s[i++];
        if (c == '"')
            return wynik;
        if (c != '\\') {
            wynik += c;
            continue;
        }
        if (i >= s.size())
            return std::nullopt;
        const char e = s[i++];
        switch (e) {
        case '"':
        case '\\':
        case '/':
            wynik += e;
            break;
        case 'b':
            wynik += '\b';
            break;
        case 'f':
            wynik += '\f';
            break;
        case 'n':
            wynik += '\n';
            break;
        case 'r':
            wynik += '\r';
            break;
        case 't':
            wynik += '\t';
            break;
        case 'u': {
            std::optional<std::uint32_t> kod = cztery_cyfry(s, i);
            if (!kod)
                return std::nullopt;
            // A character beyond the first plane comes as two halves.
            if (*kod >= 0xD800 && *kod < 0xDC00 && i + 1 < s.size() && s[i] == '\\' &&
                s[i + 1] == 'u') {
                i += 2;
                std::optional<std::uint32_t> drugi = cztery_cyfry(s, i);
                if (!drugi || *drugi < 0xDC00 || *drugi > 0xDFFF)
                    return std::nullopt;
                *kod = 0x10000 + ((*kod - 0xD800) << 10) + (*drugi - 0xDC00);
            }
            platform::text::appendUtf8(wynik, *kod);
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace

// Accepts one object whose values are strings or null; a number, a nested object or an array makes
// the whole text unreadable, and no partial result is returned. "{}" gives an empty list, which
// differs from the nothing given for bad input.
std::optional<TWartosci> czytaj_wartosci(std::string_view s) {
    std::size_t i = 0;
    spacje(s, i);
    if (i >= s.size() || s[i++] != '{')
        return std::nullopt;
    TWartosci wynik;
    spacje(s, i);
    // The empty object is handled apart because the loop insists on a name in every pass. That
    // also refuses a comma right before the closing brace.
    if (i < s.size() && s[i] == '}')
        ++i;
    else
        for (;;) {
            spacje(s, i);
            std::optional<std::string> pole = napis(s, i);
            spacje(s, i);
            if (!pole || i >= s.size() || s[i++] != ':')
                return std::nullopt;
            spacje(s, i);
            if (s.substr(i, 4) == "null") {
                i += 4;
                wynik.emplace_back(std::move(*pole), std::nullopt);
            } else {
                std::optional<std::string> wartosc = napis(s, i);
                if (!wartosc)
                    return std::nullopt;
                wynik.emplace_back(std::move(*pole), std::move(wartosc));
            }
            spacje(s, i);
            if (i < s.size() && s[i] == ',') {
                ++i;
                continue;
            }
            if (i < s.size() && s[i] == '}') {
                ++i;
                break;
            }
            return std::nullopt;
        }
    spacje(s, i);
    // Anything but white space after the closing brace rejects the text.
    if (i != s.size())
        return std::nullopt;
    return wynik;
}

std::vector<TZmiana_opisu> czytaj_historie(Connection& polaczenie, long long id_opisu) {
    std::vector<Column> kolumny;
    RowStore wiersze;
    // The cells below are read by number, so the order of the selected columns must match them.
    // The descending key puts the newest change at index 0, which przywroc_opis depends on.
    fetchAll(polaczenie,
             "SELECT `id`, `id_opisu`, `tabela`, `id_wiersza`, `rodzaj`, `login`, `kiedy`,"
             " `zrodlo`, `stare`, `nowe` FROM " +
                 quoteIdentifier(tabela_historii) + " WHERE `id_opisu` = ? ORDER BY `id` DESC",
             {std::to_string(id_opisu)}, kolumny, wiersze);
    auto liczba = [](const RowStore::Cell& c) {
        return c.null ? std::nullopt : wholeNumber(c.text);
    };
    auto wartosci = [](const RowStore::Cell& c) {
        if (c.null)
            return TWartosci();
        // A row the triggers did not write shows what can be read of it.
        return czytaj_wartosci(c.text).value_or(TWartosci());
    };
    std::vector<TZmiana_opisu> zmiany;
    for (std::size_t r = 0; r < wiersze.size(); ++r) {
        TZmiana_opisu z;
        z.id = *liczba(wiersze.cell(r, 0));
        z.id_opisu = liczba(wiersze.cell(r, 1)).value_or(0);
        z.tabela = std::string(wiersze.cell(r, 2).text);
        z.id_wiersza = liczba(wiersze.cell(r, 3));
        z.rodzaj = std::string(wiersze.cell(r, 4).text);
        z.login = std::string(wiersze.cell(r, 5).text);
        z.kiedy = std::string(wiersze.cell(r, 6).text);
        z.zrodlo = liczba(wiersze.cell(r, 7));
        // A null column and unreadable text both end as an empty list, and przywroc_wiersz takes
        // an empty `stare` as nothing to restore.
        z.stare = wartosci(wiersze.cell(r, 8));
        z.nowe = wartosci(wiersze.cell(r, 9));
        zmiany.push_back(std::move(z));
    }
    return zmiany;
}

namespace {

// Null is put back with clear() rather than as empty text, which keeps the two apart.
void ustaw(Field& pole, const Value& wartosc) {
    if (wartosc)
        pole.setText(*wartosc);
    else
        pole.clear();
}

// The editor on the description, ready to take values.
void do_edycji(Table& tabela) {
    // A table already being edited or inserted into is left as it is, so values not yet posted
    // stay and the restored ones join them.
    if (tabela.state() == DataSetState::Browse)
        tabela.edit();
}

Table& tabela_wiersza(TModulDanych& modul, const std::string& nazwa) {
    // The name comes from a history row and is accepted only when it matches one of the known
    // detail tables; another name throws instead of reaching some table by chance.
    for (const TTabela_szczegolow& t : tabele_szczegolow())
        if (nazwa == t.nazwa)
            return modul.*t.tabela;
    throw DatabaseError("Historia nie zna tabeli " + nazwa);
}

void sprawdz_opis(TModulDanych& modul, long long id_opisu) {
    Table& opis = modul.ZT_ects_opis;
    // A description still being inserted is turned away as well, since history belongs to a stored
    // one. The callers run this check before they change anything.
    if (!opis.active() || opis.state() == DataSetState::Insert ||
        opis.field("id_opisu").asInteger() != id_opisu)
        throw DatabaseError("Edytor nie pokazuje już tego opisu - zmiany nie przywrócono.");
}

} // namespace

void przywroc_pole(TModulDanych& modul, const TZmiana_opisu& zmiana, const std::string& pole) {
    sprawdz_opis(modul, zmiana.id_opisu);
    const Value* stara = TZmiana_opisu::wartosc(zmiana.stare, pole);
    // When the change did not record the field, the editor is not even switched to editing. A
    // field recorded as null goes on and is cleared.
    if (!stara)
        return;
    do_edycji(modul.ZT_ects_opis);
    ustaw(modul.ZT_ects_opis.field(pole), *stara);
}

bool przywroc_wiersz(TModulDanych& modul, const TZmiana_opisu& zmiana) {
    sprawdz_opis(modul, zmiana.id_opisu);
    if (zmiana.stare.empty() || !zmiana.id_wiersza)
        return false;
    Table& tabela = tabela_wiersza(modul, zmiana.tabela);
    // The detail table has to be back in browsing before locate moves it and a new edit or insert
    // begins.
    tabela.checkBrowseMode();
    // A row that still exists gets its old values written over it; one that has since been deleted
    // is entered anew.
    if (tabela.locate("id", int(*zmiana.id_wiersza)))
        tabela.edit();
    else
        tabela.insert();
    // The row's description is the editor's, whatever the change says.
    for (const auto& [kolumna, wartosc] : zmiana.stare)
        if (kolumna != "id_opisu")
            ustaw(tabela.field(kolumna), wartosc);
    return true;
}

void przywroc_opis(TModulDanych& modul, const std::vector<TZmiana_opisu>& zmiany,
                   std::size_t ktora) {
    sprawdz_opis(modul, zmiany.at(ktora).id_opisu);
    Table& opis = modul.ZT_ects_opis;
    // From the description as it is now, each change undone, newest first.
    std::vector<std::pair<std::string, Value>> stan;
    // `ktora` is included, and older changes overwrite what newer ones gave. If a field went from
    // A to B to C, change 0 holds B and change 1 holds A, so `ktora` 0 restores B and 1 restores
    // A.
    for (std::size_t i = 0; i <= ktora; ++i) {
        const TZmiana_opisu& z = zmiany[i];
        // Only updates of the description itself count here; changes to rows of its detail lists
        // are passed over.
        if (z.tabela != "ects_opis" || z.rodzaj != "update")
            continue;
        for (const auto& [kolumna, wartosc] : z.stare) {
            auto jest = std::find_if(stan.begin(), stan.end(),
                                     [&](const auto& s) { return s.first == kolumna; });
            if (jest == stan.end())
                stan.emplace_back(kolumna, wartosc);
            else
                jest->second = wartosc;
        }
    }
    if (stan.empty())
        return;
    // The fields are set only after all the changes are gathered, so each gets its final value
    // once and the editor never passes through the states between.
    do_edycji(opis);
    for (const auto& [kolumna, wartosc] : stan)
        ustaw(opis.field(kolumna), wartosc);
}
