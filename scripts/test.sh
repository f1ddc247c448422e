#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first the normal
# build, then the web edition's build and its browser tests
# (scripts/test-browser.sh), then every test again in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer (leak checks on, at every exit of every program
# the tests run), then a bounded fuzzing run (scripts/fuzz.sh; FUZZ_SECONDS
# per target, 0 skips it).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

bash scripts/install-deps.sh
# A warning in a test fails the build here (the sanitizer build's clang is
# left to warn).
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOREL_TESTS=ON -DVOREL_WERROR_TESTS=ON
cmake --build build -j"$jobs"
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 300 | tee -a "$summary"

echo "== the web edition: its build and the browser tests"
bash scripts/test-browser.sh | tee -a "$summary"

# Sanitizer build (clang), shared with the fuzz targets of scripts/fuzz.sh.
# Every report goes to a file of its own, so a report from a program that a
# test runs as a child process is seen too, even where the test does not look
# at its exit code.
echo "== tests with AddressSanitizer and UndefinedBehaviorSanitizer"
source scripts/sanitizer-build.sh
configure_sanitizer_build
cmake --build "$sanitizer_build" -j"$jobs"
reports=$sanitizer_build/sanitizer-reports
rm -rf "$reports" && mkdir -p "$reports"
ASAN_OPTIONS="detect_leaks=1:log_path=$reports/asan" \
UBSAN_OPTIONS="print_stacktrace=1:log_path=$reports/ubsan" \
LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan-suppressions.txt:print_suppressions=0" \
  ctest --test-dir "$sanitizer_build" --output-on-failure -j"$jobs" --timeout 600 | tee -a "$summary"
if [ -n "$(ls -A "$reports")" ]; then
  echo "sanitizer reports:" >&2
  cat "$reports"/* >&2
  exit 1
fi

if [ "${FUZZ_SECONDS:-60}" != 0 ]; then
  echo "== bounded fuzzing"
  bash scripts/fuzz.sh
fi

# One closing line for all test runs (reached only when everything passed).
total=$(awk '/^[0-9]+% tests passed/ { n += $NF } /^# pass [0-9]+$/ { n += $3 }
             END { print n + 0 }' "$summary")
echo "tests: $total passed, 0 failed"
