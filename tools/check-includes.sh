#!/usr/bin/env bash
# Fails when a folder under src/ includes a header of a folder it must not depend on, or when a file of a folder's
# rules library (velmora_<folder>, not its _ui, _gui or _system libraries) includes a Qt Widgets header.
set -euo pipefail
cd "$(dirname "$0")/.."

# The folders each folder may include besides its own. app, the composition root, may include all of them and
# builds windows, so it has no rules library either.
declare -A allowed=(
    [platform]=""
    # The calendar library itself links no Qt at all; only the velmora-cal tool beside it reads the language files.
    [calendar]="platform"
    [store]="platform"
    [password]="platform store"
    [controls]="platform"
    [alarms]="platform store password controls"
    [reminders]="platform store alarms controls"
    [notes]="platform store password controls"
    [memos]="platform store password controls"
    [settings]="platform store password controls"
    [deskclock]="platform store controls"
    [web]="platform store controls"
    [app]="*"
)

qt_headers=${QT_HEADERS:-}
if [ -z "$qt_headers" ]; then
    for dir in /usr/include/*/qt6 /usr/include/qt6; do
        if [ -d "$dir/QtWidgets" ]; then
            qt_headers=$dir
            break
        fi
    done
fi
[ -d "$qt_headers/QtWidgets" ] || { echo "cannot find the Qt headers; set QT_HEADERS" >&2; exit 2; }
# Names only Qt Widgets has: a few lower-case headers there merely forward to Qt GUI (qaction.h).
declare -A widgetHeaders=()
while read -r name; do
    widgetHeaders[$name]=1
done < <(comm -23 <(ls "$qt_headers/QtWidgets" | sort) <(ls "$qt_headers/QtGui" "$qt_headers/QtCore" | sort -u))

failed=0
fail() {
    echo "$*" >&2
    failed=1
}

# Lines "file:line:header" for every #include in the files given.
includes() {
    grep -HnE '^\s*#\s*include\s*["<][^">]+[">]' "$@" /dev/null |
        sed -E 's/^([^:]+):([0-9]+):\s*#\s*include\s*["<]([^">]+)[">].*/\1:\2:\3/'
}

# The files listed in add_library(NAME ...) and target_sources(NAME ...) of a CMakeLists.txt, with the header
# beside each listed source.
library_files() {
    local cmake=$1 name=$2 folder
    folder=$(dirname "$cmake")
    sed 's/#.*//' "$cmake" | tr '\n' ' ' |
        grep -oE "(add_library|target_sources)\(\s*$name\s[^)]*\)" |
        sed -E 's/^[a-z_]+\(\s*[^ ]+//; s/\)$//' | tr -s ' ' '\n' |
        grep -E '\.(cpp|h)$' | grep -v '^\$' |
        while read -r source; do
            echo "$folder/$source"
            [[ $source == *.cpp ]] && [ -f "$folder/${source%.cpp}.h" ] && echo "$folder/${source%.cpp}.h"
        done | sort -u
}

for path in src/*/; do
    folder=$(basename "$path")
    if [ -z "${allowed[$folder]+set}" ]; then
        fail "src/$folder: no rule for this folder in tools/check-includes.sh"
        continue
    fi
    [ "${allowed[$folder]}" = "*" ] && continue

    mapfile -t sources < <(find "src/$folder" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
    while IFS=: read -r file line header; do
        target=${header%%/*}
        # Only headers of our own folders: <QtCore/QString> and <gst/gst.h> are none of them.
        if [ "$target" = "$header" ] || { [ ! -d "src/$target" ] && [ -z "${allowed[$target]+set}" ]; }; then
            continue
        fi
        if [ "$target" != "$folder" ] && [[ " ${allowed[$folder]} " != *" $target "* ]]; then
            fail "$file:$line: src/$folder must not include $header"
        fi
    done < <(includes "${sources[@]}")

    [ -f "src/$folder/CMakeLists.txt" ] || continue
    mapfile -t rules < <(library_files "src/$folder/CMakeLists.txt" "velmora_$folder")
    [ ${#rules[@]} -gt 0 ] || continue
    while IFS=: read -r file line header; do
        if [[ $header == QtWidgets || $header == QtWidgets/* || -n ${widgetHeaders[$header]+set} ]]; then
            fail "$file:$line: velmora_$folder holds no widgets, but this includes <$header>"
        fi
    done < <(includes "${rules[@]}")
done

exit $failed
