#!/usr/bin/env bash
# Cross-compiles Renovex for 32-bit Windows into BUILD_DIR (default: build-win),
# giving BUILD_DIR/renovex.exe. Needs g++-mingw-w64-i686 (scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-win}
cmake -S upgrade -B "$BUILD_DIR" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/upgrade/mingw-i686.cmake" "$@"
cmake --build "$BUILD_DIR" -j "$(nproc)"
