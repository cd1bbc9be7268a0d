#!/usr/bin/env python3
"""Fills a running backgammon-server with players and wins over HTTP, the way the game does.

Usage: bench-server-fill.py HOST PORT PLAYERS LEADERBOARDS_OUT

Registers PLAYERS players, each with one to three wins, then prints the id of a player in the
middle with a single win (ranked far below the top of the tables) and writes that player's
getLeaderboards answer body to LEADERBOARDS_OUT, so a static file server can send the very same
bytes.
Standard library only.
"""

import http.client
import json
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
        sys.exit("bench-server-fill: %s answered %d: %r" % (fields["action"], response.status,
                                                             data[:200]))
    return data


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    host, port, players, out = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    connection = http.client.HTTPConnection(host, port)
    middle = 0
    middle_index = players // 2 // 3 * 3
    for i in range(players):
        answer = json.loads(post(connection, {"action": "registerUser"}))
        player = json.loads(answer["data"])["id"]
        if i == middle_index:
            middle = player
        for w in range(1 + i % 3):
            post(connection, {"action": "iWinLocally", "id": player, "game_type": 1 + w % 2,
                              "game_time": "%d.5" % (300 + i % 200),
                              "game_dices": 30 + i % 40, "game_chips": (i * 7 + w) % 16})
    body = post(connection, {"action": "getLeaderboards", "id": middle})
    with open(out, "wb") as f:
        f.write(body)
    print(middle)


if __name__ == "__main__":
    main()
