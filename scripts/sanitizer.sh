#!/usr/bin/env bash
# Builds the program and every test with AddressSanitizer and UndefinedBehaviorSanitizer (g++)
# into build-san/ and runs the tests there without a display; exits non-zero on any failure,
# memory error, leak or undefined behaviour. Arguments go to ctest (e.g. -R test_preis).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/pakete.sh
pakete_installieren "${bonomat_pakete[@]}"

cmake -S . -B build-san -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBONOMAT_SANITIZE=ON >/dev/null
cmake --build build-san -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build-san
ctest --output-on-failure -j2 "$@"
