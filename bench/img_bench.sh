#!/usr/bin/env bash
# Adds 20 entries of 256 KiB to a San Andreas archive of 16,000 entries
# (sparse data; 64 MiB and 1 GiB) through the archive action with an
# uninstaller written, against writing the same 5 MiB with plain writes. The
# three run alternately (64 MiB, 1 GiB, plain, ...); prints each one's times
# and, last, the median of the per-round ratios with their spread.
# Usage: bench/img_bench.sh [BUILD_DIR] [PAIRS]
set -euo pipefail
build=${1:-build}
pairs=${2:-10}
bench=$(cd "$build/bin" && pwd)/kindrel_bench
source "$(dirname "$0")/pairs.sh"

small=() large=() raw=()
for _ in $(seq 1 "$pairs"); do
  small+=("$(bench_ms "$bench" BM_ImgInstall20x256KiB/64 --benchmark_min_time=0.5)")
  large+=("$(bench_ms "$bench" BM_ImgInstall20x256KiB/1024 --benchmark_min_time=0.5)")
  raw+=("$(bench_ms "$bench" BM_RawWrite20x256KiB --benchmark_min_time=0.5)")
done
echo "install 20 x 256 KiB, 16,000 entries, 64 MiB archive, ms: ${small[*]}"
echo "the same, 1 GiB archive, ms:                               ${large[*]}"
echo "plain writes of the same 5 MiB, ms:                        ${raw[*]}"
echo "medians ms: 64 MiB $(median "${small[@]}"), 1 GiB $(median "${large[@]}")," \
  "plain $(median "${raw[@]}")"
summary "ratio 1 GiB / 64 MiB archive" large small
summary "ratio install / plain writes, 1 GiB archive" large raw
summary "ratio install / plain writes, 64 MiB archive" small raw
