#!/usr/bin/env bash
# The Windows command-line program under wine against the Linux one on the same inputs: the same
# bytes in the register file, the CSV export, the settings-free listing, and the same page layout
# in the PDF (every word at the same place; the fonts differ).
#   GleicheErgebnisse.sh LINUX_CLI WINDOWS_CLI WINE_SH CSV
set -euo pipefail
linux=$1 windows=$2 wine=$3 tabelle=$4
arbeit=$(mktemp -d)
trap 'rm -rf "$arbeit"' EXIT
cd "$arbeit"
cp "$tabelle" tabelle.csv
fehler=0
gleich() {
  if cmp -s "$1" "$2"; then echo "gleich: $3"; else echo "VERSCHIEDEN: $3"; diff <(od -c "$1") <(od -c "$2") | head -20; fehler=1; fi
}

"$linux" import tabelle.csv -o linux.KAS
"$wine" "$windows" import tabelle.csv -o windows.KAS
gleich linux.KAS windows.KAS "import (.KAS)"

for tasten in 32 20; do
  "$linux" zeigen linux.KAS --tasten $tasten >zeigen-linux.txt
  "$wine" "$windows" zeigen linux.KAS --tasten $tasten >zeigen-windows.txt
  gleich zeigen-linux.txt zeigen-windows.txt "zeigen --tasten $tasten"
done

"$linux" export linux.KAS -o linux.csv
"$wine" "$windows" export linux.KAS -o windows.csv
gleich linux.csv windows.csv "export (.csv)"

# A Windows-1252 round trip through the Windows program alone.
"$wine" "$windows" import windows.csv -o zurueck.KAS
gleich linux.KAS zurueck.KAS "export und import unter Windows"

"$linux" drucken linux.KAS --pdf linux.pdf --fuenf-texte
"$wine" "$windows" drucken linux.KAS --pdf windows.pdf --fuenf-texte
# Every word with the place where it starts, to a tenth of a point.
woerter() {
  pdftotext -bbox "$1" - | sed -n 's/.*xMin="\([0-9.]*\)" yMin="\([0-9.]*\)".*>\(.*\)<\/word>/\3 \1 \2/p' |
    awk '{ printf "%s %.1f %.1f\n", $1, $2, $3 }'
}
woerter linux.pdf >pdf-linux.txt
woerter windows.pdf >pdf-windows.txt
[ -s pdf-linux.txt ] || { echo "Linux-PDF ohne Text"; fehler=1; }
gleich pdf-linux.txt pdf-windows.txt "Ausdruck (Wörter und ihre Lage im PDF)"
exit $fehler
