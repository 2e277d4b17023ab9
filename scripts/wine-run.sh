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

# Persistent, so the prefix is set up once: no .NET or HTML engine installers, no crash dialogs.
wineserver -p </dev/null >/dev/null 2>&1 || true
(
    flock 9
    if [ ! -f "$WINEPREFIX/.tev-booted" ]; then
        WINEDLLOVERRIDES="mscoree,mshtml=" wine wineboot -i </dev/null >/dev/null 2>&1
        wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
            </dev/null >/dev/null 2>&1
        touch "$WINEPREFIX/.tev-booted"
    fi
) 9>"$WINEPREFIX.lock"

exec wine "$@"
