# shellcheck shell=bash
# Sourced by scripts/run.sh: whether the program starts for the first time for this user, that is
# whether it has no console file yet. The console file keeps the last session, in the freedesktop
# config folder (XDG_CONFIG_HOME only when it is an absolute path, as the program reads it).
is_first_start() {
    local config_home=${XDG_CONFIG_HOME:-}
    [[ "$config_home" == /* ]] || config_home=$HOME/.config
    [ -e "$config_home/Tev Varnok/main_console.tevc" ] && return 1
    # A folder of an earlier version in ~/.config is taken over when the program finds none of its own.
    [ ! -d "$config_home/Tev Varnok" ] && [ -e "$HOME/.config/Tev Varnok/main_console.tevc" ] && return 1
    return 0
}
