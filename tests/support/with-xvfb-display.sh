#!/usr/bin/env bash
# Runs a test program against the display that the Xvfb fixture started.
set -euo pipefail
state=$1; shift
read -r display pid < "$state"
export DISPLAY=$display
unset QT_QPA_PLATFORM
exec "$@"
