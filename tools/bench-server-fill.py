#!/usr/bin/env python3
"""Fills a running backgammon-server with players and wins over HTTP, the way the game does.

Usage: bench-server-fill.py HOST PORT PLAYERS LEADERBOARDS_OUT TOKENS_OUT

Registers PLAYERS players, each with one to three wins, over BENCH_FILL_CLIENTS connections at
once (default 8; each player's requests go through one of them, in order), then prints the id
and token of a player in the middle with a single win (ranked far below the top of the tables),
writes that player's getLeaderboards answer body to LEADERBOARDS_OUT, so a static file server
can send the very same bytes, and every player's "id token" line to TOKENS_OUT, so that later
writes can name any of them.
Standard library only.
"""

import http.client
import json
import multiprocessing
import os
import sys
import urllib.parse

PATH = "/velmo/user_data.php"


def post(connection, fields):
    body = urllib.parse.urlencode(fields)
    connection.request("POST", PATH, body,
                       {"Content-Type": "application/x-www-form-urlencoded"})
    response = connection.getresponse()
    data = response.read()
    if response.status != 200:
        # An exception rather than an exit, which would leave the pool waiting for the worker.
        raise RuntimeError("bench-server-fill: %s answered %d: %r" % (
            fields["action"], response.status, data[:200]))
    return data


def fill(job):
    """Registers the players of indexes first, first + step, ... below players; returns the id
    of the player of index wanted, or 0 when it is not among them, and every player's id and
    token."""
    host, port, first, step, players, wanted = job
    connection = http.client.HTTPConnection(host, port)
    found = 0
    tokens = []
    for i in range(first, players, step):
        answer = json.loads(json.loads(post(connection, {"action": "registerUser"}))["data"])
        player, token = answer["id"], answer["token"]
        tokens.append((player, token))
        if i == wanted:
            found = player
        for w in range(1 + i % 3):
            post(connection, {"action": "iWinLocally", "id": player, "token": token,
                              "game_type": 1 + w % 2,
                              "game_time": "%d.5" % (300 + i % 200),
                              "game_dices": 30 + i % 40, "game_chips": (i * 7 + w) % 16})
    return found, tokens


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    host, port, players = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    out, tokens_out = sys.argv[4], sys.argv[5]
    clients = max(1, int(os.environ.get("BENCH_FILL_CLIENTS", "8")))
    middle_index = players // 2 // 3 * 3
    jobs = [(host, port, k, clients, players, middle_index) for k in range(clients)]
    with multiprocessing.Pool(clients) as pool:
        try:
            filled = pool.map(fill, jobs)
        except RuntimeError as e:
            sys.exit(str(e))
    middle = max(found for found, _ in filled)
    tokens = dict(pair for _, pairs in filled for pair in pairs)
    with open(tokens_out, "w") as f:
        for player in sorted(tokens):
            f.write("%d %s\n" % (player, tokens[player]))
    connection = http.client.HTTPConnection(host, port)
    body = post(connection, {"action": "getLeaderboards", "id": middle})
    with open(out, "wb") as f:
        f.write(body)
    print(middle, tokens[middle])


if __name__ == "__main__":
    main()
