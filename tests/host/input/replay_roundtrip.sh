#!/bin/sh
# Replays a recording through the game and records again: the two files must be identical.
# usage: replay_roundtrip.sh GAME RECORDING WORKDIR
set -eu
game=$1 recording=$2 work=$3
mkdir -p "$work"
"$game" --headless --frames 20 --frame-dt 0.02 --seed 5 --data-dir "$work/data" \
  --replay-input "$recording" --record-input "$work/again.input"
cmp "$recording" "$work/again.input"
