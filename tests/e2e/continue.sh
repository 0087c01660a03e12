#!/usr/bin/env bash
# Saving and continuing in real windows (run under xvfb-run): a new game is
# played to its first waiting message, Esc opens the game menu, a slot is
# saved from its save page, the menu's 終了 ends the program; started again
# with --continue it shows the load page over the title menu, and Enter
# brings back the player at that message. Pictures of the menu and of the
# save and load pages go to OUT_DIR.
#   continue.sh PROGRAM OUT_DIR
set -u
program=${1:?usage: continue.sh PROGRAM OUT_DIR}
out=${2:?usage: continue.sh PROGRAM OUT_DIR}
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
need_tools xdotool import identify convert compare
mkdir -p "$out"
pixel_of() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}
# The message band's text and ▼, as a picture of its own.
band_of() { convert "$1" -crop 600x100+0+420 +repage "$2"; }
same_picture() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]; }
# Waits until the band shows a whole message: text, and unchanged for a second.
wait_for_message() {
  local id=$1 i
  for i in $(seq 1 40); do
    shot "$id" "$work/a.png" && band_of "$work/a.png" "$work/band_a.png"
    sleep 1
    shot "$id" "$work/b.png" && band_of "$work/b.png" "$work/band_b.png"
    if same_picture "$work/band_a.png" "$work/band_b.png" &&
      [ "$(identify -format '%k' "$work/band_b.png")" -gt 2 ]; then
      return 0
    fi
  done
  return 1
}
chosen_colour="74,96,160"
# A picture of a window, tried again while it is still being mapped.
shot() {
  local i
  for i in $(seq 1 20); do
    timeout 5 import -window "$1" "$2" 2>/dev/null && return 0
    sleep 0.2
  done
  fail "no picture of window $1"
}
run() {
  HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$program" "$@" \
    >>"$work/program.log" 2>&1 &
  pid=$!
}
press() {
  xdotool windowfocus --sync "$1" 2>/dev/null
  xdotool key --window "$1" "$2" 2>/dev/null # a window the key closes is gone at its release
  sleep 0.4
}

mkdir -p "$work/config" "$work/home" "$work/data"
cd "$(dirname "$program")" || exit 1
run
title=$(wait_for_window "") || fail "the title menu did not appear"
xdotool mousemove --window "$title" 150 125 click 1
player=$(wait_for_window "ルミナ ノクターン") || fail "New did not open the player"
wait_for_message "$player" || fail "no message came"
cp "$work/band_b.png" "$work/saved_band.png"

press "$player" Escape
shot "$player" "$work/menu.png"
cp "$work/menu.png" "$out/e2e-game-menu.png"
# The first item (セーブ) is chosen: its row's colour, 220 wide, centred.
[ "$(pixel_of "$work/menu.png" 50 100)" = "20,26,44" ] && [ "$(pixel_of "$work/menu.png" 200 100)" = "$chosen_colour" ] ||
  fail "Esc did not open the game menu (saved as $out/e2e-game-menu.png)"
press "$player" Return
shot "$player" "$work/save.png"
cp "$work/save.png" "$out/e2e-save-page.png"
press "$player" Return # slot 1, empty: saved at once
saves="$work/data/lm_nocturne/saves"
[ -s "$saves/slot01.ini" ] || fail "no slot01.ini in $saves"
grep -q '^Line=[0-9]' "$saves/slot01.ini" || fail "slot01.ini holds no line: $(cat "$saves/slot01.ini")"
shot "$player" "$out/e2e-save-page-saved.png"
press "$player" Escape # back to the menu
# 終了 by the mouse: a key that closes the program would be left held.
xdotool mousemove --window "$player" 300 380 click 1
wait_for_end || fail "終了 did not end the program"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "終了 ended the program with status $status"
[ -s "$saves/auto.ini" ] || fail "no automatic save was left"

run --continue
load=$(wait_for_window "ロード - ルミナ ノクターン") || fail "--continue did not open the load page"
sleep 0.5
shot "$load" "$out/e2e-load-page.png"
xdotool mousemove --window "$load" 150 100 click 1 # 前回の続き
player=$(wait_for_window "ルミナ ノクターン") || fail "the load page did not open the player"
wait_for_message "$player" || fail "no message after continuing"
same_picture "$work/saved_band.png" "$work/band_b.png" || {
  cp "$work/band_b.png" "$out/e2e-continued-band.png"
  fail "the player did not come back at the saved message"
}
shot "$player" "$out/e2e-continued.png"
stop_on_sigterm
echo "1 passed, 0 failed"
