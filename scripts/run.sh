#!/usr/bin/env bash
# Builds pomarel and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh"
exec "${POMAREL_BUILD_DIR:-$root/build}/bin/pomarel" "$@"
