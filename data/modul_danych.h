#pragma once

#include "platform/db/connection.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TPostep;

// The program's version, which the catalogue must demand.
inline constexpr const char* wersja_programu = "2.1";
// The start of the description list: every description with a key above 0.
inline constexpr const char* zapytanie_bazowe = "SELECT * FROM `ects_opis` WHERE id_opisu > 0";
// What a write of a description or its detail rows outside the keeper's
// institutes is refused with.
inline constexpr const char* odmowa_zapisu_opisu =
    "Opis musi należeć do jednego z Twoich instytutów - zmiany nie zostały zapisane.";

// Owns both connections and every long-lived dataset of the program, and
// keeps the description list, the editable description and its detail lists
// in step.
class TModulDanych {
public:
    // Creating it connects nothing; DataModuleCreate does that.
    TModulDanych(TPostep& postep, std::function<void(const std::exception&)> pokaz_blad);
    TModulDanych(const TModulDanych&) = delete;
    TModulDanych& operator=(const TModulDanych&) = delete;

    platform::db::Connection Connection_www;
    platform::db::Table ZT_ects_opis;
    platform::db::DataSource DS_ZT_ects_opis;
    platform::db::Connection Connection_dorv;
    platform::db::Query ZQ_ects_opis;
    platform::db::DataSource DS_ZQ_ects_opisy;
    platform::db::Table ZT_jednostki;
    platform::db::DataSource DS_ZT_jednostki;
    platform::db::Query ZQ_kadra;
    platform::db::DataSource DS_ZQ_kadra;
    platform::db::Table ZT_ects_wyst_wym;
    platform::db::DataSource DS_ZT_ects_wyst_wymag;
    platform::db::Table ZT_ects_wyst_form_zalicz;
    platform::db::DataSource DS_ZT_ects_wyst_form_zalicz;
    platform::db::Table ZT_ects_wyst_jezyka;
    platform::db::DataSource DS_ZT_ects_wyst__jezyka;
    platform::db::Table ZT_ects_wyst_lektury;
    platform::db::DataSource DS_ZT_ects_wyst_lektury;
    platform::db::Table ZT_ects_wyst_dodatkowe;
    platform::db::DataSource DS_ZT_ects_wyst_dodatkowe;
    platform::db::Table ZT_jezyki;
    platform::db::DataSource DS_ZT_jezyki;
    platform::db::Table ZT_ects_formy_zajec;
    platform::db::DataSource DS_ZT_ects_formy_zajec;
    std::string host_serwera;
    std::string katalog_startowy;
    // Set while the last rebuild of the list from the filters failed and
    // left it closed: saving or dropping a change does not run it again.
    bool lista_wstrzymana = false;

    // Reads dorv.ini in the working directory and opens everything; an error
    // ends it at the failing step and is shown, not raised.
    void DataModuleCreate();
    void otworz_dane();

    void DS_ZQ_ects_opisyDataChange(platform::db::DataSource& zrodlo, platform::db::Field* pole);
    void DS_ZT_ects_opisStateChange(platform::db::DataSource& zrodlo);
    void DS_ZT_ects_opisDataChange(platform::db::DataSource& zrodlo, platform::db::Field* pole);

    // The description's detail tables, then the description: the order in
    // which their pending edits are ended, since ending the description runs
    // the list again and moves the editor, and that move would post a
    // pending detail edit on the way.
    std::vector<platform::db::Table*> tabele_opisu();
    // What holds a changed edit or insert not yet saved, by name ("opis",
    // "słownik form prowadzenia zajęć"...), each once.
    std::vector<std::string> niezapisane_zmiany();
    // Saves every changed pending edit or insert and drops the unchanged
    // ones; an error stops it and goes to the caller, the rest still pending.
    void zapisz_zmiany();
    // Drops every pending edit and insert.
    void porzuc_zmiany();

    // The institutes the logged-in user may work on; none given means every
    // institute. The list, the editor's institute lookup, every save or
    // delete of a description or its detail rows and the copy keep to them.
    const std::optional<std::vector<int>>& instytuty_uprawnione() const { return uprawnione_; }
    void ustaw_uprawnienia(std::optional<std::vector<int>> instytuty);
    bool uprawniony_do(std::optional<long long> instytut) const;

    // The keeper logged in, whom the history of every change names: his
    // number goes with the session's settings of each link (none: nobody).
    void ustaw_uzytkownika(std::optional<long long> id_user) {
        Connection_www.setSessionVariable("dorv_uzytkownik", id_user);
    }
    // Whether the catalogue keeps a history the account may read; known
    // once a keeper has logged in (the catalogue's switches were read).
    std::optional<bool> historia_wlaczona;

    // Filled by the catalogue window when it is created; empty until then.
    std::function<void()> zmiana_opisu_w_oknie;

private:
    std::optional<std::vector<int>> uprawnione_;
    // Set while otworz_dane runs its steps.
    bool otwieranie_ = false;
    TPostep& postep_;
    std::function<void(const std::exception&)> pokaz_blad_;
};

// The program-wide reference, set before DataModuleCreate runs.
extern TModulDanych* ModulDanych;

// Whether the table holds a changed edit or insert, not yet stored: what
// closing a window or the program asks about, and what a list built anew
// waits for before the editor follows it.
bool zmieniany(const platform::db::Table& tabela);
