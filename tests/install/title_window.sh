# Sourced by the tests that start an installed program on an X server (under
# xvfb-run): start_to_title starts it with a fresh settings store and waits
# for its title menu; stop_program ends it by its process id and checks that
# it ended well. Both report through fail(), which the test defines.
pid=
title=

# start_to_title WORKING_DIR CONFIG_DIR PROGRAM: sets pid and title (the
# window id), and first_frame_ms, the time until the menu was mapped.
start_to_title() {
  local dir=$1 config=$2 program=$3 i id start
  start=$(date +%s%N)
  (cd "$dir" && XDG_CONFIG_HOME="$config" exec "$program") >"$config/program.log" 2>&1 &
  pid=$!
  for i in $(seq 1 150); do
    for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      [ -z "$(xdotool getwindowname "$id" 2>/dev/null)" ] || continue
      title=$id
      first_frame_ms=$((($(date +%s%N) - start) / 1000000))
      local geometry
      geometry=$(xdotool getwindowgeometry "$title" | sed -n 's/.*Geometry: //p')
      [ "$geometry" = 300x300 ] || fail "the title menu is $geometry, not 300x300"
      return 0
    done
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its title menu: $(cat "$config/program.log")"
    sleep 0.2
  done
  fail "the title menu did not appear: $(cat "$config/program.log")"
}

stop_program() {
  local i status
  kill -TERM "$pid"
  for i in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end on SIGTERM"
  wait "$pid"
  status=$?
  pid=
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

kill_program() { [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; }

# The title menu shows its picture (read from the data folder), not a flat
# ground: more than a few colours once it has been drawn.
check_title_picture() {
  local file=$1 i
  for i in $(seq 1 50); do
    import -window "$title" "$file" 2>/dev/null && [ "$(identify -format '%k' "$file")" -gt 16 ] && return 0
    sleep 0.2
  done
  fail "the title menu shows next to nothing (is its data folder found?)"
}
