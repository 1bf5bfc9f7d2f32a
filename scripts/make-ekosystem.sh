#!/usr/bin/env bash
# Writes the start world examples/ekosystem.env with the headless runner: a
# fresh 96 x 96 world (its food is the program's fixed table) with two
# Vornik, two Roj and two Lovec in each quarter, each on a cell of its own.
# The placed organisms start as specks (mass 1) and grow on that cell's food.
# The two Roj of a quarter stand eight cells apart, so each starts a swarm
# of its own.
#
#     scripts/make-ekosystem.sh [CLI [ORG-DIR]]    (default build/zymora-cli, build/org)
set -euo pipefail
cd "$(dirname "$0")/.."
cli=${1:-build/zymora-cli}
org=${2:-build/org}
adds=()
for centre in 24,24 72,72 24,72 72,24; do
    x=${centre%,*}
    y=${centre#*,}
    adds+=(--add "Vornik:$x,$y" --add "Vornik:$((x + 1)),$y"
           --add "Roj:$((x + 4)),$((y + 4))" --add "Roj:$((x - 4)),$((y + 4))"
           --add "Lovec:$((x + 2)),$((y + 2))" --add "Lovec:$((x - 2)),$((y - 2))")
done
"$cli" run --org-dir "$org" --size 96x96 --seed 1 --set CompressENVFiles=1 "${adds[@]}" \
    --steps 0 --save examples/ekosystem.env >/dev/null
echo "examples/ekosystem.env"
