#!/usr/bin/env bash
# Runs a small sweep (2 seeds x 2 option values x 3 start worlds, one of them
# unreadable so that its runs fail, 200 steps, measures and a stop condition)
# here and as a job array on a single-node Slurm started for the purpose, and
# checks that both give the same tables byte for byte. The local sweep reads
# the plan through a relative path, the array tasks through an absolute one.
# As root; fails within a few minutes rather than hanging. Slurm daemons that
# were running before are left running; those it started, it stops.
#   scripts/sweep-slurm-check.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
cli=$build/zymora-cli
work=$(mktemp -d /var/tmp/zymora-sweep-check.XXXXXX)
job=
state=${ZYM_SLURM_STATE:-/var/tmp/zymora-slurm}

running() { # NAME: whether the daemon of scripts/slurm-local.sh runs
  [ -f "$state/$1.pid" ] && kill -0 "$(cat "$state/$1.pid")" 2>/dev/null
}
ctld_before=no
d_before=no
running slurmctld && ctld_before=yes
running slurmd && d_before=yes

finish() {
  [ -n "$job" ] && scancel "$job" 2>/dev/null || true
  if [ "$ctld_before" = no ] && [ "$d_before" = no ]; then
    scripts/slurm-local.sh stop || true
  else # only what this script started
    for d in slurmctld slurmd; do
      before=$ctld_before
      [ "$d" = slurmd ] && before=$d_before
      if [ "$before" = no ] && running "$d"; then
        kill "$(cat "$state/$d.pid")" 2>/dev/null || true
      fi
    done
  fi
  rm -rf "$work"
}
trap finish EXIT
fail() {
  echo "sweep on Slurm: FAIL: $*" >&2
  cat "$work"/slurm/slurm/*.out 2>/dev/null >&2 || true
  exit 1
}

for size in 24 40; do
  "$cli" run --org-dir "$build/org" --size ${size}x$size --steps 0 --save "$work/w$size.env" >/dev/null
done
echo "not a world" >"$work/broken.env"
cat >"$work/plan.toml" <<PLAN
species = "$build/org"
steps = 200
seed = 7
repetitions = 2
timeout = 60
stop = ["extinct:Lovec", "count:Vornik>=400"]
[start]
Vornik = 15
Lovec = 5
[record]
history = 10
measures = ["food", "chem", "orgfood", "meanmass:Vornik", "meanenergy:Lovec"]
[axes]
options.EnergyPerStep = [2, 6]
start.file = ["w24.env", "w40.env", "broken.env"]
PLAN

# Runs of the broken start world fail: status 1.
status=0
(cd "$work" && "$cli" sweep plan.toml --out local --jobs 2) || status=$?
[ "$status" -eq 1 ] || fail "the local sweep ended with $status, not 1 (failed runs)"
status=0
"$cli" sweep collect "$work/local" --wide >/dev/null || status=$?
[ "$status" -eq 1 ] || fail "collecting the local sweep ended with $status, not 1"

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
# A task whose share holds a failed run ends with status 1: FAILED, not lost.
grep -Eqv '^(COMPLETED|FAILED)$' <<<"$(awk '{print $2}' <<<"$states")" &&
  fail "array tasks did not all end"
job=

status=0
collected=$("$cli" sweep collect "$work/slurm" --wide) || status=$?
[ "$status" -eq 1 ] || fail "collecting the Slurm results ended with $status, not 1"
grep -q "chybějících: 0$" <<<"$collected" || fail "runs without a result: $collected"
for t in table.csv summary.csv combinations.csv wide.csv; do
  cmp "$work/local/$t" "$work/slurm/$t" || fail "$t differs between the local and the Slurm sweep"
done
echo "sweep on Slurm: $(($(wc -l <"$work/local/table.csv") - 1)) rows, local and Slurm tables equal"
