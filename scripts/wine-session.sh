# Helpers for running the Windows programs under Wine on a virtual display, sourced by the dialog
# program's test and by windows-screenshots.sh. Needs: wine, Xvfb, xdotool.
#
#   wine_session_start BUILD   starts Xvfb and a persistent wineserver on BUILD/wineprefix-gui
#   wine_session_stop          stops both again (only the processes started here)
#   find_window TITLE          X ids of the windows titled exactly TITLE (UTF-8)
#   wait_window TITLE [SECS]   waits until one is there and prints its id
#   answer_box ID              presses Return in a message box
#   box_texts LOG              the texts of the message boxes a process showed (its WINEDEBUG log)
#   make_game DIR OLD NEW      a game folder DIR/game (version OLD) with the package to NEW in
#                              DIR/game/OfflineUpdate and the expected results in DIR/expect

source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"

wine_session_start() {
  local build=$1
  # A prefix of their own: the other Windows tests may run in the build's shared one meanwhile,
  # and this session ends its wineserver when it is done.
  wine_env "$build/wineprefix-gui"
  wine_prefix_make >/dev/null
  wine_prefix_fonts
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  WINE_SESSION_XVFB=$!
  local display
  read -r display <"$fifo"
  rm -f "$fifo"
  export DISPLAY=:$display
  wine_server_start
}

# Chinese texts need glyphs in the fonts Wine draws captions and boxes with: the dialog fonts are
# linked to WenQuanYi Micro Hei (in the prefix's Fonts folder) for the characters they lack. Done
# once per prefix.
wine_prefix_fonts() {
  local marker=$WINEPREFIX/.mendwell-fonts
  [ -f "$marker" ] && return 0
  local reg
  reg=$(mktemp --suffix=.reg)
  python3 - "$reg" <<'PY'
import sys
link = "wqy-microhei.ttc,WenQuanYi Micro Hei"
value = ",".join("%02x,00" % ord(c) for c in link) + ",00,00,00,00"
fonts = ["Tahoma", "Tahoma Bold", "MS Shell Dlg", "MS Shell Dlg 2", "Microsoft Sans Serif",
         "MS Sans Serif", "Segoe UI", "Arial", "SimSun"]
with open(sys.argv[1], "w", encoding="utf-16") as f:
    f.write("Windows Registry Editor Version 5.00\r\n\r\n")
    f.write("[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]\r\n")
    for font in fonts:
        f.write('"%s"=hex(7):%s\r\n' % (font, value))
PY
  wine regedit /S "$(winepath -w "$reg" 2>/dev/null)" >/dev/null 2>&1 || true
  wineserver -w
  rm -f "$reg"
  touch "$marker"
}

wine_session_stop() {
  wine_server_stop
  if [ -n "${WINE_SESSION_XVFB:-}" ]; then
    kill "$WINE_SESSION_XVFB" 2>/dev/null || true
    wait "$WINE_SESSION_XVFB" 2>/dev/null || true
    WINE_SESSION_XVFB=
  fi
}

# xdotool's own name search does not match non-ASCII titles: compare the names one by one.
find_window() {
  local id
  for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] && echo "$id"
  done
  return 0
}

wait_window() {
  local title=$1 limit=${2:-30} id
  local end=$((SECONDS + limit))
  while [ $SECONDS -lt $end ]; do
    id=$(find_window "$title" | head -n 1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.2
  done
  echo "no window titled '$title' within ${limit}s" >&2
  return 1
}

# Wine takes keys from the X input focus (XTEST), not keys sent to a window. A click on the box's
# frame first makes it Wine's active window, whichever thread owns it.
answer_box() {
  local id=$1 attempt
  for attempt in 1 2 3; do
    eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)" || return 0
    xdotool mousemove $((X + 4)) $((Y + HEIGHT - 4)) click 1
    xdotool windowfocus --sync "$id" 2>/dev/null || true
    xdotool key Return
    for _ in 1 2 3 4 5; do
      xdotool getwindowname "$id" >/dev/null 2>&1 || return 0
      sleep 0.2
    done
  done
  echo "box $id did not close" >&2
}

# Presses keys in a window (see answer_box).
press_keys() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key "${@:2}"
}

# Clicks the close button that Wine draws at the right end of the title bar.
click_close_button() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + WIDTH - 12)) $((Y + 11)) click 1
}

# Wine's msgbox trace writes each box's text as L"..." with \XXXX for characters beyond ASCII
# and \n, \" and \\ for the rest, read in one pass: "\\new" is a backslash and "new".
box_texts() {
  python3 - "$1" <<'PY'
import re, sys
escapes = {'n': '\n', 'r': '\r', 't': '\t'}
def unescape(g):
    code = g.group(1)
    return chr(int(code, 16)) if len(code) == 4 else escapes.get(code, code)
for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
    m = re.search(r'MSGBOX_OnInit L"(.*)"\s*$', line)
    if m:
        print(re.sub(r'\\([0-9a-fA-F]{4}|.)', unescape, m.group(1)))
PY
}

# Runs packtool: the native one when PACKTOOL names it, packtool.exe under Wine otherwise. Paths
# relative to the current directory, with forward slashes (both systems take them).
run_packtool() {
  if [ -n "${PACKTOOL:-}" ]; then
    "$PACKTOOL" "$@" >/dev/null
  else
    wine "$PACKTOOL_EXE" "$@" >/dev/null
  fi
}

# The same, keeping what packtool prints (without carriage returns).
packtool_output() {
  if [ -n "${PACKTOOL:-}" ]; then
    "$PACKTOOL" "$@"
  else
    wine "$PACKTOOL_EXE" "$@" 2>/dev/null | tr -d '\r'
  fi
}

# A manifest line: "R SIZE SHA256 NAME" for a root file, "E KEY SIZE SHA256 NAME" for an entry
# (its decoded bytes in FILE), CR LF.
manifest_line() {
  local kind=$1 file=$2 name=$3 size sha key
  size=$(stat -c %s "$file")
  sha=$(sha256sum "$file" | cut -c1-64)
  if [ "$kind" = R ]; then
    printf 'R %s %s %s\r\n' "$size" "$sha" "$name"
  else
    key=$(packtool_output hash "$name" | cut -c1-8)
    printf 'E %s %s %s %s\r\n' "$key" "$size" "$sha" "$name"
  fi
}

make_game() {
  local dir=$1 old=$2 new=$3
  local nnnn
  nnnn=$(printf '%04d' "$new")
  local crlf='s/$/\r/'
  (
    set -e
    cd "$dir"
    mkdir -p game/bin game/OfflineUpdate data/data/map01 data/data/map02 root/bin \
      patch/data/map01 patch/data/sound package expect
    printf '[Environment]\r\nUpdate Version=%d\r\nUpdate RootVer=120\r\nUpdate ToolVer=118\r\nUpdate AppeVer=121\r\n' \
      "$old" >game/Server.Ini
    printf '[Config]\r\nUpdateApp=AutoUpdate.exe\r\n' >game/Update.Ini
    printf 'Welcome, version %d.\r\n' "$old" >game/Readme.txt
    printf 'server=old.example\r\n' >game/bin/Launcher.cfg
    for f in 1 2 3 4 5 6; do
      printf 'map 01 tile %s\r\n' $f >data/data/map01/tile$f.txt
      printf 'map 02 tile %s\r\n' $f >data/data/map02/tile$f.txt
    done
    head -c 50000 /usr/bin/bash >data/data/map02/height.bin
    run_packtool create game/Patch.dat --codec zlib --magic DATAPACK data
    # Root files: a replaced one, one in a sub-folder and "Run.dad".
    printf 'Welcome, version %d.\r\n' "$new" >root/Readme.txt
    printf 'server=new.example\r\n' >root/bin/Launcher.cfg
    printf 'run data %d\r\n' "$new" >root/Run.dad
    printf '%s\n' 'Readme.txt' 'bin\Launcher.cfg' 'Run.dad' | sed "$crlf" >package/Root_$nnnn.pls
    run_packtool create package/Root_$nnnn.dat --codec lzo --names package/Root_$nnnn.pls --root root
    printf 'map 01 tile 3, revised\r\n' >patch/data/map01/tile3.txt
    head -c 30000 /usr/bin/ls >patch/data/sound/new.wav
    printf '%s\n' 'data\map01\tile3.txt' 'data\sound\new.wav' | sed "$crlf" >package/Patch_$nnnn.pls
    run_packtool create package/Patch_$nnnn.dat --codec zlib --magic UpdatePK patch
    # What "Patch.dat" must be afterwards: the same merge, done by packtool.
    cp game/Patch.dat expect/Patch.dat
    run_packtool merge expect/Patch.dat package/Patch_$nnnn.dat
    local mup
    mup=$(printf 'ManualUpdate_%04d_to_%04d.mup' "$old" "$new")
    # The manifest of what the update installs, a member listed nowhere.
    {
      printf 'MendwellManifest 1\r\nVersion %d\r\n' "$new"
      manifest_line R root/Readme.txt 'Readme.txt'
      manifest_line R root/bin/Launcher.cfg 'bin\Launcher.cfg'
      manifest_line R root/Run.dad 'Run.dad'
      manifest_line E patch/data/map01/tile3.txt 'data\map01\tile3.txt'
      manifest_line E patch/data/sound/new.wav 'data\sound\new.wav'
    } >package/Manifest_$nnnn.txt
    run_packtool create "game/OfflineUpdate/$mup" --codec zlib --magic UpdatePK package
    printf '%d' "$new" >game/OfflineUpdate/ManualUpateVer.txt
    printf '%s\n' Root_$nnnn.pls Root_$nnnn.dat Patch_$nnnn.pls Patch_$nnnn.dat |
      sed "$crlf" >game/OfflineUpdate/ManualUpdateFileList.txt
  )
}
