"""The outside judge, run inside GNU Backgammon (gnubg -t -q -p judge.py) with its arguments in
the environment (gnubg hands a script none of its own):

  JUDGE_MODE=decisions JUDGE_IN=FILE JUDGE_OUT=FILE.json
      For every decision line of bench_eval_match --decisions where the standard rules allow
      exactly the plays this game's rules allow (and more than one), the loss of the chosen play
      against the best: cubeless, wins only, each candidate screened at 0-ply and the best few
      and the chosen play evaluated at JUDGE_PLIES (default 2). Equity is 2p - 1.
      JUDGE_SCREENED (default 5) is how many the screen keeps, JUDGE_PRUNE=0 turns off gnubg's
      pruning of replies inside its deeper evaluations: what the judge's scale depends on.

  JUDGE_MODE=games JUDGE_SERVER="bench_eval_match ... --serve" JUDGE_GAMES=N JUDGE_SEED=S
  JUDGE_OUT=FILE.json
      N classic games between the served side and gnubg at 0-ply, which picks among the plays
      this game's rules allow by its own evaluation.
"""

import json
import os
import random
import shlex
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(os.environ.get("JUDGE_DIR", "."))))
sys.path.insert(0, os.environ.get("JUDGE_DIR", "."))
import gnubg  # noqa: E402
import standard  # noqa: E402

gnubg.command("set player 0 human")
gnubg.command("set player 1 human")
gnubg.command("new session")
CUBE = gnubg.cubeinfo()
EC0 = gnubg.evalcontext(0, 0, 1, 1, 0.0)
PLIES = int(os.environ.get("JUDGE_PLIES", "2"))
PRUNE = int(os.environ.get("JUDGE_PRUNE", "1"))
ECN = gnubg.evalcontext(0, PLIES, 1, PRUNE, 0.0)
SCREENED = int(os.environ.get("JUDGE_SCREENED", "5"))


def counts_of(text):
    return [int(v) for v in text.split(",")]


def mover_wins(me, opp, context):
    """The mover's chance after its play: the other side is on roll."""
    if sum(me) == 0:
        return 1.0
    return 1.0 - gnubg.evaluate((me, opp), CUBE, context)[0]


def decisions():
    rows = []
    with open(os.environ["JUDGE_IN"]) as lines:
        for line in lines:
            f = line.split()
            game_type, mover, d1, d2 = int(f[0]), int(f[1]), int(f[2]), int(f[3])
            if game_type != 1:
                continue
            before = counts_of(f[4])
            chosen = standard.board(1, counts_of(f[5]), mover)
            ours = {standard.board(1, counts_of(t), mover) for t in f[6:]}
            ours = {(b[1], b[0]) for b in ours}
            start = standard.board(1, before, mover)
            theirs = standard.plays(start[1], start[0], d1, d2)
            if ours != theirs or len(ours) < 2:
                rows.append({"agreed": False})
                continue
            chosen = (chosen[1], chosen[0])
            screened = sorted(ours, key=lambda p: -mover_wins(p[0], p[1], EC0))[:SCREENED]
            if chosen not in screened:
                screened.append(chosen)
            value = {p: mover_wins(p[0], p[1], ECN) for p in screened}
            best = max(value.values())
            loss = 2.0 * (best - value[chosen])
            rows.append({"agreed": True, "phase": standard.phase(start[1], start[0]),
                         "loss": loss})
    with open(os.environ["JUDGE_OUT"], "w") as out:
        json.dump(rows, out)


def games():
    server = subprocess.Popen(shlex.split(os.environ["JUDGE_SERVER"]), stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, text=True, bufsize=1)

    def ask(command, mover, d1, d2, rnd, counts):
        server.stdin.write("%s 1 %d %d %d %d %s\n" % (command, mover, d1, d2, rnd,
                                                      ",".join(map(str, counts))))
        server.stdin.flush()
        return server.stdout.readline().split()

    rng = random.Random(int(os.environ.get("JUDGE_SEED", "1")))
    start = [0] * 27
    for p, n in ((5, 3), (7, 5), (13, 2), (24, 5)):
        start[p] += n
    for p, n in ((1, 5), (12, 2), (18, 5), (20, 3)):
        start[p] -= n
    won = 0
    played = 0
    for _ in range(int(os.environ.get("JUDGE_GAMES", "100"))):
        counts = list(start)
        mover = rng.choice((1, 2))
        rnd = 1
        winner = 0
        for _turn in range(2000):
            d1, d2 = rng.randint(1, 6), rng.randint(1, 6)
            if mover == 1:
                counts = counts_of(ask("choose", mover, d1, d2, rnd, counts)[0])
            else:
                ends = [counts_of(t) for t in ask("plays", mover, d1, d2, rnd, counts)]

                def value(c):
                    b = standard.board(1, c, mover)
                    return mover_wins(b[1], b[0], EC0)

                counts = max(ends, key=value)
            if not any((n > 0) if mover == 1 else (n < 0) for n in counts[1:]):
                winner = mover
                break
            mover = 3 - mover
            if mover == 1:
                rnd += 1
        played += 1
        won += winner == 1
    server.stdin.close()
    server.wait()
    with open(os.environ["JUDGE_OUT"], "w") as out:
        json.dump({"won": won, "played": played}, out)


if os.environ.get("JUDGE_MODE") == "games":
    games()
else:
    decisions()
