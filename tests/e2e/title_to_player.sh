#!/usr/bin/env bash
# The program in real windows on an X server (run under xvfb-run): it starts
# from its build folder with an empty settings store, shows the title menu, a
# click on New opens the player, and the program ends when it is sent SIGTERM
# by its process id. Screenshots of both windows go to OUT_DIR.
#   title_to_player.sh PROGRAM OUT_DIR
set -u
program=${1:?usage: title_to_player.sh PROGRAM OUT_DIR}
out=${2:?usage: title_to_player.sh PROGRAM OUT_DIR}
for tool in xdotool import identify; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (scripts/install-deps.sh)"; exit 77; }
done
mkdir -p "$out"
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- program output:"
  cat "$work/program.log"
  exit 1
}

# A window of the program whose name is $1 ("" for the nameless title menu).
window_named() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] && { echo "$id"; return 0; }
  done
  return 1
}
wait_for_window() {
  local i id
  for i in $(seq 1 100); do
    id=$(window_named "$1") && { echo "$id"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
# Saves the window's picture once it shows more than a few colours (the
# story opens on a black stage), and checks its size.
screenshot() {
  local id=$1 file=$2 size=$3 i
  for i in $(seq 1 50); do
    import -window "$id" "$file" || fail "no screenshot of window $id"
    [ "$(identify -format '%k' "$file")" -gt 16 ] && break
    sleep 0.3
  done
  [ "$(identify -format '%wx%h' "$file")" = "$size" ] || fail "$file is $(identify -format '%wx%h' "$file"), not $size"
  [ "$(identify -format '%k' "$file")" -gt 16 ] || fail "$file shows next to nothing"
  echo "saved $file"
}

mkdir -p "$work/config"
cd "$(dirname "$program")" || exit 1
XDG_CONFIG_HOME="$work/config" "$program" >"$work/program.log" 2>&1 &
pid=$!

title=$(wait_for_window "") || fail "the title menu did not appear"
geometry=$(xdotool getwindowgeometry "$title" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "300x300" ] || fail "the title menu is $geometry, not 300x300"
screenshot "$title" "$out/e2e-Form0.png" 300x300

# New: 119, 114, 63 x 22 in the menu's client area.
xdotool mousemove --window "$title" 150 125 click 1
player=$(wait_for_window "ルミナ ノクターン") || fail "New did not open the player"
screenshot "$player" "$out/e2e-Form1.png" 605x521

kill -TERM "$pid"
for i in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end on SIGTERM"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "1 passed, 0 failed"
