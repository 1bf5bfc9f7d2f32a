#!/usr/bin/env bash
# Size and fidelity of the runner's movie against the window's live encoding,
# on the README's example movie (examples/ekosystem.env, seed 7, 400 steps,
# every 2nd step, 3 pixels a cell: 201 frames of 288 x 288).
#   bench/media/movie_quality.sh [BUILD_DIR]     (default: build)
# Needs a build with benchmarks (bench/media/movie_encode), the ffmpeg program
# (Debian's ffmpeg package, for its psnr filter only) and python3.
#
# The reference is the exact RGB frames the runner renders: the runner's own
# --png of the world after 0, 2, ..., 400 steps at --png-scale 3, which its
# movie composes the same way. Each movie is decoded by FFmpeg and compared
# with them frame by frame, in three readings:
#   RGB      all three planes of the decoded RGB picture (4:2:0 colour is
#            brought to full resolution by FFmpeg's default scaler);
#   YUV444   all three planes, both sides converted to BT.601 YUV at full
#            colour resolution (the live encoder's matrix);
#   Y        the luma plane of that conversion alone.
# "mean" is the mean over frames of each frame's PSNR (identical frames count
# as 100 dB); "pooled" is the PSNR of the mean squared error over all frames.
set -euo pipefail

build=$(realpath "${1:-build}")
cd "$(dirname "$0")/../.."
cli="$build/zymora-cli"
encode="$build/bench/media/movie_encode"
for tool in "$cli" "$encode"; do
  [ -x "$tool" ] || { echo "missing $tool (build with ZYM_BUILD_BENCH=ON)" >&2; exit 2; }
done
command -v ffmpeg >/dev/null || { echo "missing ffmpeg (apt-get install ffmpeg)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run=(run --open examples/ekosystem.env --seed 7)

# The reference frames, one runner per frame (the runs are deterministic).
mkdir "$work/ref"
export CLI="$cli" REF="$work/ref"
seq 0 200 | xargs -P 4 -I{} sh -c '"$CLI" run --open examples/ekosystem.env --seed 7 \
  --steps $(( {} * 2 )) --png "$REF/$(printf %03d {}).png" --png-scale 3 >/dev/null'

# Today's live setting, on the same frames.
live_cpu=$(printf %.1f "$("$encode" live "$work/live.mp4" "$work"/ref/*.png)")

# The runner's own movie, timed.
start=$(date +%s.%N)
"$cli" "${run[@]}" --steps 400 --movie "$work/runner.mp4" --every 2 --movie-scale 3 >/dev/null
runner_s=$(printf %.1f "$(echo "$(date +%s.%N) - $start" | bc)")
compact_cpu=$(printf %.1f "$("$encode" compact "$work/compact.mp4" "$work"/ref/*.png)")

measure() { # movie label seconds
  for fmt in gbrp yuv444p; do
    ffmpeg -hide_banner -loglevel error -i "$1" -framerate 25 -i "$work/ref/%03d.png" \
      -lavfi "[0:v]format=$fmt[a];[1:v]format=$fmt[b];[a][b]psnr=stats_file=$work/$fmt.txt" \
      -f null -
  done
  python3 - "$work" "$2" "$(stat -c %s "$1")" "$3" <<'PY'
import math, re, sys
work, label, size, seconds = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
def psnr(mse):
    return 100.0 if mse == 0 else 10 * math.log10(255 * 255 / mse)
parts = []
for name, fmt, key in (("RGB", "gbrp", "mse_avg"), ("YUV444", "yuv444p", "mse_avg"),
                       ("Y", "yuv444p", "mse_y")):
    mse = [float(re.search(key + r":(\S+)", line).group(1))
           for line in open(f"{work}/{fmt}.txt")]
    mean = sum(psnr(m) for m in mse) / len(mse)
    parts.append(f"{name} {mean:5.2f}/{psnr(sum(mse) / len(mse)):5.2f}")
print(f"{label:<28} {size:>9} B {len(mse)} frames  {seconds:>6} s   " + "   ".join(parts))
PY
}

echo "PSNR in dB against the runner's RGB frames, mean/pooled over frames"
measure "$work/live.mp4" "live (today's setting)" "-"
measure "$work/runner.mp4" "runner (--movie)" "$runner_s"
cmp -s "$work/runner.mp4" "$work/compact.mp4" && same=yes || same=NO
echo "runner's movie byte for byte the compact encoding of the reference frames: $same"
echo "processor time of the encoding alone: live $live_cpu s, compact $compact_cpu s"
echo "(the runner's seconds: wall time of the whole run, simulation included)"
