#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, -fsanitize=fuzzer,address,undefined,
# the whole tree instrumented) and runs all four at once, each from its seed
# corpus for SECONDS (default 60). A crash, a sanitizer report or a failed
# property stops that target; its input is kept in BUILD/fuzz/crashes/<target>/
# and the script fails. Copy such an input to fuzz/regressions/<target>/ once
# fixed: the plain suite replays it from then on.
#
#   bash fuzz/run-fuzzers.sh [SECONDS]
#   LN_FUZZ_BUILD=dir   build folder (default build-fuzz)
#   LN_FUZZ_TARGETS="settings_file picture_file script_line message"
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${LN_FUZZ_BUILD:-$repo/build-fuzz}
targets=(${LN_FUZZ_TARGETS:-settings_file picture_file script_line message})
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
flags+=" -fsanitize-coverage-ignorelist=$repo/fuzz/coverage_ignore.txt"

CC=clang CXX=clang++ cmake -S "$repo" -B "$build" -DLN_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log" >&2; exit 1; }
cmake --build "$build" --target "${targets[@]/#/fuzz_}" -j "$(nproc)" >"$build.build.log" 2>&1 ||
  { tail -n 40 "$build.build.log" >&2; exit 1; }

out=$build/fuzz
pids=()
for t in "${targets[@]}"; do
  # The corpus grows in the build folder; the seeds stay as they are.
  mkdir -p "$out/corpus/$t"
  rm -rf "$out/crashes/$t" && mkdir -p "$out/crashes/$t" # this run's findings only
  LSAN_OPTIONS=suppressions=$repo/tests/lsan.supp:print_suppressions=0 \
  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:allocator_may_return_null=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$out/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$out/crashes/$t/" "$out/corpus/$t" "$repo/fuzz/corpus/$t" >"$out/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
printf '%-14s %12s %10s %8s %8s  %s\n' target executions "exec/s" corpus crashes result
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  rc=0
  wait "${pids[$i]}" || rc=$?
  execs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$out/$t.log" | tail -n1 | grep -o '[0-9]*$' || true)
  speed=$(grep -oE 'stat::average_exec_per_sec: *[0-9]+' "$out/$t.log" | tail -n1 | grep -o '[0-9]*$' || true)
  corpus=$(find "$out/corpus/$t" -type f | wc -l)
  crashes=$(find "$out/crashes/$t" -type f | wc -l)
  result=clean
  if [ "$rc" -ne 0 ] || [ "$crashes" -ne 0 ]; then
    result="FAILED (see $out/$t.log)"
    failed=1
  fi
  printf '%-14s %12s %10s %8s %8s  %s\n' "$t" "${execs:--}" "${speed:--}" "$corpus" "$crashes" "$result"
done
if [ "$failed" -ne 0 ]; then
  for t in "${targets[@]}"; do
    grep -m1 -E 'ERROR: |fuzz property failed|runtime error' "$out/$t.log" | sed "s/^/$t: /" >&2 || true
  done
  exit 1
fi
