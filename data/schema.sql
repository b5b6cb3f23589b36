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
