#!/usr/bin/env bash
# Creates the Wine prefix for the host tests once: usage init_wine_prefix.sh <prefix>.
# Needs DISPLAY (an X server) so that wineboot can set up the display driver.
set -euo pipefail
prefix=${1:?usage: init_wine_prefix.sh <prefix>}
ready="$prefix/.lumora-prefix-ready"
if [ -f "$ready" ]; then
  exit 0
fi

export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$prefix"
mkdir -p "$prefix"
log="$prefix.log"
echo "init_wine_prefix: creating $prefix"
if ! wineboot -i </dev/null >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
# Without a window manager every hide of a managed window waits ~2 s.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f </dev/null >>"$log" 2>&1
# A crash must end the test program, not wait on a dialog.
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >>"$log" 2>&1
# The registry reaches the disk when the server goes.
timeout 120 wineserver -w
grep -q '"Managed"="N"' "$prefix/user.reg"
grep -q '"ShowCrashDialog"=dword:00000000' "$prefix/user.reg"
touch "$ready"
echo "init_wine_prefix: ready"
