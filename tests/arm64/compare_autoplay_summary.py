#!/usr/bin/env python3
"""The game's logic on 64-bit ARM against the build machine's: the same autoplay run (three levels,
fixed frame time and seed, fresh data folders) by the native executable and by the arm64 one under
qemu-user, and their summaries compared with the machine's own figures (wall time, frame costs,
peak memory) taken out. Any other difference fails the test, with both values named.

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
    if diff:
        print("the arm64 run differs from the native one:")
        print("\n".join(diff))
        return 1
    print(f"same summary on arm64: {a.get('levels_finished')} levels, money {a.get('money')}, "
          f"{a.get('frames')} frames")
    return 0


if __name__ == "__main__":
    sys.exit(main())
