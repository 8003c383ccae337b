#!/usr/bin/env bash
# start FILE: starts Xvfb on a free display, writes "display pid" to FILE.
# stop FILE: stops the Xvfb that FILE names.
set -euo pipefail
action=$1 state=$2
case "$action" in
  start)
    for n in $(seq 90 199); do
      [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ] && continue
      Xvfb ":$n" -screen 0 1920x1080x24 -noreset -nolisten tcp >/dev/null 2>&1 &
      pid=$!
      for _ in $(seq 50); do
        if xdpyinfo -display ":$n" >/dev/null 2>&1; then
          echo ":$n $pid" > "$state"
          exit 0
        fi
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
      done
      kill $pid 2>/dev/null || true
    done
    echo "no free X display" >&2
    exit 1 ;;
  stop)
    [ -f "$state" ] || exit 0
    read -r display pid < "$state"
    kill "$pid" 2>/dev/null || true
    rm -f "$state" ;;
esac
