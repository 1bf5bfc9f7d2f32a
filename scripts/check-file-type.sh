#!/usr/bin/env bash
# Checks how the desktop types files: a world is known by its signature alone,
# whatever its name, and nothing else named *.env is taken for one.
#   check-file-type.sh              the installed system's MIME database
#   check-file-type.sh FILE.xml     a database of its own made from FILE.xml
# Uses gio (libglib2.0-bin) and update-mime-database (shared-mime-info).
set -euo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ $# -ge 1 ]; then
  mkdir -p "$work/data/mime/packages"
  cp "$1" "$work/data/mime/packages/"
  update-mime-database "$work/data/mime" >/dev/null 2>&1
  export XDG_DATA_HOME="$work/data" XDG_DATA_DIRS=/usr/share
fi

# A world's header as the program writes it: signature, version 5, plain body.
printf 'ZYMO0C06\005\000\000\000\000\000\000\005' >"$work/svet.env"
cp "$work/svet.env" "$work/svet-bez-pripony"
printf 'DB_HOST=localhost\nDB_PORT=5432\n' >"$work/app.env"
head -c 4096 /dev/urandom >"$work/noise.env"
printf 'ZYMO0C05 not quite\n' >"$work/skoro.env"

failed=0
while read -r name expected; do
  type=$(gio info -a standard::content-type "$work/$name" |
    sed -n 's/^ *standard::content-type: //p')
  if [ "$expected" = zymora ] && [ "$type" != application/x-zymora-env ]; then
    echo "$name is typed $type, not as a world" >&2
    failed=1
  elif [ "$expected" = other ] && [ "$type" = application/x-zymora-env ]; then
    echo "$name is typed as a world" >&2
    failed=1
  fi
done <<'CASES'
svet.env zymora
svet-bez-pripony zymora
app.env other
noise.env other
skoro.env other
CASES
exit $failed
