#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine: scripts/wine-run.sh PREFIX PROGRAM ARGS...
# The build's own Wine prefix keeps the tests away from the user's; its server is started apart
# from the caller's pipes and kept running, since a server that a test starts would hold ctest's
# output open until Wine's services let go of it, and every test would wait for that.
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
    [ -z "${DISPLAY:-}" ] || echo "$DISPLAY" >"$shown"
) 9>"$WINEPREFIX.lock"

exec wine "$@"
