#!/usr/bin/env bash
# The Windows command-line program under wine sends to the Linux register simulator over a COM
# port that wine maps to the simulator's pseudo-terminal: the simulator checks every byte, the
# checksum and the pace (never a tick early), and lists what it received, which must be what the
# Linux program lists from the file. A port that does not exist is named in German.
#   SerielleLeitung.sh LINUX_CLI WINDOWS_CLI WINE_SH CSV
set -euo pipefail
linux=$1 windows=$2 wine=$3 tabelle=$4
: "${WINEPREFIX:?the prefix whose dosdevices map the port}"
arbeit=$(mktemp -d)
kasse=
aufraeumen() {
  [ -n "$kasse" ] && kill "$kasse" 2>/dev/null
  rm -f "$WINEPREFIX/dosdevices/com7"
  rm -rf "$arbeit"
}
trap aufraeumen EXIT
cd "$arbeit"
"$linux" import "$tabelle" -o daten.KAS
"$wine" wineboot -i >/dev/null 2>&1 || true

for tasten in 32 20; do
  "$linux" zeigen daten.KAS --tasten $tasten >erwartet.txt
  "$linux" kasse --tasten $tasten >empfangen.txt 2>kasse.err &
  kasse=$!
  for _ in $(seq 100); do grep -q "Kasse bereit" kasse.err empfangen.txt 2>/dev/null && break; sleep 0.1; done
  geraet=$(grep -ho '/dev/pts/[0-9]*' kasse.err empfangen.txt | head -1)
  [ -n "$geraet" ] || { echo "Kasse nicht bereit"; cat kasse.err; exit 1; }
  ln -sfn "$geraet" "$WINEPREFIX/dosdevices/com7"
  "$wine" "$windows" senden daten.KAS --tasten $tasten --anschluss COM7
  wait "$kasse" || { echo "Kasse meldet einen Fehler ($tasten Tasten):"; cat kasse.err; exit 1; }
  kasse=
  sed -i '/Kasse bereit/d' empfangen.txt
  cmp erwartet.txt empfangen.txt || { diff erwartet.txt empfangen.txt; exit 1; }
  echo "gesendet und angenommen: $tasten Tasten"
done

rm -f "$WINEPREFIX/dosdevices/com9"
status=0
"$wine" "$windows" senden daten.KAS --anschluss COM9 2>fehlt.err || status=$?
[ "$status" -eq 3 ] || { echo "Rückgabewert $status statt 3"; cat fehlt.err; exit 1; }
grep -q "Anschluss COM9 nicht gefunden." fehlt.err || { cat fehlt.err; exit 1; }
echo "fehlender Anschluss benannt"
