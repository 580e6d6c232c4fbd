#!/usr/bin/env bash
# Runs a Windows program of the cross-build under wine, as CTest's emulator and by hand:
#   scripts/wine.sh build-windows/bonomat-cli.exe zeigen DATEI
# The Qt DLLs come from the Qt cache, the compiler's runtime DLLs from mingw-w64. Windows programs
# with windows need a display: run under xvfb-run (Qt's offscreen platform spins under wine).
set -euo pipefail
qt=${BONOMAT_QT_MINGW:-/var/cache/bonomat/qt-6.4.2-mingw}
windowsPfad() { local p; p=$(realpath -m "$1"); echo "Z:${p//\//\\}"; }
export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/bonomat/wine}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export WINEPATH="$(windowsPfad "$qt/bin");$(windowsPfad /usr/lib/gcc/x86_64-w64-mingw32/12-posix);$(windowsPfad /usr/x86_64-w64-mingw32/lib)"
# A test's settings for Linux make no sense to the Windows program.
[ "${QT_QPA_PLATFORM:-}" = offscreen ] && unset QT_QPA_PLATFORM
exec wine "$@"
