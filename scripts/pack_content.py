#!/usr/bin/env python3
"""Packs a content folder into a zip archive that stampgame reads with --content FILE.

    scripts/pack_content.py [CONTENT_DIR] OUTPUT.zip

The archive is deterministic: the same files give the same bytes. Entries are the folder's
regular files, named by their content path ("scenes/game.scene.json"), sorted, with one fixed
timestamp, fixed permissions and no folder entries. The limits are the game's own
(host/content/content_source.h): at most 65536 entries, at most 64 MiB per file.
"""

import os
import sys
import zipfile

MAX_ENTRIES = 65536
MAX_FILE_BYTES = 64 * 1024 * 1024
# The earliest time a zip header can hold.
FIXED_TIME = (1980, 1, 1, 0, 0, 0)
# A regular file, rw-r--r--, in the upper 16 bits as Unix zip tools write it.
FILE_ATTRIBUTES = (0o100644 & 0xFFFF) << 16


def content_files(root):
    """The content paths of every regular file under root, sorted."""
    paths = []
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        for name in files:
            full = os.path.join(folder, name)
            if not os.path.isfile(full):
                continue
            rel = os.path.relpath(full, root)
            paths.append(rel.replace(os.sep, "/"))
    return sorted(paths)


def pack(root, output):
    paths = content_files(root)
    if len(paths) > MAX_ENTRIES:
        raise SystemExit(f"pack_content: {root}: {len(paths)} files, more than the {MAX_ENTRIES} an archive may hold")
    tmp = output + ".tmp"
    with zipfile.ZipFile(tmp, "w") as archive:
        for path in paths:
            with open(os.path.join(root, path), "rb") as f:
                data = f.read()
            if len(data) > MAX_FILE_BYTES:
                raise SystemExit(f"pack_content: {path}: larger than {MAX_FILE_BYTES} bytes")
            info = zipfile.ZipInfo(path, date_time=FIXED_TIME)
            info.create_system = 3  # Unix, whatever machine packs it
            info.external_attr = FILE_ATTRIBUTES
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data, compresslevel=9)
    os.replace(tmp, output)
    return len(paths)


def main(argv):
    if len(argv) == 2:
        root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
        output = argv[1]
    elif len(argv) == 3:
        root, output = argv[1], argv[2]
    else:
        print("usage: pack_content.py [CONTENT_DIR] OUTPUT.zip", file=sys.stderr)
        return 2
    if not os.path.isdir(root):
        print(f"pack_content: {root} is not a folder", file=sys.stderr)
        return 2
    count = pack(root, output)
    print(f"pack_content: {count} files from {os.path.normpath(root)} into {output}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
