#!/usr/bin/env bash
# Installs a Velmora Debian package into a fresh root with dpkg (no container needed), checks the installation,
# starts the installed program from its menu entry's command on a virtual display as an unprivileged user with a home
# of its own, finds its window and its database in that user's data folder, ends it, and removes the package again,
# checking that nothing of it stays behind outside the user's home. Needs root; exits 77 (skipped) otherwise.
#
#   tools/test-package.sh PACKAGE.deb
#   tools/test-package.sh --build BUILD_DIR     packs that build with cpack first
#
# Everything it writes lives in one temporary folder. The unprivileged user is "nobody", given that folder's home,
# so no account is created on the machine.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIPPED: installing a package into a root and running as another user needs root" >&2
    exit 77
fi

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
    [ -z "$program_pid" ] || kill -KILL "$program_pid" 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
# The unprivileged user must reach its home and the installed program inside the work folder.
chmod 755 "$work"

if [ "${1:-}" = "--build" ]; then
    build=$(cd "$2" && pwd)
    # Quickest: the test only installs the package, it need not be small.
    cpack --config "$build/CPackConfig.cmake" -B "$work/pack" -D CPACK_DEBIAN_COMPRESSION_TYPE=none \
        -D CPACK_STRIP_FILES=OFF >/dev/null
    package=$(ls "$work"/pack/velmora_*.deb)
else
    package=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
fi

step() { echo "== $*"; }
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

step "installing $(basename "$package") into a fresh root"
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
# The root holds no other package: its dependencies are this machine's libraries, which the program uses. Slimmed
# systems tell dpkg to leave out manual pages and such (path-exclude): this root takes every file of the package.
dpkg --root="$root" --force-depends --path-include='*' -i "$package" >"$work/dpkg.log" 2>&1 || {
    cat "$work/dpkg.log" >&2
    fail "dpkg could not install the package"
}
bash "$here/check-install.sh" "$root/usr"
touch "$work/installed"

step "starting the program from its menu entry as an unprivileged user"
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/org.velmora.Velmora.desktop" | head -n1)
# Field codes stand for files and addresses the menu passes; it passes none here.
exec_line=$(echo "$exec_line" | sed 's/ *%[fFuUdDnNickvm]//g')
user=nobody
group=$(id -gn "$user")
home="$work/home"
runtime="$work/run"
mkdir -p "$home" "$runtime"
chown "$user:$group" "$home" "$runtime"
chmod 700 "$home" "$runtime"

# A display number of its own, far from the low ones other virtual displays of this machine take: X clients try the
# display's abstract socket first, which a server in another mount namespace may hold under the same number.
display=""
for _ in $(seq 20); do
    number=$((200 + RANDOM % 700))
    [ -e "/tmp/.X$number-lock" ] && continue
    Xvfb ":$number" -nolisten tcp -ac -screen 0 1024x768x24 >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        kill -0 "$xvfb_pid" 2>/dev/null || break
        if xdpyinfo -display ":$number" >/dev/null 2>&1; then
            display=":$number"
            break 2
        fi
        sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
done
[ -n "$display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"

setpriv --reuid="$user" --regid="$group" --clear-groups \
    env -i HOME="$home" USER="$user" LOGNAME="$user" PATH="$root/usr/bin:/usr/bin:/bin" DISPLAY="$display" \
    XDG_RUNTIME_DIR="$runtime" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 \
    sh -c "exec $exec_line" >"$work/program.log" 2>&1 &
program_pid=$!

window=""
for _ in $(seq 300); do
    window=$(DISPLAY="$display" xdotool search --onlyvisible --name '^Velmora$' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
[ -n "$window" ] || fail "no Velmora window appeared; the program said: $(cat "$work/program.log")"
[ "$(ps -o user= -p "$program_pid")" = "$user" ] || fail "the program does not run as $user"
echo "window $window, process $program_pid of $user"

step "finding its files in the user's home"
database="$home/.local/share/velmora/velmora.db3"
config="$home/.config/velmora/cfg.ini"
[ -f "$database" ] || fail "no database in $database"
[ "$(stat -c %U "$database")" = "$user" ] || fail "the database is not the user's"
[ "$(stat -c %a "$home/.local/share/velmora")" = 700 ] || fail "the data folder is open to others"
# The program writes the moment it last saw within its first second.
for _ in $(seq 100); do
    [ -f "$config" ] && break
    sleep 0.1
done
grep -q '^lastSeen=' "$config" 2>/dev/null || fail "no configuration in $config"
changed=$(find "$root/usr" -newer "$work/installed")
[ -z "$changed" ] || fail "the program wrote into its installation: $changed"

step "ending the program"
kill -TERM "$program_pid"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$work/program.log")"

step "removing the package"
dpkg --root="$root" --purge velmora >"$work/dpkg.log" 2>&1 || {
    cat "$work/dpkg.log" >&2
    fail "dpkg could not remove the package"
}
left=$(find "$root" -mindepth 1 -not -path "$root/var" -not -path "$root/var/lib" -not -path "$root/var/lib/dpkg*")
[ -z "$left" ] || fail "left behind after removal: $left"
[ -f "$database" ] || fail "the removal took the user's database"
echo "The package installs, runs as $user with its data in that user's home, and removes cleanly."
