#!/usr/bin/env bash
# A jump into a chapter that cannot be carried out ends the program with
# status 1 (run under xvfb-run): with dat/s02 missing, --chapter 2 shows the
# program's box, and once it is closed the program ends within 2 s; a line
# past the end of the prologue (45 lines) ends it with no window at all.
#   jump_in_failure.sh PROGRAM
set -u
program=${1:?usage: jump_in_failure.sh PROGRAM}
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
need_tools xdotool

# The program's folder without dat/s02; the executable is copied since the
# program finds its data beside /proc/self/exe.
source=$(dirname "$program")
mkdir -p "$work/app/dat" "$work/config/lm_nocturne"
for d in art img snd; do ln -s "$source/$d" "$work/app/$d"; done
for f in "$source"/dat/*; do [ "$(basename "$f")" = s02 ] || ln -s "$f" "$work/app/dat/"; done
cp "$program" "$work/app/"
printf '[setting]\nChapter_no=3\n' >"$work/config/lm_nocturne/settings.ini"
run() { XDG_CONFIG_HOME="$work/config" "$work/app/$(basename "$program")" "$@" >"$work/program.log" 2>&1 & pid=$!; }
# The status of $pid once it ends, within $1 tenths of a second; fails if it does not.
status_within() {
  local i
  for i in $(seq 1 "$1"); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid"; return $?; }
    sleep 0.1
  done
  fail "the program still runs $(($1 / 10)) s later"
}

run --chapter 2
box=
for i in $(seq 1 100); do
  for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "ルミナ ノクターン" ] || continue
    [ "$(xdotool getwindowgeometry "$id" | sed -n 's/.*Geometry: //p')" = 605x521 ] || box=$id
  done
  [ -n "$box" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended without its message box"
  sleep 0.2
done
[ -n "$box" ] || fail "no message box said the chapter file cannot be opened"
grep -q "dat/s02" "$work/program.log" || fail "standard error does not name dat/s02"
xdotool windowfocus --sync "$box"
xdotool key Return
status_within 20
status=$?
pid=
[ "$status" -eq 1 ] || fail "--chapter 2 with dat/s02 missing ended with status $status, not 1"

run --chapter 0 --line 60
status_within 100
status=$?
pid=
[ "$status" -eq 1 ] || fail "--chapter 0 --line 60 ended with status $status, not 1"
grep -q "the chapter ends before line 60" "$work/program.log" || fail "standard error does not say the chapter is too short"
[ "$(ls "$work/config/lm_nocturne")" = settings.ini ] || fail "the jump created or renamed a file in the settings folder"
echo "2 passed, 0 failed"
