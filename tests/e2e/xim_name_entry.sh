#!/usr/bin/env bash
# A name converted through an input method reached only over X (run under
# xvfb-run): ibus with the anthy engine behind ibus-x11 under another server
# name, on a session bus of the test's own; the program has no way to ibus
# but X (XMODIFIERS=@im=jxim, and no ibus address in its configuration).
# In the name entry, "takumi", Space and the Return that commits 匠 leave the
# dialog open; the next Return is OK, and 匠 is what is stored.
# Skipped where ibus, ibus-x11 or anthy is missing.
#   xim_name_entry.sh PROGRAM
set -u
program=${1:?usage: xim_name_entry.sh PROGRAM}
if [ -z "${LN_OWN_BUS:-}" ]; then
  command -v dbus-run-session >/dev/null || { echo "skipped: dbus-run-session is not installed"; exit 77; }
  LN_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
need_tools xdotool xprop ibus-daemon ibus
for f in /usr/libexec/ibus-x11 /usr/libexec/ibus-engine-anthy; do
  [ -x "$f" ] || { echo "skipped: $f is not installed (scripts/install-deps.sh)"; exit 77; }
done

helpers=()
stop_helpers() {
  local p
  for p in "${helpers[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${helpers[@]}"; do wait "$p" 2>/dev/null; done
  cleanup
}
trap stop_helpers EXIT

# ibus in a home of its own; anthy is Python, and needs Debian's.
mkdir -p "$work/ibus" "$work/config"
(
  export PATH="/usr/bin:/bin:$PATH" HOME="$work/ibus" XDG_CONFIG_HOME="$work/ibus/config" GSETTINGS_BACKEND=memory
  exec ibus-daemon --panel=disable --emoji-extension=disable --config=/usr/libexec/ibus-memconf --cache=refresh
) >"$work/ibus.log" 2>&1 &
helpers+=($!)
ibus_cmd() { PATH="/usr/bin:/bin:$PATH" HOME="$work/ibus" XDG_CONFIG_HOME="$work/ibus/config" "$@"; }
for i in $(seq 1 100); do
  ibus_cmd ibus engine anthy >/dev/null 2>&1
  [ "$(ibus_cmd ibus engine 2>/dev/null)" = anthy ] && break
  sleep 0.1
done
[ "$(ibus_cmd ibus engine 2>/dev/null)" = anthy ] || { cat "$work/ibus.log"; echo "skipped: ibus has no anthy engine here"; exit 77; }
ibus_cmd /usr/libexec/ibus-x11 --server-name=jxim >"$work/ibus-x11.log" 2>&1 &
helpers+=($!)
for i in $(seq 1 100); do
  xprop -root XIM_SERVERS 2>/dev/null | grep -q '@server=jxim' && break
  sleep 0.1
done
xprop -root XIM_SERVERS 2>/dev/null | grep -q '@server=jxim' || fail "ibus-x11 did not offer the server jxim"

mkdir -p "$work/config"
cd "$(dirname "$program")" || exit 1
XMODIFIERS=@im=jxim XDG_CONFIG_HOME="$work/config" "$program" >"$work/program.log" 2>&1 &
pid=$!
title=$(wait_for_window "" 300x300) || fail "the title menu did not appear"
xdotool mousemove --window "$title" 150 125 click 1 # New
player=$(wait_for_window "ルミナ ノクターン" 605x521) || fail "New did not open the player"
# Instant text (the stage's click opens the settings; 最速, OK), then Space
# through the prologue's first messages: it asks for the first hero's name
# a few lines in.
xdotool mousemove --window "$player" 300 200 click 1
settings=
for i in $(seq 1 50); do
  for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    [ "$id" != "$title" ] && [ "$(xdotool getwindowgeometry "$id" | sed -n 's/.*Geometry: //p')" = 300x300 ] && settings=$id
  done
  [ -n "$settings" ] && break
  sleep 0.1
done
[ -n "$settings" ] || fail "a click on the stage did not open the settings"
xdotool mousemove --window "$settings" 44 40 click 1 mousemove --window "$settings" 150 276 click 1
xdotool windowfocus --sync "$player"
for i in $(seq 1 100); do
  window_named "" 419x49 >/dev/null && break
  xdotool key space
  sleep 0.25
done
dialog=$(wait_for_window "" 419x49) || fail "the name entry did not open"
xdotool windowfocus --sync "$dialog"
sleep 0.3
xdotool key --delay 50 End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace # the proposal, and any space
xdotool key --delay 80 ctrl+j # anthy's hiragana
xdotool type --delay 80 takumi
xdotool key --delay 300 space Return # convert, commit
sleep 1
window_named "" 419x49 >/dev/null || fail "the Return that committed the conversion also pressed OK"
xdotool key Return
for i in $(seq 1 50); do
  window_named "" 419x49 >/dev/null || break
  sleep 0.1
done
window_named "" 419x49 >/dev/null && fail "Return after the commit did not press OK"
stored=$(grep -rh '^Chara_nm=' "$work/config" 2>/dev/null)
echo "stored: $stored"
[ "$stored" = "Chara_nm=匠" ] || fail "the name stored is not the converted one"

stop_on_sigterm
echo "1 passed, 0 failed"
