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

save_options_from_a_new_game
[ -n "$box" ] || fail "no message box told of the failed save"
[ "$(grep -c "config/lm_nocturne" "$work/program.log")" -eq 1 ] || fail "standard error does not say it once, naming the folder"
[ "$(cat "$work/config/lm_nocturne")" = "kept as it is" ] || fail "the file in the folder's place was changed"
kill -0 "$pid" 2>/dev/null || fail "the program ended"

kill -TERM "$pid"
wait_for_end
pid=
echo "1 passed, 0 failed"
