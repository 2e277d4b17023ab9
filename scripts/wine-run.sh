#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine: scripts/wine-run.sh PREFIX PROGRAM ARGS...
# The build's own Wine prefix keeps the tests away from the user's. Its server and services are
# started apart from the caller's pipes and kept running: Wine's services outlive the program,
# and any that inherited ctest's pipe would keep every test waiting for the end of its output.
set -euo pipefail
export WINEPREFIX
WINEPREFIX="$(realpath -m "$1")"
shift
export WINEDEBUG=-all
mkdir -p "$WINEPREFIX"

(
    flock 9
    # The server's desktop belongs to the X display it was started on: another display (a new
    # Xvfb) needs a new server.
    shown="$WINEPREFIX/.tev-display"
    if [ -n "${DISPLAY:-}" ] && [ -f "$shown" ] && [ "$(cat "$shown")" != "$DISPLAY" ]; then
        wineserver -k </dev/null >/dev/null 2>&1 9>&- || true
        wineserver -w </dev/null >/dev/null 2>&1 9>&- || true
    fi
    # Persistent; Wine's services outlive this, so none of them may inherit the lock.
    wineserver -p </dev/null >/dev/null 2>&1 9>&- || true
    if [ ! -f "$WINEPREFIX/.tev-booted" ]; then
        # No .NET or HTML engine installers, no crash dialogs.
        WINEDLLOVERRIDES="mscoree,mshtml=" wine wineboot -i </dev/null >/dev/null 2>&1 9>&-
        wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
            </dev/null >/dev/null 2>&1 9>&-
        touch "$WINEPREFIX/.tev-booted"
    fi
    if [ -n "${DISPLAY:-}" ] && [ "$(cat "$shown" 2>/dev/null)" != "$DISPLAY" ]; then
        wine wineboot </dev/null >/dev/null 2>&1 9>&- || true
        echo "$DISPLAY" >"$shown"
    fi
) 9>"$WINEPREFIX.lock"

# Services that Wine starts on demand for the program inherit its output: files, not the caller's
# pipes, so that the caller sees the end of the output when the program ends.
output="$(mktemp -d)"
trap 'rm -rf "$output"' EXIT
status=0
wine "$@" >"$output/out" 2>"$output/err" || status=$?
cat "$output/out"
cat "$output/err" >&2
exit "$status"
