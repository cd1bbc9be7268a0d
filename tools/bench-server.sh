#!/usr/bin/env bash
# Measures backgammon-server against nginx sending the same bytes, in one run, and prints a
# Markdown table. Builds nothing: give it a build folder that holds bin/backgammon-server.
#
#   tools/bench-server.sh build/release [DURATION]
#
# The server runs on a temporary database on two cores, filled over HTTP with 10,000 players of one
# to three wins each; wrk (2 threads, 16 connections, DURATION, default 8s) runs on two other
# cores. nginx, when installed, serves the server's own getLeaderboards answer as a static file on
# the same two cores as the server. Every process started here is stopped on exit.
set -euo pipefail

if [[ $# -lt 1 || $# -gt 2 ]]; then
    echo "usage: $0 BUILD_DIR [DURATION]" >&2
    exit 2
fi
server_bin="$1/bin/backgammon-server"
duration="${2:-8s}"
players="${BENCH_PLAYERS:-10000}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

if [[ ! -x "$server_bin" ]]; then
    echo "bench-server: no $server_bin; build first" >&2
    exit 1
fi
if ! command -v wrk > /dev/null; then
    echo "bench-server: wrk is not installed (apt-get install wrk)" >&2
    exit 1
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/bench-server.XXXXXX")"
server_pid=""
nginx_pid=""
cleanup() {
    # Each one is waited for, so nothing still writes into the folder as it is removed.
    if [[ -n "$server_pid" ]]; then
        kill -TERM "$server_pid" 2> /dev/null || true
        wait "$server_pid" 2> /dev/null || true
    fi
    if [[ -n "$nginx_pid" ]]; then
        kill -TERM "$nginx_pid" 2> /dev/null || true
        wait "$nginx_pid" 2> /dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The server (and nginx) on two cores, wrk on two others, when the machine has four.
server_cpus=()
wrk_cpus=()
if command -v taskset > /dev/null && [[ "$(nproc)" -ge 4 ]]; then
    server_cpus=(taskset -c "0,1")
    wrk_cpus=(taskset -c "2,3")
    pinning="server on cores 0-1, wrk on cores 2-3"
else
    pinning="not pinned (needs taskset and 4 cores)"
fi

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Port 0 lets the server pick; it prints the one it took.
"${server_cpus[@]}" "$server_bin" --db "$work/server.db" --listen 127.0.0.1:0 \
    > "$work/server.out" 2> "$work/server.err" &
server_pid=$!
port=""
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

echo "Filling $players players over HTTP..." >&2
fill_start=$SECONDS
mkdir -p "$work/www"
player="$(python3 "$here/bench-server-fill.py" 127.0.0.1 "$port" "$players" \
    "$work/www/leaderboards.json")"
echo "Filled in $((SECONDS - fill_start)) s; requests name player $player." >&2

cat > "$work/leaderboards.lua" << EOF
wrk.method = "POST"
wrk.body = "action=getLeaderboards&id=$player"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
EOF
cat > "$work/userdata.lua" << EOF
wrk.method = "POST"
wrk.body = "action=getUserData&id=$player&avatar=1&keys=0&level=1&game_version=1.0.0/en&platform=Desktop&version=0.1.0&check_games=False&quest_id=0&username=Bench"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
EOF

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

url="http://127.0.0.1:$port/velmo/user_data.php"
echo "Measuring getLeaderboards and getUserData for $duration each..." >&2
read -r lb_rate lb_p50 lb_p99 lb_failed < <(measure "$url" "$work/leaderboards.lua")
read -r ud_rate ud_p50 ud_p99 ud_failed < <(measure "$url" "$work/userdata.lua")

nginx_rate=""
if command -v nginx > /dev/null || [[ -x /usr/sbin/nginx ]]; then
    nginx_bin="$(command -v nginx || echo /usr/sbin/nginx)"
    nginx_port="$(free_port)"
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
    echo "Measuring nginx for $duration..." >&2
    read -r nginx_rate nginx_p50 nginx_p99 nginx_failed < <(measure \
        "http://127.0.0.1:$nginx_port/leaderboards.json" "")
fi

ratio() {
    if [[ -z "$nginx_rate" ]]; then echo "-"; else awk -v a="$1" -v b="$nginx_rate" \
        'BEGIN { printf "%.2f", a / b }'; fi
}

size="$(wc -c < "$work/www/leaderboards.json")"
echo
echo "$players players; $pinning; wrk -t2 -c16 -d$duration; getLeaderboards answer $size bytes."
echo
echo "| Request | req/s | p50 | p99 | failed | ratio to nginx |"
echo "|---|---:|---:|---:|---:|---:|"
echo "| getLeaderboards | $lb_rate | $lb_p50 | $lb_p99 | $lb_failed | $(ratio "$lb_rate") |"
echo "| getUserData | $ud_rate | $ud_p50 | $ud_p99 | $ud_failed | $(ratio "$ud_rate") |"
if [[ -n "$nginx_rate" ]]; then
    echo "| nginx, the same bytes as a static file | $nginx_rate | $nginx_p50 | $nginx_p99 |" \
        "$nginx_failed | 1.00 |"
else
    echo
    echo "nginx is not installed, so there is no static-file baseline (apt-get install nginx-light)."
fi
