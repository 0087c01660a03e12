#!/usr/bin/env bash
# A program that cannot start says so where the player can read it (run
# under xvfb-run): with a picture of art/ missing, SDL's own message box
# appears naming it, the same text goes to standard error, English first;
# closing the box ends the program with a non-zero status, and so do TERM
# and INT while it is shown, the box's own process going with the program.
# Without a Japanese face the box comes once the title menu has shown.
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

# SDL's box: a plain top-level window with the program's title.
box_id() { xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Lumina Nocturne - ルミナ ノクターン".*/\1/p' | head -1; }

# Starts the program and waits for its box; $box is its window.
start_with_box() {
  # A background job starts with INT ignored; the program is started as from a terminal.
  XDG_CONFIG_HOME="$work/config" env ${FONTCONFIG_FILE:+FONTCONFIG_FILE="$FONTCONFIG_FILE"} --default-signal=INT,TERM "$work/app/$(basename "$program")" \
    >"$work/program.log" 2>&1 &
  pid=$!
  box=
  for i in $(seq 1 100); do
    box=$(box_id)
    [ -n "$box" ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "the program ended without showing a message box"
    sleep 0.2
  done
  fail "no message box appeared"
}

start_with_box
grep -q "cannot start" "$work/program.log" || fail "standard error does not say why in English"
grep -q "ゲームを始められません。" "$work/program.log" || fail "standard error does not say why in Japanese"
grep -q "art/title.png" "$work/program.log" || fail "standard error does not name the missing picture"
xdotool windowfocus --sync "$box"
xdotool key Return
wait_for_end || fail "the program did not end when its message box was closed"
wait "$pid"
status=$?
pid=
[ "$status" -ne 0 ] || fail "the program ended with status 0"

for signal in TERM INT; do
  start_with_box
  kill -"$signal" "$pid"
  wait_for_end || fail "the program did not end on SIG$signal while its box was shown"
  wait "$pid"
  pid=
  for i in $(seq 1 25); do
    [ -z "$(box_id)" ] && break
    sleep 0.2
  done
  [ -z "$(box_id)" ] || fail "the box stayed on the screen after SIG$signal ended the program"
done
# No face for Japanese at all: the title menu shows, then the same box
# says so, in English first, with the package to install.
mkdir -p "$work/fonts"
cat >"$work/fonts/fonts.conf" <<CONF
<?xml version="1.0"?>
<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>$work/fonts/cache</cachedir></fontconfig>
CONF
ln -s "$source/art/title.png" "$work/app/art/title.png"
FONTCONFIG_FILE="$work/fonts/fonts.conf" start_with_box
grep -q "install the package fonts-ipafont-gothic" "$work/program.log" || fail "standard error does not name the package"
xdotool windowfocus --sync "$box"
xdotool key Return
wait_for_end || fail "the program did not end when the font box was closed"
wait "$pid"
status=$?
pid=
[ "$status" -ne 0 ] || fail "the program ended with status 0 without a Japanese face"
echo "4 passed, 0 failed"
