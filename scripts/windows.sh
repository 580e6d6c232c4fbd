#!/usr/bin/env bash
# Builds Bonomat for 64-bit Windows on Debian 12 and runs its tests under wine:
#   - installs the cross-compilers, wine and the other tools (apt-get, only what is missing),
#   - builds Qt for Windows once into a cache (scripts/qt-mingw.sh; about 40 minutes the first time),
#   - cross-builds the programs and tests into build-windows/ (the Linux build in build/ is made
#     too: the serial tests put the Linux register simulator at the other end of the line),
#   - runs every Windows test under wine on a virtual display,
#   - leaves build-windows/Bonomat/, a folder that runs on Windows 10/11 as it is.
# Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/pakete.sh
pakete_installieren "${bonomat_pakete[@]}" "${windows_pakete[@]}"
scripts/setup.sh -DBONOMAT_WERROR=ON
nice scripts/qt-mingw.sh
qt=${BONOMAT_QT_MINGW:-/var/cache/bonomat/qt-6.4.2-mingw}

cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release -DBONOMAT_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" -DCMAKE_PREFIX_PATH="$qt" -DCMAKE_FIND_ROOT_PATH="$qt" \
  -DQT_HOST_PATH=/usr -DBONOMAT_LINUX_BAU="$PWD/build" >/dev/null
cmake --build build-windows -j"$(nproc)"
rm -rf build-windows/Bonomat
cmake --install build-windows --prefix build-windows/Bonomat >/dev/null

# One wine server and one display for all tests, as on one Windows desktop; a fresh prefix each run.
export WINEPREFIX="$PWD/build-windows/wine"
rm -rf "$WINEPREFIX"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  wineboot -i >/dev/null 2>&1
  cd build-windows && ctest --output-on-failure -j2 "$@"; status=$?
  wineserver -k 2>/dev/null || true
  exit $status' ctest "$@"
echo "Windows-Programme: build-windows/Bonomat/"
