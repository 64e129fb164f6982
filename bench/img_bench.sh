#!/usr/bin/env bash
# Adds 20 entries of 256 KiB to a San Andreas archive of 16,000 entries
# (sparse data; 64 MiB and 1 GiB) through the archive action with an
# uninstaller written, against writing the same 5 MiB with plain writes, and
# against the least a journaled, hashed add does (one durable record, then
# each item read from the installer, hashed and written). The four run
# alternately; prints each one's times and, last, the median of the
# per-round ratios with their spread.
# Usage: bench/img_bench.sh [BUILD_DIR] [PAIRS]
set -euo pipefail
build=${1:-build}
pairs=${2:-10}
bench=$(cd "$build/bin" && pwd)/kindrel_bench
source "$(dirname "$0")/pairs.sh"

small=() large=() raw=() floor=()
for _ in $(seq 1 "$pairs"); do
  small+=("$(bench_ms "$bench" BM_ImgInstall20x256KiB/64 --benchmark_min_time=0.5)")
  large+=("$(bench_ms "$bench" BM_ImgInstall20x256KiB/1024 --benchmark_min_time=0.5)")
  raw+=("$(bench_ms "$bench" BM_RawWrite20x256KiB --benchmark_min_time=0.5)")
  floor+=("$(bench_ms "$bench" BM_ReadHashWrite20x256KiB --benchmark_min_time=0.5)")
done
echo "install 20 x 256 KiB, 16,000 entries, 64 MiB archive, ms: ${small[*]}"
echo "the same, 1 GiB archive, ms:                               ${large[*]}"
echo "plain writes of the same 5 MiB, ms:                        ${raw[*]}"
echo "one synced record, then read, hash and write 5 MiB, ms:    ${floor[*]}"
echo "medians ms: 64 MiB $(median "${small[@]}"), 1 GiB $(median "${large[@]}")," \
  "plain $(median "${raw[@]}"), read-hash-write $(median "${floor[@]}")"
summary "ratio 1 GiB / 64 MiB archive" large small
summary "ratio read-hash-write / plain writes" floor raw
summary "ratio install / read-hash-write, 64 MiB archive" small floor
summary "ratio install / plain writes, 1 GiB archive" large raw
summary "ratio install / plain writes, 64 MiB archive" small raw
