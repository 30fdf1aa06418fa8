#!/usr/bin/env bash
# Writes the 30 recordings of the English time chime into OUTDIR ("It is", the numbers one to nineteen and twenty to
# fifty, "oh", "o'clock", "a.m.", "p.m.", "noon" and "midnight"), said by espeak-ng's English voice, trimmed and
# brought to the loudness of the Mandarin words with the same helpers. The bell is the one of tools/make-chime.sh.
# Prints each file's length, peak and RMS level. The build runs this into the program folder's sound/en folder.
set -euo pipefail
out=${1:?usage: make-chime-english.sh OUTDIR}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=tools/chime-sound.sh
source "$(dirname "$0")/chime-sound.sh"

# say NAME WORDS: the words as English speech.
say() {
    speak "$out" "$1" "$2" -v en-us -s 150 -p 45
}

say ITIS "It is"
say OH "oh"
say OCLOCK "o'clock"
# Letters, so the voice spells them as people say them.
say AM "A M"
say PM "P M"
say NOON "noon"
say MIDNIGHT "midnight"
numbers=(one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen seventeen
    eighteen nineteen)
for n in $(seq 1 19); do
    say "$(printf 'N%02d' "$n")" "${numbers[$((n - 1))]}"
done
say N20 twenty
say N30 thirty
say N40 forty
say N50 fifty

print_levels "$out"
