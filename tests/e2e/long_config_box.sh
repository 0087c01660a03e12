#!/usr/bin/env bash
# A box fits the screen whatever it says (run under xvfb-run): with a
# 5,000-character XDG_CONFIG_HOME the settings cannot be saved, and the box
# that says so, path and all, lies wholly on the 1280 x 1024 screen.
#   long_config_box.sh PROGRAM
set -u
program=${1:?usage: long_config_box.sh PROGRAM}
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
need_tools xdotool

config=$work/config
while [ ${#config} -lt 5000 ]; do config=$config/$(printf 'd%.0s' $(seq 1 200)); done
cd "$(dirname "$program")" || exit 1
XDG_CONFIG_HOME="$config" "$program" >"$work/program.log" 2>&1 &
pid=$!

save_options_from_a_new_game
[ -n "$box" ] || fail "no message box told of the failed save"
geometry=$(xdotool getwindowgeometry "$box")
x=$(sed -n 's/.*Position: \([-0-9]*\),\([-0-9]*\).*/\1/p' <<<"$geometry")
y=$(sed -n 's/.*Position: \([-0-9]*\),\([-0-9]*\).*/\2/p' <<<"$geometry")
w=$(sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1/p' <<<"$geometry")
h=$(sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\2/p' <<<"$geometry")
[ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1280 ] && [ $((y + h)) -le 1024 ] ||
  fail "the box at $x,$y sized ${w}x$h is not wholly on the 1280x1024 screen"
xdotool windowfocus --sync "$box"
xdotool key Return
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
pid=
echo "1 passed, 0 failed"
