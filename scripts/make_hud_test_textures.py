#!/usr/bin/env python3
"""Draws the HUD test scene's pictures (the zone's floor tile, money coin, toggle, milestone,
bar and button shapes) as PNGs under content/hud_test/textures/, with their texture assets.

Standard library only: each shape is a signed-distance function sampled 4x4 per pixel, so edges
are smooth without an image library. Icons meant to be tinted by their Image colour are white.

    python3 scripts/make_hud_test_textures.py [content-dir]
"""
import json
import math
import multiprocessing
import os
import struct
import sys
import zlib

SS = 4  # samples per pixel along each axis


def write_png(path, w, h, rgba):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        raw.extend(rgba[y * w * 4:(y + 1) * w * 4])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def render_rows(w, shade, y0, y1):
    """Rows y0..y1 (exclusive) of a w-pixel-wide picture: RGBA bytes, straight alpha."""
    out = bytearray(w * (y1 - y0) * 4)
    for py in range(y0, y1):
        for px in range(w):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    r, g, b, a = shade(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SS * SS
            a = acc[3] / n
            i = ((py - y0) * w + px) * 4
            if a > 0:
                out[i:i + 4] = bytes(int(round(min(1.0, c / acc[3]) * 255)) for c in acc[:3]) + bytes([int(round(a * 255))])
    return out


def render_jobs():
    """Processes a picture is drawn with: STAMP_GEN_JOBS, else the CPUs this process may use."""
    if "fork" not in multiprocessing.get_all_start_methods():
        return 1
    jobs = os.environ.get("STAMP_GEN_JOBS")
    if jobs:
        return max(1, min(64, int(jobs)))
    return len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else (os.cpu_count() or 1)


_band_job = None  # (w, shade, rows) of the picture being drawn, inherited by the forked workers


def _band(span):
    w, shade, rows = _band_job
    return rows(w, shade, span[0], span[1])


def in_bands(w, h, shade, rows):
    """The picture rows(w, shade, y0, y1) draws band by band, in forked processes.

    The shade functions are closures, so they are inherited by the workers rather than sent; every
    pixel is computed as in one process, so the bytes are the same whatever the number of
    processes."""
    global _band_job
    jobs = min(render_jobs(), h // 8)
    if jobs <= 1:
        return rows(w, shade, 0, h)
    step = -(-h // (jobs * 4))
    spans = [(y, min(h, y + step)) for y in range(0, h, step)]
    _band_job = (w, shade, rows)
    try:
        with multiprocessing.get_context("fork").Pool(jobs) as pool:
            return bytearray(b"".join(pool.map(_band, spans)))
    finally:
        _band_job = None


def render(w, h, shade):
    """shade(x, y) -> (r, g, b, a) floats 0..1 at a point in pixel units (origin top left)."""
    return in_bands(w, h, shade, render_rows)


# Signed distances: negative inside.
def d_circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def d_round_box(x, y, cx, cy, hw, hh, r):
    qx = abs(x - cx) - hw + r
    qy = abs(y - cy) - hh + r
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def d_segment(x, y, ax, ay, bx, by, r):
    px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
    t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
    return math.hypot(px - vx * t, py - vy * t) - r


def d_arc(x, y, cx, cy, r, thick, a0, a1):
    """A ring from angle a0 to a1 (degrees, counter-clockwise on screen, 0 = right)."""
    ang = math.degrees(math.atan2(-(y - cy), x - cx)) % 360
    lo, hi = a0 % 360, a1 % 360
    inside = lo <= ang <= hi if lo <= hi else (ang >= lo or ang <= hi)
    if inside:
        return abs(math.hypot(x - cx, y - cy) - r) - thick
    ends = [(cx + r * math.cos(math.radians(a)), cy - r * math.sin(math.radians(a))) for a in (a0, a1)]
    return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - thick


def cov(d):
    """Coverage of a sample at distance d (sub-pixel samples make the edge smooth)."""
    return 1.0 if d <= 0 else 0.0


def white(d):
    return (1.0, 1.0, 1.0, cov(d))


def hexc(s, a=1.0):
    return (int(s[1:3], 16) / 255, int(s[3:5], 16) / 255, int(s[5:7], 16) / 255, a)


def over(top, bottom):
    ta = top[3]
    a = ta + bottom[3] * (1 - ta)
    if a <= 0:
        return (0.0, 0.0, 0.0, 0.0)
    return tuple((top[i] * ta + bottom[i] * bottom[3] * (1 - ta)) / a for i in range(3)) + (a,)


def layer(color, d):
    return (color[0], color[1], color[2], color[3] * cov(d))


# --- the pictures -------------------------------------------------------------------------------

def tile(x, y):
    # A glazed floor tile that repeats seamlessly: grout at the border, a coral square, a cream
    # diamond and a teal centre.
    s = 128
    c = s / 2
    px = layer(hexc("#FFF4DC"), -1)
    px = over(layer(hexc("#FF6B57"), d_round_box(x, y, c, c, 56, 56, 10)), px)
    px = over(layer(hexc("#FFC531"), d_round_box(x, y, c, c, 46, 46, 6)), px)
    dia = (abs(x - c) + abs(y - c)) / math.sqrt(2) - 26
    px = over(layer(hexc("#FFF4DC"), dia), px)
    px = over(layer(hexc("#1BB6A8"), d_circle(x, y, c, c, 12)), px)
    for cx, cy in ((c - 34, c - 34), (c + 34, c - 34), (c - 34, c + 34), (c + 34, c + 34)):
        px = over(layer(hexc("#1BB6A8"), d_circle(x, y, cx, cy, 5)), px)
    return px


def coin(x, y):
    c = 48
    px = layer(hexc("#C98A0B"), d_circle(x, y, c, c + 2, 44))
    px = over(layer(hexc("#FFC93C"), d_circle(x, y, c, c, 44)), px)
    px = over(layer(hexc("#F0A91C"), d_circle(x, y, c, c, 34)), px)
    px = over(layer(hexc("#FFD95C"), d_circle(x, y, c, c, 31)), px)
    # A dollar sign: two half rings and a bar.
    d = min(d_arc(x, y, c, c - 9, 10, 4.2, 40, 270),
            d_arc(x, y, c, c + 9, 10, 4.2, 220, 90),
            d_segment(x, y, c, c - 27, c, c + 27, 3.2))
    px = over(layer(hexc("#B87400"), d), px)
    px = over(layer((1, 1, 1, 0.55), d_arc(x, y, c, c, 39, 2.2, 110, 160)), px)
    return px


def vibration(x, y):
    phone = d_round_box(x, y, 48, 48, 17, 30, 6)
    ring = max(phone, -(phone + 5))
    screen = d_round_box(x, y, 48, 44, 10, 19, 2)
    button = d_circle(x, y, 48, 70, 3)
    waves = min(d_arc(x, y, 48, 48, 28, 2.6, 150, 210), d_arc(x, y, 48, 48, 28, 2.6, -30, 30),
                d_arc(x, y, 48, 48, 38, 2.6, 155, 205), d_arc(x, y, 48, 48, 38, 2.6, -25, 25))
    return white(min(ring, screen, button, waves))


def slash(x, y):
    ring = abs(d_circle(x, y, 48, 48, 38)) - 6
    bar = d_segment(x, y, 22, 22, 74, 74, 6)
    return layer(hexc("#F0473C"), min(ring, bar))


def milestone(x, y):
    disc = d_circle(x, y, 32, 32, 28)
    check = min(d_segment(x, y, 19, 33, 28, 42, 4.5), d_segment(x, y, 28, 42, 46, 22, 4.5))
    return white(max(disc, -check))


def infinity(x, y):
    return white(min(abs(d_circle(x, y, 30, 32, 15)) - 5, abs(d_circle(x, y, 66, 32, 15)) - 5))


def pill(x, y):
    return white(d_round_box(x, y, 128, 32, 126, 30, 30))


def bar(x, y):
    return white(d_round_box(x, y, 192, 16, 191, 15, 15))


def card(x, y):
    return white(d_round_box(x, y, 100, 128, 98, 126, 26))


def button(x, y):
    return white(d_round_box(x, y, 80, 36, 78, 34, 18))


def stampers(x, y):
    # A stamp: knob, neck, wide head and the print line below.
    return white(min(d_circle(x, y, 48, 22, 11), d_round_box(x, y, 48, 40, 6, 10, 2),
                     d_round_box(x, y, 48, 58, 28, 9, 4), d_round_box(x, y, 48, 78, 32, 3, 2)))


def capacity(x, y):
    return white(min(d_round_box(x, y, 48, 30, 30, 7, 3), d_round_box(x, y, 48, 50, 30, 7, 3),
                     d_round_box(x, y, 48, 70, 30, 7, 3)))


def speed(x, y):
    d = 1e9
    for ox in (30, 54):
        d = min(d, d_segment(x, y, ox, 26, ox + 18, 48, 6), d_segment(x, y, ox + 18, 48, ox, 70, 6))
    return white(d)


def ad(x, y):
    box = d_round_box(x, y, 32, 32, 28, 22, 6)
    # play triangle cut out of the box
    tri = max(-(x - 24), (x - 24) * 0.55 + abs(y - 32) - 12)
    return white(max(box, -tri))


PICTURES = [
    ("tile", 128, 128, tile, "Repeat", True),
    ("coin", 96, 96, coin, "Clamp", False),
    ("vibration", 96, 96, vibration, "Clamp", False),
    ("slash", 96, 96, slash, "Clamp", False),
    ("milestone", 64, 64, milestone, "Clamp", False),
    ("infinity", 96, 64, infinity, "Clamp", False),
    ("pill", 256, 64, pill, "Clamp", False),
    ("bar", 384, 32, bar, "Clamp", False),
    ("card", 200, 256, card, "Clamp", False),
    ("button", 160, 72, button, "Clamp", False),
    ("stampers", 96, 96, stampers, "Clamp", False),
    ("capacity", 96, 96, capacity, "Clamp", False),
    ("speed", 96, 96, speed, "Clamp", False),
    ("ad", 64, 64, ad, "Clamp", False),
]


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content")
    folder = os.path.join(content, "hud_test", "textures")
    os.makedirs(folder, exist_ok=True)
    for name, w, h, shade, wrap, mipmaps in PICTURES:
        write_png(os.path.join(folder, name + ".png"), w, h, render(w, h, shade))
        asset = {"asset": "Texture", "file": f"hud_test/textures/{name}.png", "filter": "Linear", "wrap": wrap}
        if mipmaps:
            asset["mipmaps"] = True
        with open(os.path.join(folder, name + ".json"), "w") as f:
            f.write(json.dumps(asset) + "\n")
        print(f"{name}.png {w}x{h}")


if __name__ == "__main__":
    main()
