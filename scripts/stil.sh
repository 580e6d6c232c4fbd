#!/usr/bin/env bash
# Checks the code's layout (.clang-format) and its naming rule (.clang-tidy) without changing a
# file; exits non-zero on any deviation. Needs the built build/ (scripts/setup.sh) for the compile
# commands and Qt's generated files; the fuzz targets' commands come from a configured
# build-fuzz/ (made here when missing). With --fix it rewrites names and layout in place instead
# (clang-tidy renames each declaration together with every use it sees).
# With --windows it checks the names in the files that only the Windows build compiles, from
# build-windows/ (scripts/windows.sh runs it so).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/pakete.sh
pakete_installieren clang-tidy clang-format clang-14 python3

if [ "${1:-}" = --windows ]; then
  datenbank=build-windows/stil
  mkdir -p "$datenbank"
  # Only what the Linux builds do not already check: the files whose name says Windows.
  python3 - "$PWD" build-windows/compile_commands.json > "$datenbank/compile_commands.json" <<'PY'
import json, re, sys
eigene = re.compile(rf"^{re.escape(sys.argv[1])}/(src|tests)/.*Windows[^/]*\.cpp$")
json.dump([e for e in json.load(open(sys.argv[2])) if eigene.match(e["file"])], sys.stdout, indent=1)
PY
  # clang does not find mingw's C++ library by itself.
  cxx=$(x86_64-w64-mingw32-g++-posix -print-file-name=include/c++ | xargs realpath)
  zusatz=(-extra-arg=-isystem"$cxx" -extra-arg=-isystem"$cxx/x86_64-w64-mingw32" -extra-arg=-isystem"$cxx/backward")
  if ! run-clang-tidy -quiet -p "$datenbank" "${zusatz[@]}" -j "$(nproc)" > "$datenbank/clang-tidy.log" 2>&1; then
    grep -E "(warning|error):" "$datenbank/clang-tidy.log" | sort -u | head -50
    echo "Namensregel verletzt (Windows): alle Meldungen in $datenbank/clang-tidy.log" >&2
    exit 1
  fi
  echo "Namen der Windows-Dateien in Ordnung."
  exit 0
fi

[ -f build/compile_commands.json ] || { echo "build/compile_commands.json fehlt: erst scripts/setup.sh" >&2; exit 1; }
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 -DBONOMAT_FUZZ=ON >/dev/null

# One compile database over both builds, each of our translation units once; Qt's generated
# files (moc, resources) are not ours.
datenbank=build/stil
mkdir -p "$datenbank"
python3 - "$PWD" build/compile_commands.json build-fuzz/compile_commands.json > "$datenbank/compile_commands.json" <<'PY'
import json, re, sys
wurzel = re.escape(sys.argv[1])
eigene = re.compile(rf"^{wurzel}/(src|tests|bench|fuzz)/.*\.cpp$")
gesehen, alle = set(), []
for pfad in sys.argv[2:]:
    for eintrag in json.load(open(pfad)):
        if eigene.match(eintrag["file"]) and eintrag["file"] not in gesehen:
            gesehen.add(eintrag["file"])
            alle.append(eintrag)
json.dump(alle, sys.stdout, indent=1)
PY
mapfile -t quellen < <(git ls-files '*.cpp' '*.h')

if [ "${1:-}" = --fix ]; then
  run-clang-tidy -quiet -p "$datenbank" -j "$(nproc)" -fix >/dev/null 2>&1 || true
  clang-format -i "${quellen[@]}"
  exit 0
fi

clang-format --dry-run -Werror "${quellen[@]}"
if ! run-clang-tidy -quiet -p "$datenbank" -j "$(nproc)" > "$datenbank/clang-tidy.log" 2>&1; then
  grep -E "(warning|error):" "$datenbank/clang-tidy.log" | sort -u | head -50
  echo "Namensregel verletzt: alle Meldungen in $datenbank/clang-tidy.log" >&2
  exit 1
fi
echo "Layout und Namen in Ordnung: ${#quellen[@]} Dateien."
