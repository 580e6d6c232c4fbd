#!/usr/bin/env bash
# Sets up, builds and starts Bonomat; arguments go to the program (a .KAS file or "vorgabe").
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec build/bonomat "$@"
