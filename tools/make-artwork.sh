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
    -depth 8 "$out/icon_32803.png"

# Picture 145: a calm banner with the product name over a dusk gradient.
convert -size 280x90 gradient:'#2c3e70'-'#e08a5c' \
    \( "$out/icon_32803.png" -resize 56x56 \) -geometry +14+17 -composite \
    -fill white -font DejaVu-Sans-Bold -pointsize 30 -annotate +82+56 'Velmora' \
    -depth 8 "$out/bitmap_145.png"

# Picture 223: the alarm list's mark for an alarm that is still to ring, a white play triangle on a green disc.
convert -size 32x32 xc:none \
    -fill '#2f9e4f' -stroke '#1d6b34' -strokewidth 1.5 -draw 'circle 16,16 16,2.5' \
    -fill white -stroke none -draw 'polygon 12.5,9 24,16 12.5,23' \
    -depth 8 "$out/bitmap_223.png"

# Picture 161: the alarm list's mark for an alarm that will not ring again, an orange warning triangle.
convert -size 32x32 xc:none \
    -fill '#f5a623' -stroke '#b06a00' -strokewidth 1.5 -draw 'polygon 16,2.5 30,28.5 2,28.5' \
    -fill '#3b2a10' -stroke none -draw 'roundrectangle 14.5,10 17.5,20.5 1.5,1.5' -draw 'circle 16,24.5 16,26.3' \
    -depth 8 "$out/bitmap_161.png"

# Icon 32804: the preset texts button of the alarm editor, a small notepad with a few written lines.
convert -size 16x16 xc:none -stroke none \
    -fill '#6e6a5e' -draw 'rectangle 2,1 13,14' \
    -fill '#fdfbf2' -draw 'rectangle 3,2 12,13' \
    -fill '#d9a441' -draw 'rectangle 3,2 12,4' \
    -fill '#4f7fc0' -draw 'rectangle 5,7 10,7' -draw 'rectangle 5,9 10,9' -draw 'rectangle 5,11 8,11' \
    -depth 8 "$out/icon_32804.png"

# Picture 225: the homepage's evening lake (the program lays moving water over it): a dusk sky with a low sun,
# distant hills and their reflection on the water.
convert -size 562x150 gradient:'#24345f'-'#f0a36b' \
    -fill '#ffd9a0' -stroke none -draw 'circle 400,84 400,64' \
    -fill '#3d3f63' -draw 'polygon 0,150 0,112 70,92 150,118 230,88 320,120 420,98 500,116 562,104 562,150' \
    \( -size 562x132 gradient:'#e59a68'-'#1d2a4c' \
       -fill '#f6c98f' -draw 'ellipse 400,66 22,5 0,360' -draw 'ellipse 400,80 14,2 0,360' -draw 'ellipse 400,92 8,1.5 0,360' \
       -fill '#343657' -draw 'polygon 0,0 0,30 70,46 150,26 230,52 320,24 420,42 500,28 562,36 562,0' \) \
    -append -fill white -font DejaVu-Sans-Bold -pointsize 28 -annotate +22+48 'Velmora' \
    +repage -depth 8 "$out/bitmap_225.png"

# Picture 168: the memo list's mark for every memo, a page with a folded corner and a few lines of text.
convert -size 32x32 xc:none \
    -fill '#fdfbf2' -stroke '#5a6b8c' -strokewidth 1.5 -draw 'polygon 6,2.5 20,2.5 26,8.5 26,29.5 6,29.5' \
    -fill '#c9d3e6' -draw 'polygon 20,2.5 20,8.5 26,8.5' \
    -stroke '#4f7fc0' -strokewidth 1.5 -draw 'line 10,13 22,13' -draw 'line 10,17.5 22,17.5' \
    -draw 'line 10,22 18,22' \
    -depth 8 "$out/bitmap_168.png"

# Picture 145 at twice the pixels (bitmap_145@2x.png), for screens with a device pixel ratio of 2: the same banner
# drawn at 560x180 from an alarm clock face drawn at 128x128 (icon 32803's drawing, every length doubled), so nothing
# in it is scaled up.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 128x128 xc:none \
    -fill '#d23c3c' -stroke '#7a1d1d' -strokewidth 4 -draw 'circle 28,28 28,8' -draw 'circle 100,28 100,8' \
    -fill '#f5f1e6' -stroke '#7a1d1d' -strokewidth 8 -draw 'circle 64,72 64,20' \
    -stroke '#333333' -strokewidth 8 -draw 'line 64,72 44,56' -strokewidth 6 -draw 'line 64,72 88,48' \
    -fill '#d23c3c' -stroke none -draw 'circle 64,72 64,66' \
    -depth 8 "$tmp/icon_128.png"
convert -size 560x180 gradient:'#2c3e70'-'#e08a5c' \
    \( "$tmp/icon_128.png" -resize 112x112 \) -geometry +28+34 -composite \
    -fill white -font DejaVu-Sans-Bold -pointsize 60 -annotate +164+112 'Velmora' \
    -define png:exclude-chunks=date,time -depth 8 "$out/bitmap_145@2x.png"
