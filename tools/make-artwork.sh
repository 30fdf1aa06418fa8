#!/usr/bin/env bash
# Draws the program's pictures (tray and window icon, the picture of the main window's left column) with
# ImageMagick. The results are committed under resources/pictures/; run this only to change them.
set -euo pipefail
out=$(cd "$(dirname "$0")/../resources/pictures" && pwd)

# Icon 32803: a round alarm clock face with two bells, hands at ten past ten.
convert -size 64x64 xc:none \
    -fill '#d23c3c' -stroke '#7a1d1d' -strokewidth 2 -draw 'circle 14,14 14,4' -draw 'circle 50,14 50,4' \
    -fill '#f5f1e6' -stroke '#7a1d1d' -strokewidth 4 -draw 'circle 32,36 32,10' \
    -stroke '#333333' -strokewidth 4 -draw 'line 32,36 22,28' -strokewidth 3 -draw 'line 32,36 44,24' \
    -fill '#d23c3c' -stroke none -draw 'circle 32,36 32,33' \
    "$out/icon_32803.png"

# Picture 145: a calm banner with the product name over a dusk gradient.
convert -size 280x90 gradient:'#2c3e70'-'#e08a5c' \
    \( "$out/icon_32803.png" -resize 56x56 \) -geometry +14+17 -composite \
    -fill white -font DejaVu-Sans-Bold -pointsize 30 -annotate +82+56 'Velmora' \
    "$out/bitmap_145.png"
