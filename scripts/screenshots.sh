#!/usr/bin/env bash
# Takes the pictures of docs/screenshots/ (or of the folder given): the demo
# program on a virtual display with a small window manager, walked through by
# xdotool as a person would: the progress window, the login window, the
# message of the day, the catalogue window on each of its four pages, the
# first page of the course sheet it saves as a PDF (of a Polish and of an
# English description), the check of the list, an English version beside
# its Polish one and the dialog that makes a missing one, the dictionary,
# the spelling's context menu, the
# error box of a start whose server cannot be reached, and the login window
# over an encrypted link, unchecked and checked.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root/docs/screenshots}" && cd "${1:-$root/docs/screenshots}" && pwd)
# shellcheck source=lib/mariadb_server.sh
source "$root/scripts/lib/mariadb_server.sh"
# shellcheck source=lib/demo.sh
source "$root/scripts/lib/demo.sh"

"$root/scripts/setup.sh" xdotool openbox
demo_prepare "$root"

sql() { mdb_client "$server" -N -e "$1"; }

work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    [ -z "${locker:-}" ] || sql "KILL $locker" 2>/dev/null || true
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    [ ! -d "$work/tls-server" ] || mdb_stop "$work/tls-server"
    rm -rf "$work"
}
trap cleanup EXIT
# The windows as a first run shows them, whatever this user's runs left.
export XDG_CONFIG_HOME=$work/config

demo_virtual_display "$work/xvfb.log" 1024x768x24
pids+=("$xvfb")
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=("$!")
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
# The pointer stays out of the way, so no hint or highlight shows.
park() { xdotool mousemove 1020 760; }
park

# Waits until a window whose title matches appears; prints its id.
wait_window() {
    local title=$1 id
    for _ in $(seq 300); do
        id=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -1 || true)
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        kill -0 "$app" 2>/dev/null || break
        sleep 0.1
    done
    echo "No window \"$title\" appeared; the program said:" >&2
    cat "$work/program.log" >&2
    return 1
}

# Saves a window with its frame, once it has had a moment to paint.
shot() {
    sleep 0.5
    import -window "$1" -frame "$work/shot.png"
    convert "$work/shot.png" -strip "$out/$2"
    echo "  $out/$2"
}

start_program() {
    (cd "$1" && exec "$program") >"$work/program.log" 2>&1 &
    app=$!
    pids+=("$app")
}

echo "Taking the screenshots:"

# The opening sequence takes a fraction of a second. A lock on the
# description table holds it at step 5, with four of the thirteen steps done.
mdb_client "$server" -e "LOCK TABLES www.ects_opis WRITE; SELECT SLEEP(300)" >/dev/null 2>&1 &
pids+=("$!")
for _ in $(seq 100); do
    locker=$(sql "SELECT ID FROM information_schema.PROCESSLIST WHERE INFO = 'SELECT SLEEP(300)'")
    [ -n "$locker" ] && break
    sleep 0.1
done
start_program "$demo"
id=$(wait_window 'Przygotowanie do pracy')
for _ in $(seq 100); do
    [ "$(sql "SELECT COUNT(*) FROM information_schema.PROCESSLIST
              WHERE STATE LIKE 'Waiting for table%'")" != 0 ] && break
    sleep 0.1
done
shot "$id" progress.png
sql "KILL $locker"
locker=

id=$(wait_window '^Logowanie$')
xdotool type --delay 40 kowalska
xdotool key Tab
xdotool type --delay 40 'Opisy-2026'
shot "$id" login.png
# On to "Zaloguj" and press it: Enter in the boxes logs nobody in.
xdotool key Tab space

id=$(wait_window '^Komunikat$')
shot "$id" message-of-the-day.png
xdotool key Return

id=$(wait_window '^Rivorur ARO$')
shot "$id" catalogue-general.png
# A tab row takes no focus from a click, so each page is clicked on; the
# tabs' middles, in the window.
for page in organisational:458 aims:556 additional:645; do
    xdotool mousemove --window "$id" "${page#*:}" 36 click 1
    park
    shot "$id" "catalogue-${page%%:*}.png"
done

# The sheet of the description shown, saved through "Wydruk" > "Zapisz
# PDF..." (the menu's third title, its second item), and its first page;
# then that of the English "Databases", found with the find box (Ctrl+F).
sheet() {
    xdotool mousemove --window "$id" 143 10 click 1
    xdotool key Down Down Return
    wait_window '^Zapisz PDF$' >/dev/null
    # The proposed name is selected: typing replaces it.
    xdotool type --delay 20 "$work/$1.pdf"
    xdotool key Return
    park
    for _ in $(seq 100); do
        [ -s "$work/$1.pdf" ] && break
        sleep 0.1
    done
    pdftoppm -png -r 80 -f 1 -l 1 -singlefile "$work/$1.pdf" "$work/$1"
    convert "$work/$1.png" -strip "$out/$1.png"
    echo "  $out/$1.png"
}
sheet sheet
xdotool key ctrl+f
xdotool type --delay 40 Databases
sleep 1
sheet sheet-en
xdotool key Escape

# "Publikacja" > "Sprawdź listę..." (Ctrl+L) beside the catalogue window.
xdotool key ctrl+l
check=$(wait_window '^Sprawdzenie listy opisów$')
shot "$check" check-list.png
xdotool key Escape
xdotool windowactivate --sync "$id"
# The English version beside the Polish "Wstęp do programowania", both on
# their aims (Ctrl+J, "Wersja językowa" > "Wersja angielska"); then the
# dialog that makes the missing English version of "Analiza matematyczna
# I" (Ctrl+Shift+J), given up.
xdotool key ctrl+f
xdotool type --delay 40 'do programowania'
sleep 1
xdotool key ctrl+j
wait_window '^Wersja angielska$' >/dev/null
xdotool mousemove --window "$id" 556 36 click 1
park
sleep 0.5
import -window root "$work/shot.png"
convert "$work/shot.png" -strip "$out/languages-side-by-side.png"
echo "  $out/languages-side-by-side.png"
xdotool key ctrl+j
xdotool key ctrl+f
xdotool type --delay 40 'Analiza matematyczna'
sleep 1
xdotool key ctrl+shift+j
shot "$(wait_window '^Utwórz wersję angielską$')" languages-create.png
xdotool key Escape
xdotool key ctrl+f Escape

xdotool mousemove --window "$id" 30 10 click 1
park
dictionary=$(wait_window 'owniki$')
shot "$dictionary" dictionary.png
kill "$app"
wait "$app" 2>/dev/null || true

# Spelling: a run of its own, so that the catalogue above stays unedited.
# Typing errors at the start of the aims beside a code, numbers and an
# address, and the context menu (the keyboard's menu key) on the third.
start_program "$demo"
wait_window '^Logowanie$' >/dev/null
xdotool type --delay 40 kowalska
xdotool key Tab
xdotool type --delay 40 'Opisy-2026'
xdotool key Tab space
wait_window '^Komunikat$' >/dev/null
xdotool key Return
id=$(wait_window '^Rivorur ARO$')
xdotool mousemove --window "$id" 556 36 click 1
xdotool mousemove --window "$id" 500 130 click 1
park
xdotool key ctrl+Home
xdotool type --delay 20 'Pszedmiot uczy jenzyka analizy (kod AM-1, 6 ECTS, www.uczelnia.pl).'
xdotool key Return
xdotool type --delay 20 'Znajomośc algebry jest wymagana.'
xdotool key Return ctrl+Home Down Right Right Right Menu
# The menu is a window of its own over the catalogue's: taken from the screen.
sleep 1
geometry=$(xwininfo -id "$id")
x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$geometry")
y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$geometry")
w=$(sed -n 's/.*Width: *//p' <<<"$geometry")
h=$(sed -n 's/.*Height: *//p' <<<"$geometry")
import -window root -crop "${w}x${h}+${x}+${y}" "$work/shot.png"
convert "$work/shot.png" +repage -strip "$out/spelling.png"
echo "  $out/spelling.png"
xdotool key Escape
kill "$app"
wait "$app" 2>/dev/null || true

# A start whose settings name a port nobody listens on.
mkdir "$work/bad"
cat >"$work/bad/dorv.ini" <<INI
[polaczenie]
host=127.0.0.1
port=$(mdb_pick_port)
uzytkownik=dorv_app
haslo=none
INI
start_program "$work/bad"
id=$(wait_window '^Dorv_www$')
shot "$id" start-error.png
kill "$app"

# The login window's mark for an encrypted link, unchecked and checked: the
# demo catalogue on a server of the moment that offers TLS.
tls_server=$work/tls-server
mkdir -p "$tls_server"
mdb_make_tls "$tls_server"
mdb_start "$tls_server"
mdb_client "$tls_server" <"$root/data/schema.sql"
mdb_client "$tls_server" <"$root/data/demo.sql"
tls_password=$(mdb_random_password)
mdb_app_account "$tls_server" dorv_app "$tls_password"
for link in unchecked:preferred checked:verify; do
    mkdir "$work/${link%%:*}"
    demo_settings "$work/${link%%:*}/dorv.ini" "$(cat "$tls_server/port")" "$tls_password" \
        "tls=${link#*:}" "tls_ca=$tls_server/tls/ca.pem"
    start_program "$work/${link%%:*}"
    id=$(wait_window '^Logowanie$')
    shot "$id" "login-tls-${link%%:*}.png"
    kill "$app"
    wait "$app" 2>/dev/null || true
done

# The history of the description the catalogue opens on, after three
# changes by two keepers; the demo's rows are put back afterwards.
first=$(sql "SELECT MIN(id_opisu) FROM www.ects_opis WHERE id_instytutu IN (3, 7) AND archiwalny = 0")
sql "DROP TABLE IF EXISTS www.zrzut_opisu;
     CREATE TABLE www.zrzut_opisu AS SELECT * FROM www.ects_opis WHERE id_opisu = $first;
     SET @dorv_uzytkownik = 1;
     UPDATE www.ects_opis SET cele = CONCAT(cele, ' Zastosowania w fizyce i technice.')
         WHERE id_opisu = $first;
     SET @dorv_uzytkownik = 2;
     UPDATE www.ects_opis SET nazwa = CONCAT(nazwa, ' (wykład i ćwiczenia)'), punkty = punkty + 1
         WHERE id_opisu = $first;
     SET @dorv_uzytkownik = 1;
     UPDATE www.ects_opis SET cele = REPLACE(REPLACE(cele, 'jednej zmiennej', 'jednej i wielu zmiennych'),
         'w fizyce i technice', 'w fizyce, ekonomii i technice') WHERE id_opisu = $first;
     UPDATE www.ects_opis_historia SET kiedy = kiedy - INTERVAL (10 - id) * 26 HOUR"
start_program "$demo"
id=$(wait_window '^Logowanie$')
xdotool type --delay 40 kowalska
xdotool key Tab
xdotool type --delay 40 'Opisy-2026'
xdotool key Tab space
id=$(wait_window '^Komunikat$')
xdotool key Return
id=$(wait_window '^Rivorur ARO$')
xdotool key ctrl+h
id=$(wait_window '^Historia zmian opisu$')
park
shot "$id" history.png
kill "$app"
wait "$app" 2>/dev/null || true
sql "UPDATE www.ects_opis o JOIN www.zrzut_opisu z USING (id_opisu)
         SET o.nazwa = z.nazwa, o.cele = z.cele, o.punkty = z.punkty;
     DROP TABLE www.zrzut_opisu;
     TRUNCATE TABLE www.ects_opis_historia"
