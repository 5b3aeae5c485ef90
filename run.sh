#!/usr/bin/env bash
# Installs what is missing, builds KAV Studio and starts it from the build tree.
set -euo pipefail
. "$(dirname "$0")/tools/setup.sh"
ky_install_packages
ky_build
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: KAV Studio is built, but there is no display to show it on (DISPLAY is not set)." >&2
    echo "run.sh: start it under a desktop session, or under xvfb-run for a headless try." >&2
    exit 1
fi
exec "$ky_build_dir/home/KavStudio" "$@"
