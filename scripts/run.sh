#!/usr/bin/env bash
# Sets up a fresh machine, builds and runs Zymora.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
exec build/zymora-cli run --size 256x256 --add Vornik:128,128:20 --steps 3000 "$@"
