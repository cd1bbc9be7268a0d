#!/usr/bin/env python3
"""Summarises bench-server.sh's rows ("store request round req/s p50 p99 failed") as a Markdown
table: per store and request the median and range of the rounds, and the ratio of each round's
rate to the nginx run of the same round."""

import statistics
import sys


def ms(text):
    for unit, scale in (("us", 0.001), ("ms", 1.0), ("s", 1000.0)):
        if text.endswith(unit):
            return float(text[: -len(unit)]) * scale
    return float(text)


def main():
    rows = [line.split() for line in open(sys.argv[1]) if line.strip()]
    nginx = {(r[0], r[2]): float(r[3]) for r in rows if r[1] == "nginx"}
    order = []
    for r in rows:
        if (r[0], r[1]) not in order:
            order.append((r[0], r[1]))
    print("| Store | Request | req/s, median (range) | p99, median | failed "
          "| ratio to nginx, median (range) |")
    print("|---|---|---:|---:|---:|---:|")
    for store, request in order:
        runs = [r for r in rows if r[0] == store and r[1] == request]
        rates = [float(r[3]) for r in runs]
        p99 = statistics.median(ms(r[5]) for r in runs)
        failed = sum(int(r[6]) for r in runs)
        ratios = [float(r[3]) / nginx[(store, r[2])] for r in runs if (store, r[2]) in nginx]
        rate = "%.0f" % statistics.median(rates)
        if len(rates) > 1:
            rate += " (%.0f-%.0f)" % (min(rates), max(rates))
        ratio = "%.2f" % statistics.median(ratios) if ratios else "-"
        if len(ratios) > 1:
            ratio += " (%.2f-%.2f)" % (min(ratios), max(ratios))
        name = "nginx, the same bytes as a static file" if request == "nginx" else request
        print("| %s | %s | %s | %.2f ms | %d | %s |" % (store, name, rate, p99, failed, ratio))


if __name__ == "__main__":
    main()
