#!/usr/bin/env bash
# Holds the layers of src/ (README.md, "Code map"). Fails when
# - a folder includes a header of a folder it may not use;
# - a file of a folder's rules library (velmora_<folder>), or a header of ours that it reaches, includes a Qt Widgets
#   header or a header of a window library (a _ui library, velmora_platform_gui); the core platform library
#   (velmora_platform) includes no Qt module but Qt Core, and no header of velmora_platform_system either;
# - a source file under src/ is listed by no add_library, add_executable or target_sources, so that its library
#   cannot be told (a way of listing files that this script does not read must not hide a library's files from it).
# cmake/VelmoraLayers.cmake holds the same layers for what the libraries link.
set -euo pipefail
cd "$(dirname "$0")/.."

# The folders each folder may include besides its own, as the code map has them. app, the composition root, may
# include all of them and builds windows, so it has no rules library either.
declare -A allowed=(
    [platform]=""
    [calendar]="platform"
    [store]="platform"
    [ical]="platform store"
    [password]="platform store"
    [controls]="platform"
    [alarms]="platform store password"
    [reminders]="platform store alarms"
    [notes]="platform store password controls"
    [memos]="platform store password controls"
    [settings]="platform store password controls"
    [deskclock]="platform"
    [web]="platform store controls"
    [sync]="platform store ical web"
    [app]="*"
)
# Folders whose rules library may use less than the folder's other files.
declare -A library_allowed=(
    # The calendar library is plain C++; only the velmora-cal tool beside it reads the language files.
    [calendar]=""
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

# The Qt module of every header name (<QWidget>, <qwidget.h>). Qt GUI and then Qt Core go last, so a name that two
# modules share belongs to the lower one: a few lower-case headers of Qt Widgets merely forward to Qt GUI (qaction.h).
declare -A qt_modules=() qt_module_of=()
for dir in "$qt_headers"/Qt*/; do
    dir=${dir%/}
    qt_modules[${dir##*/}]=1
done
for module in $(printf '%s\n' "${!qt_modules[@]}" | grep -vxE 'QtCore|QtGui' | sort) QtGui QtCore; do
    while read -r name; do
        qt_module_of[$name]=$module
    done < <(ls "$qt_headers/$module")
done
# Qt Widgets and the modules built on it.
widget_modules=" QtWidgets QtOpenGLWidgets QtPrintSupport QtUiTools QtUiPlugin QtDesigner QtDesignerComponents QtHelp "
for module in "${!qt_modules[@]}"; do
    if [[ $module == *Widgets ]]; then
        widget_modules+="$module "
    fi
done

failed=0
declare -A reported=()
fail() {
    [ -z "${reported[$*]+set}" ] || return 0
    reported[$*]=1
    echo "$*" >&2
    failed=1
}

# Every file under src/, and the includes of each as "line:header" lines.
mapfile -t files < <(find src -type f | sort)
declare -A exists=() includes_of=()
for file in "${files[@]}"; do
    exists[$file]=1
done
while IFS=: read -r file line header; do
    includes_of[$file]+="$line:$header"$'\n'
done < <(grep -rHnE --include='*.'{c,cc,cpp,cxx,h,hh,hpp,hxx} '^\s*#\s*include\s*["<][^">]+[">]' src |
    sed -E 's/^([^:]+):([0-9]+):\s*#\s*include\s*["<]([^">]+)[">].*/\1:\2:\3/')

# "TARGET FILE" for every source file that add_library, add_executable and target_sources name in the CMakeLists.txt
# files given, with the variables set in the same file put in (set, list(APPEND), ${CMAKE_CURRENT_SOURCE_DIR}) and
# the file names taken out of lists and generator expressions; FILE relative to the top folder. Files in the build
# folder (generated ones) are left out.
cmake_sources() {
    awk -v top="$PWD" '
        function expand(text,   result, name) {
            result = ""
            while (match(text, /\$\{[A-Za-z0-9_]+\}/)) {
                name = substr(text, RSTART + 2, RLENGTH - 3)
                result = result substr(text, 1, RSTART - 1) (name in vars ? vars[name] : "")
                text = substr(text, RSTART + RLENGTH)
            }
            return result text
        }
        function normalise(path,   parts, count, kept, i, result) {
            count = split(path, parts, "/")
            kept = 0
            for (i = 1; i <= count; i++) {
                if (parts[i] == "" || parts[i] == ".") continue
                if (parts[i] == ".." && kept > 0) { kept--; continue }
                stack[++kept] = parts[i]
            }
            result = ""
            for (i = 1; i <= kept; i++) result = result "/" stack[i]
            return result
        }
        # A command with its arguments in args[1..count].
        function command(name, count,   i, j, target, pieces, found, path) {
            name = tolower(name)
            if (name == "set" && count >= 1) {
                vars[args[1]] = ""
                for (i = 2; i <= count && args[i] != "CACHE" && args[i] != "PARENT_SCOPE"; i++) {
                    vars[args[1]] = vars[args[1]] " " expand(args[i])
                }
            } else if (name == "list" && count >= 2 && args[1] == "APPEND") {
                for (i = 3; i <= count; i++) vars[args[2]] = vars[args[2]] " " expand(args[i])
            } else if (name == "add_library" || name == "add_executable" || name == "target_sources") {
                target = expand(args[1])
                for (i = 2; i <= count; i++) {
                    # Lists, and generator expressions around a file: $<$<CONFIG:Debug>:Debug.cpp>.
                    found = split(expand(args[i]), pieces, /[ \t\n;<>:$,"]+/)
                    for (j = 1; j <= found; j++) {
                        if (pieces[j] !~ /\.(c|cc|cpp|cxx|h|hh|hpp|hxx)$/) continue
                        path = normalise(pieces[j] ~ /^\// ? pieces[j] : top "/" folder "/" pieces[j])
                        if (index(path, root "/") == 1) print target, substr(path, length(root) + 2)
                    }
                }
            }
        }
        # Reads the commands of a CMakeLists.txt, leaving out its comments.
        function parse(text,   i, n, c, word, depth, arg, count, quoted, end) {
            n = length(text)
            i = 1
            while (i <= n) {
                c = substr(text, i, 1)
                if (c == "#") {
                    end = substr(text, i, 3) == "#[[" ? index(substr(text, i), "]]") : index(substr(text, i), "\n")
                    i = end ? i + end : n + 1
                    continue
                }
                if (c !~ /[A-Za-z_]/) {
                    i++
                    continue
                }
                word = ""
                while (i <= n && substr(text, i, 1) ~ /[A-Za-z0-9_]/) word = word substr(text, i++, 1)
                while (i <= n && substr(text, i, 1) ~ /[ \t]/) i++
                if (substr(text, i++, 1) != "(") continue
                depth = 1
                arg = ""
                quoted = 0
                count = 0
                while (i <= n && depth > 0) {
                    c = substr(text, i++, 1)
                    if (c == "\"") {
                        quoted = 1
                        while (i <= n && (c = substr(text, i++, 1)) != "\"") {
                            arg = arg (c == "\\" ? substr(text, i++, 1) : c)
                        }
                    } else if (c == "#") {
                        while (i <= n && substr(text, i, 1) != "\n") i++
                    } else if (c == "(") {
                        depth++
                        arg = arg c
                    } else if (c == ")" && --depth > 0) {
                        arg = arg c
                    } else if (c == ")" || (c ~ /[ \t\n]/ && depth == 1)) {
                        if (arg != "" || quoted) args[++count] = arg
                        arg = ""
                        quoted = 0
                    } else {
                        arg = arg c
                    }
                }
                command(word, count)
            }
        }
        BEGIN { root = normalise(top) }
        FNR == 1 {
            if (NR > 1) parse(text)
            text = ""
            folder = FILENAME
            sub(/\/?[^\/]*$/, "", folder)
            split("", vars)
            vars["CMAKE_CURRENT_SOURCE_DIR"] = vars["CMAKE_CURRENT_LIST_DIR"] = top "/" folder
            vars["PROJECT_SOURCE_DIR"] = vars["CMAKE_SOURCE_DIR"] = vars["Velmora_SOURCE_DIR"] = top
        }
        { text = text $0 "\n" }
        END { if (NR > 0) parse(text) }
    ' "$@"
}

# The libraries and executables each file belongs to (" name " each): the files listed, and the header beside each
# listed source.
declare -A owners=()
mapfile -t cmake_lists < <(find src -name CMakeLists.txt | sort)
while read -r target file; do
    owners[$file]+=" $target "
done < <(cmake_sources "${cmake_lists[@]}" | sort -u)
for file in "${files[@]}"; do
    header=${file%.*}.h
    if [[ $file =~ \.(c|cc|cpp|cxx)$ && -n ${owners[$file]+set} && -n ${exists[$header]+set} ]]; then
        owners[$header]+="${owners[$file]}"
    fi
done
for file in "${files[@]}"; do
    if [[ $file =~ \.(c|cc|cpp|cxx)$ && -z ${owners[$file]+set} ]]; then
        fail "$file: no add_library, add_executable or target_sources under src/ lists this file"
    fi
done

# Sets REPLY to the file of ours that "#include header" in file names (beside file, else under src/), or to nothing.
resolve() {
    local file=$1 header=$2 candidate part
    local -a parts kept
    for candidate in "${file%/*}/$header" "src/$header"; do
        kept=()
        IFS=/ read -ra parts <<<"$candidate"
        for part in "${parts[@]}"; do
            case $part in
                . | "") ;;
                ..) if [ ${#kept[@]} -gt 0 ]; then unset 'kept[-1]'; fi ;;
                *) kept+=("$part") ;;
            esac
        done
        candidate=""
        for part in "${kept[@]}"; do
            candidate+=${candidate:+/}$part
        done
        if [ -n "${exists[$candidate]+set}" ]; then
            REPLY=$candidate
            return
        fi
    done
    REPLY=""
}

# Sets REPLY to the Qt module of a header (<QtWidgets/QWidget>, <QtWidgets>, <QWidget>, <qwidget.h>), or to nothing.
qt_module() {
    local header=${1#qt6/}
    if [ -n "${qt_modules[${header%%/*}]+set}" ]; then
        REPLY=${header%%/*}
    else
        REPLY=${qt_module_of[$header]:-}
    fi
}

# Walks the rules library of a folder and the headers of ours it reaches (except those of other folders' rules
# libraries, which are walked on their own): none of them may include a window library's header or a Qt module the
# library must not use. Leaves the files walked in the keys of rules_files.
declare -A rules_files=()
check_rules_library() {
    local folder=$1 library=velmora_$1 file line header through owner
    local -a queue=()
    local -A reached_from=()
    rules_files=()
    for file in "${files[@]}"; do
        if [[ ${owners[$file]:-} == *" $library "* ]]; then
            queue+=("$file")
            reached_from[$file]=""
        fi
    done
    while [ ${#queue[@]} -gt 0 ]; do
        file=${queue[0]}
        queue=("${queue[@]:1}")
        rules_files[$file]=1
        through=${reached_from[$file]:+ (reached from ${reached_from[$file]})}
        while IFS=: read -r line header; do
            [ -n "$line" ] || continue
            resolve "$file" "$header"
            if [ -z "$REPLY" ]; then
                qt_module "$header"
                if [[ -n $REPLY && $widget_modules == *" $REPLY "* ]]; then
                    fail "$file:$line: $library holds no widgets, but this includes <$header>$through"
                elif [[ -n $REPLY && $folder == platform && $REPLY != QtCore ]]; then
                    fail "$file:$line: $library uses Qt Core alone, but this includes <$header> of $REPLY$through"
                fi
                continue
            fi
            owner=${owners[$REPLY]:-}
            if [[ $owner =~ \ (velmora_[a-z_]+_(ui|gui))\  ]]; then
                fail "$file:$line: $library holds no widgets, but this includes \"$header\" of" \
                    "${BASH_REMATCH[1]}$through"
            elif [[ $folder == platform && $owner =~ \ (velmora_platform_system)\  ]]; then
                fail "$file:$line: ${BASH_REMATCH[1]} is built on $library, but this includes \"$header\"$through"
            elif [[ $owner =~ \ velmora_([a-z]+)\  && ${BASH_REMATCH[1]} != "$folder" &&
                -n ${allowed[${BASH_REMATCH[1]}]+set} ]]; then
                continue
            elif [ -z "${reached_from[$REPLY]+set}" ]; then
                reached_from[$REPLY]=${reached_from[$file]:-$file}
                queue+=("$REPLY")
            fi
        done <<<"${includes_of[$file]:-}"
    done
}

for path in src/*/; do
    folder=$(basename "$path")
    if [ -z "${allowed[$folder]+set}" ]; then
        fail "src/$folder: no rule for this folder in tools/check-includes.sh"
        continue
    fi
    [ "${allowed[$folder]}" = "*" ] && continue

    check_rules_library "$folder"

    # The folders each file includes headers of.
    for file in "${files[@]}"; do
        [[ $file == src/$folder/* ]] || continue
        may_use=${allowed[$folder]}
        who="src/$folder"
        if [[ -n ${rules_files[$file]+set} && -n ${library_allowed[$folder]+set} ]]; then
            may_use=${library_allowed[$folder]}
            who="velmora_$folder"
        fi
        while IFS=: read -r line header; do
            [ -n "$line" ] || continue
            resolve "$file" "$header"
            if [ -n "$REPLY" ]; then
                target=${REPLY#src/}
                target=${target%%/*}
            elif [[ $header == */* && -d src/${header%%/*} ]]; then
                target=${header%%/*} # a header of ours that is missing, which the compiler reports
            else
                continue
            fi
            if [ "$target" != "$folder" ] && [[ " $may_use " != *" $target "* ]]; then
                fail "$file:$line: $who must not include $header (it may use: ${may_use:-nothing})"
            fi
        done <<<"${includes_of[$file]:-}"
    done
done

exit $failed
