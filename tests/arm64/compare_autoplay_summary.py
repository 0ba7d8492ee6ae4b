#!/usr/bin/env python3
"""The game's logic on 64-bit ARM against the build machine's: the same autoplay run (three levels,
fixed frame time and seed, fresh data folders) by the native executable and by the arm64 one under
qemu-user, and their summaries compared with the machine's own figures (wall time, frame costs,
peak memory) taken out. The outcome (levels finished, money, upgrades, cells, each level's cells,
earnings and spending) must be the same; a difference fails the test with both values named.
How long play took (game seconds, frames, each level's seconds and the bot's, the per-frame render
figures) is printed when it differs but does not fail: the arm64 build's floating point (another
compiler, Bullet's fused multiply-adds) moves the vehicle by a last bit or so, which adds up over
minutes of play.

usage: compare_autoplay_summary.py NATIVE_EXE WORK_DIR -- EMULATOR... ARM64_EXE
"""
import json
import shutil
import subprocess
import sys
from pathlib import Path

# What depends on the machine and not on the game's logic.
MACHINE_FIGURES = ("wall_seconds", "frame_ms", "peak_memory_mb")
RUN = ["--headless", "--autoplay", "--levels", "3", "--seconds", "900", "--frame-dt", "0.0166667",
       "--seed", "1", "--summary", "-"]


def run(command, data_dir):
    shutil.rmtree(data_dir, ignore_errors=True)
    done = subprocess.run(command + RUN + ["--data-dir", str(data_dir)], capture_output=True, text=True,
                          timeout=1200, check=False)
    if done.returncode != 0:
        sys.exit(f"{command[-1]} exited with {done.returncode}:\n{done.stderr[-4000:]}")
    # The summary is the last JSON object on stdout.
    start = done.stdout.find("{")
    if start < 0:
        sys.exit(f"{command[-1]} printed no summary:\n{done.stdout[-2000:]}")
    summary = json.loads(done.stdout[start:])
    for key in MACHINE_FIGURES:
        summary.pop(key, None)
    return summary


def differences(a, b, path=""):
    if isinstance(a, dict) and isinstance(b, dict):
        for key in sorted(set(a) | set(b)):
            yield from differences(a.get(key), b.get(key), f"{path}.{key}" if path else key)
    elif isinstance(a, list) and isinstance(b, list) and len(a) == len(b):
        for i, (x, y) in enumerate(zip(a, b)):
            yield from differences(x, y, f"{path}[{i}]")
    elif a != b:
        yield f"{path}: native {json.dumps(a)}, arm64 {json.dumps(b)}"


def is_duration(path):
    leaf = path.split(".")[-1].split("[")[0]
    return path.startswith("render.") or leaf in ("frames", "game_seconds", "seconds") or ".bot_seconds." in path


def main():
    if len(sys.argv) < 5 or "--" not in sys.argv:
        sys.exit(__doc__)
    split = sys.argv.index("--")
    native, work = sys.argv[1], Path(sys.argv[2])
    emulated = sys.argv[split + 1:]
    work.mkdir(parents=True, exist_ok=True)
    a = run([native], work / "data-native")
    b = run(emulated, work / "data-arm64")
    diff = list(differences(a, b))
    durations = [d for d in diff if is_duration(d.split(":")[0])]
    outcome = [d for d in diff if d not in durations]
    if durations:
        print("durations differ (not failing):")
        print("\n".join(durations))
    if outcome:
        print("the arm64 run's outcome differs from the native one:")
        print("\n".join(outcome))
        return 1
    print(f"same outcome on arm64: {a.get('levels_finished')} levels, money {a.get('money')}, "
          f"{a.get('frames')} frames")
    return 0


if __name__ == "__main__":
    sys.exit(main())
