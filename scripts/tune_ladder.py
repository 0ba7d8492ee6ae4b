#!/usr/bin/env python3
"""Plays the whole level ladder with the autoplay bot from a fresh save and writes a table of each
level's figures into docs/level-ladder.md; checks the ladder's pacing rules on the way.

One run plays every level in a row (upgrades bought as the bot goes, the rewarded refill never
taken: the figures are a player's who watches no ads, the same in every run). Then every playable level
from the fourth on is played once more on its own from a save without upgrades
(--autoplay-no-upgrades), to show it needs the upgrades bought earlier. The rules:

- level 1 takes under a minute;
- the first upgrade is bought during level 2;
- from level 4 on, every playable level takes under 3 minutes with the upgrades, and longer without;
- no playable level is shorter than the playable level two places before it.

    python3 scripts/tune_ladder.py [--exe PATH] [--frame-dt DT] [--out docs/level-ladder.md] [--jobs N]

Exits 1 when a rule fails (the table is written anyway). Python 3 standard library only.
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
LEVELS = 14
CAP_SECONDS = 3 * 60
FIRST_SECONDS = 60


def run(exe, data, args, dt):
    """Runs the game headless with the bot; returns the summary."""
    summary = os.path.join(data, "summary.json")
    # --autoplay-no-refill: the bot never takes the rewarded refill, so every tile comes from the
    # factory and a level's time does not hang on the ad network's fill draws (docs/level-ladder.md).
    cmd = [exe, "--headless", "--data-dir", data, "--autoplay", "--autoplay-no-refill", "--frame-dt", str(dt),
           "--seed", "1", "--summary", summary] + args
    with open(os.path.join(data, "run.log"), "w") as log:
        subprocess.run(cmd, stdout=log, stderr=subprocess.STDOUT, check=True)
    with open(summary) as f:
        return json.load(f)


def alone(exe, index, dt, cap):
    """Plays the level at list index `index` on its own, from a save without upgrades or money."""
    with tempfile.TemporaryDirectory(prefix="ladder_") as data:
        with open(os.path.join(data, "prefs.json"), "w") as f:
            json.dump({"version": 1, "values": {"PLAYER_ACHIEVED_LEVEL": {"t": "int", "v": index - 1}}}, f)
        with open(os.path.join(data, "SavedData.json"), "w") as f:
            json.dump({"income": 0, "savedUpgrades": [], "savedStampingZones": []}, f)
        s = run(exe, data, ["--levels", "1", "--autoplay-no-upgrades", "--seconds", str(cap)], dt)
    finished = s["levels"] and s["levels"][0]["index"] == index
    return s["levels"][0]["seconds"] if finished else None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", default=os.path.join(ROOT, "build/release/apps/stampgame/stampgame"))
    parser.add_argument("--frame-dt", default="0.0166667")
    parser.add_argument("--out", default=os.path.join(ROOT, "docs/level-ladder.md"))
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()
    dt = float(args.frame_dt)

    with tempfile.TemporaryDirectory(prefix="ladder_") as data:
        s = run(args.exe, data, ["--levels", str(LEVELS), "--seconds", "7200"], args.frame_dt)
    levels = s["levels"]
    if len(levels) != LEVELS:
        print(f"tune_ladder: only {len(levels)} of {LEVELS} levels finished", file=sys.stderr)
        return 1

    # Without upgrades, capped at twice the limit: past that the figure only says "too long".
    normal = [l for l in levels if not l["bonus"]]
    later = [l for k, l in enumerate(normal) if k >= 3]
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        bare = dict(zip([l["index"] for l in later],
                        pool.map(lambda l: alone(args.exe, l["index"], args.frame_dt, 2 * CAP_SECONDS), later)))

    failures = []
    if normal[0]["seconds"] >= FIRST_SECONDS:
        failures.append(f"level 1 takes {normal[0]['seconds']:.0f} s (limit {FIRST_SECONDS} s)")
    if normal[1]["upgrades_bought"] == 0:
        failures.append("no upgrade is bought during level 2")
    for k, l in enumerate(normal):
        n = k + 1
        if k >= 3:
            if l["seconds"] >= CAP_SECONDS:
                failures.append(f"level {n} takes {l['seconds']:.0f} s with upgrades (limit {CAP_SECONDS} s)")
            b = bare[l["index"]]
            if b is not None and b < CAP_SECONDS:
                failures.append(f"level {n} takes only {b:.0f} s without upgrades")
        if k >= 2 and l["seconds"] < normal[k - 2]["seconds"]:
            failures.append(f"level {n} ({l['seconds']:.0f} s) is shorter than level {n - 2} "
                            f"({normal[k - 2]['seconds']:.0f} s)")

    lines = [
        "# The level ladder",
        "",
        "Written by `scripts/tune_ladder.py` (the bot plays the whole ladder from a fresh save, "
        f"`--frame-dt {args.frame_dt} --seed 1`); regenerate it after changing levels, costs or capacities.",
        "Seconds are game time from the level's creation to its end. *Alone* is the same level played from a",
        "save without upgrades (`--autoplay-no-upgrades`, stopped at "
        f"{2 * CAP_SECONDS} s: `>` means it did not finish). The bot's seconds split its time between",
        "driving to the factory, loading on the pad, stamping and the upgrade station.",
        "",
        "Pacing rules: level 1 under a minute; the first upgrade bought in level 2; from level 4 on, under",
        "3 minutes with the upgrades bought earlier and longer without; no playable level shorter than the",
        "playable level two places before it (bonus levels are short runs and not counted).",
        "",
        "The bot never takes the rewarded refill in these runs (`--autoplay-no-refill`): the factory loads",
        "every tile. With the refill taken whenever an ad is ready, a level whose refills all hit skips the",
        "factory and takes a third to a quarter of the time of one whose refills miss, and which levels hit",
        "depends on the stand-in network's fill draws over the whole ladder (a change to one level moved the",
        "others' figures). Without it the table is the same in every run and shows the pace of a player who",
        "watches no ads, the slowest a player goes: the rules must hold for that player, and each refill an",
        "ad-watching player takes only shortens a level (the 6-second ad instead of a drive and a load).",
        "",
        "| # | level | cells | seconds | alone | earned | spent | upgrades | to factory | loading | stamping | station |",
        "|---|---|---|---|---|---|---|---|---|---|---|---|",
    ]
    for pos, l in enumerate(levels, start=1):
        b = bare.get(l["index"], "")
        alone_text = "" if b == "" else (f"> {2 * CAP_SECONDS}" if b is None else f"{b:.0f}")
        bs = l.get("bot_seconds", {})
        lines.append(f"| {pos} | {l['name']} | {l['cells']} | {l['seconds']:.0f} | {alone_text} | {l['money_earned']} | "
                     f"{l['money_spent']} | {l['upgrades_bought']} | {bs.get('to_factory', 0):.0f} | "
                     f"{bs.get('loading', 0):.0f} | {bs.get('stamping', 0):.0f} | {bs.get('station', 0):.0f} |")
    ups = ", ".join(f"{k} {v}" for k, v in sorted(s["upgrade_levels"].items()))
    lines += ["", f"Upgrade levels at the end: {ups}. Whole ladder: {s['game_seconds']:.0f} s of game time, "
              f"{s['cells_stamped']} cells, {s['money_spent']} spent on {s['upgrades_bought']} upgrades.", ""]
    lines += ["All pacing rules hold." if not failures else "Pacing rules that fail:", ""]
    lines += [f"- {f}" for f in failures]
    with open(args.out, "w") as f:
        f.write("\n".join(lines).rstrip() + "\n")
    print("\n".join(lines))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
