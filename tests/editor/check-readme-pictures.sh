#!/bin/sh
# Renders the README's pictures with the snapshot tool and compares them, byte for byte, with
# the committed ones: the rendering is the same from run to run and from compiler to compiler,
# so any difference means the drawing changed and the pictures were not made again.
#   check-readme-pictures.sh SNAPSHOT_TOOL COMMITTED_FOLDER SCRATCH_FOLDER
set -eu
tool=$1
committed=$2
rendered=$3

rm -rf "$rendered"
"$tool" "$rendered" >/dev/null
status=0
for picture in "$rendered"/*.png; do
    name=$(basename "$picture")
    if ! cmp -s "$picture" "$committed/$name"; then
        echo "$committed/$name is not what the snapshot tool renders now ($picture)"
        status=1
    fi
done
[ "$status" -eq 0 ] || echo "Make them again with: build/tests/editor/veyrun_editor_snapshot docs"
exit "$status"
