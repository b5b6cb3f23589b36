-- The catalogue database `www` and the staff database `dorv`.
-- Keys are signed 32-bit INT throughout: the program recognises a key by its
-- being an ordinary integer column.

CREATE DATABASE IF NOT EXISTS `dorv`
    CHARACTER SET utf8mb4 COLLATE utf8mb4_polish_ci;
CREATE DATABASE IF NOT EXISTS `www`
    CHARACTER SET utf8mb4 COLLATE utf8mb4_polish_ci;

-- Organisational units (institutes); read only.
CREATE TABLE IF NOT EXISTS `dorv`.`jednostki` (
    `id_j`  INT NOT NULL,
    `nazwa` VARCHAR(255) NULL,
    PRIMARY KEY (`id_j`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;

-- Teaching staff; read only.
CREATE TABLE IF NOT EXISTS `dorv`.`kadra` (
    `ID`       INT NOT NULL,
    `nazwisko` VARCHAR(100) NULL,
    `imie`     VARCHAR(100) NULL,
    PRIMARY KEY (`ID`),
    KEY `kadra_nazwisko` (`nazwisko`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;

-- Course descriptions. Flags stay signed and nullable: stored data holds
-- empty and out-of-range values that the editor must show as they are.
CREATE TABLE IF NOT EXISTS `www`.`ects_opis` (
    `id_opisu`            INT NOT NULL AUTO_INCREMENT,
    `id_instytutu`        INT NULL,
    `id_jez`              INT NULL,
    `nazwa`               VARCHAR(255) NULL,
    `kod_przedmiotu`      VARCHAR(50) NULL,
    `typ_przedmiotu`      VARCHAR(100) NULL,
    `poziom`              VARCHAR(100) NULL,
    `sem`                 INT NULL,
    `punkty`              INT NULL,
    `punkty_za_przedmiot` DECIMAL(5,1) NULL,
    `wykladowca`          INT NULL,
    `cele`                TEXT NULL,
    `tresci`              TEXT NULL,
    `semestr`             INT NULL,
    `lato_zima`           TINYINT NULL,
    `forma_zajec`         INT NULL,
    `archiwalny`          TINYINT NULL DEFAULT 0,
    PRIMARY KEY (`id_opisu`),
    KEY `ects_opis_id_instytutu` (`id_instytutu`),
    KEY `ects_opis_id_jez` (`id_jez`),
    KEY `ects_opis_semestr` (`sem`, `id_opisu`, `archiwalny`, `kod_przedmiotu`, `nazwa`, `punkty`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;
-- A semester's list read from the index alone, in key order as from the
-- table; added here too for a catalogue created before it existed.
CREATE INDEX IF NOT EXISTS `ects_opis_semestr` ON `www`.`ects_opis`
    (`sem`, `id_opisu`, `archiwalny`, `kod_przedmiotu`, `nazwa`, `punkty`);

-- The five detail lists of a description. Each has a key of its own so that
-- a change finds exactly one row; `id_opisu` may be empty for a row added
-- before its description was saved.
CREATE TABLE IF NOT EXISTS `www`.`ects_wyst_wymagan` (
    `id`        INT NOT NULL AUTO_INCREMENT,
    `id_opisu`  INT NULL,
    `wymaganie` VARCHAR(1000) NULL,
    PRIMARY KEY (`id`),
    KEY `ects_wyst_wymagan_id_opisu` (`id_opisu`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;

CREATE TABLE IF NOT EXISTS `www`.`ects_wyst_form_zalicz` (
    `id`       INT NOT NULL AUTO_INCREMENT,
    `id_opisu` INT NULL,
    `forma`    VARCHAR(1000) NULL,
    PRIMARY KEY (`id`),
    KEY `ects_wyst_form_zalicz_id_opisu` (`id_opisu`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;

CREATE TABLE IF NOT EXISTS `www`.`ects_wyst_jezyka` (
    `id`       INT NOT NULL AUTO_INCREMENT,
    `id_opisu` INT NULL,
    `jezyk`    VARCHAR(255) NULL,
    PRIMARY KEY (`id`),
    KEY `ects_wyst_jezyka_id_opisu` (`id_opisu`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;

CREATE TABLE IF NOT EXISTS `www`.`ects_wyst_lektury` (
    `id`         INT NOT NULL AUTO_INCREMENT,
    `id_opisu`   INT NULL,
    `lektura`    VARCHAR(1000) NULL,
    `podstawowa` TINYINT NULL,
    PRIMARY KEY (`id`),
    KEY `ects_wyst_lektury_id_opisu` (`id_opisu`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;

CREATE TABLE IF NOT EXISTS `www`.`ects_wyst_dodatkowe` (
    `id`        INT NOT NULL AUTO_INCREMENT,
    `id_opisu`  INT NULL,
    `dodatkowe` VARCHAR(1000) NULL,
    PRIMARY KEY (`id`),
    KEY `ects_wyst_dodatkowe_id_opisu` (`id_opisu`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;

-- Language versions of descriptions.
CREATE TABLE IF NOT EXISTS `www`.`jezyki` (
    `id_jez` INT NOT NULL,
    `jezyk`  VARCHAR(50) NULL,
    PRIMARY KEY (`id_jez`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;

-- The teaching-forms dictionary, with English equivalents.
CREATE TABLE IF NOT EXISTS `www`.`ects_formy_zajec` (
    `id`      INT NOT NULL AUTO_INCREMENT,
    `forma`   VARCHAR(255) NULL,
    `forma_a` VARCHAR(255) NULL,
    PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;

-- Accounts of the program's users. The first row also carries the version
-- the catalogue demands, its on/off switch and the message of the day.
CREATE TABLE IF NOT EXISTS `www`.`ects_users` (
    `id_user`   INT NOT NULL,
    `login`     VARCHAR(64) NULL,
    `haslo`     VARCHAR(64) NULL,
    `wersja`    VARCHAR(20) NULL,
    `wlaczac`   INT NULL,
    `komentarz` VARCHAR(1000) NULL,
    PRIMARY KEY (`id_user`),
    KEY `ects_users_login` (`login`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;

-- The institutes each user may work on; none means all of them.
CREATE TABLE IF NOT EXISTS `www`.`ects_users_upr` (
    `id_user` INT NULL,
    `id_j`    INT NULL,
    KEY `ects_users_upr_id_user` (`id_user`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;
-- A key of its own, which a Galera cluster wants of every table it copies
-- between its nodes; invisible, so that nothing that reads the table sees
-- it. Added also to a table made before it.
ALTER TABLE `www`.`ects_users_upr` ADD COLUMN IF NOT EXISTS
    `id_upr` INT NOT NULL AUTO_INCREMENT PRIMARY KEY INVISIBLE FIRST;

-- The history of the descriptions: a row for every stored change of a
-- description or of one of its detail rows, written by the triggers below
-- inside the changing statement itself, so that neither can be stored
-- without the other and a change costs no exchange more. `stare` and `nowe`
-- are JSON objects of the columns that changed (every column for an insert
-- or a delete), each value as the server writes it, or null. The keeper is
-- the one whose number the program gave its session (@dorv_uzytkownik);
-- an Import's copy names its source (@dorv_zrodlo). Running this file on an
-- existing catalogue adds both; the program's account only reads it.
CREATE TABLE IF NOT EXISTS `www`.`ects_opis_historia` (
    `id`         INT NOT NULL AUTO_INCREMENT,
    `id_opisu`   INT NULL,
    `tabela`     VARCHAR(64) NOT NULL,
    `id_wiersza` INT NULL,
    `rodzaj`     VARCHAR(10) NOT NULL,
    `id_user`    INT NULL,
    `login`      VARCHAR(64) NULL,
    `kiedy`      DATETIME(6) NOT NULL DEFAULT CURRENT_TIMESTAMP(6),
    `zrodlo`     INT NULL,
    `stare`      LONGTEXT NULL,
    `nowe`       LONGTEXT NULL,
    PRIMARY KEY (`id`),
    KEY `ects_opis_historia_id_opisu` (`id_opisu`, `id`),
    KEY `ects_opis_historia_kiedy` (`kiedy`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;

-- history triggers: written by scripts/historia_sql.py, do not edit
SET NAMES utf8mb4;
CREATE OR REPLACE TRIGGER `www`.`ects_opis_historia_i` AFTER INSERT ON `www`.`ects_opis` FOR EACH ROW
INSERT INTO `www`.`ects_opis_historia`
    (`id_opisu`, `tabela`, `id_wiersza`, `rodzaj`, `id_user`, `login`, `zrodlo`, `stare`, `nowe`)
SELECT NEW.`id_opisu`, 'ects_opis', NULL, IF(@dorv_zrodlo IS NULL, 'insert', 'copy'), @dorv_uzytkownik,
    (SELECT u.`login` FROM `www`.`ects_users` u WHERE u.`id_user` = @dorv_uzytkownik LIMIT 1),
    @dorv_zrodlo,
    NULL,
    CONCAT('{', CONCAT_WS(',',
        CONCAT('"id_instytutu":', IFNULL(JSON_QUOTE(CAST(NEW.`id_instytutu` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"id_jez":', IFNULL(JSON_QUOTE(CAST(NEW.`id_jez` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"nazwa":', IFNULL(JSON_QUOTE(CAST(NEW.`nazwa` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"kod_przedmiotu":', IFNULL(JSON_QUOTE(CAST(NEW.`kod_przedmiotu` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"typ_przedmiotu":', IFNULL(JSON_QUOTE(CAST(NEW.`typ_przedmiotu` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"poziom":', IFNULL(JSON_QUOTE(CAST(NEW.`poziom` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"sem":', IFNULL(JSON_QUOTE(CAST(NEW.`sem` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"punkty":', IFNULL(JSON_QUOTE(CAST(NEW.`punkty` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"punkty_za_przedmiot":', IFNULL(JSON_QUOTE(CAST(NEW.`punkty_za_przedmiot` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"wykladowca":', IFNULL(JSON_QUOTE(CAST(NEW.`wykladowca` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"cele":', IFNULL(JSON_QUOTE(CAST(NEW.`cele` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"tresci":', IFNULL(JSON_QUOTE(CAST(NEW.`tresci` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"semestr":', IFNULL(JSON_QUOTE(CAST(NEW.`semestr` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"lato_zima":', IFNULL(JSON_QUOTE(CAST(NEW.`lato_zima` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"forma_zajec":', IFNULL(JSON_QUOTE(CAST(NEW.`forma_zajec` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"archiwalny":', IFNULL(JSON_QUOTE(CAST(NEW.`archiwalny` AS CHAR CHARACTER SET utf8mb4)), 'null'))), '}');

CREATE OR REPLACE TRIGGER `www`.`ects_opis_historia_u` AFTER UPDATE ON `www`.`ects_opis` FOR EACH ROW
INSERT INTO `www`.`ects_opis_historia`
    (`id_opisu`, `tabela`, `id_wiersza`, `rodzaj`, `id_user`, `login`, `zrodlo`, `stare`, `nowe`)
SELECT NEW.`id_opisu`, 'ects_opis', NULL, 'update', @dorv_uzytkownik,
    (SELECT u.`login` FROM `www`.`ects_users` u WHERE u.`id_user` = @dorv_uzytkownik LIMIT 1),
    NULL,
    CONCAT('{', CONCAT_WS(',',
        IF(CAST(OLD.`id_instytutu` AS BINARY) <=> CAST(NEW.`id_instytutu` AS BINARY), NULL, CONCAT('"id_instytutu":', IFNULL(JSON_QUOTE(CAST(OLD.`id_instytutu` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`id_jez` AS BINARY) <=> CAST(NEW.`id_jez` AS BINARY), NULL, CONCAT('"id_jez":', IFNULL(JSON_QUOTE(CAST(OLD.`id_jez` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`nazwa` AS BINARY) <=> CAST(NEW.`nazwa` AS BINARY), NULL, CONCAT('"nazwa":', IFNULL(JSON_QUOTE(CAST(OLD.`nazwa` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`kod_przedmiotu` AS BINARY) <=> CAST(NEW.`kod_przedmiotu` AS BINARY), NULL, CONCAT('"kod_przedmiotu":', IFNULL(JSON_QUOTE(CAST(OLD.`kod_przedmiotu` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`typ_przedmiotu` AS BINARY) <=> CAST(NEW.`typ_przedmiotu` AS BINARY), NULL, CONCAT('"typ_przedmiotu":', IFNULL(JSON_QUOTE(CAST(OLD.`typ_przedmiotu` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`poziom` AS BINARY) <=> CAST(NEW.`poziom` AS BINARY), NULL, CONCAT('"poziom":', IFNULL(JSON_QUOTE(CAST(OLD.`poziom` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`sem` AS BINARY) <=> CAST(NEW.`sem` AS BINARY), NULL, CONCAT('"sem":', IFNULL(JSON_QUOTE(CAST(OLD.`sem` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`punkty` AS BINARY) <=> CAST(NEW.`punkty` AS BINARY), NULL, CONCAT('"punkty":', IFNULL(JSON_QUOTE(CAST(OLD.`punkty` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`punkty_za_przedmiot` AS BINARY) <=> CAST(NEW.`punkty_za_przedmiot` AS BINARY), NULL, CONCAT('"punkty_za_przedmiot":', IFNULL(JSON_QUOTE(CAST(OLD.`punkty_za_przedmiot` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`wykladowca` AS BINARY) <=> CAST(NEW.`wykladowca` AS BINARY), NULL, CONCAT('"wykladowca":', IFNULL(JSON_QUOTE(CAST(OLD.`wykladowca` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`cele` AS BINARY) <=> CAST(NEW.`cele` AS BINARY), NULL, CONCAT('"cele":', IFNULL(JSON_QUOTE(CAST(OLD.`cele` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`tresci` AS BINARY) <=> CAST(NEW.`tresci` AS BINARY), NULL, CONCAT('"tresci":', IFNULL(JSON_QUOTE(CAST(OLD.`tresci` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`semestr` AS BINARY) <=> CAST(NEW.`semestr` AS BINARY), NULL, CONCAT('"semestr":', IFNULL(JSON_QUOTE(CAST(OLD.`semestr` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`lato_zima` AS BINARY) <=> CAST(NEW.`lato_zima` AS BINARY), NULL, CONCAT('"lato_zima":', IFNULL(JSON_QUOTE(CAST(OLD.`lato_zima` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`forma_zajec` AS BINARY) <=> CAST(NEW.`forma_zajec` AS BINARY), NULL, CONCAT('"forma_zajec":', IFNULL(JSON_QUOTE(CAST(OLD.`forma_zajec` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`archiwalny` AS BINARY) <=> CAST(NEW.`archiwalny` AS BINARY), NULL, CONCAT('"archiwalny":', IFNULL(JSON_QUOTE(CAST(OLD.`archiwalny` AS CHAR CHARACTER SET utf8mb4)), 'null')))), '}'),
    CONCAT('{', CONCAT_WS(',',
        IF(CAST(OLD.`id_instytutu` AS BINARY) <=> CAST(NEW.`id_instytutu` AS BINARY), NULL, CONCAT('"id_instytutu":', IFNULL(JSON_QUOTE(CAST(NEW.`id_instytutu` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`id_jez` AS BINARY) <=> CAST(NEW.`id_jez` AS BINARY), NULL, CONCAT('"id_jez":', IFNULL(JSON_QUOTE(CAST(NEW.`id_jez` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`nazwa` AS BINARY) <=> CAST(NEW.`nazwa` AS BINARY), NULL, CONCAT('"nazwa":', IFNULL(JSON_QUOTE(CAST(NEW.`nazwa` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`kod_przedmiotu` AS BINARY) <=> CAST(NEW.`kod_przedmiotu` AS BINARY), NULL, CONCAT('"kod_przedmiotu":', IFNULL(JSON_QUOTE(CAST(NEW.`kod_przedmiotu` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`typ_przedmiotu` AS BINARY) <=> CAST(NEW.`typ_przedmiotu` AS BINARY), NULL, CONCAT('"typ_przedmiotu":', IFNULL(JSON_QUOTE(CAST(NEW.`typ_przedmiotu` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`poziom` AS BINARY) <=> CAST(NEW.`poziom` AS BINARY), NULL, CONCAT('"poziom":', IFNULL(JSON_QUOTE(CAST(NEW.`poziom` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`sem` AS BINARY) <=> CAST(NEW.`sem` AS BINARY), NULL, CONCAT('"sem":', IFNULL(JSON_QUOTE(CAST(NEW.`sem` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`punkty` AS BINARY) <=> CAST(NEW.`punkty` AS BINARY), NULL, CONCAT('"punkty":', IFNULL(JSON_QUOTE(CAST(NEW.`punkty` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`punkty_za_przedmiot` AS BINARY) <=> CAST(NEW.`punkty_za_przedmiot` AS BINARY), NULL, CONCAT('"punkty_za_przedmiot":', IFNULL(JSON_QUOTE(CAST(NEW.`punkty_za_przedmiot` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`wykladowca` AS BINARY) <=> CAST(NEW.`wykladowca` AS BINARY), NULL, CONCAT('"wykladowca":', IFNULL(JSON_QUOTE(CAST(NEW.`wykladowca` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`cele` AS BINARY) <=> CAST(NEW.`cele` AS BINARY), NULL, CONCAT('"cele":', IFNULL(JSON_QUOTE(CAST(NEW.`cele` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`tresci` AS BINARY) <=> CAST(NEW.`tresci` AS BINARY), NULL, CONCAT('"tresci":', IFNULL(JSON_QUOTE(CAST(NEW.`tresci` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`semestr` AS BINARY) <=> CAST(NEW.`semestr` AS BINARY), NULL, CONCAT('"semestr":', IFNULL(JSON_QUOTE(CAST(NEW.`semestr` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`lato_zima` AS BINARY) <=> CAST(NEW.`lato_zima` AS BINARY), NULL, CONCAT('"lato_zima":', IFNULL(JSON_QUOTE(CAST(NEW.`lato_zima` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`forma_zajec` AS BINARY) <=> CAST(NEW.`forma_zajec` AS BINARY), NULL, CONCAT('"forma_zajec":', IFNULL(JSON_QUOTE(CAST(NEW.`forma_zajec` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`archiwalny` AS BINARY) <=> CAST(NEW.`archiwalny` AS BINARY), NULL, CONCAT('"archiwalny":', IFNULL(JSON_QUOTE(CAST(NEW.`archiwalny` AS CHAR CHARACTER SET utf8mb4)), 'null')))), '}')
FROM DUAL WHERE NOT (CAST(OLD.`id_instytutu` AS BINARY) <=> CAST(NEW.`id_instytutu` AS BINARY)
    AND CAST(OLD.`id_jez` AS BINARY) <=> CAST(NEW.`id_jez` AS BINARY)
    AND CAST(OLD.`nazwa` AS BINARY) <=> CAST(NEW.`nazwa` AS BINARY)
    AND CAST(OLD.`kod_przedmiotu` AS BINARY) <=> CAST(NEW.`kod_przedmiotu` AS BINARY)
    AND CAST(OLD.`typ_przedmiotu` AS BINARY) <=> CAST(NEW.`typ_przedmiotu` AS BINARY)
    AND CAST(OLD.`poziom` AS BINARY) <=> CAST(NEW.`poziom` AS BINARY)
    AND CAST(OLD.`sem` AS BINARY) <=> CAST(NEW.`sem` AS BINARY)
    AND CAST(OLD.`punkty` AS BINARY) <=> CAST(NEW.`punkty` AS BINARY)
    AND CAST(OLD.`punkty_za_przedmiot` AS BINARY) <=> CAST(NEW.`punkty_za_przedmiot` AS BINARY)
    AND CAST(OLD.`wykladowca` AS BINARY) <=> CAST(NEW.`wykladowca` AS BINARY)
    AND CAST(OLD.`cele` AS BINARY) <=> CAST(NEW.`cele` AS BINARY)
    AND CAST(OLD.`tresci` AS BINARY) <=> CAST(NEW.`tresci` AS BINARY)
    AND CAST(OLD.`semestr` AS BINARY) <=> CAST(NEW.`semestr` AS BINARY)
    AND CAST(OLD.`lato_zima` AS BINARY) <=> CAST(NEW.`lato_zima` AS BINARY)
    AND CAST(OLD.`forma_zajec` AS BINARY) <=> CAST(NEW.`forma_zajec` AS BINARY)
    AND CAST(OLD.`archiwalny` AS BINARY) <=> CAST(NEW.`archiwalny` AS BINARY));

CREATE OR REPLACE TRIGGER `www`.`ects_opis_historia_d` AFTER DELETE ON `www`.`ects_opis` FOR EACH ROW
INSERT INTO `www`.`ects_opis_historia`
    (`id_opisu`, `tabela`, `id_wiersza`, `rodzaj`, `id_user`, `login`, `zrodlo`, `stare`, `nowe`)
SELECT OLD.`id_opisu`, 'ects_opis', NULL, 'delete', @dorv_uzytkownik,
    (SELECT u.`login` FROM `www`.`ects_users` u WHERE u.`id_user` = @dorv_uzytkownik LIMIT 1),
    NULL,
    CONCAT('{', CONCAT_WS(',',
        CONCAT('"id_instytutu":', IFNULL(JSON_QUOTE(CAST(OLD.`id_instytutu` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"id_jez":', IFNULL(JSON_QUOTE(CAST(OLD.`id_jez` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"nazwa":', IFNULL(JSON_QUOTE(CAST(OLD.`nazwa` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"kod_przedmiotu":', IFNULL(JSON_QUOTE(CAST(OLD.`kod_przedmiotu` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"typ_przedmiotu":', IFNULL(JSON_QUOTE(CAST(OLD.`typ_przedmiotu` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"poziom":', IFNULL(JSON_QUOTE(CAST(OLD.`poziom` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"sem":', IFNULL(JSON_QUOTE(CAST(OLD.`sem` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"punkty":', IFNULL(JSON_QUOTE(CAST(OLD.`punkty` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"punkty_za_przedmiot":', IFNULL(JSON_QUOTE(CAST(OLD.`punkty_za_przedmiot` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"wykladowca":', IFNULL(JSON_QUOTE(CAST(OLD.`wykladowca` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"cele":', IFNULL(JSON_QUOTE(CAST(OLD.`cele` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"tresci":', IFNULL(JSON_QUOTE(CAST(OLD.`tresci` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"semestr":', IFNULL(JSON_QUOTE(CAST(OLD.`semestr` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"lato_zima":', IFNULL(JSON_QUOTE(CAST(OLD.`lato_zima` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"forma_zajec":', IFNULL(JSON_QUOTE(CAST(OLD.`forma_zajec` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"archiwalny":', IFNULL(JSON_QUOTE(CAST(OLD.`archiwalny` AS CHAR CHARACTER SET utf8mb4)), 'null'))), '}'),
    NULL;

CREATE OR REPLACE TRIGGER `www`.`ects_wyst_wymagan_historia_i` AFTER INSERT ON `www`.`ects_wyst_wymagan` FOR EACH ROW
INSERT INTO `www`.`ects_opis_historia`
    (`id_opisu`, `tabela`, `id_wiersza`, `rodzaj`, `id_user`, `login`, `zrodlo`, `stare`, `nowe`)
SELECT NEW.`id_opisu`, 'ects_wyst_wymagan', NEW.`id`, IF(@dorv_zrodlo IS NULL, 'insert', 'copy'), @dorv_uzytkownik,
    (SELECT u.`login` FROM `www`.`ects_users` u WHERE u.`id_user` = @dorv_uzytkownik LIMIT 1),
    @dorv_zrodlo,
    NULL,
    CONCAT('{', CONCAT_WS(',',
        CONCAT('"id_opisu":', IFNULL(JSON_QUOTE(CAST(NEW.`id_opisu` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"wymaganie":', IFNULL(JSON_QUOTE(CAST(NEW.`wymaganie` AS CHAR CHARACTER SET utf8mb4)), 'null'))), '}');

CREATE OR REPLACE TRIGGER `www`.`ects_wyst_wymagan_historia_u` AFTER UPDATE ON `www`.`ects_wyst_wymagan` FOR EACH ROW
INSERT INTO `www`.`ects_opis_historia`
    (`id_opisu`, `tabela`, `id_wiersza`, `rodzaj`, `id_user`, `login`, `zrodlo`, `stare`, `nowe`)
SELECT NEW.`id_opisu`, 'ects_wyst_wymagan', NEW.`id`, 'update', @dorv_uzytkownik,
    (SELECT u.`login` FROM `www`.`ects_users` u WHERE u.`id_user` = @dorv_uzytkownik LIMIT 1),
    NULL,
    CONCAT('{', CONCAT_WS(',',
        IF(CAST(OLD.`id_opisu` AS BINARY) <=> CAST(NEW.`id_opisu` AS BINARY), NULL, CONCAT('"id_opisu":', IFNULL(JSON_QUOTE(CAST(OLD.`id_opisu` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`wymaganie` AS BINARY) <=> CAST(NEW.`wymaganie` AS BINARY), NULL, CONCAT('"wymaganie":', IFNULL(JSON_QUOTE(CAST(OLD.`wymaganie` AS CHAR CHARACTER SET utf8mb4)), 'null')))), '}'),
    CONCAT('{', CONCAT_WS(',',
        IF(CAST(OLD.`id_opisu` AS BINARY) <=> CAST(NEW.`id_opisu` AS BINARY), NULL, CONCAT('"id_opisu":', IFNULL(JSON_QUOTE(CAST(NEW.`id_opisu` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`wymaganie` AS BINARY) <=> CAST(NEW.`wymaganie` AS BINARY), NULL, CONCAT('"wymaganie":', IFNULL(JSON_QUOTE(CAST(NEW.`wymaganie` AS CHAR CHARACTER SET utf8mb4)), 'null')))), '}')
FROM DUAL WHERE NOT (CAST(OLD.`id_opisu` AS BINARY) <=> CAST(NEW.`id_opisu` AS BINARY)
    AND CAST(OLD.`wymaganie` AS BINARY) <=> CAST(NEW.`wymaganie` AS BINARY));

CREATE OR REPLACE TRIGGER `www`.`ects_wyst_wymagan_historia_d` AFTER DELETE ON `www`.`ects_wyst_wymagan` FOR EACH ROW
INSERT INTO `www`.`ects_opis_historia`
    (`id_opisu`, `tabela`, `id_wiersza`, `rodzaj`, `id_user`, `login`, `zrodlo`, `stare`, `nowe`)
SELECT OLD.`id_opisu`, 'ects_wyst_wymagan', OLD.`id`, 'delete', @dorv_uzytkownik,
    (SELECT u.`login` FROM `www`.`ects_users` u WHERE u.`id_user` = @dorv_uzytkownik LIMIT 1),
    NULL,
    CONCAT('{', CONCAT_WS(',',
        CONCAT('"id_opisu":', IFNULL(JSON_QUOTE(CAST(OLD.`id_opisu` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"wymaganie":', IFNULL(JSON_QUOTE(CAST(OLD.`wymaganie` AS CHAR CHARACTER SET utf8mb4)), 'null'))), '}'),
    NULL;

CREATE OR REPLACE TRIGGER `www`.`ects_wyst_form_zalicz_historia_i` AFTER INSERT ON `www`.`ects_wyst_form_zalicz` FOR EACH ROW
INSERT INTO `www`.`ects_opis_historia`
    (`id_opisu`, `tabela`, `id_wiersza`, `rodzaj`, `id_user`, `login`, `zrodlo`, `stare`, `nowe`)
SELECT NEW.`id_opisu`, 'ects_wyst_form_zalicz', NEW.`id`, IF(@dorv_zrodlo IS NULL, 'insert', 'copy'), @dorv_uzytkownik,
    (SELECT u.`login` FROM `www`.`ects_users` u WHERE u.`id_user` = @dorv_uzytkownik LIMIT 1),
    @dorv_zrodlo,
    NULL,
    CONCAT('{', CONCAT_WS(',',
        CONCAT('"id_opisu":', IFNULL(JSON_QUOTE(CAST(NEW.`id_opisu` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"forma":', IFNULL(JSON_QUOTE(CAST(NEW.`forma` AS CHAR CHARACTER SET utf8mb4)), 'null'))), '}');

CREATE OR REPLACE TRIGGER `www`.`ects_wyst_form_zalicz_historia_u` AFTER UPDATE ON `www`.`ects_wyst_form_zalicz` FOR EACH ROW
INSERT INTO `www`.`ects_opis_historia`
    (`id_opisu`, `tabela`, `id_wiersza`, `rodzaj`, `id_user`, `login`, `zrodlo`, `stare`, `nowe`)
SELECT NEW.`id_opisu`, 'ects_wyst_form_zalicz', NEW.`id`, 'update', @dorv_uzytkownik,
    (SELECT u.`login` FROM `www`.`ects_users` u WHERE u.`id_user` = @dorv_uzytkownik LIMIT 1),
    NULL,
    CONCAT('{', CONCAT_WS(',',
        IF(CAST(OLD.`id_opisu` AS BINARY) <=> CAST(NEW.`id_opisu` AS BINARY), NULL, CONCAT('"id_opisu":', IFNULL(JSON_QUOTE(CAST(OLD.`id_opisu` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`forma` AS BINARY) <=> CAST(NEW.`forma` AS BINARY), NULL, CONCAT('"forma":', IFNULL(JSON_QUOTE(CAST(OLD.`forma` AS CHAR CHARACTER SET utf8mb4)), 'null')))), '}'),
    CONCAT('{', CONCAT_WS(',',
        IF(CAST(OLD.`id_opisu` AS BINARY) <=> CAST(NEW.`id_opisu` AS BINARY), NULL, CONCAT('"id_opisu":', IFNULL(JSON_QUOTE(CAST(NEW.`id_opisu` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`forma` AS BINARY) <=> CAST(NEW.`forma` AS BINARY), NULL, CONCAT('"forma":', IFNULL(JSON_QUOTE(CAST(NEW.`forma` AS CHAR CHARACTER SET utf8mb4)), 'null')))), '}')
FROM DUAL WHERE NOT (CAST(OLD.`id_opisu` AS BINARY) <=> CAST(NEW.`id_opisu` AS BINARY)
    AND CAST(OLD.`forma` AS BINARY) <=> CAST(NEW.`forma` AS BINARY));

CREATE OR REPLACE TRIGGER `www`.`ects_wyst_form_zalicz_historia_d` AFTER DELETE ON `www`.`ects_wyst_form_zalicz` FOR EACH ROW
INSERT INTO `www`.`ects_opis_historia`
    (`id_opisu`, `tabela`, `id_wiersza`, `rodzaj`, `id_user`, `login`, `zrodlo`, `stare`, `nowe`)
SELECT OLD.`id_opisu`, 'ects_wyst_form_zalicz', OLD.`id`, 'delete', @dorv_uzytkownik,
    (SELECT u.`login` FROM `www`.`ects_users` u WHERE u.`id_user` = @dorv_uzytkownik LIMIT 1),
    NULL,
    CONCAT('{', CONCAT_WS(',',
        CONCAT('"id_opisu":', IFNULL(JSON_QUOTE(CAST(OLD.`id_opisu` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"forma":', IFNULL(JSON_QUOTE(CAST(OLD.`forma` AS CHAR CHARACTER SET utf8mb4)), 'null'))), '}'),
    NULL;

CREATE OR REPLACE TRIGGER `www`.`ects_wyst_jezyka_historia_i` AFTER INSERT ON `www`.`ects_wyst_jezyka` FOR EACH ROW
INSERT INTO `www`.`ects_opis_historia`
    (`id_opisu`, `tabela`, `id_wiersza`, `rodzaj`, `id_user`, `login`, `zrodlo`, `stare`, `nowe`)
SELECT NEW.`id_opisu`, 'ects_wyst_jezyka', NEW.`id`, IF(@dorv_zrodlo IS NULL, 'insert', 'copy'), @dorv_uzytkownik,
    (SELECT u.`login` FROM `www`.`ects_users` u WHERE u.`id_user` = @dorv_uzytkownik LIMIT 1),
    @dorv_zrodlo,
    NULL,
    CONCAT('{', CONCAT_WS(',',
        CONCAT('"id_opisu":', IFNULL(JSON_QUOTE(CAST(NEW.`id_opisu` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"jezyk":', IFNULL(JSON_QUOTE(CAST(NEW.`jezyk` AS CHAR CHARACTER SET utf8mb4)), 'null'))), '}');

CREATE OR REPLACE TRIGGER `www`.`ects_wyst_jezyka_historia_u` AFTER UPDATE ON `www`.`ects_wyst_jezyka` FOR EACH ROW
INSERT INTO `www`.`ects_opis_historia`
    (`id_opisu`, `tabela`, `id_wiersza`, `rodzaj`, `id_user`, `login`, `zrodlo`, `stare`, `nowe`)
SELECT NEW.`id_opisu`, 'ects_wyst_jezyka', NEW.`id`, 'update', @dorv_uzytkownik,
    (SELECT u.`login` FROM `www`.`ects_users` u WHERE u.`id_user` = @dorv_uzytkownik LIMIT 1),
    NULL,
    CONCAT('{', CONCAT_WS(',',
        IF(CAST(OLD.`id_opisu` AS BINARY) <=> CAST(NEW.`id_opisu` AS BINARY), NULL, CONCAT('"id_opisu":', IFNULL(JSON_QUOTE(CAST(OLD.`id_opisu` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`jezyk` AS BINARY) <=> CAST(NEW.`jezyk` AS BINARY), NULL, CONCAT('"jezyk":', IFNULL(JSON_QUOTE(CAST(OLD.`jezyk` AS CHAR CHARACTER SET utf8mb4)), 'null')))), '}'),
    CONCAT('{', CONCAT_WS(',',
        IF(CAST(OLD.`id_opisu` AS BINARY) <=> CAST(NEW.`id_opisu` AS BINARY), NULL, CONCAT('"id_opisu":', IFNULL(JSON_QUOTE(CAST(NEW.`id_opisu` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`jezyk` AS BINARY) <=> CAST(NEW.`jezyk` AS BINARY), NULL, CONCAT('"jezyk":', IFNULL(JSON_QUOTE(CAST(NEW.`jezyk` AS CHAR CHARACTER SET utf8mb4)), 'null')))), '}')
FROM DUAL WHERE NOT (CAST(OLD.`id_opisu` AS BINARY) <=> CAST(NEW.`id_opisu` AS BINARY)
    AND CAST(OLD.`jezyk` AS BINARY) <=> CAST(NEW.`jezyk` AS BINARY));

CREATE OR REPLACE TRIGGER `www`.`ects_wyst_jezyka_historia_d` AFTER DELETE ON `www`.`ects_wyst_jezyka` FOR EACH ROW
INSERT INTO `www`.`ects_opis_historia`
    (`id_opisu`, `tabela`, `id_wiersza`, `rodzaj`, `id_user`, `login`, `zrodlo`, `stare`, `nowe`)
SELECT OLD.`id_opisu`, 'ects_wyst_jezyka', OLD.`id`, 'delete', @dorv_uzytkownik,
    (SELECT u.`login` FROM `www`.`ects_users` u WHERE u.`id_user` = @dorv_uzytkownik LIMIT 1),
    NULL,
    CONCAT('{', CONCAT_WS(',',
        CONCAT('"id_opisu":', IFNULL(JSON_QUOTE(CAST(OLD.`id_opisu` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"jezyk":', IFNULL(JSON_QUOTE(CAST(OLD.`jezyk` AS CHAR CHARACTER SET utf8mb4)), 'null'))), '}'),
    NULL;

CREATE OR REPLACE TRIGGER `www`.`ects_wyst_lektury_historia_i` AFTER INSERT ON `www`.`ects_wyst_lektury` FOR EACH ROW
INSERT INTO `www`.`ects_opis_historia`
    (`id_opisu`, `tabela`, `id_wiersza`, `rodzaj`, `id_user`, `login`, `zrodlo`, `stare`, `nowe`)
SELECT NEW.`id_opisu`, 'ects_wyst_lektury', NEW.`id`, IF(@dorv_zrodlo IS NULL, 'insert', 'copy'), @dorv_uzytkownik,
    (SELECT u.`login` FROM `www`.`ects_users` u WHERE u.`id_user` = @dorv_uzytkownik LIMIT 1),
    @dorv_zrodlo,
    NULL,
    CONCAT('{', CONCAT_WS(',',
        CONCAT('"id_opisu":', IFNULL(JSON_QUOTE(CAST(NEW.`id_opisu` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"lektura":', IFNULL(JSON_QUOTE(CAST(NEW.`lektura` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"podstawowa":', IFNULL(JSON_QUOTE(CAST(NEW.`podstawowa` AS CHAR CHARACTER SET utf8mb4)), 'null'))), '}');

CREATE OR REPLACE TRIGGER `www`.`ects_wyst_lektury_historia_u` AFTER UPDATE ON `www`.`ects_wyst_lektury` FOR EACH ROW
INSERT INTO `www`.`ects_opis_historia`
    (`id_opisu`, `tabela`, `id_wiersza`, `rodzaj`, `id_user`, `login`, `zrodlo`, `stare`, `nowe`)
SELECT NEW.`id_opisu`, 'ects_wyst_lektury', NEW.`id`, 'update', @dorv_uzytkownik,
    (SELECT u.`login` FROM `www`.`ects_users` u WHERE u.`id_user` = @dorv_uzytkownik LIMIT 1),
    NULL,
    CONCAT('{', CONCAT_WS(',',
        IF(CAST(OLD.`id_opisu` AS BINARY) <=> CAST(NEW.`id_opisu` AS BINARY), NULL, CONCAT('"id_opisu":', IFNULL(JSON_QUOTE(CAST(OLD.`id_opisu` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`lektura` AS BINARY) <=> CAST(NEW.`lektura` AS BINARY), NULL, CONCAT('"lektura":', IFNULL(JSON_QUOTE(CAST(OLD.`lektura` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`podstawowa` AS BINARY) <=> CAST(NEW.`podstawowa` AS BINARY), NULL, CONCAT('"podstawowa":', IFNULL(JSON_QUOTE(CAST(OLD.`podstawowa` AS CHAR CHARACTER SET utf8mb4)), 'null')))), '}'),
    CONCAT('{', CONCAT_WS(',',
        IF(CAST(OLD.`id_opisu` AS BINARY) <=> CAST(NEW.`id_opisu` AS BINARY), NULL, CONCAT('"id_opisu":', IFNULL(JSON_QUOTE(CAST(NEW.`id_opisu` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`lektura` AS BINARY) <=> CAST(NEW.`lektura` AS BINARY), NULL, CONCAT('"lektura":', IFNULL(JSON_QUOTE(CAST(NEW.`lektura` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`podstawowa` AS BINARY) <=> CAST(NEW.`podstawowa` AS BINARY), NULL, CONCAT('"podstawowa":', IFNULL(JSON_QUOTE(CAST(NEW.`podstawowa` AS CHAR CHARACTER SET utf8mb4)), 'null')))), '}')
FROM DUAL WHERE NOT (CAST(OLD.`id_opisu` AS BINARY) <=> CAST(NEW.`id_opisu` AS BINARY)
    AND CAST(OLD.`lektura` AS BINARY) <=> CAST(NEW.`lektura` AS BINARY)
    AND CAST(OLD.`podstawowa` AS BINARY) <=> CAST(NEW.`podstawowa` AS BINARY));

CREATE OR REPLACE TRIGGER `www`.`ects_wyst_lektury_historia_d` AFTER DELETE ON `www`.`ects_wyst_lektury` FOR EACH ROW
INSERT INTO `www`.`ects_opis_historia`
    (`id_opisu`, `tabela`, `id_wiersza`, `rodzaj`, `id_user`, `login`, `zrodlo`, `stare`, `nowe`)
SELECT OLD.`id_opisu`, 'ects_wyst_lektury', OLD.`id`, 'delete', @dorv_uzytkownik,
    (SELECT u.`login` FROM `www`.`ects_users` u WHERE u.`id_user` = @dorv_uzytkownik LIMIT 1),
    NULL,
    CONCAT('{', CONCAT_WS(',',
        CONCAT('"id_opisu":', IFNULL(JSON_QUOTE(CAST(OLD.`id_opisu` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"lektura":', IFNULL(JSON_QUOTE(CAST(OLD.`lektura` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"podstawowa":', IFNULL(JSON_QUOTE(CAST(OLD.`podstawowa` AS CHAR CHARACTER SET utf8mb4)), 'null'))), '}'),
    NULL;

CREATE OR REPLACE TRIGGER `www`.`ects_wyst_dodatkowe_historia_i` AFTER INSERT ON `www`.`ects_wyst_dodatkowe` FOR EACH ROW
INSERT INTO `www`.`ects_opis_historia`
    (`id_opisu`, `tabela`, `id_wiersza`, `rodzaj`, `id_user`, `login`, `zrodlo`, `stare`, `nowe`)
SELECT NEW.`id_opisu`, 'ects_wyst_dodatkowe', NEW.`id`, IF(@dorv_zrodlo IS NULL, 'insert', 'copy'), @dorv_uzytkownik,
    (SELECT u.`login` FROM `www`.`ects_users` u WHERE u.`id_user` = @dorv_uzytkownik LIMIT 1),
    @dorv_zrodlo,
    NULL,
    CONCAT('{', CONCAT_WS(',',
        CONCAT('"id_opisu":', IFNULL(JSON_QUOTE(CAST(NEW.`id_opisu` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"dodatkowe":', IFNULL(JSON_QUOTE(CAST(NEW.`dodatkowe` AS CHAR CHARACTER SET utf8mb4)), 'null'))), '}');

CREATE OR REPLACE TRIGGER `www`.`ects_wyst_dodatkowe_historia_u` AFTER UPDATE ON `www`.`ects_wyst_dodatkowe` FOR EACH ROW
INSERT INTO `www`.`ects_opis_historia`
    (`id_opisu`, `tabela`, `id_wiersza`, `rodzaj`, `id_user`, `login`, `zrodlo`, `stare`, `nowe`)
SELECT NEW.`id_opisu`, 'ects_wyst_dodatkowe', NEW.`id`, 'update', @dorv_uzytkownik,
    (SELECT u.`login` FROM `www`.`ects_users` u WHERE u.`id_user` = @dorv_uzytkownik LIMIT 1),
    NULL,
    CONCAT('{', CONCAT_WS(',',
        IF(CAST(OLD.`id_opisu` AS BINARY) <=> CAST(NEW.`id_opisu` AS BINARY), NULL, CONCAT('"id_opisu":', IFNULL(JSON_QUOTE(CAST(OLD.`id_opisu` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`dodatkowe` AS BINARY) <=> CAST(NEW.`dodatkowe` AS BINARY), NULL, CONCAT('"dodatkowe":', IFNULL(JSON_QUOTE(CAST(OLD.`dodatkowe` AS CHAR CHARACTER SET utf8mb4)), 'null')))), '}'),
    CONCAT('{', CONCAT_WS(',',
        IF(CAST(OLD.`id_opisu` AS BINARY) <=> CAST(NEW.`id_opisu` AS BINARY), NULL, CONCAT('"id_opisu":', IFNULL(JSON_QUOTE(CAST(NEW.`id_opisu` AS CHAR CHARACTER SET utf8mb4)), 'null'))),
        IF(CAST(OLD.`dodatkowe` AS BINARY) <=> CAST(NEW.`dodatkowe` AS BINARY), NULL, CONCAT('"dodatkowe":', IFNULL(JSON_QUOTE(CAST(NEW.`dodatkowe` AS CHAR CHARACTER SET utf8mb4)), 'null')))), '}')
FROM DUAL WHERE NOT (CAST(OLD.`id_opisu` AS BINARY) <=> CAST(NEW.`id_opisu` AS BINARY)
    AND CAST(OLD.`dodatkowe` AS BINARY) <=> CAST(NEW.`dodatkowe` AS BINARY));

CREATE OR REPLACE TRIGGER `www`.`ects_wyst_dodatkowe_historia_d` AFTER DELETE ON `www`.`ects_wyst_dodatkowe` FOR EACH ROW
INSERT INTO `www`.`ects_opis_historia`
    (`id_opisu`, `tabela`, `id_wiersza`, `rodzaj`, `id_user`, `login`, `zrodlo`, `stare`, `nowe`)
SELECT OLD.`id_opisu`, 'ects_wyst_dodatkowe', OLD.`id`, 'delete', @dorv_uzytkownik,
    (SELECT u.`login` FROM `www`.`ects_users` u WHERE u.`id_user` = @dorv_uzytkownik LIMIT 1),
    NULL,
    CONCAT('{', CONCAT_WS(',',
        CONCAT('"id_opisu":', IFNULL(JSON_QUOTE(CAST(OLD.`id_opisu` AS CHAR CHARACTER SET utf8mb4)), 'null')),
        CONCAT('"dodatkowe":', IFNULL(JSON_QUOTE(CAST(OLD.`dodatkowe` AS CHAR CHARACTER SET utf8mb4)), 'null'))), '}'),
    NULL;

-- end of history triggers
