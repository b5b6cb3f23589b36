#!/usr/bin/env bash
# Prints the figures of the catalogue loaded by bench/load_catalogue.sh, to
# see that the generator is sound: rows per table, the spread over
# institutes, languages and semesters, the archival share, detail rows per
# description, text lengths, dangling references, and the checksum of every
# table with one fingerprint over them all (equal seeds must give equal
# fingerprints, different seeds different ones).
#
#   bench/check_catalogue.sh          (server in $BENCH_SERVER_DIR,
#                                      default build/bench-server)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
# shellcheck source=../scripts/lib/mariadb_server.sh
source "$root/scripts/lib/mariadb_server.sh"

dir=${BENCH_SERVER_DIR:-$root/build/bench-server}
if ! mdb_alive "$dir"; then
    echo "$0: no server runs in $dir; load a catalogue with bench/load_catalogue.sh first" >&2
    exit 1
fi

tables=(
    dorv.jednostki dorv.kadra www.jezyki www.ects_formy_zajec www.ects_users
    www.ects_users_upr www.ects_opis www.ects_wyst_wymagan www.ects_wyst_form_zalicz
    www.ects_wyst_jezyka www.ects_wyst_lektury www.ects_wyst_dodatkowe
)
details=(ects_wyst_wymagan ects_wyst_form_zalicz ects_wyst_jezyka ects_wyst_lektury ects_wyst_dodatkowe)

query() { mdb_client "$dir" --table www -e "$1"; }

echo "== rows per table"
sql="" sep=""
for t in "${tables[@]}"; do
    sql+="$sep SELECT '$t' AS \`table\`, COUNT(*) AS \`rows\` FROM $t"
    sep=" UNION ALL"
done
query "$sql"

echo "== descriptions per institute"
query "SELECT COUNT(*) AS institutes, MIN(c) AS min, ROUND(AVG(c), 1) AS avg, MAX(c) AS max,
              ROUND(STDDEV_POP(c), 1) AS stddev,
              SUM(IF(id_instytutu = 1, c, 0)) AS \`key 1\`, SUM(IF(id_instytutu = 15, c, 0)) AS \`key 15\`
       FROM (SELECT id_instytutu, COUNT(*) AS c FROM ects_opis GROUP BY id_instytutu) per_institute"

echo "== languages, semesters, archival share"
query "SELECT o.id_jez, j.jezyk, COUNT(*) AS descriptions,
              ROUND(100 * COUNT(*) / (SELECT COUNT(*) FROM ects_opis), 1) AS percent
       FROM ects_opis o LEFT JOIN jezyki j ON j.id_jez = o.id_jez GROUP BY o.id_jez, j.jezyk"
query "SELECT GROUP_CONCAT(CONCAT(sem, ': ', c) ORDER BY sem SEPARATOR ', ') AS \`descriptions per semester\`
       FROM (SELECT sem, COUNT(*) AS c FROM ects_opis GROUP BY sem) s"
query "SELECT SUM(archiwalny = 1) AS archival, SUM(archiwalny = 0) AS current,
              SUM(archiwalny IS NULL OR archiwalny NOT IN (0, 1)) AS other,
              ROUND(100 * AVG(archiwalny = 1), 2) AS \`archival percent\`
       FROM ects_opis"

echo "== detail rows per description"
sql="SELECT" sep=""
total=""
for t in "${details[@]}"; do
    sql+="$sep ROUND((SELECT COUNT(*) FROM $t) / d.n, 3) AS ${t#ects_wyst_}"
    total+="${total:+ + }(SELECT COUNT(*) FROM $t)"
    sep=","
done
query "$sql, ROUND(($total) / d.n, 3) AS total FROM (SELECT COUNT(*) AS n FROM ects_opis) d"
query "SELECT SUM(podstawowa = 1) AS \`basic books\`, SUM(podstawowa = 0) AS \`further books\`,
              (SELECT COUNT(*) FROM ects_opis o
               WHERE NOT EXISTS (SELECT 1 FROM ects_wyst_lektury l WHERE l.id_opisu = o.id_opisu))
                  AS \`descriptions without books\`
       FROM ects_wyst_lektury"

echo "== text lengths (characters; bytes in UTF-8)"
query "SELECT 'cele' AS \`column\`, MIN(CHAR_LENGTH(cele)) AS min, ROUND(AVG(CHAR_LENGTH(cele)), 1) AS avg,
              MAX(CHAR_LENGTH(cele)) AS max, ROUND(AVG(LENGTH(cele)), 1) AS \`avg bytes\`
       FROM ects_opis
       UNION ALL
       SELECT 'tresci', MIN(CHAR_LENGTH(tresci)), ROUND(AVG(CHAR_LENGTH(tresci)), 1),
              MAX(CHAR_LENGTH(tresci)), ROUND(AVG(LENGTH(tresci)), 1)
       FROM ects_opis
       UNION ALL
       SELECT 'distinct cele', COUNT(DISTINCT MD5(cele)), NULL, NULL, NULL FROM ects_opis"

echo "== dangling references (all should be 0)"
sql="SELECT
  (SELECT COUNT(*) FROM ects_opis o LEFT JOIN dorv.jednostki j ON j.id_j = o.id_instytutu WHERE j.id_j IS NULL) AS institute,
  (SELECT COUNT(*) FROM ects_opis o LEFT JOIN dorv.kadra k ON k.ID = o.wykladowca WHERE k.ID IS NULL) AS lecturer,
  (SELECT COUNT(*) FROM ects_opis o LEFT JOIN jezyki j ON j.id_jez = o.id_jez WHERE j.id_jez IS NULL) AS language,
  (SELECT COUNT(*) FROM ects_opis o LEFT JOIN ects_formy_zajec f ON f.id = o.forma_zajec WHERE f.id IS NULL) AS form"
for t in "${details[@]}"; do
    sql+=",
  (SELECT COUNT(*) FROM $t x LEFT JOIN ects_opis o ON o.id_opisu = x.id_opisu WHERE o.id_opisu IS NULL) AS ${t#ects_wyst_}"
done
query "$sql,
  (SELECT COUNT(*) FROM ects_users_upr u LEFT JOIN dorv.jednostki j ON j.id_j = u.id_j WHERE j.id_j IS NULL) AS \`user rights\`"

echo "== checksums"
printf -v list '%s, ' "${tables[@]}"
checksums=$(mdb_client "$dir" --batch --skip-column-names -e "CHECKSUM TABLE ${list%, }")
while read -r table checksum; do printf '%-27s %12s\n' "$table" "$checksum"; done <<<"$checksums"
echo "fingerprint $(printf '%s\n' "$checksums" | md5sum | cut -d' ' -f1)"
