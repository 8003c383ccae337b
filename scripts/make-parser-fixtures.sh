#!/usr/bin/env bash
# Captures real yt-dlp and aria2c output against the test harness's local
# server into tests/data/ytdlp/. Run after a build; review the diff by hand.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${POMAREL_BUILD_DIR:-$root/build}
cmake --build "$build" --target capture_parser_fixtures
mkdir -p "$root/tests/data/ytdlp"
"$build/tests/bin/capture_parser_fixtures" "$root/tests/data/ytdlp"
