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


# A stop condition that never holds on the example world: its check after
# every step is all it costs.
NEVER = "count:Vornik>=1000000000"


def module_seconds(start, seed, steps, calls, stop=None):
    world = zymora.open(start, seed=seed)
    each = steps // calls
    began = time.perf_counter()
    for _ in range(calls):
        world.step(each, stop=stop)
    return time.perf_counter() - began


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cli", default=os.path.join(ROOT, "build", "zymora-cli"))
    parser.add_argument("--start", default=os.path.join(ROOT, "examples", "ekosystem.env"))
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--steps", type=int, default=1000)
    parser.add_argument("--repeat", type=int, default=5)
    args = parser.parse_args()

    # Rounds alternate between the runner and the module, so that both meet
    # the same load on a shared machine; each keeps its best round.
    modes = [(1, None, "step(N)"), (1, NEVER, "step(N, stop)"),
             (args.steps // 10, None, "step(10) loop"), (args.steps, None, "step(1) loop")]
    best = {"runner": float("inf"), **{name: float("inf") for _, _, name in modes}}
    for _ in range(args.repeat):
        best["runner"] = min(best["runner"],
                             runner_seconds(args.cli, args.start, args.seed, args.steps)
                             - runner_seconds(args.cli, args.start, args.seed, 0))
        # step(N) in one call, without and with a stop condition, and loops
        # of step(10) and step(1) calls, which pay the hand-over to the
        # world's thread per call.
        for calls, stop, name in modes:
            best[name] = min(best[name],
                             module_seconds(args.start, args.seed, args.steps, calls, stop))
    rates = {name: args.steps / seconds for name, seconds in best.items()}
    for name, rate in rates.items():
        print(f"{name:14s} {rate:10.1f} steps/s  {100 * rate / rates['runner']:6.1f} %")
    return 0


if __name__ == "__main__":
    sys.exit(main())
