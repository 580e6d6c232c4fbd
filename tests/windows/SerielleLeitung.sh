#!/usr/bin/env bash
# The Windows command-line program under wine sends to the Linux register simulator over a COM
# port that wine maps to the simulator's pseudo-terminal: the simulator checks every byte, the
# checksum and the pace (never a tick early), and lists what it received, which must be what the
# Linux program lists from the file. A port that does not exist is named in German.
# The same once through the transfer window of the Windows program.
#   SerielleLeitung.sh LINUX_CLI WINDOWS_CLI WINE_SH CSV WINDOWS_FENSTERTEST
set -euo pipefail
linux=$1 windows=$2 wine=$3 tabelle=$4 fenstertest=$5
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

# kasseStarten TASTEN: the simulator on a new pseudo-terminal, mapped to COM7.
kasseStarten() {
  "$linux" kasse --tasten "$1" >empfangen.txt 2>kasse.err &
  kasse=$!
  for _ in $(seq 100); do grep -q "Kasse bereit" kasse.err empfangen.txt 2>/dev/null && break; sleep 0.1; done
  geraet=$(grep -ho '/dev/pts/[0-9]*' kasse.err empfangen.txt | head -1)
  [ -n "$geraet" ] || { echo "Kasse nicht bereit"; cat kasse.err; exit 1; }
  ln -sfn "$geraet" "$WINEPREFIX/dosdevices/com7"
}
# kassePruefen TASTEN: the simulator took the block and lists what the file holds.
kassePruefen() {
  wait "$kasse" || { echo "Kasse meldet einen Fehler ($1 Tasten):"; cat kasse.err; exit 1; }
  kasse=
  "$linux" zeigen daten.KAS --tasten "$1" >erwartet.txt
  sed -i '/Kasse bereit/d' empfangen.txt
  cmp erwartet.txt empfangen.txt || { diff erwartet.txt empfangen.txt; exit 1; }
}

for tasten in 32 20; do
  kasseStarten $tasten
  "$wine" "$windows" senden daten.KAS --tasten $tasten --anschluss COM7
  kassePruefen $tasten
  echo "bonomat-cli.exe: gesendet und angenommen, $tasten Tasten"
done

kasseStarten 32
BONOMAT_COM3=COM7 BONOMAT_TESTDATEI=daten.KAS "$wine" "$fenstertest"
kassePruefen 32
echo "Übertragungsfenster: gesendet und angenommen"

rm -f "$WINEPREFIX/dosdevices/com9"
status=0
"$wine" "$windows" senden daten.KAS --anschluss COM9 2>fehlt.err || status=$?
[ "$status" -eq 3 ] || { echo "Rückgabewert $status statt 3"; cat fehlt.err; exit 1; }
grep -q "Anschluss COM9 nicht gefunden." fehlt.err || { cat fehlt.err; exit 1; }
echo "fehlender Anschluss benannt"

# The other way round: the Windows simulator on COM7, the Linux program sending to the Linux end
# of a socat pair whose other end COM7 maps; the Windows simulator lists what the file holds.
socat pty,raw,echo=0,link="$arbeit/linux-ende" pty,raw,echo=0,link="$arbeit/windows-ende" &
kabel=$!
trap 'kill "$kabel" 2>/dev/null; aufraeumen' EXIT
for _ in $(seq 50); do [ -e "$arbeit/windows-ende" ] && break; sleep 0.1; done
ln -sfn "$(readlink -f "$arbeit/windows-ende")" "$WINEPREFIX/dosdevices/com7"
"$wine" "$windows" kasse --anschluss COM7 --tasten 32 >empfangen.txt 2>kasse.err &
kasse=$!
for _ in $(seq 300); do grep -q "Kasse bereit: COM7" empfangen.txt 2>/dev/null && break; sleep 0.1; done
BONOMAT_HOME="$arbeit" "$linux" senden daten.KAS --tasten 32 --anschluss "$(readlink -f "$arbeit/linux-ende")"
kassePruefen 32
kill "$kabel"
echo "bonomat-cli.exe kasse: empfangen und bestätigt"
