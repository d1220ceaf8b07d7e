#!/usr/bin/env bash
# The setup program on a fresh Wine prefix, as a new administrator meets it: install silently, the
# file type as the shell sees it, the first start from the Start-menu shortcut (no driver-file
# question), the uninstaller refusing while the program runs, installing again over the running
# installation's settings, the silent uninstall, and what is left afterwards compared with the
# prefix before the install.
#
#   scripts/installer-test.sh [RESULTS_FOLDER]
#
# Writes installer.xml (one test case a check) and installer.log into the results folder
# (default build/results). Uses $QV_SETUP, else the newest build/Quorvane-*-setup.exe.
set -uo pipefail
cd "$(dirname "$0")/.."
QV_BUILD=${QV_BUILD:-$(pwd)/build}
results=${1:-$QV_BUILD/results}
mkdir -p "$results"
log="$results/installer.log"
: >"$log"

setup=${QV_SETUP:-}
[ -n "$setup" ] && [ -f "$setup" ] || setup=$(ls -t "$QV_BUILD"/Quorvane-*-setup.exe 2>/dev/null | head -n 1)
probe="$QV_BUILD/win/installer_probe.exe"

source scripts/wine-env.sh
# A prefix of its own, new for every run, so that nothing of another test is in it.
export WINEPREFIX="$QV_BUILD/wine/installer-prefix"
export HOME="$QV_BUILD/wine/installer-home"

c=$WINEPREFIX/drive_c
instdir='C:\Program Files\Tessmark\Quorvane'
programs_link='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Quorvane\Quorvane.lnk'
password='install test'

# ---- recording --------------------------------------------------------------------------------
names=()
failures=()
seconds=()
current=""
problems=""
started=0

begin() {
  current=$1
  problems=""
  started=$EPOCHREALTIME
  echo "== installer: $current" >>"$log"
}
fail() {
  problems+="$*"$'\n'
  echo "FAILED: $*" >>"$log"
}
end() {
  names+=("$current")
  failures+=("$problems")
  seconds+=("$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }')")
  if [ -n "$problems" ]; then
    echo "[  FAILED  ] installer: $current"
    printf '%s' "$problems" | sed 's/^/    /'
  fi
}
xml_escape() {
  sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' -e 's/"/\&quot;/g' <<<"$1"
}
write_xml() {
  local out="$results/installer.xml" i n=${#names[@]} bad=0
  for ((i = 0; i < n; i++)); do [ -n "${failures[$i]}" ] && bad=$((bad + 1)); done
  {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo "<testsuites tests=\"$n\" failures=\"$bad\" name=\"installer\">"
    echo "<testsuite name=\"Installer\" tests=\"$n\" failures=\"$bad\">"
    for ((i = 0; i < n; i++)); do
      printf '<testcase name="%s" classname="Installer" status="run" result="completed" time="%s"' \
        "$(xml_escape "${names[$i]}")" "${seconds[$i]}"
      if [ -n "${failures[$i]}" ]; then
        printf '><failure message="%s"/></testcase>\n' "$(xml_escape "${failures[$i]}" | tr '\n' ' ')"
      else
        echo '/>'
      fi
    done
    echo '</testsuite></testsuites>'
  } >"$out"
  echo "installer: $((n - bad)) of $n checks passed"
  [ "$bad" -eq 0 ]
}

# ---- helpers ----------------------------------------------------------------------------------
# Runs a Windows command line under Wine; its output goes to the log, its exit code is returned.
win() {
  echo "\$ wine $*" >>"$log"
  timeout --kill-after=5 120 wine "$@" >>"$log" 2>&1
}
# The exact command line, as a shortcut or the uninstall entry spells it.
win_line() {
  win "$probe" run "$1"
}
# Every file and folder of drive C:, and every registry key, one a line (temporary folders left
# out: Wine and the uninstaller put their scratch files there).
listing() {
  wineserver -w
  (cd "$c" && find . -mindepth 1 \( -path './windows/temp' -o -path './users/*/Temp' \
    -o -path './users/*/AppData/Local/Temp' \) -prune -o -print | sed 's|^\./|file: |' | sort)
  # Left out: the network cards Wine enumerates afresh at each start, and the current user's
  # Software\Classes, which every Windows profile has (a fresh Wine prefix only lacks it until the
  # first program registers a file type there).
  for hive in system user; do
    grep -a '^\[' "$WINEPREFIX/$hive.reg" | sed -e 's/\] [0-9]*$/]/' -e "s|^|$hive: |"
  done | grep -v -e '^system: \[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion\\\\NetworkCards' \
    -e '^user: \[Software\\\\Classes\]$' | sort
}
# Starts the program from a shortcut with the probe; its report is left in $out. (Through a file:
# the program inherits the probe's output and would hold a pipe open while it runs.)
probe_start() {
  local report="$results/installer-probe.txt"
  timeout --kill-after=5 120 wine "$probe" start "$1" "$password" "${@:2}" >"$report" 2>>"$log"
  local rc=$?
  out=$(tr -d '\r' <"$report")
  echo "$out" >>"$log"
  return $rc
}
reg_value() {  # key, value name: prints the data
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v v="$2" '$1 == v { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'
}
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvane'

# ---- the run ----------------------------------------------------------------------------------
if [ -z "$setup" ] || [ ! -f "$setup" ] || [ ! -f "$probe" ]; then
  begin "the setup program is built"
  fail "missing: setup program '${setup:-build/Quorvane-*-setup.exe}' or $probe (run 'make installer')"
  end
  write_xml
  exit 1
fi
echo "setup program: $setup" >>"$log"

trap 'wineserver -k >/dev/null 2>&1; qv_wine_stop' EXIT INT TERM
rm -rf "$WINEPREFIX" "$HOME"
if ! qv_display_start || ! qv_wine_setup; then
  begin "a fresh prefix"
  fail "the Wine prefix could not be prepared"
  end
  write_xml
  exit 1
fi
# Wine links the user's folders to $HOME; a Windows profile has folders of its own, and the listing
# below has to see into them.
for link in "$c"/users/*/*; do
  [ -L "$link" ] || continue
  rm -f "$link" && mkdir -p "$link"
done
before="$results/installer-before.txt"
after="$results/installer-after.txt"
listing >"$before"

begin "installs silently"
win "$setup" /S || fail "setup /S ended with exit code $?"
for f in "Program Files/Tessmark/Quorvane/Quorva64.exe" "Program Files/Tessmark/Quorvane/qvc.exe" \
  "Program Files/Tessmark/Quorvane/Uninstall.exe" "ProgramData/Tessmark/Quorvane/QUORVA64.sys" \
  "ProgramData/Microsoft/Windows/Start Menu/Programs/Quorvane/Quorvane.lnk" \
  "ProgramData/Microsoft/Windows/Start Menu/Programs/Quorvane/Uninstall Quorvane.lnk" \
  "ProgramData/Microsoft/Windows/Start Menu/Quorvane.lnk" "users/Public/Desktop/Quorvane.lnk" \
  "Program Files/Tessmark/Quorvane/Quorva.chm" \
  "ProgramData/Microsoft/Windows/Start Menu/Programs/Quorvane/Quorvane User's Guide.lnk"; do
  [ -f "$c/$f" ] || fail "not installed: C:/$f"
done
cmp -s "$c/Program Files/Tessmark/Quorvane/Quorva64.exe" "$QV_BUILD/win/Quorva64.exe" ||
  fail "the installed Quorva64.exe is not the one built"
# The help file beside the program, where it looks for it.
cmp -s "$c/Program Files/Tessmark/Quorvane/Quorva.chm" "$QV_BUILD/win/Quorva.chm" ||
  fail "the installed Quorva.chm is not the one built"
for pair in "DisplayName=Quorvane" "Publisher=Tessmark" "DisplayIcon=$instdir\\Quorva64.exe,0" \
  "UninstallString=\"$instdir\\Uninstall.exe\"" "QuietUninstallString=\"$instdir\\Uninstall.exe\" /S"; do
  got=$(reg_value "$uninstall_key" "${pair%%=*}")
  [ "$got" = "${pair#*=}" ] || fail "uninstall entry ${pair%%=*} is '$got', expected '${pair#*=}'"
done
version=$(basename "$setup" | sed -n 's/^Quorvane-\(.*\)-setup\.exe$/\1/p')
[ "$(reg_value "$uninstall_key" DisplayVersion)" = "$version" ] || fail "uninstall entry DisplayVersion is not $version"
[ -n "$(reg_value "$uninstall_key" EstimatedSize)" ] || fail "uninstall entry has no EstimatedSize"
[ "$(reg_value 'HKLM\Software\Tessmark\Driver' WorkingFolder)" = 'C:\ProgramData\Tessmark\Quorvane' ] ||
  fail "the driver's registration does not name the working folder"
end

begin "assoc and ftype show the QVA file type"
out=$(wine cmd /c assoc .qva 2>>"$log" | tr -d '\r')
echo "$out" >>"$log"
[ "$out" = ".qva=Quorva.Document" ] || fail "assoc .qva: '$out'"
out=$(wine cmd /c ftype Quorva.Document 2>>"$log" | tr -d '\r')
echo "$out" >>"$log"
[ "$out" = "Quorva.Document=\"$instdir\\Quorva64.exe\" \"%1\"" ] || fail "ftype Quorva.Document: '$out'"
end

begin "starts from its Start-menu shortcut without asking to restart Windows"
probe_start "$programs_link"
rc=$?
case $rc in
  0) ;;
  3) fail "the program asked to restart Windows: its driver file was not where it looks" ;;
  *) fail "the program did not reach its window (probe exit code $rc): $(tail -n 3 <<<"$out" | tr '\n' ' ')" ;;
esac
grep -qxF "target: $instdir\\Quorva64.exe" <<<"$out" || fail "the shortcut does not start $instdir\\Quorva64.exe"
grep -q '^window: Quorvane' <<<"$out" || fail "no main window titled Quorvane"
grep -q 'restart Windows' <<<"$out" && fail "the restart question appeared"
settings=$(find "$c/users" -name Quorva.CFG 2>/dev/null | head -n 1)
[ -n "$settings" ] || fail "the program left no Quorva.CFG"
end

begin "the uninstaller refuses while the program runs"
probe_start "$programs_link" --leave-running
rc=$?
if [ $rc -ne 0 ]; then
  fail "the program did not start a second time (probe exit code $rc)"
else
  # In place (_?=), so that its exit code is the uninstaller's own.
  win_line "\"$instdir\\Uninstall.exe\" /S _?=$instdir"
  rc=$?
  [ $rc -ne 0 ] || fail "the uninstaller ended with exit code 0 while the program ran"
  [ -f "$c/Program Files/Tessmark/Quorvane/Quorva64.exe" ] || fail "the program was removed while it ran"
  [ -n "$(reg_value "$uninstall_key" DisplayName)" ] || fail "the uninstall entry was removed while the program ran"
  win "$probe" close || fail "the program could not be closed"
fi
end

begin "installing again keeps Quorva.CFG and one uninstall entry"
if [ -n "$settings" ]; then
  saved=$(md5sum <"$settings")
  win "$setup" /S || fail "the second setup /S ended with exit code $?"
  [ -f "$settings" ] && [ "$(md5sum <"$settings")" = "$saved" ] || fail "Quorva.CFG was changed or removed"
  entries=$(wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null |
    tr -d '\r' | grep -c 'DisplayName.*REG_SZ.*Quorvane$')
  [ "$entries" = 1 ] || fail "$entries uninstall entries named Quorvane"
else
  fail "no Quorva.CFG from the first start to keep"
fi
end

begin "uninstalls silently"
quiet=$(reg_value "$uninstall_key" QuietUninstallString)
win_line "$quiet" || fail "'$quiet' ended with exit code $?"
# The uninstaller runs on from a copy of itself in the temporary folder; wait for it.
for _ in $(seq 100); do
  [ -e "$c/Program Files/Tessmark/Quorvane" ] || break
  sleep 0.2
done
wineserver -w
[ -e "$c/Program Files/Tessmark/Quorvane" ] && fail "the installation folder is still there"
[ -n "$settings" ] && [ ! -f "$settings" ] && fail "a silent uninstall removed Quorva.CFG"
end

begin "leaves only the documents and settings behind"
listing >"$after"
# What the administrator keeps: the documents folder and the master password.
kept='^file: users/[^/]+/Documents/Quorvane(/(Quorva\.CFG|[^/]*\.QVA))?$|^system: \[Software\\\\Tessmark(\\\\Quorvane)?\]$'
gone=$(comm -23 "$before" "$after")
added=$(comm -13 "$before" "$after" | grep -Ev "$kept")
[ -z "$gone" ] || fail "removed although the installer did not put it there: $(head -n 5 <<<"$gone" | tr '\n' ' ')"
[ -z "$added" ] || fail "left behind: $(head -n 10 <<<"$added" | tr '\n' ' ')"
comm -13 "$before" "$after" >>"$log"
end

wineserver -k >/dev/null 2>&1
write_xml
