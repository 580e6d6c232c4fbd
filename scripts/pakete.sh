# Sourced by the other scripts: installs the named Debian packages that are missing, through
# apt-get (as root, or through sudo); does nothing when all are there.
pakete_installieren() {
  local fehlend=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || fehlend+=("$p")
  done
  [ ${#fehlend[@]} -eq 0 ] && return 0
  echo "Installing: ${fehlend[*]}"
  local sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${fehlend[@]}"
}

# What the program, its tests and its core library need; the German standard dialogs, the
# renderer that makes the window icon from the SVG at build time, the serial port list, and the tools that build and check the Debian package, its menu
# entry and file type.
bonomat_pakete=(g++ cmake make qt6-base-dev qt6-base-dev-tools libgl-dev libgtest-dev fonts-liberation2 poppler-utils
                qt6-serialport-dev qt6-translations-l10n librsvg2-bin dpkg-dev desktop-file-utils libxml2-utils)

# What the Windows build needs besides: the mingw-w64 compilers, the tools that build Qt from
# Debian's source package, wine and a display for the Windows tests, a pseudo-terminal pair for
# the serial line under wine; the installer's NSIS and the icon tools.
windows_pakete=(g++-mingw-w64-x86-64-posix mingw-w64-tools ninja-build dpkg-dev xz-utils googletest
                wine wine64 xvfb xauth socat nsis icoutils)
