#!/bin/bash
# The outside judge of the trained opponent: GNU Backgammon, run as a separate program. Writes the
# section "## Trained opponent" of bench/RESULTS.md (the rest of the file is kept) and
# bench/eval-curve.png:
#   - per level (and the hand-written strong player), classic games against the strong player;
#     every unforced decision where the standard rules allow exactly this game's plays is judged
#     by gnubg (cubeless, wins only, 2-ply): the mean loss with its 95 % interval, by phase;
#   - the best level against gnubg's 0-ply player, which picks among the plays this game allows;
#   - the best level's long-variant matches against the rule table and the strong player, and
#     the time of its decisions on one core;
#   - the learning curves of the training runs (bench/eval-curve-*.csv).
# Not run by CTest. Needs a build with the benchmarks:
#   cmake --preset release -DBG_BUILD_BENCHMARKS=ON && cmake --build --preset release
# BG_BUILD_DIR (default build/release), BG_JUDGE_GAMES (games per level, default 240, about 3,000
# judged decisions of the best level), BG_JUDGE_GNUBG_GAMES (default 800), BG_JUDGE_LONG_GAMES (default 1000), BG_JOBS
# (parallel processes, default 6).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BG_BUILD_DIR:-$root/build/release}
bin=$build/bin
weights=$build/share/backgammon/eval
games=${BG_JUDGE_GAMES:-240}
gnubgGames=${BG_JUDGE_GNUBG_GAMES:-800}
longGames=${BG_JUDGE_LONG_GAMES:-1000}
jobs=${BG_JOBS:-6}
out=$root/bench/RESULTS.md
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

gnubg=$(command -v gnubg || echo /usr/games/gnubg)
if [ ! -x "$gnubg" ]; then
    echo "installing gnubg from the Debian packages" >&2
    sudo apt-get install -y gnubg
    gnubg=$(command -v gnubg || echo /usr/games/gnubg)
fi
[ -x "$bin/bench_eval_match" ] || { echo "no $bin/bench_eval_match: build with the benchmarks" >&2; exit 1; }
# A copy of its own: a rebuild during the run would otherwise replace the program under it.
cp "$bin/bench_eval_match" "$work/bench_eval_match"
match=$work/bench_eval_match

# Decisions of one side in classic games against the strong player (or against $3), judged in
# `jobs` pieces; more arguments go to the match program.
decisions() {
    local name=$1 side=$2 against=${3:-strong}
    shift $(($# < 3 ? $# : 3))
    "$match" --game-type 1 --side "$side" --against "$against" --games "$games" \
        --seed 31 --threads "$jobs" --weights-dir "$weights" --decisions "$work/$name.lines" \
        "$@" >/dev/null
    split -n "l/$jobs" -d "$work/$name.lines" "$work/$name.part."
    for part in "$work/$name".part.*; do
        JUDGE_MODE=decisions JUDGE_IN="$part" JUDGE_OUT="$part.json" JUDGE_DIR="$root/tools/judge" \
            "$gnubg" -t -q -p "$root/tools/judge/judge.py" >/dev/null 2>&1 &
    done
    wait
    python3 - "$work/$name".part.*.json >"$work/$name.row" <<'PY'
import json, math, sys
rows = [r for f in sys.argv[1:] for r in json.load(open(f))]
agreed = [r for r in rows if r["agreed"]]
def cell(losses):
    if not losses:
        return "—"
    n = len(losses)
    mean = sum(losses) / n
    sd = math.sqrt(sum((x - mean) ** 2 for x in losses) / max(1, n - 1))
    h = 1.96 * sd / math.sqrt(n)
    return "%.1f ± %.1f (%d)" % (1000 * mean, 1000 * h, n)
phases = {p: [r["loss"] for r in agreed if r["phase"] == p] for p in ("contact", "race", "bear-off")}
late = phases["race"] + phases["bear-off"]
print("%s | %s | %s | %s | %s | %d of %d" % (cell([r["loss"] for r in agreed]), cell(phases["contact"]),
      cell(phases["race"]), cell(phases["bear-off"]), cell(late), len(agreed), len(rows)))
PY
}

rate() {
    python3 - "$@" <<'PY'
import math, re, sys
won = played = 0
for line in sys.stdin:
    m = re.search(r": (\d+) of (\d+) =", line)
    if m:
        won += int(m.group(1)); played += int(m.group(2))
p = won / played if played else 0.0
h = 1.96 * math.sqrt(p * (1 - p) / played) if played else 0.0
print("%d of %d = %.1f %% (95 %%: %.1f-%.1f %%)" % (won, played, 100 * p, 100 * (p - h), 100 * (p + h)))
PY
}

declare -A row
for side in 1 2 3 4 5 strong; do
    echo "judging $side" >&2
    decisions "side-$side" "$side"
    row[$side]=$(cat "$work/side-$side.row")
done
# The rule table plays colour 2 only: its decisions in games against the strong player.
echo "judging the rule table" >&2
decisions side-table strong table --record-second
row[table]=$(cat "$work/side-table.row")

echo "the best level against gnubg 0-ply ($gnubgGames games)" >&2
per=$(((gnubgGames + jobs - 1) / jobs))
for i in $(seq 1 "$jobs"); do
    env JUDGE_MODE=games JUDGE_GAMES="$per" JUDGE_SEED="$i" JUDGE_OUT="$work/gnubg-$i.json" \
        JUDGE_SERVER="$match --side 5 --serve --seed $i --weights-dir $weights" \
        JUDGE_DIR="$root/tools/judge" "$gnubg" -t -q -p "$root/tools/judge/judge.py" >/dev/null 2>&1 &
done
wait
vsGnubg=$(python3 - "$work"/gnubg-*.json <<'PY'
import json, math, sys
won = played = 0
for f in sys.argv[1:]:
    r = json.load(open(f)); won += r["won"]; played += r["played"]
p = won / played if played else 0.0
h = 1.96 * math.sqrt(p * (1 - p) / played) if played else 0.0
print("%d of %d = %.1f %% (95 %%: %.1f-%.1f %%)" % (won, played, 100 * p, 100 * (p - h), 100 * (p + h)))
PY
)

echo "long variant: the best level against the rule table and the strong player" >&2
longTable=$("$match" --game-type 2 --side 5 --against table --games "$longGames" \
    --threads "$jobs" --seed 2 --weights-dir "$weights" | rate)
longStrong=$("$match" --game-type 2 --side 5 --against strong --games "$longGames" \
    --threads "$jobs" --seed 3 --weights-dir "$weights" | rate)
classicTimes=$("$match" --game-type 1 --side 5 --against strong --games 40 --times \
    --seed 4 --weights-dir "$weights" | tail -n 1)
longTimes=$("$match" --game-type 2 --side 5 --against strong --games 20 --times \
    --seed 5 --weights-dir "$weights" | tail -n 1)

python3 "$root/tools/judge/curve.py" "$root/bench" || echo "no plot of the learning curve" >&2

section=$(cat <<MD
## Trained opponent

Measured by \`tools/bench-judge.sh\` on $(date -u '+%Y-%m-%d %H:%M') UTC with GNU Backgammon
$("$gnubg" --version 2>/dev/null | head -n 1 | sed 's/^GNU Backgammon //') as the outside judge; load average $(cut -d' ' -f1-3 /proc/loadavg).

Loss per unforced decision in thousandths (equity 2p − 1, cubeless, wins only, gnubg 2-ply; the
best few plays by gnubg 0-ply and the chosen one looked at), mean ± 95 % interval (decisions), in
$games classic games against the hand-written strong player, only where the standard rules allow
exactly the plays this game's rules allow:

| Side | All | Contact | Race | Bear-off | Race and bear-off | Judged of all decisions |
|---|---|---|---|---|---|---|
| Level 1 (Novice) | ${row[1]} |
| Level 2 (Casual) | ${row[2]} |
| Level 3 (Club) | ${row[3]} |
| Level 4 (Expert) | ${row[4]} |
| Level 5 (Master) | ${row[5]} |
| Hand-written strong player | ${row[strong]} |
| Rule table (Standard) | ${row[table]} |

| What | Measured |
|---|---|
| Level 5 against gnubg 0-ply, classic games | $vsGnubg |
| Level 5, long variant, against the rule table | $longTable |
| Level 5, long variant, against the strong player | $longStrong |
| Level 5 decision time, classic, one core | $classicTimes |
| Level 5 decision time, long variant, one core | $longTimes |
| Weights | $(stat -c %s "$weights/classic.weights") and $(stat -c %s "$weights/long.weights") bytes |

The learning curves (share won against the rule table at 0-ply, every 20,000 games) are in
bench/eval-curve-classic.csv and bench/eval-curve-long.csv, plotted in bench/eval-curve.png.
MD
)
python3 - "$out" "$section" <<'PY'
import sys
path, section = sys.argv[1], sys.argv[2]
text = open(path).read()
start = text.find("## Trained opponent")
if start >= 0:
    end = text.find("\n## ", start + 1)
    text = text[:start] + (text[end + 1:] if end >= 0 else "")
open(path, "w").write(text.rstrip("\n") + "\n\n" + section + "\n")
PY
echo "wrote $out" >&2
