#!/usr/bin/env bash
# The module as `cmake --install` lays it out: imported from
# PREFIX/lib/python3/dist-packages, it finds the species installed beside the
# programs in PREFIX/lib/zymora/org, not the build tree's.
# Arguments: cmake, the build folder, the Python interpreter.
set -euo pipefail
cmake=$1 build=$2 python=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
for component in program python; do
  "$cmake" --install "$build" --prefix "$prefix" --component "$component" >/dev/null
done
PYTHONPATH="$prefix/lib/python3/dist-packages" HOME="$prefix" XDG_DATA_HOME="$prefix/data" \
  PREFIX="$prefix" "$python" -c '
import os, zymora
prefix = os.environ["PREFIX"]
assert zymora.__file__.startswith(prefix + "/lib/python3/dist-packages/zymora/"), zymora.__file__
w = zymora.World(16, 16, seed=1)
assert [s.name for s in w.species] == ["Lovec", "Roj", "Vornik"], w.species
assert all(s.path.startswith(prefix + "/lib/zymora/org/") for s in w.species), w.species
w.add("Roj", 3, 3, count=2)
assert w.step(20) == 20 and w._check() == ""
'
echo "installed module OK"
