#!/usr/bin/env bash
# Runs a small sweep (2 seeds x 2 option values x 2 world sizes, 200 steps)
# here and as a job array on a single-node Slurm started for the purpose, and
# checks that both give the same tables byte for byte. As root; fails within
# a few minutes rather than hanging.
#   scripts/sweep-slurm-check.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
cli=$build/zymora-cli
work=$(mktemp -d /var/tmp/zymora-sweep-check.XXXXXX)
job=

finish() {
  [ -n "$job" ] && scancel "$job" 2>/dev/null || true
  scripts/slurm-local.sh stop || true
  rm -rf "$work"
}
trap finish EXIT
fail() {
  echo "sweep on Slurm: FAIL: $*" >&2
  cat "$work"/slurm/slurm/*.out 2>/dev/null >&2 || true
  exit 1
}

cat >"$work/plan.toml" <<PLAN
species = "$build/org"
steps = 200
seed = 7
repetitions = 2
timeout = 60
[start]
Vornik = 15
Lovec = 5
[record]
history = 10
[axes]
options.EnergyPerStep = [2, 6]
size = ["24x24", "40x40"]
PLAN

"$cli" sweep "$work/plan.toml" --out "$work/local" --jobs 2
"$cli" sweep collect "$work/local" >/dev/null

timeout 90 scripts/slurm-local.sh start
out=$("$cli" sweep "$work/plan.toml" --out "$work/slurm" --slurm)
echo "$out"
job=$(sed -n 's/^Úloha odeslána: \([0-9]*\)$/\1/p' <<<"$out")
[ -n "$job" ] || fail "no job id"

deadline=$((SECONDS + 150))
while [ -n "$(squeue -h -j "$job" 2>/dev/null)" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "job array $job still queued or running after 150 s"
  sleep 2
done
states=$(scontrol show job "$job" | sed -n 's/.*JobState=\([A-Z_]*\).*/\1/p' | sort | uniq -c)
echo "$states"
grep -qv COMPLETED <<<"$(awk '{print $2}' <<<"$states")" && fail "array tasks did not all complete"
job=

"$cli" sweep collect "$work/slurm" >/dev/null || fail "collecting the Slurm results"
for t in table.csv summary.csv; do
  cmp "$work/local/$t" "$work/slurm/$t" || fail "$t differs between the local and the Slurm sweep"
done
echo "sweep on Slurm: $(($(wc -l <"$work/local/table.csv") - 1)) rows, local and Slurm tables equal"
