#!/usr/bin/env bash
# Writes to standard output a SQL script that fills the empty `www` and `dorv`
# databases (data/schema.sql) with a synthetic catalogue of SIZE course
# descriptions. The same SIZE and SEED always give exactly the same rows.
#
#   bench/generate_catalogue.sh SIZE [SEED] | mariadb ...
#
# The rows are made inside the server (MariaDB's Sequence engine and
# INSERT ... SELECT) instead of being written out one by one: the script stays
# small whatever SIZE is. Every "random" choice is a slice of
# MD5(seed, tag, row number), so nothing depends on the order in which the
# server evaluates rows. The texts of a description are ten sentences from a
# pool of 4096, each cut at a word boundary to 91..109 characters, so that a
# text always has 919..1099 characters without any work per description.
# The words, names and phrases drawn on are the lists of
# bench/catalogue_words.txt, read at start.
#
# Logins, as in data/demo.sql: kowalska / Opisy-2026 (institutes 1, 3 and 15
# only), nowak / Katalog!ECTS (every institute).
#
# Plain bash without subshells: a fork costs milliseconds on small virtual
# machines, and the script is run once per load. Helpers hand back SQL
# through printf -v and namerefs, which shellcheck cannot follow.
# shellcheck disable=SC2154
set -euo pipefail
# ${#word} must count characters, not bytes.
export LC_ALL=C.UTF-8

usage() {
    echo "usage: $0 SIZE [SEED]   (SIZE: 1..1000000 descriptions, SEED: a number, default 1)" >&2
    exit 2
}

if [ $# -lt 1 ] || [ $# -gt 2 ]; then usage; fi
size=$1
seed=${2:-1}
[[ $size =~ ^[0-9]{1,7}$ ]] || usage
[[ $seed =~ ^[0-9]{1,18}$ ]] || usage
size=$((10#$size))
seed=$((10#$seed))
if [ "$size" -lt 1 ] || [ "$size" -gt 1000000 ]; then usage; fi

# Staff grows with the catalogue, as a school's would.
staff=$((size / 20 + 20))

# --- helpers -----------------------------------------------------------------

die() { echo "$0: $*" >&2; exit 1; }

# Every helper stores its result in the variable named first.

# A SQL string literal. The lists are ours, but a quote added to them later
# must not break the script.
q() {
    local s=${2//\\/\\\\}
    printf -v "$1" "'%s'" "${s//\'/\'\'}"
}

# ELT(INDEX, 'a', 'b', ...); INDEX counts from 1.
elt() {
    local -n elt_out=$1
    local index=$2 v lit
    shift 2
    elt_out="ELT($index"
    for v in "$@"; do
        q lit "$v"
        elt_out+=", $lit"
    done
    elt_out+=")"
}

# Bits OFF.. (WIDTH long) of the 60-bit number EXPR: bits VAR EXPR OFF WIDTH.
bits() { printf -v "$1" '((%s >> %s) & %s)' "$2" "$3" "$(((1 << $4) - 1))"; }

# A 60-bit number from MD5(seed, TAG, KEY...), as an SQL expression.
hash60() {
    local out=$1 tag=$2
    shift 2
    local IFS=,
    printf -v "$out" "CAST(CONV(LEFT(MD5(CONCAT_WS(':', @seed, '%s', %s)), 15), 16, 10) AS UNSIGNED)" \
        "$tag" "$*"
}

# The fields of an "a|b|c" entry, into the named variables.
split3() {
    local e=$1
    printf -v "$2" '%s' "${e%%|*}"
    e=${e#*|}
    printf -v "$3" '%s' "${e%%|*}"
    [ $# -lt 4 ] || printf -v "$4" '%s' "${e#*|}"
}

# Text of the script so far; printed at the end in one go.
sql=""
out() { sql+="$1"$'\n'; }

# VALUES rows of an INSERT, from "literal, literal" strings.
values() {
    local -n values_out=$1
    local sep="" row
    shift
    values_out=""
    for row in "$@"; do
        values_out+="$sep    ($row)"
        sep=$',\n'
    done
}

# --- the lists -----------------------------------------------------------------

# The words, names and phrases of bench/catalogue_words.txt (its header
# describes the format), into the arrays of the same names.
lists=(words courses surnames first_m first_f institutes forms assessments requirements notes
    publishers cities initials subtitles)
read_lists() {
    local file=$1 known=" ${lists[*]} " seen=" " line name=""
    while IFS= read -r line || [ -n "$line" ]; do
        case $line in
            '' | '#'*) ;;
            '['*']')
                name=${line:1:-1}
                [[ $name != *' '* && $known == *" $name "* ]] || die "$file: unknown list [$name]"
                [[ $seen != *" $name "* ]] || die "$file: [$name] twice"
                seen+="$name "
                local -n list=$name
                list=()
                ;;
            *)
                [ -n "$name" ] || die "$file: '$line' before the first [list]"
                list+=("$line")
                ;;
        esac
    done <"$file"
    for name in "${lists[@]}"; do
        [[ $seen == *" $name "* ]] || die "$file: no [$name]"
        local -n entries=$name
        [ ${#entries[@]} -gt 0 ] || die "$file: [$name] is empty"
    done
}
# The data file sits beside this script, whose path holds no folder when it
# is run as "bash generate_catalogue.sh".
here=${BASH_SOURCE[0]%/*}
[ "$here" != "${BASH_SOURCE[0]}" ] || here=.
read_lists "$here/catalogue_words.txt"

for w in "${words[@]}"; do
    if [ ${#w} -lt 5 ] || [ ${#w} -gt 16 ]; then die "word '$w' is not 5..16 characters long"; fi
    [[ $w != *[\ ,.]* ]] || die "word '$w' holds a separator"
done
[ ${#institutes[@]} -eq 40 ] || die "there must be 40 institutes"

course_pl=() course_en=() course_code=()
for e in "${courses[@]}"; do
    split3 "$e" a b c
    course_pl+=("$a") course_en+=("$b") course_code+=("$c")
done
sur_m=() sur_f=()
for e in "${surnames[@]}"; do split3 "$e" a b; sur_m+=("$a") sur_f+=("$b"); done
pairs() { # pairs PL_ARRAY EN_ARRAY ENTRIES...
    local -n pl=$1 en=$2
    local e a b
    shift 2
    pl=() en=()
    for e in "$@"; do split3 "$e" a b; pl+=("$a") en+=("$b"); done
}
pairs assess_pl assess_en "${assessments[@]}"
pairs req_pl req_en "${requirements[@]}"
pairs note_pl note_en "${notes[@]}"
pairs sub_pl sub_en "${subtitles[@]}"

# Teaching-form keys repeated by weight: a 4-bit slice indexes it.
form_rows=() form_slots=()
for i in "${!forms[@]}"; do
    split3 "${forms[i]}" a b c
    q a "$a"
    q b "$b"
    form_rows+=("$((i + 1)), $a, $b")
    for ((j = 0; j < c; j++)); do form_slots+=("$((i + 1))"); done
done
[ ${#form_slots[@]} -eq 16 ] || die "teaching-form weights must add up to 16"

nwords=${#words[@]}
ncourses=${#courses[@]}
nsurnames=${#surnames[@]}

# --- preamble and helper tables ---------------------------------------------------

# Plain INSERT ... SELECT, one statement (one transaction) per table. InnoDB's
# sorted bulk load into empty tables (unique_checks=0, foreign_key_checks=0)
# took twice as long on the private server of scripts/lib/mariadb_server.sh.

out "-- Synthetic ECTS catalogue: $size descriptions, seed $seed.
-- Generated by bench/generate_catalogue.sh; load into the empty tables of
-- data/schema.sql.
SET NAMES utf8mb4;
SET @seed = $seed;
-- The helper tables below are MEMORY tables of this session only.
SET SESSION max_heap_table_size = 4294967296, tmp_table_size = 4294967296;
SET SESSION group_concat_max_len = 65536;
USE \`www\`;

-- Course names and surnames, numbered from 0 so that a hash modulo the count
-- picks one.
CREATE TEMPORARY TABLE g_kursy (
    id INT PRIMARY KEY, pl VARCHAR(100), en VARCHAR(100), kod VARCHAR(10)
) ENGINE=MEMORY;"
rows=()
for i in "${!courses[@]}"; do
    q a "${course_pl[i]}"
    q b "${course_en[i]}"
    q c "${course_code[i]}"
    rows+=("$i, $a, $b, $c")
done
values v "${rows[@]}"
out "INSERT INTO g_kursy VALUES
$v;"

out "CREATE TEMPORARY TABLE g_nazwiska (id INT PRIMARY KEY, m VARCHAR(50), f VARCHAR(50)) ENGINE=MEMORY;"
rows=()
for i in "${!surnames[@]}"; do
    q a "${sur_m[i]}"
    q b "${sur_f[i]}"
    rows+=("$i, $a, $b")
done
values v "${rows[@]}"
out "INSERT INTO g_nazwiska VALUES
$v;"

# Sentences: 19 words (at least 113 characters, as every word has five or
# more), a comma after one word in ten, cut at the last space before
# character 110 and closed with a full stop: 91..109 characters.
hash60 h fs 'p.seq' 'k.seq'
bits pick "$h" 0 16
bits comma "$h" 16 8
elt word "1 + $pick % $nwords" "${words[@]}"
out "
-- 4096 sentences of 91..109 characters; a text is ten of them.
CREATE TEMPORARY TABLE g_zdania (id INT PRIMARY KEY, tekst VARCHAR(110)) ENGINE=MEMORY;
INSERT INTO g_zdania
SELECT id, CONCAT(UPPER(LEFT(c, 1)),
                  SUBSTRING(TRIM(TRAILING ',' FROM LEFT(c, CHAR_LENGTH(c) - LOCATE(' ', REVERSE(c)))), 2),
                  '.')
FROM (SELECT p.seq AS id,
             LEFT(GROUP_CONCAT(
                      CONCAT($word, IF(k.seq < 19 AND $comma % 10 = 0, ',', ''))
                      ORDER BY k.seq SEPARATOR ' '), 109) AS c
      FROM seq_0_to_4095 p
      JOIN seq_1_to_19 k
      GROUP BY p.seq) s;"

# Per description, seven 60-bit random numbers; every choice below is a
# slice of one of them.
hashes=()
for i in 1 2 3 4 5 6 7; do
    hash60 h "$i" seq
    hashes+=("$h")
done
printf -v cols ',\n       %s' "${hashes[@]}"

# Rows per description in the detail lists, from h7: requirements 0-2
# (avg. 0.625), forms of assessment 1-2 (1.5), language 1, literature 1-3
# (1.625), notes 0-1 (0.25): five on average.
bits b g.h7 8 4
n_wym="CASE $b % 8 WHEN 4 THEN 1 WHEN 5 THEN 1 WHEN 6 THEN 1 WHEN 7 THEN 2 ELSE 0 END"
bits b g.h7 12 4
n_form="1 + $b % 2"
bits b g.h7 16 4
n_lek="CASE $b % 8 WHEN 4 THEN 2 WHEN 5 THEN 2 WHEN 6 THEN 2 WHEN 7 THEN 3 ELSE 1 END"
bits b g.h7 20 4
n_dod="IF($b % 4 = 0, 1, 0)"
# The language (a quarter in English) and the course, which the detail
# lists follow too.
bits language g.h5 16 8
bits course g.h6 44 12

out "
CREATE TEMPORARY TABLE g_hash (
    n INT PRIMARY KEY,
    h1 BIGINT UNSIGNED, h2 BIGINT UNSIGNED, h3 BIGINT UNSIGNED, h4 BIGINT UNSIGNED,
    h5 BIGINT UNSIGNED, h6 BIGINT UNSIGNED, h7 BIGINT UNSIGNED
) ENGINE=MEMORY;
INSERT INTO g_hash
SELECT seq$cols
FROM seq_1_to_$size;

-- With each description: its language and course, how many rows it has in
-- each detail list, and how many rows of that list come before its own. The
-- detail rows' keys follow from these, so no list needs numbering or sorting.
CREATE TEMPORARY TABLE g_los (
    n INT PRIMARY KEY,
    h1 BIGINT UNSIGNED, h2 BIGINT UNSIGNED, h3 BIGINT UNSIGNED, h4 BIGINT UNSIGNED,
    h5 BIGINT UNSIGNED, h6 BIGINT UNSIGNED, h7 BIGINT UNSIGNED,
    jez INT, kurs INT,
    ile_wym INT, ile_form INT, ile_lek INT, ile_dod INT,
    przed_wym INT, przed_form INT, przed_lek INT, przed_dod INT
) ENGINE=MEMORY;
INSERT INTO g_los
SELECT n, h1, h2, h3, h4, h5, h6, h7, jez, kurs, ile_wym, ile_form, ile_lek, ile_dod,
       SUM(ile_wym) OVER w - ile_wym, SUM(ile_form) OVER w - ile_form,
       SUM(ile_lek) OVER w - ile_lek, SUM(ile_dod) OVER w - ile_dod
FROM (SELECT g.*,
             IF($language % 4 = 0, 2, 1) AS jez,
             $course % $ncourses AS kurs,
             $n_wym AS ile_wym,
             $n_form AS ile_form,
             $n_lek AS ile_lek,
             $n_dod AS ile_dod
      FROM g_hash g) t
WINDOW w AS (ORDER BY n ROWS UNBOUNDED PRECEDING);
DROP TEMPORARY TABLE g_hash;"

# --- dictionaries ---------------------------------------------------------------

rows=()
for i in "${!institutes[@]}"; do
    q a "${institutes[i]}"
    rows+=("$((i + 1)), $a")
done
values v "${rows[@]}"
out "
INSERT INTO \`dorv\`.\`jednostki\` (\`id_j\`, \`nazwa\`) VALUES
$v;

INSERT INTO \`www\`.\`jezyki\` (\`id_jez\`, \`jezyk\`) VALUES
    (1, 'Polski'),
    (2, 'Angielski');"
values v "${form_rows[@]}"
out "
INSERT INTO \`www\`.\`ects_formy_zajec\` (\`id\`, \`forma\`, \`forma_a\`) VALUES
$v;

-- The first row carries the catalogue-wide settings.
INSERT INTO \`www\`.\`ects_users\` (\`id_user\`, \`login\`, \`haslo\`, \`wersja\`, \`wlaczac\`, \`komentarz\`) VALUES
    (1, 'kowalska', PASSWORD('Opisy-2026'), '2.1', 1,
        'Katalog testowy: $size opisów przedmiotów (ziarno $seed).'),
    (2, 'nowak', PASSWORD('Katalog!ECTS'), '2.1', 1, '');
INSERT INTO \`www\`.\`ects_users_upr\` (\`id_user\`, \`id_j\`) VALUES
    (1, 1),
    (1, 3),
    (1, 15);"

hash60 h k s.seq
bits female "$h" 0 4
bits first "$h" 4 16
bits surname "$h" 20 16
elt first_f_expr "1 + $first % ${#first_f[@]}" "${first_f[@]}"
elt first_m_expr "1 + $first % ${#first_m[@]}" "${first_m[@]}"
out "
-- Staff: $staff people, keys from 101.
INSERT INTO \`dorv\`.\`kadra\` (\`ID\`, \`nazwisko\`, \`imie\`)
SELECT STRAIGHT_JOIN 100 + s.seq,
       IF($female % 2 = 1, n.f, n.m),
       IF($female % 2 = 1, $first_f_expr,
          $first_m_expr)
FROM seq_1_to_$staff s
JOIN g_nazwiska n ON n.id = $surname % $nsurnames
ORDER BY s.seq;"

# --- descriptions -----------------------------------------------------------------

# h1, h2: the ten sentences of cele (12 bits each); h3, h4: those of tresci.
joins="" cele="" tresci=""
for t in c t; do
    for i in 0 1 2 3 4 5 6 7 8 9; do
        col=$((i < 5 ? 1 : 2))
        [ $t = c ] || col=$((col + 2))
        bits b "l.h$col" $((i % 5 * 12)) 12
        joins+=$'\n'"JOIN g_zdania z$t$i ON z$t$i.id = $b"
        if [ $t = c ]; then cele+=", z$t$i.tekst"; else tresci+=", z$t$i.tekst"; fi
    done
done

# h5: institute, (language), semester, points, archival flag.
bits institute l.h5 0 16
bits semester l.h5 24 8
bits points l.h5 32 8
bits half_points l.h5 40 8
bits archival l.h5 48 12
# h6: lecturer, teaching form, type, level, (course), numbering.
bits lecturer l.h6 0 24
bits form l.h6 24 4
bits kind l.h6 28 8
bits level l.h6 36 8
bits part l.h6 56 4
# h7: course code digits, (detail row counts).
bits code l.h7 0 8

jez="l.jez"
sem="(1 + $semester % 7)"
punkty="(1 + $points % 8)"
english="$jez = 2"
elt form_expr "1 + $form" "${form_slots[@]}"

out "
-- Descriptions: about a quarter in English, one in ten archival.
INSERT INTO \`www\`.\`ects_opis\`
    (\`id_opisu\`, \`id_instytutu\`, \`id_jez\`, \`nazwa\`, \`kod_przedmiotu\`, \`typ_przedmiotu\`,
     \`poziom\`, \`sem\`, \`punkty\`, \`punkty_za_przedmiot\`, \`wykladowca\`, \`cele\`, \`tresci\`,
     \`semestr\`, \`lato_zima\`, \`forma_zajec\`, \`archiwalny\`)
SELECT STRAIGHT_JOIN
    l.n,
    1 + $institute % 40,
    $jez,
    CONCAT(IF($english, c.en, c.pl),
           CASE $part % 8
               WHEN 4 THEN ' I' WHEN 5 THEN ' II' WHEN 6 THEN ' III'
               WHEN 7 THEN IF($english, ' (selected topics)', ' (wybrane zagadnienia)')
               ELSE '' END),
    CONCAT(c.kod, '-', $sem, LPAD($code % 100, 2, '0')),
    IF($kind % 10 < 7, IF($english, 'compulsory', 'obowiązkowy'), IF($english, 'elective', 'obieralny')),
    CASE WHEN $level % 10 < 6 THEN IF($english, 'first cycle', 'studia I stopnia')
         WHEN $level % 10 < 9 THEN IF($english, 'second cycle', 'studia II stopnia')
         ELSE IF($english, 'long-cycle Master''s programme', 'jednolite studia magisterskie') END,
    $sem,
    $punkty,
    $punkty + 0.5 * ($half_points % 5),
    101 + $lecturer % $staff,
    CONCAT_WS(' '$cele),
    CONCAT_WS(CHAR(10 USING utf8mb4)$tresci),
    $sem,
    $sem % 2,
    $form_expr,
    IF($archival % 10 = 0, 1, 0)
FROM g_los l
JOIN g_kursy c ON c.id = l.kurs$joins
ORDER BY l.n;"

# --- detail lists -----------------------------------------------------------------

# Per detail row, three 60-bit numbers: a and b for literature, c for the
# other lists.
hash60 ha da l.n k.seq
hash60 hb db l.n k.seq
hash60 hc dc l.n k.seq
out "
CREATE TEMPORARY TABLE g_detal (
    n INT, k INT, a BIGINT UNSIGNED, b BIGINT UNSIGNED, c BIGINT UNSIGNED,
    PRIMARY KEY (n, k)
) ENGINE=MEMORY;
INSERT INTO g_detal
SELECT l.n, k.seq, $ha, $hb, $hc
FROM g_los l
JOIN seq_1_to_3 k ON k.seq <= GREATEST(l.ile_wym, l.ile_form, l.ile_lek, l.ile_dod);"

# detail TABLE COLUMNS COUNT BEFORE VALUES [JOINS]: rows 1..COUNT of every
# description, keyed BEFORE + 1, BEFORE + 2, ...: in description order.
detail() {
    out "
INSERT INTO \`www\`.\`$1\` (\`id\`, \`id_opisu\`, $2)
SELECT STRAIGHT_JOIN $4 + k.seq, l.n,
    $5
FROM g_los l
JOIN seq_1_to_3 k ON k.seq <= $3
JOIN g_detal d ON d.n = l.n AND d.k = k.seq${6:-};"
}

bits choice d.c 0 8
bits phrase d.c 8 8
bits other d.c 16 12
elt req_en_expr "1 + $phrase % ${#req_en[@]}" "${req_en[@]}"
elt req_pl_expr "1 + $phrase % ${#req_pl[@]}" "${req_pl[@]}"
detail ects_wyst_wymagan '`wymaganie`' l.ile_wym l.przed_wym \
    "IF($choice % 10 < 7,
       IF(l.jez = 2, wc.en, wc.pl),
       IF(l.jez = 2, $req_en_expr,
          $req_pl_expr))" \
    $'\n'"JOIN g_kursy wc ON wc.id = $other % $ncourses"

bits b d.c 28 8
elt as_en "1 + $b % ${#assess_en[@]}" "${assess_en[@]}"
elt as_pl "1 + $b % ${#assess_pl[@]}" "${assess_pl[@]}"
detail ects_wyst_form_zalicz '`forma`' l.ile_form l.przed_form \
    "IF(l.jez = 2, $as_en,
       $as_pl)"

out "
INSERT INTO \`www\`.\`ects_wyst_jezyka\` (\`id\`, \`id_opisu\`, \`jezyk\`)
SELECT l.n, l.n, IF(l.jez = 2, 'English', 'polski')
FROM g_los l;"

# "A. Nowak, Bazy danych. Wprowadzenie, WNT, Warszawa 2012": one book in four
# has two authors, half are on the description's own course.
author() { # author VAR OFFSET ALIAS: initial, gender and surname from d.a
    local -n author_out=$1
    local initial gender
    bits initial d.a "$2" 8
    bits gender d.a $(($2 + 8)) 4
    elt initial "1 + $initial % ${#initials[@]}" "${initials[@]}"
    # shellcheck disable=SC2034  # author_out is the caller's variable
    author_out="CONCAT($initial, '. ', IF($gender % 2 = 0, $3.m, $3.f))"
}
author author1 0 a1
author author2 24 a2
bits surname1 d.a 12 12
bits surname2 d.a 36 12
bits two d.a 48 4
bits own d.a 52 4
bits basic d.a 56 4
bits other d.b 0 12
bits b d.b 12 8
elt sub_en_expr "1 + $b % ${#sub_en[@]}" "${sub_en[@]}"
elt sub_pl_expr "1 + $b % ${#sub_pl[@]}" "${sub_pl[@]}"
bits b d.b 20 8
elt publisher "1 + $b % ${#publishers[@]}" "${publishers[@]}"
bits b d.b 28 8
elt city "1 + $b % ${#cities[@]}" "${cities[@]}"
bits year d.b 36 8
detail ects_wyst_lektury '`lektura`, `podstawowa`' l.ile_lek l.przed_lek \
    "CONCAT($author1,
           IF($two % 4 = 0, CONCAT(', ', $author2), ''),
           ', ',
           IF(l.jez = 2, CONCAT(lc.en, $sub_en_expr),
              CONCAT(lc.pl, $sub_pl_expr)),
           ', ', $publisher,
           ', ', $city,
           ' ', 1975 + $year % 50),
    IF(k.seq = 1 OR $basic % 4 = 0, 1, 0)" \
    "
JOIN g_kursy lc ON lc.id = IF($own % 2 = 0, l.kurs, $other % $ncourses)
JOIN g_nazwiska a1 ON a1.id = $surname1 % $nsurnames
JOIN g_nazwiska a2 ON a2.id = $surname2 % $nsurnames"

bits choice d.c 36 4
bits room d.c 40 12
bits b d.c 52 8
elt note_en_expr "1 + $b % ${#note_en[@]}" "${note_en[@]}"
elt note_pl_expr "1 + $b % ${#note_pl[@]}" "${note_pl[@]}"
detail ects_wyst_dodatkowe '`dodatkowe`' l.ile_dod l.przed_dod \
    "IF($choice % 4 = 0,
       CONCAT(IF(l.jez = 2, 'Classes in room ', 'Zajęcia w sali nr '), 100 + $room % 300),
       IF(l.jez = 2, $note_en_expr,
          $note_pl_expr))"

out "
DROP TEMPORARY TABLE g_detal, g_los, g_zdania, g_kursy, g_nazwiska;"

printf '%s' "$sql"
