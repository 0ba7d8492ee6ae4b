#!/usr/bin/env python3
"""Plays N levels with the autoplay bot, headless, and checks that resident memory stays flat.

The game logs `run.memory` after every finished level when STAMPGAME_LOG_MEMORY=1 is set: the
resident kilobytes and the C allocator's live heap. The soak compares resident memory after level
--from (default 10) with the last level's and fails when it grew more than --max-growth percent.
The live heap and the world's object count are reported beside it: resident memory up while the
heap stays flat is allocator fragmentation, both up together is memory the game holds on to.

Some growth is the game's own: without a save the bot keeps buying across passes of the ladder,
and every stamp head it buys (up to the vehicle's 100) is a few more objects, a HUD icon and their
heap. Between levels 16 and 30 of a run at --frame-dt 0.05 the heads go from 28 to 41, about
100 objects and 0.4 MB of heap; resident memory moved by +1.4 % to +3.6 % over repeated runs of
that stretch, by how the allocator's free space happened to lie.

  soak_test.py GAME [--levels N] [--from L] [--max-growth PCT] [--frame-dt DT] [--seed N]
               [--timeout S] [--content DIR] [--log FILE]

The long form (by hand, release build): --levels 100 --frame-dt 0.0166667 --seed 1, under 1 %.
Prints one summary line; exit status 1 when the run failed, stalled or grew too much.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
import time

MEMORY_LINE = re.compile(r"run\.memory: (\d+) kB resident after (\d+) levels(?: \((\d+) kB heap in use(?:, (\d+) objects)?\))?")


def parse_memory(log_text):
    """{levels finished: (resident kB, heap kB or None, world objects or None)} from the run.memory lines."""
    out = {}
    for m in MEMORY_LINE.finditer(log_text):
        out[int(m.group(2))] = (int(m.group(1)), int(m.group(3)) if m.group(3) else None,
                                int(m.group(4)) if m.group(4) else None)
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("game")
    ap.add_argument("--levels", type=int, default=100)
    ap.add_argument("--from", dest="first", type=int, default=10, help="level whose memory is the baseline")
    ap.add_argument("--max-growth", type=float, default=1.0, help="percent of resident memory")
    ap.add_argument("--frame-dt", default="0.0166667")
    ap.add_argument("--seed", default="1")
    ap.add_argument("--timeout", type=float, default=900.0, help="wall seconds before the run counts as stalled")
    ap.add_argument("--content", help="content folder (default: the game's own)")
    ap.add_argument("--log", help="also write the run's log to this file")
    a = ap.parse_args()
    if not 1 <= a.first < a.levels:
        ap.error("--from must be at least 1 and below --levels")

    with tempfile.TemporaryDirectory(prefix="soak-") as tmp:
        summary_path = os.path.join(tmp, "summary.json")
        cmd = [a.game, "--headless", "--no-save", "--autoplay", "--levels", str(a.levels), "--frame-dt", a.frame_dt,
               "--seed", a.seed, "--summary", summary_path]
        if a.content:
            cmd += ["--content", a.content]
        env = dict(os.environ, STAMPGAME_LOG_MEMORY="1")
        start = time.monotonic()
        try:
            run = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                 errors="replace", timeout=a.timeout)
        except subprocess.TimeoutExpired as e:
            text = e.stdout if isinstance(e.stdout, str) else (e.stdout or b"").decode(errors="replace")
            done = max(parse_memory(text), default=0)
            print(f"soak: FAIL stalled: {done} of {a.levels} levels in {a.timeout:.0f} s; last lines:")
            print("\n".join(text.splitlines()[-15:]))
            return 1
        wall = time.monotonic() - start
        if run.returncode != 0:
            print(f"soak: FAIL exit status {run.returncode}; last lines:")
            print("\n".join(run.stdout.splitlines()[-15:]))
            return 1
        with open(summary_path, encoding="utf-8") as f:
            summary = json.load(f)
    if a.log:
        with open(a.log, "w", encoding="utf-8") as f:
            f.write(run.stdout)

    memory = parse_memory(run.stdout)
    finished = summary.get("levels_finished")
    missing = [n for n in (a.first, a.levels) if n not in memory]
    if finished != a.levels or missing:
        print(f"soak: FAIL {finished} levels finished, no run.memory line after level(s) {missing}")
        return 1
    (rss0, heap0, objects0), (rss1, heap1, objects1) = memory[a.first], memory[a.levels]
    growth = 100.0 * (rss1 - rss0) / rss0
    heap = f", heap {heap0} -> {heap1} kB" if heap0 is not None and heap1 is not None else ""
    if objects0 is not None and objects1 is not None:
        heap += f", {objects0} -> {objects1} objects"
    verdict = "ok" if growth < a.max_growth else "FAIL"
    print(f"soak: {verdict} {a.levels} levels in {wall:.1f} s: resident {rss0} kB after level {a.first} -> "
          f"{rss1} kB after level {a.levels} ({growth:+.2f} %, limit {a.max_growth} %){heap}; "
          f"peak {summary.get('peak_memory_mb', 0):.1f} MB, {summary.get('frames')} frames")
    return 0 if verdict == "ok" else 1


if __name__ == "__main__":
    sys.exit(main())
