#include "ui/arkusz.h"

#include "data/modul_danych.h"
#include "data/szczegoly_opisow.h"
#include "platform/db/number_text.h"
#include "platform/db/server_call.h"
#include "platform/db/sql_text.h"
#include "platform/ui/utf8.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

using namespace platform::db;
using platform::ui::fromUtf8;

namespace {

// The five detail lists, page by page in the order the pages show them.
struct Lista_szczegolow {
    const char* naglowek;
    Table TModulDanych::*tabela;
    const char* kolumna;
    bool organizacyjna;

    // Where the stored rows' reader keeps this list's rows.
    std::size_t tabela_szczegolow() const {
        for (std::size_t t = 0; t < std::size(tabele_szczegolow); ++t)
            if (tabele_szczegolow[t].tabela == tabela)
                return t;
        throw std::logic_error("no such detail table");
    }
};

const Lista_szczegolow listy_szczegolow[] = {
    {"Formy zaliczania", &TModulDanych::ZT_ects_wyst_form_zalicz, "forma", true},
    {"Wymagania wstępne", &TModulDanych::ZT_ects_wyst_wym, "wymaganie", true},
    {"Języki prowadzenia zajęć", &TModulDanych::ZT_ects_wyst_jezyka, "jezyk", true},
    {"Literatura towarzysząca", &TModulDanych::ZT_ects_wyst_lektury, "lektura", false},
    {"Informacje dodatkowe", &TModulDanych::ZT_ects_wyst_dodatkowe, "dodatkowe", false},
};

bool z_lekturami(const Lista_szczegolow& l) {
    return l.tabela == &TModulDanych::ZT_ects_wyst_lektury;
}

// A detail row as the list shows it; basic reading carries the editor's mark.
QString wiersz_szczegolow(std::string_view tekst, std::string_view podstawowa) {
    QString w = fromUtf8(tekst);
    if (podstawowa == "1")
        w += " (Podstaw.)";
    return w;
}

QString szukaj(const std::map<std::string, QString>& slownik, const std::string& klucz) {
    auto it = slownik.find(klucz);
    return it == slownik.end() ? QString() : it->second;
}

// Every presented row's `klucz` with the value made of `pokazywane`.
void czytaj_slownik(DataSet& zbior, const char* klucz, std::vector<const char*> pokazywane,
                    std::map<std::string, QString>& slownik) {
    if (!zbior.active())
        return;
    int k = zbior.field(klucz).index();
    for (int r = 0; r < zbior.displayCount(); ++r) {
        QStringList czesci;
        for (const char* p : pokazywane)
            czesci << fromUtf8(zbior.displayCell(r, zbior.field(p).index()).text);
        slownik[std::string(zbior.displayCell(r, k).text)] = czesci.join(' ');
    }
}

using Pole_opisu = std::function<std::string(const char* kolumna)>;

TArkusz arkusz_opisu(const Pole_opisu& pole, const TSlowniki_arkusza& s,
                     const std::function<QStringList(const Lista_szczegolow&)>& wiersze) {
    auto t = [&](const char* k) { return fromUtf8(pole(k)); };
    std::string lato_zima = pole("lato_zima"), archiwalny = pole("archiwalny");
    QString jezyk = s.jezyk(pole("id_jez"));
    TArkusz a;
    a.nazwa = t("nazwa");
    a.ogolne = {
        {"Instytut", s.instytut(pole("id_instytutu"))},
        {QString::fromUtf8("Wersja językowa"), jezyk},
        {"Nazwa przedmiotu", t("nazwa")},
        {"Typ przedmiotu", t("Typ_przedmiotu")},
        {"Poziom", t("poziom")},
        {QString::fromUtf8("Punkty za formę"), t("punkty")},
        {"Punkty za przedmiot", fromUtf8(platform::db::shownNumber(pole("punkty_za_przedmiot")))},
        {"Kod przedmiotu", t("kod_przedmiotu")},
        {QString::fromUtf8("Semestr studiów"), t("sem")},
        {"Semestr", lato_zima == "0"   ? "Letni"
                    : lato_zima == "1" ? "Zimowy"
                                       : ""},
        {QString::fromUtf8("Wykładowca"), s.wykladowca(pole("wykladowca"))},
        {QString::fromUtf8("Forma prowadzenia zajęć"), s.forma(pole("forma_zajec"), jezyk)},
        {"Pozycja archiwalna", archiwalny == "1"   ? "tak"
                               : archiwalny == "0" ? "nie"
                                                   : ""},
    };
    a.cele = t("cele");
    a.tresci = t("tresci");
    for (const Lista_szczegolow& l : listy_szczegolow)
        (l.organizacyjna ? a.organizacyjne : a.dodatkowe)
            .push_back({QString::fromUtf8(l.naglowek), wiersze(l)});
    return a;
}

// Line breaks of a memo survive in the markup.
QString akapit(const QString& tekst) {
    return tekst.toHtmlEscaped().replace("\r\n", "\n").replace('\n', "<br/>");
}

void html_listy(QString& h, const TArkusz::Lista& l) {
    h += "<h3>" + l.naglowek.toHtmlEscaped() + "</h3>";
    if (l.wiersze.isEmpty()) {
        h += QString::fromUtf8("<p>–</p>");
        return;
    }
    h += "<ul>";
    for (const QString& w : l.wiersze)
        h += "<li>" + akapit(w) + "</li>";
    h += "</ul>";
}

} // namespace

QString html_arkusza(const TArkusz& a) {
    QString h = "<html><head><style>"
                "h1 { font-size: 16pt; } h2 { font-size: 13pt; margin-top: 14px; }"
                "h3 { font-size: 11pt; margin-top: 8px; } td.e { font-weight: bold; }"
                "</style></head><body>";
    h += "<h1>" + a.nazwa.toHtmlEscaped() + "</h1>";
    h += QString::fromUtf8("<h2>Inf. ogólne</h2>");
    h += "<table cellspacing='0' cellpadding='2' width='100%'>";
    for (const TArkusz::Pole& p : a.ogolne)
        h += "<tr><td class='e' width='35%'>" + p.etykieta.toHtmlEscaped() + "</td><td>" +
             akapit(p.wartosc) + "</td></tr>";
    h += "</table>";
    h += "<h2>Inf. organizacyjne</h2>";
    for (const TArkusz::Lista& l : a.organizacyjne)
        html_listy(h, l);
    h += QString::fromUtf8("<h2>Cele / Treści</h2>");
    h += "<h3>Cele nauczania</h3><p>" + akapit(a.cele) + "</p>";
    h += QString::fromUtf8("<h3>Treści nauczania</h3><p>") + akapit(a.tresci) + "</p>";
    h += "<h2>Inf. dodatkowe</h2>";
    for (const TArkusz::Lista& l : a.dodatkowe)
        html_listy(h, l);
    return h + "</body></html>";
}

TSlowniki_arkusza::TSlowniki_arkusza(TModulDanych& modul) {
    // The unit table presents only the unit of the institute filter; a sheet
    // names its description's institute whatever the filter.
    std::vector<Column> kolumny;
    RowStore wiersze;
    fetchAll(modul.Connection_dorv,
             "SELECT " + quoteIdentifier("id_j") + ", " + quoteIdentifier("nazwa") + " FROM " +
                 quoteIdentifier(modul.ZT_jednostki.tableName()),
             {}, kolumny, wiersze);
    for (std::size_t r = 0; r < wiersze.size(); ++r)
        instytuty_[std::string(wiersze.cell(r, 0).text)] = fromUtf8(wiersze.cell(r, 1).text);
    czytaj_slownik(modul.ZT_jezyki, "id_jez", {"jezyk"}, jezyki_);
    czytaj_slownik(modul.ZQ_kadra, "ID", {"nazwisko", "imie"}, kadra_);
    czytaj_slownik(modul.ZT_ects_formy_zajec, "id", {"forma"}, formy_);
    czytaj_slownik(modul.ZT_ects_formy_zajec, "id", {"forma_a"}, formy_a_);
}

QString TSlowniki_arkusza::instytut(const std::string& id) const { return szukaj(instytuty_, id); }
QString TSlowniki_arkusza::jezyk(const std::string& id) const { return szukaj(jezyki_, id); }
QString TSlowniki_arkusza::wykladowca(const std::string& id) const { return szukaj(kadra_, id); }

QString TSlowniki_arkusza::forma(const std::string& id, const QString& jezyk) const {
    return szukaj(jezyk == "Angielski" ? formy_a_ : formy_, id);
}

bool jest_opis_w_edytorze(TModulDanych& modul) {
    Table& opis = modul.ZT_ects_opis;
    return opis.active() && opis.displayCurrent() >= 0;
}

TArkusz arkusz_edytora(TModulDanych& modul, const TSlowniki_arkusza& slowniki) {
    Table& opis = modul.ZT_ects_opis;
    auto pole = [&](const char* k) { return opis.field(k).asText(); };
    auto wiersze = [&](const Lista_szczegolow& l) {
        // The rows as the detail grid shows them, a pending edit's typing
        // and a pending new row among them.
        Table& t = modul.*l.tabela;
        QStringList w;
        if (!t.active())
            return w;
        int k = t.field(l.kolumna).index();
        int p = z_lekturami(l) ? t.field("podstawowa").index() : -1;
        for (int r = 0; r < t.displayCount(); ++r)
            w << wiersz_szczegolow(t.displayCell(r, k).text,
                                   p < 0 ? std::string_view() : t.displayCell(r, p).text);
        return w;
    };
    return arkusz_opisu(pole, slowniki, wiersze);
}

namespace {
// Detail rows are read for this many listed descriptions at a time.
constexpr int porcja = 200;
} // namespace

TArkusze_listy::TArkusze_listy(TModulDanych& modul, const TSlowniki_arkusza& slowniki)
    : modul_(modul)
    , slowniki_(slowniki)
    , szczegoly_(std::make_unique<TSzczegoly_opisow>(modul, modul.Connection_www)) {}

TArkusze_listy::~TArkusze_listy() = default;

int TArkusze_listy::ile() const {
    const Query& lista = modul_.ZQ_ects_opis;
    return lista.active() ? lista.recordCount() : 0;
}

void TArkusze_listy::czytaj_porcje(int od) {
    Query& lista = modul_.ZQ_ects_opis;
    const int klucz = lista.field("id_opisu").index();
    porcja_od_ = od;
    porcja_do_ = std::min(od + porcja, ile());
    lista.fetchDisplayRows(porcja_od_, porcja_do_ - 1);
    RowValues klucze;
    for (int w = porcja_od_; w < porcja_do_; ++w)
        klucze.push_back(std::string(lista.displayCell(w, klucz).text));
    szczegoly_->czytaj(klucze);
}

bool TArkusze_listy::usuniety(int wiersz) {
    if (wiersz < porcja_od_ || wiersz >= porcja_do_)
        czytaj_porcje(wiersz);
    return modul_.ZQ_ects_opis.displayRowGone(wiersz);
}

TArkusz TArkusze_listy::arkusz(int wiersz) {
    Query& lista = modul_.ZQ_ects_opis;
    if (wiersz < porcja_od_ || wiersz >= porcja_do_)
        czytaj_porcje(wiersz);
    auto pole = [&](const char* k) {
        return std::string(lista.displayCell(wiersz, lista.field(k).index()).text);
    };
    std::string klucz = pole("id_opisu");
    auto wiersze = [&](const Lista_szczegolow& l) {
        QStringList w;
        for (const RowValues& r : szczegoly_->wiersze(l.tabela_szczegolow(), klucz))
            w << wiersz_szczegolow(*r[1], z_lekturami(l) ? *r[2] : std::string());
        return w;
    };
    return arkusz_opisu(pole, slowniki_, wiersze);
}
