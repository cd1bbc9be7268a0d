#!/bin/bash
# Measures the game against this machine's floor in one run and writes bench/RESULTS.md.
# Pinned to two cores with taskset when it exists. Needs a release build:
#   cmake --preset release && cmake --build --preset release
# BG_BUILD_DIR (default build/release), BG_BENCH_FRAMES (game frames per run, default 1500) and
# BG_BENCH_ROUNDS (rounds of floor and game runs, default 3); BG_BENCH_SERVER=1 runs
# tools/bench-server.sh too. Each round also times whole redraws (--redraw whole) at 1280x720
# and 1920x1080 against the floor at the same size, and a whole match at 1920x1080 and 100 %
# drawn unpaced (every frame's own cost); after the rounds come the start to the first usable
# menu frame and the store's syncs per match.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BG_BUILD_DIR:-$root/build/release}
bin=$build/bin
frames=${BG_BENCH_FRAMES:-1500}
out=$root/bench/RESULTS.md
# The sections after the first table are kept as they are: the game server's (measured again
# with BG_BENCH_SERVER=1, by tools/bench-server.sh: both stores against nginx in interleaved
# rounds, with the load) and those from the strong opponent's on (tools/bench-strong.sh, the
# attack, the trained opponent, the test suite's times).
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
stats() {  # CSV -> "median_redrawn worst full_scale_share median_partial median_whole
           #         whole_share median_area_of_partial" over the frames after the 30th
    python3 - "$1" <<'PY'
import csv, statistics, sys
rows = [r for r in csv.DictReader(open(sys.argv[1])) if int(r["frame"]) > 30]
drawn = [r for r in rows if r["redrawn"] == "1"]
full = sum(1 for r in drawn if float(r["scale"]) == 1.0)
partial = [r for r in drawn if 0.0 < float(r["area"]) < 1.0]
whole = [r for r in drawn if float(r["area"]) >= 1.0]
med = lambda rs, k="wall_ms": statistics.median(float(r[k]) for r in rs) if rs else float("nan")
print("%.3f %.2f %.0f %.3f %.3f %.1f %.4f" % (
    med(drawn), max(float(r["wall_ms"]) for r in rows), 100 * full / len(drawn),
    med(partial), med(whole), 100 * len(whole) / max(len(partial) + len(whole), 1),
    med(partial, "area")))
PY
}
wholestats() {  # CSV of a --redraw whole run -> median wall of the frames that drew the scene
    python3 - "$1" <<'PY'
import csv, statistics, sys
rows = [r for r in csv.DictReader(open(sys.argv[1])) if int(r["frame"]) > 30]
print("%.3f" % statistics.median(float(r["wall_ms"]) for r in rows if float(r["area"]) >= 1.0))
PY
}
matchstats() {  # CSV of a whole match -> "p95 worst frames" over the frames after the 30th
    python3 - "$1" <<'PY'
import csv, sys
w = sorted(float(r["wall_ms"]) for r in csv.DictReader(open(sys.argv[1])) if int(r["frame"]) > 30)
print("%.2f %.2f %d" % (w[min(len(w) - 1, int(0.95 * len(w)))], w[-1], len(w)))
PY
}
floor_once() { "${pin[@]}" "$bin/floor_frame" "${1:-1280x720}" "${2:-1000}" | awk '/^floor_ms/ {print $2}'; }
mean() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (a + b) / 2 }'; }
auto_rows=()
full_rows=()
whole_rows=()
match_rows=()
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
    # Whole redraws at 100 %, each size against its own floor just before and after.
    for size in 1280x720 1920x1080; do
        g0=$(floor_once "$size" 300)
        game "whole$size$round" --autoplay 1 --game-type 1 --frames 600 --unpaced \
            --window "$size" --render-scale 100 --redraw whole \
            --frame-stats "$work/whole$size$round.csv" >/dev/null || [ $? -eq 2 ]
        g1=$(floor_once "$size" 300)
        whole_rows+=("$size $(mean "$g0" "$g1") $(wholestats "$work/whole$size$round.csv")")
    done
    # A whole match at 1920x1080 and 100 %, unpaced: the p95 and the worst of its frames.
    m0=$(floor_once 1920x1080 300)
    game "match$round" --autoplay 1 --game-type 1 --unpaced --window 1920x1080 \
        --render-scale 100 --frame-stats "$work/match$round.csv" >/dev/null
    m1=$(floor_once 1920x1080 300)
    match_rows+=("$(mean "$m0" "$m1") $(matchstats "$work/match$round.csv")")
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
# Partial and whole redraws of the same runs, each against its round's floor: "partial_ms
# partial_ratio whole_ms whole_ratio whole_share partial_area", medians over the rounds.
split() {
    python3 -c '
import math, statistics, sys
rows = [list(map(float, r.split())) for r in sys.argv[1:]]
med = lambda xs: statistics.median(xs) if xs else float("nan")
p = [r[4] for r in rows if not math.isnan(r[4])]
w = [r[5] for r in rows if not math.isnan(r[5])]
print("%.3f %.2f %.3f %.2f %.1f %.4f" % (med(p), med([r[4] / r[0] for r in rows if not math.isnan(r[4])]),
      med(w), med([r[5] / r[0] for r in rows if not math.isnan(r[5])]), med([r[6] for r in rows]),
      med([r[7] for r in rows if not math.isnan(r[7])])))' "$@"
}
read -r auto_part auto_part_ratio auto_whole auto_whole_ratio auto_whole_share auto_area \
    <<<"$(split "${auto_rows[@]}")"
read -r full_part full_part_ratio full_whole full_whole_ratio full_whole_share full_area \
    <<<"$(split "${full_rows[@]}")"
# Whole redraws per size: "floor ms ratio" medians over the rounds.
whole_of() {
    printf '%s\n' "${whole_rows[@]}" | python3 -c '
import statistics, sys
rows = [l.split() for l in sys.stdin if l.startswith(sys.argv[1] + " ")]
f = [float(r[1]) for r in rows]; m = [float(r[2]) for r in rows]
print("%.3f %.3f %.2f %.2f-%.2f" % (statistics.median(f), statistics.median(m),
      statistics.median(b / a for a, b in zip(f, m)), min(b / a for a, b in zip(f, m)),
      max(b / a for a, b in zip(f, m))))' "$1"
}
read -r floor720 whole720 whole720_ratio whole720_range <<<"$(whole_of 1280x720)"
read -r floor1080 whole1080 whole1080_ratio whole1080_range <<<"$(whole_of 1920x1080)"
read -r match_floor match_p95 match_worst match_frames <<<"$(python3 -c '
import statistics, sys
rows = [list(map(float, r.split())) for r in sys.argv[1:]]
print("%.3f %.2f %.2f %d" % (statistics.median(r[0] for r in rows),
      statistics.median(r[1] for r in rows), max(r[2] for r in rows), statistics.median(r[3] for r in rows)))' "${match_rows[@]}")"
match_p95_ratio=$(awk -v a="$match_p95" -v b="$match_floor" 'BEGIN { printf "%.2f", a / b }')
match_worst_ratio=$(awk -v a="$match_worst" -v b="$match_floor" 'BEGIN { printf "%.2f", a / b }')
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

echo "first usable menu frame" >&2
# From the kernel's start of the process to the first menu frame not covered by the loading
# screen, as the debug log says it; each from a new data folder, with a window.
menus=()
for i in 1 2 3 4 5; do
    game "menu$i" --frames 150 --log "$work/menu$i.log" >/dev/null 2>&1 || true
    menus+=("$(awk '/^First menu frame:/ { print $4; exit }' "$work/menu$i.log")")
done
menu_ms=$(printf '%s\n' "${menus[@]}" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
menu_range=$(printf '%s\n' "${menus[@]}" | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { print lo "–" hi }')

echo "store syncs" >&2
# Three headless matches on a store made by an earlier start; every fsync and fdatasync counted
# by the thread that made it (the slow-disk test's preload, here with no delay).
shim=$build/tests/apps/libbg_slow_sync_shim.so
syncs="not measured (no $shim)"
if [ -f "$shim" ]; then
    "$bin/backgammon" --headless --offline --frames 3 --data-dir "$work/syncs" >/dev/null 2>&1
    LD_PRELOAD=$shim BG_SYNC_DELAY_MS=0 BG_SYNC_LOG=$work/syncs.txt "$bin/backgammon" \
        --headless --offline --autoplay 3 --seed 5 --data-dir "$work/syncs" >/dev/null 2>&1
    main_syncs=$(grep -c '^main$' "$work/syncs.txt" || true)
    other_syncs=$(grep -c '^other$' "$work/syncs.txt" || true)
    syncs="$(awk -v a="$((main_syncs + other_syncs))" 'BEGIN { printf "%.1f", a / 3 }') per match ($((main_syncs + other_syncs)) in 3 matches), $main_syncs on the frame's thread"
fi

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
    echo "| Partial redraws of those runs, Auto / 100 % (median area of the scene redrawn) | — | $auto_part ms = $auto_part_ratio × floor ($auto_area) / $full_part ms = $full_part_ratio × floor ($full_area) |"
    echo "| Whole redraws of those runs, Auto / 100 % (share of the redraws that were whole) | — | $auto_whole ms = $auto_whole_ratio × floor ($auto_whole_share %) / $full_whole ms = $full_whole_ratio × floor ($full_whole_share %) |"
    echo "| Whole-scene redraw at 100 %, 1280x720 (\`--redraw whole\`, against its floor of $floor720 ms; range over the rounds) | ≤ 2.0 × floor | $whole720 ms = $whole720_ratio × floor ($whole720_range) |"
    echo "| Whole-scene redraw at 100 %, 1920x1080 (against its floor of $floor1080 ms) | ≤ 2.0 × floor | $whole1080 ms = $whole1080_ratio × floor ($whole1080_range) |"
    echo "| Every frame of a whole match at 1920x1080 and 100 %, unpaced ($match_frames frames; median p95 over the rounds, worst of all; floor $match_floor ms) | p95 ≤ 12 ms, worst ≤ 33 ms | p95 $match_p95 ms = $match_p95_ratio × floor, worst $match_worst ms = $match_worst_ratio × floor |"
    echo "| Start to the first usable menu frame (the debug log's \`First menu frame\`, median of 5, range) | ≤ 400 ms | $menu_ms ms ($menu_range) |"
    echo "| The store's syncs per headless match | ≤ 10, none on the frame's thread | $syncs |"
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
