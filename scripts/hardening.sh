#!/usr/bin/env bash
# Checks that a built program carries the hardening of the release and
# package builds: a position-independent executable, a read-only relocation
# table bound at start (full RELRO, BIND_NOW), stack canaries and checked
# buffer functions. Prints each property; fails when one is missing.
# Usage: scripts/hardening.sh [binary]   (default: the installed Dorv_www)
set -euo pipefail
binary=${1:-$(command -v Dorv_www || echo /usr/bin/Dorv_www)}
[ -f "$binary" ] || { echo "no program at $binary" >&2; exit 2; }
command -v readelf >/dev/null || { echo "readelf is missing (binutils)" >&2; exit 2; }

header=$(readelf -hW "$binary")
segments=$(readelf -lW "$binary")
dynamic=$(readelf -dW "$binary")
symbols=$(readelf --dyn-syms -W "$binary")

failed=0
check() {
    local what=$1 ok=$2
    if [ "$ok" = yes ]; then echo "yes  $what"; else echo "NO   $what"; failed=1; fi
}
has() { grep -Eq "$1" <<<"$2" && echo yes || echo no; }

check "position-independent executable (PIE)" "$(has 'Type:[[:space:]]+DYN' "$header")"
check "read-only relocations (RELRO)" "$(has 'GNU_RELRO' "$segments")"
check "bound at start (BIND_NOW)" "$(has '\(BIND_NOW\)|FLAGS_1.*NOW' "$dynamic")"
check "stack canaries (__stack_chk_fail)" "$(has '__stack_chk_fail' "$symbols")"
check "checked buffer functions (_FORTIFY_SOURCE: __*_chk)" "$(has '__[a-z0-9_]+_chk@' "$symbols")"
exit $failed
