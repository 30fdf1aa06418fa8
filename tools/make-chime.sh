#!/usr/bin/env bash
# Writes the 23 recordings of the Mandarin time chime into OUTDIR: the bell (zhong.wav), a struck bell synthesised
# with sox, and the spoken words, said by espeak-ng's Mandarin voice from their pinyin, trimmed of silence and brought
# to one loudness with sox so that the sentence sounds like one voice. Prints each file's length, peak and RMS level.
# The build runs this into the program folder's sound folder; tools/make-chime-english.sh makes the English words.
set -euo pipefail
out=${1:?usage: make-chime.sh OUTDIR}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=tools/chime-sound.sh
source "$(dirname "$0")/chime-sound.sh"

# say NAME PINYIN: the word as Mandarin speech.
say() {
    # Pinyin with tone numbers, not characters: the plain Mandarin voice reads the tone numbers of some characters
    # aloud in English, and its dictionary lacks some words (凌晨).
    speak "$out" "$1" "$2" -v cmn-latn-pinyin -s 140 -p 45
}

# The bell: the partials of a church bell (hum, prime, tierce, quint, nominal and two above), each dying away at
# its own pace, the higher ones sooner, with a short strike at the start and a little room around it.
bell() {
    local base=523.25 length=2.2 parts=() i=0
    # ratio to the prime, how long it takes to die away (in bell lengths), level in dB.
    for partial in "0.5 2.6 -3" "1.0 2.0 0" "1.2 1.2 -5" "1.5 0.9 -8" "2.0 0.8 -4" "2.5 0.45 -11" "3.0 0.3 -13"; do
        set -- $partial
        local ratio=$1 share=$2 gain=$3 seconds rest
        seconds=$(awk -v l="$length" -v s="$share" 'BEGIN { printf "%.3f", l * s }')
        rest=$(awk -v l="$length" -v s="$seconds" 'BEGIN { printf "%.3f", s < l ? l - s : 0 }')
        sox -q -n -r "$rate" -c 1 "$work/bell-$i.wav" \
            synth "$seconds" sine "$(awk -v b="$base" -v r="$ratio" 'BEGIN { printf "%.2f", b * r }')" \
            fade l 0.004 "$seconds" "$seconds" gain "$((gain - 9))" pad 0 "$rest"
        sox -q "$work/bell-$i.wav" "$work/bell-$i-cut.wav" trim 0 "$length"
        parts+=("$work/bell-$i-cut.wav")
        i=$((i + 1))
    done
    sox -q -n -r "$rate" -c 1 "$work/strike.wav" synth 0.03 pinknoise fade q 0.001 0.03 0.028 highpass 1500 gain -18 \
        pad 0 "$(awk -v l="$length" 'BEGIN { printf "%.3f", l - 0.03 }')"
    # The first moment of a struck bell is far louder than its ring; a gentle compression keeps that moment below
    # clipping once the bell is as loud as the words.
    sox -q -m "${parts[@]}" "$work/strike.wav" "$work/bell-dry.wav" norm -6 compand 0.001,0.4 -24,-24,0,-12 0 0 0.002
    sox -q "$work/bell-dry.wav" "$work/bell-room.wav" reverb 25 50 40
    sox -q "$work/bell-room.wav" "$work/bell-mix.wav" trim 0 "$length" fade t 0 "$length" 0.3
    level "$work/bell-mix.wav" "$out/zhong.wav"
}

bell
say TIMENOW "xian4 zai4 shi2 ke4" # 现在时刻
say AM0 "ling2 chen2"               # 凌晨
say AM1 "shang4 wu3"                # 上午
say PM "xia4 wu3"                   # 下午
say EM "wan3 shang4"                # 晚上
# 零 一 二 三 四 五 六 七 八 九 十
numbers=(ling2 yi1 er4 san1 si4 wu3 liu4 qi1 ba1 jiu3 shi2)
for n in $(seq 0 10); do
    say "$(printf 'T%02d' "$n")" "${numbers[$n]}"
done
say T20 "er4 shi2"                  # 二十
say T30 "san1 shi2"                 # 三十
say T40 "si4 shi2"                  # 四十
say T50 "wu3 shi2"                  # 五十
say POINT dian3                     # 点
say MIN fen1                        # 分

print_levels "$out"
