#!/usr/bin/env python3
"""Runs a start world over several seeds with the headless runner and reports
whether its ecosystem keeps moving.

For every seed the world runs in chunks of 1,000 steps (the runner's history
holds the last 1,024 steps only): chunk k starts from the file the previous
chunk saved, with seed SEED + 1000 * k, so a run is fully given by its seed.
The chunks' history CSVs are joined into one series per seed, written as
OUT/seed-N.csv (step, then one column per species).

Reported per seed, from those series:
  alive   every species has organisms at the last step;
  waves   how often the predator's count rose to at least 1.3 times the
          lowest value before it and then fell to at most 1/1.3 of that peak
          (counted on a 25-step moving average, so single-step noise of a
          small population does not count as a wave); three are wanted;
  still   for each species the smallest, over all windows of 1,000 steps, of
          the largest deviation from the window's mean in percent; a value of
          5 or below means the species stood still there.
A seed passes when all species are alive, waves >= 3 and every still > 5.

    scripts/measure-ecosystem.py [--cli build/zymora-cli] [--org-dir build/org]
        [--world examples/ekosystem.env] [--seeds 1-10] [--steps 5000]
        [--predator Lovec] [--out /tmp/ekosystem] [--plot SEED:FILE.png]

--plot draws the curves of one seed into a PNG (no libraries needed).
"""
import argparse
import csv
import os
import struct
import subprocess
import sys
import zlib

CHUNK = 1000
SMOOTH = 25
WINDOW = 1000
RISE = 1.3


def run_seed(args, seed):
    """Runs one seed in chunks; returns (species names, list of rows of counts)."""
    names, rows = None, []
    current = args.world
    done = 0
    k = 0
    while done < args.steps:
        steps = min(CHUNK, args.steps - done)
        env = os.path.join(args.out, f"seed-{seed}-{k}.env")
        hist = os.path.join(args.out, f"seed-{seed}-{k}.csv")
        cmd = [args.cli, "run", "--org-dir", args.org_dir, "--open", current,
               "--seed", str(seed + 1000 * k), "--steps", str(steps),
               "--save", env, "--history", hist]
        result = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if result.returncode != 0:
            sys.exit(f"{' '.join(cmd)}\nfailed: {result.stderr}")
        with open(hist, newline="") as f:
            table = list(csv.reader(f))
        header, body = table[0], table[1:]
        if names is None:
            names = header[1:]
        elif names != header[1:]:
            sys.exit(f"{hist}: species changed between chunks")
        # Rows run from the oldest slot to steps_ago 0; the chunk's own steps
        # are the last `steps` rows.
        for row in body[-steps:]:
            rows.append([int(v) for v in row[1:]])
        if current != args.world:
            os.remove(current)
        os.remove(hist)
        current = env
        done += steps
        k += 1
    os.remove(current)
    return names, rows


def moving_average(series, n):
    out, total = [], 0
    for i, v in enumerate(series):
        total += v
        if i >= n:
            total -= series[i - n]
        out.append(total / min(i + 1, n))
    return out


def waves(series):
    """Rises by RISE over the lowest value since the last wave, each followed
    by a fall to the peak / RISE."""
    count, low, peak = 0, None, None
    for v in moving_average(series, SMOOTH):
        if peak is None:
            low = v if low is None else min(low, v)
            if low > 0 and v >= RISE * low:
                peak = v
        else:
            peak = max(peak, v)
            if v <= peak / RISE:
                count += 1
                low, peak = v, None
    return count


def stillness(series):
    """Smallest over all windows of the largest deviation from the window's
    mean, in percent of that mean."""
    best = float("inf")
    if len(series) < WINDOW:
        return best
    total = sum(series[:WINDOW])
    for start in range(len(series) - WINDOW + 1):
        if start:
            total += series[start + WINDOW - 1] - series[start - 1]
        mean = total / WINDOW
        window = series[start:start + WINDOW]
        dev = 100.0 if mean == 0 else max(abs(v - mean) for v in window) / mean * 100
        best = min(best, dev)
    return best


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
    p.add_argument("--plot", help="SEED:FILE.png")
    args = p.parse_args()
    first, _, last = args.seeds.partition("-")
    seeds = range(int(first), int(last or first) + 1)
    os.makedirs(args.out, exist_ok=True)

    passed = 0
    for seed in seeds:
        names, rows = run_seed(args, seed)
        with open(os.path.join(args.out, f"seed-{seed}.csv"), "w", newline="") as f:
            out = csv.writer(f)
            out.writerow(["step"] + names)
            for i, r in enumerate(rows):
                out.writerow([i + 1] + r)
        series = {n: [r[i] for r in rows] for i, n in enumerate(names)}
        alive = all(series[n][-1] > 0 for n in names)
        wave = waves(series[args.predator]) if args.predator in series else 0
        still = {n: stillness(series[n]) for n in names}
        ok = alive and wave >= 3 and all(v > 5 for v in still.values())
        passed += ok
        counts = " ".join(f"{n}={series[n][-1]}" for n in names)
        stills = " ".join(f"{n}={v:.1f}%" for n, v in still.items())
        print(f"seed {seed:2}: {'OK  ' if ok else 'FAIL'} alive={'yes' if alive else 'no '} "
              f"waves={wave} still[{stills}] end[{counts}]", flush=True)
        if args.plot and args.plot.split(":", 1)[0] == str(seed):
            plot(args.plot.split(":", 1)[1], names, rows,
                 {"Vornik": (30, 90, 220), "Lovec": (210, 30, 30), "Roj": (40, 160, 40)})
    print(f"{passed} of {len(seeds)} seeds pass")
    return 0 if passed >= len(seeds) * 8 // 10 else 1


if __name__ == "__main__":
    sys.exit(main())
