#!/usr/bin/env bash
# The program as a native Wayland client (run under xvfb-run): weston runs
# nested in the X server, the program is started with SDL_VIDEODRIVER=wayland,
# and weston's own screenshooter must show the title menu drawn: the screen
# differs from the empty desktop by about the menu's 300 x 300 pixels.
# A window that gets no surface is reported. Skipped where weston is missing. The screenshot goes to OUT_DIR.
#   wayland.sh PROGRAM OUT_DIR
set -u
program=${1:?usage: wayland.sh PROGRAM OUT_DIR}
out=${2:?usage: wayland.sh PROGRAM OUT_DIR}
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
need_tools weston weston-screenshooter compare
mkdir -p "$out"

compositor=
stop_compositor() {
  [ -n "$compositor" ] && kill "$compositor" 2>/dev/null && wait "$compositor" 2>/dev/null
  cleanup
}
trap stop_compositor EXIT

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export WAYLAND_DISPLAY=lumina-test
# --debug offers the screenshooter to any client; no idle blanking.
weston --backend=x11-backend.so --socket="$WAYLAND_DISPLAY" --debug --idle-time=0 \
  --width=800 --height=600 --no-config >"$work/weston.log" 2>&1 &
compositor=$!
for i in $(seq 1 100); do
  [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break
  kill -0 "$compositor" 2>/dev/null || { cat "$work/weston.log"; echo "skipped: weston does not start here"; exit 77; }
  sleep 0.1
done

# The screen, in $1.png; the screenshooter writes into the current folder.
shoot() {
  local file
  rm -f "$work"/shots/*.png
  (cd "$work/shots" && timeout 10 weston-screenshooter >/dev/null 2>&1)
  file=$(ls "$work"/shots/*.png 2>/dev/null | head -1)
  [ -n "$file" ] && mv "$file" "$1.png"
}
mkdir -p "$work/shots"
# The desktop settles (its panel drawn) before the empty picture is taken.
sleep 0.5
shoot "$work/empty" || fail "weston's screenshooter gave no picture"

mkdir -p "$work/config"
cd "$(dirname "$program")" || exit 1
# In the sanitizer build: the Wayland client libraries and the frame plugin
# SDL loads keep allocations to the end, some from modules unloaded by then,
# which no suppression can name; leaks are looked for in every other test.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
SDL_VIDEODRIVER=wayland XDG_CONFIG_HOME="$work/config" "$program" >"$work/program.log" 2>&1 &
pid=$!
changed=0
for i in $(seq 1 40); do
  kill -0 "$pid" 2>/dev/null || fail "the program ended"
  shoot "$work/shown" || fail "weston's screenshooter gave no picture"
  changed=$(compare -metric AE "$work/empty.png" "$work/shown.png" null: 2>&1 | cut -d' ' -f1)
  [ "${changed%.*}" -ge 80000 ] && break
  sleep 0.25
done
cp "$work/shown.png" "$out/e2e-wayland.png"
[ "${changed%.*}" -ge 80000 ] || fail "no window was drawn: the screen differs from the empty desktop by $changed pixels"
echo "the title menu drew $changed pixels ($out/e2e-wayland.png)"
grep -q . "$work/program.log" && fail "the program said something"

stop_on_sigterm

# Without the accelerated path Wayland has no window surface at all: said in
# one line, not left to an empty screen.
SDL_VIDEODRIVER=wayland SDL_FRAMEBUFFER_ACCELERATION=0 XDG_CONFIG_HOME="$work/config" "$program" \
  >"$work/program.log" 2>&1 &
pid=$!
for i in $(seq 1 50); do
  grep -q "no surface" "$work/program.log" && break
  sleep 0.1
done
sleep 0.3 # a present or two more
[ "$(grep -c . "$work/program.log")" -eq 1 ] && grep -q "window has no surface" "$work/program.log" ||
  fail "a window without a surface was not reported in one line"
cat "$work/program.log"
stop_on_sigterm
echo "2 passed, 0 failed"
