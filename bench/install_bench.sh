#!/usr/bin/env bash
# Installs a mod of 200 MiB in 64 files over a game folder where half of the
# files exist (so their originals go into the uninstaller), and copies the
# same bytes with cp in the same run: the mod's bytes into the game folder and
# the originals aside; and the install again with fdatasync made a no-op (a
# preloaded shim), which tells what syncing the uninstaller costs; and the
# same installer without its digest record (cut out of a copy), which tells
# what checking the digest before the first change costs. Prints the times,
# the installer's peak memory and, last, the ratios.
# Usage: bench/install_bench.sh [BUILD_DIR] [WORK_DIR]
set -euo pipefail
build=${1:-build}
work=${2:-$(mktemp -d /tmp/kindrel-bench-XXXXXX)}
bin=$(cd "$build/bin" && pwd)
files=64
size_kib=3200 # 64 x 3200 KiB = 200 MiB
rounds=${KINDREL_BENCH_ROUNDS:-10}

rm -rf "$work" && mkdir -p "$work/mod/files"
manifest="$work/mod/manifest.json"
{
  echo '{"info": [{"id": "V1", "mode": 1, "type_mod": 8, "id_mod": 1, "id_game": 2,'
  echo '  "default_path": "", "publish": 1, "title": "Bench mod"}],'
  echo ' "steps": [{"id": "N1", "files": ['
  for i in $(seq 1 $files); do
    head -c $((size_kib * 1024)) /dev/urandom > "$work/mod/files/f$i.bin"
    sep=$([[ $i -lt $files ]] && echo , || echo)
    echo "  {\"path\": \"models\\\\f$i.bin\", \"source\": \"files/f$i.bin\"}$sep"
  done
  echo ']}]}'
} > "$manifest"
"$bin/kindrel-pack" pack "$manifest" -o "$work/bench.run" >/dev/null
# The digest is the first of the two info records (5 + 16 bytes); without it
# the info count is 1 and the package begins where it did.
offset=$("$bin/kindrel-pack" inspect --json "$work/bench.run" | grep -m1 '"package_offset"' |
  tr -dc '0-9')
{
  head -c "$offset" "$work/bench.run"
  printf '\x01\x00\x00\x00'
  tail -c +$((offset + 4 + 21 + 1)) "$work/bench.run"
} >"$work/plain.run"
chmod +x "$work/plain.run"
said=$("$bin/kindrel-pack" verify "$work/plain.run" || true)
[[ $said == *"no digest"* ]] || { echo "plain.run: $said" >&2; exit 1; }

make_game() {
  rm -rf "$1" && "$bin/kindrel-pack" sample-game "$1" >/dev/null
  mkdir -p "$1/models"
  for i in $(seq 1 2 $files); do
    head -c $((size_kib * 1024)) /dev/zero > "$1/models/f$i.bin"
  done
}

nosync=$work/nosync.so
${CC:-cc} -shared -fPIC -O2 -o "$nosync" "$(dirname "$0")/nosync.c"

source "$(dirname "$0")/pairs.sh"
now() { date +%s.%N; }
export KINDREL_REGISTRY=$work/registry.sqlite3
# Peak memory from an untimed install, so the timed ones carry no wrapper.
make_game "$work/game"
/usr/bin/time -f %M -o "$work/rss" "$work/bench.run" --unattended --game-dir "$work/game" >/dev/null
peak_kib=$(cat "$work/rss")
install_times=() nosync_times=() copy_times=() plain_times=()
for round in $(seq 1 $rounds); do
  make_game "$work/game"
  sync
  start=$(now)
  "$work/bench.run" --unattended --game-dir "$work/game" >/dev/null
  sync
  install_times+=("$(echo "$(now) - $start" | bc)")

  make_game "$work/game"
  sync
  start=$(now)
  "$work/plain.run" --unattended --game-dir "$work/game" >/dev/null
  sync
  plain_times+=("$(echo "$(now) - $start" | bc)")

  make_game "$work/game"
  sync
  start=$(now)
  LD_PRELOAD=$nosync "$work/bench.run" --unattended --game-dir "$work/game" >/dev/null
  sync
  nosync_times+=("$(echo "$(now) - $start" | bc)")

  make_game "$work/game"
  rm -rf "$work/aside" && mkdir -p "$work/aside"
  sync
  start=$(now)
  cp "$work"/game/models/*.bin "$work/aside/"
  cp "$work"/mod/files/*.bin "$work/game/models/"
  sync
  copy_times+=("$(echo "$(now) - $start" | bc)")
done

echo "mod: $files files, $((files * size_kib / 1024)) MiB; half of them replace existing files"
echo "install s: ${install_times[*]}"
echo "install without fdatasync s: ${nosync_times[*]}"
echo "cp s: ${copy_times[*]}"
echo "install without digest s: ${plain_times[*]}"
echo "installer peak memory: $((peak_kib / 1024)) MiB ($peak_kib KiB)"
summary "install / install without fdatasync" install_times nosync_times
summary "ratio install / cp" install_times copy_times
summary "install / install without digest" install_times plain_times
rm -rf "$work"
