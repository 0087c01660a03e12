#!/usr/bin/env bash
# The program in real windows under a real window manager (openbox), on an
# X server started by xvfb-run, driven by xdotool and photographed with
# ImageMagick. One scenario a run:
#   window_manager_xvfb.sh PROGRAM OUT_DIR fullscreen|fixed|nowm|dense|focus|version|hover
# fullscreen (a 1920x1080 screen): F11 fills the screen at 2x centred on
#   black; a click on ▼'s doubled place types the next message, its text
#   drawn at the screen's resolution; a click at a doubled position reaches
#   the stage and the settings
#   dialog opens over the player at 2x; Alt+Enter is Enter, F11 gives the
#   window back.
# fixed (1920x1200): the player and the title menu keep their size when
#   asked for another, and tell the window manager so.
# nowm (1920x1080, no window manager): F11 fills the screen by itself at 2x,
#   and a second F11 gives the window back as it was.
# dense (1920x1080, Xft.dpi 192): the title menu, the player, the profile
#   screen and every dialog lie wholly on the screen, those placed in its
#   centre centred with the window manager's frame counted; clicking the
#   title menu behind the player gives the keyboard to the player. Then at
#   LUMINA_SCALE=3 the profile screen and the player come down to 2x.
# focus: with another client holding the keyboard, the name entry opens
#   without taking it.
# version: the version box's title is not cut by the window manager.
# hover: the title menu's hover image stays when the pointer leaves; the
#   windows' class is the desktop entry's, whatever the executable's name;
#   the titleless menu has a thin frame.
set -u
program=${1:?usage: window_manager_xvfb.sh PROGRAM OUT_DIR SCENARIO}
out=${2:?usage: window_manager_xvfb.sh PROGRAM OUT_DIR SCENARIO}
scenario=${3:?usage: window_manager_xvfb.sh PROGRAM OUT_DIR SCENARIO}
for tool in openbox xdotool xprop xwininfo import convert compare identify xmessage; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (scripts/install-deps.sh test)"; exit 77; }
done
mkdir -p "$out"
work=$(mktemp -d)
pid= wm= other=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  [ -n "$other" ] && kill "$other" 2>/dev/null
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL ($scenario): $*"
  import -window root "$out/wm-$scenario-failed.png" 2>/dev/null && echo "screen: $out/wm-$scenario-failed.png"
  echo "--- program output:"
  cat "$work/program.log" 2>/dev/null
  exit 1
}

if [ "$scenario" != nowm ]; then
  openbox >"$work/openbox.log" 2>&1 &
  wm=$!
  for i in $(seq 1 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"
fi

# The program runs from a copy of its folder, so a scenario can give it a
# story of its own, with an empty settings store.
cp -r "$(dirname "$program")" "$work/game"
mkdir -p "$work/config/lm_nocturne"
exe=$(basename "$program")
start_program() {
  (cd "$work/game" && XDG_CONFIG_HOME="$work/config" exec "./$exe" "$@" >>"$work/program.log" 2>&1) &
  pid=$!
}

# A visible window of the program whose name is $1 ("" for the nameless
# ones), other than the windows $2... (ids).
window_named() {
  local id name=$1
  shift
  for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    case " $* " in *" $id "*) continue ;; esac
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$name" ] && { echo "$id"; return 0; }
  done
  return 1
}
wait_for() { # command... : until it succeeds, 20 s at most
  local i
  for i in $(seq 1 100); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
no_window() { ! window_named "$@" >/dev/null; }
find_window() { wait_for window_named "$@" >/dev/null && window_named "$@"; }
window_size() { xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: //p'; }
# The client area's top left corner on the screen.
window_place() { xwininfo -id "$1" | sed -n 's/.*Absolute upper-left [XY]: *//p' | tr '\n' ' '; echo; }
size_is() { [ "$(window_size "$1")" = "$2" ]; }
shot() { import -window "$1" "$2" 2>/dev/null; }
# The colour of pixel x,y of an image, as "r,g,b" (0-255).
pixel() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:; }
# Pixels that differ between two images of the same size.
differing() { compare -metric AE "$1" "$2" null: 2>&1 | sed 's/ .*//'; }
# How many pixels of the region WxH+X+Y are bluish (the hover lettering).
blue_pixels() {
  convert "$1" -crop "$2" +repage -fx '(b > r + 0.2 && b > g + 0.1) ? 1 : 0' -format '%[fx:int(mean*w*h+0.5)]' info:
}
has_blue_marker() { # the player's ▼ (RGB 33, 94, 218) at 580,500, 17 x 16; or in region $2
  shot "$1" "$work/marker.png" && [ "$(blue_pixels "$work/marker.png" "${2:-17x16+580+500}")" -gt 10 ]
}
# Whether an image is its top-left quarter enlarged 2x: every 2x2 block one colour.
is_doubled() {
  convert "$1" -sample 50% -sample 200% "$work/redoubled.png"
  [ "$(differing "$1" "$work/redoubled.png")" = 0 ]
}
# The player's picture with its message band (0,400 605x121 at 1x; text is
# drawn sharp there at 2x) painted black; $3 is the scale.
without_band() {
  convert "$1" -fill black -draw "rectangle 0,$((400 * $3)) $((605 * $3 - 1)),$((521 * $3 - 1))" "$2"
}
# Whether the 2x picture $1 is the 1x picture $2 doubled, but the band.
doubled_but_band() {
  without_band "$1" "$work/doubled-stage.png" 2
  without_band "$2" "$work/own-stage.png" 1
  convert "$work/doubled-stage.png" -sample 50% "$work/halved.png"
  [ "$(differing "$work/halved.png" "$work/own-stage.png")" = 0 ] && is_doubled "$work/doubled-stage.png"
}
# Of the aligned 2x2 blocks of an image that hold ink (a pixel that is not
# white), how many in a hundred are one colour: the text of a band drawn at
# 2x is sharp when that is below 50 (enlarged 1x text gives 100).
uniform_ink_blocks() {
  convert "$1" -sample 50% -sample 200% "$work/blocks.png"
  convert "$1" "$work/blocks.png" -compose difference -composite -threshold 0 -scale 50% -threshold 0 "$work/mixed.png"
  convert "$1" -negate -threshold 0 -scale 50% -threshold 0 "$work/inked.png"
  local inked mixed
  inked=$(convert "$work/inked.png" -format '%[fx:int(mean*w*h+0.5)]' info:)
  mixed=$(convert "$work/mixed.png" -format '%[fx:int(mean*w*h+0.5)]' info:)
  [ "$inked" -gt 0 ] || { echo 100; return; }
  echo $(((inked - mixed) * 100 / inked))
}

start_player() { # New on the title menu; the player's id once ▼ shows
  start_program "$@"
  title=$(find_window "") || fail "the title menu did not appear"
  xdotool mousemove --window "$title" 150 125 click 1
  player=$(find_window "ルミナ ノクターン") || fail "New did not open the player"
  wait_for has_blue_marker "$player" || fail "the player never showed ▼"
}

# The outer rectangle (frame included) of a window: "x y w h".
outer_rect() {
  local x y w h l r t b
  read -r x y < <(window_place "$1")
  read -r w h < <(window_size "$1" | tr x ' ')
  read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //' | tr -d ,)
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
# Window $1 ($2 names it) lies wholly on the 1920x1080 screen; with $3
# "centred", its outer centre is the screen's to 4 pixels.
on_screen() {
  local x y w h
  read -r x y w h < <(outer_rect "$1")
  echo "$2: outer ${w}x${h} at $x,$y"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1920 ] && [ $((y + h)) -le 1080 ] ||
    fail "$2 (outer ${w}x${h} at $x,$y) does not lie wholly on the screen"
  [ "${3:-}" = centred ] || return 0
  local dx=$((2 * x + w - 1920)) dy=$((2 * y + h - 1080))
  [ "${dx#-}" -le 8 ] && [ "${dy#-}" -le 8 ] || fail "$2 (outer ${w}x${h} at $x,$y) is not centred"
}

# On a title menu at scale $1: the profile (0, 280), closed by CLOSE (136,
# 472, 129 x 25), then New (119, 114). The profile screen and the player both
# come at 2x, wholly on the screen and centred.
profile_then_player() {
  local s=$1 what=$2
  xdotool mousemove --window "$title" $((50 * s)) $((288 * s)) click 1
  profile=$(find_window "" "$title") || fail "$what: no profile screen"
  wait_for size_is "$profile" 800x1000 || fail "$what: the profile screen is $(window_size "$profile"), not 800x1000"
  on_screen "$profile" "$what: the profile screen" centred
  xdotool mousemove --window "$profile" 400 968 click 1
  wait_for no_window "" "$title" || fail "$what: CLOSE did not close the profile screen"
  xdotool mousemove --window "$title" $((150 * s)) $((125 * s)) click 1
  player=$(find_window "ルミナ ノクターン") || fail "$what: New did not open the player"
  wait_for size_is "$player" 1210x1042 || fail "$what: the player is $(window_size "$player"), not 1210x1042"
  on_screen "$player" "$what: the player" centred
}

case "$scenario" in
dense)
  xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	192"
  # A story that asks for a name; every chapter reached, for Load and the profile.
  printf '8 0 ,one\r\nC\r\n8 0 ,two\r\n' >"$work/game/dat/s00"
  printf '[setting]\nChapter_no=5\n' >"$work/config/lm_nocturne/settings.ini"
  start_program
  title=$(find_window "") || fail "the title menu did not appear"
  wait_for size_is "$title" 600x600 || fail "the title menu is $(window_size "$title"), not 600x600 (2x)"
  on_screen "$title" "the title menu" centred
  # Version info (228, 281) at 2x: its box.
  xdotool mousemove --window "$title" 520 578 click 1
  box=$(find_window "ﾊﾞｰｼﾞｮﾝ情報") || fail "no version box"
  sleep 0.3
  on_screen "$box" "the version box" centred
  xdotool key Return
  wait_for no_window "ﾊﾞｰｼﾞｮﾝ情報" || fail "Enter left the version box open"
  # Load (119, 141): the chapter select, closed by its last button (8, 264).
  xdotool mousemove --window "$title" 300 300 click 1
  select=$(find_window "" "$title") || fail "no chapter select"
  sleep 0.3
  on_screen "$select" "the chapter select" centred
  xdotool mousemove --window "$select" 300 550 click 1
  wait_for no_window "" "$title" || fail "the chapter select did not close"
  profile_then_player 2 "at 192 dpi"
  wait_for has_blue_marker "$player" 34x32+1160+1000 || fail "the player never showed ▼"
  import -window root "$out/wm-dense-player.png"
  # The player moved aside uncovers the title menu; a click on it gives the
  # keyboard to the player, and Enter then moves the story on.
  read -r px py _ < <(outer_rect "$player")
  xdotool windowmove "$player" -900 0
  sleep 0.5
  read -r tx ty < <(window_place "$title")
  xdotool mousemove $((tx + 550)) $((ty + 300)) click 1
  sleep 0.5
  [ "$(xdotool getwindowfocus)" = "$player" ] || fail "a click on the title menu gave the keyboard to $(xdotool getwindowfocus), not the player ($player)"
  xdotool windowmove "$player" "$px" "$py"
  sleep 0.3
  on_screen "$player" "the player moved back" centred
  xdotool key Return
  entry=$(find_window "" "$title") || fail "Enter after the click on the title menu did not reach the player"
  sleep 0.3
  on_screen "$entry" "the name entry"
  xdotool key Return
  wait_for has_blue_marker "$player" 34x32+1160+1000 || fail "no ▼ after the name entry"
  # A click on the stage: the settings dialog, closed by OK (8, 264).
  xdotool mousemove --window "$player" 600 400 click 1
  dialog=$(find_window "" "$title") || fail "no settings dialog after a click on the stage"
  sleep 0.3
  on_screen "$dialog" "the settings dialog" centred
  import -window root "$out/wm-dense-settings.png"
  xdotool mousemove --window "$dialog" 296 552 click 1
  sleep 0.3
  kill -TERM "$pid"
  wait_for bash -c "! kill -0 $pid 2>/dev/null"
  # LUMINA_SCALE=3: the title menu at 3x, the profile screen and the player at 2x.
  LUMINA_SCALE=3 start_program
  title=$(find_window "") || fail "the title menu did not appear at LUMINA_SCALE=3"
  wait_for size_is "$title" 900x900 || fail "at LUMINA_SCALE=3 the title menu is $(window_size "$title")"
  on_screen "$title" "the title menu at 3x" centred
  profile_then_player 3 "at LUMINA_SCALE=3"
  ;;
fullscreen)
  start_player
  shot "$player" "$work/windowed.png"
  xdotool key --window "$player" F11
  wait_for size_is "$player" 1920x1080 || fail "F11 left the player at $(window_size "$player")"
  stored() { grep -q "^Fullscreen=$1" "$work/config/lm_nocturne/settings.ini" 2>/dev/null; }
  wait_for stored 1 || fail "the fullscreen choice was not stored"
  sleep 0.5
  import -window root "$out/wm-fullscreen.png"
  # 605 x 521 at 2x is 1210 x 1042, centred: from 355, 19.
  convert "$out/wm-fullscreen.png" -crop 1210x1042+355+19 +repage "$work/content.png"
  doubled_but_band "$work/content.png" "$work/windowed.png" || fail "the fullscreen picture is not the window at 2x from 355,19"
  for border in 354x1080+0+0 355x1080+1565+0 1920x19+0+0 1920x19+0+1061; do
    [ "$(convert "$out/wm-fullscreen.png" -crop "$border" +repage -format '%[fx:maxima.r+maxima.g+maxima.b]' info:)" = 0 ] ||
      fail "the border $border is not black"
  done
  # ▼ at 580..596, 500..515: a click on its doubled place moves the story on.
  xdotool mousemove 1531 1035 click 1
  sleep 0.3
  wait_for has_blue_marker "$player" 34x32+1515+1019 || fail "no ▼ after the click on ▼"
  import -window root "$work/advanced.png"
  [ "$(differing "$work/advanced.png" "$out/wm-fullscreen.png")" != 0 ] || fail "the click on ▼ changed nothing"
  # The message typed since (the band at 2x: msg1, 8,432 569x81) is drawn at the screen's resolution.
  convert "$work/advanced.png" -crop 1138x162+371+883 +repage "$out/wm-fullscreen-band.png"
  uniform=$(uniform_ink_blocks "$out/wm-fullscreen-band.png")
  [ "$uniform" -lt 50 ] || fail "the band's text is not sharp: $uniform % of its inked 2x2 blocks are one colour"
  echo "inked 2x2 blocks of one colour in the band: $uniform %"
  # The stage (0..604 x 0..400) at 2x: a click on it opens the settings dialog.
  xdotool mousemove 955 419 click 1
  dialog=$(find_window "" "$title") || fail "no settings dialog after a click on the stage"
  wait_for size_is "$dialog" 600x600 || fail "the settings dialog is $(window_size "$dialog"), not 600x600 (2x)"
  sleep 0.5
  import -window root "$out/wm-fullscreen-settings.png"
  shot "$dialog" "$work/dialog.png"
  # Below OK nothing is text: there the dialog is its 1x picture doubled.
  convert "$work/dialog.png" -crop 600x20+0+580 +repage "$work/dialog-foot.png"
  is_doubled "$work/dialog-foot.png" || fail "the settings dialog is not drawn at 2x"
  read -r dx dy < <(window_place "$dialog")
  # Centred over the player's content, as at 1x (the frame may move it a few pixels).
  [ $((dx + 300 - 960)) -le 4 ] && [ $((960 - dx - 300)) -le 4 ] && [ $((dy + 300 - 540)) -le 24 ] &&
    [ $((540 - dy - 300)) -le 24 ] || fail "the settings dialog sits at $dx,$dy, not centred over the player"
  # OK (8, 264, 281 x 25) at 2x closes it.
  xdotool mousemove --window "$dialog" 296 552 click 1
  wait_for bash -c "! xdotool getwindowname $dialog >/dev/null 2>&1 || ! xdotool search --onlyvisible --pid $pid | grep -qx $dialog" ||
    fail "OK at its doubled place did not close the settings dialog"
  # Alt+Enter is Enter: the story moves on and the screen stays filled.
  import -window root "$work/before-enter.png"
  xdotool key --window "$player" alt+Return
  sleep 0.5
  wait_for has_blue_marker "$player" 34x32+1515+1019 || fail "no ▼ after Alt+Enter"
  import -window root "$work/after-enter.png"
  [ "$(differing "$work/after-enter.png" "$work/before-enter.png")" != 0 ] || fail "Alt+Enter did not move the story on"
  size_is "$player" 1920x1080 || fail "Alt+Enter left fullscreen"
  xdotool key --window "$player" F11
  wait_for size_is "$player" 605x521 || fail "F11 left the player at $(window_size "$player")"
  wait_for stored 0 || fail "leaving fullscreen was not stored"
  ;;
fixed)
  start_player
  # The desktop is told the size cannot change: its least and most are the size.
  for id in "$title" "$player"; do
    hints=$(xprop -id "$id" WM_NORMAL_HINTS)
    min=$(echo "$hints" | sed -n 's/.*minimum size: *//p')
    max=$(echo "$hints" | sed -n 's/.*maximum size: *//p')
    [ -n "$min" ] && [ "$min" = "$max" ] || fail "window $id may be resized: $hints"
    actions=$(xprop -id "$id" _NET_WM_ALLOWED_ACTIONS)
    ! grep -qE '_NET_WM_ACTION_(RESIZE|MAXIMIZE)' <<<"$actions" || fail "window $id may be resized or maximised: $actions"
  done
  xdotool windowsize "$player" 1300 1100
  xdotool windowsize "$title" 900 900
  sleep 0.5
  size_is "$player" 605x521 || fail "the player took the size $(window_size "$player")"
  size_is "$title" 300x300 || fail "the title menu took the size $(window_size "$title")"
  xdotool key --window "$player" ctrl+0
  sleep 0.3
  size_is "$player" 605x521 || fail "Ctrl+0 changed the player to $(window_size "$player")"
  ;;
nowm)
  start_player
  shot "$player" "$work/windowed.png"
  read -r wx wy < <(window_place "$player")
  xdotool key --window "$player" F11
  wait_for size_is "$player" 1920x1080 || fail "F11 left the player at $(window_size "$player") with no window manager"
  sleep 0.5
  import -window root "$out/wm-nowm-fullscreen.png"
  convert "$out/wm-nowm-fullscreen.png" -crop 1210x1042+355+19 +repage "$work/content.png"
  doubled_but_band "$work/content.png" "$work/windowed.png" ||
    fail "with no window manager the fullscreen picture is not the window at 2x from 355,19"
  xdotool key --window "$player" F11
  wait_for size_is "$player" 605x521 || fail "the second F11 left the player at $(window_size "$player")"
  sleep 0.5
  [ "$(window_place "$player")" = "$wx $wy " ] || fail "the player came back at $(window_place "$player"), not $wx $wy"
  shot "$player" "$work/again.png"
  [ "$(differing "$work/again.png" "$work/windowed.png")" = 0 ] || fail "the player's picture is not as before fullscreen"
  ;;
focus)
  # A story that waits 3 seconds and then asks for the first hero's name.
  printf '0 3\r\nC\r\n' >"$work/game/dat/s00"
  start_program
  title=$(find_window "") || fail "the title menu did not appear"
  xdotool mousemove --window "$title" 150 125 click 1
  wait_for window_named "ルミナ ノクターン" >/dev/null || fail "New did not open the player"
  xmessage -title lumina-test-other -geometry 300x80+10+10 "another program" 2>/dev/null &
  other=$!
  other_id=$(wait_for xdotool search --onlyvisible --name lumina-test-other >/dev/null &&
    xdotool search --onlyvisible --name lumina-test-other | head -1) || fail "the other client did not appear"
  xdotool windowactivate --sync "$other_id" || fail "the other client could not take the focus"
  wait_for window_named "" "$title" >/dev/null || fail "the name entry did not open"
  sleep 1
  focused=$(xdotool getwindowfocus)
  import -window root "$out/wm-focus.png"
  [ "$focused" = "$other_id" ] || fail "the focus went from the other client ($other_id) to $focused"
  ;;
version)
  start_program
  title=$(find_window "") || fail "the title menu did not appear"
  # Version info: 228, 281, 67 x 16.
  xdotool mousemove --window "$title" 260 289 click 1
  box=$(find_window "ﾊﾞｰｼﾞｮﾝ情報") || fail "no version box"
  sleep 0.5
  # Its title bar (the 20 rows above its client area, as openbox draws it),
  # while it has the focus.
  read -r bx by < <(window_place "$box")
  read -r bw _ < <(window_size "$box" | tr x ' ')
  import -window root "$out/wm-version.png"
  convert "$out/wm-version.png" -crop "$((bw + 2))x20+$((bx - 1))+$((by - 20))" +repage "$work/box_title.png"
  # The same title on a wide window of another client, focused too: its
  # lettering must appear in the version box's title bar, glyph for glyph.
  xmessage -title "ﾊﾞｰｼﾞｮﾝ情報" -geometry 600x60+0+600 " " 2>/dev/null &
  other=$!
  ref=$(wait_for xdotool search --onlyvisible --name "ﾊﾞｰｼﾞｮﾝ情報" >/dev/null &&
    for id in $(xdotool search --onlyvisible --name "ﾊﾞｰｼﾞｮﾝ情報"); do [ "$id" != "$box" ] && echo "$id"; done | head -1)
  [ -n "$ref" ] || fail "the reference window did not appear"
  xdotool windowactivate --sync "$ref"
  sleep 0.5
  read -r rx ry < <(window_place "$ref")
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "400x20+$((rx + 100))+$((ry - 20))" +repage "$work/ref_title.png"
  # The lettering: the box around the white pixels of the reference's label.
  box_of_text=$(convert "$work/ref_title.png" -fx '(r > 0.9 && g > 0.9 && b > 0.9) ? 1 : 0' -format '%@' info:)
  convert "$work/ref_title.png" -crop "$box_of_text" +repage "$work/lettering.png"
  found=$(compare -metric AE -dissimilarity-threshold 1 -subimage-search "$work/box_title.png" "$work/lettering.png" null: 2>&1 | sed 's/ .*//')
  [ "$found" = 0 ] || fail "the version box's title is cut ($found pixels of its lettering differ; see $out/wm-version.png)"
  ;;
hover)
  mv "$work/game/$exe" "$work/game/renamed"
  exe=renamed
  start_program
  title=$(find_window "") || fail "the title menu did not appear"
  [ "$(xprop -id "$title" WM_CLASS)" = 'WM_CLASS(STRING) = "lumina_nocturne", "lumina_nocturne"' ] ||
    fail "the window's class is $(xprop -id "$title" WM_CLASS), not lumina_nocturne"
  # A titleless window gets the window manager's thin border, no title bar,
  # and keeps its client area.
  extents=$(xprop -id "$title" _NET_FRAME_EXTENTS | sed 's/.*= //')
  read -r left right top bottom < <(echo "$extents" | tr -d ,)
  [ "$left" -ge 1 ] && [ "$left" -le 4 ] && [ "$top" = "$left" ] && [ "$right" = "$left" ] && [ "$bottom" = "$left" ] ||
    fail "the title menu's frame is $extents, not a thin border"
  size_is "$title" 300x300 || fail "the title menu's client area is $(window_size "$title")"
  read -r tx ty < <(window_place "$title")
  # Version info: 228, 281, 67 x 16; its hover lettering is blue.
  xdotool mousemove --window "$title" 260 289
  sleep 0.5
  shot "$title" "$work/hover.png"
  [ "$(blue_pixels "$work/hover.png" 67x16+228+281)" -gt 20 ] || fail "no hover image over Version info"
  # Out through the right edge, in one jump.
  xdotool mousemove $((tx + 700)) $((ty + 289))
  sleep 0.5
  shot "$title" "$out/wm-hover-left.png"
  [ "$(blue_pixels "$out/wm-hover-left.png" 67x16+228+281)" -gt 20 ] || fail "the hover image went when the pointer left"
  ;;
*) fail "unknown scenario" ;;
esac

kill -TERM "$pid"
wait_for bash -c "! kill -0 $pid 2>/dev/null"
pid=
echo "1 passed, 0 failed"
