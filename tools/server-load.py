#!/usr/bin/env python3
"""Load test of backgammon-server under well-formed and hostile clients at once.

Starts a real server on a free loopback port with an SQLite file in a temporary folder, then runs
CLIENTS clients in parallel for DURATION seconds: half play the game's real requests and check
every answer, half attack (malformed and unknown forms, bodies over the limit, bodies and headers
sent a byte a second, connections opened and never written, requests whose answers are never
read, garbage bytes, half-closed and reset sockets, writes to other players without their tokens
and wins no match can end with). It samples the server's memory, threads and descriptors every
second, checks that the server still answers once the attackers have stopped and lets go of
their connections, then floods a second server that keeps its default per-address limits and
checks its 429 answers and its log, and runs a third on a PostgreSQL of its own that it then
stops with SIGSTOP (always sending SIGCONT after), whose requests must all be answered 503 within
10 s; prints a summary, and exits 1 when any check fails.

    tools/server-load.py build/release/bin/backgammon-server [--duration 30] [--clients 100]

Only the Python standard library; Linux only (reads /proc).
"""

import argparse
import http.client
import json
import multiprocessing
import os
import random
import re
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

SCRIPT = "/velmo/user_data.php"
FORM = {"Content-Type": "application/x-www-form-urlencoded"}
# The server's body limit (server/HttpServer.h, kMaxBodyBytes).
MAX_BODY = 64 * 1024
# How long one hostile connection may be kept going before the attacker gives up on it itself.
ATTACK_CAP = 30.0


class Stats:
    def __init__(self):
        self.lock = threading.Lock()
        self.latencies = {}
        self.errors = []
        self.error_count = 0
        self.attacks = {}
        self.attack_holds = {}

    def latency(self, action, seconds):
        with self.lock:
            self.latencies.setdefault(action, []).append(seconds)

    def error(self, what):
        with self.lock:
            self.error_count += 1
            if len(self.errors) < 20:
                self.errors.append(what)

    def attack(self, kind, held):
        with self.lock:
            self.attacks[kind] = self.attacks.get(kind, 0) + 1
            self.attack_holds[kind] = max(self.attack_holds.get(kind, 0.0), held)


def payload(body):
    """The JSON payload carried as text in the answer's "data"."""
    outer = json.loads(body)
    if set(outer) != {"result", "data"}:
        raise ValueError("answer members %s" % sorted(outer))
    return outer["result"], json.loads(outer["data"])


def require(condition, what):
    if not condition:
        raise ValueError(what)


class Player:
    """One well-formed client: the game's requests over one kept-alive connection."""

    def __init__(self, port, timeout, stats, number):
        self.port = port
        self.timeout = timeout
        self.stats = stats
        self.rng = random.Random(number)
        self.conn = None
        self.id = 0
        self.token = ""
        self.wins = 0
        self.points = 0

    def post(self, action, fields):
        body = "&".join("%s=%s" % kv for kv in [("action", action)] + fields)
        start = time.perf_counter()
        # No retry: a kept-alive connection is never idle long enough for the server to close
        # it, so any failure is the server's.
        if self.conn is None:
            self.conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=self.timeout)
        self.conn.request("POST", SCRIPT, body, FORM)
        res = self.conn.getresponse()
        data = res.read()
        if res.will_close:
            self.conn.close()
            self.conn = None
        elapsed = time.perf_counter() - start
        self.stats.latency(action, elapsed)
        require(res.status == 200, "%s: HTTP %d %r" % (action, res.status, data[:200]))
        require(res.getheader("Content-Type", "").startswith("application/json"),
                "%s: content type %s" % (action, res.getheader("Content-Type")))
        result, p = payload(data)
        require(result == 1, "%s: result %r" % (action, result))
        return p

    def register(self):
        p = self.post("registerUser", [])
        require(p.get("action") == "registerUser", "registerUser: action %r" % p.get("action"))
        require(isinstance(p.get("id"), int) and p["id"] >= 2, "registerUser: id %r" % p.get("id"))
        require(isinstance(p.get("token"), str) and len(p["token"]) >= 32, "registerUser: token")
        self.id = p["id"]
        self.token = p["token"]

    def sync(self):
        name = "Load%d" % self.id
        p = self.post("getUserData", [
            ("id", self.id), ("avatar", 1), ("keys", 0), ("level", 1),
            ("game_version", "1.0.0%2Fen"), ("platform", "Desktop"), ("version", "0.1.0"),
            ("check_games", "False"), ("quest_id", 0), ("username", name),
            ("token", self.token)])
        require(p.get("action") == "getUserData", "getUserData: action")
        user = p.get("user_data")
        require(isinstance(user, dict) and user.get("name") == name, "getUserData: name %r" % user)
        require(isinstance(p.get("position"), int), "getUserData: position")
        require(p["position"] >= 1 if self.points else p["position"] == 0,
                "getUserData: position %r with %d points" % (p["position"], self.points))

    def win(self):
        chips = self.rng.randint(0, 15)
        game_type = self.rng.randint(1, 2)
        p = self.post("iWinLocally", [
            ("id", self.id), ("game_type", game_type), ("game_time", "312.5"),
            ("game_dices", self.rng.randint(20, 60)), ("game_chips", chips),
            ("token", self.token)])
        require(p == {"action": "iWinLocally", "points": 10 + chips}, "iWinLocally: %r" % p)
        self.wins += 1
        self.points += 10 + chips

    def best(self):
        p = self.post("getBestResults", [("id", self.id), ("game_type", self.rng.randint(1, 2))])
        require(isinstance(p, list) and len(p) <= 7, "getBestResults: %r" % str(p)[:200])
        for row in p:
            for member in ("name", "chips_left", "dice_drops", "time", "id", "position"):
                require(member in row, "getBestResults: row without %s" % member)
            require(isinstance(row["time"], int), "getBestResults: time %r" % row["time"])

    def boards(self):
        p = self.post("getLeaderboards", [("id", self.id)])
        require(isinstance(p.get("time_left"), int), "getLeaderboards: time_left")
        for table in ("day", "week", "month", "total"):
            require(isinstance(p.get(table), list), "getLeaderboards: %s" % table)
        own = [row for row in p["total"] if row.get("user_id") == self.id]
        if self.wins:
            # Every win this player had is counted in the total rating.
            require(len(own) == 1, "getLeaderboards: own row missing after %d wins" % self.wins)
            require(own[0]["wins_single"] == self.wins and own[0]["points"] == self.points,
                    "getLeaderboards: own row %r, expected %d wins, %d points"
                    % (own[0], self.wins, self.points))

    def run(self, stop):
        try:
            self.register()
            self.sync()
        except Exception as e:
            self.stats.error("player start: %r" % e)
            return
        steps = [self.win, self.boards, self.sync, self.best, self.win, self.boards]
        left = 0
        while not stop.is_set():
            # A game start makes a few requests on one connection and goes.
            if left == 0:
                left = self.rng.randint(1, 8)
                if self.conn:
                    self.conn.close()
                    self.conn = None
            left -= 1
            step = self.rng.choice(steps)
            try:
                step()
            except Exception as e:
                self.stats.error("%s: %r" % (step.__name__, e))
                if self.conn:
                    self.conn.close()
                    self.conn = None
        if self.conn:
            self.conn.close()


def read_until_closed(sock, stop, cap):
    """Reads what the server sends until it closes; returns the bytes."""
    data = b""
    end = time.monotonic() + cap
    sock.settimeout(0.5)
    while time.monotonic() < end and not stop.is_set():
        try:
            chunk = sock.recv(65536)
        except socket.timeout:
            continue
        except OSError:
            break
        if not chunk:
            break
        data += chunk
    return data


def trickle(socks, first, stop, cap):
    """Sends `first` on each socket, then one byte a second on each until the server has closed
    or answered all of them; returns how long the longest was kept."""
    start = time.monotonic()
    for sock in socks:
        sock.sendall(first)
        sock.setblocking(False)
    open_ = list(socks)
    while open_ and time.monotonic() < start + cap and not stop.is_set():
        stop.wait(1.0)
        for sock in list(open_):
            try:
                # Closed or answered: either way the server is done with this connection.
                sock.recv(65536)
                open_.remove(sock)
                continue
            except BlockingIOError:
                pass
            except OSError:
                open_.remove(sock)
                continue
            try:
                sock.send(b"a")
            except BlockingIOError:
                pass
            except OSError:
                open_.remove(sock)
    return time.monotonic() - start


def request_bytes(body, length=None):
    length = len(body) if length is None else length
    return ("POST %s HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
            "application/x-www-form-urlencoded\r\nContent-Length: %d\r\n\r\n"
            % (SCRIPT, length)).encode() + body


def status_of(data):
    m = re.match(rb"HTTP/1\.[01] (\d{3}) ", data)
    return int(m.group(1)) if m else None


class Attacker:
    """One hostile client: attacks of every kind in turn, one connection at a time."""

    def __init__(self, port, stats, number, hold):
        self.port = port
        self.stats = stats
        self.rng = random.Random(1000 + number)
        self.number = number
        # Connections a slow attack holds at once, as a real one opens many.
        self.hold = hold

    def connect(self):
        return socket.create_connection(("127.0.0.1", self.port), timeout=5)

    def expect_refusal(self, kind, request, stop):
        sock = self.connect()
        try:
            sock.sendall(request)
            sock.shutdown(socket.SHUT_WR)
            data = read_until_closed(sock, stop, ATTACK_CAP)
        finally:
            sock.close()
        status = status_of(data)
        if status is not None and status != 400 and status != 404:
            self.stats.error("%s: answered %d" % (kind, status))

    def malformed(self, stop):
        body = self.rng.choice([b"action=getUserData&id=%ZZ", b"=1&action=registerUser",
                                b"action=registerUser&action=registerUser",
                                b"&".join(b"f%d=1" % i for i in range(40))])
        self.expect_refusal("malformed", request_bytes(body), stop)

    def forge(self, stop):
        # Writes to players of others (ids are handed out in order), without their tokens:
        # a new name, and a win no match can end with.
        victim = self.rng.randint(2, 60)
        body = self.rng.choice([
            b"action=getUserData&id=%d&avatar=1&keys=0&level=99&game_version=1&platform=x&"
            b"version=1&check_games=False&quest_id=0&username=Forged" % victim,
            b"action=iWinLocally&id=%d&game_type=1&game_time=500&game_dices=30&game_chips=15"
            % victim,
            b"action=iWinLocally&id=%d&game_type=1&game_time=0&game_dices=1&game_chips=15&"
            b"token=00" % victim])
        sock = self.connect()
        try:
            sock.sendall(request_bytes(body))
            sock.shutdown(socket.SHUT_WR)
            data = read_until_closed(sock, stop, ATTACK_CAP)
        finally:
            sock.close()
        status = status_of(data)
        if status is not None and status not in (400, 403):
            self.stats.error("forge: answered %d" % status)

    def unknown(self, stop):
        self.expect_refusal("unknown", request_bytes(b"action=dropTables&id=2"), stop)

    def oversize(self, stop):
        body = b"action=registerUser&pad=" + b"a" * (MAX_BODY * 4)
        sock = self.connect()
        try:
            try:
                sock.sendall(request_bytes(body))
            except OSError:
                pass
            data = read_until_closed(sock, stop, ATTACK_CAP)
        finally:
            sock.close()
        if status_of(data) not in (None, 400):
            self.stats.error("oversize: answered %r" % data[:40])

    def several(self):
        return [self.connect() for _ in range(self.hold)]

    def slow_body(self, stop):
        socks = self.several()
        try:
            trickle(socks, request_bytes(b"action=", 200), stop, ATTACK_CAP)
        finally:
            for sock in socks:
                sock.close()

    def slow_headers(self, stop):
        socks = self.several()
        try:
            trickle(socks, ("POST %s HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " % SCRIPT).encode(),
                    stop, ATTACK_CAP)
        finally:
            for sock in socks:
                sock.close()

    def silent(self, stop):
        socks = self.several()
        try:
            for sock in socks:
                read_until_closed(sock, stop, ATTACK_CAP)
        finally:
            for sock in socks:
                sock.close()

    def slow_reader(self, stop):
        # Asks for many ratings at once and never reads the answers.
        socks = self.several()
        try:
            for sock in socks:
                sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
                try:
                    sock.sendall(request_bytes(b"action=getLeaderboards&id=0") * 200)
                except OSError:
                    pass
            # Until the server has closed them all.
            poller = select.poll()
            for sock in socks:
                poller.register(sock, select.POLLERR | select.POLLHUP | select.POLLRDHUP)
            end = time.monotonic() + ATTACK_CAP
            gone = set()
            while len(gone) < len(socks) and time.monotonic() < end and not stop.is_set():
                gone |= {fd for fd, _ in poller.poll(250)}
        finally:
            for sock in socks:
                sock.close()

    def garbage(self, stop):
        junk = bytes(self.rng.randrange(256) for _ in range(self.rng.randint(1, 3000)))
        sock = self.connect()
        try:
            try:
                sock.sendall(junk + b"\r\n\r\n")
                sock.shutdown(socket.SHUT_WR)
            except OSError:
                pass
            read_until_closed(sock, stop, ATTACK_CAP)
        finally:
            sock.close()

    def half_closed(self, stop):
        # Half of them ask something and close their side at once, the others say nothing.
        sock = self.connect()
        try:
            if self.rng.random() < 0.5:
                sock.sendall(request_bytes(b"action=getBestResults&id=0&game_type=1"))
            sock.shutdown(socket.SHUT_WR)
            read_until_closed(sock, stop, ATTACK_CAP)
        finally:
            sock.close()

    def reset(self, stop):
        # Half a request, then a reset instead of a close.
        sock = self.connect()
        try:
            sock.sendall(request_bytes(b"action=", 100)[:-10])
            sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
        finally:
            sock.close()

    def run(self, stop):
        kinds = [self.malformed, self.unknown, self.oversize, self.slow_body, self.slow_headers,
                 self.silent, self.slow_reader, self.garbage, self.half_closed, self.reset,
                 self.forge]
        turn = self.number
        while not stop.is_set():
            kind = kinds[turn % len(kinds)]
            turn += 1
            start = time.monotonic()
            try:
                kind(stop)
            except OSError:
                # A connection refused or reset is what an attacker may get.
                pass
            self.stats.attack(kind.__name__, time.monotonic() - start)


def proc_status(pid):
    """The process's resident memory in MB, its threads and its open descriptors."""
    fields = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            name, _, value = line.partition(":")
            fields[name] = value.split()
    return (int(fields["VmRSS"][0]) // 1024, int(fields["Threads"][0]),
            len(os.listdir("/proc/%d/fd" % pid)))


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("server", help="the backgammon-server executable")
    parser.add_argument("--duration", type=float, default=30.0, help="seconds of load (30)")
    parser.add_argument("--clients", type=int, default=100, help="clients in parallel (100)")
    parser.add_argument("--hostile", type=float, default=0.5, help="share of hostile ones (0.5)")
    parser.add_argument("--client-timeout", type=float, default=10.0,
                        help="seconds a well-formed request may take (10)")
    parser.add_argument("--hold", type=int, default=4,
                        help="connections each slow or silent attack holds at once (4)")
    parser.add_argument("--processes", type=int, default=min(8, os.cpu_count() or 1),
                        help="client processes (up to 8, one per core)")
    parser.add_argument("--rss-growth-mb", type=float, default=16.0,
                        help="how far the server's memory may grow from its first busy second")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="bg-server-load-")
    log = open(os.path.join(work, "server.err"), "w")
    # The load comes from one address: no per-address limit here; rate_limits checks them.
    server = subprocess.Popen([args.server, "--db", os.path.join(work, "server.db"),
                               "--listen", "127.0.0.1:0", "--requests-per-minute", "0",
                               "--wins-per-minute", "0"],
                              stdout=subprocess.PIPE, stderr=log, text=True)
    failures = []
    try:
        line = server.stdout.readline()
        m = re.match(r"Serving http://127\.0\.0\.1:(\d+)/", line)
        if not m:
            print("server-load: the server did not start: %r" % line, file=sys.stderr)
            return 1
        port = int(m.group(1))
        failures = run(args, server.pid, port)
        failures += rate_limits(args, work)
        failures += hung_database(args, work)
    finally:
        server.send_signal(signal.SIGTERM)
        try:
            server.wait(timeout=30)
        except subprocess.TimeoutExpired:
            failures.append("the server did not stop within 30 s of SIGTERM")
            server.kill()
            server.wait()
        log.close()
        if server.returncode not in (0, -signal.SIGKILL):
            failures.append("the server exited with %d" % server.returncode)
        shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print("FAILED: " + f)
    print("PASS" if not failures else "FAIL")
    return 1 if failures else 0


def rate_limits(args, work):
    """A server with its default limits: one address flooding it is answered 429 past 30 wins
    and 300 requests a minute, a player from elsewhere is not, and the log stays short."""
    failures = []
    log_path = os.path.join(work, "limits.err")
    with open(log_path, "w") as log:
        server = subprocess.Popen([args.server, "--db", os.path.join(work, "limits.db"),
                                   "--listen", "127.0.0.1:0"],
                                  stdout=subprocess.PIPE, stderr=log, text=True)
        try:
            m = re.match(r"Serving http://127\.0\.0\.1:(\d+)/", server.stdout.readline())
            if not m:
                return ["the rate-limited server did not start"]
            port = int(m.group(1))
            player = Player(port, args.client_timeout, Stats(), 7)
            player.register()
            statuses = []
            for _ in range(40):
                try:
                    player.win()
                    statuses.append(200)
                except ValueError as e:
                    statuses.append(429 if "HTTP 429" in str(e) else str(e))
                    if player.conn:
                        player.conn.close()
                        player.conn = None
            if statuses != [200] * 30 + [429] * 10:
                failures.append("wins past the limit: %r" % statuses[25:])
            flood = 0
            conn = http.client.HTTPConnection("127.0.0.1", port, timeout=args.client_timeout)
            for _ in range(400):
                conn.request("POST", SCRIPT, "action=nonsense", FORM)
                res = conn.getresponse()
                res.read()
                flood += res.status == 429
            conn.close()
            # 31 requests went before: 1 registration and 30 counted wins.
            if flood != 400 - (300 - 31):
                failures.append("%d of 400 flooding requests answered 429" % flood)
            # A player at another address is served meanwhile.
            other = http.client.HTTPConnection("127.0.0.1", port, timeout=args.client_timeout,
                                               source_address=("127.0.0.2", 0))
            other.request("POST", SCRIPT, "action=registerUser", FORM)
            res = other.getresponse()
            res.read()
            other.close()
            if res.status != 200:
                failures.append("another address was answered %d" % res.status)
        finally:
            server.send_signal(signal.SIGTERM)
            server.wait(timeout=30)
    lines = open(log_path).read().count("\n")
    if lines > 40:
        failures.append("the rate-limited server wrote %d log lines for one address" % lines)
    return failures


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def hung_database(args, work):
    """A server on a PostgreSQL of its own that then hangs (every process of it stopped with
    SIGSTOP, and always let go on again): every request is answered 503 within 10 s, and the
    server serves again once the database is back. Skipped without PostgreSQL's programs."""
    import glob
    import pwd
    found = sorted(glob.glob("/usr/lib/postgresql/*/bin/initdb"))
    if not found:
        print("hung database: skipped, no PostgreSQL server programs (Debian package postgresql)")
        return []
    bin_dir = os.path.dirname(found[-1])
    pg = tempfile.mkdtemp(prefix="bg-server-load-pg-")
    data = os.path.join(pg, "data")
    drop = None
    if os.geteuid() == 0:
        # PostgreSQL will not run as root.
        nobody = pwd.getpwnam("nobody")
        os.chown(pg, nobody.pw_uid, nobody.pw_gid)
        drop = lambda: (os.setgid(nobody.pw_gid), os.setuid(nobody.pw_uid))
    pg_log = open(os.path.join(work, "postgres.out"), "w")

    def pg_run(*command):
        return subprocess.call([os.path.join(bin_dir, command[0])] + list(command[1:]),
                               stdout=pg_log, stderr=pg_log, preexec_fn=drop)

    failures = []
    server = None
    frozen = []
    try:
        if pg_run("initdb", "-D", data, "-U", "bg", "--auth=trust", "--no-sync", "-E", "UTF8",
                  "--locale=C") != 0:
            return ["hung database: initdb failed"]
        port = free_port()
        with open(os.path.join(data, "postgresql.conf"), "a") as conf:
            conf.write("\nlisten_addresses = '127.0.0.1'\nport = %d\n"
                       "unix_socket_directories = ''\nfsync = off\n" % port)
        if pg_run("pg_ctl", "-D", data, "-l", os.path.join(pg, "log"), "-w", "-s", "start") != 0:
            return ["hung database: PostgreSQL did not start"]
        server = subprocess.Popen(
            [args.server, "--db", "postgresql://bg@127.0.0.1:%d/postgres" % port, "--listen",
             "127.0.0.1:0", "--requests-per-minute", "0", "--wins-per-minute", "0"],
            stdout=subprocess.PIPE, stderr=pg_log, text=True)
        m = re.match(r"Serving http://127\.0\.0\.1:(\d+)/", server.stdout.readline())
        if not m:
            return ["hung database: the server did not start"]
        http_port = int(m.group(1))
        player = Player(http_port, 30, Stats(), 11)
        player.register()
        player.win()
        with open(os.path.join(data, "postmaster.pid")) as f:
            postmaster = int(f.readline())
        children = []
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    stat = open("/proc/%s/stat" % entry).read()
                except OSError:
                    continue
                if int(stat[stat.rindex(")") + 2:].split()[1]) == postmaster:
                    children.append(int(entry))
        for pid in children + [postmaster]:
            os.kill(pid, signal.SIGSTOP)
            frozen.append(pid)
        answers = {}

        def ask(body):
            start = time.monotonic()
            conn = http.client.HTTPConnection("127.0.0.1", http_port, timeout=30)
            try:
                conn.request("POST", SCRIPT, body, FORM)
                res = conn.getresponse()
                res.read()
                answers[body] = (res.status, time.monotonic() - start)
            except OSError as e:
                answers[body] = (repr(e), time.monotonic() - start)
            finally:
                conn.close()

        bodies = ["action=registerUser", "action=getLeaderboards&id=2",
                  "action=getBestResults&id=2&game_type=1",
                  "action=iWinLocally&id=%d&game_type=1&game_time=100&game_dices=20&"
                  "game_chips=1&token=%s" % (player.id, player.token)]
        threads = [threading.Thread(target=ask, args=(b,)) for b in bodies]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        for body in bodies:
            status, took = answers[body]
            print("hung database: %s answered %s in %.1f s" % (body.split("&")[0], status, took))
            if status != 503 or took >= 10:
                failures.append("hung database: %s answered %s after %.1f s" % (body, status, took))
    except (OSError, ValueError) as e:
        failures.append("hung database: %r" % e)
    finally:
        for pid in reversed(frozen):
            os.kill(pid, signal.SIGCONT)
        if server and not failures:
            try:
                # Its kept-alive connection has timed out meanwhile.
                if player.conn:
                    player.conn.close()
                    player.conn = None
                player.win()
            except Exception as e:
                failures.append("hung database: no win once it was back: %r" % e)
        if server:
            server.send_signal(signal.SIGTERM)
            server.wait(timeout=30)
        pg_run("pg_ctl", "-D", data, "-w", "-s", "-m", "immediate", "stop")
        pg_log.close()
        shutil.rmtree(pg, ignore_errors=True)
    return failures


def client_process(port, args, players, attackers, stop_at, results):
    """Runs some of the clients as threads of one process until stop_at, then sends its figures."""
    stats = Stats()
    stop = threading.Event()
    clients = [Player(port, args.client_timeout, stats, i) for i in players]
    clients += [Attacker(port, stats, i, args.hold) for i in attackers]
    threads = [threading.Thread(target=c.run, args=(stop,)) for c in clients]
    for t in threads:
        t.start()
    stop.wait(max(0.0, stop_at - time.monotonic()))
    stop.set()
    for t in threads:
        t.join()
    results.put((stats.latencies, stats.errors, stats.error_count, stats.attacks,
                 stats.attack_holds))


def run(args, pid, port):
    stats = Stats()
    stop_sampling = threading.Event()
    hostile = int(round(args.clients * args.hostile))
    well_formed = args.clients - hostile
    # Clients spread over processes, so that the figures are the server's and not those of one
    # Python interpreter's lock.
    processes = max(1, min(args.processes, args.clients))
    context = multiprocessing.get_context("fork")
    results = context.Queue()
    started = time.monotonic()
    stop_at = started + args.duration
    workers = [context.Process(target=client_process, args=(
        port, args, range(n, well_formed, processes), range(n, hostile, processes), stop_at,
        results)) for n in range(processes)]
    for w in workers:
        w.start()
    samples = []

    def sample():
        while not stop_sampling.is_set():
            samples.append((time.monotonic(),) + proc_status(pid))
            stop_sampling.wait(1.0)

    sampler = threading.Thread(target=sample)
    sampler.start()
    for _ in workers:
        latencies, errors, error_count, attacks, holds = results.get()
        for action, values in latencies.items():
            stats.latencies.setdefault(action, []).extend(values)
        stats.errors += errors[:max(0, 20 - len(stats.errors))]
        stats.error_count += error_count
        for kind, count in attacks.items():
            stats.attacks[kind] = stats.attacks.get(kind, 0) + count
            stats.attack_holds[kind] = max(stats.attack_holds.get(kind, 0.0), holds[kind])
    for w in workers:
        w.join()
    ran = time.monotonic() - started

    # With the attackers gone, a new player is served from start to end.
    failures = []
    after = Player(port, args.client_timeout, Stats(), 99999)
    try:
        after.register()
        after.sync()
        after.win()
        after.boards()
    except Exception as e:
        failures.append("the server did not answer after the attack: %r" % e)
    stop_sampling.set()
    sampler.join()
    # Every connection of the attack is let go within the server's idle and read time-outs
    # (5 s each); it keeps its listening socket, its store and a few of its own.
    settled = time.monotonic()
    left = proc_status(pid)[2]
    while left > 64 and time.monotonic() < settled + 12:
        time.sleep(0.25)
        left = proc_status(pid)[2]
    settled = time.monotonic() - settled

    everything = [s for v in stats.latencies.values() for s in v]
    print("%d clients (%d well-formed, %d hostile, slow attacks holding %d connections each) in "
          "%d processes for %.1f s" % (args.clients, well_formed, hostile, args.hold, processes,
                                       ran))
    print("well-formed requests: %d, errors: %d" % (len(everything), stats.error_count))
    for e in stats.errors:
        print("  error: " + e)
    print("| Request | count | p50 ms | p99 ms | max ms |")
    print("|---|---:|---:|---:|---:|")
    for action in sorted(stats.latencies) + ["all"]:
        values = everything if action == "all" else stats.latencies[action]
        if values:
            print("| %s | %d | %.2f | %.2f | %.2f |" % (
                action, len(values), 1000 * percentile(values, 0.5),
                1000 * percentile(values, 0.99), 1000 * max(values)))
    print("attacks: " + ", ".join("%s %d (longest held %.1f s)" % (k, stats.attacks[k],
                                                                   stats.attack_holds[k])
                                  for k in sorted(stats.attacks)))
    rss = [s[1] for s in samples]
    threads_seen = [s[2] for s in samples]
    descriptors = [s[3] for s in samples]
    # The first second under load sets the mark: the threads' stacks and the store's caches fill
    # in then, and memory that still grows past it is what a leak would look like.
    mark = rss[min(1, len(rss) - 1)]
    print("server RSS MB: start %d, after 1 s %d, peak %d, end %d; threads: start %d, peak %d, "
          "end %d" % (rss[0], mark, max(rss), rss[-1], threads_seen[0], max(threads_seen),
                      threads_seen[-1]))
    print("server descriptors: start %d, peak %d, end %d, %d after %.1f s more" % (
        descriptors[0], max(descriptors), descriptors[-1], left, settled))
    print("rss per second: " + " ".join(str(r) for r in rss))

    if left > 64:
        failures.append("the server still had %d descriptors open 12 s after the attack" % left)
    if stats.error_count:
        failures.append("%d well-formed requests failed" % stats.error_count)
    if not everything:
        failures.append("no well-formed request was answered")
    elif max(everything) >= args.client_timeout:
        failures.append("a well-formed request took %.1f s" % max(everything))
    if rss[-1] > mark + args.rss_growth_mb:
        failures.append("server memory grew from %d MB to %d MB" % (mark, rss[-1]))
    return failures


if __name__ == "__main__":
    sys.exit(main())
