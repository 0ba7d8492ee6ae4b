#!/usr/bin/env python3
"""Writes the WAV reader's seed corpus (tests/fuzz/corpus/wav): one small file per encoding and
chunk layout the reader handles. Deterministic; run again after changing a recipe."""
import math
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "wav")


def chunk(tag, body):
    pad = b"\0" if len(body) % 2 else b""
    return tag + struct.pack("<I", len(body)) + body + pad


def fmt_chunk(fmt, channels, rate, bits, extensible=False):
    align = channels * bits // 8
    body = struct.pack("<HHIIHH", 0xFFFE if extensible else fmt, channels, rate, rate * align, align, bits)
    if extensible:
        guid_tail = b"\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71"
        body += struct.pack("<HHIH", 22, bits, 0x3 if channels == 2 else 0x4, fmt) + guid_tail
    return chunk(b"fmt ", body)


def wav(*chunks):
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def tone(n, channels):
    return [0.8 * math.sin(2 * math.pi * i / 16 + c) for i in range(n) for c in range(channels)]


def pcm(samples, bits):
    if bits == 8:
        return bytes(int(round(s * 127)) + 128 for s in samples)
    if bits == 16:
        return b"".join(struct.pack("<h", int(round(s * 32767))) for s in samples)
    if bits == 24:
        return b"".join(struct.pack("<i", int(round(s * 8388607)))[:3] for s in samples)
    return b"".join(struct.pack("<i", int(round(s * 2147483647))) for s in samples)


def main():
    os.makedirs(OUT, exist_ok=True)
    files = {
        "pcm8_mono.wav": wav(fmt_chunk(1, 1, 8000, 8), chunk(b"data", pcm(tone(33, 1), 8))),
        "pcm16_stereo.wav": wav(fmt_chunk(1, 2, 48000, 16), chunk(b"data", pcm(tone(32, 2), 16))),
        "pcm24_mono.wav": wav(fmt_chunk(1, 1, 44100, 24), chunk(b"data", pcm(tone(32, 1), 24))),
        "pcm32_stereo.wav": wav(fmt_chunk(1, 2, 22050, 32), chunk(b"data", pcm(tone(16, 2), 32))),
        "float32_mono.wav": wav(fmt_chunk(3, 1, 48000, 32),
                                chunk(b"data", b"".join(struct.pack("<f", s) for s in tone(24, 1) + [2.0, -3.0]))),
        "extensible16_stereo.wav": wav(fmt_chunk(1, 2, 48000, 16, extensible=True),
                                       chunk(b"data", pcm(tone(16, 2), 16))),
        # An odd-sized chunk before the data (padded to even), and a trailing partial frame.
        "list_chunk_odd.wav": wav(fmt_chunk(1, 2, 16000, 16), chunk(b"LIST", b"INFOabc"),
                                  chunk(b"data", pcm(tone(8, 2), 16) + b"\x01")),
        "empty_data.wav": wav(fmt_chunk(1, 1, 48000, 16), chunk(b"data", b"")),
    }
    for name, data in files.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
