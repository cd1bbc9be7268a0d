#!/usr/bin/env python3
"""Kills headless autoplay with SIGKILL at random moments and checks the player's store after
each kill: SQLite's integrity check passes, no file is kept aside as damaged, the counts never
go back and never jump past what the killed run played, the variable "wins" equals the
GameStats total, and the next start resumes (a saved game it left is taken up, not refused,
and no lock is left behind). Some kills land a few milliseconds after a match has ended, where
the next match's first writes happen; with --shim some come from inside the game, right after a
statement of the match-end writes.

    tools/crash-test.py --game build/release/bin/backgammon \
        --shim build/release/tests/apps/libbg_crash_shim.so --kills 200

With --chains N the kills are shared out over N stores of their own, each killed in turn as the
one store is, the N side by side: the same checks, in a fraction of the time where cores are
spare.
"""

import argparse
import os
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time


def read_store(path):
    """Counts of the store, read the way SQLite itself reads the file: opened for writing, so a
    transaction the kill cut short is rolled back from its journal as the next start would."""
    db = sqlite3.connect(path)
    try:
        check = db.execute("PRAGMA integrity_check").fetchall()
        games, wins = db.execute(
            "SELECT coalesce(sum(games), 0), coalesce(sum(wins), 0) FROM GameStats").fetchone()
        var = db.execute("SELECT number FROM Variables WHERE name = 'wins'").fetchone()
        saved = db.execute("SELECT count(*) FROM SavedGames").fetchone()[0]
        return {"check": check, "games": games, "wins": wins,
                "var_wins": int(var[0]) if var else 0, "saved": saved}
    finally:
        db.close()


def run_once(game, data_dir, log, seed, kind, rng, shim):
    """Starts a run, has it killed, and returns the match lines it printed."""
    if os.path.exists(log):
        os.remove(log)
    env = dict(os.environ)
    if kind in INSIDE:
        env["LD_PRELOAD"] = shim
        env["BG_CRASH_SQL"] = INSIDE[kind]
        env["BG_CRASH_NTH"] = str(rng.randint(1, 3))
        # A sanitizer build wants its runtime loaded first; the shim only wraps one call.
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
    proc = subprocess.Popen(
        [game, "--headless", "--offline", "--autoplay", "100000", "--seed", str(seed),
         "--data-dir", data_dir, "--log", log],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
    lines = []
    if kind == "after-match":
        # The line of a match is printed as it ends, right after its records.
        line = proc.stdout.readline()
        if line:
            lines.append(line)
        time.sleep(rng.uniform(0.0, 0.03))
    elif kind == "any-time":
        time.sleep(rng.uniform(0.05, 1.5))
    if kind not in INSIDE:
        proc.send_signal(signal.SIGKILL)
    try:
        out, err = proc.communicate(timeout=120)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.communicate()
        raise AssertionError(f"a {kind} run was not killed within two minutes")
    lines += out.splitlines()
    if proc.returncode != -signal.SIGKILL:
        raise AssertionError(f"the run ended by itself with {proc.returncode}: {err.strip()}")
    return [l for l in lines if l.startswith('{"match"')]


# Kills by the preloaded shim, right after a statement of the match-end writes has run: the
# count of a win in GameStats (or of a new match), and the removal of the ended match's saved
# game.
INSIDE = {
    "after-stats-count": 'UPDATE "GameStats"',
    "after-saved-game-removal": 'DELETE FROM "SavedGames"',
}
KINDS = ["any-time", "after-match", "after-stats-count", "any-time", "after-match",
         "after-saved-game-removal"]


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", required=True, help="the backgammon executable")
    parser.add_argument("--kills", type=int, default=200)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--chains", type=int, default=1,
                        help="stores killed side by side, each its share of the kills")
    parser.add_argument("--shim", help="the library that kills the game inside its writes; "
                        "without it every kill comes from outside")
    args = parser.parse_args()

    if args.shim and not os.path.isfile(args.shim):
        parser.error(f"no shim at {args.shim}")
    if args.chains < 1 or args.chains > args.kills:
        parser.error("--chains must be from 1 to --kills")
    kinds = [k for k in KINDS if args.shim or k not in INSIDE]
    results = [None] * args.chains
    with tempfile.TemporaryDirectory(prefix="bg-crash-") as tmp:
        def chain(c):
            # Kill number k (from 1) goes to chain (k - 1) % chains, so every kind is in the run.
            numbers = range(c + 1, args.kills + 1, args.chains)
            # One chain draws exactly what the whole run drew before there were chains.
            seed = args.seed if args.chains == 1 else args.seed * 1000 + c
            try:
                results[c] = run_chain(args, kinds, numbers, random.Random(seed),
                                       os.path.join(tmp, f"chain{c}"))
            except Exception as e:  # reported with the others, once every chain has ended
                results[c] = ([f"chain {c}: {e}"], {}, {"games": 0, "wins": 0})
        threads = [threading.Thread(target=chain, args=(c,)) for c in range(args.chains)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()

    failures = [f for r in results for f in r[0]]
    counts = {k: sum(r[1].get(k, 0) for r in results) for k in kinds}
    games = sum(r[2]["games"] for r in results)
    wins = sum(r[2]["wins"] for r in results)
    for f in failures:
        print(f, file=sys.stderr)
    print(f"{args.kills} kills (" + ", ".join(f"{n} {k}" for k, n in counts.items()) + "), "
          f"{games} matches counted, {wins} wins, {args.chains} stores; "
          f"{len(failures)} failures")
    return 1 if failures else 0


def run_chain(args, kinds, numbers, rng, folder):
    """Kills the runs numbered `numbers` one after another on one store in `folder`; returns
    the failures, the kills of each kind and the store's last counts."""
    failures = []
    os.makedirs(folder)
    data_dir = os.path.join(folder, "data")
    log = os.path.join(folder, "run.log")
    store = os.path.join(data_dir, "metrics.bytes")
    before = {"games": 0, "wins": 0, "saved": 0}
    counts = {k: 0 for k in kinds}
    for kill in numbers:
        kind = kinds[(kill - 1) % len(kinds)]
        counts[kind] += 1
        matches = run_once(args.game, data_dir, log, rng.randrange(1 << 31), kind, rng,
                           args.shim)
        with open(log, encoding="utf-8", errors="replace") as f:
            text = f.read()
        problems = []
        if "already running" in text:
            problems.append("a lock was left behind")
        if before["saved"] and "Saved game of type" in text and " ignored" in text:
            problems.append("the saved game was refused at the next start")
        if not os.path.exists(store):
            if before["games"]:
                problems.append("the store is gone")
            now = before
        else:
            now = read_store(store)
            won = sum('"winner":1' in m for m in matches)
            if now["check"] != [("ok",)]:
                problems.append(f"integrity_check: {now['check']}")
            if now["var_wins"] != now["wins"]:
                problems.append(f"wins {now['var_wins']} vs GameStats {now['wins']}")
            if now["games"] < before["games"] or now["wins"] < before["wins"]:
                problems.append(f"counts went back: {before} -> {now}")
            # A match that ended may not have printed its line yet: one more at most.
            if not won <= now["wins"] - before["wins"] <= won + 1:
                problems.append(f"wins moved by {now['wins'] - before['wins']} after "
                                f"{won} printed wins")
            if kind == "after-saved-game-removal" and now["saved"] == 0:
                problems.append("the saved game went without its match being counted")
            if now["games"] - before["games"] > len(matches) + 1:
                problems.append(f"games jumped by {now['games'] - before['games']} after "
                                f"{len(matches)} matches")
        if any(name.startswith("metrics.bytes.broken-") for name in os.listdir(data_dir)):
            problems.append("the store was found damaged and kept aside")
        if problems:
            failures.append(f"kill {kill} (after {len(matches)} matches): " +
                            "; ".join(problems))
        before = now

    # The last start finishes on its own and leaves a sound store.
    final = subprocess.run(
        [args.game, "--headless", "--offline", "--autoplay", "1", "--seed", "1",
         "--data-dir", data_dir], capture_output=True, text=True, timeout=120)
    if final.returncode != 0:
        failures.append(f"the start after the last kill ended with {final.returncode}")
    elif read_store(store)["check"] != [("ok",)]:
        failures.append("the store is damaged after the last run")
    return failures, counts, before


if __name__ == "__main__":
    sys.exit(main())
