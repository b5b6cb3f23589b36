#!/usr/bin/env bash
# Installs every Debian package the project needs that is missing, and any
# further ones named as arguments. Safe to run again: with everything present
# it does nothing.
set -euo pipefail

packages=(
    build-essential g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-translations-l10n libmariadb-dev
    mariadb-server mariadb-client openssl
    libgtest-dev
    xvfb xauth x11-utils imagemagick fonts-dejavu-core
    time bc
    poppler-utils
    libhunspell-dev hunspell-pl hunspell-en-us
    galera-4 rsync
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
