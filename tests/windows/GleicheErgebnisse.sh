#!/usr/bin/env bash
# The Windows command-line program under wine against the Linux one on the same inputs: the same
# bytes in the register file, the CSV export, the settings-free listing, and the same page layout
# in the PDF (the same words in the same places; the fonts differ).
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
# Every word with where it starts across and how far below the previous word of its size it sits.
# Under wine another build of the font is embedded, whose declared ascent moves every word's box
# by an amount proportional to its size and whose widths differ in the last digits (a centred
# title moves by a quarter point): the layout is the same when the words come in the same order,
# start within half a point across (a column off by one character is 6 pt) and keep their
# distances down the page.
woerter() {
  pdftotext -bbox "$1" - |
    sed -n 's/.*xMin="\([0-9.]*\)" yMin="\([0-9.]*\)" xMax="[0-9.]*" yMax="\([0-9.]*\)">\(.*\)<\/word>/\4 \1 \2 \3/p' |
    awk '{ groesse = sprintf("%.1f", $4 - $3); abstand = groesse in oben ? $3 - oben[groesse] : 0
           oben[groesse] = $3; printf "%s %.2f %.2f\n", $1, $2, abstand }'
}
woerter linux.pdf >pdf-linux.txt
woerter windows.pdf >pdf-windows.txt
[ -s pdf-linux.txt ] || { echo "Linux-PDF ohne Text"; fehler=1; }
if paste -d' ' pdf-linux.txt pdf-windows.txt |
  awk 'function weit(a, b, d) { return a - b > d || b - a > d }
       $1 != $4 || weit($2, $5, 0.5) || weit($3, $6, 0.05) { print "  Linux: " $1, $2, $3 "  Windows: " $4, $5, $6; n++ }
       END { exit n > 0 }'; then
  echo "gleich: Ausdruck (Wörter und ihre Lage im PDF)"
else
  echo "VERSCHIEDEN: Ausdruck (Wörter und ihre Lage im PDF)"; fehler=1
fi
exit $fehler
