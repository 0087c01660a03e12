# Sourced by the tests that run the program in real windows (under
# xvfb-run): a work folder removed at exit, the program killed if a test
# ends early, fail(), and waiting for the program's windows by name.
#   need_tools TOOL...                 skips the test (exit 77) when one is missing
#   wait_for_window NAME [WxH]         the id of a visible window of $pid
#   stop_on_sigterm                    ends the program by SIGTERM, checks its status is 0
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
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (scripts/install-deps.sh)"; exit 77; }
  done
}
# A visible window of the program named $1 ("" for the nameless title menu),
# of size $2 (WxH) when given.
window_named() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] || continue
    [ -z "${2:-}" ] || [ "$(xdotool getwindowgeometry "$id" | sed -n 's/.*Geometry: //p')" = "$2" ] || continue
    echo "$id"
    return 0
  done
  return 1
}
wait_for_window() {
  local i id
  for i in $(seq 1 100); do
    id=$(window_named "$@") && { echo "$id"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
# Waits up to ten seconds for the program to end.
wait_for_end() {
  local i
  for i in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.2
  done
  return 1
}
stop_on_sigterm() {
  local status
  kill -TERM "$pid"
  wait_for_end || fail "the program did not end on SIGTERM"
  wait "$pid"
  status=$?
  pid=
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}
# New, a click on the stage and OK in the settings dialog: the options are
# saved. Sets $player, and $box to the program's message box that then
# shows, if any, within ten seconds.
save_options_from_a_new_game() {
  local title dialog i id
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
}
