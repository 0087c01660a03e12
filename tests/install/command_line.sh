#!/usr/bin/env bash
# The command line of the game and of the story checker: what each argument
# prints on which stream, and the exit status. No display: an argument that
# should end the program before any window must end it before SDL is asked.
#   command_line.sh GAME STORY_CHECK VERSION
set -u
game=${1:?usage: command_line.sh GAME STORY_CHECK VERSION}
checker=${2:?usage: command_line.sh GAME STORY_CHECK VERSION}
version=${3:?usage: command_line.sh GAME STORY_CHECK VERSION}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0 passed=0

# expect STATUS STDOUT_PATTERN STDERR_PATTERN PROGRAM ARGS...
# A pattern of "-" means the stream must stay empty.
expect() {
  local status=$1 out_pattern=$2 err_pattern=$3
  shift 3
  env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$work/config" timeout 20 "$@" >"$work/out" 2>"$work/err"
  local got=$? problem=
  [ "$got" -eq "$status" ] || problem="exit status $got, not $status"
  for stream in out err; do
    local pattern=$out_pattern
    [ $stream = err ] && pattern=$err_pattern
    if [ "$pattern" = - ]; then
      [ -s "$work/$stream" ] && problem+=" std$stream is not empty"
    else
      grep -qE -- "$pattern" "$work/$stream" || problem+=" std$stream lacks /$pattern/"
    fi
  done
  if [ -n "$problem" ]; then
    echo "FAIL: $(basename "$1") ${*:2}:$problem"
    sed 's/^/  out| /' "$work/out"
    sed 's/^/  err| /' "$work/err"
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
}

v=${version//./\\.}
expect 0 '^Usage: lumina_nocturne \[OPTION\]' - "$game" --help
expect 0 '^  --version ' - "$game" -h
expect 0 "^lumina_nocturne $v\$" - "$game" --version
expect 0 '^Usage:' - "$game" --chapter 1 --help
expect 2 - 'unknown argument "--bogus".*|^Usage: lumina_nocturne' "$game" --bogus
expect 2 - '^Usage: lumina_nocturne' "$game" play
expect 2 - 'takes no value' "$game" --help=yes
expect 2 - 'not a chapter number' "$game" --chapter 9
expect 2 - 'needs --chapter' "$game" --line 3
expect 2 - 'takes no value' "$game" --continue=yes
expect 2 - 'do not go together' "$game" --continue --chapter 1
# -- ends the options: what follows is no option, and the game takes nothing else.
expect 2 - 'unexpected argument "--help" after --' "$game" -- --help
expect 2 - 'unexpected argument "s00" after --' "$game" --chapter 1 -- s00
expect 1 - 'cannot open the display' "$game" --chapter 1 --
expect 0 '^Usage: story_check FOLDER' - "$checker" --help
expect 0 "^story_check $v\$" - "$checker" --version
expect 2 - '^Usage: story_check' "$checker"
expect 2 - 'unknown option "-x"' "$checker" -x
expect 2 - 'one data folder' "$checker" a b

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
