#!/usr/bin/env bash
# Installs what the build needs, configures, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${KINDREL_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"

# Every test again under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize="$build-sanitize"
cmake -S . -B "$sanitize" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKINDREL_SANITIZE=ON \
  -DKINDREL_BUILD_BENCH=OFF
cmake --build "$sanitize" -j"$(nproc)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$sanitize" --output-on-failure -j"$(nproc)"

# The threaded parts' tests only, under ThreadSanitizer.
tsan="$build-tsan"
cmake -S . -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKINDREL_TSAN=ON \
  -DKINDREL_BUILD_BENCH=OFF
cmake --build "$tsan" -j"$(nproc)" --target kindrel_threads_tests
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp" \
  ctest --test-dir "$tsan" -L threads --output-on-failure -j"$(nproc)"

# Each fuzz target for a short fixed time; its seeds come from the first build's pack tool.
KINDREL_FUZZ_DIR="$build-fuzz" KINDREL_PACK="$build/bin/kindrel-pack" bash scripts/fuzz.sh "${KINDREL_FUZZ_SECONDS:-30}"
