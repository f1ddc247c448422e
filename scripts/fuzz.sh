#!/usr/bin/env bash
# Bounded fuzzing: builds the libFuzzer targets with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang, build-asan/, the build in which
# scripts/test.sh runs the tests a second time) and runs each for a fixed
# time, starting from the seed corpus in fuzz/corpus/<target>/ (left as it
# is; new inputs go to build-asan/corpus/<target>/). Any fault fails the run
# and leaves the input that showed it in build-asan/artifacts/.
#
#   FUZZ_SECONDS  seconds per target (default 60)
#   FUZZ_JOBS     targets run at the same time (default: the number of CPUs)
#   FUZZ_TARGETS  which targets (default: all)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-$(nproc)}
targets=${FUZZ_TARGETS:-"unpack_picture unpack_runs reader_data_file vorel_issue_file vorel_issue_build vorel_issue_title"}
source scripts/sanitizer-build.sh
configure_sanitizer_build >/dev/null
build=$sanitizer_build
# shellcheck disable=SC2046
cmake --build "$build" -j"$(nproc)" --target $(for t in $targets; do echo "${t}_fuzz"; done)

mkdir -p "$build/artifacts" "$build/logs"
# The targets work in folders of their own under TMPDIR; this one, with all
# they leave, goes when the run ends, however it ends.
TMPDIR=$(mktemp -d "$build/fuzz-work.XXXXXX")
trap 'rm -rf "$TMPDIR"' EXIT
export TMPDIR

# Largest input per target: a data file holds a 64050-byte head.
max_len() {
  case "$1" in
    reader_data_file|vorel_issue_file) echo 131072 ;;
    *) echo 65537 ;;
  esac
}

run_one() {
  local t=$1
  local corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  "$build/fuzz/${t}_fuzz" -max_total_time="$seconds" -max_len="$(max_len "$t")" \
    -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$t-" "$corpus" "$(pwd)/fuzz/corpus/$t" \
    >"$build/logs/$t.log" 2>&1
}
export -f run_one max_len
export build seconds

echo "fuzzing for ${seconds} s each: $targets"
status=0
# shellcheck disable=SC2086
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run_one {} || { echo "{}: FAULT (see '"$build"'/logs/{}.log)"; exit 1; }' || status=1

printf '%-20s %12s %10s %8s %8s\n' target executions exec/s cov ft
for t in $targets; do
  log="$build/logs/$t.log"
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || true)
  runs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}' || true)
  speed=$(grep -E '^stat::average_exec_per_sec' "$log" | awk '{print $2}' || true)
  cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$done_line")
  ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$done_line")
  printf '%-20s %12s %10s %8s %8s\n' "$t" "${runs:-?}" "${speed:-?}" "${cov:-?}" "${ft:-?}"
done
if [ "$status" -ne 0 ]; then
  echo "fuzzing found a fault; inputs in $build/artifacts/:" >&2
  ls "$build/artifacts" >&2 || true
  exit 1
fi
