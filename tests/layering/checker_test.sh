#!/usr/bin/env bash
# The layering checker on a planted tree: clean, then each kind of fault
# planted once; each must fail and name the place.
set -u
checker=${1:?usage: checker_test.sh CHECKER}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0

plant() { # a clean tree: top includes low, low includes nothing above
  rm -rf "$tree"/*
  mkdir -p "$tree/top" "$tree/low/sub"
  cat >"$tree/table.txt" <<'TABLE'
# comment
libraries: <SDL
top: low
low:
low/sub: low <SDL
TABLE
  printf '#include "top/top.h"\n#include "low/low.h"\n#include <vector>\n#include "own.h"\n' >"$tree/top/top.cpp"
  printf '#pragma once\n' >"$tree/top/top.h"
  printf '#pragma once\n#include <string>\n' >"$tree/low/low.h"
  printf '#include "low/low.h"\n#include <SDL.h>\n' >"$tree/low/sub/sub.cpp"
}

# expect CASE STATUS PATTERN [AREA...]: the checker's exit status and a line of its output
expect() {
  local name=$1 want=$2 pattern=$3
  shift 3
  local out status
  out=$(bash "$checker" "$tree/table.txt" "$tree" "$@" 2>&1)
  status=$?
  if [ "$status" -ne "$want" ] || ! grep -qE -- "$pattern" <<<"$out"; then
    echo "FAIL $name: status $status (wanted $want), output:"
    echo "$out"
    failures=$((failures + 1))
  fi
}

plant
expect "clean tree" 0 "every include allowed" top low

plant
printf '#pragma once\n#include "top/top.h"\n' >"$tree/low/low.h"
expect "include running up" 1 '^low/low.h:2: low may not include top' top low

plant
printf '#include "low/sub/sub.h"\n' >>"$tree/low/low.h"
expect "a folder into its subfolder" 1 '^low/low.h:3: low may not include low/sub'

plant
printf '  #  include <SDL_mixer.h>\n' >>"$tree/top/top.cpp"
expect "library not allowed" 1 '^top/top.cpp:5: top may not include <SDL_mixer.h>'

plant
printf '#include "elsewhere/x.h"\n' >>"$tree/top/top.cpp"
expect "include outside the table" 1 '^top/top.cpp:5: includes "elsewhere/x.h", which is in no folder'

plant
expect "build area without a row" 1 'the build.s area middle has no row' top middle low

plant
echo "gone: low" >>"$tree/table.txt"
expect "row for a missing folder" 1 'the folder gone does not exist'

[ "$failures" -eq 0 ] && echo "layering checker: every planted fault found"
exit $((failures != 0))
