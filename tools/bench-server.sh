#!/usr/bin/env bash
# Measures backgammon-server on each of its stores against nginx sending the same bytes, in one
# run, and prints a Markdown table. Builds nothing: give it a build folder that holds
# bin/backgammon-server.
#
#   tools/bench-server.sh build/release [DURATION]
#
# For each store in BENCH_STORES (default "sqlite postgresql"; postgresql only when its server
# binaries are installed) the server runs on a temporary database on two cores, filled over HTTP
# with BENCH_PLAYERS players (default 100,000) of one to three wins each. PostgreSQL is a cluster
# of its own in the temporary folder (run as nobody when this runs as root) on the same two cores
# as the server, with synchronous_commit off: like SQLite's write-ahead log with synchronous
# NORMAL, a power cut can lose the last moments but never corrupts. wrk (2 threads, 16
# connections, DURATION, default 8s) runs on two other cores: getLeaderboards and getUserData of
# one player in the middle of the ratings, then iWinLocally of random players. nginx serves the
# server's own getLeaderboards answer, the very same bytes, as a static file on the same two
# cores as the server. The machine may be shared, so each store is measured in BENCH_ROUNDS
# rounds (default 3) of nginx, getLeaderboards and getUserData one after another, and each
# request's ratio is to the nginx run of its own round; the table gives the median and the
# range of the rounds, and the load average before and after each store. Every process started
# here is stopped on exit.
set -euo pipefail

if [[ $# -lt 1 || $# -gt 2 ]]; then
    echo "usage: $0 BUILD_DIR [DURATION]" >&2
    exit 2
fi
server_bin="$1/bin/backgammon-server"
duration="${2:-8s}"
players="${BENCH_PLAYERS:-100000}"
rounds="${BENCH_ROUNDS:-3}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

if [[ ! -x "$server_bin" ]]; then
    echo "bench-server: no $server_bin; build first" >&2
    exit 1
fi
if ! command -v wrk > /dev/null; then
    echo "bench-server: wrk is not installed (apt-get install wrk)" >&2
    exit 1
fi
nginx_bin="$(command -v nginx || { [[ -x /usr/sbin/nginx ]] && echo /usr/sbin/nginx; } || true)"
if [[ -z "$nginx_bin" ]]; then
    echo "bench-server: nginx is not installed (apt-get install nginx-light): it is the baseline" >&2
    exit 1
fi
pg_bin="$(ls -d /usr/lib/postgresql/*/bin 2> /dev/null | sort -V | tail -n 1 || true)"
if [[ -n "${BENCH_STORES:-}" ]]; then
    read -r -a stores <<< "$BENCH_STORES"
elif [[ -n "$pg_bin" && -x "$pg_bin/initdb" ]]; then
    stores=(sqlite postgresql)
else
    stores=(sqlite)
    echo "bench-server: no PostgreSQL server binaries (apt-get install postgresql); SQLite only" >&2
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/bench-server.XXXXXX")"
server_pid=""
nginx_pid=""
pg_data=""
# PostgreSQL refuses to run as root.
as_pg=()
[[ "$(id -u)" -eq 0 ]] && as_pg=(runuser -u nobody --)
stop_server() {
    if [[ -n "$server_pid" ]]; then
        kill -TERM "$server_pid" 2> /dev/null || true
        wait "$server_pid" 2> /dev/null || true
        server_pid=""
    fi
}
stop_postgres() {
    if [[ -n "$pg_data" ]]; then
        "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$pg_data" -w -s -m fast stop > /dev/null 2>&1 || true
        pg_data=""
    fi
}
cleanup() {
    # Each one is waited for, so nothing still writes into the folder as it is removed.
    stop_server
    stop_postgres
    if [[ -n "$nginx_pid" ]]; then
        kill -TERM "$nginx_pid" 2> /dev/null || true
        wait "$nginx_pid" 2> /dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The server (and nginx, and PostgreSQL) on two cores, wrk on two others, when the machine has four.
server_cpus=()
wrk_cpus=()
if command -v taskset > /dev/null && [[ "$(nproc)" -ge 4 ]]; then
    server_cpus=(taskset -c "0,1")
    wrk_cpus=(taskset -c "2,3")
    pinning="server (and its PostgreSQL) on cores 0-1, wrk on cores 2-3"
else
    pinning="not pinned (needs taskset and 4 cores)"
fi

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Prints "req/s p50 p99 failures" of one wrk run; failures counts answers other than 2xx and
# socket errors (a request unanswered for 2 s is a time-out).
measure() {
    local url="$1" script="$2" out
    local args=(-t2 -c16 -d"$duration" --latency)
    [[ -n "$script" ]] && args+=(-s "$script")
    out="$("${wrk_cpus[@]}" wrk "${args[@]}" "$url")"
    awk '/^Requests\/sec:/ { rate = $2 }
         $1 == "50%" { p50 = $2 }
         $1 == "99%" { p99 = $2 }
         /Non-2xx/ { failed += $NF }
         /Socket errors/ { for (i = 4; i <= NF; i += 2) failed += $i }
         END { print rate, p50, p99, failed + 0 }' <<< "$out"
}

# A PostgreSQL cluster in the work folder with an empty database; sets pg_uri.
pg_uri=""
start_postgres() {
    local pg_port
    mkdir "$work/pg"
    if [[ ${#as_pg[@]} -gt 0 ]]; then
        # nobody must reach its folder through the work folder.
        chmod 711 "$work"
        chown nobody "$work/pg"
    fi
    if ! "${as_pg[@]}" "$pg_bin/initdb" -D "$work/pg/data" -U bg --auth=trust --no-sync \
        -E UTF8 --locale=C > "$work/pg/initdb.log" 2>&1; then
        echo "bench-server: initdb failed:" >&2
        cat "$work/pg/initdb.log" >&2
        exit 1
    fi
    pg_port="$(free_port)"
    cat >> "$work/pg/data/postgresql.conf" << EOF
listen_addresses = '127.0.0.1'
port = $pg_port
unix_socket_directories = ''
synchronous_commit = off
EOF
    pg_data="$work/pg/data"
    "${server_cpus[@]}" "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$pg_data" -l "$work/pg/log" -w -s start
    "${as_pg[@]}" "$pg_bin/createdb" -h 127.0.0.1 -p "$pg_port" -U bg game
    pg_uri="postgresql://bg@127.0.0.1:$pg_port/game"
}

# Runs the server on database $1 (shown as store $2), fills and measures it; adds the store's
# rows to $work/rows.
bench_store() {
    local db="$1" store="$2" port="" player token
    # Port 0 lets the server pick; it prints the one it took.
    # wrk sends everything from one address, far beyond what one player's game sends.
    "${server_cpus[@]}" "$server_bin" --db "$db" --listen 127.0.0.1:0 \
        --requests-per-minute 0 --wins-per-minute 0 > "$work/server.out" 2> "$work/server.err" &
    server_pid=$!
    for _ in $(seq 100); do
        port="$(sed -n 's|^Serving http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/server.out")"
        [[ -n "$port" ]] && break
        if ! kill -0 "$server_pid" 2> /dev/null; then
            echo "bench-server: the server did not start:" >&2
            cat "$work/server.err" >&2
            exit 1
        fi
        sleep 0.1
    done
    if [[ -z "$port" ]]; then
        echo "bench-server: the server did not say which port it took" >&2
        exit 1
    fi

    echo "$store: filling $players players over HTTP..." >&2
    local fill_start=$SECONDS
    read -r player token < <(python3 "$here/bench-server-fill.py" 127.0.0.1 "$port" \
        "$players" "$work/www/leaderboards.json" "$work/tokens")
    if [[ -z "$token" ]]; then
        echo "bench-server: the fill failed" >&2
        exit 1
    fi
    echo "$store: filled in $((SECONDS - fill_start)) s; requests name player $player." >&2

    cat > "$work/leaderboards.lua" << EOF
wrk.method = "POST"
wrk.body = "action=getLeaderboards&id=$player"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
EOF
    cat > "$work/userdata.lua" << EOF
wrk.method = "POST"
wrk.body = "action=getUserData&id=$player&token=$token&avatar=1&keys=0&level=1&game_version=1.0.0/en&platform=Desktop&version=0.1.0&check_games=False&quest_id=0&username=Bench"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
EOF
    # Each win names a random player, with its token.
    cat > "$work/win.lua" << EOF
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
local ids, tokens = {}, {}
for line in io.lines("$work/tokens") do
    local id, token = line:match("^(%d+) (%x+)$")
    ids[#ids + 1] = id
    tokens[#tokens + 1] = token
end
request = function()
    local i = math.random(1, #ids)
    local body = "action=iWinLocally&id=" .. ids[i] .. "&token=" .. tokens[i] ..
        "&game_type=1&game_time=312.5&game_dices=41&game_chips=" .. math.random(0, 15)
    return wrk.format(nil, nil, nil, body)
end
EOF

    local url="http://127.0.0.1:$port/velmo/user_data.php" rate p50 p99 failed request round
    local nginx_url="http://127.0.0.1:$nginx_port/leaderboards.json"
    echo "$store: before: $(cut -d' ' -f1-3 /proc/loadavg)" >> "$work/loads"
    echo "$store: $rounds rounds of nginx, getLeaderboards and getUserData, $duration each..." >&2
    for round in $(seq "$rounds"); do
        read -r rate p50 p99 failed < <(measure "$nginx_url" "")
        echo "$store nginx $round $rate $p50 $p99 $failed" >> "$work/rows"
        for request in leaderboards:getLeaderboards userdata:getUserData; do
            read -r rate p50 p99 failed < <(measure "$url" "$work/${request%%:*}.lua")
            echo "$store ${request#*:} $round $rate $p50 $p99 $failed" >> "$work/rows"
        done
    done
    # Last, as the wins change the tables the static file holds.
    echo "$store: iWinLocally, $duration..." >&2
    read -r rate p50 p99 failed < <(measure "$url" "$work/win.lua")
    echo "$store iWinLocally 1 $rate $p50 $p99 $failed" >> "$work/rows"
    echo "$store: after: $(cut -d' ' -f1-3 /proc/loadavg)" >> "$work/loads"
    stop_server
}

# nginx serves the answer file each store's fill writes: the same bytes the server sends.
nginx_port="$(free_port)"
mkdir -p "$work/www"
echo '{}' > "$work/www/leaderboards.json"
# nginx's workers may run as nobody, who must be able to read the file.
chmod 755 "$work" "$work/www"
chmod 644 "$work/www/leaderboards.json"
cat > "$work/nginx.conf" << EOF
worker_processes 2;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 1024; }
http {
    access_log off;
    client_body_temp_path $work/body;
    proxy_temp_path $work/proxy;
    fastcgi_temp_path $work/fastcgi;
    uwsgi_temp_path $work/uwsgi;
    scgi_temp_path $work/scgi;
    default_type application/json;
    server {
        listen 127.0.0.1:$nginx_port;
        root $work/www;
    }
}
EOF
"${server_cpus[@]}" "$nginx_bin" -p "$work" -e "$work/nginx-error.log" -c "$work/nginx.conf" \
    -g 'daemon off;' &
nginx_pid=$!
for _ in $(seq 100); do
    python3 -c "import socket; socket.create_connection(('127.0.0.1', $nginx_port), 0.1)" \
        2> /dev/null && break
    sleep 0.1
done

for store in "${stores[@]}"; do
    case "$store" in
        sqlite) bench_store "$work/server.db" SQLite ;;
        postgresql)
            start_postgres
            bench_store "$pg_uri" PostgreSQL
            stop_postgres
            ;;
        *)
            echo "bench-server: unknown store $store (sqlite, postgresql)" >&2
            exit 2
            ;;
    esac
done

size="$(wc -c < "$work/www/leaderboards.json")"
echo
echo "$players players; $pinning; wrk -t2 -c16 -d$duration; getLeaderboards answer $size bytes;" \
    "$rounds rounds per store, each of nginx, getLeaderboards and getUserData in turn."
echo
python3 "$here/bench-server-summary.py" "$work/rows"
echo
echo "Load average (1, 5, 15 min) on $(nproc) cores:"
echo
sed 's/^/- /' "$work/loads"
