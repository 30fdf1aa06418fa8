#!/usr/bin/env bash
# Builds the program folder build/app and starts the program; without a display it runs on a virtual one (Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display is set: running Velmora on a virtual X display (Xvfb)."
    exec xvfb-run -a -s "-screen 0 1280x800x24" build/app/velmora "$@"
fi
exec build/app/velmora "$@"
