#!/bin/sh
# The web app's icons, drawn from the launcher icon (SVG) into OUTDIR: icon-192.png and icon-512.png as
# it is (a rounded tile), and, for masks that crop to a circle or a rounded square, icon-maskable-512.png
# and apple-touch-icon.png (180 px, iOS rounds it itself): full-bleed in the tile's colour, the bus within
# the middle 80%.
# Usage: icons.sh SVG OUTDIR
set -eu
svg=$1 out=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
png() { convert "$1" -strip -define png:compression-level=9 -define png:exclude-chunks=date,time "$2"; }
for size in 192 512; do
  rsvg-convert -w $size -h $size "$svg" -o "$tmp/tile-$size.png"
  png "$tmp/tile-$size.png" "$out/icon-$size.png"
done
# The tile's own colour, from just inside its top edge.
tile=$(convert "$tmp/tile-512.png" -format '%[pixel:p{256,24}]' info:)
full() {
  rsvg-convert -w "$2" -h "$2" "$svg" -o "$tmp/inner.png"
  convert "$tmp/inner.png" -background "$tile" -gravity center -extent "$1x$1" -alpha remove -alpha off "$tmp/full.png"
  png "$tmp/full.png" "$3"
}
# The bus's far corners lie 61/128 of the tile from its middle: at 432 px of 512 they are within the
# safe circle (radius 40%).
full 512 432 "$out/icon-maskable-512.png"
full 180 152 "$out/apple-touch-icon.png"
