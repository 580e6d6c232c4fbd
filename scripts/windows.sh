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
scripts/stil.sh --windows
rm -rf build-windows/Bonomat
cmake --install build-windows --prefix build-windows/Bonomat >/dev/null

# One wine server and one display for all tests, as on one Windows desktop; a fresh prefix each run.
export WINEPREFIX="$PWD/build-windows/wine"
rm -rf "$WINEPREFIX"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  scripts/wine.sh wineboot -i >/dev/null 2>&1
  # QtTest writes its log to the debugger when no console is attached, and wine passes no QT_
  # variable from Linux: set it where Windows programs read their environment.
  scripts/wine.sh reg add "HKCU\\Environment" /v QT_FORCE_STDERR_LOGGING /d 1 /f >/dev/null 2>&1
  # A null-modem cable for the serial tests: two pseudo-terminals joined by socat, COM5 and COM6.
  socat pty,raw,echo=0,link=build-windows/leitung-a pty,raw,echo=0,link=build-windows/leitung-b &
  kabel=$!
  for _ in $(seq 50); do [ -e build-windows/leitung-b ] && break; sleep 0.1; done
  ln -sfn "$(readlink -f build-windows/leitung-a)" "$WINEPREFIX/dosdevices/com5"
  ln -sfn "$(readlink -f build-windows/leitung-b)" "$WINEPREFIX/dosdevices/com6"
  export BONOMAT_TESTLEITUNG="COM5 COM6"
  (cd build-windows && ctest --output-on-failure -j2 "$@"); status=$?
  kill $kabel
  scripts/wine.sh wineserver -k 2>/dev/null || true
  exit $status' ctest "$@"
echo "Windows-Programme: build-windows/Bonomat/"
