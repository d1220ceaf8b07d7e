#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, build/fuzz) and runs each one for a short while, seeded from
# files the program writes itself. Writes RESULTS_DIR/fuzz.xml with one testcase per target and a
# <failure> child for a target that found a crash.
#   scripts/fuzz-smoke.sh RESULTS_DIR [SECONDS]     (default 10 s a target; `make fuzz` runs longer)
set -uo pipefail
cd "$(dirname "$0")/.."
results=${1:?usage: fuzz-smoke.sh RESULTS_DIR [SECONDS]}
seconds=${2:-10}
build=${QV_BUILD:-$(pwd)/build}/fuzz
mkdir -p "$results"
xml="$results/fuzz.xml"
targets=(qva qvd qvp cfg roundtrip)

fail_all() {
  {
    echo '<testsuites><testsuite name="fuzz">'
    for t in "${targets[@]}"; do
      echo "<testcase name=\"fuzz_$t\" status=\"run\" result=\"completed\"><failure message=\"$1\"/></testcase>"
    done
    echo '</testsuite></testsuites>'
  } >"$xml"
  exit 1
}

echo "== fuzz (${seconds} s a target)"
if ! CC=clang CXX=clang++ cmake -S . -B "$build" -DQV_FUZZ=ON -DQV_SANITIZE=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
     >"$results/fuzz-build.log" 2>&1 ||
   ! cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}" make_fuzz_seeds >>"$results/fuzz-build.log" 2>&1; then
  tail -n 20 "$results/fuzz-build.log"
  fail_all "the fuzzers could not be built"
fi

corpus="$build/corpus"
"$build/make_fuzz_seeds" "$corpus" || fail_all "the seeds could not be written"

status=0
{
  echo '<testsuites><testsuite name="fuzz">'
  for t in "${targets[@]}"; do
    mkdir -p "$corpus/$t" "$build/artifacts/$t"
    log="$results/fuzz_$t.log"
    # Inputs up to 256 KB, so that a record of thousands of users or a long list fits; an input that
    # takes more than 5 s is reported like a crash.
    if "$build/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=5 -max_len=262144 \
         -artifact_prefix="$build/artifacts/$t/" "$corpus/$t" >"$log" 2>&1; then
      echo "<testcase name=\"fuzz_$t\" status=\"run\" result=\"completed\"/>"
      echo "fuzz_$t: $(grep -Eo 'Done [0-9]+ runs.*' "$log" | tail -n 1)" >&2
    else
      status=1
      echo "<testcase name=\"fuzz_$t\" status=\"run\" result=\"completed\"><failure message=\"crash, see $log\"/></testcase>"
      echo "fuzz_$t found a crash:" >&2
      grep -E 'ERROR|SUMMARY|Test unit written' "$log" | head -n 5 >&2
    fi
  done
  echo '</testsuite></testsuites>'
} >"$xml"
exit $status
