#!/usr/bin/env bash
# Checks an installed Velmora as Linux desktops expect it: executables in bin/ with a manual page each, the shared
# files under share/velmora (every subfolder of the build's program folder, nothing of the user's), a valid desktop
# entry whose command and icon exist, a valid AppStream description, and the icon at every size.
#
#   tools/check-install.sh PREFIX [PROGRAM_FOLDER]   checks an installation (and that it holds every shared file of
#                                                    that program folder)
#   tools/check-install.sh --build BUILD_DIR         installs that build into a temporary prefix first
set -euo pipefail

if [ "${1:-}" = "--build" ]; then
    build=$(cd "$2" && pwd)
    prefix=$(mktemp -d)
    trap 'rm -rf "$prefix"' EXIT
    cmake --install "$build" --prefix "$prefix" >/dev/null
    set -- "$prefix" "$build/app"
fi
prefix=${1:?usage: check-install.sh PREFIX [PROGRAM_FOLDER] | --build BUILD_DIR}
program_folder=${2:-}
app_id=org.velmora.Velmora
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Executables, each with its manual page, which man reads without a warning.
for program in velmora velmora-cal; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is missing"
done
for executable in "$prefix"/bin/*; do
    name=$(basename "$executable")
    [ -x "$executable" ] || fail "bin/$name is not executable"
    page="$prefix/share/man/man1/$name.1.gz"
    if [ ! -f "$page" ]; then
        fail "no manual page for $name"
        continue
    fi
    warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) || fail "man cannot read $page"
    [ -z "$warnings" ] || fail "manual page of $name: $warnings"
done

# Shared files, and none of the user's.
shared="$prefix/share/velmora"
for code in eng zh_cn zh_tw zh_hk; do
    for suffix in ini rcc rcc.sha256; do
        [ -f "$shared/language/velmora/$code.$suffix" ] || fail "language/velmora/$code.$suffix is missing"
    done
    if [ -f "$shared/language/velmora/$code.rcc.sha256" ]; then
        [ "$(sha256sum <"$shared/language/velmora/$code.rcc" | cut -d' ' -f1)" = \
            "$(cat "$shared/language/velmora/$code.rcc.sha256")" ] || fail "$code.rcc does not match its checksum"
    fi
done
for song in 1 2; do
    [ -f "$shared/mp3/$song.mp3" ] || fail "mp3/$song.mp3 is missing"
done
if [ -n "$program_folder" ]; then
    while IFS= read -r file; do
        [ -f "$shared/$file" ] || fail "$file of the program folder is not installed"
    done < <(cd "$program_folder" && find . -mindepth 2 -type f | sed 's|^\./||')
fi
unexpected=$(find "$prefix" \( -name velmora.db3 -o -name 'velmora.db3*' -o -name cfg.ini \) -print)
[ -z "$unexpected" ] || fail "user files installed: $unexpected"
[ -z "$(find "$shared" -maxdepth 1 -type f)" ] || fail "files directly in share/velmora: $(ls "$shared")"

# Desktop entry and AppStream description.
desktop="$prefix/share/applications/$app_id.desktop"
if [ -f "$desktop" ]; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
    command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop" | head -n1)
    [ -x "$prefix/bin/$command" ] || fail "the desktop entry starts $command, which is not in bin/"
    icon=$(sed -n 's/^Icon=//p' "$desktop" | head -n1)
    [ "$icon" = "$app_id" ] || fail "the desktop entry names icon $icon"
else
    fail "no desktop entry $desktop"
fi
metainfo="$prefix/share/metainfo/$app_id.metainfo.xml"
if [ -f "$metainfo" ]; then
    appstreamcli validate --no-net "$metainfo" >/dev/null || {
        appstreamcli validate --no-net "$metainfo" >&2 || true
        fail "appstreamcli rejects $metainfo"
    }
else
    fail "no AppStream description $metainfo"
fi

# The icon at every size desktops ask for, and scalable.
icons="$prefix/share/icons/hicolor"
for size in 16 22 24 32 48 64 128 256; do
    png="$icons/${size}x${size}/apps/$app_id.png"
    if [ ! -f "$png" ]; then
        fail "no ${size} pixel icon"
    elif ! file "$png" | grep -q "PNG image data, $size x $size,"; then
        fail "the ${size} pixel icon is $(file -b "$png")"
    fi
done
grep -q '<svg' "$icons/scalable/apps/$app_id.svg" 2>/dev/null || fail "no scalable icon"

if [ "$failures" -gt 0 ]; then
    echo "$failures problem(s) in the installation under $prefix" >&2
    exit 1
fi
echo "The installation under $prefix is complete."
