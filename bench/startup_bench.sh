#!/usr/bin/env bash
# Time from process start to the installer's window on screen, for a mod
# with 145 vehicles on five pages and five screenshots of about 90 kB,
# against a bare Qt window of the same size started the same way, in pairs.
# Both end at their window's first paint. Prints the times, the peak memory
# of each and, last, the ratio.
# Usage: bench/startup_bench.sh [BUILD_DIR] [WORK_DIR]
# QT_QPA_PLATFORM chooses the display (offscreen unless set; under
# xvfb-run give QT_QPA_PLATFORM=xcb).
set -euo pipefail
build=${1:-build}
work=${2:-$(mktemp -d /tmp/kindrel-bench-XXXXXX)}
bin=$(cd "$build/bin" && pwd)
rounds=${KINDREL_BENCH_ROUNDS:-15}
source "$(dirname "$0")/pairs.sh"

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
rm -rf "$work" && mkdir -p "$work"
"$bin/kindrel-startup-fixture" "$work/mod" "$work/registry.sqlite3"
"$bin/kindrel-pack" pack "$work/mod/manifest.json" -o "$work/bench.run" >/dev/null
echo "installer: $(stat -c %s "$work/bench.run") bytes"
export KINDREL_REGISTRY="$work/registry.sqlite3" KINDREL_QUIT_WHEN_SHOWN=1

# Microseconds from start to exit; the peak memory in KiB and the CPU time
# in ms go to $work/rss and $work/cpu.
timed() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f "%M %U %S" -o "$work/usage" "$@" >/dev/null 2>"$work/err" || {
    cat "$work/err" >&2
    return 1
  }
  end=$(date +%s%N)
  read -r rss user sys <"$work/usage"
  echo "$rss" >"$work/rss"
  echo "($user + $sys) * 1000" | bc >"$work/cpu"
  echo $(((end - start) / 1000))
}

# One unmeasured start of each: the libraries come into the page cache.
timed "$work/bench.run" >/dev/null
timed "$bin/kindrel-bare-window" >/dev/null
window=() bare=() window_cpu=() bare_cpu=()
for _ in $(seq 1 "$rounds"); do
  window+=("$(timed "$work/bench.run")")
  window_rss=$(cat "$work/rss") window_cpu+=("$(cat "$work/cpu")")
  bare+=("$(timed "$bin/kindrel-bare-window")")
  bare_rss=$(cat "$work/rss") bare_cpu+=("$(cat "$work/cpu")")
done
echo "installer window: median $(median "${window[@]}") us, peak memory ${window_rss} KiB"
echo "bare Qt window:   median $(median "${bare[@]}") us, peak memory ${bare_rss} KiB"
# CPU time tells how much work a start is when other programs share the
# machine; the goal is on the time a player waits.
summary "CPU time, installer / bare window" window_cpu bare_cpu
summary "start-up, installer / bare window (goal <= 1.5)" window bare
