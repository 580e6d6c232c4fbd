#!/usr/bin/env bash
# Installs the program into a temporary prefix and builds the Debian package from the build
# folder given as $1: the files a desktop needs are there and valid, and the package names the
# libraries it links and the packages no linker finds.
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fehler=0
pruefe() {  # description, command...
  local was=$1; shift
  if "$@" >"$tmp/ausgabe" 2>&1; then echo "ok: $was"; else echo "FEHLER: $was"; cat "$tmp/ausgabe"; fehler=1; fi
}

cmake --install "$build" --prefix "$tmp/p" >/dev/null
for f in bin/bonomat bin/bonomat-cli share/applications/bonomat.desktop share/icons/hicolor/scalable/apps/bonomat.svg \
         share/mime/packages/bonomat.xml; do
  pruefe "$f installiert" test -s "$tmp/p/$f"
done
pruefe "bonomat ist ausführbar" test -x "$tmp/p/bin/bonomat"
pruefe "bonomat-cli läuft installiert" "$tmp/p/bin/bonomat-cli" --help

desktop=$tmp/p/share/applications/bonomat.desktop
pruefe "desktop-file-validate" bash -c "out=\$(desktop-file-validate '$desktop'); [ -z \"\$out\" ] || { echo \"\$out\"; false; }"
pruefe "Exec öffnet eine Datei" grep -qx 'Exec=bonomat %f' "$desktop"
pruefe "Kategorie Office" grep -qx 'Categories=Office;' "$desktop"
pruefe "Dateityp im Menüeintrag" grep -qx 'MimeType=application/x-bonomat-kassendaten;' "$desktop"

mime=$tmp/p/share/mime/packages/bonomat.xml
pruefe "xmllint nimmt das MIME-Paket an" xmllint --noout "$mime"
wert() { xmllint --xpath "$1" "$mime" 2>/dev/null; }
pruefe "Typ mit *.KAS" test "$(wert 'string(//*[local-name()="mime-type"][@type="application/x-bonomat-kassendaten"]/*[local-name()="glob"][@pattern="*.KAS"]/@pattern)')" = '*.KAS'
pruefe "Typ mit *.kas" test "$(wert 'string(//*[local-name()="glob"][@pattern="*.kas"]/@pattern)')" = '*.kas'
pruefe "deutscher Kommentar" test "$(wert 'string(//*[local-name()="comment"][@xml:lang="de"])')" = 'TARVIK-Kassendaten'
# The MIME database that update-mime-database builds from the package finds the type by name.
mkdir -p "$tmp/mime/packages" && cp "$mime" "$tmp/mime/packages/"
if command -v update-mime-database >/dev/null; then
  pruefe "update-mime-database" update-mime-database "$tmp/mime"
  pruefe "*.KAS im glob-Verzeichnis" grep -q 'application/x-bonomat-kassendaten:\*\.KAS' "$tmp/mime/globs2"
fi
pruefe "SVG-Symbol ist XML" xmllint --noout "$tmp/p/share/icons/hicolor/scalable/apps/bonomat.svg"

(cd "$build" && cpack -G DEB -B "$tmp/deb" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; exit 1; }
deb=$(ls "$tmp"/deb/bonomat_*.deb)
info=$(dpkg-deb --info "$deb")
echo "$info" | grep -E '^ (Package|Version|Architecture|Depends):'
abhaengig=$(echo "$info" | sed -n 's/^ Depends: //p')
for p in qt6-translations-l10n fonts-liberation2 libqt6widgets6 libqt6printsupport6 libc6; do
  pruefe "Depends nennt $p" grep -q "\\b$p\\b" <<<"$abhaengig"
done
inhalt=$(dpkg-deb --contents "$deb")
for f in ./usr/bin/bonomat ./usr/bin/bonomat-cli ./usr/share/applications/bonomat.desktop ./usr/share/mime/packages/bonomat.xml \
         ./usr/share/icons/hicolor/scalable/apps/bonomat.svg; do
  pruefe "Paket enthält $f" grep -q " $f\$" <<<"$inhalt"
done
exit $fehler
