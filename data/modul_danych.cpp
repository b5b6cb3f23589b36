#include "data/modul_danych.h"

#include "data/biblioteka_1.h"
#include "data/formy_zajec.h"
#include "data/postep.h"
#include "data/tabele_szczegolow.h"
#include "data/ustawienia.h"

#include <algorithm>
#include <filesystem>

using namespace platform::db;

TModulDanych* ModulDanych = nullptr;

namespace {

constexpr int liczba_krokow = 13;

void przygotuj(Connection& polaczenie, const char* baza) {
    polaczenie.setProtocol("mysql-4.1");
    polaczenie.setDatabase(baza);
    polaczenie.setAutoCommit(true);
}

void przygotuj(Table& tabela, Connection& polaczenie, const char* nazwa) {
    tabela.setConnection(&polaczenie);
    tabela.setTableName(nazwa);
}

} // namespace

bool zmieniany(const Table& tabela) {
    return (tabela.state() == DataSetState::Edit || tabela.state() == DataSetState::Insert) &&
           tabela.modified();
}

TModulDanych::TModulDanych(TPostep& postep, std::function<void(const std::exception&)> pokaz_blad)
    : postep_(postep)
    , pokaz_blad_(std::move(pokaz_blad)) {
    przygotuj(Connection_www, "www");
    przygotuj(Connection_dorv, "dorv");
    // Reads of the program's own text may go together: the five detail
    // lists of a description in one exchange, a link's session settings
    // with its first read.
    Connection_www.setGroupedReads(true);
    Connection_dorv.setGroupedReads(true);

    przygotuj(ZT_ects_opis, Connection_www, "ects_opis");
    // The descriptions' long texts are read only for the rows shown or edited.
    ZT_ects_opis.setFetchOnDemand(true);
    ZQ_ects_opis.setConnection(&Connection_www);
    ZQ_ects_opis.setTableRead({"ects_opis", {"id_instytutu=1"}});
    // The list reads what its grid shows, and whether a row is archival,
    // first; the rest of a description only when something needs it.
    ZQ_ects_opis.setFetchOnDemand(
        {"id_opisu", "kod_przedmiotu", "nazwa", "sem", "punkty", "archiwalny"});
    przygotuj(ZT_jednostki, Connection_dorv, "jednostki");
    ZT_jednostki.setReadOnly(true);
    ZQ_kadra.setConnection(&Connection_dorv);
    ZQ_kadra.setSql("select * from kadra order by nazwisko asc");
    for (const TTabela_szczegolow& t : tabele_szczegolow()) {
        przygotuj(this->*t.tabela, Connection_www, t.nazwa);
        (this->*t.tabela).setMaster(&DS_ZT_ects_opis, "id_opisu", "id_opisu");
    }
    // A reading added to the list is supplementary until it is ticked as basic.
    ZT_ects_wyst_lektury.setNewRowValue("podstawowa", "0");
    przygotuj(ZT_jezyki, Connection_www, "jezyki");
    przygotuj(ZT_ects_formy_zajec, Connection_www, "ects_formy_zajec");

    DS_ZT_ects_opis.setDataSet(&ZT_ects_opis);
    DS_ZQ_ects_opisy.setDataSet(&ZQ_ects_opis);
    DS_ZT_jednostki.setDataSet(&ZT_jednostki);
    DS_ZQ_kadra.setDataSet(&ZQ_kadra);
    for (const TTabela_szczegolow& t : tabele_szczegolow())
        (this->*t.zrodlo).setDataSet(&(this->*t.tabela));
    DS_ZT_jezyki.setDataSet(&ZT_jezyki);
    DS_ZT_ects_formy_zajec.setDataSet(&ZT_ects_formy_zajec);

    DS_ZQ_ects_opisy.onDataChange = [this](DataSource& z, Field* p) {
        DS_ZQ_ects_opisyDataChange(z, p);
    };
    DS_ZT_ects_opis.onStateChange = [this](DataSource& z) { DS_ZT_ects_opisStateChange(z); };
    DS_ZT_jezyki.onStateChange = [this](DataSource& z) { DS_ZT_ects_opisStateChange(z); };
    DS_ZT_ects_opis.onDataChange = [this](DataSource& z, Field* p) {
        DS_ZT_ects_opisDataChange(z, p);
    };
    chron_uzywane_formy(*this);
}

void TModulDanych::ustaw_uprawnienia(std::optional<std::vector<int>> instytuty) {
    if (instytuty)
        std::sort(instytuty->begin(), instytuty->end());
    uprawnione_ = std::move(instytuty);
    std::optional<std::vector<long long>> klucze;
    if (uprawnione_)
        klucze.emplace(uprawnione_->begin(), uprawnione_->end());
    ZT_jednostki.setLimit("id_j", klucze);

    // A description is written only while the server holds it under one of
    // the user's institutes, and is neither given to nor taken from another;
    // a detail row only while its own description is such, whatever
    // description the editor stands on when the row is posted.
    std::optional<Table::WriteLimit> opis, szczegoly;
    if (klucze) {
        const char* odmowa = odmowa_zapisu_opisu;
        opis = Table::WriteLimit{"id_instytutu", std::nullopt, *klucze, odmowa};
        szczegoly = Table::WriteLimit{
            "id_opisu",
            Table::WriteLimit::Reference{ZT_ects_opis.tableName(), "id_opisu", "id_instytutu"},
            *klucze, odmowa};
    }
    ZT_ects_opis.setWriteLimit(opis);
    for (Table* tabela : tabele_opisu())
        if (tabela != &ZT_ects_opis)
            tabela->setWriteLimit(szczegoly);
}

bool TModulDanych::uprawniony_do(std::optional<long long> instytut) const {
    if (!uprawnione_)
        return true;
    return instytut && std::binary_search(uprawnione_->begin(), uprawnione_->end(), *instytut);
}

void TModulDanych::DataModuleCreate() {
    try {
        katalog_startowy = std::filesystem::current_path().string();
        const TUstawienia_polaczenia u = czytaj_plik_ustawien(katalog_startowy + "/dorv.ini");
        host_serwera = u.host;
        for (Connection* polaczenie : {&Connection_www, &Connection_dorv}) {
            polaczenie->setUser(u.uzytkownik);
            polaczenie->setPassword(u.haslo);
            polaczenie->setPort(u.port);
            polaczenie->setReadTimeout(u.czas_odczytu);
            polaczenie->setWriteTimeout(u.czas_zapisu);
            polaczenie->setTlsMode(u.tls);
            polaczenie->setTlsCa(u.tls_ca);
        }
        otworz_dane();
    } catch (const std::exception& blad) {
        if (pokaz_blad_)
            pokaz_blad_(blad);
    }
}

void TModulDanych::otworz_dane() {
    postep_.pokaz();
    postep_.ustaw_podpis("Przygotowanie do pracy...");
    postep_.ustaw_maksimum(liczba_krokow);
    postep_.ustaw_pozycje(0);

    auto polacz = [this](Connection& polaczenie) {
        polaczenie.disconnect();
        polaczenie.setServers(serwery_z_hosta(host_serwera));
        polaczenie.connect();
    };
    const std::function<void()> kroki[liczba_krokow] = {
        [&] { polacz(Connection_dorv); },     [&] { ZQ_kadra.open(); },
        [&] { ZT_jednostki.open(); },         [&] { polacz(Connection_www); },
        [&] { ZT_ects_opis.open(); }, // opens the list too, through the state change
        [&] { ZQ_ects_opis.open(); },         [&] { ZT_jezyki.open(); },
        [&] { ZT_ects_wyst_wym.open(); },     [&] { ZT_ects_wyst_form_zalicz.open(); },
        [&] { ZT_ects_formy_zajec.open(); },  [&] { ZT_ects_wyst_jezyka.open(); },
        [&] { ZT_ects_wyst_lektury.open(); }, [&] { ZT_ects_wyst_dodatkowe.open(); },
    };
    otwieranie_ = true;
    try {
        for (const auto& krok : kroki) {
            krok();
            postep_.krok(1);
        }
    } catch (...) {
        otwieranie_ = false;
        throw;
    }
    otwieranie_ = false;
    postep_.zamknij();
}

void TModulDanych::DS_ZQ_ects_opisyDataChange(DataSource&, Field*) {
    // A pending edit is ended first: storing it runs the list again, which
    // then stands elsewhere when the picked description left the filter.
    // The editor goes where the list stands once that is done.
    if (ZT_ects_opis.active())
        ZT_ects_opis.checkBrowseMode();
    int id_opisu = ZQ_ects_opis.field("id_opisu").asInteger();
    lokalizuj_w_tabeli("id_opisu", id_opisu, ZT_ects_opis);
    // A description stored after the table was read (by another user, or by
    // the copy) is not in it yet: read it again rather than leave the editor
    // on another description than the one picked.
    if (id_opisu > 0 && ZT_ects_opis.active() &&
        ZT_ects_opis.field("id_opisu").asInteger() != id_opisu) {
        ZT_ects_opis.refresh();
        lokalizuj_w_tabeli("id_opisu", id_opisu, ZT_ects_opis);
    }
}

// Also opens the list the first time, when the description table opens.
// An open list is read again in one step, straight onto the description it
// stands on: closed and opened, it would stand on its first row first and
// take the editor there, where a failure later in the move would leave it.
void TModulDanych::DS_ZT_ects_opisStateChange(DataSource& zrodlo) {
    if (DS_ZT_ects_opis.state() != DataSetState::Browse)
        return;
    // While the data is being opened, nothing is stored: the list read when
    // the description table opened is what a refresh would read again.
    if (ZQ_ects_opis.active() && otwieranie_ && &zrodlo != &DS_ZT_ects_opis)
        return;
    if (ZQ_ects_opis.active())
        ZQ_ects_opis.refresh(true);
    else if (!lista_wstrzymana)
        odswiez_zapytanie(ZQ_ects_opis);
}

void TModulDanych::DS_ZT_ects_opisDataChange(DataSource&, Field*) {
    if (zmiana_opisu_w_oknie)
        zmiana_opisu_w_oknie();
}

std::vector<Table*> TModulDanych::tabele_opisu() {
    std::vector<Table*> tabele;
    for (const TTabela_szczegolow& t : tabele_szczegolow())
        tabele.push_back(&(this->*t.tabela));
    tabele.push_back(&ZT_ects_opis);
    return tabele;
}

namespace {

struct TNazwane_tabele {
    std::vector<Table*> tabele;
    const char* nazwa;
};

// Every table the program can write, in the order their edits are ended.
std::vector<TNazwane_tabele> tabele_do_zapisu(TModulDanych& m) {
    return {{m.tabele_opisu(), "opis"},
            {{&m.ZT_ects_formy_zajec}, "słownik form prowadzenia zajęć"},
            {{&m.ZT_jezyki}, "słownik wersji językowych"}};
}

} // namespace

std::vector<std::string> TModulDanych::niezapisane_zmiany() {
    std::vector<std::string> nazwy;
    for (const TNazwane_tabele& grupa : tabele_do_zapisu(*this))
        for (Table* tabela : grupa.tabele)
            if (zmieniany(*tabela)) {
                nazwy.push_back(grupa.nazwa);
                break;
            }
    return nazwy;
}

void TModulDanych::zapisz_zmiany() {
    for (const TNazwane_tabele& grupa : tabele_do_zapisu(*this))
        for (Table* tabela : grupa.tabele)
            tabela->checkBrowseMode();
}

void TModulDanych::porzuc_zmiany() {
    for (const TNazwane_tabele& grupa : tabele_do_zapisu(*this))
        for (Table* tabela : grupa.tabele)
            tabela->cancel();
}
