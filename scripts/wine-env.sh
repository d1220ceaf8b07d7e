# Sourced by the run and test scripts: an isolated, quiet Wine environment under the build folder.
#   qv_wine_setup     create the prefix once (registry settings, fonts)
#   qv_display_start  use $DISPLAY when it works, else start Xvfb on a free display
#   qv_wine_stop      stop the wineserver and the Xvfb this script started
QV_BUILD=${QV_BUILD:-$(pwd)/build}
export WINEPREFIX="$QV_BUILD/wine/prefix"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine links Desktop and Documents into $HOME: keep it inside the build folder.
export HOME="$QV_BUILD/wine/home"
QV_XVFB_PID=""

qv_wine_setup() {
  mkdir -p "$HOME"
  if [ -f "$WINEPREFIX/.qv-ready" ]; then return 0; fi
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
  local reg="$QV_BUILD/wine/setup.reg"
  cat >"$reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="1024x768"
REG
  wine regedit /S "$reg" >/dev/null 2>&1
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
  cp -n /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  wineserver -w
  touch "$WINEPREFIX/.qv-ready"
}

qv_display_start() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
  # Xvfb picks a free display itself and writes its number to the file once it accepts
  # connections: guessing a number from lock files races with other servers and can attach to
  # one whose socket is not visible here.
  local numfile n
  numfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$numfile" >/dev/null 2>&1 &
  QV_XVFB_PID=$!
  for _ in $(seq 100); do
    n=$(head -n 1 "$numfile" 2>/dev/null)
    if [ -n "$n" ] && [ "$(wc -l <"$numfile")" -ge 1 ]; then
      rm -f "$numfile"
      export DISPLAY=":$n"
      xdpyinfo >/dev/null 2>&1 && return 0
      break
    fi
    kill -0 "$QV_XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$numfile"
  echo "error: the virtual display did not start" >&2
  return 1
}

qv_wine_stop() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$QV_XVFB_PID" ]; then
    kill "$QV_XVFB_PID" >/dev/null 2>&1 || true
    wait "$QV_XVFB_PID" 2>/dev/null || true
    QV_XVFB_PID=""
  fi
}
