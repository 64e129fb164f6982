#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a fixed time,
# starting from seeds made with the pack tool. A finding stops the script
# with the fuzzer's report and its input saved in the build folder.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET]
# KINDREL_PACK may name a kindrel-pack built already (with its kindrel beside
# it); the seeds are data only, so the instrumented pair is then not built.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
build=${KINDREL_FUZZ_DIR:-build-fuzz}
pack=${KINDREL_PACK:-}
if [[ -n $pack ]]; then
  pack=$(realpath "$pack")
  [[ -x $pack && -x $(dirname "$pack")/kindrel ]] || pack=
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKINDREL_FUZZ=ON -DKINDREL_BUILD_TESTS=OFF -DKINDREL_BUILD_BENCH=OFF >/dev/null
targets=(PackageFuzzer UndoFuzzer)
[[ -n $pack ]] || targets+=(kindrel kindrel-pack)
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds/package" "$seeds/undo"
pack=${pack:-$build/bin/kindrel-pack}
"$pack" sample-game "$seeds/game" >/dev/null
"$pack" pack examples/sample-mod/manifest.json -o "$seeds/sample.run" >/dev/null

# The package seeds: the example installer without its program image and
# trailer (its digest record, V9, first among the info records), behind the
# byte that picks automatic (0) or manual (1) mode.
offset=$("$pack" inspect --json "$seeds/sample.run" | grep -m1 '"package_offset"' | tr -dc '0-9')
for mode in 0 1; do
  { printf "\\x0$mode"; tail -c +$((offset + 1)) "$seeds/sample.run" | head -c -4; } \
    >"$seeds/package/sample-$mode"
done
# The undo seeds: the sample game's archive (even first byte) and its
# handling table (odd first byte: the bits pick the edit).
{ printf '\x00'; cat "$seeds/game/models/gta3.img"; } >"$seeds/undo/archive"
for how in 01 03 0b 13 21 2b 35 3f; do
  { printf "\\x$how"; cat "$seeds/game/data/handling.cfg"; } >"$seeds/undo/text-$how"
done

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for target in PackageFuzzer UndoFuzzer; do
  case $target in
  PackageFuzzer) seed="$seeds/package" ;;
  UndoFuzzer) seed="$seeds/undo" ;;
  esac
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  echo "fuzz: $target for ${seconds}s"
  (cd "$build" && "bin/$target" -max_total_time="$seconds" -max_len=262144 -print_final_stats=1 \
    "corpus/$target" "seeds/$(basename "$seed")")
done
