#!/usr/bin/env bash
# The player's comforts in real windows (run under xvfb-run): a new game is
# started, the wheel opens the message history once a message has been
# read, and S saves a screenshot of it into ~/Pictures/Lumina Nocturne/.
#   comforts.sh PROGRAM OUT_DIR
set -u
program=${1:?usage: comforts.sh PROGRAM OUT_DIR}
out=${2:?usage: comforts.sh PROGRAM OUT_DIR}
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
need_tools xdotool import identify convert
mkdir -p "$out"
# The colour of one pixel of a picture file, as "r,g,b".
pixel_of() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}
history_colour="20,26,44"

mkdir -p "$work/config" "$work/home"
cd "$(dirname "$program")" || exit 1
HOME="$work/home" XDG_CONFIG_HOME="$work/config" "$program" >"$work/program.log" 2>&1 &
pid=$!

title=$(wait_for_window "") || fail "the title menu did not appear"
xdotool mousemove --window "$title" 150 125 click 1
player=$(wait_for_window "ルミナ ノクターン") || fail "New did not open the player"

# The story's first message comes after a start delay and a wait: turn the
# wheel until the history shows.
opened=
for i in $(seq 1 40); do
  xdotool mousemove --window "$player" 300 200 click 4
  sleep 0.3
  import -window "$player" "$work/shown.png" || fail "no picture of the player"
  if [ "$(pixel_of "$work/shown.png" 300 100)" = "$history_colour" ]; then
    opened=yes
    break
  fi
done
[ -n "$opened" ] || fail "the wheel did not open the history"
cp "$work/shown.png" "$out/e2e-history.png"

xdotool windowfocus --sync "$player" 2>/dev/null
xdotool key --window "$player" s
shots="$work/home/Pictures/Lumina Nocturne"
for i in $(seq 1 50); do
  [ -n "$(ls "$shots" 2>/dev/null)" ] && break
  sleep 0.2
done
shot=$(ls "$shots"/*.png 2>/dev/null | head -1)
[ -n "$shot" ] || fail "S saved no screenshot in $shots"
case "$(basename "$shot")" in
[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]_[0-9][0-9]-[0-9][0-9]-[0-9][0-9].png) ;;
*) fail "the screenshot is named $(basename "$shot"), not by date and time" ;;
esac
size=$(identify -format '%wx%h' "$shot")
[ "$size" = "605x521" ] || fail "the screenshot is $size, not 605x521"
[ "$(pixel_of "$shot" 300 100)" = "$history_colour" ] || fail "the screenshot does not show the history"
echo "saved $shot"

stop_on_sigterm
echo "1 passed, 0 failed"
