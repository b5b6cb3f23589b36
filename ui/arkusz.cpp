/*
 * Builds a printable sheet for one course description, renders it as HTML and words its page
 * headers, footer and PDF file name. A sheet can come from the record open in the editor
 * (arkusz_edytora) or from a row of the description list (TArkusze_listy::arkusz). Both wrap their
 * source in two callbacks, one for a field's text and one for a detail list's rows, and hand them
 * to arkusz_opisu, so the two routes give the same layout. The TSlowniki_arkusza dictionaries,
 * which turn stored ids into names, must be built first. The description's own language version
 * decides whether the sheet is worded in Polish or English.
 */
#include "ui/arkusz.h"

#include "data/lista_opisow.h"
#include "data/modul_danych.h"
#include "data/szczegoly_opisow.h"
#include "data/tabele_szczegolow.h"
#include "platform/db/number_text.h"
#include "platform/ui/utf8.h"

#include <QRegularExpression>

#include <functional>

using namespace platform::db;
using platform::ui::fromUtf8;

namespace {

// A sheet's text in its two languages.
struct Napis {
    const char* pl;
    const char* en;
    // The literals are read as UTF-8, so this source has to stay saved in that encoding for the
    // Polish letters to survive.
    QString w(bool angielski) const { return QString::fromUtf8(angielski ? en : pl); }
};

// The five detail lists, in the order the editor's pages show them.
struct Lista_szczegolow {
    Napis naglowek;
    // Selects the detail table through tabela_szczegolow, and tells literature apart in
    // z_lekturami.
    TRodzaj_szczegolow rodzaj;
};

const Lista_szczegolow formy_zaliczania{{"Formy zaliczania", "Assessment methods"},
                                        TRodzaj_szczegolow::formy_zaliczenia};
const Lista_szczegolow wymagania{{"Wymagania wstępne", "Prerequisites"},
                                 TRodzaj_szczegolow::wymagania};
const Lista_szczegolow jezyki_zajec{{"Języki prowadzenia zajęć", "Language of instruction"},
                                    TRodzaj_szczegolow::jezyki};
const Lista_szczegolow lektury{{"Literatura", "Literature"}, TRodzaj_szczegolow::lektury};
const Lista_szczegolow dodatkowe{{"Informacje dodatkowe", "Additional information"},
                                 TRodzaj_szczegolow::dodatkowe};

const Napis n_ogolne{"Informacje ogólne", "General information"},
    n_organizacyjne{"Informacje organizacyjne", "Organisational information"},
    n_cele_tresci{"Cele i treści nauczania", "Aims and content"}, n_cele{"Cele nauczania", "Aims"},
    n_tresci{"Treści nauczania", "Content"},
    n_podstawowa{"Literatura podstawowa", "Basic literature"},
    n_uzupelniajaca{"Literatura uzupełniająca", "Supplementary literature"};

// Compares the kind, not the address, so a copy of the entry gives the same answer.
bool z_lekturami(const Lista_szczegolow& l) { return l.rodzaj == lektury.rodzaj; }

// A detail row: its text and, for literature, its "Podstaw." flag as stored.
struct Wiersz_szczegolow {
    QString tekst;
    // "1" means basic; the readers leave it empty for the lists other than literature.
    std::string podstawowa;
};
using Wiersze_szczegolow = std::vector<Wiersz_szczegolow>;

// An unknown id gives an empty text, so the sheet shows a blank value; find is used because
// operator[] would insert the key and cannot work on a const map.
QString szukaj(const std::map<std::string, QString>& slownik, const std::string& klucz) {
    auto it = slownik.find(klucz);
    return it == slownik.end() ? QString() : it->second;
}

// Every presented row's `klucz` with the value made of `pokazywane`.
void czytaj_slownik(DataSet& zbior, const char* klucz, std::vector<const char*> pokazywane,
                    std::map<std::string, QString>& slownik) {
    // A closed table leaves the dictionary empty, and later lookups in it then give empty names.
    if (!zbior.active())
        return;
    int k = zbior.field(klucz).index();
    for (int r = 0; r < zbior.displayCount(); ++r) {
        QStringList czesci;
        for (const char* p : pokazywane)
            czesci << fromUtf8(zbior.displayCell(r, zbior.field(p).index()).text);
        // Several columns are joined with a space in the order asked for, so {"nazwisko", "imie"}
        // gives nazwisko first. If a key occurs twice, the later row wins.
        slownik[std::string(zbior.displayCell(r, k).text)] = czesci.join(' ');
    }
}

// The language versions' names as an English reader knows them.
QString jezyk_po_angielsku(const QString& jezyk) {
    if (jezyk == "Angielski")
        return "English";
    if (jezyk == "Polski")
        return "Polish";
    // Any other language name goes through untranslated.
    return jezyk;
}

using Pole_opisu = std::function<std::string(const char* kolumna)>;

// Fills the sheet from whichever source the callbacks read. Ids are resolved here through the
// dictionaries, and labels are already put in the sheet's language, so html_arkusza only has to
// lay the result out.
TArkusz arkusz_opisu(const Pole_opisu& pole, const TSlowniki_arkusza& s,
                     const std::function<Wiersze_szczegolow(const Lista_szczegolow&)>& wiersze) {
    auto t = [&](const char* k) { return fromUtf8(pole(k)); };
    std::string lato_zima = pole("lato_zima");
    const QString jezyk = s.jezyk(pole("id_jez"));
    TArkusz a;
    // Sets the sheet's flag and the local copy at once. Only the exact name "Angielski" gives an
    // English sheet; an unknown id, whose name is empty, falls back to Polish.
    const bool en = a.angielski = jezyk == "Angielski";
    auto e = [en](const Napis& n) { return n.w(en); };
    a.nazwa = t("nazwa");
    a.kod = t("kod_przedmiotu");
    a.instytut = s.instytut(pole("id_instytutu"));
    // Only the displayed name is translated. The untranslated `jezyk` must still go to s.forma
    // below, which compares it with "Angielski"; given "English" it would choose the Polish name
    // of the teaching form.
    a.jezyk = en ? jezyk_po_angielsku(jezyk) : jezyk;
    // The archival flag is the keepers' own business, not the reader's.
    a.ogolne = {
        {e({"Instytut", "Institute"}), a.instytut},
        {e({"Wersja językowa", "Language version"}), a.jezyk},
        {e({"Nazwa przedmiotu", "Course title"}), a.nazwa},
        {e({"Typ przedmiotu", "Type of course"}), t("Typ_przedmiotu")},
        {e({"Poziom", "Level of course"}), t("poziom")},
        {e({"Punkty za formę", "ECTS credits for the teaching form"}), t("punkty")},
        // An English reader writes a decimal point, a Polish one a comma.
        {e({"Punkty za przedmiot", "ECTS credits for the course"}),
         en ? t("punkty_za_przedmiot")
            : fromUtf8(platform::db::shownNumber(pole("punkty_za_przedmiot")))},
        {e({"Kod przedmiotu", "Course code"}), a.kod},
        {e({"Semestr studiów", "Semester of study"}), t("sem")},
        {e({"Semestr", "Term"}), lato_zima == "0"   ? e({"Letni", "Summer"})
                                 : lato_zima == "1" ? e({"Zimowy", "Winter"})
                                                    : ""},
        {e({"Wykładowca", "Lecturer"}), s.wykladowca(pole("wykladowca"))},
        {e({"Forma prowadzenia zajęć", "Teaching form"}), s.forma(pole("forma_zajec"), jezyk)},
    };
    a.cele = t("cele");
    a.tresci = t("tresci");
    auto lista = [&](const Lista_szczegolow& l) {
        TArkusz::Lista wynik{e(l.naglowek), {}};
        for (const Wiersz_szczegolow& w : wiersze(l))
            wynik.wiersze << w.tekst;
        return wynik;
    };
    // This order is the order in which the lists appear under the organisational heading.
    for (const Lista_szczegolow* l : {&formy_zaliczania, &wymagania, &jezyki_zajec})
        a.organizacyjne.push_back(lista(*l));
    // Reading not marked basic (unticked, or never ticked either way) is
    // supplementary.
    a.podstawowa.naglowek = e(n_podstawowa);
    a.uzupelniajaca.naglowek = e(n_uzupelniajaca);
    // Each row lands in exactly one of the two lists and keeps its relative order: flags "1", "",
    // "0" put the first row in basic and the other two in supplementary.
    for (const Wiersz_szczegolow& w : wiersze(lektury))
        (w.podstawowa == "1" ? a.podstawowa : a.uzupelniajaca).wiersze << w.tekst;
    a.dodatkowe = lista(dodatkowe);
    return a;
}

// Line breaks of a memo survive in the markup.
QString akapit(const QString& tekst) {
    // Escaping comes first, or the inserted <br/> would itself be escaped. Reducing "\r\n" to "\n"
    // before the last step leaves no stray "\r": "a<b\r\nc" becomes "a&lt;b<br/>c".
    return tekst.toHtmlEscaped().replace("\r\n", "\n").replace('\n', "<br/>");
}

// An empty list is shown as a dash, so its heading never stands over nothing.
void html_wierszy(QString& h, const QStringList& wiersze) {
    if (wiersze.isEmpty()) {
        h += QString::fromUtf8("<p>–</p>");
        return;
    }
    h += "<ul>";
    for (const QString& w : wiersze)
        h += "<li>" + akapit(w) + "</li>";
    h += "</ul>";
}

void html_listy(QString& h, const TArkusz::Lista& l) {
    h += "<h3>" + l.naglowek.toHtmlEscaped() + "</h3>";
    html_wierszy(h, l.wiersze);
}

} // namespace

// Text taken from the sheet is escaped on its way in, directly or through akapit; keep that for
// any new field, since a description may contain "<" or "&".
QString html_arkusza(const TArkusz& a) {
    const bool en = a.angielski;
    auto h2 = [en](const Napis& n) { return "<h2>" + n.w(en).toHtmlEscaped() + "</h2>"; };
    auto h3 = [en](const Napis& n) { return "<h3>" + n.w(en).toHtmlEscaped() + "</h3>"; };
    QString h = "<html><head><style>"
                "h1 { font-size: 15pt; } h2 { font-size: 12pt; margin-top: 10px; }"
                "h3 { font-size: 10pt; margin-top: 6px; margin-bottom: 2px; }"
                "p, ul { margin-top: 0px; margin-bottom: 4px; } td.e { font-weight: bold; }"
                "</style></head><body>";
    h += "<h1>" + a.nazwa.toHtmlEscaped() + "</h1>";
    h += h2(n_ogolne);
    h += "<table cellspacing='0' cellpadding='2' width='100%'>";
    for (const TArkusz::Pole& p : a.ogolne)
        h += "<tr><td class='e' width='42%'>" + p.etykieta.toHtmlEscaped() + "</td><td>" +
             akapit(p.wartosc) + "</td></tr>";
    h += "</table>";
    h += h2(n_organizacyjne);
    for (const TArkusz::Lista& l : a.organizacyjne)
        html_listy(h, l);
    h += h2(n_cele_tresci);
    h += h3(n_cele) + "<p>" + akapit(a.cele) + "</p>";
    h += h3(n_tresci) + "<p>" + akapit(a.tresci) + "</p>";
    h += h2(lektury.naglowek);
    html_listy(h, a.podstawowa);
    html_listy(h, a.uzupelniajaca);
    h += h2(dodatkowe.naglowek);
    // The section heading just above already names this list, so only its rows are added;
    // html_listy would print the title twice.
    html_wierszy(h, a.dodatkowe.wiersze);
    return h + "</body></html>";
}

QString naglowek_lewy(const TArkusz& a) {
    // With one part empty the sum is simply the other part, so no dash is left dangling: "AB1" and
    // "Algebra" give "AB1 – Algebra", "Algebra" alone stays "Algebra".
    return a.kod.isEmpty() || a.nazwa.isEmpty() ? a.kod + a.nazwa
                                                : a.kod + QString::fromUtf8(" – ") + a.nazwa;
}

QString naglowek_prawy(const TArkusz& a) {
    return a.instytut.isEmpty() || a.jezyk.isEmpty() ? a.instytut + a.jezyk
                                                     : a.instytut + ", " + a.jezyk;
}

QString stopka(const TArkusz& a, int strona, int stron) {
    return (a.angielski ? QString("page %1 of %2") : QString("strona %1 z %2"))
        .arg(strona)
        .arg(stron);
}

QString nazwa_pliku_pdf(const QString& kod_opisu, const QString& nazwa_opisu) {
    // Line breaks, tabs and runs of spaces become single spaces here, so they do not turn into
    // underscores below.
    const QString kod = kod_opisu.simplified(), nazwa = nazwa_opisu.simplified();
    // For example "A/1" and "Logika?" give "A/1 - Logika?" here and "A_1 - Logika_.pdf" in the
    // end.
    QString n = kod.isEmpty() || nazwa.isEmpty() ? kod + nazwa : kod + " - " + nazwa;
    // What Windows, macOS or Linux refuse in a name, and a path's separators.
    for (QChar& c : n)
        if (c.unicode() < 32 || QStringView(u"<>:\"/\\|?*").contains(c))
            c = '_';
    // No hidden file, none that Windows trims, nothing too long for a name.
    while (n.startsWith('.') || n.startsWith(' '))
        n.remove(0, 1);
    // The limit counts UTF-8 bytes, not characters, as Polish letters take two bytes each.
    // Trailing dots and spaces are trimmed only afterwards, because the cut may expose new ones.
    while (n.toUtf8().size() > 200)
        n.chop(1);
    while (n.endsWith('.') || n.endsWith(' '))
        n.chop(1);
    // A name made only of dots and spaces, such as "...", has been trimmed away entirely by now.
    if (n.isEmpty())
        n = "opis";
    // Windows reserves these device names even with an extension, so "con" must become "_con.pdf".
    // The anchors leave longer names such as "Console" alone.
    static const QRegularExpression urzadzenie("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])$",
                                               QRegularExpression::CaseInsensitiveOption);
    if (urzadzenie.match(n).hasMatch())
        n.prepend('_');
    return n + ".pdf";
}

// Copies the names out of the tables once, so a sheet needs no lookup query, but later changes to
// those tables are not seen until a new object is built.
TSlowniki_arkusza::TSlowniki_arkusza(TModulDanych& modul) {
    // The unit table presents only the unit of the institute filter; a sheet
    // names its description's institute whatever the filter.
    for (const auto& [id, nazwa] : nazwy_jednostek(modul))
        instytuty_[id] = fromUtf8(nazwa);
    czytaj_slownik(modul.ZT_jezyki, "id_jez", {"jezyk"}, jezyki_);
    czytaj_slownik(modul.ZQ_kadra, "ID", {"nazwisko", "imie"}, kadra_);
    czytaj_slownik(modul.ZT_ects_formy_zajec, "id", {"forma"}, formy_);
    // The same table is read twice, into one dictionary per language, for forma() to choose from.
    czytaj_slownik(modul.ZT_ects_formy_zajec, "id", {"forma_a"}, formy_a_);
}

QString TSlowniki_arkusza::instytut(const std::string& id) const { return szukaj(instytuty_, id); }
QString TSlowniki_arkusza::jezyk(const std::string& id) const { return szukaj(jezyki_, id); }
QString TSlowniki_arkusza::wykladowca(const std::string& id) const { return szukaj(kadra_, id); }

QString TSlowniki_arkusza::forma(const std::string& id, const QString& jezyk) const {
    return szukaj(jezyk == "Angielski" ? formy_a_ : formy_, id);
}

// Tells whether the editor has a current row; arkusz_edytora does not test this itself, so ask
// here first.
bool jest_opis_w_edytorze(TModulDanych& modul) {
    Table& opis = modul.ZT_ects_opis;
    return opis.active() && opis.displayCurrent() >= 0;
}

TArkusz arkusz_edytora(TModulDanych& modul, const TSlowniki_arkusza& slowniki) {
    Table& opis = modul.ZT_ects_opis;
    // Reads the table's current record, whereas the list variant below reads by row number.
    auto pole = [&](const char* k) { return opis.field(k).asText(); };
    auto wiersze = [&](const Lista_szczegolow& l) {
        // The rows as the detail grid shows them, a pending edit's typing
        // and a pending new row among them.
        const TTabela_szczegolow& s = tabela_szczegolow(l.rodzaj);
        Table& t = modul.*s.tabela;
        Wiersze_szczegolow w;
        // A closed detail table counts as an empty list.
        if (!t.active())
            return w;
        int k = t.field(s.kolumna_listy()).index();
        // The column is looked up only for literature; -1 marks the lists read without the flag.
        int p = z_lekturami(l) ? t.field("podstawowa").index() : -1;
        for (int r = 0; r < t.displayCount(); ++r)
            w.push_back({fromUtf8(t.displayCell(r, k).text),
                         p < 0 ? std::string() : std::string(t.displayCell(r, p).text)});
        return w;
    };
    return arkusz_opisu(pole, slowniki, wiersze);
}

TArkusze_listy::TArkusze_listy(TModulDanych& modul, const TSlowniki_arkusza& slowniki)
    : modul_(modul)
    , slowniki_(slowniki)
    , szczegoly_(std::make_unique<TSzczegoly_opisow>(modul, modul.Connection_www)) {}

// Defined here, where TSzczegoly_opisow is a complete type, because std::unique_ptr needs that to
// delete it.
TArkusze_listy::~TArkusze_listy() = default;

int TArkusze_listy::ile() const {
    const Query& lista = modul_.ZQ_ects_opis;
    return lista.active() ? lista.recordCount() : 0;
}

// The details are loaded first, so the answer reflects the row's state after that load.
bool TArkusze_listy::usuniety(int wiersz) {
    szczegoly_->wczytaj(wiersz);
    return modul_.ZQ_ects_opis.displayRowGone(wiersz);
}

TArkusz TArkusze_listy::arkusz(int wiersz) {
    Query& lista = modul_.ZQ_ects_opis;
    // Must come before arkusz_opisu runs, as the `wiersze` callback takes this row's details from
    // szczegoly_.
    szczegoly_->wczytaj(wiersz);
    auto pole = [&](const char* k) {
        return std::string(lista.displayCell(wiersz, lista.field(k).index()).text);
    };
    auto wiersze = [&](const Lista_szczegolow& l) {
        Wiersze_szczegolow w;
        // r[1] holds the text and r[2] the basic flag, which is consulted for literature alone. A
        // null text becomes an empty row, and a null flag an empty one, which files the entry
        // under supplementary reading.
        for (const RowValues& r : szczegoly_->wiersze(tabela_szczegolow(l.rodzaj), wiersz))
            w.push_back({r[1] ? fromUtf8(*r[1]) : QString(),
                         z_lekturami(l) && r[2] ? *r[2] : std::string()});
        return w;
    };
    return arkusz_opisu(pole, slowniki_, wiersze);
}
