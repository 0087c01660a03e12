#!/usr/bin/env bash
# Runs pulse_sound_xvfb.cpp's binary against a PulseAudio of its own: a user
# daemon in a temporary runtime folder, with a null sink as the default.
# Skipped (77) where pulseaudio or its tools are missing.
#   pulse_sound.sh BINARY
set -u
binary=${1:?usage: pulse_sound.sh BINARY}
for tool in pulseaudio pactl parec; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (scripts/install-deps.sh)"; exit 77; }
done
work=$(mktemp -d)
daemon=
cleanup() {
  [ -n "$daemon" ] && kill "$daemon" 2>/dev/null && wait "$daemon" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config"
mkdir -m 700 "$XDG_RUNTIME_DIR"
cat >"$work/default.pa" <<'PA'
load-module module-native-protocol-unix
load-module module-null-sink sink_name=lumina rate=44100 channels=2
set-default-sink lumina
PA
pulseaudio -n -F "$work/default.pa" --daemonize=no --exit-idle-time=-1 --disable-shm=yes \
  --log-target=file:"$work/pulse.log" &
daemon=$!
for i in $(seq 1 100); do
  pactl info >/dev/null 2>&1 && break
  kill -0 "$daemon" 2>/dev/null || break
  sleep 0.05
done
pactl info >/dev/null 2>&1 || { cat "$work/pulse.log"; echo "skipped: pulseaudio does not start here"; exit 77; }
SDL_AUDIODRIVER=pulseaudio "$binary"
