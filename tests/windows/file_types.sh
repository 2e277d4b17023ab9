#!/usr/bin/env bash
# The file types' registry values on Windows, read back with Wine's own reg in a prefix of the
# test's own: the four default values are written where absent, and a value that is already
# there, whatever it holds, stays. file_types.sh WINE-RUN REGISTER-PROGRAM FOLDER
set -euo pipefail
wine_run="$1"
register="$2"
folder="$(realpath -m "$3")"
prefix="$folder/wine"
rm -rf "$folder"
mkdir -p "$folder"
export WINEPREFIX="$prefix" WINEDEBUG=-all
trap 'wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT

run() { bash "$wine_run" "$prefix" "$@" </dev/null; }

# Wine's reg can fail now and then on a loaded machine while the prefix's services start: what
# sets the scene is tried again, and a read is trusted only when it worked or found no key.
reg() {
    local attempt
    for attempt in 1 2 3; do
        run reg "$@" >/dev/null 2>&1 && return 0
        sleep 1
    done
    echo "FAIL: reg $* did not work" >&2
    exit 1
}

# The default value of a key as reg prints it, or "(absent)".
value() {
    local out="" line attempt
    for attempt in 1 2 3; do
        out="$(run reg query "$1" /ve 2>&1 | tr -d '\r')" && break
        if grep -q 'Unable to find' <<<"$out"; then
            echo "(absent)"
            return
        fi
        [ "$attempt" -lt 3 ] || { echo "(reg failed: $out)"; return; }
        sleep 1
    done
    line="$(grep -m1 'REG_SZ' <<<"$out")" || { echo "(absent)"; return; }
    line="${line#*REG_SZ}"
    line="${line#    }"
    [ "$line" = "(value not set)" ] && line="(absent)"
    printf '%s\n' "$line"
}

failures=0
expect() {
    local key="$1" expected="$2" actual
    actual="$(value "$key")"
    if [ "$actual" != "$expected" ]; then
        echo "FAIL $3: $key is [$actual], expected [$expected]"
        failures=$((failures + 1))
    fi
}

keys=('HKCR\.tevi\DefaultIcon' 'HKCR\.tevl\DefaultIcon' 'HKCR\.tevi\shell\open\command'
    'HKCR\.tevl\shell\open\command')

first='C:\Program Files\Tev Varnok\tev-varnok.exe'
second='D:\Elsewhere\tev-varnok.exe'

# A fresh registry gets all four.
run "$register" "$first"
expect "${keys[0]}" "$first,1" "fresh registry"
expect "${keys[1]}" "$first,2" "fresh registry"
expect "${keys[2]}" "\"$first\" \"%1\"" "fresh registry"
expect "${keys[3]}" "\"$first\" \"%1\"" "fresh registry"

# A program elsewhere changes none of them.
run "$register" "$second"
expect "${keys[0]}" "$first,1" "second registration"
expect "${keys[1]}" "$first,2" "second registration"
expect "${keys[2]}" "\"$first\" \"%1\"" "second registration"
expect "${keys[3]}" "\"$first\" \"%1\"" "second registration"

# What others left: an empty icon, another program's command, and a key that holds only a named
# value (its default value is still absent, so it is written).
reg delete 'HKCR\.tevi' /f
reg delete 'HKCR\.tevl' /f
reg add "${keys[0]}" /ve /d '' /f
reg add "${keys[3]}" /ve /d 'C:\Other\other.exe "%1"' /f
reg add "${keys[1]}" /v Theirs /d 'kept' /f
run "$register" "$second"
expect "${keys[0]}" "" "values of others"
expect "${keys[1]}" "$second,2" "values of others"
expect "${keys[2]}" "\"$second\" \"%1\"" "values of others"
expect "${keys[3]}" 'C:\Other\other.exe "%1"' "values of others"
if ! run reg query "${keys[1]}" /v Theirs 2>/dev/null | tr -d '\r' | grep -q 'REG_SZ    kept$'; then
    echo "FAIL values of others: the named value beside ${keys[1]}'s default is gone"
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "file types: every registry value as expected"
exit "$((failures > 0))"
