#!/bin/bash
# Measures the game against this machine's floor in one run and writes bench/RESULTS.md.
# Pinned to two cores with taskset when it exists. Needs a release build:
#   cmake --preset release && cmake --build --preset release
# BG_BUILD_DIR (default build/release), BG_BENCH_FRAMES (game frames per run, default 1500) and
# BG_BENCH_ROUNDS (rounds of floor and game runs, default 3); BG_BENCH_SERVER=1 runs
# tools/bench-server.sh too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BG_BUILD_DIR:-$root/build/release}
bin=$build/bin
frames=${BG_BENCH_FRAMES:-1500}
out=$root/bench/RESULTS.md
# The sections after the first table are kept as they are: the game server's (measured again
# with BG_BENCH_SERVER=1) and the strong opponent's, by tools/bench-strong.sh.
later_sections=$(sed -n '/^## Game server/,$p' "$out" 2>/dev/null || true)
strong_section=$(sed -n '/^## Strong opponent/,$p' "$out" 2>/dev/null || true)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
pin=()
if command -v taskset >/dev/null; then pin=(taskset -c 0,1); fi
game() { "${pin[@]}" "$bin/backgammon" --offline --seed 5 --data-dir "$work/data-$1" "${@:2}"; }

# Floor and game interleaved, round after round (floor, game at Auto scale, floor, game at
# full scale, floor): each game run is set against the mean of the floors measured just before
# and just after it, so a change of load moves both, and the medians over the rounds hold.
rounds=${BG_BENCH_ROUNDS:-3}
load=$(cut -d' ' -f1-3 /proc/loadavg)
loads=()
floors=()
stats() {  # CSV -> "median_redrawn worst full_scale_share" over the frames after the 30th
    python3 - "$1" <<'PY'
import csv, statistics, sys
rows = [r for r in csv.DictReader(open(sys.argv[1])) if int(r["frame"]) > 30]
drawn = [r for r in rows if r["redrawn"] == "1"]
full = sum(1 for r in drawn if float(r["scale"]) == 1.0)
print("%.3f %.2f %.0f" % (statistics.median(float(r["wall_ms"]) for r in drawn),
                          max(float(r["wall_ms"]) for r in rows), 100 * full / len(drawn)))
PY
}
floor_once() { "${pin[@]}" "$bin/floor_frame" 1280x720 1000 | awk '/^floor_ms/ {print $2}'; }
mean() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (a + b) / 2 }'; }
auto_rows=()
full_rows=()
for round in $(seq "$rounds"); do
    loads+=("$(cut -d' ' -f1 /proc/loadavg)")
    echo "round $round of $rounds: floor, a match animating at 1280x720 ($frames frames)," \
        "floor, the same at full scale, floor" >&2
    f0=$(floor_once)
    # --frames ends these runs inside the match: exit status 2, and the summary of no whole match.
    game "auto$round" --autoplay 1 --game-type 1 --frames "$frames" \
        --frame-stats "$work/auto$round.csv" >/dev/null || [ $? -eq 2 ]
    f1=$(floor_once)
    game "full$round" --autoplay 1 --game-type 1 --frames "$frames" --render-scale 100 \
        --frame-stats "$work/full$round.csv" >/dev/null || [ $? -eq 2 ]
    f2=$(floor_once)
    floors+=("$f0" "$f1" "$f2")
    auto_rows+=("$(mean "$f0" "$f1") $(stats "$work/auto$round.csv")")
    full_rows+=("$(mean "$f1" "$f2") $(stats "$work/full$round.csv")")
done
loads+=("$(cut -d' ' -f1 /proc/loadavg)")
# Per kind: "floor median ratio worst share", medians over the rounds (the worst frame: the
# worst of all rounds).
summary() {
    python3 -c '
import statistics, sys
rows = [list(map(float, r.split())) for r in sys.argv[1:]]
med = lambda i: statistics.median(r[i] for r in rows)
print("%.3f %.2f %.2f %.2f %.0f" % (med(0), med(1), statistics.median(r[1] / r[0] for r in rows),
                                    max(r[2] for r in rows), med(3)))' "$@"
}
read -r _ median ratio worst scale_share <<<"$(summary "${auto_rows[@]}")"
read -r _ full_median full_ratio _ _ <<<"$(summary "${full_rows[@]}")"
floor=$(printf '%s\n' "${floors[@]}" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
load_range=$(printf '%s\n' "${loads[@]}" | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { print lo "–" hi }')

echo "headless matches and rules" >&2
match=$("${pin[@]}" "$bin/bench_engine_match" --benchmark_format=csv 2>/dev/null)
rules=$("${pin[@]}" "$bin/bench_engine_rules" --benchmark_format=csv \
    --benchmark_filter='BM_(isMovesExists|checkAllMoves)' 2>/dev/null)
cpu_of() { awk -F, -v n="$1" 'index($1, n) { print $4 " " $5; exit }'; }

echo "cold start" >&2
# Each from a new data folder. The game writes a frame's row as the frame ends, so with one
# frame the statistics file was last modified when the first picture was finished.
colds=()
for i in 1 2 3 4 5; do
    start=$(date +%s%N)
    game "cold$i" --game-type 1 --frames 1 --frame-stats "$work/cold$i.csv" >/dev/null 2>&1
    end=$(date +%s%N)
    shown=$(( ($(stat -c %.9Y "$work/cold$i.csv" | tr -d .) - start) / 1000000 ))
    colds+=("$shown $(( (end - start) / 1000000 ))")
done
read -r cold_shown cold <<<"$(python3 -c '
import statistics, sys
rows = [list(map(float, r.split())) for r in sys.argv[1:]]
print("%.0f %.0f" % tuple(statistics.median(r[i] for r in rows) for i in (0, 1)))' "${colds[@]}")"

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
if [ "${BG_BENCH_SERVER:-0}" = 1 ] && [ -x "$root/tools/bench-server.sh" ]; then
    echo "server" >&2
    server_table=$("$root/tools/bench-server.sh" "$build" 2>/dev/null || true)
fi

fps=$(awk -v a="$median" 'BEGIN { printf "%.1f", 1000 / a }')
{
    echo "# Benchmark results"
    echo
    echo "Measured by \`tools/benchmarks.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'), machine:"
    echo "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores" \
        "(the game pinned to ${pin[*]:-no taskset}), $(glxinfo -B 2>/dev/null |
        awk -F': ' '/OpenGL renderer/ {print $2}' || true)${SDL_VIDEODRIVER} video driver;" \
        "load average $load when the run began, $load_range (1 minute) over the rounds of" \
        "floor and game runs (the machine is shared: wall times vary with it)."
    echo
    echo "| What | Goal | Measured |"
    echo "|---|---|---|"
    echo "| Floor: one bilinear-textured full-screen quad, 1280x720 (median of ${#floors[@]} runs) | — | $floor ms |"
    echo "| Redrawn game frame while a match animates, 1280x720, Auto scale (median of $rounds rounds, each against the floor runs just before and after it) | ≤ 1.5 × floor | $median ms = $ratio × floor ($scale_share % of them at full scale) |"
    echo "| The same at 100 % scale | — | $full_median ms = $full_ratio × floor |"
    echo "| Frames per second while animating (1000 / median redrawn frame) | ≥ 58 | $fps |"
    echo "| Worst frame after the start-up's first 30 frames (all Auto rounds) | ≤ 50 ms | $worst ms |"
    for t in 1 2; do
        echo "| Headless match, type $t (CPU) | ≤ 0.5 s | $(echo "$match" | cpu_of "type:$t/") |"
    done
    for b in isMovesExists checkAllMoves; do
        echo "| $b, type 1 opening / middle game (CPU) | — |" \
            "$(echo "$rules" | cpu_of "$b/type:1/middle:0") / $(echo "$rules" | cpu_of "$b/type:1/middle:1") |"
    done
    echo "| Cold start to the first frame shown (median of 5) | ≤ 300 ms | $cold_shown ms |"
    echo "| Cold start to the first frame shown, and exit (median of 5) | — | $cold ms |"
    echo "| Peak RSS windowed at 1280x720 | — | $rss720 MB |"
    echo "| Peak RSS windowed at 1920x1080 | ≤ 150 MB | $rss1080 MB |"
    echo
    echo "Frame times are from \`--frame-stats\` (wall time until the rasteriser has finished)."
    echo
    if [ "${BG_BENCH_SERVER:-0}" != 1 ] && [ -n "$later_sections" ]; then
        echo "$later_sections"
    else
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
    fi
} >"$out"
cat "$out"
