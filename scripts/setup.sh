#!/usr/bin/env bash
# Installs what Bonomat needs on Debian 12 (only what is missing) and builds it into build/, as
# a release build. Arguments go to cmake (scripts/test.sh passes -DBONOMAT_WERROR=ON); options
# once given stay in build/ for later runs.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/pakete.sh

pakete_installieren "${bonomat_pakete[@]}"

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build build -j"$(nproc)"
