#!/usr/bin/env bash
# Builds the parser fuzz target with clang into <build>, replays the saved
# crash inputs, then fuzzes for <seconds> from a corpus seeded with tests/data.
# Usage: run-fuzz.sh <build folder> <source root> <seconds>
set -euo pipefail
build=$1 root=$2 seconds=$3

CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2

fuzzer=$build/parser_fuzzer
# A stack kept for every allocation made the target several times slower
# and its memory grow; the crash reports lose only the allocation stacks.
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1:malloc_context_size=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

regressions=$root/tests/data/fuzz
if compgen -G "$regressions/*" >/dev/null; then
    "$fuzzer" -runs=0 "$regressions"/*
fi

corpus=$build/corpus
rm -rf "$corpus" && mkdir -p "$corpus"
n=0
while IFS= read -r -d '' seed; do
    for selector in 0 1 2 3 4 5 6 7 8 9 10 70 73 134 166 208; do
        { printf "\\$(printf '%03o' "$selector")"; cat "$seed"; } >"$corpus/seed-$n-$selector"
    done
    n=$((n + 1))
done < <(find "$root/tests/data" -type f ! -path "*/fuzz/*" -size -64k -print0)

"$fuzzer" -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
          -artifact_prefix="$build/" -print_final_stats=1 "$corpus" 2>&1 | tee "$build/fuzz.log" | grep -E "^(#[0-9]+ +DONE|Done|stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY)" || true
status=${PIPESTATUS[0]}
exit "$status"
