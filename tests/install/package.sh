#!/usr/bin/env bash
# The Debian package: built from the sources (scripts/build-deb.sh, which
# also runs lintian and fails on any error), its run-time dependencies and
# suggestions named, the story's picture names explained to lintian,
# and, unpacked with dpkg-deb -x into a temporary root, the game found there
# and started to its title menu. Runs under xvfb-run.
#   package.sh SOURCE_DIR WORK_DIR
set -u
source_dir=${1:?usage: package.sh SOURCE_DIR WORK_DIR}
work=${2:?usage: package.sh SOURCE_DIR WORK_DIR}
for tool in dpkg-buildpackage dh lintian fakeroot xdotool import identify; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (scripts/install-deps.sh test)"; exit 77; }
done
fail() {
  echo "FAIL: $*"
  exit 1
}
source "$(dirname "$0")/title_window.sh"
rm -rf "$work"
mkdir -p "$work"
trap 'kill_program; rm -rf "$work/root" "$work/deb/src"' EXIT

bash "$source_dir/scripts/build-deb.sh" "$work/deb" >"$work/build.log" 2>&1 ||
  fail "the package build or lintian failed: $(tail -40 "$work/build.log")"
echo "--- lintian:"
sed -n '/^build-deb: /,$p' "$work/build.log" | tail -n +2
deb=$(ls "$work"/deb/lumina-nocturne_*.deb)
[ -f "$deb" ] || fail "no package in $work/deb"

depends=$(dpkg-deb -f "$deb" Depends)
for needed in 'libsdl2-2.0-0' 'libpng16-16' 'libgif7' 'libjpeg62-turbo' 'libfreetype6' 'libfontconfig1' \
  'libglib2.0-0' 'fonts-ipafont-gothic | fonts-japanese-gothic'; do
  grep -qF "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
# Speech is offered, not required.
[ "$(dpkg-deb -f "$deb" Suggests)" = "speech-dispatcher, speech-dispatcher-espeak-ng" ] ||
  fail "Suggests is \"$(dpkg-deb -f "$deb" Suggests)\""
# The extensionless story pictures are explained to lintian, which then
# holds nothing against them, pedantic as it may be.
overrides=$(lintian --pedantic --show-overrides "$deb" 2>&1)
grep -q '^O: .*image-file-has-unexpected-name' <<<"$overrides" || fail "no override for the story's picture names"
! grep -q '^[EWP]: .*image-file-has-unexpected-name' <<<"$overrides" ||
  fail "lintian still finds the picture names unexpected: $(grep -m3 image-file <<<"$overrides")"
# Sound is SDL's own audio: no mixer library comes along.
! grep -qF 'libsdl2-mixer' <<<"$depends" || fail "Depends names the mixer: $depends"

dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x failed"
program=$work/root/usr/games/lumina_nocturne
[ -x "$program" ] || fail "the package holds no usr/games/lumina_nocturne"
mkdir -p "$work/elsewhere" "$work/config"
start_to_title "$work/elsewhere" "$work/config" "$program"
check_title_picture "$work/title.png"
stop_program
echo "package $(basename "$deb"): $(stat -c %s "$deb") bytes, Installed-Size $(dpkg-deb -f "$deb" Installed-Size) KiB"
echo "1 passed, 0 failed"
