#!/usr/bin/env bash
# The program in real windows on an X server (run under xvfb-run): it starts
# from its build folder with an empty settings store, shows the title menu, a
# click on New opens the player, and the program ends when it is sent SIGTERM
# by its process id. Screenshots of both windows go to OUT_DIR.
#   title_to_player.sh PROGRAM OUT_DIR
set -u
program=${1:?usage: title_to_player.sh PROGRAM OUT_DIR}
out=${2:?usage: title_to_player.sh PROGRAM OUT_DIR}
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
need_tools xdotool import identify
mkdir -p "$out"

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

stop_on_sigterm
echo "1 passed, 0 failed"
