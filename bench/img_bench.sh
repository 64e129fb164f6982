#!/usr/bin/env bash
# Adds 20 entries of 256 KiB to a San Andreas archive of 16,000 entries
# (sparse data; 64 MiB and 1 GiB) through the archive action, and writes the
# same 5 MiB with plain writes in the same benchmark run, then with dd.
# Prints the medians and the ratios. Usage: bench/img_bench.sh [BUILD_DIR]
# (the build must have KINDREL_BUILD_BENCH=ON).
set -euo pipefail
build=${1:-build}
bench=$(cd "$build/bin" && pwd)/kindrel_bench
rounds=7
work=$(mktemp -d /tmp/kindrel-img-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

"$bench" --benchmark_filter='BM_ImgInstall20x256KiB|BM_RawWrite20x256KiB' \
  --benchmark_repetitions=$rounds --benchmark_report_aggregates_only=true \
  --benchmark_min_time=1 >"$work/bench.txt" 2>/dev/null
median_ms() { awk -v name="$1_median" '$1 == name { print ($3 == "us" ? $2 / 1000 : $2) }' "$work/bench.txt"; }
install64=$(median_ms BM_ImgInstall20x256KiB/64)
install1024=$(median_ms BM_ImgInstall20x256KiB/1024)
raw=$(median_ms BM_RawWrite20x256KiB)

head -c $((5 << 20)) /dev/urandom >"$work/source"
cat "$work/source" >/dev/null
dd_times=()
for _ in $(seq 1 $rounds); do
  : >"$work/out"
  start=$(date +%s%N)
  dd if="$work/source" of="$work/out" bs=256K count=20 conv=notrunc status=none
  dd_times+=("$(((($(date +%s%N) - start)) / 1000))")
done
dd_us=$(printf '%s\n' "${dd_times[@]}" | sort -n | sed -n "$(((rounds + 1) / 2))p")
dd_ms=$(echo "scale=3; $dd_us / 1000" | bc)

echo "install 20 x 256 KiB, archive of 16,000 entries, 64 MiB:  ${install64} ms"
echo "install 20 x 256 KiB, archive of 16,000 entries, 1 GiB:   ${install1024} ms"
echo "plain writes of the same 5 MiB (same run):              ${raw} ms"
echo "dd bs=256K count=20 (process start included):           ${dd_ms} ms"
echo "ratio install / plain writes: 64 MiB $(echo "scale=2; $install64 / $raw" | bc)," \
  "1 GiB $(echo "scale=2; $install1024 / $raw" | bc)"
echo "ratio install / dd:           64 MiB $(echo "scale=2; $install64 / $dd_ms" | bc)," \
  "1 GiB $(echo "scale=2; $install1024 / $dd_ms" | bc)"
echo "1 GiB / 64 MiB archive: $(echo "scale=2; $install1024 / $install64" | bc)"
