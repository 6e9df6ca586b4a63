#!/usr/bin/env bash
# Starts the program built by scripts/setup.sh, or says in one line why it cannot.
set -euo pipefail
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
    echo "No display to show the window on: start it on a desktop, or under a virtual display with: xvfb-run -a build/notary-polis" >&2
    exit 1
fi
exec build/notary-polis
