# Shared by the packaging tests: a temporary folder removed at exit, and a check of an installed
# game in <root> (a prefix or an unpacked .deb's /usr).
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Starts <root>/bin/backgammon from / for a few headless frames, with only a temporary
# XDG_DATA_HOME, and checks that it found all its shipped data and wrote its store there.
check_game_runs() {
    local root=$1 name=$2
    local xdg=$work/xdg-$name log=$work/$name.log
    (cd / && env -u BACKGAMMON_DATA_PREFIX XDG_DATA_HOME="$xdg" HOME="$work/no-home" \
        "$root/bin/backgammon" --headless --offline --frames 30 --log "$log" >/dev/null 2>&1) ||
        fail "$name: the installed game exited with status $?"
    # What the game says when a piece of its shipped data is missing.
    if grep -E "not loaded|cannot read|Exception|cannot be drawn|not found" "$log"; then
        fail "$name: the installed game misses shipped data (log above)"
    fi
    local store=$xdg/backgammon/metrics.bytes
    [ -s "$store" ] || fail "$name: no store at $store"
    [ "$(sqlite3 "$store" 'PRAGMA integrity_check')" = ok ] || fail "$name: damaged store"
    [ "$(sqlite3 "$store" "SELECT count(*) FROM sqlite_master WHERE type = 'table'")" -gt 0 ] ||
        fail "$name: the store has no tables"
    [ ! -e "$work/no-home" ] || fail "$name: wrote under HOME instead of XDG_DATA_HOME"
}
