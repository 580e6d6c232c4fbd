#!/usr/bin/env bash
# Checks the code's layout (.clang-format) and its naming rule (.clang-tidy) without changing a
# file; exits non-zero on the first deviation report. Needs a configured build/ (scripts/setup.sh)
# for the compile commands and Qt's generated files. With --fix it rewrites layout and names in
# place instead (clang-tidy renames declarations together with every use it can see).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/pakete.sh
pakete_installieren clang-tidy clang-format

mapfile -t quellen < <(git ls-files '*.cpp' '*.h' ':!:*.in')
build=${BONOMAT_STIL_BUILD:-build}
[ -f "$build/compile_commands.json" ] || { echo "$build/compile_commands.json fehlt: erst scripts/setup.sh" >&2; exit 1; }
# Every translation unit of our own sources; Qt's generated files (moc, resources) are not ours.
einheiten="^$(pwd)/(src|tests|bench|fuzz)/.*\.cpp$"

if [ "${1:-}" = --fix ]; then
  run-clang-tidy -quiet -p "$build" -j "$(nproc)" -fix "$einheiten" >/dev/null || true
  clang-format -i "${quellen[@]}"
  exit 0
fi

clang-format --dry-run -Werror "${quellen[@]}"
run-clang-tidy -quiet -p "$build" -j "$(nproc)" "$einheiten" > "$build/clang-tidy.log" 2>&1 || {
  grep -E "(warning|error):" "$build/clang-tidy.log" | sort -u | head -50
  echo "Namensregel verletzt: alle Meldungen in $build/clang-tidy.log" >&2
  exit 1
}
echo "Layout und Namen: in Ordnung (${#quellen[@]} Dateien)"
