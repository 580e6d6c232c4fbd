#!/usr/bin/env bash
# Installs what Bonomat needs on Debian 12 (only what is missing) and builds it into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/pakete.sh

pakete_installieren "${bonomat_pakete[@]}"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
