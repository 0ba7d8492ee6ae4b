#!/usr/bin/env python3
"""Kills a real autoplay run of the game with SIGKILL at random moments, restarts it after every
kill, and checks that no progress is lost.

Each round: the game plays on from the data folder (--autoplay, headless, fixed frame step) while
the save file and the preference store are polled; after a random wall-clock delay it is killed
with SIGKILL; a short restart without the bot then shows what the next start makes of the files.
A loss is any of:
  - a save or preference file that does not parse (or a start that reports one corrupt);
  - a cell stamped in a saved state that is neither in the record after the kill (same level,
    still unfinished) nor in a level the reached level says is finished;
  - a restart that does not show the saved cells of its level stamped, or starts another level
    than the one after the reached level;
  - saved money (income plus what the saved upgrades cost) that went down, or below the money
    saved at the end of the previous level plus one unit per saved cell (a cell saved unpaid);
  - files at rest whose money pays for more cells of the unfinished level than the record holds
    (cells dropped from the record while the reached level did not say the level was finished).

  progress_kill_test.py GAME CONTENT_DIR [--kills N] [--max-delay S] [--seed N] [--work DIR]

Prints one summary line; exit status 1 when anything was lost.
"""
import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

FRAME_DT = "0.0166667"


def load_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def level_zones(content):
    """Zone names per level index, from the game scene's level list."""
    levels = load_json(os.path.join(content, "game/levels/levels.json"))["levelAssets"]
    out = []
    for asset_path in levels:
        asset = load_json(os.path.join(content, asset_path))
        prefab = load_json(os.path.join(content, asset["levelPrefab"]["prefab"]))["prefab"]
        names = []
        for c in prefab.get("components", []):
            for z in c.get("stampingZones", []) or []:
                names.append(z["object"].rsplit("/", 1)[-1])
        out.append(names)
    return out


def upgrade_prices(content):
    """(name, startCost, compoundRate, costEvaluationType) of every upgrade button in the game scene."""
    scene = load_json(os.path.join(content, "scenes/game.scene.json"))
    found = []
    stack = list(scene["objects"])
    while stack:
        o = stack.pop()
        stack.extend(o.get("children", []))
        for c in o.get("components", []):
            if c.get("type") == "UpgradeButton":
                name = o["name"][: o["name"].find("Button")]
                found.append((name, c.get("startCost", 0), c.get("compoundRate", 0.0),
                              c.get("costEvaluationType", "Simple")))
    return found


def spent_on(save, prices):
    import struct

    def f32(x):
        return struct.unpack("f", struct.pack("f", x))[0]

    spent = 0
    levels = {u["name"]: u["level"] for u in save.get("savedUpgrades", [])}
    for name, start, rate, kind in prices:
        for lv in range(1, levels.get(name, 1)):
            if kind == "Compound":  # in 32-bit floats, as the game prices them (60 * 1.3f is 77.99...)
                growth = f32(f32(1.0 + f32(rate)) ** (lv - 1))
                spent += int(f32(f32(start) * growth))
            else:
                spent += start * lv
    return spent


class Files:
    def __init__(self, data):
        self.save = os.path.join(data, "SavedData.json")
        self.prefs = os.path.join(data, "prefs.json")

    def read(self):
        """(save or None, reached level, problem or None); files are replaced by rename, so whole."""
        problem = None
        save = None
        reached = -1
        try:
            with open(self.save, "rb") as f:
                save = json.loads(f.read().decode("utf-8"))
            if not isinstance(save, dict) or not isinstance(save.get("income"), int):
                problem, save = "save of the wrong shape", None
        except FileNotFoundError:
            pass
        except (ValueError, UnicodeDecodeError) as e:
            problem = f"save does not parse: {e}"
        try:
            prefs = load_json(self.prefs)
            reached = prefs["values"].get("PLAYER_ACHIEVED_LEVEL", {"v": -1})["v"]
        except FileNotFoundError:
            pass
        except (ValueError, KeyError, TypeError) as e:
            problem = f"prefs do not parse: {e}"
        return save, reached, problem

    def version(self):
        try:
            st = os.stat(self.save)
            return (st.st_ino, st.st_mtime_ns, st.st_size)
        except FileNotFoundError:
            return None


class Cells(dict):
    """A record's cells by zone; `finished` is the checker's finished count when it was seen, which
    places each zone's level in the run (the list of levels wraps)."""

    def __init__(self, cells, finished):
        super().__init__(cells)
        self.finished = finished


class Checker:
    def __init__(self, zones_by_level, prices):
        self.zones = zones_by_level
        self.count = len(zones_by_level)
        self.level_of = {z: i for i, names in enumerate(zones_by_level) for z in names}
        self.prices = prices
        self.finished = 0  # levels finished since the first start (absolute; the list wraps)
        self.money = 0  # highest saved money seen
        self.money_at_level_end = {}  # absolute level -> highest money seen while its cells were saved
        self.losses = []
        self.money_lags = []  # saved states whose money lags their saved cells
        self.level_base = {}  # absolute level -> money saved when it began (from files at rest)

    def placed(self, level, finished):
        """The absolute number of `level` in a record seen when `finished` levels were finished: the
        current level, or else a finished one whose cells the record still held (no record holds a
        later level's cells)."""
        if level == finished % self.count:
            return finished
        a = finished - 1
        while a % self.count != level:
            a -= 1
        return a

    def absolute(self, level):
        """The absolute number of `level` when it is the current one or later: the first not finished."""
        a = self.finished
        while a % self.count != level:
            a += 1
        return a

    def reached_to_finished(self, reached):
        """Advances the finished count to agree with a reached level read from disk."""
        target = (reached + 1) % self.count
        while self.finished % self.count != target:
            self.finished += 1

    def cells(self, save):
        """{zone: set(indexes)} of a record, with the finished count it was seen at."""
        return Cells({z["name"]: set(z["stampedIndexes"]) for z in save.get("savedStampingZones", [])}, self.finished)

    def note_state(self, save, where):
        """Money checks on one saved state seen; returns its cells by zone."""
        earned = save["income"] + spent_on(save, self.prices)
        if earned < self.money:
            self.losses.append(f"{where}: saved money {earned} below {self.money} saved before")
        self.money = max(self.money, earned)
        cells = self.cells(save)
        current = [z for z in cells if z in self.level_of and self.absolute(self.level_of[z]) == self.finished]
        if current:
            a = self.finished
            base = self.money_at_level_end.get(a - 1, 0 if a == 0 else None)
            paid = sum(len(cells[z]) for z in current)
            if base is not None and earned < base + paid:
                self.money_lags.append(f"{where}: saved money {earned} below {base} + {paid} saved cells")
            self.money_at_level_end[a] = max(self.money_at_level_end.get(a, 0), earned)
        return cells

    def check_paid_cells_kept(self, save, where):
        """On files at rest: money paid for cells of the unfinished level that the record lacks
        means those cells were dropped (one unit per cell)."""
        earned = save["income"] + spent_on(save, self.prices)
        cells = self.cells(save)
        a = self.finished
        current = sum(len(v) for z, v in cells.items()
                      if z in self.level_of and self.absolute(self.level_of[z]) == a)
        base = self.level_base.setdefault(a, earned - current)
        if earned > base + current:
            self.losses.append(f"{where}: {earned - base - current} paid cells of level {a % self.count} "
                               "are neither in the record nor in a finished level")

    def check_kept(self, before, after, where):
        """Every cell in `before` (seen when `before.finished` levels were finished) is in `after`
        or in a level finished since."""
        for zone, indexes in before.items():
            if zone not in self.level_of:
                self.losses.append(f"{where}: zone {zone} is in no level")
                continue
            if self.placed(self.level_of[zone], before.finished) < self.finished:
                continue
            missing = indexes - after.get(zone, set())
            if missing:
                self.losses.append(f"{where}: {len(missing)} cells of {zone} lost (level {self.level_of[zone]} not finished)")


def run(args):
    content = args.content
    zones = level_zones(content)
    checker = Checker(zones, upgrade_prices(content))
    rng = random.Random(args.seed)
    work = args.work or tempfile.mkdtemp(prefix="progress-kill-")
    os.makedirs(work, exist_ok=True)
    data = os.path.join(work, "data")
    shutil.rmtree(data, ignore_errors=True)
    files = Files(data)
    base = [args.game, "--headless", "--frame-dt", FRAME_DT, "--data-dir", data, "--content", content]
    writes = 0
    kills = 0
    restarts = 0
    last_cells = Cells({}, 0)
    timeline = []
    for round_no in range(args.kills):
        seed = str(rng.randrange(1, 1 << 30))
        delay = rng.uniform(0.02, args.max_delay)
        log = open(os.path.join(work, "run.log"), "wb")
        p = subprocess.Popen(base + ["--autoplay", "--seed", seed, "--seconds", "3600"], stdout=log, stderr=log)
        seen = files.version()
        deadline = time.monotonic() + delay
        while time.monotonic() < deadline:
            v = files.version()
            if v != seen:
                seen = v
                writes += 1
                save, reached, problem = files.read()
                if problem:
                    checker.losses.append(f"round {round_no}: while running: {problem}")
                elif save is not None:
                    checker.reached_to_finished(reached)
                    last_cells = checker.note_state(save, f"round {round_no} (running)")
            time.sleep(0.002)
        p.send_signal(signal.SIGKILL)
        p.wait()
        log.close()
        kills += 1
        if p.returncode != -signal.SIGKILL:
            checker.losses.append(f"round {round_no}: the run ended on its own ({p.returncode}) before the kill")

        save, reached, problem = files.read()
        if problem:
            checker.losses.append(f"round {round_no}: after the kill: {problem}")
            break
        if save is None:
            continue  # killed before the first save
        checker.reached_to_finished(reached)
        after = checker.note_state(save, f"round {round_no} (after kill)")
        checker.check_paid_cells_kept(save, f"round {round_no} (after kill)")
        checker.check_kept(last_cells, after, f"round {round_no}")
        last_cells = after
        timeline.append((reached, sum(len(v) for v in after.values())))

        # The restart: which level it starts and what it restores, seen in its summary.
        summary_path = os.path.join(work, "restart.json")
        out = subprocess.run(base + ["--seed", "1", "--frames", "12", "--summary", summary_path],
                             capture_output=True, text=True, timeout=120)
        restarts += 1
        if out.returncode != 0:
            checker.losses.append(f"round {round_no}: restart exited {out.returncode}: {out.stderr[-400:]}")
            continue
        if "save.corrupt" in out.stderr or "prefs.corrupt" in out.stderr:
            checker.losses.append(f"round {round_no}: restart found a corrupt file")
        summary = load_json(summary_path)
        want = (reached + 1) % checker.count
        if summary["current_level_index"] != want:
            checker.losses.append(f"round {round_no}: restart plays level {summary['current_level_index']}, not {want}")
        shown = {z["name"]: z["stamped"] for z in summary["zones"]}
        for zone, indexes in after.items():
            if zone in shown and shown[zone] < len(indexes):
                checker.losses.append(f"round {round_no}: restart shows {shown[zone]} of {len(indexes)} saved cells of {zone}")
        save, reached, problem = files.read()
        if problem:
            checker.losses.append(f"round {round_no}: after the restart: {problem}")
            break
        if save is not None:
            checker.reached_to_finished(reached)
            after_restart = checker.note_state(save, f"round {round_no} (restart)")
            checker.check_kept(last_cells, after_restart, f"round {round_no} (restart)")
            last_cells = after_restart

    checker.losses.extend(checker.money_lags)
    for line in checker.losses[:20]:
        print("LOST:", line)
    for line in checker.money_lags[:5]:
        print("MONEY LAG:", line)
    print(f"progress kill test: {kills} kills, {restarts} restarts, {writes} save writes seen, "
          f"{checker.finished} levels finished, final money {checker.money}, {len(checker.losses)} losses, "
          f"{len(checker.money_lags)} saved states with money below their cells")
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if checker.losses else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("game")
    ap.add_argument("content")
    ap.add_argument("--kills", type=int, default=1000)
    ap.add_argument("--max-delay", type=float, default=1.5, help="longest run before a kill, wall seconds")
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--work", default=None, help="keep the data folder and logs here")
    args = ap.parse_args()
    if args.seed is None:
        args.seed = random.randrange(1 << 30)
    print(f"seed {args.seed}")
    sys.stdout.flush()
    sys.exit(run(args))


if __name__ == "__main__":
    main()
