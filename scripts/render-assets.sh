#!/usr/bin/env bash
# Renders the program's art from the SVG sources in assets/src into the PNGs
# under assets/ that the build compiles in. Run it after changing a source and
# commit the PNGs with it; building needs no renderer.
#
# Needs rsvg-convert (Debian: librsvg2-bin).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
src=$root/assets/src
out=$root/assets

command -v rsvg-convert >/dev/null || {
  echo "render-assets: rsvg-convert is missing (apt-get install librsvg2-bin)" >&2
  exit 1
}

# whole SOURCE TARGET: the source at its own size.
whole() {
  mkdir -p "$(dirname "$out/$2.png")"
  rsvg-convert "$src/$1.svg" -o "$out/$2.png"
}

# piece SOURCE X Y W H TARGET: one rectangle of the source at 1:1. The
# source's root element carries width, height and viewBox in that order on
# its first line; they are replaced by the rectangle's.
piece() {
  mkdir -p "$(dirname "$out/$6.png")"
  sed -E "1s/width=\"[^\"]*\" height=\"[^\"]*\" viewBox=\"[^\"]*\"/width=\"$4\" height=\"$5\" viewBox=\"$2 $3 $4 $5\"/" \
    "$src/$1.svg" | rsvg-convert -o "$out/$6.png"
}

# frame16 SOURCE W H C E TARGETDIR NAMEPREFIX: sixteen pieces of a frame
# drawn around an inner rectangle, the frame C wide, the pieces next to the
# corners E long, the middles 1 pixel. Numbered as the frame layouts use
# them: 1-5 top row (corner, end, middle, end, corner), 6-7 upper ends of
# the left and right edges, 8-9 the edges' middles, 10-11 their lower ends,
# 12-16 bottom row.
frame16() {
  local s=$1 w=$2 h=$3 c=$4 e=$5 dir=$6 name=$7
  local r=$((w - c)) b=$((h - c)) mx=$((w / 2)) my=$((h / 2))
  piece "$s" 0 0 "$c" "$c" "$dir/${name}1"
  piece "$s" "$c" 0 "$e" "$c" "$dir/${name}2"
  piece "$s" "$mx" 0 1 "$c" "$dir/${name}3"
  piece "$s" $((r - e)) 0 "$e" "$c" "$dir/${name}4"
  piece "$s" "$r" 0 "$c" "$c" "$dir/${name}5"
  piece "$s" 0 "$c" "$c" "$e" "$dir/${name}6"
  piece "$s" "$r" "$c" "$c" "$e" "$dir/${name}7"
  piece "$s" 0 "$my" "$c" 1 "$dir/${name}8"
  piece "$s" "$r" "$my" "$c" 1 "$dir/${name}9"
  piece "$s" 0 $((b - e)) "$c" "$e" "$dir/${name}10"
  piece "$s" "$r" $((b - e)) "$c" "$e" "$dir/${name}11"
  piece "$s" 0 "$b" "$c" "$c" "$dir/${name}12"
  piece "$s" "$c" "$b" "$e" "$c" "$dir/${name}13"
  piece "$s" "$mx" "$b" 1 "$c" "$dir/${name}14"
  piece "$s" $((r - e)) "$b" "$e" "$c" "$dir/${name}15"
  piece "$s" "$r" "$b" "$c" "$c" "$dir/${name}16"
}

# three SOURCE LEFTW RIGHTW H Y TARGETPREFIX: left, 1-pixel centre and right
# pieces of a button drawn in a row at height Y of the source.
three() {
  local s=$1 lw=$2 rw=$3 h=$4 y=$5 name=$6 total
  total=$(sed -nE '1s/.*width="([0-9]+)".*/\1/p' "$src/$s.svg")
  piece "$s" 0 "$y" "$lw" "$h" "${name}_left"
  piece "$s" $((total / 2)) "$y" 1 "$h" "${name}_center"
  piece "$s" $((total - rw)) "$y" "$rw" "$h" "${name}_right"
}

whole main_background main_background
whole vehicle_spotlight vehicle_spotlight
whole frames/frame_modname frame_modname
whole frames/frame_author frame_author
whole frames/frame_model frame_model
whole frames/frame_finish frame_finish
whole frames/edit_back edit_back
whole frames/edit_texture edit_texture

three buttons/button 10 10 28 0 button
three buttons/button 10 10 28 28 button_mouse
three buttons/topbutton 12 12 42 0 topbutton
three buttons/topbutton 12 12 42 42 topbutton_mouse
three buttons/selector 18 18 21 0 selector
three buttons/selector 18 18 21 21 selector_mouse
whole buttons/arrow_up arrow_up
whole buttons/arrow_down arrow_down
whole buttons/close_button close_button
whole buttons/viewer_prev viewer_prev
whole buttons/viewer_next viewer_next
whole buttons/checkbox checkbox

whole slider/slider_track slider_track
whole slider/slider_thumb slider_thumb
whole slider/slider_track_wide slider_track_wide
whole slider/slider_thumb_wide slider_thumb_wide

whole progress/progress_back progress_back
whole progress/progress_fill progress_fill
whole progress/progress_decor progress_decor
whole progress/progress_left progress_left
whole progress/progress_right progress_right

whole picker/picker_window picker_window
whole picker/picker_background picker_background
whole picker/tab tab
whole picker/tab_mouse tab_mouse
whole picker/tab_active tab_active
whole picker/picture_back picture_back
whole picker/picture_back_replaced picture_back_replaced
whole picker/picture_label picture_label

frame16 viewer/viewer_frame 200 200 14 40 viewer Image
frame16 shadow/thumb_shadow 40 40 3 8 shadow PngImage_

whole flags/flag_ru flag_ru
whole flags/flag_en flag_en
whole flags/flag_de flag_de
whole flags/language_back language_back

echo "render-assets: $(find "$out" -name '*.png' | wc -l) pictures in $out"
