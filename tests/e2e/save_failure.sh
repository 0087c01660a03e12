#!/usr/bin/env bash
# A save that fails is told where the player sees it (run under xvfb-run):
# with the settings folder taken by a file, New, a click on the stage and OK
# in the settings dialog put up the program's message box naming the file;
# the old file stays and the game goes on behind it.
#   save_failure.sh PROGRAM
set -u
program=${1:?usage: save_failure.sh PROGRAM}
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
need_tools xdotool

mkdir -p "$work/config"
printf 'kept as it is' >"$work/config/lm_nocturne"
cd "$(dirname "$program")" || exit 1
XDG_CONFIG_HOME="$work/config" "$program" >"$work/program.log" 2>&1 &
pid=$!

title=$(wait_for_window "" 300x300) || fail "the title menu did not appear"
xdotool mousemove --window "$title" 150 125 click 1 # New
player=$(wait_for_window "ルミナ ノクターン" 605x521) || fail "New did not open the player"
xdotool mousemove --window "$player" 300 200 click 1 # the stage: the settings dialog
dialog=$(wait_for_window "" 300x300) || fail "a click on the stage did not open the settings dialog"
xdotool mousemove --window "$dialog" 150 276 click 1 # OK
box=
for i in $(seq 1 50); do
  for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "ルミナ ノクターン" ] && [ "$id" != "$player" ] && box=$id
  done
  [ -n "$box" ] && break
  sleep 0.2
done
[ -n "$box" ] || fail "no message box told of the failed save"
[ "$(grep -c "config/lm_nocturne" "$work/program.log")" -eq 1 ] || fail "standard error does not say it once, naming the folder"
[ "$(cat "$work/config/lm_nocturne")" = "kept as it is" ] || fail "the file in the folder's place was changed"
kill -0 "$pid" 2>/dev/null || fail "the program ended"

kill -TERM "$pid"
wait_for_end
pid=
echo "1 passed, 0 failed"
