#!/usr/bin/env bash
# The runner reports a plug-in fault or time-out with its Czech message, exits
# non-zero and still saves the world it was asked to save.
set -u
cli=$1 orgdir=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$cli" run --org-dir "$orgdir" --size 8x8 --seed 1 --add Calm:1,1 --add NullWrite:2,2 \
  --steps 3 --save "$dir/world.env" >"$dir/out" 2>"$dir/err"
rc=$?
fail() { echo "FAIL: $*"; cat "$dir/err"; exit 1; }
[ "$rc" -ne 0 ] || fail "exit code 0 after a plug-in fault"
grep -qF 'Organismus druhu "NullWrite" na [2, 2] (stáří 0, generace 0, pořadí v seznamu 1) způsobil v cyklu 0 chybu: neplatný přístup do paměti v NullWrite.so+0x' "$dir/err" ||
  fail "message missing"
[ -s "$dir/world.env" ] || fail "the world was not saved"
"$cli" info "$dir/world.env" --org-dir "$orgdir" >/dev/null || fail "the saved world does not read back"

# A call past --call-timeout ends the same way, naming the cell and the limit.
"$cli" run --org-dir "$orgdir" --size 8x8 --seed 1 --add Calm:1,1 --add Loops:3,5 \
  --steps 2 --call-timeout 1 --save "$dir/late.env" >"$dir/out" 2>"$dir/err"
rc=$?
[ "$rc" -ne 0 ] || fail "exit code 0 after a time-out"
grep -qF 'Organismus druhu "Loops" na [3, 5] (stáří 0, generace 0, pořadí v seznamu 1) neodpověděl do 1 s (cyklus 0, přerušen v Loops.so+0x' "$dir/err" ||
  fail "time-out message missing"
[ -s "$dir/late.env" ] || fail "the world was not saved after a time-out"
echo "runner fault: ok"
