#!/usr/bin/env bash
# Sets up a fresh machine, builds and starts the Zymora window. An argument
# names an environment file (.env) to open at start-up.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
exec build/zymora "$@"
