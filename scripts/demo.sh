#!/usr/bin/env bash
# The main job: build, make a sample game folder, pack the example mod into an
# installer and start it: with a display, its window opens on the sample game
# folder; without one (or with KINDREL_DEMO_UNATTENDED=1) it installs
# unattended, shows the record of the install and the uninstaller it wrote,
# and runs that uninstaller.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${KINDREL_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target kindrel kindrel-pack
bin=$build/bin
demo=${KINDREL_DEMO_DIR:-demo}
rm -rf "$demo"
mkdir -p "$demo"
# The demo keeps its registry to itself.
export KINDREL_REGISTRY=$(realpath "$demo")/registry.sqlite3

step() { printf '\n== %s\n' "$*"; }

step "Sample game folder"
"$bin/kindrel-pack" sample-game "$demo/game"
find "$demo/game" -type f | sort

step "An installed-mod database, registered"
"$bin/kindrel-pack" sample-records "$demo/records"

step "Pack the example mod"
"$bin/kindrel-pack" pack examples/sample-mod/manifest.json -o "$demo/oceanic-classic.run"
"$bin/kindrel-pack" inspect "$demo/oceanic-classic.run"

step "What it offers: started without options, it lists the vehicles it can replace"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$demo/oceanic-classic.run"

step "What installing it would change (nothing is changed yet)"
"$demo/oceanic-classic.run" --plan --game-dir "$demo/game"

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" && -z "${KINDREL_DEMO_UNATTENDED:-}" ]]; then
  step "The installer's window: choose $demo/game with Browse, then Install"
  "$demo/oceanic-classic.run"
  for uninstaller in "$demo"/game/Fennwick/Uninstall*.run; do
    [[ -e $uninstaller ]] || continue
    step "Its uninstaller's window: Remove gives the folder back"
    "$uninstaller"
  done
  exit 0
fi

step "Install it unattended"
grep '^OCEANIC' "$demo/game/data/handling.cfg" | sed 's/^/before: /'
"$bin/kindrel-pack" img-list "$demo/game/models/gta3.img"
"$demo/oceanic-classic.run" --unattended --game-dir "$demo/game"
find "$demo/game" -type f | sort
grep '^OCEANIC' "$demo/game/data/handling.cfg" | sed 's/^/after:  /'
"$bin/kindrel-pack" img-list "$demo/game/models/gta3.img"

step "The install's record in the database"
sqlite3 -header "$demo/records/installed-mods.sqlite3" \
  "SELECT g.PATH AS FOLDER, m.ID, m.NAME, m.AUTOR, m.VERSION, m.MODEL FROM mod_description m
   JOIN game_description g ON g.ID = m.GAME_ID"

step "The uninstaller it wrote"
# Its name carries the vehicle the mod replaced.
uninstaller="$demo/game/Fennwick/Uninstall(Oceanic)oceanic-classic.run"
"$bin/kindrel-pack" inspect "$uninstaller"

step "Run the uninstaller"
"$uninstaller" --unattended
find "$demo/game" -type f | sort
grep '^OCEANIC' "$demo/game/data/handling.cfg" | sed 's/^/again:  /'
"$bin/kindrel-pack" img-list "$demo/game/models/gta3.img"

step "Install it again, replacing the Admiral instead (--model 445)"
"$demo/oceanic-classic.run" --unattended --game-dir "$demo/game" --model 445
uninstaller="$demo/game/Fennwick/Uninstall(Admiral)oceanic-classic.run"
grep -E '^(OCEANIC|ADMIRAL)' "$demo/game/data/handling.cfg" | sed 's/^/after:  /'
"$bin/kindrel-pack" img-list "$demo/game/models/gta3.img" | grep -E 'admiral|oceanic'
"$bin/kindrel-pack" inspect "$uninstaller" | sed -n '/V6/,/data:/p'

step "Run its uninstaller: the folder is as it was"
"$uninstaller" --unattended
grep -E '^(OCEANIC|ADMIRAL)' "$demo/game/data/handling.cfg" | sed 's/^/again:  /'
"$bin/kindrel-pack" img-list "$demo/game/models/gta3.img" | grep -E 'admiral|oceanic'
