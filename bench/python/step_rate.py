#!/usr/bin/env python3
"""Steps per second from Python against the headless runner on the same world.

Both step the same start file with the same seed, so they do the same work.
The runner's rate is taken from two runs, N steps and 0 steps, so that its
start (loading the species and the file) is not counted; the module's from
World.step(N) alone. Each is the best of --repeat rounds.

    PYTHONPATH=build/python python3 bench/python/step_rate.py [--steps N] [--cli build/zymora-cli]
"""

import argparse
import os
import subprocess
import sys
import time

import zymora

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def runner_seconds(cli, start, seed, steps):
    began = time.perf_counter()
    subprocess.run([cli, "run", "--open", start, "--seed", str(seed), "--steps", str(steps)],
                   check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - began


def module_seconds(start, seed, steps, calls):
    world = zymora.open(start, seed=seed)
    each = steps // calls
    began = time.perf_counter()
    for _ in range(calls):
        world.step(each)
    return time.perf_counter() - began


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cli", default=os.path.join(ROOT, "build", "zymora-cli"))
    parser.add_argument("--start", default=os.path.join(ROOT, "examples", "ekosystem.env"))
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--steps", type=int, default=1000)
    parser.add_argument("--repeat", type=int, default=5)
    args = parser.parse_args()

    runner = min(runner_seconds(args.cli, args.start, args.seed, args.steps)
                 - runner_seconds(args.cli, args.start, args.seed, 0)
                 for _ in range(args.repeat))
    rates = {"runner": args.steps / runner}
    # step(N) in one call, and a stop-condition loop of step(10) calls.
    for calls, name in [(1, "step(N)"), (args.steps // 10, "step(10) loop")]:
        best = min(module_seconds(args.start, args.seed, args.steps, calls)
                   for _ in range(args.repeat))
        rates[name] = args.steps / best
    for name, rate in rates.items():
        print(f"{name:14s} {rate:10.1f} steps/s  {100 * rate / rates['runner']:6.1f} %")
    return 0


if __name__ == "__main__":
    sys.exit(main())
