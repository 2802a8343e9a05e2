#!/usr/bin/env bash
# Fails when one of the given Windows programs imports a DLL that Windows itself does not ship
# (zlib1.dll, libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll, ...): the programs are
# linked statically and must run from a folder that holds nothing but them.
set -euo pipefail
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
# Upper-case names of the system's own DLLs the programs may import.
allowed='^(KERNEL32|USER32|GDI32|COMCTL32|COMDLG32|SHELL32|ADVAPI32|OLE32|OLEAUT32|SHLWAPI|UXTHEME|VERSION|WS2_32|MSVCRT|NTDLL|BCRYPT|SECUR32|WINSPOOL\.DRV)(\.DLL)?$'
[ $# -gt 0 ] || { echo "usage: $0 PROGRAM.exe..." >&2; exit 2; }
failed=0
for program in "$@"; do
  imports=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
  if [ -z "$imports" ]; then
    echo "$program: no imports found (not a Windows program?)" >&2
    failed=1
    continue
  fi
  while IFS= read -r dll; do
    if ! echo "$dll" | tr '[:lower:]' '[:upper:]' | grep -Eq "$allowed"; then
      echo "$program imports $dll, which is not a system DLL" >&2
      failed=1
    fi
  done <<<"$imports"
  echo "$(basename "$program"): $(echo $imports)"
done
exit $failed
