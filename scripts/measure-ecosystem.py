#!/usr/bin/env python3
"""Runs a start world over several seeds with the headless runner and reports
whether its ecosystem is worth watching.

Every seed is one run of STEPS steps from the start world (`zymora-cli run
--open WORLD --seed N --steps STEPS --stats ...`, the same run a user gets with
that seed), counted after every step. The counts are written as OUT/seed-N.csv
(step, then one column per species).

Three goals, each to be met in at least 8 of 10 seeds (the same share of any
other number of seeds):

  shares  from step 500 on, every species holds at least 3 % of the total
          population at every step, and its mean share over the steps 500 to
          the end is at least 10 %;
  waves   counted on a 50-step moving mean, a wave is a rise to at least 1.5
          times the lowest value since the previous wave, followed by a fall
          to at most the peak / 1.5. The predator shows at least 4 waves, and
          at least one prey species shows at least 4 waves and leads the
          predator: in at least 3 of 4 of the predator's waves (rounded up) a
          peak of the prey lies after the predator's previous peak (or the
          start) and no later than the predator's own peak;
  start   the predator's first wave peaks within the first 1,500 steps.

Printed per seed: the goals met, the smallest share from step 500 on and the
mean share of each species, the waves of each species, how many of the
predator's waves the best-leading prey leads, out of all of them, the step of
the predator's first peak, and the counts at the last step. The exit code is 0
when every goal is met often enough.

    scripts/measure-ecosystem.py [--cli build/zymora-cli] [--org-dir build/org]
        [--world examples/ekosystem.env] [--seeds 1-10] [--steps 5000]
        [--predator Lovec] [--out /tmp/ekosystem] [--jobs 5] [--plot SEED:FILE.png]

--plot draws the curves of one seed into a PNG (no libraries needed).
"""
import argparse
import concurrent.futures
import csv
import math
import os
import struct
import subprocess
import sys
import zlib

SHARES_FROM = 500  # the step from which the shares count
LEAST_SHARE = 0.03  # at every step
MEAN_SHARE = 0.10  # on average
SMOOTH = 50  # steps of the moving mean the waves are counted on
RISE = 1.5  # a wave rises by this factor from its trough and falls by it from its peak
WAVES = 4  # waves wanted of the predator and of one prey species
LEAD = 3 / 4  # share of the predator's waves a prey peak must come before
FIRST_PEAK = 1500  # the predator's first wave peaks by this step
GOOD_SEEDS = 8 / 10  # share of seeds that must meet each goal


def run_seed(args, seed):
    """Runs one seed; returns (species names, list of rows of counts, one row per step)."""
    stats = os.path.join(args.out, f"seed-{seed}-stats.csv")
    cmd = [args.cli, "run", "--org-dir", args.org_dir, "--open", args.world,
           "--seed", str(seed), "--steps", str(args.steps), "--stats", stats]
    result = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        sys.exit(f"{' '.join(cmd)}\nfailed: {result.stderr}")
    names, counts = [], {}
    with open(stats, newline="") as f:
        for row in csv.DictReader(f):
            name = row["species"]
            if name not in names:
                names.append(name)
            counts.setdefault(int(row["cycle"]), {})[name] = int(row["organisms"])
    os.remove(stats)
    rows = [[counts[step].get(n, 0) for n in names] for step in sorted(counts)]
    return names, rows


def moving_mean(series, n):
    """The mean of the last n values (fewer at the start) at every step."""
    out, total = [], 0
    for i, v in enumerate(series):
        total += v
        if i >= n:
            total -= series[i - n]
        out.append(total / min(i + 1, n))
    return out


def waves(series):
    """The waves of a series as a list of (trough step, peak step), steps
    counted from 1: a rise by RISE over the lowest value since the last wave,
    followed by a fall to the peak / RISE, on the moving mean."""
    found = []
    low = peak = None
    for i, v in enumerate(moving_mean(series, SMOOTH)):
        if peak is None:
            if low is None or v < low[1]:
                low = (i, v)
            if low[1] > 0 and v >= RISE * low[1]:
                peak = (i, v)
        else:
            if v > peak[1]:
                peak = (i, v)
            if v <= peak[1] / RISE:
                found.append((low[0] + 1, peak[0] + 1))
                low, peak = (i, v), None
    return found


def led(prey, predator):
    """How many of the predator's waves have a prey peak after the predator's
    previous peak (or the start) and no later than its own."""
    count, before = 0, 0
    for _, peak in predator:
        count += any(before < p <= peak for _, p in prey)
        before = peak
    return count


def shares(names, rows):
    """For each species the smallest share of the total from SHARES_FROM on
    and the mean share over those steps."""
    least = {n: 1.0 for n in names}
    total_share = {n: 0.0 for n in names}
    counted = 0
    for step, row in enumerate(rows, start=1):
        if step < SHARES_FROM:
            continue
        total = sum(row)
        counted += 1
        for n, v in zip(names, row):
            share = v / total if total else 0.0
            least[n] = min(least[n], share)
            total_share[n] += share
    mean = {n: total_share[n] / counted if counted else 0.0 for n in names}
    return least, mean


def judge(args, names, rows):
    """The figures of one seed and which goals it meets."""
    series = {n: [r[i] for r in rows] for i, n in enumerate(names)}
    least, mean = shares(names, rows)
    found = {n: waves(series[n]) for n in names}
    predator = found.get(args.predator, [])
    needed = math.ceil(LEAD * len(predator))
    leads = {n: led(found[n], predator) for n in names if n != args.predator}
    leader = max(leads, key=lambda n: (len(found[n]) >= WAVES, leads[n]), default=None)
    first = predator[0][1] if predator else None
    return {
        "least": least,
        "mean": mean,
        "waves": {n: len(w) for n, w in found.items()},
        "leader": leader,
        "leads": leads.get(leader, 0),
        "first": first,
        "end": {n: series[n][-1] for n in names},
        "shares": all(least[n] >= LEAST_SHARE and mean[n] >= MEAN_SHARE for n in names),
        "waves_ok": len(predator) >= WAVES and any(
            len(found[n]) >= WAVES and leads[n] >= needed for n in leads),
        "start": first is not None and first <= FIRST_PEAK,
    }


def report(seed, f, predator):
    def pct(d):
        return " ".join(f"{n}={v * 100:.1f}" for n, v in d.items())

    goals = [g for g, key in (("shares", "shares"), ("waves", "waves_ok"), ("start", "start")) if f[key]]
    waves_text = " ".join(f"{n}={v}" for n, v in f["waves"].items())
    ends = " ".join(f"{n}={v}" for n, v in f["end"].items())
    return (f"seed {seed:2}: goals [{' '.join(goals) or '-'}] least%[{pct(f['least'])}] "
            f"mean%[{pct(f['mean'])}] waves[{waves_text}] "
            f"leads[{f['leader']}={f['leads']} of {f['waves'].get(predator, 0)}] "
            f"first-peak={f['first']} end[{ends}]")


def png(path, width, height, pixels):
    """Writes an RGB image; pixels is a bytearray of width * height * 3."""
    raw = b"".join(b"\x00" + bytes(pixels[y * width * 3:(y + 1) * width * 3]) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def plot(path, names, rows, colours):
    """Each species' count over the steps, each scaled to its own maximum
    after the first 500 steps (the start's first boom is cut off at the top),
    on a white ground with a faint grid every 1,000 steps and every 25 %."""
    w, h, margin = 1000, 400, 10
    pixels = bytearray([255] * (w * h * 3))

    def put(x, y, c):
        if 0 <= x < w and 0 <= y < h:
            pixels[(y * w + x) * 3:(y * w + x) * 3 + 3] = bytes(c)

    steps = len(rows)
    for k in range(0, steps + 1, 1000):
        x = margin + k * (w - 2 * margin) // max(steps, 1)
        for y in range(h):
            put(x, y, (220, 220, 220))
    for q in range(5):
        y = margin + q * (h - 2 * margin) // 4
        for x in range(w):
            put(x, y, (220, 220, 220))
    for s, name in enumerate(names):
        series = [r[s] for r in rows]
        top = max(series[500:] or series) or 1
        last = None
        for i, v in enumerate(series):
            x = margin + i * (w - 2 * margin) // max(steps - 1, 1)
            y = h - margin - int(min(v, top) / top * (h - 2 * margin))
            if last:
                y0, y1 = sorted((last[1], y))
                for yy in range(y0, y1 + 1):
                    put(x, yy, colours.get(name, (0, 0, 0)))
            put(x, y, colours.get(name, (0, 0, 0)))
            last = (x, y)
    png(path, w, h, pixels)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--cli", default="build/zymora-cli")
    p.add_argument("--org-dir", default="build/org")
    p.add_argument("--world", default="examples/ekosystem.env")
    p.add_argument("--seeds", default="1-10")
    p.add_argument("--steps", type=int, default=5000)
    p.add_argument("--predator", default="Lovec")
    p.add_argument("--out", default="/tmp/ekosystem")
    p.add_argument("--jobs", type=int, default=5, help="seeds run at once")
    p.add_argument("--plot", help="SEED:FILE.png")
    args = p.parse_args()
    first, _, last = args.seeds.partition("-")
    seeds = range(int(first), int(last or first) + 1)
    os.makedirs(args.out, exist_ok=True)

    met = {"shares": 0, "waves_ok": 0, "start": 0}
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(args.jobs, 1)) as pool:
        runs = [pool.submit(run_seed, args, seed) for seed in seeds]
        for seed, run in zip(seeds, runs):
            names, rows = run.result()
            with open(os.path.join(args.out, f"seed-{seed}.csv"), "w", newline="") as f:
                out = csv.writer(f)
                out.writerow(["step"] + names)
                for i, r in enumerate(rows):
                    out.writerow([i + 1] + r)
            figures = judge(args, names, rows)
            for key in met:
                met[key] += figures[key]
            print(report(seed, figures, args.predator), flush=True)
            if args.plot and args.plot.split(":", 1)[0] == str(seed):
                plot(args.plot.split(":", 1)[1], names, rows,
                     {"Vornik": (30, 90, 220), "Lovec": (210, 30, 30), "Roj": (40, 160, 40)})
    wanted = math.ceil(GOOD_SEEDS * len(seeds))
    print(f"of {len(seeds)} seeds (wanted {wanted}): shares {met['shares']}, "
          f"waves {met['waves_ok']}, start {met['start']}")
    ok = all(v >= wanted for v in met.values())
    print("goals met" if ok else "goals not met")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
