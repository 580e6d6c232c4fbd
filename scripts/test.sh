#!/usr/bin/env bash
# Sets up, builds (a release build in which any warning is an error), checks layout and naming
# (scripts/stil.sh) and runs every test without a display; exits non-zero on any failure.
# Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh -DBONOMAT_WERROR=ON
scripts/stil.sh
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure -j2 "$@"
