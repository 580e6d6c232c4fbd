#!/usr/bin/env bash
# Builds Qt 6.4.2 (qtbase: Core, Gui, Widgets, PrintSupport, Test, the Windows platform and style
# plugins) for x86_64-w64-mingw32 from Debian's own source package into $BONOMAT_QT_MINGW, once.
set -euo pipefail
ziel=${BONOMAT_QT_MINGW:-/var/cache/bonomat/qt-6.4.2-mingw}
[ -f "$ziel/lib/cmake/Qt6/Qt6Config.cmake" ] && { echo "Qt für Windows: $ziel (vorhanden)"; exit 0; }
arbeit=${BONOMAT_QT_ARBEIT:-/var/cache/bonomat/qt-bau}
werkzeugkette=$(realpath "$1")
mkdir -p "$arbeit"
cd "$arbeit"
if [ ! -d qtbase ]; then
  apt-get source -qq --download-only qt6-base
  tar xf qt6-base_6.4.2+dfsg.orig.tar.xz
  mv qtbase-everywhere-src-6.4.2 qtbase
fi
cmake -S qtbase -B bau -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$werkzeugkette" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$ziel" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DBUILD_SHARED_LIBS=ON \
  -DFEATURE_tabletevent=OFF -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF \
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
  -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF > konfiguration.log
cmake --build bau -j"$(nproc)"
cmake --install bau
