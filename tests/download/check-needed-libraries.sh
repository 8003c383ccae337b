#!/bin/sh
# Fails when PROGRAM needs a shared library whose name starts with one of the
# given prefixes, as its ELF NEEDED entries say.
#   check-needed-libraries.sh PROGRAM PREFIX...
set -eu
program=$1
shift
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
# Every program here needs QtCore: without it, nothing was read.
case "$needed" in
  *libQt5Core.so*) ;;
  *) echo "no NEEDED entries read from $program" >&2; exit 1 ;;
esac
status=0
for library in $needed; do
  for prefix in "$@"; do
    case "$library" in
      "$prefix"*) echo "$program needs $library" >&2; status=1 ;;
    esac
  done
done
echo "$program needs:" $needed
exit $status
