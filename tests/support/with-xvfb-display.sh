#!/usr/bin/env bash
# Runs a test program against the display that the Xvfb fixture started.
set -euo pipefail
state=$1; shift
if [ ! -f "$state" ]; then
  echo "no Xvfb display: $state is missing (run the xvfb fixture)" >&2
  exit 1
fi
read -r display _ <"$state"
export DISPLAY=$display
unset QT_QPA_PLATFORM
exec "$@"
