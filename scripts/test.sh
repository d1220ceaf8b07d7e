#!/usr/bin/env bash
# Runs every test: the native unit tests, the Windows tests under Wine on a virtual display, the
# setup program on a fresh Wine prefix, and a short run of each fuzzer when they are built. Ends
# with one line "N passed, M failed[, K skipped]".
set -uo pipefail
cd "$(dirname "$0")/.."
QV_BUILD=${QV_BUILD:-$(pwd)/build}
results="$QV_BUILD/results"
rm -rf "$results"
mkdir -p "$results"
status=0

run_gtest() {  # name, timeout seconds, command...
  local name=$1 limit=$2
  shift 2
  echo "== $name"
  local out="$results/$name.xml"
  # A Windows program reaches the results folder through drive Z:.
  [ "$1" = wine ] && out="Z:$out"
  timeout --kill-after=10 "$limit" "$@" --gtest_output="xml:$out" >"$results/$name.log" 2>&1
  local rc=$?
  grep -E '^\[  FAILED  \]|: Failure$|TIMEOUT|^\[==========\] [0-9]+ tests?' "$results/$name.log" | tail -n 40
  if [ $rc -ne 0 ]; then
    status=1
    if [ ! -s "$results/$name.xml" ]; then
      echo "$name ended without results (exit code $rc)"
      tail -n 20 "$results/$name.log"
      echo '<testsuites><testsuite><testcase name="run" status="run" result="completed"><failure message="crashed or timed out"/></testcase></testsuite></testsuites>' >"$results/$name.xml"
    fi
  fi
}

run_gtest native 900 "$QV_BUILD/native/unit_tests"

# Static check of the portable code: any finding fails the run.
echo "== cppcheck"
portable=$(find base framework platform app document tree lists mainwnd dialogs wizard splash cli -name '*.cpp' \
  ! -name '*_win.cpp' ! -path '*/win/*' 2>/dev/null | sort)
if cppcheck --quiet --enable=warning,performance,portability --std=c++20 --inline-suppr --error-exitcode=1 \
     -I . -I "$QV_BUILD/native/gen" $portable >"$results/cppcheck.log" 2>&1; then
  echo '<testsuites><testsuite><testcase name="cppcheck" status="run" result="completed"/></testsuite></testsuites>' >"$results/cppcheck.xml"
else
  status=1
  cat "$results/cppcheck.log"
  echo '<testsuites><testsuite><testcase name="cppcheck" status="run" result="completed"><failure message="findings"/></testcase></testsuite></testsuites>' >"$results/cppcheck.xml"
fi

# Includes point one way between the folders.
echo "== layers"
if bash scripts/check-layers.sh >"$results/layers.log" 2>&1; then
  echo '<testsuites><testsuite><testcase name="layers" status="run" result="completed"/></testsuite></testsuites>' >"$results/layers.xml"
else
  status=1
  cat "$results/layers.log"
  echo '<testsuites><testsuite><testcase name="layers" status="run" result="completed"><failure message="an include points up"/></testcase></testsuite></testsuites>' >"$results/layers.xml"
fi

source scripts/wine-env.sh
trap 'qv_wine_stop' EXIT INT TERM
if qv_display_start && qv_wine_setup; then
  wineserver -p >/dev/null 2>&1 || true
  # Wine writes Windows paths; the results folder is reached through drive Z:.
  run_gtest win 900 wine "$QV_BUILD/win/win_tests.exe"
  wineserver -k >/dev/null 2>&1 || true
  # The setup program on a fresh prefix of its own (writes installer.xml).
  echo "== installer"
  timeout --kill-after=10 600 bash scripts/installer-test.sh "$results" || status=1
  [ -s "$results/installer.xml" ] ||
    echo '<testsuites><testsuite><testcase name="installer" status="run" result="completed"><failure message="ended without results"/></testcase></testsuite></testsuites>' >"$results/installer.xml"
  qv_wine_stop
else
  echo "error: the Wine environment could not be prepared"
  status=1
  echo '<testsuites><testsuite><testcase name="wine-setup" status="run" result="completed"><failure message="no wine"/></testcase></testsuite></testsuites>' >"$results/win.xml"
fi

if [ -x scripts/fuzz-smoke.sh ]; then
  bash scripts/fuzz-smoke.sh "$results" || status=1
fi

perl -e '
  my ($pass, $fail, $skip) = (0, 0, 0);
  for my $f (@ARGV) {
    local $/; open(my $h, "<", $f) or next; my $x = <$h>;
    while ($x =~ /<testcase\b([^>]*?)(\/>|>(.*?)<\/testcase>)/gs) {
      my ($attrs, $body) = ($1, $3 // "");
      if ($body =~ /<failure/) { $fail++ }
      elsif ($attrs =~ /result="skipped"/ || $body =~ /<skipped/) { $skip++ }
      else { $pass++ }
    }
  }
  print "$pass passed, $fail failed", ($skip ? ", $skip skipped" : ""), "\n";
  exit($fail ? 1 : 0);
' "$results"/*.xml || status=1
exit $status
