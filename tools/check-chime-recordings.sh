#!/usr/bin/env bash
# Checks the time chime's recordings in SOUNDDIR: the 23 of the Mandarin chime (with the bell) and the 30 of the
# English one in SOUNDDIR/en are all there, none clips, and their loudness (RMS level) lies within 3 dB of one
# another across both sets, so a sentence sounds like one voice at one level, whichever language speaks it.
set -euo pipefail
dir=${1:?usage: check-chime-recordings.sh SOUNDDIR}
mandarin=(zhong TIMENOW AM0 AM1 PM EM T00 T01 T02 T03 T04 T05 T06 T07 T08 T09 T10 T20 T30 T40 T50 POINT MIN)
english=(ITIS OH OCLOCK AM PM NOON MIDNIGHT)
for n in $(seq 1 19) 20 30 40 50; do
    english+=("$(printf 'N%02d' "$n")")
done
names=("${mandarin[@]}")
for name in "${english[@]}"; do
    names+=("en/$name")
done

failed=0
levels=()
for name in "${names[@]}"; do
    file=$dir/$name.wav
    if [ ! -s "$file" ]; then
        echo "missing: $file" >&2
        failed=1
        continue
    fi
    read -r length peak rms < <(sox "$file" -n stat 2>&1 | awk '
        /^Length/ { l = $3 } /^Maximum amplitude/ { max = $3 } /^Minimum amplitude/ { min = -$3 }
        /^RMS +amplitude/ { r = $3 }
        END { p = max > min ? max : min; printf "%.3f %.2f %.2f\n", l, 20 * log(p) / log(10), 20 * log(r) / log(10) }')
    printf '%-11s %6.3f s  peak %6.2f dB  RMS %6.2f dB\n' "$name" "$length" "$peak" "$rms"
    if awk -v p="$peak" 'BEGIN { exit !(p > -0.5) }'; then
        echo "$name clips (peak $peak dB)" >&2
        failed=1
    fi
    if awk -v l="$length" 'BEGIN { exit !(l < 0.2 || l > 4) }'; then
        echo "$name lasts $length s" >&2
        failed=1
    fi
    levels+=("$rms")
done
if [ ${#levels[@]} -gt 0 ]; then
    spread=$(printf '%s\n' "${levels[@]}" | sort -g | sed -n '1p;$p' | paste -sd' ' | awk '{ printf "%.2f", $2 - $1 }')
    echo "loudness spread: $spread dB"
    if awk -v s="$spread" 'BEGIN { exit !(s > 3) }'; then
        echo "the recordings' loudness differs by more than 3 dB" >&2
        failed=1
    fi
fi
exit $failed
