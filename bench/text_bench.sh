#!/usr/bin/env bash
# 100 settings records on a 2 MiB data file through the installer (with an
# uninstaller written), against reading and writing the file 100 times with
# plain stdio; and 100 records that match nothing, against reading the file
# 100 times. The sides run alternately in pairs; prints each side's times
# and, last, the median of the per-pair ratios with their spread.
# Usage: bench/text_bench.sh [BUILD_DIR] [PAIRS]
set -euo pipefail
build=${1:-build}
pairs=${2:-10}
bench=$(cd "$build/bin" && pwd)/kindrel_bench
source "$(dirname "$0")/pairs.sh"

edit=() write=() miss=() read=()
for _ in $(seq 1 "$pairs"); do
  edit+=("$(bench_ms "$bench" BM_SettingsInstall100Records)")
  write+=("$(bench_ms "$bench" BM_PlainReadWrite100Times)")
  miss+=("$(bench_ms "$bench" BM_SettingsNoMatch100Records)")
  read+=("$(bench_ms "$bench" BM_PlainRead100Times)")
done
echo "100 settings records, 2 MiB file, ms:        ${edit[*]}"
echo "plain read and write 100 times, ms:           ${write[*]}"
echo "100 records that match nothing, ms:           ${miss[*]}"
echo "plain read 100 times, ms:                     ${read[*]}"
echo "medians ms: records $(median "${edit[@]}"), read+write $(median "${write[@]}")," \
  "no match $(median "${miss[@]}"), read $(median "${read[@]}")"
summary "ratio records that match nothing / plain reads" miss read
summary "ratio settings records / plain reads and writes" edit write
