#!/usr/bin/env python3
"""Fills a running backgammon-server with players and wins over HTTP, the way the game does.

Usage: bench-server-fill.py HOST PORT PLAYERS LEADERBOARDS_OUT

Registers PLAYERS players, each with one to three wins, over BENCH_FILL_CLIENTS connections at
once (default 8; each player's requests go through one of them, in order), then prints the id of a player in the
middle with a single win (ranked far below the top of the tables) and writes that player's
getLeaderboards answer body to LEADERBOARDS_OUT, so a static file server can send the very same
bytes.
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
    of the player of index wanted, or 0 when it is not among them."""
    host, port, first, step, players, wanted = job
    connection = http.client.HTTPConnection(host, port)
    found = 0
    for i in range(first, players, step):
        answer = json.loads(post(connection, {"action": "registerUser"}))
        player = json.loads(answer["data"])["id"]
        if i == wanted:
            found = player
        for w in range(1 + i % 3):
            post(connection, {"action": "iWinLocally", "id": player, "game_type": 1 + w % 2,
                              "game_time": "%d.5" % (300 + i % 200),
                              "game_dices": 30 + i % 40, "game_chips": (i * 7 + w) % 16})
    return found


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    host, port, players, out = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    clients = max(1, int(os.environ.get("BENCH_FILL_CLIENTS", "8")))
    middle_index = players // 2 // 3 * 3
    jobs = [(host, port, k, clients, players, middle_index) for k in range(clients)]
    with multiprocessing.Pool(clients) as pool:
        try:
            middle = max(pool.map(fill, jobs))
        except RuntimeError as e:
            sys.exit(str(e))
    connection = http.client.HTTPConnection(host, port)
    body = post(connection, {"action": "getLeaderboards", "id": middle})
    with open(out, "wb") as f:
        f.write(body)
    print(middle)


if __name__ == "__main__":
    main()
