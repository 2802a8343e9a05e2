#!/usr/bin/env bash
# The dialog program end to end under Wine on a virtual display, in one locale:
#   mendwell_under_wine.sh BUILD MENDWELL_EXE PACKTOOL_EXE TITLED_WINDOW_EXE SHELL_BUTTON_EXE LOCALE
# BUILD keeps the Wine prefix (made once) and the work folders. Set PACKTOOL to a native packtool
# to build the game folders faster. The texts are checked as the windows show them: titles through
# the X server, message-box texts through Wine's trace of each box.
set -euo pipefail
build=$(cd "$1" && pwd)
mendwell=$(realpath "$2")
export PACKTOOL_EXE
PACKTOOL_EXE=$(realpath "$3")
titled_window=$(realpath "$4")
shell_button=$(realpath "$5")
locale=$6
source "$(dirname "$0")/../../../scripts/wine-session.sh"

export LC_ALL=$locale
work=$(mktemp -d "$build/wine-e2e-XXXXXX")
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
cleanup() {
  # The programs of a failed run may still be waiting for an answer.
  wine_session_stop
  [ $failures -eq 0 ] && rm -rf "$work"
  return 0
}
trap cleanup EXIT

# Texts as the user must see them.
dialog_title='OrvaneOnline 离线更新工具(V1.0)'
job_caption='OrvaneOnline更新程序'
guard_caption='错误'
busy_caption='注意'
busy_text='正在执行更新操作， 不能退出!'
another_copy='已经有一个更新程序正在运行！'
client_runs='发现游戏客户端正在运行， 请先关闭客户端后再运行更新程序!'
succeeded='更新成功！'
chain_succeeded='更新成功， 游戏已更新到版本126！'

# Starts Mendwell.exe in a tool folder in the background; its box texts go to LOG, with the
# first call of each of Wine's taskbar methods, its exit status to LOG.status.
start_mendwell() {
  local folder=$1 log=$2
  (
    cd "$folder"
    status=0
    WINEDEBUG=trace+msgbox,fixme+explorerframe wine ./Mendwell.exe 2>"$log" || status=$?
    echo $status >"$log.status"
  ) &
}

wait_status() {
  local log=$1 limit=${2:-30}
  local end=$((SECONDS + limit))
  while [ ! -s "$log.status" ] && [ $SECONDS -lt $end ]; do sleep 0.2; done
  cat "$log.status" 2>/dev/null || echo "still running"
}

expect_box_text() {
  local log=$1 text=$2
  box_texts "$log" | grep -xF "$text" >/dev/null || fail "no box said '$text' (boxes: $(box_texts "$log" | tr '\n' '|'))"
}

ini_value() {
  tr -d '\r' <"$1" | sed -n "s/^$2=//p"
}

tree_sum() {
  (cd "$1" && find . -type f -print0 | sort -z | xargs -0 sha256sum | sha256sum)
}

# The same without the tool's folder, which an update unpacks into and cleans up.
game_sum() {
  (cd "$1" && find . -path ./OfflineUpdate -prune -o -type f -print0 | sort -z | xargs -0 sha256sum |
    sha256sum)
}

wine_session_start "$build"
echo "== [${SECONDS}s] Wine session on $DISPLAY, $locale"

# One game folder made with packtool, copied for each case.
mkdir -p "$work/template"
make_game "$work/template" 124 125
new_case() {
  cp -a "$work/template" "$work/$1"
  cp "$mendwell" "$work/$1/game/OfflineUpdate/Mendwell.exe"
}

echo "== [${SECONDS}s] an update, with a close attempt while busy and a second copy while a box is open"
new_case update
game=$work/update/game
tool=$game/OfflineUpdate
start_mendwell "$tool" "$work/first.log"
dialog=$(wait_window "$dialog_title") || fail "the dialog's title does not read '$dialog_title'"
box=$(wait_window "$job_caption" 40) || fail "no box captioned '$job_caption'"
if [ -n "$dialog" ] && [ -n "$box" ]; then
  # The update waits for its final box and is busy until its clean-up: the close button and
  # Escape are refused. Enter has nothing to press and does nothing.
  for way in close-button Escape; do
    if [ $way = close-button ]; then click_close_button "$dialog"; else press_keys "$dialog" Escape; fi
    refusal=$(wait_window "$busy_caption" 10) || fail "$way while busy: no box captioned '$busy_caption'"
    [ -n "$refusal" ] && answer_box "$refusal"
  done
  press_keys "$dialog" Return
  sleep 0.5
  [ -n "$(find_window "$dialog_title")" ] || fail "the dialog closed while busy"
  [ -z "$(find_window "$busy_caption")" ] || fail "Enter was taken for a close request"
  [ "$(box_texts "$work/first.log" | grep -cxF "$busy_text")" = 2 ] ||
    fail "the refusals did not both say '$busy_text'"

  start_mendwell "$tool" "$work/second.log"
  refusal=$(wait_window "$guard_caption" 20) || fail "the second copy showed no '$guard_caption' box"
  [ -n "$refusal" ] && answer_box "$refusal"
  [ "$(wait_status "$work/second.log")" = 2 ] || fail "the second copy did not end refused"
  expect_box_text "$work/second.log" "$another_copy"

  answer_box "$box"
fi
[ "$(wait_status "$work/first.log")" = 0 ] || fail "the update did not end with status 0"
expect_box_text "$work/first.log" "$succeeded"

echo "== [${SECONDS}s] the game folder afterwards"
tr -d '\r' <"$game/Readme.txt" | grep -x 'Welcome, version 125.' >/dev/null || fail "Readme.txt not replaced"
tr -d '\r' <"$game/bin/Launcher.cfg" | grep -x 'server=new.example' >/dev/null || fail "bin/Launcher.cfg not replaced"
tr -d '\r' <"$game/Run.dad" | grep -x 'run data 125' >/dev/null || fail "Run.dad not installed"
cmp -s "$game/Patch.dat" "$work/update/expect/Patch.dat" || fail "Patch.dat differs from packtool's merge"
[ "$(ini_value "$game/Server.Ini" 'Update Version')" = 125 ] || fail "Update Version not 125"
[ "$(ini_value "$game/Server.Ini" 'Update AppeVer')" = 125 ] || fail "Update AppeVer not 125"
[ "$(ini_value "$game/Server.Ini" 'Update RootVer')" = 125 ] || fail "Update RootVer not 125"
[ "$(ini_value "$game/Server.Ini" 'Update ToolVer')" = 118 ] || fail "Update ToolVer changed"
# ClearUp.bat deletes the program once it has ended, then every file of the folder.
end=$((SECONDS + 30))
while [ -n "$(ls -A "$tool")" ] && [ $SECONDS -lt $end ]; do sleep 0.2; done
[ -z "$(ls -A "$tool")" ] || fail "the tool folder was not emptied: $(ls -A "$tool" | tr '\n' ' ')"

echo "== [${SECONDS}s] the shell's word that the taskbar button is there: the button mirrors the bar"
# Wine's taskbar never says so and its taskbar object takes every call without showing it: it
# tells the first call of each method only. Without the word the dialog never asks for it.
taskbar_calls() {
  grep -o 'taskbar_list_[A-Za-z]*' "$1" | sort -u | tr '\n' ' '
}
[ -z "$(taskbar_calls "$work/first.log")" ] ||
  fail "the dialog used the taskbar unasked: $(taskbar_calls "$work/first.log")"
new_case taskbar
game=$work/taskbar/game
start_mendwell "$game/OfflineUpdate" "$work/taskbar.log"
if wait_window "$dialog_title" >/dev/null; then
  wine "$shell_button" "$dialog_title" || fail "the stand-in shell found no dialog"
  if box=$(wait_window "$job_caption" 40); then answer_box "$box"; else fail "no box with the taskbar"; fi
  [ "$(wait_status "$work/taskbar.log")" = 0 ] || fail "the update with the taskbar did not succeed"
  [ "$(taskbar_calls "$work/taskbar.log")" = \
    "taskbar_list_SetProgressState taskbar_list_SetProgressValue " ] ||
    fail "the taskbar calls were: $(taskbar_calls "$work/taskbar.log")"
  [ "$(game_sum "$game")" = "$(game_sum "$work/update/game")" ] ||
    fail "the game with the taskbar differs from the one without"
else
  fail "no dialog for the taskbar"
fi

echo "== [${SECONDS}s] game folders named with 淺 (its second GBK byte is that of '\\') and names GBK cannot write"
# The same package leaves the same game, whatever its folder is called.
expected_game=$(game_sum "$work/update/game")
named=0
for name in '淺水 Online' '游戏/禱乗淺' 'Spiele-jörg/淺水 Online' '淺水-jörg'; do
  named=$((named + 1))
  game=$work/named$named/$name
  mkdir -p "$(dirname "$game")"
  cp -a "$work/template/game" "$game"
  cp "$mendwell" "$game/OfflineUpdate/Mendwell.exe"
  log=$work/named$named.log
  start_mendwell "$game/OfflineUpdate" "$log"
  if box=$(wait_window "$job_caption" 40); then
    answer_box "$box"
  else
    fail "$name: no box captioned '$job_caption'"
  fi
  [ "$(wait_status "$log")" = 0 ] ||
    fail "$name: the update did not end with status 0 (boxes: $(box_texts "$log" | tr '\n' '|'))"
  expect_box_text "$log" "$succeeded"
  [ "$(game_sum "$game")" = "$expected_game" ] || fail "$name: the game differs from the plain folder's"
  end=$((SECONDS + 30))
  while [ -n "$(ls -A "$game/OfflineUpdate")" ] && [ $SECONDS -lt $end ]; do sleep 0.2; done
  [ -z "$(ls -A "$game/OfflineUpdate")" ] || fail "$name: the tool folder was not emptied"
done

echo "== [${SECONDS}s] two packages, each in a folder of its own, applied in one run"
# The package to 126 is made as the one to 125 is, from a game at 125; it applies over what the
# first leaves. The game must end as the two packages leave it one at a time, each alone in the
# tool folder (the second in a tool folder of its own, which is removed afterwards).
mkdir -p "$work/next"
make_game "$work/next" 125 126
next_package=("$work/next/game/OfflineUpdate"/{ManualUpateVer.txt,ManualUpdateFileList.txt,ManualUpdate_0125_to_0126.mup})
# Runs Mendwell.exe in a tool folder up to its final box, which it answers; prints the exit status
# once the clean-up has emptied the folder.
update_in() {
  local folder=$1 log=$2 box
  start_mendwell "$folder" "$log"
  if box=$(wait_window "$job_caption" 40); then
    answer_box "$box"
  else
    fail "$folder: no box captioned '$job_caption'"
  fi
  wait_status "$log"
  local end=$((SECONDS + 30))
  while [ -n "$(ls -A "$folder")" ] && [ $SECONDS -lt $end ]; do sleep 0.2; done
}
new_case one-by-one
game=$work/one-by-one/game
[ "$(update_in "$game/OfflineUpdate" "$work/one-by-one-125.log")" = 0 ] || fail "the package to 125 alone failed"
mkdir "$game/OfflineUpdate2"
cp "${next_package[@]}" "$mendwell" "$game/OfflineUpdate2/"
[ "$(update_in "$game/OfflineUpdate2" "$work/one-by-one-126.log")" = 0 ] || fail "the package to 126 alone failed"
rmdir "$game/OfflineUpdate2" || fail "the second tool folder was not emptied"
expected_game=$(game_sum "$game")
[ "$(ini_value "$game/Server.Ini" 'Update Version')" = 126 ] || fail "one by one: Update Version not 126"

new_case chain
game=$work/chain/game
tool=$game/OfflineUpdate
# The folders' names sort against the versions.
mkdir "$tool/B 125" "$tool/A 126"
mv "$tool"/ManualUpateVer.txt "$tool"/ManualUpdateFileList.txt "$tool"/ManualUpdate_0124_to_0125.mup "$tool/B 125/"
cp "${next_package[@]}" "$tool/A 126/"
[ "$(update_in "$tool" "$work/chain.log")" = 0 ] || fail "the chain did not end with status 0"
expect_box_text "$work/chain.log" "$chain_succeeded"
[ "$(game_sum "$game")" = "$expected_game" ] || fail "the chain left another game than the packages one by one"
[ "$(ini_value "$game/Server.Ini" 'Update Version')" = 126 ] || fail "the chain: Update Version not 126"
[ -z "$(ls -A "$tool")" ] || fail "the chain's tool folder was not emptied: $(ls -A "$tool" | tr '\n' ' ')"

echo "== [${SECONDS}s] closed at once, before the update proper: the worker is abandoned, nothing changes"
new_case early
game=$work/early/game
before=$(tree_sum "$game")
start_mendwell "$game/OfflineUpdate" "$work/early.log"
if dialog=$(wait_window "$dialog_title"); then
  click_close_button "$dialog"
  [ "$(wait_status "$work/early.log" 10)" = 1 ] || fail "the early close did not end the program"
  [ -z "$(box_texts "$work/early.log")" ] || fail "the early close showed a box"
  [ "$(tree_sum "$game")" = "$before" ] || fail "the game folder changed after the early close"
else
  fail "no dialog for the early close"
fi

echo "== [${SECONDS}s] a failed version check leaves the window open until it is closed"
new_case noversion
game=$work/noversion/game
sed -i '/^Update AppeVer=/d' "$game/Server.Ini"
before=$(tree_sum "$game")
start_mendwell "$game/OfflineUpdate" "$work/noversion.log"
if box=$(wait_window "$job_caption" 30); then
  answer_box "$box"
  sleep 1
  dialog=$(find_window "$dialog_title")
  [ -n "$dialog" ] || fail "the dialog closed after the failed version check"
  [ -n "$dialog" ] && click_close_button "$dialog"
  [ "$(wait_status "$work/noversion.log" 10)" = 1 ] || fail "the dialog did not close normally"
  expect_box_text "$work/noversion.log" '从Server.Ini读取版本信息失败!'
  [ "$(tree_sum "$game")" = "$before" ] || fail "the game folder changed after the failed check"
else
  fail "no box for the failed version check"
fi

echo "== [${SECONDS}s] a package whose manifest disagrees with a root file it installs is undone"
new_case manifest
game=$work/manifest/game
# Run.dad's record names other bytes: the update installs it, reads it back and finds it wrong.
sed -i "s/^R \([0-9]*\) [0-9a-f]* Run.dad/R \1 $(printf 'other' | sha256sum | cut -c1-64) Run.dad/" \
  "$work/manifest/package/Manifest_0125.txt"
(cd "$work/manifest" && run_packtool create game/OfflineUpdate/ManualUpdate_0124_to_0125.mup \
  --codec zlib --magic UpdatePK package)
before=$(game_sum "$game")
start_mendwell "$game/OfflineUpdate" "$work/manifest.log"
for box_seen in 1 2; do
  if box=$(wait_window "$job_caption" 40); then
    answer_box "$box"
    sleep 0.5
  else
    fail "no box $box_seen of the failed check"
  fi
done
[ "$(wait_status "$work/manifest.log")" = 1 ] || fail "the failed check did not end with status 1"
expect_box_text "$work/manifest.log" '校验文件 Run.dad 失败！'
expect_box_text "$work/manifest.log" '更新失败！'
[ "$(game_sum "$game")" = "$before" ] || fail "the game changed after the failed check"

echo "== [${SECONDS}s] a folder Wine reports as not writable: named, nothing changed, package kept"
# Wine grants every folder and, to root, every file whatever its mode; a folder of the kernel's
# sysfs refuses new files to anybody, and Wine reports that as a refusal of the rights. The game's
# "bin" is moved there as a link (folders of the game that are links are followed). Wine gives
# its programs administrator rights (it has no UAC): no restart is offered, the message comes
# at once.
no_rights='没有权限写入bin， 游戏文件没有被改动。 请用有权写入游戏目录的帐户（如管理员）重新运行本程序。'
new_case rights
game=$work/rights/game
rm -r "$game/bin"
ln -s /sys/kernel "$game/bin"
before=$(game_sum "$game")
package_files=$(ls "$game/OfflineUpdate" | tr '\n' ' ')
start_mendwell "$game/OfflineUpdate" "$work/rights.log"
for box_seen in 1 2; do
  if box=$(wait_window "$job_caption" 40); then
    answer_box "$box"
    sleep 0.5
  else
    fail "no box $box_seen of the refused update"
  fi
done
[ "$(wait_status "$work/rights.log")" = 1 ] || fail "the refused update did not end with status 1"
[ "$(box_texts "$work/rights.log" | tr '\n' '|')" = "$no_rights|更新失败！|" ] ||
  fail "the boxes of the refused update: $(box_texts "$work/rights.log" | tr '\n' '|')"
[ "$(game_sum "$game")" = "$before" ] || fail "the game changed after the refusal"
sleep 2
[ "$(ls "$game/OfflineUpdate" | tr '\n' ' ')" = "$package_files" ] ||
  fail "the tool folder changed after the refusal: $(ls "$game/OfflineUpdate" | tr '\n' ' ')"
rm "$game/bin"

echo "== [${SECONDS}s] the elevated restart: 'runas' starts the copy, which waits for its starter"
restart=$work/restart/Tool
mkdir -p "$restart"
cp "$(dirname "$titled_window")/elevated_restart.exe" "$restart/"
status=0
(cd "$restart" && wine ./elevated_restart.exe 2>/dev/null) || status=$?
[ $status = 0 ] || fail "StartElevated did not start the copy (status $status)"
end=$((SECONDS + 30))
while [ ! -s "$restart/elevated.txt" ] && [ $SECONDS -lt $end ]; do sleep 0.2; done
tr -d '\r' <"$restart/elevated.txt" 2>/dev/null | grep -x 'starter ended: yes' >/dev/null ||
  fail "the started copy did not wait for its starter: $(cat "$restart/elevated.txt" 2>/dev/null)"
shown_folder="Z:$(echo "$restart" | tr / '\\')"
tr -d '\r' <"$restart/elevated.txt" 2>/dev/null | grep -Fix "folder: $shown_folder" >/dev/null ||
  fail "the started copy is not in the tool folder: $(cat "$restart/elevated.txt" 2>/dev/null)"

echo "== [${SECONDS}s] the game client's window is open"
new_case client
game=$work/client/game
before=$(tree_sum "$game")
wine "$titled_window" 'Orvane Online' &
client=$!
if wait_window 'Orvane Online' >/dev/null; then
  start_mendwell "$game/OfflineUpdate" "$work/client.log"
  refusal=$(wait_window "$guard_caption" 20) || fail "no '$guard_caption' box beside the client"
  [ -n "$refusal" ] && answer_box "$refusal"
  [ "$(wait_status "$work/client.log")" = 2 ] || fail "not refused beside the client"
  expect_box_text "$work/client.log" "$client_runs"
  [ "$(tree_sum "$game")" = "$before" ] || fail "the game folder changed beside the client"
else
  fail "the stand-in client window did not open"
fi
kill "$client" 2>/dev/null || true
wait "$client" 2>/dev/null || true

echo "== [${SECONDS}s] in place, as Update.Ini asks: the entries of the full merge, unused bytes left"
# A pack's entries (those of the case's data and patch folders) decoded into OUT, and the list's
# key, size and name of each in OUT.list; run in the case's folder.
pack_entries() {
  local pack=$1 out=$2
  find data patch -type f | cut -d/ -f2- | sort -u | tr / '\\' | sed 's/$/\r/' >"$out.names"
  run_packtool extract "$pack" --names "$out.names" -o "$out"
  packtool_output list "$pack" --names "$out.names" | awk 'NR > 1 && NF == 7 { print $1, $3, $7 }' >"$out.list"
}
unused_bytes() {
  packtool_output list "$1" | sed -n 's/.* bytes, \([0-9]*\) unused$/\1/p'
}
new_case inplace
game=$work/inplace/game
printf 'MergeInPlace=1\r\n' >>"$game/Update.Ini"
start_mendwell "$game/OfflineUpdate" "$work/inplace.log"
if box=$(wait_window "$job_caption" 40); then answer_box "$box"; else fail "in place: no box"; fi
[ "$(wait_status "$work/inplace.log")" = 0 ] || fail "the update in place did not end with status 0"
expect_box_text "$work/inplace.log" "$succeeded"
(
  cd "$work/inplace"
  pack_entries game/Patch.dat got
  pack_entries expect/Patch.dat want
  [ "$(wc -l <want.list)" = 14 ] || echo "FAIL: the full merge lists $(wc -l <want.list) of 14 entries"
  cmp -s got.list want.list || echo "FAIL: the list in place differs from the full merge's"
  diff -r got want >/dev/null || echo "FAIL: the entries in place differ from the full merge's"
  [ "$(unused_bytes game/Patch.dat)" -gt 0 ] || echo "FAIL: no unused bytes: not merged in place"
  [ "$(unused_bytes expect/Patch.dat)" = 0 ] || echo "FAIL: the full merge shows unused bytes"
  cp game/Patch.dat compacted.dat
  run_packtool compact compacted.dat
  cmp -s compacted.dat expect/Patch.dat || echo "FAIL: compact does not give the full merge's bytes"
) >"$work/inplace.checks" 2>&1 || echo "FAIL: packtool failed on the packs in place" >>"$work/inplace.checks"
while read -r line; do fail "${line#FAIL: }"; done < <(grep '^FAIL: ' "$work/inplace.checks")
ls "$work/inplace/got/data/sound/new.wav" >/dev/null 2>&1 || fail "in place: no entry extracted"
[ "$(ini_value "$game/Server.Ini" 'Update Version')" = 125 ] || fail "in place: Update Version not 125"

echo "== [${SECONDS}s] in place, then the check of an entry fails: the whole game as it was"
new_case inplacefail
game=$work/inplacefail/game
printf 'MergeInPlace=1\r\n' >>"$game/Update.Ini"
sed -i "s/^\(E [0-9A-Fa-f]* [0-9]*\) [0-9a-f]* \(data.sound.new.wav\)/\1 $(printf 'other' | sha256sum | cut -c1-64) \2/" \
  "$work/inplacefail/package/Manifest_0125.txt"
(cd "$work/inplacefail" && run_packtool create game/OfflineUpdate/ManualUpdate_0124_to_0125.mup \
  --codec zlib --magic UpdatePK package)
before=$(game_sum "$game")
patch_before=$(sha256sum <"$game/Patch.dat")
start_mendwell "$game/OfflineUpdate" "$work/inplacefail.log"
for box_seen in 1 2; do
  if box=$(wait_window "$job_caption" 40); then
    answer_box "$box"
    sleep 0.5
  else
    fail "in place: no box $box_seen of the failed check"
  fi
done
[ "$(wait_status "$work/inplacefail.log")" = 1 ] || fail "the failed check in place did not end with status 1"
expect_box_text "$work/inplacefail.log" '校验Patch.dat中文件 data\sound\new.wav 失败！'
expect_box_text "$work/inplacefail.log" '更新失败！'
[ "$(sha256sum <"$game/Patch.dat")" = "$patch_before" ] || fail "Patch.dat changed after the roll-back in place"
[ "$(game_sum "$game")" = "$before" ] || fail "the game changed after the roll-back in place"

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed; work folder kept: $work" >&2
  exit 1
fi
echo "all checks passed ($locale)"
