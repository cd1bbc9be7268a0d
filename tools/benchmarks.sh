#!/bin/bash
# Measures the game against this machine's floor in one run and writes bench/RESULTS.md.
# Pinned to two cores with taskset when it exists. Needs a release build:
#   cmake --preset release && cmake --build --preset release
# BG_BUILD_DIR (default build/release) and BG_BENCH_FRAMES (game frames per run, default 2400).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BG_BUILD_DIR:-$root/build/release}
bin=$build/bin
frames=${BG_BENCH_FRAMES:-2400}
out=$root/bench/RESULTS.md
# The strong opponent's section is measured by tools/bench-strong.sh and kept as it is.
strong_section=$(sed -n '/^## Strong opponent/,$p' "$out" 2>/dev/null || true)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
pin=()
if command -v taskset >/dev/null; then pin=(taskset -c 0,1); fi
game() { "${pin[@]}" "$bin/backgammon" --offline --seed 5 --data-dir "$work/data-$1" "${@:2}"; }

load=$(cut -d' ' -f1-3 /proc/loadavg)
echo "floor frame" >&2
floor=$("${pin[@]}" "$bin/floor_frame" 1280x720 300 | awk '/^floor_ms/ {print $2}')

echo "a match animating at 1280x720 ($frames frames)" >&2
# --frames ends these runs inside the match: exit status 2, and the summary of no whole match.
game anim --autoplay 1 --game-type 1 --frames "$frames" --frame-stats "$work/frames.csv" \
    >/dev/null || [ $? -eq 2 ]
# Redrawn frames after the first 30 (start-up: shader warm-up while the loading scene is up).
read -r median worst scale_share <<<"$(python3 - "$work/frames.csv" <<'PY'
import csv, statistics, sys
rows = [r for r in csv.DictReader(open(sys.argv[1])) if int(r["frame"]) > 30]
drawn = [r for r in rows if r["redrawn"] == "1"]
full = sum(1 for r in drawn if float(r["scale"]) == 1.0)
print("%.2f %.2f %.0f" % (statistics.median(float(r["wall_ms"]) for r in drawn),
                          max(float(r["wall_ms"]) for r in rows), 100 * full / len(drawn)))
PY
)"

echo "the same at full scale ($((frames / 2)) frames)" >&2
game full --autoplay 1 --game-type 1 --frames "$((frames / 2))" --render-scale 100 \
    --frame-stats "$work/full.csv" >/dev/null
full_median=$(python3 - "$work/full.csv" <<'PY'
import csv, statistics, sys
rows = [r for r in csv.DictReader(open(sys.argv[1])) if int(r["frame"]) > 30]
print("%.2f" % statistics.median(float(r["wall_ms"]) for r in rows if r["redrawn"] == "1"))
PY
)

echo "headless matches and rules" >&2
match=$("${pin[@]}" "$bin/bench_engine_match" --benchmark_format=csv 2>/dev/null)
rules=$("${pin[@]}" "$bin/bench_engine_rules" --benchmark_format=csv \
    --benchmark_filter='BM_(isMovesExists|checkAllMoves)' 2>/dev/null)
cpu_of() { awk -F, -v n="$1" 'index($1, n) { print $4 " " $5; exit }'; }

echo "cold start" >&2
start=$(date +%s%N)
game cold --game-type 1 --frames 1 >/dev/null 2>&1
cold=$(( ($(date +%s%N) - start) / 1000000 ))

rss() {
    local report
    report=$(/usr/bin/time -v "${pin[@]}" "$bin/backgammon" --offline --seed 5 \
        --data-dir "$work/data-$1" --game-type 1 --autoplay 1 --frames 600 --window "$1" \
        2>&1 >/dev/null) || [ $? -eq 2 ]
    awk '/Maximum resident/ { printf "%.0f", $6 / 1024 }' <<<"$report"
}
echo "peak memory" >&2
rss720=$(rss 1280x720)
rss1080=$(rss 1920x1080)

# The game server's own table (both stores, its own pinning), when wrk is installed.
server_table=""
if [ -x "$root/tools/bench-server.sh" ]; then
    echo "server" >&2
    server_table=$("$root/tools/bench-server.sh" "$build" 2>/dev/null || true)
fi

ratio=$(awk -v a="$median" -v b="$floor" 'BEGIN { printf "%.2f", a / b }')
full_ratio=$(awk -v a="$full_median" -v b="$floor" 'BEGIN { printf "%.2f", a / b }')
fps=$(awk -v a="$median" 'BEGIN { printf "%.1f", 1000 / a }')
{
    echo "# Benchmark results"
    echo
    echo "Measured by \`tools/benchmarks.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'), machine:"
    echo "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores" \
        "(the game pinned to ${pin[*]:-no taskset}), $(glxinfo -B 2>/dev/null |
        awk -F': ' '/OpenGL renderer/ {print $2}' || true)${SDL_VIDEODRIVER} video driver;" \
        "load average $load when the run began (the machine is shared: wall times vary with it)."
    echo
    echo "| What | Goal | Measured |"
    echo "|---|---|---|"
    echo "| Floor: one bilinear-textured full-screen quad, 1280x720 | — | $floor ms |"
    echo "| Redrawn game frame while a match animates, 1280x720, Auto scale (median) | ≤ 1.5 × floor | $median ms = $ratio × floor ($scale_share % of them at full scale) |"
    echo "| The same at 100 % scale (median) | — | $full_median ms = $full_ratio × floor |"
    echo "| Frames per second while animating (1000 / median redrawn frame) | ≥ 58 | $fps |"
    echo "| Worst frame after the start-up's first 30 frames | ≤ 50 ms | $worst ms |"
    for t in 1 2; do
        echo "| Headless match, type $t (CPU) | ≤ 0.5 s | $(echo "$match" | cpu_of "type:$t/") |"
    done
    for b in isMovesExists checkAllMoves; do
        echo "| $b, type 1 opening / middle game (CPU) | — |" \
            "$(echo "$rules" | cpu_of "$b/type:1/middle:0") / $(echo "$rules" | cpu_of "$b/type:1/middle:1") |"
    done
    echo "| Cold start to the first frame shown, and exit | ≤ 300 ms | $cold ms |"
    echo "| Peak RSS windowed at 1280x720 | — | $rss720 MB |"
    echo "| Peak RSS windowed at 1920x1080 | ≤ 150 MB | $rss1080 MB |"
    echo
    echo "Frame times are from \`--frame-stats\` (wall time until the rasteriser has finished)."
    echo
    echo "## Game server"
    echo
    if [ -n "$server_table" ]; then
        echo "Measured by \`tools/bench-server.sh\`:$server_table"
    else
        echo "Not measured (\`tools/bench-server.sh\` needs wrk)."
    fi
    if [ -n "$strong_section" ]; then
        echo
        echo "$strong_section"
    fi
} >"$out"
cat "$out"
