#!/usr/bin/env bash
# Makes the Wine prefix the Windows tests run in: build/windows/wineprefix (or $1), set up once
# and reused. 64-bit only; the fonts of fonts-wine (and a Chinese one) in its Fonts folder; no
# window manager needed (Managed=N). Also makes sure the zh_CN.UTF-8 locale (under which
# Wine's ANSI code page is 936) and en_US.UTF-8 exist.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
prefix=${1:-$MW_WINE_DEFAULT_PREFIX}
wine_env "$prefix"

# The Chinese locale (ANSI code page 936) and an English one: the dialog's tests run under both.
for wanted in zh_CN en_US; do
  locale -a 2>/dev/null | grep -qi "^$wanted\.utf-\?8\$" && continue
  if [ "$(id -u)" = 0 ]; then
    sed -i "s/^# *\($wanted.UTF-8 UTF-8\)/\1/" /etc/locale.gen 2>/dev/null || true
    grep -q "^$wanted.UTF-8 UTF-8" /etc/locale.gen 2>/dev/null || echo "$wanted.UTF-8 UTF-8" >>/etc/locale.gen
    locale-gen >/dev/null
  else
    echo "wine-prefix: the $wanted.UTF-8 locale is missing (run as root to generate it)" >&2
  fi
done

if [ -f "$prefix/.mendwell-ready" ]; then
  exit 0
fi
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
"$MW_WINE" wineboot --init >/dev/null 2>&1
wineserver -w
fonts=$prefix/drive_c/windows/Fonts
mkdir -p "$fonts"
cp /usr/share/wine/fonts/* "$fonts/" 2>/dev/null || true
for f in /usr/share/fonts/truetype/wqy/wqy-microhei.ttc; do
  [ -f "$f" ] && cp "$f" "$fonts/"
done
"$MW_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
wineserver -w
touch "$prefix/.mendwell-ready"
echo "wine prefix ready in $prefix"
