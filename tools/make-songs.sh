#!/usr/bin/env bash
# Writes the two system alarm songs, OUTDIR/1.mp3 and OUTDIR/2.mp3: short, gentle melodies synthesised with sox and
# encoded with lame. The build runs this into the program folder.
set -euo pipefail
out=${1:?usage: make-songs.sh OUTDIR}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# song NAME "NOTE:SECONDS ..." REPEATS: plucked notes in sequence, the phrase repeated, with a soft reverb.
song() {
    local name=$1 phrase=$2 repeats=$3 i=0 parts=()
    for item in $phrase; do
        local note=${item%%:*} length=${item##*:}
        sox -q -n -r 44100 -c 1 "$work/$name-$i.wav" synth "$length" pluck "$note" fade 0 "$length" 0.08 gain -4
        parts+=("$work/$name-$i.wav")
        i=$((i + 1))
    done
    sox -q "${parts[@]}" "$work/$name-phrase.wav"
    local all=()
    for _ in $(seq "$repeats"); do all+=("$work/$name-phrase.wav"); done
    sox -q "${all[@]}" "$work/$name.wav" reverb 40 50 60 gain -n -3 fade 0.05 -0 1.5
    lame --quiet -V 4 "$work/$name.wav" "$out/$name.mp3"
}

# 1: a rising morning arpeggio in C major, about 13 seconds.
song 1 "C5:0.3 E5:0.3 G5:0.3 C6:0.6 G5:0.3 E5:0.3 D5:0.3 G5:0.6 F5:0.3 A5:0.3 C6:0.3 E6:0.6 D6:0.3 B5:0.3 C6:1.0" 2
# 2: a calm bell-like figure in G major, about 18 seconds.
song 2 "G4:0.4 B4:0.4 D5:0.8 B4:0.4 C5:0.4 E5:0.8 D5:0.4 F#5:0.4 A5:0.8 G5:1.2" 3
