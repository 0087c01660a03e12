#!/usr/bin/env bash
# cmake --install into a temporary DESTDIR: the tree holds the program, its
# data, the desktop entry, the icons, the metainfo and the manual page; the
# desktop files validate, the manual page renders without a warning, and the
# installed program, started from another working directory, finds its data
# through its prefix and shows its title menu in a window whose class the
# desktop entry names; scripts/uninstall.sh (make uninstall) then leaves
# nothing of it behind. Runs under xvfb-run.
#   install_tree.sh BUILD_DIR
set -u
build=${1:?usage: install_tree.sh BUILD_DIR}
for tool in xdotool xprop import identify desktop-file-validate appstreamcli groff man; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (scripts/install-deps.sh test)"; exit 77; }
done
work=$(mktemp -d)
fail() {
  echo "FAIL: $*"
  exit 1
}
source "$(dirname "$0")/title_window.sh"
trap 'kill_program; rm -rf "$work"' EXIT

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  fail "cmake --install: $(cat "$work/install.log")"
usr=$work/root/usr
share=$usr/share

for file in bin/lumina_nocturne share/lumina-nocturne/dat/s00 share/lumina-nocturne/dat/s05 \
  share/lumina-nocturne/img/back01 share/lumina-nocturne/snd/chime.wav share/lumina-nocturne/art/title.png \
  share/applications/lumina-nocturne.desktop share/metainfo/org.example.lumina_nocturne.metainfo.xml \
  share/man/man6/lumina_nocturne.6 share/icons/hicolor/scalable/apps/lumina-nocturne.svg; do
  [ -s "$usr/$file" ] || fail "the install tree lacks $file"
done
[ -x "$usr/bin/lumina_nocturne" ] || fail "bin/lumina_nocturne is not executable"
for size in 16 22 24 32 48 64 128 256 512; do
  icon=$share/icons/hicolor/${size}x${size}/apps/lumina-nocturne.png
  [ -s "$icon" ] || fail "no $size px icon"
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "$icon is $(identify -format '%wx%h' "$icon")"
done
svg=$share/icons/hicolor/scalable/apps/lumina-nocturne.svg
grep -q '<svg' "$svg" && ! grep -q '<image' "$svg" || fail "the scalable icon is no vector picture"

desktop=$share/applications/lumina-nocturne.desktop
out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ] || fail "desktop-file-validate: $out"
grep -qx 'Exec=lumina_nocturne' "$desktop" || fail "Exec does not name the program: $(grep ^Exec= "$desktop")"
grep -qx 'Actions=Continue;' "$desktop" && grep -qx 'Exec=lumina_nocturne --continue' "$desktop" ||
  fail "the desktop entry has no Continue action starting lumina_nocturne --continue"
out=$(appstreamcli validate --no-net "$share/metainfo/org.example.lumina_nocturne.metainfo.xml" 2>&1) ||
  fail "appstreamcli validate: $out"
man=$share/man/man6/lumina_nocturne.6
out=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$man" 2>&1) && [ -z "$out" ] || fail "groff: $out"
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$man" 2>/dev/null | grep -q 'lumina_nocturne - a visual novel' ||
  fail "man -l does not render the manual page"

mkdir -p "$work/elsewhere" "$work/config"
start_to_title "$work/elsewhere" "$work/config" "$usr/bin/lumina_nocturne"
check_title_picture "$work/title.png"
class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
xprop -id "$title" WM_CLASS | grep -q "\"$class\"" ||
  fail "the window's class is $(xprop -id "$title" WM_CLASS), the desktop entry says \"$class\""
stop_program

# make uninstall: every installed file goes, and the data folder with it;
# a folder of the tree's that held something else keeps that.
touch "$share/applications/another.desktop"
DESTDIR="$work/root" bash "$(dirname "$0")/../../scripts/uninstall.sh" "$build" >"$work/uninstall.log" 2>&1 ||
  fail "uninstall: $(cat "$work/uninstall.log")"
left=$(find "$work/root" -type f ! -name another.desktop)
[ -z "$left" ] || fail "uninstall left $left"
[ ! -e "$share/lumina-nocturne" ] || fail "uninstall left the data folder $share/lumina-nocturne"
[ -f "$share/applications/another.desktop" ] || fail "uninstall removed a file it had not installed"
echo "installed program: title menu after $first_frame_ms ms"
echo "1 passed, 0 failed"
