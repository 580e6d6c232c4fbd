#!/usr/bin/env bash
# Sets up, builds and starts Bonomat; arguments go to the program (a .KAS file or "vorgabe").
# The program runs in the directory this script was called from: the default data files
# VORGABE.KAS and VORGAB32.KAS are looked up there.
set -euo pipefail
hier="$(pwd)"
repo="$(cd "$(dirname "$0")/.." && pwd)"
"$repo/scripts/setup.sh"
cd "$hier"
exec "$repo/build/bonomat" "$@"
