#!/usr/bin/env bash
# The player beside two general-purpose players from Debian's packages
# (onscripter, renpy) and the bare-SDL floor, all under Xvfb and measured
# from outside in the same way (bench/peers/probe.cpp):
#   first frame  start until a mapped window shows a picture (ours: the title menu)
#   idle CPU     utime+stime over 10 s while waiting for the reader, % of a core
#   resident     VmRSS (and Pss) at the wait, summed over the process tree
# Each player plays the same tiny story (bench/peers/story.cpp): a background,
# one sprite, one 40-character message, then a wait. Ours is walked there
# from its title menu with one click on New. Ours also plays the shipped
# story ("shipped"): its first sound plays and ends before the idle span is
# measured at the next waiting message. One unmeasured warm-up run, then
# the medians of RUNS runs. Ren'Py runs through a small compatibility shim
# for this Python (bench/peers/renpy_shim); the table says why where it fails.
# At the end, each goal of the round is printed as met or missed.
#
#   bash bench/peers/run-peers.sh [RUNS]       (default 5)
#   LN_PEERS_BUILD=dir   build folder (default build-peers); LN_PEERS_JOBS build jobs (default 4)
#   LN_PEERS_IDLE_MS     idle span measured (default 10000)
#   LN_PEERS_SETTLE_MS   time left after the first frame (and click) before it (default 6000)
#   LN_PEERS_SOUND_SETTLE_MS  the same for the shipped story, long enough for
#                        its 2 s wait, its first sound (4 s) and the message (default 10000)
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-5}
build=${LN_PEERS_BUILD:-$repo/build-peers}
idle_ms=${LN_PEERS_IDLE_MS:-10000}
settle_ms=${LN_PEERS_SETTLE_MS:-6000}
sound_settle_ms=${LN_PEERS_SOUND_SETTLE_MS:-10000}

say() { echo "run-peers: $*" >&2; }

# ---- the peers and the tools, from Debian's packages ----------------------------
packages=(onscripter renpy xvfb xdotool x11-utils fonts-ipafont-gothic)
missing=()
for p in "${packages[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  say "installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" >&2
fi

# ---- our programs ---------------------------------------------------------------
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=(peers_floor peers_story peers_probe)
have_ours=0
cmake --build "$build" --target help >"$build/peers-targets.txt"
if grep -q '^\.\.\. lumina_nocturne$' "$build/peers-targets.txt"; then
  have_ours=1
  targets+=(lumina_nocturne ln_art ln_story)
fi
for t in "${targets[@]}"; do
  cmake --build "$build" --target "$t" -j "${LN_PEERS_JOBS:-4}" >/dev/null 2>"$build/peers-build-$t.log" ||
    { say "cannot build $t (see $build/peers-build-$t.log)"; [ "$t" = lumina_nocturne ] && have_ours=0; }
done
bin=$build/bench/peers
for t in floor peers_story peers_probe; do
  [ -x "$bin/$t" ] || { say "$bin/$t is missing"; exit 1; }
done

work=$(mktemp -d /tmp/ln-peers.XXXXXX)
trap 'rm -rf "$work"' EXIT
"$bin/peers_story" "$work/stories"
font=$(fc-match -f '%{file}' 'IPAGothic:lang=ja')
cp "$font" "$work/stories/onscripter/default.ttf"
if [ "$have_ours" = 1 ] && [ -x "$build/lumina/lumina_nocturne" ]; then
  # A copy of the runnable folder with the tiny story as its prologue: the
  # app folder is the executable's folder.
  cp -r "$build/lumina" "$work/ours"
  cp "$work/stories/ours/dat/"* "$work/ours/dat/"
  cp "$work/stories/ours/img/"* "$work/ours/img/"
  cp -r "$build/lumina" "$work/shipped"
else
  have_ours=0
  say "our program is not built yet ($build/lumina/lumina_nocturne): its column stays empty"
fi

# ---- one run --------------------------------------------------------------------
# measure NAME ARGS... : one probe run on a fresh Xvfb and fresh home; appends
# "first cpu rss pss" to $work/NAME.txt, or notes the failure.
measure() {
  local name=$1
  shift
  local home fdfile xpid display out
  home=$(mktemp -d "$work/home.XXXXXX")
  fdfile=$home/display
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
  xpid=$!
  for _ in $(seq 100); do [ -s "$fdfile" ] && break; sleep 0.05; done
  display=:$(head -n1 "$fdfile")
  if out=$(cd "$home" && env -u WAYLAND_DISPLAY DISPLAY="$display" HOME="$home" XDG_CONFIG_HOME="$home/config" \
      XDG_DATA_HOME="$home/data" SDL_AUDIODRIVER=dummy "$bin/peers_probe" --settle-ms "$settle_ms" \
      --idle-ms "$idle_ms" --shot "$work/$name.ppm" "$@" 2>"$home/stderr"); then
    echo "$out" | sed -E 's/[a-z_]+=//g' >>"$work/$name.txt"
  else
    local why
    why=$(grep -v '^$' "$home/stderr" | tail -n 1)
    # renpy leaves its reason in the game folder.
    if [ "$name" = renpy ] && [ -f "$work/stories/renpy/game/traceback.txt" ]; then
      why="$why; traceback.txt: $(grep -m1 -E "^[A-Za-z]+Error" "$work/stories/renpy/game/traceback.txt")"
    fi
    echo "$name: $why" >>"$work/failures.txt"
  fi
  kill "$xpid" 2>/dev/null || true
  wait "$xpid" 2>/dev/null || true
}

play() {
  case $1 in
    ours) measure ours --click 150,125 -- "$work/ours/lumina_nocturne" ;;
    shipped) measure shipped --click 150,125 --settle-ms "$sound_settle_ms" -- "$work/shipped/lumina_nocturne" ;;
    onscripter) measure onscripter -- /usr/games/onscripter -r "$work/stories/onscripter" ;;
    renpy) measure renpy -- env PYTHONPATH="$repo/bench/peers/renpy_shim${PYTHONPATH:+:$PYTHONPATH}" \
      /usr/games/renpy "$work/stories/renpy" ;;
    floor) measure floor -- "$bin/floor" ;;
  esac
}

players=(onscripter renpy floor)
[ "$have_ours" = 1 ] && players=(ours shipped "${players[@]}")
for p in "${players[@]}"; do
  say "$p: warm-up run"
  play "$p"
  rm -f "$work/$p.txt"
  [ -f "$work/failures.txt" ] && grep -q "^$p:" "$work/failures.txt" && { say "$p does not start: $(grep "^$p:" "$work/failures.txt" | tail -n1)"; continue; }
  for r in $(seq "$runs"); do
    say "$p: run $r of $runs"
    play "$p"
  done
done

# ---- the table ------------------------------------------------------------------
# median FILE COLUMN
median() {
  [ -s "$1" ] || { echo "-"; return; }
  cut -d' ' -f"$2" "$1" | sort -g | awk '{v[NR]=$1} END {if (NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'
}
declare -A first cpu rss pss
for p in ours shipped onscripter renpy floor; do
  first[$p]=$(median "$work/$p.txt" 1)
  cpu[$p]=$(median "$work/$p.txt" 2)
  rss[$p]=$(median "$work/$p.txt" 3)
  pss[$p]=$(median "$work/$p.txt" 4)
done
mib() { [ "$1" = - ] && echo - || awk -v k="$1" 'BEGIN {printf "%.1f", k/1024}'; }
ratio() { { [ "$1" = - ] || [ "$2" = - ]; } && echo - || awk -v a="$1" -v b="$2" 'BEGIN {if (b == 0) print "inf"; else printf "%.2f", a/b}'; }

echo
echo "Medians of $runs runs under Xvfb (1280x1024x24), $(nproc) cores, idle span ${idle_ms} ms"
echo "(shipped: ours on the shipped story, measured at the first wait after its first sound)"
row() { printf '%-26s %10s %10s %10s %10s %10s\n' "$@"; }
row "" ours shipped onscripter renpy floor
row "first frame (ms)" "${first[ours]}" "${first[shipped]}" "${first[onscripter]}" "${first[renpy]}" "${first[floor]}"
row "idle CPU (% of a core)" "${cpu[ours]}" "${cpu[shipped]}" "${cpu[onscripter]}" "${cpu[renpy]}" "${cpu[floor]}"
row "resident VmRSS (MiB)" "$(mib "${rss[ours]}")" "$(mib "${rss[shipped]}")" "$(mib "${rss[onscripter]}")" \
  "$(mib "${rss[renpy]}")" "$(mib "${rss[floor]}")"
row "proportional Pss (MiB)" "$(mib "${pss[ours]}")" "$(mib "${pss[shipped]}")" "$(mib "${pss[onscripter]}")" \
  "$(mib "${pss[renpy]}")" "$(mib "${pss[floor]}")"
echo
verdict() { # VALUE OP LIMIT
  [ "$1" = - ] && { echo "not measured"; return; }
  awk -v v="$1" -v l="$3" -v op="$2" 'BEGIN {ok = (op == ">=") ? (v >= l) : (v <= l); print ok ? "met" : "MISSED"}'
}
goal() { printf '%-62s %8s  %s\n' "$1" "$2" "$(verdict "$2" "$3" "$4")"; }
worst_cpu=-
for p in ours shipped; do
  [ "${cpu[$p]}" = - ] && continue
  worst_cpu=$(awk -v a="$worst_cpu" -v b="${cpu[$p]}" 'BEGIN {print (a == "-" || b > a) ? b : a}')
done
# 0.0 % over the span: not one clock tick of CPU time.
goal "idle CPU at the waits, after sounds too (goal 0.0 %)" "$worst_cpu" '<=' 0
goal "first frame: ours / floor (goal <= 1.0)" "$(ratio "${first[ours]}" "${first[floor]}")" '<=' 1.0
goal "first frame: onscripter / ours (goal >= 3)" "$(ratio "${first[onscripter]}" "${first[ours]}")" '>=' 3
goal "Pss at a key wait, shipped story: ours / onscripter (goal <= 0.5)" \
  "$(ratio "${pss[shipped]}" "${pss[onscripter]}")" '<=' 0.5
printf '%-62s %8s\n' "resident: ours / onscripter" "$(ratio "${rss[ours]}" "${rss[onscripter]}")"
printf '%-62s %8s\n' "first frame: renpy / ours" "$(ratio "${first[renpy]}" "${first[ours]}")"
printf '%-62s %8s\n' "resident: ours / renpy" "$(ratio "${rss[ours]}" "${rss[renpy]}")"
[ "${first[renpy]}" = - ] && echo "renpy: no figures; its failure is listed below"
if [ -f "$work/failures.txt" ]; then
  echo
  echo "Runs that failed:"
  sort -u "$work/failures.txt" | sed 's/^/  /'
fi
if [ -n "${LN_PEERS_SHOTS:-}" ]; then
  mkdir -p "$LN_PEERS_SHOTS"
  cp "$work"/*.ppm "$LN_PEERS_SHOTS/" 2>/dev/null || true
fi
