#!/usr/bin/env bash
# Starts Quorva64.exe under Wine in the isolated prefix. Without a display, it runs on a virtual
# display, writes a screenshot of the main window and keeps running until interrupted.
set -euo pipefail
cd "$(dirname "$0")/.."
QV_BUILD=${QV_BUILD:-$(pwd)/build}
source scripts/wine-env.sh

exe="$QV_BUILD/win/Quorva64.exe"
[ -f "$exe" ] || { echo "error: $exe is missing; run 'make win' first" >&2; exit 1; }
# The help file sits beside the program, where Help looks for it; the Windows build compiles it there.
[ -f "$QV_BUILD/win/Quorva.chm" ] || echo "warning: $QV_BUILD/win/Quorva.chm is missing; Help will say so" >&2

had_display=0
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then had_display=1; fi
qv_display_start
trap 'qv_wine_stop' EXIT INT TERM
qv_wine_setup
wineserver -p >/dev/null 2>&1 || true

# Installation puts the (simulated) protection driver into the program's working folder,
# C:\ProgramData\Tessmark\Quorvane; without it the program places its own copy at start-up and
# asks to restart Windows first.
workdir="$WINEPREFIX/drive_c/ProgramData/Tessmark/Quorvane"
mkdir -p "$workdir"
[ -f "$workdir/QUORVA64.sys" ] || printf 'QUORVA64 simulated protection driver\r\n' >"$workdir/QUORVA64.sys"

if [ "$had_display" = 1 ]; then
  wine "$exe" "$@"
  exit $?
fi

wine "$exe" "$@" &
pid=$!
shot="$QV_BUILD/screenshot.png"
for _ in $(seq 100); do
  if xdotool search --name '^Quorvane' >/dev/null 2>&1; then break; fi
  sleep 0.2
done
sleep 1
if import -window root "$shot" 2>/dev/null; then
  echo "Screenshot of the main window: $shot"
else
  echo "warning: could not take a screenshot" >&2
fi
echo "Quorva64.exe is running on the virtual display $DISPLAY; press Ctrl+C to stop."
wait "$pid" || true
