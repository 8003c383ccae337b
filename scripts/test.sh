#!/usr/bin/env bash
# Builds everything and runs every test. Tests never see the real home folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh"
build=${POMAREL_BUILD_DIR:-$root/build}

scratch=$(mktemp -d /tmp/pomarel-tests.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache \
       XDG_DATA_HOME=$scratch/data XDG_RUNTIME_DIR=$scratch/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset http_proxy https_proxy all_proxy auto_proxy HTTP_PROXY HTTPS_PROXY ALL_PROXY no_proxy NO_PROXY

cd "$build"
ctest -j "$(nproc)" --output-on-failure --no-tests=error "$@"
