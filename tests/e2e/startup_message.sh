#!/usr/bin/env bash
# A program that cannot start says so where the player can read it (run
# under xvfb-run): with a picture of art/ missing, SDL's own message box
# appears naming it, the same text goes to standard error, and closing the
# box ends the program with a non-zero status.
#   startup_message.sh PROGRAM
set -u
program=${1:?usage: startup_message.sh PROGRAM}
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
need_tools xdotool xwininfo

# The program's folder with art/title.png left out; the executable is copied
# since the program finds its data beside /proc/self/exe.
source=$(dirname "$program")
mkdir -p "$work/app/art" "$work/config"
for d in dat img snd; do ln -s "$source/$d" "$work/app/$d"; done
for f in "$source"/art/*; do [ "$(basename "$f")" = title.png ] || ln -s "$f" "$work/app/art/"; done
cp "$program" "$work/app/"
XDG_CONFIG_HOME="$work/config" "$work/app/$(basename "$program")" >"$work/program.log" 2>&1 &
pid=$!

# SDL's box is a plain top-level window with the program's title.
box=
for i in $(seq 1 100); do
  box=$(xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "ルミナ ノクターン".*/\1/p' | head -1)
  [ -n "$box" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended without showing a message box"
  sleep 0.2
done
[ -n "$box" ] || fail "no message box appeared"
grep -q "ゲームを始められません。" "$work/program.log" || fail "standard error does not say why"
grep -q "art/title.png" "$work/program.log" || fail "standard error does not name the missing picture"

xdotool windowfocus --sync "$box"
xdotool key Return
wait_for_end || fail "the program did not end when its message box was closed"
wait "$pid"
status=$?
pid=
[ "$status" -ne 0 ] || fail "the program ended with status 0"
echo "1 passed, 0 failed"
