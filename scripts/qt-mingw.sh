#!/usr/bin/env bash
# Builds Qt 6.4.2 for x86_64-w64-mingw32 from Debian's own qt6-base source package, once, into
# $BONOMAT_QT_MINGW (default /var/cache/bonomat/qt-6.4.2-mingw), which later runs reuse. Only what
# Bonomat needs: Core, Gui, Widgets, PrintSupport, Test, the Windows platform and style plugins.
#   scripts/qt-mingw.sh holen   only fetches and unpacks the source (needs apt; quick)
#   scripts/qt-mingw.sh         fetches when needed, then builds and installs (about 40 minutes on
#                               two cores)
# Expects the packages of windows_pakete (scripts/pakete.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
werkzeugkette=$PWD/cmake/mingw-w64-x86_64.cmake
ziel=${BONOMAT_QT_MINGW:-/var/cache/bonomat/qt-6.4.2-mingw}
arbeit=${BONOMAT_QT_ARBEIT:-$ziel-bau}
fertig() { [ -f "$ziel/lib/cmake/Qt6/Qt6Config.cmake" ]; }

# apt-get source needs a deb-src entry: one for each Debian archive the machine's sources use.
quellenEintragen() {
  grep -rqsE '^[[:space:]]*(Types:.*deb-src|deb-src[[:space:]])' /etc/apt/sources.list /etc/apt/sources.list.d/ && return 0
  local sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  local eintraege
  eintraege=$(
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] && awk -v RS= -v ORS='\n\n' '/URIs:[^\n]*\/debian/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
    done
    if [ -f /etc/apt/sources.list ]; then
      grep -E '^[[:space:]]*deb[[:space:]].*/debian' /etc/apt/sources.list | sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' |
        awk '{ printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", $2, $3; for (i = 4; i <= NF; i++) printf " %s", $i; print "\n" }'
    fi)
  echo "$eintraege" | $sudo_cmd tee /etc/apt/sources.list.d/bonomat-quellen.sources >/dev/null
  $sudo_cmd apt-get update -qq
}

holen() {
  [ -d "$arbeit/qtbase" ] && return 0
  quellenEintragen
  mkdir -p "$arbeit"
  (cd "$arbeit" && apt-get source -qq --download-only qt6-base &&
    tar xf qt6-base_6.4.2+dfsg.orig.tar.xz && mv qtbase-everywhere-src-6.4.2 qtbase)
}

# Qt's German texts for the standard dialogs, where Qt looks for them (its prefix's translations).
uebersetzungen() {
  mkdir -p "$ziel/translations"
  cp /usr/share/qt6/translations/qtbase_de.qm "$ziel/translations/"
}

if fertig; then
  [ "${1:-}" = holen ] || { uebersetzungen; echo "Qt für Windows: $ziel"; }
  exit 0
fi
holen
[ "${1:-}" = holen ] && exit 0
# Direct2D 1.1 would only add a second platform plugin; the Windows one uses GDI and DirectWrite.
cmake -S "$arbeit/qtbase" -B "$arbeit/bau" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$werkzeugkette" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$ziel" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DBUILD_SHARED_LIBS=ON \
  -DFEATURE_tabletevent=OFF -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF \
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_direct2d1_1=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
  -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF >"$arbeit/konfiguration.log"
cmake --build "$arbeit/bau" -j"$(nproc)"
cmake --install "$arbeit/bau" >/dev/null
uebersetzungen
rm -rf "$arbeit/bau"
echo "Qt für Windows: $ziel"
