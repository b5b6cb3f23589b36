-- The rights of the program's database account, and no more: it reads every
-- table, writes descriptions (no delete: descriptions are only archived),
-- and keeps the detail lists and the teaching-forms dictionary. The history
-- of the descriptions it only reads: the server's triggers write it.
-- Replace 'dorv_app'@'%' with your account before running this file.

GRANT SELECT ON `dorv`.`jednostki` TO 'dorv_app'@'%';
GRANT SELECT ON `dorv`.`kadra` TO 'dorv_app'@'%';
GRANT SELECT ON `www`.`jezyki` TO 'dorv_app'@'%';
GRANT SELECT ON `www`.`ects_users` TO 'dorv_app'@'%';
GRANT SELECT ON `www`.`ects_users_upr` TO 'dorv_app'@'%';
GRANT SELECT, INSERT, UPDATE ON `www`.`ects_opis` TO 'dorv_app'@'%';
GRANT SELECT, INSERT, UPDATE, DELETE ON `www`.`ects_wyst_wymagan` TO 'dorv_app'@'%';
GRANT SELECT, INSERT, UPDATE, DELETE ON `www`.`ects_wyst_form_zalicz` TO 'dorv_app'@'%';
GRANT SELECT, INSERT, UPDATE, DELETE ON `www`.`ects_wyst_jezyka` TO 'dorv_app'@'%';
GRANT SELECT, INSERT, UPDATE, DELETE ON `www`.`ects_wyst_lektury` TO 'dorv_app'@'%';
GRANT SELECT, INSERT, UPDATE, DELETE ON `www`.`ects_wyst_dodatkowe` TO 'dorv_app'@'%';
GRANT SELECT, INSERT, UPDATE, DELETE ON `www`.`ects_formy_zajec` TO 'dorv_app'@'%';
GRANT SELECT ON `www`.`ects_opis_historia` TO 'dorv_app'@'%';
