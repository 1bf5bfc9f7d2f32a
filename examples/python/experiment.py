#!/usr/bin/env python3
"""An experiment over 20 seeds: the example world until the predator dies out
(the stop condition extinct:Lovec) or a step limit, recording every 10 steps
the count of each species and a measure of one's own, the share of all food
that the organisms hold, made of the core's measures orgfood and food (the
names a sweep records). Plots both with matplotlib when it is installed
(python3-matplotlib) and prints a table of the runs either way.

    PYTHONPATH=build/python python3 examples/python/experiment.py --out experiment.png
"""

import argparse
import os
import sys

import zymora

HERE = os.path.dirname(os.path.abspath(__file__))
START = os.path.join(HERE, "..", "ekosystem.env")

# Checked after every step: a run ends at the very step the predator dies out.
STOP = zymora.Stop("extinct:Lovec")


def food_share(world):
    """The measure of one's own: food in organisms / all food in the world."""
    held = world.measure("orgfood")
    return held / (held + world.measure("food"))


def record(world, names):
    counts = {name: world.measure(f"count:{name}") for name in names}
    return world.cycle, counts, food_share(world)


def run(seed, steps, every):
    world = zymora.open(START, seed=seed)
    names = [s.name for s in world.species]
    rows = [record(world, names)]
    while world.cycle < steps and world.stopped is None:
        world.step(min(every, steps - world.cycle), stop=STOP)
        rows.append(record(world, names))
    return names, rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seeds", type=int, default=20)
    parser.add_argument("--steps", type=int, default=2000)
    parser.add_argument("--every", type=int, default=10)
    parser.add_argument("--out", default="experiment.png", help="the plot (PNG)")
    args = parser.parse_args()

    runs = {seed: run(seed, args.steps, args.every) for seed in range(1, args.seeds + 1)}
    print("seed  steps  predator_left  food_share_at_end")
    for seed, (_, rows) in runs.items():
        cycle, counts, share = rows[-1]
        print(f"{seed:4d}  {cycle:5d}  {counts.get('Lovec', 0):13d}  {share:17.3f}")

    try:
        import matplotlib

        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("matplotlib chybí (balíček python3-matplotlib): graf se nekreslí", file=sys.stderr)
        return 0
    names = next(iter(runs.values()))[0]
    fig, axes = plt.subplots(len(names) + 1, 1, sharex=True, figsize=(8, 2.2 * (len(names) + 1)))
    for seed, (_, rows) in runs.items():
        cycles = [r[0] for r in rows]
        for ax, name in zip(axes, names):
            ax.plot(cycles, [r[1][name] for r in rows], lw=0.8)
        axes[-1].plot(cycles, [r[2] for r in rows], lw=0.8)
    for ax, name in zip(axes, names):
        ax.set_ylabel(name)
    axes[-1].set_ylabel("food in organisms")
    axes[-1].set_xlabel("step")
    fig.suptitle(f"{len(runs)} seeds of {os.path.basename(START)}")
    fig.tight_layout()
    fig.savefig(args.out, dpi=100)
    print(f"graf: {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
