#!/usr/bin/env bash
# Prints the mariadb client's equivalent of copying the first N descriptions
# of the loaded catalogue with their detail rows into institute 15: the same
# rows written out as literal INSERTs, one transaction per description.
#
#   bench/copy_client_script.sh N   (server in $BENCH_SERVER_DIR,
#                                    default build/bench-server)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
# shellcheck source=../scripts/lib/mariadb_server.sh
source "$root/scripts/lib/mariadb_server.sh"
n=$1
dir=${BENCH_SERVER_DIR:-$root/build/bench-server}

detail() { # table, columns (as SQL list of values)
    echo "IFNULL((SELECT GROUP_CONCAT(CONCAT('INSERT INTO $1 VALUES (NULL, @k, ', $2, ');')
        SEPARATOR '\n') FROM $1 d WHERE d.id_opisu = o.id_opisu), '')"
}
mdb_client "$dir" -N -r -B www <<SQL
SET SESSION group_concat_max_len = 16777216;
SELECT CONCAT('START TRANSACTION;\nINSERT INTO ects_opis (id_instytutu, id_jez, nazwa,
    kod_przedmiotu, typ_przedmiotu, poziom, sem, punkty, wykladowca, cele, tresci, semestr,
    lato_zima, forma_zajec, archiwalny) VALUES (15, ', IFNULL(id_jez, 0), ', ',
    QUOTE(IFNULL(nazwa, '')), ', ', QUOTE(IFNULL(kod_przedmiotu, '')), ', ',
    QUOTE(IFNULL(typ_przedmiotu, '')), ', ', QUOTE(IFNULL(poziom, '')), ', ', IFNULL(sem, 0), ', ',
    IFNULL(punkty, 0), ', ', IFNULL(wykladowca, 0), ', ', QUOTE(IFNULL(cele, '')), ', ',
    QUOTE(IFNULL(tresci, '')), ', ', IFNULL(semestr, 0), ', ', IFNULL(lato_zima, 0), ', ',
    IFNULL(forma_zajec, 0), ', ', IFNULL(archiwalny, 0), ');\nSET @k = LAST_INSERT_ID();\n',
    $(detail ects_wyst_dodatkowe "QUOTE(IFNULL(dodatkowe, ''))"), '\n',
    $(detail ects_wyst_form_zalicz "QUOTE(IFNULL(forma, ''))"), '\n',
    $(detail ects_wyst_jezyka "QUOTE(IFNULL(jezyk, ''))"), '\n',
    $(detail ects_wyst_lektury "QUOTE(IFNULL(lektura, '')), ', ', IFNULL(podstawowa, 0)"), '\n',
    $(detail ects_wyst_wymagan "QUOTE(IFNULL(wymaganie, ''))"), '\nCOMMIT;')
FROM ects_opis o WHERE id_opisu > 0 AND id_opisu <= $n ORDER BY id_opisu;
SQL
