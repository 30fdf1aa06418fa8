# shellcheck shell=bash
# The helpers the recordings of the time chime share, sourced by tools/make-chime.sh (the Mandarin words and the
# bell) and tools/make-chime-english.sh (the English words): every word is trimmed the same way and brought to the
# same loudness, so that a sentence in either language sounds like one voice at one level beside the one bell.
# Expects $work, a scratch folder.
# shellcheck disable=SC2154 # set by the script that sources this file
: "${work:?chime-sound.sh needs a scratch folder in work}"

rate=22050
# Every recording ends at this RMS level (dB below full scale), which leaves the peaks of speech below clipping.
target_rms_db=-20

# The RMS level of a file, in dB below full scale.
rms_db() {
    sox "$1" -n stat 2>&1 | awk '/RMS +amplitude/ { printf "%.2f", 20 * log($3) / log(10) }'
}

# The peak level of a file, in dB below full scale.
peak_db() {
    sox "$1" -n stat 2>&1 | awk '/^Maximum amplitude/ { max = $3 } /^Minimum amplitude/ { min = -$3 }
        END { printf "%.2f", 20 * log(max > min ? max : min) / log(10) }'
}

# level IN OUT: gain IN to the common RMS level, 16-bit mono; never so far that its peak comes within 1 dB of full
# scale.
level() {
    local gain
    gain=$(awk -v t="$target_rms_db" -v r="$(rms_db "$1")" -v p="$(peak_db "$1")" \
        'BEGIN { g = t - r; if (p + g > -1) g = -1 - p; printf "%.2f", g }')
    sox -q "$1" -r "$rate" -c 1 -b 16 "$2" gain "$gain"
}

# speak OUT NAME TEXT ESPEAK-OPTIONS...: the word as speech into OUT/NAME.wav, without the silence espeak-ng puts
# around it, with a short pause after it so words follow one another like a sentence, and soft edges so no file
# starts or ends with a click.
speak() {
    local out=$1 name=$2 text=$3
    shift 3
    espeak-ng "$@" -w "$work/$name-voice.wav" "$text"
    sox -q "$work/$name-voice.wav" -r "$rate" "$work/$name-cut.wav" \
        silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse
    sox -q "$work/$name-cut.wav" "$work/$name-trim.wav" fade t 0.01 -0 0.03 pad 0.02 0.08
    level "$work/$name-trim.wav" "$out/$name.wav"
}

# print_levels DIR: each recording's length, peak and RMS level.
print_levels() {
    local file
    for file in "$1"/*.wav; do
        sox "$file" -n stat 2>&1 | awk -v name="$(basename "$file")" '
            /^Length/ { length_s = $3 } /^Maximum amplitude/ { max = $3 } /^Minimum amplitude/ { min = -$3 }
            /^RMS +amplitude/ { rms = $3 }
            END { peak = max > min ? max : min
                  printf "%-12s %5.2f s  peak %6.2f dB  RMS %6.2f dB\n", name, length_s, 20 * log(peak) / log(10),
                      20 * log(rms) / log(10) }'
    done
}
