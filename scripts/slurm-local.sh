#!/usr/bin/env bash
# A single-node Slurm on this machine for testing job arrays: munged,
# slurmctld and slurmd from Debian's packages, started directly (no systemd,
# no cgroups) with a generated slurm.conf for localhost with 2 CPUs.
#
#   scripts/slurm-local.sh start   # as root; waits until the node is idle
#   scripts/slurm-local.sh stop    # ends the daemons it started
#
# The configuration goes to /etc/slurm/slurm.conf, where sbatch and squeue
# find it; a slurm.conf this script did not write is never replaced. State and
# logs live in $ZYM_SLURM_STATE (default /var/tmp/zymora-slurm).
set -euo pipefail

state=${ZYM_SLURM_STATE:-/var/tmp/zymora-slurm}
conf=/etc/slurm/slurm.conf
marker="# Written by zymora scripts/slurm-local.sh"
host=$(hostname -s)

die() {
  echo "slurm-local: $*" >&2
  exit 1
}

stop_pidfile() { # NAME PIDFILE: ends the daemon whose id the file holds
  local pid
  [ -f "$2" ] || return 0
  pid=$(cat "$2")
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && kill -9 "$pid"
    echo "slurm-local: $1 stopped"
  fi
  rm -f "$2"
}

start() {
  [ "$(id -u)" -eq 0 ] || die "run as root"
  for p in munged slurmctld slurmd sbatch; do
    command -v "$p" >/dev/null || die "$p missing (apt-get install slurmctld slurmd slurm-client munge)"
  done
  if [ -f "$conf" ] && ! grep -qF "$marker" "$conf"; then
    die "$conf exists and was not written by this script"
  fi
  mkdir -p "$state/ctld" "$state/d" /etc/slurm
  cat >"$conf" <<CONF
$marker: a single node for tests.
ClusterName=zymora
SlurmctldHost=$host(127.0.0.1)
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
MpiDefault=none
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
MinJobAge=600
StateSaveLocation=$state/ctld
SlurmdSpoolDir=$state/d
SlurmctldPidFile=$state/slurmctld.pid
SlurmdPidFile=$state/slurmd.pid
SlurmctldLogFile=$state/slurmctld.log
SlurmdLogFile=$state/slurmd.log
NodeName=$host NodeAddr=127.0.0.1 CPUs=2 State=UNKNOWN
PartitionName=debug Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF

  if [ ! -s /etc/munge/munge.key ]; then
    mungekey --create --keyfile=/etc/munge/munge.key
    chown munge:munge /etc/munge/munge.key
    chmod 0400 /etc/munge/munge.key
  fi
  install -d -o munge -g munge -m 0755 /run/munge
  install -d -o munge -g munge -m 0700 /var/lib/munge /var/log/munge
  if ! munge -n </dev/null >/dev/null 2>&1; then
    runuser -u munge -- munged
    touch "$state/munged.ours"
  fi

  [ -f "$state/slurmctld.pid" ] && kill -0 "$(cat "$state/slurmctld.pid")" 2>/dev/null ||
    slurmctld -i
  [ -f "$state/slurmd.pid" ] && kill -0 "$(cat "$state/slurmd.pid")" 2>/dev/null ||
    slurmd -N "$host"

  for _ in $(seq 60); do
    if sinfo -h -N -o '%T' 2>/dev/null | grep -qx 'idle'; then
      echo "slurm-local: node $host idle"
      return 0
    fi
    sleep 1
  done
  scontrol update NodeName="$host" State=RESUME 2>/dev/null || true
  sinfo -h -N -o '%T' 2>/dev/null | grep -qx 'idle' && return 0
  tail -n 20 "$state/slurmctld.log" "$state/slurmd.log" >&2 || true
  die "the node did not become idle"
}

stop() {
  [ "$(id -u)" -eq 0 ] || die "run as root"
  stop_pidfile slurmd "$state/slurmd.pid"
  stop_pidfile slurmctld "$state/slurmctld.pid"
  # A munged that was running before start is left alone.
  if [ -f "$state/munged.ours" ]; then
    stop_pidfile munged /run/munge/munged.pid
    rm -f "$state/munged.ours"
  fi
}

case "${1:-}" in
start) start ;;
stop) stop ;;
*) die "usage: $0 start|stop" ;;
esac
