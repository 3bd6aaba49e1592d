#!/usr/bin/env python3
"""The block-level M/M/1 model of bench/blocks.cpp in SimPy 3: customers arrive at exponential
intervals of mean 2, queue for one server, are served for an exponential time of mean 1 and leave.
Like the block queue it counts entries, zero waits and waiting times. Prints customers per second of
processor time, as the benchmarks count it, so that a busy machine distorts the ratio less.

Usage: mm1_simpy.py [customers]   (default 1000000)
"""
import random
import sys
import time

import simpy

ARRIVAL_MEAN = 2.0
SERVICE_MEAN = 1.0


class Stats:
    def __init__(self):
        self.entered = 0
        self.zero_waits = 0
        self.total_wait = 0.0


def customer(env, server, stats):
    entered = env.now
    stats.entered += 1
    with server.request() as request:
        yield request
        wait = env.now - entered
        stats.total_wait += wait
        if wait == 0:
            stats.zero_waits += 1
        yield env.timeout(random.expovariate(1.0 / SERVICE_MEAN))


def source(env, server, stats, customers):
    for _ in range(customers):
        yield env.timeout(random.expovariate(1.0 / ARRIVAL_MEAN))
        env.process(customer(env, server, stats))


def main():
    customers = int(sys.argv[1]) if len(sys.argv) > 1 else 1000000
    random.seed(7)
    env = simpy.Environment()
    server = simpy.Resource(env, capacity=1)
    stats = Stats()
    env.process(source(env, server, stats, customers))
    began = time.process_time()
    env.run()
    elapsed = time.process_time() - began
    if stats.entered != customers:
        raise SystemExit("not every customer was served")
    print(f"{customers / elapsed:.0f}")
    print(f"mean wait {stats.total_wait / customers:.4f}, no wait {stats.zero_waits / customers:.4f}", file=sys.stderr)


if __name__ == "__main__":
    main()
