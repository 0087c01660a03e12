#!/usr/bin/env bash
# Self-voicing in real windows (run under xvfb-run) with a speech service
# that started but never answers: V, Enter, the player's close box and the
# title menu's are each taken on time, and the service is given up after a
# second with one line. Each step's time is printed.
#   silent_speech.sh PROGRAM HELPER
set -u
program=${1:?usage: silent_speech.sh PROGRAM HELPER}
helper=${2:?usage: silent_speech.sh PROGRAM HELPER}
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
need_tools xdotool import md5sum
on_time_ms=700
# The process's own end also runs the sanitizers' leak check in that build.
end_ms=3000

"$helper" serve >"$work/address" &
service=$!
trap 'kill "$service" 2>/dev/null; cleanup' EXIT
for i in $(seq 1 50); do [ -s "$work/address" ] && break; sleep 0.1; done
[ -s "$work/address" ] || fail "the silent service did not start"

# A story of three waiting messages, from a copy of the program's folder.
cp -r "$(dirname "$program")" "$work/game"
printf '8 1 A,one\r\n8 1 B,two\r\n8 1 C,three\r\n' >"$work/game/dat/s00"
mkdir -p "$work/config"
(cd "$work/game" && SPEECHD_ADDRESS="$(cat "$work/address")" XDG_CONFIG_HOME="$work/config" \
  exec "./$(basename "$program")" >"$work/program.log" 2>&1) &
pid=$!

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# A fingerprint of the region WxH+X+Y of a window's picture.
region() { import -window "$1" -crop "$2" +repage rgb:- 2>/dev/null | md5sum; }
# Waits until the region shows the same twice in a row (the text written out).
settled() {
  local last=$(region "$1" "$2") now
  for i in $(seq 1 50); do
    sleep 0.15
    now=$(region "$1" "$2")
    [ "$now" = "$last" ] && return 0
    last=$now
  done
  return 1
}
# Milliseconds from $start until the region differs from $3; fails past on_time_ms.
until_changed() {
  local now
  while now=$(now_ms); [ $((now - start)) -le $on_time_ms ]; do
    [ "$(region "$1" "$2")" != "$3" ] && { echo $((now - start)); return 0; }
    sleep 0.02
  done
  return 1
}
until_gone() { # the window $1, or the program when $1 is empty; from $start, within $2 ms
  local now
  while now=$(now_ms); [ $((now - start)) -le $2 ]; do
    if [ -n "$1" ]; then xdotool getwindowname "$1" >/dev/null 2>&1 || { echo $((now - start)); return 0; }
    else kill -0 "$pid" 2>/dev/null || { echo $((now - start)); return 0; }; fi
    sleep 0.02
  done
  return 1
}

title=$(wait_for_window "") || fail "the title menu did not appear"
xdotool mousemove --window "$title" 150 125 click 1
player=$(wait_for_window "ルミナ ノクターン") || fail "New did not open the player"
marker=17x16+580+500
for i in $(seq 1 100); do
  [ "$(region "$player" "$marker")" != "$(region "$player" 17x16+560+500)" ] && break
  sleep 0.1
done
band=605x121+0+400
settled "$player" "$band" || fail "the first message never stood still"

notice=200x24+0+0
before=$(region "$player" "$notice")
start=$(now_ms)
xdotool key --window "$player" v
ms=$(until_changed "$player" "$notice" "$before") || fail "V: no notice within $on_time_ms ms"
echo "V: notice after $ms ms"

before=$(region "$player" "$band")
start=$(now_ms)
xdotool key --window "$player" Return
ms=$(until_changed "$player" "$band" "$before") || fail "Enter: the message did not move on within $on_time_ms ms"
echo "Enter: next message after $ms ms"

sleep 1.5 # past the second the service has to answer
[ "$(grep -c 'speech: the speech service does not answer' "$work/program.log")" = 1 ] ||
  fail "the service was not given up with one line"

start=$(now_ms)
"$helper" close "$player"
ms=$(until_gone "$player" $on_time_ms) || fail "the player's close box was not taken within $on_time_ms ms"
echo "the player's close box: gone after $ms ms"
start=$(now_ms)
"$helper" close "$title"
ms=$(until_gone "" $end_ms) || fail "the program did not end within $end_ms ms of the title menu's close box"
echo "the title menu's close box: the program ended after $ms ms"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
[ "$(grep -c '^speech:' "$work/program.log")" = 1 ] || fail "more than one line about speech"
echo "1 passed, 0 failed"
