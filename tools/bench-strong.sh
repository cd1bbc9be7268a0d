#!/bin/bash
# Measures the strong opponent in whole headless matches of the game and writes the section
# "## Strong opponent" of bench/RESULTS.md (the rest of the file is kept):
#   - strong on the human side (--autoplay-policy strong) against the standard opponent;
#   - strong as the opponent (--opponent strong) against the greedy scripted player;
# per game type, with the win rate's 95 % interval; then the time of each strong choice from
# bench_strong_match (the rules alone, one core).
# Needs a release build: cmake --preset release && cmake --build --preset release
# BG_BUILD_DIR (default build/release), BG_STRONG_MATCHES (per row, default 1000), BG_JOBS
# (parallel game processes, default 6).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BG_BUILD_DIR:-$root/build/release}
bin=$build/bin
matches=${BG_STRONG_MATCHES:-1000}
jobs=${BG_JOBS:-6}
out=$root/bench/RESULTS.md
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One row: N matches in `jobs` processes of different seeds; prints "won played".
row() {
    local name=$1 type=$2
    shift 2
    local per=$(((matches + jobs - 1) / jobs)) left=$matches i=0
    while [ "$left" -gt 0 ]; do
        local n=$((left < per ? left : per))
        "$bin/backgammon" --headless --offline --seed $((1000 * type + i)) \
            --data-dir "$work/$name-$i" --game-type "$type" --autoplay "$n" "$@" \
            >"$work/$name-$i.jsonl" &
        left=$((left - n))
        i=$((i + 1))
    done
    wait
    cat "$work/$name"-*.jsonl >"$work/$name.all"
}

rate() {
    # $1: the JSON lines; $2: the winner that counts for the strong side.
    python3 - "$1" "$2" <<'PY'
import json, math, sys
rows = [json.loads(l) for l in open(sys.argv[1]) if l.startswith('{"match"')]
won = sum(1 for r in rows if r["winner"] == int(sys.argv[2]))
n = len(rows)
p = won / n if n else 0.0
h = 1.96 * math.sqrt(p * (1 - p) / n) if n else 0.0
opponents = sorted({r["opponent"] for r in rows})
print("%d of %d = %.1f %% (95 %%: %.1f-%.1f %%), opponent %s" %
      (won, n, 100 * p, 100 * (p - h), 100 * (p + h), "/".join(opponents)))
PY
}

declare -A result
for type in 1 2; do
    echo "type $type: strong human against the standard opponent ($matches matches)" >&2
    row "std$type" "$type" --autoplay-policy strong --opponent standard
    result[std$type]=$(rate "$work/std$type.all" 1)
    echo "type $type: strong opponent against the greedy scripted player ($matches matches)" >&2
    row "greedy$type" "$type" --autoplay-policy greedy --opponent strong
    result[greedy$type]=$(rate "$work/greedy$type.all" 2)
done

echo "choice times (rules alone, one core)" >&2
# Pinned to one core of its own once the matches are done: the times are of the search alone.
pin=()
if command -v taskset >/dev/null; then pin=(taskset -c 3); fi
times=()
for type in 1 2; do
    times+=("$("${pin[@]}" "$bin/bench_strong_match" --type "$type" --human strong \
        --computer standard --matches 200 --seed 3)")
done
timing() {
    python3 - "$@" <<'PY'
import json, sys
for line in sys.argv[1:]:
    r = json.loads(line)
    print("| Strong choice, type %d (%d choices, one core): median / 99th percentile / worst | "
          "≤ 50 ms / — / ≤ 200 ms | %.2f / %.1f / %.1f ms |" %
          (r["type"], r["moves"], r["median_ms"], r["p99_ms"], r["worst_ms"]))
PY
}

kept=$(sed '/^## Strong opponent/,$d' "$out" 2>/dev/null || true)
{
    printf '%s\n\n' "$kept"
    echo "## Strong opponent"
    echo
    echo "Measured by \`tools/bench-strong.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'): whole headless"
    echo "matches of the game ($matches per row, $jobs processes in parallel, seeds 1000·type + i)."
    echo
    echo "| What | Goal | Measured |"
    echo "|---|---|---|"
    for type in 1 2; do
        echo "| Strong (human side) against the standard opponent, type $type | ≥ 70 % | ${result[std$type]} |"
        echo "| Strong (opponent) against the greedy scripted player, type $type | ≥ 80 % | ${result[greedy$type]} |"
    done
    timing "${times[@]}"
} >"$out.new"
mv "$out.new" "$out"
cat "$out"
