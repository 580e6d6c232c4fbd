#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for a fixed number of
# inputs from a fixed seed, starting from a temporary copy of its seed corpus in fuzz/korpus/.
# Exits non-zero on any crash, hang, sanitizer report or broken invariant; the input that
# caused it is kept in build-fuzz/funde/ (emptied at the start). FUZZ_FAKTOR multiplies the
# numbers of inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/pakete.sh
pakete_installieren "${bonomat_pakete[@]}" clang-14 libclang-rt-14-dev

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 -DBONOMAT_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)"

faktor="${FUZZ_FAKTOR:-1}"
arbeit="$(mktemp -d)"
trap 'rm -rf "$arbeit"' EXIT
funde="$PWD/build-fuzz/funde"
rm -rf "$funde" && mkdir -p "$funde"
fehler=0

# fuzzen <target> <corpus folder> <inputs> [libFuzzer options...]
fuzzen() {
  local ziel="$1" korpus="$2" laeufe=$(($3 * faktor))
  shift 3
  mkdir "$arbeit/$ziel"
  cp fuzz/korpus/"$korpus"/* "$arbeit/$ziel/"
  echo "== $ziel: $laeufe inputs"
  if build-fuzz/fuzz/"$ziel" -runs="$laeufe" -seed=1 -timeout=10 -print_final_stats=1 \
       -artifact_prefix="$funde/$ziel-" "$@" "$arbeit/$ziel" >"$arbeit/$ziel.log" 2>&1; then
    grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$arbeit/$ziel.log" || true
  else
    # From the first report on; libFuzzer's own progress lines before it say nothing.
    if grep -qE 'broken invariant|ERROR:|runtime error' "$arbeit/$ziel.log"; then
      sed -n '/broken invariant\|ERROR:\|runtime error/,$p' "$arbeit/$ziel.log" | head -n 150 || true
    else
      tail -n 60 "$arbeit/$ziel.log"
    fi
    echo "FAILED: $ziel; repeat with: build-fuzz/fuzz/$ziel <the file in $funde named above>"
    fehler=1
  fi
}

fuzzen fuzz_dekodieren datensatz 400000 -max_len=4096
fuzzen fuzz_datensatz_lesen datensatz 150000 -max_len=4096
fuzzen fuzz_einstellungen_lesen einstellungen 400000 -max_len=1024 -dict=fuzz/einstellungen.dict
fuzzen fuzz_csv_importieren csv 60000 -max_len=4096 -dict=fuzz/csv.dict
fuzzen fuzz_csv_kodierung kodierung 100000 -max_len=4096
fuzzen fuzz_kassenempfang kasse 30000 -max_len=8192
exit "$fehler"
