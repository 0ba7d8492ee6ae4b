#!/usr/bin/env bash
# content_archive.sh GAME ARCHIVE CONTENT_DIR PACKER WORK: the game plays the same from the packed
# archive as from the folder, and the packer gives the same bytes every time.
#   1. three autoplay levels from the folder and from the archive, each with a fresh data folder:
#      the summaries are equal once the wall-clock figures are dropped;
#   2. the archive packed again is byte for byte the one the build made;
#   3. an archive cut short is refused as bad content (exit 3) with a message naming the file.
set -euo pipefail
game=$1; archive=$2; content=$3; packer=$4; work=$5
rm -rf "$work"; mkdir -p "$work"

play() {  # play NAME CONTENT
  "$game" --headless --autoplay --levels 3 --seconds 900 --frame-dt 0.0166667 --seed 1 --content "$2" \
    --data-dir "$work/data-$1" --summary "$work/$1.json" >"$work/$1.log" 2>&1 ||
    { echo "the run from $2 failed:"; cat "$work/$1.log"; exit 1; }
}
play folder "$content"
play archive "$archive"
python3 - "$work/folder.json" "$work/archive.json" <<'EOF'
import json, sys
def figures(path):
    d = json.load(open(path))
    for k in ("wall_seconds", "frame_ms", "peak_memory_mb"):
        d.pop(k, None)
    return d
a, b = figures(sys.argv[1]), figures(sys.argv[2])
if a != b:
    print("the summaries differ:\n folder  %s\n archive %s" % (a, b))
    sys.exit(1)
if a.get("levels_finished") != 3:
    print("the runs did not finish three levels: %s" % a)
    sys.exit(1)
EOF
grep -q "from archive $archive" "$work/archive.log" || { echo "the archive run did not read the archive"; exit 1; }

python3 "$packer" "$content" "$work/again.zip" >/dev/null
cmp "$archive" "$work/again.zip" || { echo "packing the same content twice gave different bytes"; exit 1; }

head -c $(( $(stat -c %s "$archive") / 2 )) "$archive" >"$work/cut.zip"
set +e
out=$("$game" --headless --content "$work/cut.zip" --frames 1 --data-dir "$work/data-cut" 2>&1); status=$?
set -e
if [ "$status" -ne 3 ] || ! grep -q "cut.zip: not a readable content archive" <<<"$out"; then
  echo "a cut archive gave status $status:"; echo "$out"; exit 1
fi
echo "folder and archive play the same; packing is deterministic; a cut archive is refused"
