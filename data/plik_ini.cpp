/*
 * Looks one key up in the text of an INI file held in memory. Both entry points settle the
 * encoding by the byte-order mark: UTF-16 is turned into UTF-8, a UTF-8 mark is stripped, and the
 * result goes to one line-by-line search. They differ only for text without a UTF-16 mark: one
 * searches the bytes as they are, the other converts from Windows-1250 first unless the whole text
 * is valid UTF-8.
 */
#include "data/plik_ini.h"

#include "data/kodowanie.h"
#include "platform/text/utf8.h"

#include <cstdint>

namespace {

bool odstep(char c) { return c == ' ' || c == '\t'; }

std::string_view przytnij(std::string_view s) {
    while (!s.empty() && odstep(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && odstep(s.back()))
        s.remove_suffix(1);
    return s;
}

// Folds only ASCII letters, so the bytes of accented letters must match exactly.
char mala(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool rowne_bez_wielkosci(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (mala(a[i]) != mala(b[i]))
            return false;
    return true;
}

// Notepad saves "Unicode" files as UTF-16 with a byte-order mark.
std::string z_utf16(std::string_view s, bool big_endian) {
    std::string out;
    out.reserve(s.size());
    auto jednostka = [&](std::size_t i) -> std::uint32_t {
        auto a = std::uint8_t(s[i]), b = std::uint8_t(s[i + 1]);
        return big_endian ? (a << 8 | b) : (b << 8 | a);
    };
    // An odd byte left at the end is dropped.
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        std::uint32_t kod = jednostka(i);
        if (kod >= 0xD800 && kod <= 0xDBFF && i + 3 < s.size()) {
            std::uint32_t dalej = jednostka(i + 2);
            if (dalej >= 0xDC00 && dalej <= 0xDFFF) {
                // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra step of i
                // skips its second half.
                kod = 0x10000 + ((kod - 0xD800) << 10) + (dalej - 0xDC00);
                i += 2;
            }
        }
        // A half without its partner is no character and becomes the replacement character.
        if (kod >= 0xD800 && kod <= 0xDFFF)
            kod = 0xFFFD;
        platform::text::appendUtf8(out, kod);
    }
    return out;
}

std::string_view bez_znacznika_utf8(std::string_view s) {
    if (s.starts_with("\xEF\xBB\xBF"))
        s.remove_prefix(3);
    return s;
}

// Cuts after `najdluzsza_wartosc` characters, never inside one.
std::string_view skroc(std::string_view s) {
    std::size_t znaki = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character, so only the others are counted, and the
        // cut falls just before the first character over the limit.
        bool poczatek_znaku = (std::uint8_t(s[i]) & 0xC0) != 0x80;
        if (poczatek_znaku && ++znaki > najdluzsza_wartosc)
            return s.substr(0, i);
    }
    return s;
}

std::string wartosc_klucza(std::string_view surowa) {
    // A value ends at a NUL byte, as it would in the C string it is read into.
    surowa = surowa.substr(0, surowa.find('\0'));
    std::string_view v = przytnij(surowa);
    // Blanks outside the quotes are already gone, those inside stay; a lone quote is too short to
    // be a pair and is kept.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(skroc(v));
}

std::string szukaj(std::string_view tekst, std::string_view sekcja, std::string_view klucz) {
    bool w_sekcji = false;
    bool sekcja_byla = false;
    while (!tekst.empty()) {
        std::size_t koniec = tekst.find_first_of("\r\n");
        std::string_view linia = tekst.substr(0, koniec);
        // Of a CR LF pair only the CR is taken here; the LF then yields an empty line, which
        // matches nothing.
        tekst.remove_prefix(koniec == std::string_view::npos ? tekst.size() : koniec + 1);

        linia = przytnij(linia);
        if (linia.starts_with('[')) {
            // Only the first section of that name counts.
            if (sekcja_byla)
                break;
            // Without a closing bracket find gives npos, and the rest of the line is the name.
            std::string_view nazwa = linia.substr(1, linia.find(']') - 1);
            w_sekcji = rowne_bez_wielkosci(przytnij(nazwa), sekcja);
            sekcja_byla = w_sekcji;
            continue;
        }
        if (!w_sekcji)
            continue;
        std::size_t rowna_sie = linia.find('=');
        if (rowna_sie == std::string_view::npos)
            continue;
        if (rowne_bez_wielkosci(przytnij(linia.substr(0, rowna_sie)), klucz))
            return wartosc_klucza(linia.substr(rowna_sie + 1));
    }
    return brak_wartosci;
}

} // namespace

std::string wartosc_ini(std::string_view tresc, std::string_view sekcja,
                        std::string_view klucz) {
    if (tresc.starts_with("\xFF\xFE"))
        return szukaj(z_utf16(tresc.substr(2), false), sekcja, klucz);
    if (tresc.starts_with("\xFE\xFF"))
        return szukaj(z_utf16(tresc.substr(2), true), sekcja, klucz);
    return szukaj(bez_znacznika_utf8(tresc), sekcja, klucz);
}

std::string tekst_ini(std::string_view tresc, std::string_view sekcja, std::string_view klucz) {
    // UTF-16 comes out of wartosc_ini as UTF-8 already.
    if (tresc.starts_with("\xFF\xFE") || tresc.starts_with("\xFE\xFF"))
        return wartosc_ini(tresc, sekcja, klucz);
    // The whole file decides: a value alone may happen to be valid UTF-8.
    tresc = bez_znacznika_utf8(tresc);
    if (poprawny_utf8(tresc))
        return szukaj(tresc, sekcja, klucz);
    return szukaj(z_windows_1250(tresc), sekcja, klucz);
}
