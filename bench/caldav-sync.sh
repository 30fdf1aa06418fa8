#!/usr/bin/env bash
# Builds the CalDAV sync benchmark optimised (the bench preset, build-bench/) and runs it: Radicale on 127.0.0.1 with
# 1,000 alarms, 200 notes and 50 memos; the first sync, a second computer's first pull and syncs with nothing changed.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset bench >/dev/null
cmake --build --preset bench --target bench_caldav_sync
build-bench/bench/bench_caldav_sync
