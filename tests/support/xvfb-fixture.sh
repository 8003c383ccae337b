#!/usr/bin/env bash
# start FILE: starts Xvfb on a free display, writes "display pid" to FILE.
# stop FILE: stops the Xvfb that FILE names.
# Xvfb picks the display itself (-displayfd): it takes the first display whose
# lock it can create, so two runs starting at once never get the same one.
set -euo pipefail
action=$1 state=$2

start() {
  local numberfile pid display=""
  numberfile=$(mktemp "${TMPDIR:-/tmp}/xvfb-display.XXXXXX")
  # setsid: the server outlives this script and ctest's clean-up of it.
  setsid Xvfb -displayfd 3 -screen 0 1920x1080x24 -noreset -nolisten tcp \
    3>"$numberfile" </dev/null >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 200); do
    display=$(tr -d '[:space:]' <"$numberfile")
    [ -n "$display" ] && xdpyinfo -display ":$display" >/dev/null 2>&1 && break
    display=""
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$numberfile"
  if [ -z "$display" ]; then
    kill "$pid" 2>/dev/null || true
    echo "Xvfb did not start" >&2
    exit 1
  fi
  echo ":$display $pid" >"$state.new"
  mv "$state.new" "$state"
}

stop() {
  [ -f "$state" ] || exit 0
  local display pid
  read -r display pid <"$state"
  # Only the Xvfb this fixture started, never a reused pid.
  if tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q '^Xvfb -displayfd'; then
    kill "$pid" 2>/dev/null || true
  fi
  rm -f "$state"
}

case "$action" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop FILE" >&2; exit 2 ;;
esac
