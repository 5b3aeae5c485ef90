#!/usr/bin/env bash
# Installs what is missing, builds KAV Studio with its tests and runs the whole suite.
# Every test gets its own temporary home folder and settings location.
set -euo pipefail
. "$(dirname "$0")/tools/setup.sh"
ky_install_packages
ky_build
# Most tests spend their time waiting (for a program to start, a window to show, a timer), so twice
# as many run as there are cores, up to four more than the cores.
cores=$(nproc 2>/dev/null || echo 2)
jobs=$(( cores * 2 < cores + 4 ? cores * 2 : cores + 4 ))
started=$(date +%s)
# One virtual X server carries every GL and widget test; tests that need another screen start their own.
# The server never starts over: by default it resets whenever its last client leaves, and refuses
# every connection made while it does, which between tests that come and go is often.
# Keys do not repeat: a test's key press and release are two steps of a tool, which a loaded machine
# can hold apart past the repeat delay, and one press would become several.
# A test that fails runs once more, and a test that passes only on its second run is named at the
# end, so that a test failing by turns is seen rather than hidden.
status=0
xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX -noreset -r" \
    ctest --test-dir "$ky_build_dir" -j "$jobs" --output-on-failure --timeout 300 --repeat until-pass:2 "$@" ||
    status=$?
ky_report_retried "$ky_build_dir/Testing/Temporary/LastTest.log"
echo "test.sh: tests took $(( $(date +%s) - started )) s"
exit "$status"
