#!/usr/bin/env bash
# The real table on a tiny tree of its own folders: each outside library
# planted where the table keeps it out must fail, naming the file, and
# where the table lets it in must pass.
#   table_test.sh CHECKER TABLE
set -u
checker=${1:?usage: table_test.sh CHECKER TABLE}
table=${2:?usage: table_test.sh CHECKER TABLE}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0

# One empty folder for each row of the table, and a clean file in each.
plant() {
  rm -rf "${tree:?}"/*
  cp "$table" "$tree/table.txt"
  local area
  for area in $(awk -F: '/^[[:space:]]*(#|$)/ { next } $1 != "libraries" { print $1 }' "$table"); do
    mkdir -p "$tree/$area"
    printf '#include <vector>\n' >"$tree/$area/clean.cpp"
  done
}

# FOLDER HEADER STATUS: a file of FOLDER including <HEADER>, and the
# checker's wanted exit status (1: refused, naming the file and line).
cases=(
  "player <X11/Xlib.h> 1"
  "platform/gdi <X11/Xlib.h> 1"
  "platform/backend <X11/Xatom.h> 1"
  "platform/backend/sdl <X11/Xlib.h> 0"
  "app <dlfcn.h> 1"
  "platform/backend/sdl <dlfcn.h> 1"
  "platform/media <dlfcn.h> 1"
  "player <png.h> 1"
  "saves <png.h> 1"
  "tools <pngconf.h> 1"
  "platform/gdi <jpeglib.h> 1"
  "platform/io <jerror.h> 1"
  "state <gif_lib.h> 1"
  "platform/media <png.h> 0"
  "platform/media <jpeglib.h> 0"
  "platform/media <gif_lib.h> 0"
  "player <libspeechd.h> 1"
  "platform/media <speech-dispatcher/libspeechd.h> 1"
  "platform/backend <libspeechd.h> 1"
  "platform/backend/sdl <libspeechd.h> 0"
  "player <immintrin.h> 1"
  "draw <immintrin.h> 1"
  "platform/gdi <immintrin.h> 1"
  "platform/gdi/rows <immintrin.h> 0"
  "platform/forms <x86intrin.h> 1"
  "script <emmintrin.h> 1"
  "platform/io <cpuid.h> 1"
)
for c in "${cases[@]}"; do
  read -r folder header want <<<"$c"
  plant
  printf '#include <string>\n#include %s\n' "$header" >"$tree/$folder/planted.cpp"
  out=$(bash "$checker" "$tree/table.txt" "$tree" 2>&1)
  status=$?
  if [ "$status" -ne "$want" ] ||
    { [ "$want" -eq 1 ] && ! grep -qF "$folder/planted.cpp:2: $folder may not include ${header%>}>" <<<"$out"; }; then
    echo "FAIL $folder $header: status $status (wanted $want), output:"
    echo "$out"
    failures=$((failures + 1))
  fi
done

[ "$failures" -eq 0 ] && echo "layering table: ${#cases[@]} planted includes, each as the table says"
exit $((failures != 0))
