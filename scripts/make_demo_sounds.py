#!/usr/bin/env python3
"""Writes the demo's short sounds under content/audio/ (16-bit mono PCM WAV, 48 kHz).

Synthesised here so the repository carries no downloaded audio. Run again after changing a recipe;
the output is deterministic.
"""
import math
import os
import struct
import sys

RATE = 48000


def envelope(t, length, attack=0.004):
    a = min(1.0, t / attack)
    r = max(0.0, 1.0 - t / length)
    return a * r * r


def click(t):
    # A short knock: a falling sine with a little noise-free overtone.
    f = 900.0 * (1.0 - 0.5 * t / 0.08)
    return 0.6 * envelope(t, 0.08) * (math.sin(2 * math.pi * f * t) + 0.3 * math.sin(2 * math.pi * 2.7 * f * t))


def chime(t):
    # Two bell partials a fifth apart.
    return 0.35 * envelope(t, 0.6, 0.01) * (math.sin(2 * math.pi * 660 * t) + 0.6 * math.sin(2 * math.pi * 990 * t))


def loop(t):
    # A soft chord that repeats seamlessly every 2 s (whole cycles of every partial).
    return 0.12 * (math.sin(2 * math.pi * 220 * t) + math.sin(2 * math.pi * 277.5 * t) + math.sin(2 * math.pi * 330 * t))


SOUNDS = {"click.wav": (click, 0.08), "chime.wav": (chime, 0.6), "music_loop.wav": (loop, 2.0)}


def write_wav(path, samples):
    data = b"".join(struct.pack("<h", max(-32767, min(32767, round(s * 32767)))) for s in samples)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    fmt = b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
    with open(path, "wb") as f:
        f.write(header + fmt + b"data" + struct.pack("<I", len(data)) + data)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "audio")
    out = sys.argv[1] if len(sys.argv) > 1 else root
    os.makedirs(out, exist_ok=True)
    for name, (fn, seconds) in SOUNDS.items():
        n = int(seconds * RATE)
        write_wav(os.path.join(out, name), [fn(i / RATE) for i in range(n)])
        print(os.path.join(out, name))


if __name__ == "__main__":
    main()
