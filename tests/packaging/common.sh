# Shared by the packaging tests: a temporary folder removed at exit, and checks of an installed
# game and server in <root> (a prefix or an unpacked .deb's /usr), run as an ordinary user.
set -euo pipefail
work=$(mktemp -d)
server_pid=
cleanup() {
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A player is not root: as root, the installed programs run as nobody, in folders of its own.
chmod 755 "$work"
as_player() {
    if [ "$(id -u)" = 0 ]; then
        exec setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
    fi
    exec "$@"
}
player_dir() {
    mkdir -p "$1"
    if [ "$(id -u)" = 0 ]; then chown nobody:nogroup "$1"; fi
}

# Starts <game> from / for a few headless frames, with only a temporary XDG_DATA_HOME, and
# checks that it found all its shipped data and wrote its store there.
check_game_runs() {
    local game=$1 name=$2
    local xdg=$work/xdg-$name
    player_dir "$xdg"
    local log=$xdg/run.log
    (cd / && as_player env -u BACKGAMMON_DATA_PREFIX XDG_DATA_HOME="$xdg" HOME="$work/no-home" \
        "$game" --headless --offline --frames 30 --log "$log" >/dev/null 2>&1) ||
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

# Starts <server> from / on a free loopback port with a database of its own, waits until it
# answers over HTTP, then stops it with SIGTERM and waits for it to exit cleanly.
check_server_runs() {
    local server=$1 name=$2
    local dir=$work/server-$name
    player_dir "$dir"
    (cd / && as_player "$server" --listen 127.0.0.1:0 --db "$dir/server.db" >"$dir/out.log" 2>&1) &
    server_pid=$!
    local url=
    for _ in $(seq 100); do
        url=$(grep -oE 'http://127\.0\.0\.1:[0-9]+/velmo/' "$dir/out.log" || true)
        [ -n "$url" ] && break
        kill -0 "$server_pid" 2>/dev/null || { cat "$dir/out.log" >&2; fail "$name: the server exited"; }
        sleep 0.1
    done
    [ -n "$url" ] || { cat "$dir/out.log" >&2; fail "$name: the server never said where it serves"; }
    local answer
    # A registration writes the database, so it shows that the server may write where it keeps it.
    answer=$(python3 -c 'import sys, urllib.request
print(urllib.request.urlopen(sys.argv[1], b"action=registerUser", timeout=10).read().decode())' \
        "${url}user_data.php") || fail "$name: the server does not answer at $url"
    grep -q '"result":1' <<<"$answer" || fail "$name: the server answered $answer"
    kill -TERM "$server_pid"
    local status=0
    wait "$server_pid" || status=$?
    server_pid=
    [ "$status" = 0 ] || { cat "$dir/out.log" >&2; fail "$name: the server exited with status $status on SIGTERM"; }
    [ -s "$dir/server.db" ] || fail "$name: the server wrote no database"
}
