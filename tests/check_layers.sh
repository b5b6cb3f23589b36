#!/usr/bin/env bash
# Fails when an #include crosses a layer the wrong way, or when ui/ or app/
# include what builds or sends SQL. The layers, each with
# what it may include:
#   platform/text platform/text
#   platform/db   platform/db
#   platform/ui   platform/ui platform/db
#   data          data platform/text platform/db
#   ui            ui data platform/ui platform/text platform/db
#   app           app ui data platform/ui platform/text platform/db
# Tests follow the layer they test: tests/X may include what X may, the
# tests of those layers and tests/support; the tests of the whole program
# (tests/app, tests/model, tests/reliability) what app may.
# Usage: tests/check_layers.sh [source root]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

allowed() {
    case $1 in
        platform/text) echo "platform/text" ;;
        platform/db) echo "platform/db" ;;
        platform/ui) echo "platform/ui platform/db" ;;
        data) echo "data platform/text platform/db" ;;
        ui) echo "ui data platform/ui platform/text platform/db" ;;
        app) echo "app ui data platform/ui platform/text platform/db" ;;
    esac
}

# The layer a file belongs to, and the layer whose rules its tests follow.
layer_of() {
    case $1 in
        platform/text/* | tests/platform/text/*) echo platform/text ;;
        platform/db/* | tests/platform/db/*) echo platform/db ;;
        platform/ui/* | tests/platform/ui/*) echo platform/ui ;;
        data/* | tests/data/*) echo data ;;
        ui/* | tests/ui/*) echo ui ;;
        app/* | tests/app/* | tests/model/* | tests/reliability/*) echo app ;;
    esac
}

# The layer an included path lives in; tests/support is open to every test.
target_of() {
    case $1 in
        tests/support/*) echo support ;;
        tests/model/* | tests/reliability/* | tests/app/*) echo "tests app" ;;
        tests/*) echo "tests $(layer_of "$1")" ;;
        *) layer_of "$1" ;;
    esac
}

status=0
while IFS= read -r file; do
    from=$(layer_of "$file")
    [ -n "$from" ] || continue
    ok=" $(allowed "$from") "
    while IFS= read -r included; do
        if [[ $file != tests/* && $included == tests/* ]]; then
            echo "$file: product code includes $included"
            status=1
            continue
        fi
        read -r kind layer <<<"$(target_of "$included")"
        case $kind in
            "" | support) continue ;;
            tests)
                if [[ $ok != *" $layer "* ]]; then
                    echo "$file ($from) includes $included ($layer)"
                    status=1
                fi ;;
            *)
                if [[ $ok != *" $kind "* ]]; then
                    echo "$file ($from) includes $included ($kind)"
                    status=1
                fi ;;
        esac
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find platform data ui app tests -name '*.cpp' -o -name '*.h' | sort)
# SQL is written in data/ and platform/db only: the windows and the program
# neither send statements nor build their text.
while IFS= read -r file; do
    echo "$file: SQL outside data/ and platform/db"
    status=1
done < <(grep -lE '#[[:space:]]*include[[:space:]]*"platform/db/(server_call|sql_text)\.h"' \
             -r ui app --include='*.cpp' --include='*.h' | sort)
[ "$status" = 0 ] && echo "every include keeps to its layer"
exit "$status"
