#!/usr/bin/env bash
# Installs the Debian packages the build needs that are not installed yet.
# As root it runs apt-get; otherwise it prints the apt-get line to run.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libdeflate-dev nlohmann-json3-dev libelf-dev libdw-dev libseccomp-dev
  qt6-base-dev libgl-dev
  clang clang-format libclang-rt-14-dev llvm-14
  g++-mingw-w64-i686
  xvfb xauth
  libtomlplusplus-dev qt6-svg-dev
  libavcodec-dev libavformat-dev libswscale-dev libavutil-dev
  git
  qt6-translations-l10n appstream desktop-file-utils shared-mime-info libglib2.0-bin
  python3-dev pybind11-dev python3-numpy python3-pytest
  python3-pandas python3-matplotlib
)
# `setup.sh slurm` adds a single-node Slurm for the sweep's cluster check
# (scripts/slurm-local.sh); neither the program nor the tests need it.
if [ "${1:-}" = slurm ]; then
  PACKAGES+=(slurmctld slurmd slurm-client munge)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

# The same install line for root and for the line printed to other users.
install=(apt-get install -y --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  "${install[@]}" -qq
else
  echo "Missing packages. Run as root:" >&2
  echo "  apt-get update && ${install[*]}" >&2
  exit 1
fi
