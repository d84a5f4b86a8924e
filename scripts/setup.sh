#!/usr/bin/env bash
# Installs what a clean Debian 12 lacks, then configures and builds riridivu into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(qt6-base-dev libqt6sql6-sqlite libsqlite3-dev libfreexl-dev libsodium-dev libgl-dev
          pkgconf cmake g++ ninja-build fonts-wqy-microhei qt6-translations-l10n poppler-utils
          libbenchmark-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# RIRI_WERROR=ON (CI sets it) makes a compiler warning fail the build.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRIRI_WERROR="${RIRI_WERROR:-OFF}"
cmake --build build --parallel
