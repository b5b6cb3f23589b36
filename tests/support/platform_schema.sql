-- The data layer's own tables for its tests, apart from the program's
-- catalogue: a master with a long text and numbers of several kinds, a
-- detail that names its master's key, a small dictionary, and a table
-- without a primary key.

CREATE DATABASE IF NOT EXISTS `platform`
    CHARACTER SET utf8mb4 COLLATE utf8mb4_polish_ci;

CREATE TABLE IF NOT EXISTS `platform`.`course` (
    `course_id` INT NOT NULL AUTO_INCREMENT,
    `owner`     INT NULL,
    `lang`      INT NULL,
    `name`      VARCHAR(255) NULL,
    `code`      VARCHAR(50) NULL,
    `kind`      VARCHAR(100) NULL,
    `stage`     VARCHAR(100) NULL,
    `term`      INT NULL,
    `points`    INT NULL,
    `weight`    DECIMAL(5,1) NULL,
    `notes`     TEXT NULL,
    `archived`  TINYINT NULL DEFAULT 0,
    PRIMARY KEY (`course_id`),
    KEY `course_owner` (`owner`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;

CREATE TABLE IF NOT EXISTS `platform`.`reading` (
    `id`        INT NOT NULL AUTO_INCREMENT,
    `course_id` INT NULL,
    `title`     VARCHAR(1000) NULL,
    `main`      TINYINT NULL,
    PRIMARY KEY (`id`),
    KEY `reading_course_id` (`course_id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;

CREATE TABLE IF NOT EXISTS `platform`.`form` (
    `id`      INT NOT NULL AUTO_INCREMENT,
    `name`    VARCHAR(255) NULL,
    `name_en` VARCHAR(255) NULL,
    PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;

CREATE TABLE IF NOT EXISTS `platform`.`membership` (
    `user_id`  INT NULL,
    `group_id` INT NULL,
    KEY `membership_user_id` (`user_id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;

-- The program's account, as every test server names it, may write courses
-- but not delete them, and may keep the other tables.
GRANT SELECT, INSERT, UPDATE ON `platform`.`course` TO 'dorv_app'@'%';
GRANT SELECT, INSERT, UPDATE, DELETE ON `platform`.`reading` TO 'dorv_app'@'%';
GRANT SELECT, INSERT, UPDATE, DELETE ON `platform`.`form` TO 'dorv_app'@'%';
GRANT SELECT, INSERT, UPDATE, DELETE ON `platform`.`membership` TO 'dorv_app'@'%';
