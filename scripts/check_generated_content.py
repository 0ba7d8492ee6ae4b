#!/usr/bin/env python3
"""Regenerates every generated content file from its script and compares with content/.

Copies content/ to a temporary folder (make_game_scene.py reads the rig's cell template from
it), marks every copied file as old, runs each scripts/make_*.py into the copy, and takes the
files they touched as the generated set. Fails, listing them, on a generated file that differs
from the committed one, one that is not committed, and a committed file in a folder the scripts
own whole that no script writes any more. Nothing under content/ is changed.

    python3 scripts/check_generated_content.py [--root DIR] [--stampauthor FILE] [--keep]

--stampauthor names the authoring executable that make_game_scene.py runs to lay out the levels'
cells (default: the dev build's, build/dev/apps/stampauthor/stampauthor); it reaches the scripts as
$STAMPAUTHOR. --keep leaves the temporary folder in place and prints its path (to look at the
differences).
Python 3 standard library only.
"""
import argparse
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile
import time

# (script, where its output folder argument points inside the content folder)
GENERATORS = (
    ("make_hud_test_textures.py", ""),
    ("make_hud_test_scene.py", ""),
    ("make_game_props.py", ""),
    ("make_game_scene.py", ""),
    ("make_gallery_scene.py", ""),
    ("make_demo_sounds.py", "audio"),
    ("make_game_sounds.py", "audio"),
)

# Folders (inside content/) whose every file comes from a script: a file there that no script
# writes is a leftover. Sub-folders are included.
OWNED = (
    "gallery",
    "game/levels",
    "game/props",
    "game/ui",
    "hud_test",
    "prefabs/game",
    "prefabs/hud_test",
)


def files_under(folder):
    out = []
    for base, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            out.append(os.path.relpath(os.path.join(base, name), folder).replace(os.sep, "/"))
    return out


def owned(rel):
    return any(rel == o or rel.startswith(o + "/") for o in OWNED)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--stampauthor")
    parser.add_argument("--keep", action="store_true")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    content = os.path.join(root, "content")
    scripts = os.path.join(root, "scripts")

    tmp = tempfile.mkdtemp(prefix="regenerate_content_")
    try:
        copy = os.path.join(tmp, "content")
        shutil.copytree(content, copy)
        committed = files_under(content)
        for rel in committed:
            os.utime(os.path.join(copy, rel), (0, 0))  # touched by a script = newer than this

        env = dict(os.environ)
        if args.stampauthor:
            env["STAMPAUTHOR"] = os.path.abspath(args.stampauthor)
        failed = []
        for script, sub in GENERATORS:
            start = time.monotonic()
            run = subprocess.run([sys.executable, os.path.join(scripts, script), os.path.join(copy, sub)],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=env)
            print(f"{script}: {time.monotonic() - start:.1f} s")
            if run.returncode != 0:
                failed.append(f"{script} exited with {run.returncode}:\n{run.stderr}")
        if failed:
            print("\n".join(failed))
            return 1

        generated = [rel for rel in files_under(copy) if os.stat(os.path.join(copy, rel)).st_mtime > 0]
        generated_set = set(generated)
        differ = [r for r in generated if r in committed and not filecmp.cmp(os.path.join(copy, r), os.path.join(content, r), shallow=False)]
        committed_set = set(committed)
        uncommitted = [r for r in generated if r not in committed_set]
        leftover = [r for r in committed if owned(r) and r not in generated_set]

        for title, items in (("differs from its script's output (re-run the script and commit, or fix the script)", differ),
                             ("is generated but not committed", uncommitted),
                             ("is committed in a generated folder but no script writes it", leftover)):
            for r in items:
                print(f"content/{r} {title}")
        if args.keep:
            print("output kept in", copy)
        if differ or uncommitted or leftover:
            return 1
        print(f"{len(generated)} generated files match content/")
        return 0
    finally:
        if not args.keep:
            shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
