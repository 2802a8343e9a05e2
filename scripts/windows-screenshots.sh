#!/usr/bin/env bash
# Takes pictures of the dialog program under Wine on a virtual display, so that anyone can see it
# without Windows: the dialog while the update works, the dialog and its message box at
# the end of an update, the two side by side (dialog-result.png), the About box, and the dialog
# while a run over two packages, each in a folder of its own, names the first (dialog-chain.png).
# PNG files in BUILD/screenshots; with --docs, dialog-result.png is also copied to
# docs/mendwell-dialog.png, the README's picture.
#   bash scripts/windows-screenshots.sh [--docs] [BUILD]     (default build/windows)
# LC_ALL picks the Wine locale (default zh_CN.UTF-8, the Chinese ANSI code page).
set -euo pipefail
cd "$(dirname "$0")/.."
docs=0
if [ "${1:-}" = --docs ]; then
  docs=1
  shift
fi
build=$(cd "${1:-build/windows}" && pwd)
source scripts/wine-session.sh
export PACKTOOL_EXE=$build/packtool.exe
export LC_ALL=${LC_ALL:-zh_CN.UTF-8}
out=$build/screenshots
work=$(mktemp -d "$build/screenshots-XXXXXX")
trap 'wine_session_stop; rm -rf "$work"' EXIT
mkdir -p "$out"

wine_session_start "$build"
make_game "$work" 124 125
tool=$work/game/OfflineUpdate
cp "$build/Mendwell.exe" "$tool/"
(cd "$tool" && wine ./Mendwell.exe) &
program=$!

# Opens the system menu by the icon at the left of the title bar and clicks its last entry, the
# About entry; prints the About box's id.
open_about_box() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + 10)) $((Y + 11)) click 1
  sleep 0.7
  # The menu is the untitled window that opened just below the title bar.
  local menu id
  for id in $(xdotool search --onlyvisible --class '.*' 2>/dev/null); do
    [ -z "$(xdotool getwindowname "$id" 2>/dev/null)" ] || continue
    eval "$(xdotool getwindowgeometry --shell "$id")"
    [ "$WIDTH" -lt 600 ] && menu=$id
  done
  eval "$(xdotool getwindowgeometry --shell "$menu")"
  xdotool mousemove $((X + 40)) $((Y + HEIGHT - 12)) click 1
  wait_window '关于 Mendwell' 10
}

shoot() {
  import -window "$1" "$out/$2"
  echo "$out/$2"
}

# The dialog at its end and the box it shows then, side by side (Wine opens the box in the middle
# of the screen, far from the dialog in its corner).
shoot_result() {
  convert "$out/dialog-updated.png" -size 16x1 xc:white "$out/message-box.png" -background white \
    -gravity north +append +repage "$out/dialog-result.png"
  echo "$out/dialog-result.png"
}

dialog=$(wait_window 'OrvaneOnline 离线更新工具(V1.0)')
# The About box first, from the system menu's last entry, while the worker starts behind it.
about=$(open_about_box "$dialog")
shoot "$about" about-box.png
answer_box "$about"
# By now the worker is at work on the package.
sleep 0.5
shoot "$dialog" dialog-working.png
box=$(wait_window 'OrvaneOnline更新程序' 40)
shoot "$dialog" dialog-updated.png
shoot "$box" message-box.png
shoot_result
answer_box "$box"
wait "$program" || true

# Two packages in folders of their own: the package to 126 made as the one to 125, from a game
# at 125.
mkdir -p "$work/chain" "$work/next"
make_game "$work/chain" 124 125
make_game "$work/next" 125 126
tool=$work/chain/game/OfflineUpdate
mkdir "$tool/125" "$tool/126"
mv "$tool"/Manual* "$tool/125/"
cp "$work/next/game/OfflineUpdate"/Manual* "$tool/126/"
cp "$build/Mendwell.exe" "$tool/"
(cd "$tool" && wine ./Mendwell.exe) &
program=$!
dialog=$(wait_window 'OrvaneOnline 离线更新工具(V1.0)')
# The worker names the first package some two seconds after it starts and stays a second there.
sleep 2.5
shoot "$dialog" dialog-chain.png
box=$(wait_window 'OrvaneOnline更新程序' 40)
answer_box "$box"
wait "$program" || true
for picture in about-box dialog-working dialog-updated message-box dialog-result dialog-chain; do
  [ -s "$out/$picture.png" ] || { echo "no $picture.png" >&2; exit 1; }
done
if [ "$docs" = 1 ]; then
  cp "$out/dialog-result.png" docs/mendwell-dialog.png
  echo "docs/mendwell-dialog.png"
fi
