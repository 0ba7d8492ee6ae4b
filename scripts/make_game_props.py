#!/usr/bin/env python3
"""Writes the game's 3D props: the vehicle with its stamp head, the two tile factories with their
robot arms, the upgrade station slot, the smoke and upgrade effects (content/prefabs/game/), and
their meshes, textures, materials and animations (content/game/props/). The six zone tile looks and
the ground, path and zone frame materials used by the game scene are made here too.

Deterministic and standard library only: pictures are signed-distance shapes sampled several times
per pixel (the PNG writer and shape helpers come from make_hud_test_textures.py).

Object names and paths are relied on by the game scene, the bot and the tests: keep them.

    python3 scripts/make_game_props.py [--no-textures] [content-dir]
"""
import json
import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_hud_test_textures import (  # noqa: E402
    d_circle, d_round_box, d_segment, hexc, in_bands, layer, over, write_png)

PROPS = "game/props/"
MESH = PROPS + "meshes/"
MAT = PROPS + "materials/"
TEX = PROPS + "textures/"
ANIM = PROPS + "anim/"
PREFABS = "prefabs/game/"
RIG_TILE = "prefabs/rig/tile.prefab.json"

SS = 3  # samples per pixel along each axis

# --- palette: saturated but soft, readable at arm's length ------------------------------------
YELLOW = "#FFC62E"
YELLOW_DARK = "#E09A12"
DARK = "#2E3340"
DARKER = "#1E222C"
STEEL = "#9AA3B2"
GLASS = "#3D5A80"
TEAL = "#1FA99A"
TEAL_DARK = "#137468"
BRICK = "#C8553D"
ROOF = "#E4573D"
CREAM = "#FFF3DA"
ORANGE = "#FF8A2A"
WOOD = "#B98250"


# --- pictures ------------------------------------------------------------------------------------

def render_rows(w, shade, y0, y1):
    out = bytearray(w * (y1 - y0) * 4)
    n = SS * SS
    for py in range(y0, y1):
        for px in range(w):
            r = g = b = a = 0.0
            for sy in range(SS):
                for sx in range(SS):
                    c = shade(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS)
                    r += c[0] * c[3]
                    g += c[1] * c[3]
                    b += c[2] * c[3]
                    a += c[3]
            i = ((py - y0) * w + px) * 4
            if a > 0:
                out[i] = int(round(min(1.0, r / a) * 255))
                out[i + 1] = int(round(min(1.0, g / a) * 255))
                out[i + 2] = int(round(min(1.0, b / a) * 255))
                out[i + 3] = int(round(a / n * 255))
    return out


def render(w, h, shade):
    return in_bands(w, h, shade, render_rows)


def hash01(ix, iy, seed=0):
    """A repeatable pseudo-random value in 0..1 for integer cell coordinates."""
    v = (ix * 374761393 + iy * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    v = ((v ^ (v >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((v ^ (v >> 16)) & 0xFFFF) / 65535.0


def tile_base(x, y, face, edge):
    """A glazed tile face with a lighter bevel rim and thin grout; pattern drawn on top."""
    c = 64
    px = layer(hexc("#F7F1E6"), -1)  # grout
    px = over(layer(hexc(edge), d_round_box(x, y, c, c, 61, 61, 9)), px)
    px = over(layer(hexc(face), d_round_box(x, y, c, c, 54, 54, 6)), px)
    return px


def zone_tile_1(x, y):  # terracotta with a cross
    c = 64
    px = tile_base(x, y, "#D9643F", "#F08A62")
    cross = min(d_round_box(x, y, c, c, 34, 9, 4), d_round_box(x, y, c, c, 9, 34, 4))
    px = over(layer(hexc("#FFE7C9"), cross), px)
    return px


def zone_tile_2(x, y):  # teal with a diamond
    c = 64
    px = tile_base(x, y, "#1FA99A", "#52CDBF")
    dia = (abs(x - c) + abs(y - c)) / math.sqrt(2) - 26
    px = over(layer(hexc("#E9FFF9"), dia), px)
    px = over(layer(hexc("#1FA99A"), (abs(x - c) + abs(y - c)) / math.sqrt(2) - 12), px)
    return px


def zone_tile_3(x, y):  # yellow with stripes
    c = 64
    px = tile_base(x, y, "#FFC62E", "#FFDF7A")
    inside = d_round_box(x, y, c, c, 50, 50, 5)
    u = (x + y) / math.sqrt(2)
    stripe = abs(((u / 18.0) % 1.0) - 0.5) * 18.0 - 4.5
    px = over(layer(hexc("#3A3326"), max(stripe, inside)), px)
    return px


def d_polygon(x, y, pts):
    """Signed distance to a closed polygon (negative inside, even-odd rule)."""
    d = 1e9
    inside = False
    n = len(pts)
    for i in range(n):
        ax, ay = pts[i]
        bx, by = pts[(i + 1) % n]
        d = min(d, d_segment(x, y, ax, ay, bx, by, 0))
        if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
            inside = not inside
    return -d if inside else d


def star_points(cx, cy, r_out, r_in, points=5):
    """Tips and notches of a star with one tip pointing up (picture y grows downwards)."""
    pts = []
    for k in range(points * 2):
        r = r_out if k % 2 == 0 else r_in
        a = math.pi / 2 - k * math.pi / points
        pts.append((cx + r * math.cos(a), cy - r * math.sin(a)))
    return pts


STAR = star_points(64, 67, 42, 18)


def zone_tile_4(x, y):  # navy with a star
    c = 64
    px = tile_base(x, y, "#27407A", "#4A68AD")
    px = over(layer(hexc("#FFD54A"), d_polygon(x, y, STAR)), px)
    return px


def zone_tile_5(x, y):  # green with dots
    c = 64
    px = tile_base(x, y, "#3DAE5A", "#6FD085")
    d = 1e9
    for i in range(3):
        for j in range(3):
            d = min(d, d_circle(x, y, 32 + 32 * i, 32 + 32 * j, 10 if (i + j) % 2 == 0 else 7))
    px = over(layer(hexc("#F2FFE8"), d), px)
    return px


def zone_tile_6(x, y):  # purple with a wave
    c = 64
    px = tile_base(x, y, "#7E4DB8", "#A57BDA")
    d = 1e9
    for off in (-22, 0, 22):
        wave = c + off + 8 * math.sin((x - 10) / 108 * 2 * math.pi * 1.5)
        d = min(d, abs(y - wave) - 4.5)
    inside = d_round_box(x, y, c, c, 50, 50, 5)
    px = over(layer(hexc("#F6ECFF"), max(d, inside)), px)
    return px


def grass(x, y):
    # Soft light lawn: large gentle patches and small blade flecks; repeats seamlessly at 128.
    s = 128
    base = hexc("#9BD770")
    v = 0.0
    for k, (f, amp) in enumerate(((2, 0.05), (4, 0.035), (8, 0.02))):
        v += amp * math.sin(2 * math.pi * f * x / s + k) * math.cos(2 * math.pi * f * y / s + 2 * k)
    px = (min(1, base[0] + v), min(1, base[1] + v * 0.8), min(1, base[2] + v * 0.5), 1.0)
    cx, cy = int(x // 8), int(y // 8)
    fx, fy = cx * 8 + 2 + hash01(cx, cy) * 4, cy * 8 + 2 + hash01(cx, cy, 1) * 4
    blade = d_segment(x, y, fx, fy + 2, fx + 1, fy - 2, 0.7)
    return over(layer(hexc("#7DC258", 0.8), blade), px)


def concrete(x, y):
    # Light concrete slabs: joints at the edge of every 64 px slab and fine speckle.
    px = hexc("#D9D6CF")
    n = hash01(int(x), int(y), 3)
    k = (n - 0.5) * 0.05
    px = (px[0] + k, px[1] + k, px[2] + k, 1.0)
    jx = min(x % 64, 64 - x % 64)
    jy = min(y % 64, 64 - y % 64)
    return over(layer(hexc("#B9B5AC"), min(jx, jy) - 1.2), px)


def loading_pad(x, y):
    # A loading pad seen from above: hazard stripes round the rim, a bright arrow pointing to the
    # top edge of the picture (the belt's end) and a tile icon. 256 px.
    c = 128
    px = layer(hexc("#3A3F4C"), -1)
    rim = d_round_box(x, y, c, c, 126, 126, 14)
    inner = d_round_box(x, y, c, c, 104, 104, 8)
    stripe = abs((((x + y) / 28.0) % 1.0) - 0.5) * 28.0 - 7
    px = over(layer(hexc("#FFC62E"), max(rim, -inner, stripe)), px)
    px = over(layer(hexc("#FFFFFF", 0.9), abs(inner) - 2.5), px)
    # arrow: a shaft and a head, pointing up (towards the belt)
    shaft = d_round_box(x, y, c, c + 22, 16, 58, 4)
    # triangle with tip at (c, 34) and base at y = 96, half width 46
    t = (y - 34) / (96 - 34)
    tri_d = max(34 - y, y - 96, abs(x - c) - 46 * max(0.0, min(1.0, t)))
    px = over(layer(hexc("#FFFFFF"), min(shaft, tri_d)), px)
    return px


def slot_pad(x, y):
    # A marked pad for a later building: dashed white outline and a plus sign on soft blue.
    c = 128
    px = layer(hexc("#6FA8DC"), d_round_box(x, y, c, c, 126, 126, 22))
    px = over(layer(hexc("#8BBDE6"), d_round_box(x, y, c, c, 100, 100, 14)), px)
    ring = abs(d_round_box(x, y, c, c, 110, 110, 18)) - 4
    ang = math.atan2(y - c, x - c)
    dash = math.sin(ang * 28) - 0.1
    px = over(layer(hexc("#FFFFFF"), max(ring, -dash)), px)
    plus = min(d_round_box(x, y, c, c, 46, 12, 6), d_round_box(x, y, c, c, 12, 46, 6))
    px = over(layer(hexc("#FFFFFF"), plus), px)
    return px


def belt(x, y):
    # Conveyor belt: dark rubber with light chevrons pointing up the picture; repeats along v.
    px = hexc("#3B3F49")
    u = abs(x - 32)
    chev = abs(((y + u * 0.8) / 32.0) % 1.0 - 0.5) * 32.0 - 4
    px = over(layer(hexc("#6E7482"), max(chev, u - 24)), px)
    return over(layer(hexc("#2A2D35"), min(x, 64 - x) - 3), px)


def brick(x, y):
    # Red brick courses with cream mortar; repeats at 128.
    px = hexc("#E9DCC8")
    row = int(y // 16)
    off = 16 if row % 2 else 0
    bx = (x + off) % 32
    by = y % 16
    d = d_round_box(bx, by, 16, 8, 14.5, 6.5, 1.5)
    shade = (hash01(int((x + off) // 32), row, 5) - 0.5) * 0.12
    col = hexc(BRICK)
    col = (col[0] + shade, col[1] + shade * 0.6, col[2] + shade * 0.5, 1.0)
    return over(layer(col, d), px)


def panel(x, y):
    # Teal cladding: vertical panels with light seams and a darker foot; repeats at 128.
    px = hexc(TEAL)
    seam = min(x % 32, 32 - x % 32) - 1.2
    px = over(layer(hexc("#17907F"), 116 - y), px)
    return over(layer(hexc("#7EDDD1"), seam), px)


def hazard(x, y):
    # Black and yellow diagonal stripes; repeats at 64.
    u = ((x + y) / 32.0) % 1.0
    return hexc(YELLOW) if u < 0.5 else hexc(DARK)


PICTURES = [
    ("zone_tile_1", 128, 128, zone_tile_1, "Repeat"),
    ("zone_tile_2", 128, 128, zone_tile_2, "Repeat"),
    ("zone_tile_3", 128, 128, zone_tile_3, "Repeat"),
    ("zone_tile_4", 128, 128, zone_tile_4, "Repeat"),
    ("zone_tile_5", 128, 128, zone_tile_5, "Repeat"),
    ("zone_tile_6", 128, 128, zone_tile_6, "Repeat"),
    ("grass", 128, 128, grass, "Repeat"),
    ("concrete", 128, 128, concrete, "Repeat"),
    ("loading_pad", 256, 256, loading_pad, "Clamp"),
    ("slot_pad", 256, 256, slot_pad, "Clamp"),
    ("belt", 64, 64, belt, "Repeat"),
    ("brick", 128, 128, brick, "Repeat"),
    ("panel", 128, 128, panel, "Repeat"),
    ("hazard", 64, 64, hazard, "Repeat"),
]


# --- materials -----------------------------------------------------------------------------------

def mat(name, color, tex=None, scale=None, transparent=False, lit=True):
    m = {"asset": "Material", "name": name, "baseColor": color}
    if tex:
        m["baseMap"] = TEX + tex + ".json"
    if scale:
        m["baseMapScale"] = list(scale)
    if transparent:
        m["transparent"] = True
    if not lit:
        m["lit"] = False
    return m


ZONE_NAMES = ["Terracotta Cross", "Teal Diamond", "Yellow Stripes", "Navy Star", "Green Dots", "Purple Wave"]

MATERIALS = {
    # for the game scene
    "ground": mat("Ground", "#FFFFFF", "grass", (60, 60)),
    "path": mat("Path", "#FFFFFF", "concrete", (4, 4)),
    "zone_frame": mat("Zone Frame", "#F4EEDF"),
    # vehicle
    "vehicle_yellow": mat("Vehicle Yellow", YELLOW),
    "vehicle_trim": mat("Vehicle Trim", YELLOW_DARK),
    "vehicle_dark": mat("Vehicle Dark", DARK),
    "vehicle_glass": mat("Vehicle Glass", GLASS),
    "vehicle_hazard": mat("Vehicle Hazard", "#FFFFFF", "hazard", (2, 1)),
    "tyre": mat("Tyre", DARKER),
    "hub": mat("Hub", "#E8ECF2"),
    "beacon": mat("Beacon", ORANGE, lit=False),
    "steel": mat("Steel", STEEL),
    "press": mat("Press Block", "#E8503A"),
    # factories
    "brick": mat("Brick", "#FFFFFF", "brick", (3, 2)),
    "panel": mat("Teal Panel", "#FFFFFF", "panel", (3, 2)),
    "roof": mat("Roof", ROOF),
    "roof_teal": mat("Teal Roof", TEAL_DARK),
    "doorway": mat("Doorway", DARKER),
    "trim": mat("Trim", CREAM),
    "belt": mat("Belt", "#FFFFFF", "belt", (1, 4)),
    "belt_frame": mat("Belt Frame", "#5C6475"),
    "loading_pad": mat("Loading Pad", "#FFFFFF", "loading_pad"),
    "arm": mat("Robot Arm", ORANGE),
    "arm_joint": mat("Robot Joint", DARK),
    "pallet": mat("Pallet", WOOD),
    "pallet_dark": mat("Pallet Dark", "#8A5A33"),
    "slot_pad": mat("Slot Pad", "#FFFFFF", "slot_pad"),
    # effects (unlit, alpha-blended: the renderer draws a soft round spot without a texture)
    "smoke": mat("Smoke", [0.96, 0.95, 0.92, 0.8], transparent=True, lit=False),
    "spark": mat("Spark", [1.0, 0.9, 0.45, 1.0], transparent=True, lit=False),
}
for i, zname in enumerate(ZONE_NAMES, start=1):
    MATERIALS[f"zone_tile_{i}"] = mat(f"Zone Tile {i} {zname}", "#FFFFFF", f"zone_tile_{i}")

MESHES = ["Box", "Cylinder", "Sphere", "Plane", "Quad"]

# Materials that only props' glTF files carry (the scenery's trees and the LOAD sign's posts).
ALL_MATERIALS = dict(MATERIALS, trunk=mat("Trunk", "#9C6B3C"), tree_crown=mat("Tree", "#5FBF5A"),
                     sign_post=mat("Sign Post", "#F4F6FA"))


# --- glTF models -----------------------------------------------------------------------------------
# Each prop is written as one glTF 2.0 binary file (game/props/<name>.glb) beside its pictures
# (textures/): the parts that move together are merged into one mesh with one primitive per
# material (and per shadow setting: shadowless parts go into a mesh of their own, drawn by a renderer
# that casts none). Shapes are built here exactly as the host builds its primitives, in host space
# (left-handed, x right, y up, z forward); the writer mirrors z, winds the triangles the other way and
# flips v for glTF. A material's texture scale is baked into the texture coordinates.
MODELS = PROPS


def _box_faces(h):
    def face(center, normal, up, half_right, half_up):
        right = _cross(up, tuple(-c for c in normal))
        right = tuple(c * half_right for c in right)
        u = tuple(c * half_up for c in up)
        pts = [_sub(_sub(center, right), u), _add(_sub(center, right), u), _add(_add(center, right), u),
               _sub(_add(center, right), u)]
        uvs = [(0, 0), (0, 1), (1, 1), (1, 0)]
        return pts, [normal] * 4, uvs, [0, 1, 2, 0, 2, 3]
    return [face((h[0], 0, 0), (1, 0, 0), (0, 1, 0), h[2], h[1]), face((-h[0], 0, 0), (-1, 0, 0), (0, 1, 0), h[2], h[1]),
            face((0, h[1], 0), (0, 1, 0), (0, 0, 1), h[0], h[2]), face((0, -h[1], 0), (0, -1, 0), (0, 0, -1), h[0], h[2]),
            face((0, 0, h[2]), (0, 0, 1), (0, 1, 0), h[0], h[1]), face((0, 0, -h[2]), (0, 0, -1), (0, 1, 0), h[0], h[1])]


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def _sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def _join(parts):
    v, n, uv, tri = [], [], [], []
    for pv, pn, puv, pt in parts:
        base = len(v)
        v += pv
        n += pn
        uv += puv
        tri += [base + i for i in pt]
    return v, n, uv, tri


def prim_geometry(kind):
    """Vertices, normals, uvs and clockwise-front triangles of a unit primitive, as the host makes it."""
    f32 = lambda x: struct.unpack("f", struct.pack("f", x))[0]  # noqa: E731  (the host computes in float)
    if kind == "Box":
        return _join(_box_faces((0.5, 0.5, 0.5)))
    if kind == "Plane":
        return ([(-0.5, 0, -0.5), (0.5, 0, -0.5), (-0.5, 0, 0.5), (0.5, 0, 0.5)], [(0, 1, 0)] * 4,
                [(0, 0), (1, 0), (0, 1), (1, 1)], [0, 2, 3, 0, 3, 1])
    if kind == "Quad":
        return _join([_box_faces((0.5, 0.5, 0))[5]])
    if kind == "Cylinder":
        s, r, h = 24, 0.5, 0.5
        v, n, uv, tri = [], [], [], []
        for k in range(s + 1):
            a = 2 * math.pi * k / s
            d = (f32(math.cos(a)), 0, f32(math.sin(a)))
            v += [(d[0] * r, -h, d[2] * r), (d[0] * r, h, d[2] * r)]
            n += [d, d]
            uv += [(k / s, 0), (k / s, 1)]
        for k in range(s):
            i = 2 * k
            tri += [i, i + 1, i + 3, i, i + 3, i + 2]
        for top in (False, True):
            y = h if top else -h
            center = len(v)
            v.append((0, y, 0))
            n.append((0, 1 if top else -1, 0))
            uv.append((0.5, 0.5))
            first = len(v)
            for k in range(s + 1):
                a = 2 * math.pi * k / s
                c, si = f32(math.cos(a)), f32(math.sin(a))
                v.append((c * r, y, si * r))
                n.append((0, 1 if top else -1, 0))
                uv.append((0.5 + 0.5 * c, 0.5 + 0.5 * si))
            for k in range(s):
                i = first + k
                tri += [center, i + 1, i] if top else [center, i, i + 1]
        return v, n, uv, tri
    if kind == "Sphere":
        s, rn, r = 24, 16, 0.5
        v, n, uv, tri = [], [], [], []
        for i in range(rn + 1):
            lat = -0.5 * math.pi + math.pi * i / rn
            for k in range(s + 1):
                lon = 2 * math.pi * k / s
                d = (math.cos(lat) * math.cos(lon), math.sin(lat), math.cos(lat) * math.sin(lon))
                v.append(tuple(c * r for c in d))
                n.append(d)
                uv.append((k / s, i / rn))
        at = lambda i, k: i * (s + 1) + k  # noqa: E731
        for i in range(rn):
            for k in range(s):
                tri += [at(i, k), at(i + 1, k), at(i + 1, k + 1), at(i, k), at(i + 1, k + 1), at(i, k + 1)]
        return v, n, uv, tri
    raise ValueError(kind)


def euler_matrix(rot):
    """3x3 rotation of host Euler degrees (z, then x, then y), rows."""
    x, y, z = (math.radians(a) for a in rot)
    rz = ((math.cos(z), -math.sin(z), 0), (math.sin(z), math.cos(z), 0), (0, 0, 1))
    rx = ((1, 0, 0), (0, math.cos(x), -math.sin(x)), (0, math.sin(x), math.cos(x)))
    ry = ((math.cos(y), 0, math.sin(y)), (0, 1, 0), (-math.sin(y), 0, math.cos(y)))
    mul = lambda a, b: tuple(tuple(sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)) for i in range(3))  # noqa: E731
    return mul(ry, mul(rx, rz))


def _apply(m, p):
    return tuple(sum(m[i][k] * p[k] for k in range(3)) for i in range(3))


class ModelMesh:
    """One glTF mesh: triangles gathered per material, in host space."""

    def __init__(self, name):
        self.name = name
        self.prims = {}  # material name -> [v, n, uv, tri]


def write_glb(path, meshes, palette=(), nodes=None, materials=None):
    """Writes meshes (ModelMesh list) and their materials (default: those the meshes use) as one .glb,
    the palette's picture inside it. `nodes`: (name, mesh index, translation) triples for the default
    scene (default: one node per mesh at the origin)."""
    mats = model_materials(meshes) if materials is None else materials
    images, textures, gl_mats = [], [], []
    binary = bytearray()
    views, accessors = [], []
    for name in mats:
        if name == PALETTE:
            rows = (len(palette) + PALETTE_WIDTH - 1) // PALETTE_WIDTH
            px = bytearray(PALETTE_WIDTH * rows * 4)
            for k, colour in enumerate(palette):
                c = hexc(ALL_MATERIALS[colour]["baseColor"])
                px[k * 4:k * 4 + 4] = bytes(int(round(x * 255)) for x in c)
            data = png_bytes(PALETTE_WIDTH, rows, px)
            views.append({"buffer": 0, "byteOffset": len(binary), "byteLength": len(data)})
            binary.extend(data)
            images.append({"bufferView": len(views) - 1, "mimeType": "image/png"})
            textures.append({"source": len(images) - 1, "sampler": 2})
            gl_mats.append({"name": "Palette", "pbrMetallicRoughness": {
                "baseColorFactor": [1.0, 1.0, 1.0, 1.0], "metallicFactor": 0.0, "roughnessFactor": 1.0,
                "baseColorTexture": {"index": len(textures) - 1}}})
            continue
        src = ALL_MATERIALS[name]
        c = hexc(src["baseColor"]) if isinstance(src["baseColor"], str) else tuple(src["baseColor"])
        pbr = {"baseColorFactor": [round(float(x), 6) for x in (list(c) + [1.0])[:4]], "metallicFactor": 0.0,
               "roughnessFactor": 1.0}
        if "baseMap" in src:
            pic = src["baseMap"].split("/")[-1][:-len(".json")]
            wrap = next(p[4] for p in PICTURES if p[0] == pic)
            image = {"uri": "textures/" + pic + ".png"}
            if image not in images:
                images.append(image)
            textures.append({"source": images.index(image), "sampler": 0 if wrap == "Repeat" else 1})
            pbr["baseColorTexture"] = {"index": len(textures) - 1}
        g = {"name": src["name"], "pbrMetallicRoughness": pbr}
        if src.get("transparent"):
            g["alphaMode"] = "BLEND"
        if src.get("lit") is False:
            g["extensions"] = {"KHR_materials_unlit": {}}
        gl_mats.append(g)

    def put(fmt, values, count, kind, ctype, bounds=False):
        while len(binary) % 4:
            binary.append(0)
        at = len(binary)
        binary.extend(struct.pack("<" + fmt * len(values), *values))
        views.append({"buffer": 0, "byteOffset": at, "byteLength": len(binary) - at})
        a = {"bufferView": len(views) - 1, "componentType": ctype, "count": count, "type": kind}
        if bounds:
            a["min"] = [min(values[i::3]) for i in range(3)]
            a["max"] = [max(values[i::3]) for i in range(3)]
        accessors.append(a)
        return len(accessors) - 1

    gl_meshes = []
    for m in meshes:
        prims = []
        for name, (v, n, uv, tri) in m.prims.items():
            pos = [c for q in v for c in (q[0], q[1], -q[2])]
            pos = [struct.unpack("<f", struct.pack("<f", c))[0] for c in pos]
            nrm = [c for q in n for c in (q[0], q[1], -q[2])]
            tex = [c for q in uv for c in (q[0], 1.0 - q[1])]
            idx = []
            for i in range(0, len(tri), 3):
                idx += [tri[i], tri[i + 2], tri[i + 1]]
            big = len(v) > 65535
            prims.append({"attributes": {"POSITION": put("f", pos, len(v), "VEC3", 5126, True),
                                         "NORMAL": put("f", nrm, len(v), "VEC3", 5126),
                                         "TEXCOORD_0": put("f", tex, len(v), "VEC2", 5126)},
                          "indices": put("I" if big else "H", idx, len(idx), "SCALAR", 5125 if big else 5123),
                          "material": mats.index(name), "mode": 4})
        gl_meshes.append({"name": m.name, "primitives": prims})
    if nodes is None:
        nodes = [(m.name, i, (0, 0, 0)) for i, m in enumerate(meshes)]
    gl_nodes = []
    for name, mesh, t in nodes:
        node = {"name": name, "mesh": mesh}
        if any(t):
            node["translation"] = [t[0], t[1], -t[2]]
        gl_nodes.append(node)
    doc = {"asset": {"version": "2.0", "generator": "make_game_props.py"}, "scene": 0,
           "scenes": [{"nodes": list(range(len(gl_nodes)))}], "nodes": gl_nodes, "meshes": gl_meshes,
           "materials": gl_mats, "accessors": accessors, "bufferViews": views,
           "buffers": [{"byteLength": len(binary)}]}
    if images:
        # Mipmapped linear filtering, repeating or clamped as the picture's texture asset says; the
        # palette nearest, unfiltered, so every texel stays its colour.
        doc["samplers"] = [{"magFilter": 9729, "minFilter": 9987, "wrapS": 10497, "wrapT": 10497},
                           {"magFilter": 9729, "minFilter": 9987, "wrapS": 33071, "wrapT": 33071},
                           {"magFilter": 9728, "minFilter": 9728, "wrapS": 33071, "wrapT": 33071}]
        doc["images"] = images
        doc["textures"] = textures
    while len(binary) % 4:
        binary.append(0)
    text = json.dumps(doc, separators=(",", ":")).encode()
    while len(text) % 4:
        text += b" "
    out = struct.pack("<III", 0x46546C67, 2, 12 + 8 + len(text) + 8 + len(binary))
    out += struct.pack("<II", len(text), 0x4E4F534A) + text + struct.pack("<II", len(binary), 0x004E4942) + bytes(binary)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(out)
    return mats


def _local(o):
    """3x4 affine of an object's local position, rotation and scale (rows)."""
    r = euler_matrix(o["rotation"]) if o.get("rotation") else ((1, 0, 0), (0, 1, 0), (0, 0, 1))
    s = o.get("scale", (1, 1, 1))
    t = o.get("position", (0, 0, 0))
    return tuple(tuple(r[i][j] * s[j] for j in range(3)) + (t[i],) for i in range(3))


def _compose(a, b):
    """a then applied after b: (a * b)."""
    return tuple(tuple(sum(a[i][k] * b[k][j] for k in range(3)) + (a[i][3] if j == 3 else 0) for j in range(4))
                 for i in range(3))


IDENTITY = ((1, 0, 0, 0), (0, 1, 0, 0), (0, 0, 1, 0))


def _shape_leaf(o):
    """(kind, material name, castShadows) of an object that only draws one of our primitives with one
    props material; None for anything else."""
    comps = o.get("components", [])
    if o.get("children") or len(comps) != 2 or comps[0]["type"] != "MeshFilter" or comps[1]["type"] != "MeshRenderer":
        return None
    mats = comps[1]["sharedMaterials"]
    if len(mats) != 1 or not mats[0].startswith(MAT) or not comps[0]["mesh"].startswith(MESH):
        return None
    name = mats[0][len(MAT):-len(".json")]
    kind = next(m for m in MESHES if m.lower() + ".json" == comps[0]["mesh"][len(MESH):])
    return kind, name, comps[1].get("castShadows", True)


def _referenced(data):
    out = set()
    stack = [data]
    while stack:
        d = stack.pop()
        if isinstance(d, dict):
            if isinstance(d.get("object"), str) and "prefab" not in d:
                out.add(d["object"])
            stack += list(d.values())
        elif isinstance(d, list):
            stack += d
    return out


class MergedMesh(ModelMesh):
    def add_matrix(self, kind, material, m):
        v, n, uv, tri = prim_geometry(kind)
        lin = tuple(row[:3] for row in m)
        p = self.prims.setdefault(material, [[], [], [], []])
        base = len(p[0])
        mscale = ALL_MATERIALS[material].get("baseMapScale", (1, 1))
        p[0] += [tuple(sum(m[i][k] * q[k] for k in range(3)) + m[i][3] for i in range(3)) for q in v]
        for q in n:
            # As the host's shader turns a shape's normals: by the model matrix itself (not its
            # inverse transpose), so a merged shape shades as it did on its own.
            w = tuple(sum(lin[i][k] * q[k] for k in range(3)) for i in range(3))
            ln = math.sqrt(sum(c * c for c in w)) or 1.0
            p[1].append(tuple(c / ln for c in w))
        p[2] += [(a * mscale[0], b * mscale[1]) for a, b in uv]
        p[3] += [base + i for i in tri]


def merge_into_model(data, file, roots):
    """Replaces the primitive shapes of prefab `data` with glTF meshes: every shape is merged into the
    mesh of its nearest ancestor in `roots` (object paths), which gets a "Mesh" child drawing it (and a
    "Mesh Flat" child for the shapes that cast no shadow). Emptied groups go, unless referenced.
    Returns the meshes to write to `file` (a content path)."""
    keep = _referenced(data)
    meshes = {}  # (root path, shadows) -> MergedMesh

    def walk(o, path, root, m):
        if path in roots:
            root, m = path, IDENTITY
        kept = []
        for c in o.get("children", []):
            cpath = path + "/" + c.get("name", "")
            leaf = _shape_leaf(c) if "instance" not in c else None
            if leaf and root is not None:
                kind, mat_name, shadows = leaf
                mm = meshes.setdefault((root, shadows), MergedMesh(root.split("/")[-1] + ("" if shadows else " Flat")))
                mm.add_matrix(kind, mat_name, _compose(m, _local(c)))
                continue
            if "instance" not in c:
                walk(c, cpath, root, _compose(m, _local(c)) if root is not None else None)
                if not c.get("children") and not c.get("components") and cpath not in keep and cpath not in roots:
                    continue
            kept.append(c)
        if kept:
            o["children"] = kept
        else:
            o.pop("children", None)

    top = data["prefab"]
    walk(top, top["name"], None, None)
    fold_palette(list(meshes.values()))
    # One glTF mesh per distinct geometry: wheels alike share theirs.
    unique, index_of = [], {}
    for key, mm in meshes.items():
        sig = repr(sorted(mm.prims.items()))
        if sig not in index_of:
            index_of[sig] = len(unique)
            unique.append(mm)
        index_of[key] = index_of[sig]

    def find(path):
        o = top
        for part in path.split("/")[1:]:
            o = next(c for c in o["children"] if c.get("name") == part)
        return o

    for (root, shadows), mm in meshes.items():
        used = unique[index_of[(root, shadows)]]
        # Every prop draws with the shared materials' file (SHARED_MATERIALS), so that props of one look
        # draw with one material and the renderer can batch them; main() writes the indices.
        r = {"type": "MeshRenderer", "sharedMaterials": [SHARED_REF + n for n in used.prims]}
        if not shadows:
            r["castShadows"] = False
        child = {"name": "Mesh" if shadows else "Mesh Flat",
                 "components": [{"type": "MeshFilter", "mesh": f"{file}#mesh/{used.name}"}, r]}
        o = find(root)
        o["children"] = [child] + o.get("children", [])
    return unique


PALETTE = "palette"
PALETTE_WIDTH = 8
SHARED_MATERIALS = MODELS + "materials.glb"  # every prop's materials, in one file
SHARED_REF = "@shared/"  # a renderer's placeholder for a material of SHARED_MATERIALS


def _plain(name):
    m = ALL_MATERIALS[name]
    return "baseMap" not in m and not m.get("transparent") and m.get("lit", True) and not m.get("doubleSided")


PALETTE_NAMES = [n for n in ALL_MATERIALS if _plain(n)]  # the palette's texels, in this order


def fold_palette(meshes):
    """Draws every plain colour of the props (lit, opaque, untextured) with one material: a small
    picture of those colours (PALETTE_NAMES), each vertex's texture coordinate on its colour's texel
    (filtered nearest), so the props cost a draw per textured material and one for all their colours."""
    names = PALETTE_NAMES
    rows = (len(names) + PALETTE_WIDTH - 1) // PALETTE_WIDTH
    for mm in meshes:
        folded = {}
        for name, (v, n, uv, tri) in mm.prims.items():
            if not _plain(name):
                folded[name] = [v, n, uv, tri]
                continue
            k = names.index(name)
            texel = ((k % PALETTE_WIDTH + 0.5) / PALETTE_WIDTH, (k // PALETTE_WIDTH + 0.5) / rows)
            p = folded.setdefault(PALETTE, [[], [], [], []])
            base = len(p[0])
            p[0] += v
            p[1] += n
            p[2] += [texel] * len(v)
            p[3] += [base + i for i in tri]
        mm.prims = folded


def png_bytes(w, h, rgba_bottom_up):
    """A PNG of RGBA8 pixels given bottom row first (as the host keeps them)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + bytes(rgba_bottom_up[(h - 1 - y) * w * 4:(h - y) * w * 4]) for y in range(h))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def model_materials(meshes):
    mats = []
    for m in meshes:
        for name in m.prims:
            if name not in mats:
                mats.append(name)
    return mats


# --- object helpers ------------------------------------------------------------------------------

def obj(name, pos=None, rot=None, scale=None, components=None, children=None, **extra):
    o = {"name": name}
    o.update(extra)
    if pos is not None:
        o["position"] = list(pos)
    if rot is not None:
        o["rotation"] = list(rot)
    if scale is not None:
        o["scale"] = list(scale)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def shape(name, mesh, material, pos=(0, 0, 0), scale=(1, 1, 1), rot=None, shadows=True):
    r = {"type": "MeshRenderer", "sharedMaterials": [MAT + material + ".json"]}
    if not shadows:
        r["castShadows"] = False
    return obj(name, pos, rot, scale, [{"type": "MeshFilter", "mesh": MESH + mesh.lower() + ".json"}, r])


def box(name, material, pos, size, rot=None, shadows=True):
    return shape(name, "Box", material, pos, size, rot, shadows)


def ref(path, component=None):
    r = {"object": path}
    if component:
        r["component"] = component
    return r


def pref(path, component=None, object_path=None):
    r = {"prefab": path}
    if object_path:
        r["object"] = object_path
    if component:
        r["component"] = component
    return r


def prefab(root):
    return {"prefab": root}


# --- the vehicle ---------------------------------------------------------------------------------
# Local axes: x right, y up, z forward. The root stays unrotated (the body turns in "Pivot").
WHEEL_RADIUS = 0.34
WHEEL_X = 0.66
WHEEL_Z = 0.78
HOLDER_Y = 0.55      # StampersHolder height at rest
HOLDER_Z = 1.42      # StampersHolder distance ahead of the centre
PRESS_DEPTH = 0.18   # how far the holder goes down at each press
STAMP_CLIP = 0.3     # seconds of one press
PRESS_AT = 0.12      # seconds into the press when the heads meet the cells
WHEEL_TURN = 0.25    # seconds of a half wheel turn at "wheelsSpinningSpeed" 1 (the hub is symmetric)


def wheel(name, x, z):
    # The object named after the wheel spins about its x axis; its children lie the cylinder on its side.
    return obj(name, (x, WHEEL_RADIUS, z), children=[
        shape("Tyre", "Cylinder", "tyre", scale=(WHEEL_RADIUS * 2, 0.26, WHEEL_RADIUS * 2), rot=(0, 0, 90)),
        shape("Hub", "Cylinder", "hub", pos=(0.02 if x > 0 else -0.02, 0, 0),
              scale=(WHEEL_RADIUS * 1.1, 0.26, WHEEL_RADIUS * 1.1), rot=(0, 0, 90)),
        box("Spoke", "vehicle_dark", (0.04 if x > 0 else -0.04, 0, 0), (0.24, WHEEL_RADIUS * 1.05, 0.09)),
    ])


def vehicle():
    body = [
        # chassis and lower body
        box("Chassis", "vehicle_dark", (0, 0.56, -0.05), (1.36, 0.26, 2.3)),
        box("Body", "vehicle_yellow", (0, 0.82, 0.05), (1.5, 0.3, 2.2)),
        box("Stripe", "vehicle_hazard", (0, 0.72, 1.16), (1.46, 0.14, 0.04), shadows=False),
        box("Bumper", "vehicle_dark", (0, 0.56, 1.2), (1.56, 0.2, 0.16)),
        box("Rear Bumper", "vehicle_dark", (0, 0.56, -1.22), (1.56, 0.2, 0.14)),
        # fenders over the wheels
        box("Fender FL", "vehicle_trim", (-WHEEL_X, 0.76, WHEEL_Z), (0.34, 0.08, 0.86)),
        box("Fender FR", "vehicle_trim", (WHEEL_X, 0.76, WHEEL_Z), (0.34, 0.08, 0.86)),
        box("Fender RL", "vehicle_trim", (-WHEEL_X, 0.76, -WHEEL_Z), (0.34, 0.08, 0.86)),
        box("Fender RR", "vehicle_trim", (WHEEL_X, 0.76, -WHEEL_Z), (0.34, 0.08, 0.86)),
        # cab
        box("Cab", "vehicle_yellow", (0, 1.3, 0.45), (1.24, 0.68, 0.86)),
        box("Cab Roof", "vehicle_dark", (0, 1.67, 0.45), (1.32, 0.08, 0.94)),
        box("Windscreen", "vehicle_glass", (0, 1.36, 0.89), (1.04, 0.36, 0.03)),
        box("Side Windows", "vehicle_glass", (0, 1.36, 0.45), (1.26, 0.32, 0.62)),
        box("Back Window", "vehicle_glass", (0, 1.36, 0.01), (0.9, 0.3, 0.03)),
        shape("Beacon", "Cylinder", "beacon", pos=(0, 1.77, 0.45), scale=(0.18, 0.12, 0.18)),
        # headlights
        box("Lamp L", "trim", (-0.52, 0.84, 1.16), (0.2, 0.12, 0.04), shadows=False),
        box("Lamp R", "trim", (0.52, 0.84, 1.16), (0.2, 0.12, 0.04), shadows=False),
        # the tile rack at the back: a deck, posts and a low rail
        box("Rack Deck", "vehicle_dark", (0, 0.99, -0.6), (1.2, 0.05, 1.08)),
        box("Rack Post FL", "steel", (-0.56, 1.35, -0.08), (0.07, 0.7, 0.07)),
        box("Rack Post FR", "steel", (0.56, 1.35, -0.08), (0.07, 0.7, 0.07)),
        box("Rack Post RL", "steel", (-0.56, 1.35, -1.12), (0.07, 0.7, 0.07)),
        box("Rack Post RR", "steel", (0.56, 1.35, -1.12), (0.07, 0.7, 0.07)),
        box("Rack Rail L", "steel", (-0.56, 1.16, -0.6), (0.05, 0.05, 1.04)),
        box("Rack Rail R", "steel", (0.56, 1.16, -0.6), (0.05, 0.05, 1.04)),
        # the arms that carry the stamp-head beam
        box("Head Arm L", "vehicle_dark", (-0.62, 0.78, 1.3), (0.1, 0.1, 0.34)),
        box("Head Arm R", "vehicle_dark", (0.62, 0.78, 1.3), (0.1, 0.1, 0.34)),
    ]
    pivot = obj("Pivot", children=[
        obj("Shaker", components=[{"type": "Vibrator", "stopDelay": 0.15, "strength": 2, "vibrato": 10}],
            children=body),
        obj("TilesHolder", (0, 1.02, -0.6)),
        wheel("WheelFL", -WHEEL_X, WHEEL_Z),
        wheel("WheelFR", WHEEL_X, WHEEL_Z),
        wheel("WheelRL", -WHEEL_X, -WHEEL_Z),
        wheel("WheelRR", WHEEL_X, -WHEEL_Z),
        # The heads hang in a row along x below this beam; the stamping clip presses it down.
        obj("StampersHolder", (0, HOLDER_Y, HOLDER_Z), children=[
            box("Beam", "steel", (0, 0.26, 0), (1.34, 0.1, 0.14)),
        ]),
        # Smoke is emitted at this height, below each head.
        obj("Smoke", (0, 0.12, HOLDER_Z),
            components=[{"type": "StampingSmokeEmitter", "stopDelay": 0.3,
                         "stampingSmokePrefab": pref(PREFABS + "smoke_puff.prefab.json", "ParticleSystem")}]),
    ])
    wheels = [ref("Vehicle/Pivot/" + n) for n in ("WheelFL", "WheelFR", "WheelRL", "WheelRR")]
    root = obj("Vehicle", tag="Player", layer=0, components=[
        {"type": "Rigidbody", "mass": 1, "useGravity": False, "isKinematic": False,
         "constraints": "FreezeRotation"},
        # The root never turns, so the box is square: it holds the body whichever way it faces.
        {"type": "BoxCollider", "center": [0, 0.7, 0], "size": [1.8, 1.2, 1.8]},
        {"type": "Animator", "controller": ANIM + "vehicle.controller.json"},
        {"type": "PlayerController", "startMoveSpeed": 5, "maxMoveSpeed": 12, "rotateSpeed": 540,
         "upgradeSpeedRate": 0.05, "pivot": ref("Vehicle/Pivot"), "wheelTransforms": wheels},
        {"type": "StampersManager", "stamperPrefab": pref(PREFABS + "stamp_head.prefab.json", "Stamper"),
         "startStampersCount": 3, "stampersHolder": ref("Vehicle/Pivot/StampersHolder")},
        {"type": "TilesStorage", "tilePrefab": pref(RIG_TILE, "Tile"), "tilesHolder": ref("Vehicle/Pivot/TilesHolder"),
         "maxCapacity": 200, "currentCapacity": 16, "tileFlyingSpeed": 12, "flyingTileMaxHeight": 3,
         "capacityUpgradeAmount": 4},
        # The burst's last spark dies 1.02 s in; the clone goes a little after.
        {"type": "PlayerEffects", "upgradeVFX": pref(PREFABS + "upgrade_vfx.prefab.json"), "effectLifetime": 1.5},
    ], children=[pivot])
    return prefab(root)


def stamp_head():
    # Head-local: origin at the beam's height; the tile shown under the head hangs below the press.
    down = (90, 0, 0)  # forward axis pointing world down
    root = obj("StampHead", components=[
        {"type": "Stamper", "tile": ref("StampHead/Tile", "Tile"), "centerRaySource": ref("StampHead/CenterRay"),
         "frontRaySource": ref("StampHead/FrontRay"), "layerMask": 256},
    ], children=[
        box("Rod", "steel", (0, 0.16, 0), (0.1, 0.22, 0.1)),
        box("Press", "press", (0, -0.02, 0), (0.44, 0.16, 0.44)),
        box("Press Plate", "vehicle_dark", (0, -0.12, 0), (0.46, 0.04, 0.46)),
        {"instance": RIG_TILE, "name": "Tile", "position": [0, -0.25, 0], "scale": [0.46, 1, 0.46]},
        obj("CenterRay", (0, 0.05, 0), down),
        obj("FrontRay", (0, 0.05, 0.5), down),
    ])
    return prefab(root)


# --- factories -----------------------------------------------------------------------------------
BELT_Y = 0.62  # top of a belt, where tiles ride
ARM_REACH = 1.1    # claws' distance from an arm's joint
STACK_ARC = 1.2    # pallets' distance from the stacking arm's column, on an arc behind it
STACK_ANGLES = (-75, -25, 25, 75)


def conveyor(name, z_from, z_to, x=0.0):
    """A belt along z from z_from to z_to with its frame and legs."""
    length = abs(z_to - z_from)
    zc = (z_from + z_to) / 2
    parts = [
        box("Belt", "belt", (x, BELT_Y - 0.04, zc), (0.8, 0.08, length), shadows=False),
        box("Rail L", "belt_frame", (x - 0.45, BELT_Y - 0.02, zc), (0.1, 0.16, length)),
        box("Rail R", "belt_frame", (x + 0.45, BELT_Y - 0.02, zc), (0.1, 0.16, length)),
    ]
    n = max(2, int(length / 1.2) + 1)
    for i in range(n):
        z = z_from + (z_to - z_from) * (i / (n - 1))
        z = z - 0.1 if z > zc else z + 0.1
        parts.append(box(f"Leg {i + 1} L", "belt_frame", (x - 0.4, (BELT_Y - 0.1) / 2, z), (0.08, BELT_Y - 0.1, 0.08)))
        parts.append(box(f"Leg {i + 1} R", "belt_frame", (x + 0.4, (BELT_Y - 0.1) / 2, z), (0.08, BELT_Y - 0.1, 0.08)))
    return obj(name, children=parts)


def building(name, wall, roof, size, pos):
    """A hall of `size` (w, h, d) standing on the ground at `pos`, doorway on its -z face."""
    w, h, d = size
    x, _, z = pos
    pitch = 24
    half = w / 2 / math.cos(math.radians(pitch)) + 0.12
    rise = math.tan(math.radians(pitch)) * w / 4
    # Solid: the vehicle drives round the hall, not through it.
    return obj(name, components=[{"type": "BoxCollider", "center": [x, h / 2, z], "size": [w + 0.1, h, d + 0.1]}],
               children=[
        box("Walls", wall, (x, h / 2, z), (w, h, d)),
        box("Plinth", "belt_frame", (x, 0.12, z), (w + 0.1, 0.24, d + 0.1)),
        box("Roof L", roof, (x - w / 4, h + rise, z), (half, 0.16, d + 0.4), rot=(0, 0, pitch)),
        box("Roof R", roof, (x + w / 4, h + rise, z), (half, 0.16, d + 0.4), rot=(0, 0, -pitch)),
        box("Gable Front", wall, (x, h + rise * 0.45, z - d / 2 + 0.06), (w * 0.45, rise * 0.9, 0.1)),
        box("Gable Back", wall, (x, h + rise * 0.45, z + d / 2 - 0.06), (w * 0.45, rise * 0.9, 0.1)),
        box("Doorway", "doorway", (x, 0.62, z - d / 2 - 0.01), (1.3, 1.1, 0.04), shadows=False),
        box("Door Frame", "trim", (x, 1.22, z - d / 2 - 0.03), (1.5, 0.12, 0.06)),
        box("Sign", "trim", (x, h - 0.45, z - d / 2 - 0.03), (w * 0.55, 0.36, 0.05)),
        shape("Chimney", "Cylinder", "belt_frame", pos=(x + w * 0.3, h + rise * 2 + 0.2, z + d * 0.2),
              scale=(0.36, 1.2, 0.36)),
    ])


def robot_arm(root_path, name, pos, rot, base_height, reach=ARM_REACH):
    """A column with the arm on top. The arm object (name) carries TilesStackerRobot and turns as a
    whole; its claws are at the end of the boom along its forward axis."""
    x, y, z = pos
    column = obj(name + " Base", children=[
        shape("Foot", "Cylinder", "arm_joint", pos=(x, 0.08, z), scale=(0.6, 0.16, 0.6)),
        shape("Column", "Cylinder", "arm", pos=(x, base_height / 2, z), scale=(0.26, base_height, 0.26)),
    ])
    arm = obj(name, pos, rot, components=[{"type": "TilesStackerRobot", "claws": ref(f"{root_path}/{name}/Claws"),
                                          "rotateSpeed": 1.5}],
              children=[
                  shape("Joint", "Sphere", "arm_joint", scale=(0.36, 0.36, 0.36)),
                  box("Boom", "arm", (0, 0, (reach - 0.1) / 2), (0.16, 0.16, reach - 0.1)),
                  box("Wrist", "arm_joint", (0, 0, reach - 0.08), (0.5, 0.08, 0.08)),
                  obj("Claws", (0, 0, reach), children=[
                      box("Finger L", "steel", (-0.22, 0.0, 0), (0.05, 0.16, 0.12)),
                      box("Finger R", "steel", (0.22, 0.0, 0), (0.05, 0.16, 0.12)),
                  ]),
              ])
    return column, arm


def look_pitch(frm, to):
    """Euler x (degrees) that points +z from frm to to in the y-z plane (down is positive)."""
    dy = to[1] - frm[1]
    dz = to[2] - frm[2]
    return math.degrees(math.atan2(-dy, dz))


def conveyor_factory():
    # Hall at the back (+z), belt running out of its doorway towards the loading pad (-z).
    name = "ConveyorFactory"
    start = (0, BELT_Y, 2.4)
    end = (0, BELT_Y, 0.2)
    arm_y = 1.0
    dy = arm_y - end[1]
    arm_pos = (round(math.sqrt(ARM_REACH ** 2 - dy ** 2), 3), arm_y, end[2])  # beside the belt's end
    column, arm = robot_arm(name, "Robot", arm_pos, (round(math.degrees(math.asin(dy / ARM_REACH)), 2), -90, 0), 1.0)
    root = obj(name, components=[
        {"type": "TilesProducerV2", "trigger": ref(name + "/LoadingArea", "TriggerEvent"),
         "tilePrefab": pref(RIG_TILE, "Tile"), "tilesHolder": ref(name + "/TilesHolder"), "poolSize": 40,
         "conveyorStart": ref(name + "/ConveyorStart"), "conveyorEnd": ref(name + "/ConveyorEnd"),
         "robot": ref(name + "/Robot", "TilesStackerRobot"), "producingDelay": 0.12, "conveyorSpeed": 6},
    ], children=[
        building("Building", "panel", "roof", (3.6, 2.4, 2.6), (0, 0, 3.9)),
        conveyor("Conveyor", 2.8, -0.1),
        obj("ConveyorStart", start),
        obj("ConveyorEnd", end),
        obj("TilesHolder", (0, 0.3, 3.9)),
        column, arm,
        obj("LoadingArea", (0, 0, -2.0), components=[
            {"type": "BoxCollider", "isTrigger": True, "center": [0, 1, 0], "size": [3, 2, 3]},
            {"type": "TriggerEvent", "TagFilter": ["Player"]},
        ], children=[
            shape("Pad", "Plane", "loading_pad", pos=(0, 0.015, 0), scale=(3, 1, 3), shadows=False),
        ]),
    ])
    return prefab(root)


PALLET_TOP = 0.14


def stacking_factory():
    # Hall at the back, belt out to the arm; the arm swings tiles onto four pallets in an arc.
    name = "StackingFactory"
    start = (0, BELT_Y, 2.0)
    end = (0, BELT_Y, -0.1)
    arm_y = 0.95
    dy = arm_y - end[1]
    arm_pos = (0, arm_y, end[2] - math.sqrt(ARM_REACH ** 2 - dy ** 2))  # the claws rest over the belt's end
    rest_pitch = look_pitch(arm_pos, end)
    # At rest the arm faces the belt's end (+z of the arm); the pallets are behind it (-z).
    column, arm = robot_arm(name, "Robot", arm_pos, (rest_pitch, 0, 0), 0.95)
    stacks = []
    for i, a in enumerate(STACK_ANGLES, start=1):
        x = STACK_ARC * math.sin(math.radians(a))
        z = arm_pos[2] - STACK_ARC * math.cos(math.radians(a))
        stacks.append(obj(f"Stack{i}", (round(x, 3), PALLET_TOP, round(z, 3)), children=[
            box("Pallet", "pallet", (0, -PALLET_TOP * 0.75, 0), (0.9, PALLET_TOP / 2, 0.9)),
            box("Slat A", "pallet_dark", (-0.3, -PALLET_TOP * 0.25, 0), (0.16, PALLET_TOP / 2, 0.9)),
            box("Slat B", "pallet_dark", (0.3, -PALLET_TOP * 0.25, 0), (0.16, PALLET_TOP / 2, 0.9)),
            box("Top", "pallet", (0, -0.015, 0), (0.92, 0.03, 0.92)),
        ]))
    root = obj(name, components=[
        {"type": "TilesProducer", "stackPositions": [ref(f"{name}/Stacks/Stack{i}") for i in range(1, len(STACK_ANGLES) + 1)],
         "maxTilesPerStack": 6, "tilePrefab": pref(RIG_TILE, "Tile"), "tilesHolder": ref(name + "/TilesHolder"),
         "conveyorStart": ref(name + "/ConveyorStart"), "conveyorEnd": ref(name + "/ConveyorEnd"),
         "robot": ref(name + "/Robot", "TilesStackerRobot"), "producingDelay": 1.0, "conveyorSpeed": 2,
         "startingTilesCount": 8},
    ], children=[
        building("Building", "brick", "roof_teal", (3.4, 2.2, 2.4), (0, 0, 3.3)),
        conveyor("Conveyor", 2.3, -0.35),
        obj("ConveyorStart", start),
        obj("ConveyorEnd", end),
        obj("TilesHolder", (0, 0.3, 3.3)),
        column, arm,
        obj("Stacks", children=stacks),
    ])
    return prefab(root)


def upgrade_station_slot():
    return prefab(obj("UpgradeStationSlot", children=[
        shape("Pad", "Plane", "slot_pad", pos=(0, 0.012, 0), scale=(2.6, 1, 2.6), shadows=False),
        box("Kerb N", "trim", (0, 0.04, 1.36), (2.8, 0.08, 0.12)),
        box("Kerb S", "trim", (0, 0.04, -1.36), (2.8, 0.08, 0.12)),
        box("Kerb E", "trim", (1.36, 0.04, 0), (0.12, 0.08, 2.6)),
        box("Kerb W", "trim", (-1.36, 0.04, 0), (0.12, 0.08, 2.6)),
    ]))


# --- scenery ---------------------------------------------------------------------------------------
# Trees (a big and a small crown) and the LOAD sign stand in the game scene and its levels; they are
# solid, so the vehicle stops at them.

def tree(name, crown):
    # The crown sits on the trunk as it did when it was the trunk's child (trunk scale 0.3, 0.6, 0.3).
    return prefab(obj(name, components=[{"type": "CapsuleCollider", "center": [0, 1.5, 0], "radius": 0.45, "height": 3.0}],
                      children=[shape("Trunk", "Cylinder", "trunk", pos=(0, 0.6, 0), scale=(0.3, 0.6, 0.3)),
                                shape("Crown", "Sphere", "tree_crown", pos=(0, round(0.6 + 1.9 * 0.6, 4), 0),
                                      scale=(round(0.3 * crown[0], 4), round(0.6 * crown[1], 4), round(0.3 * crown[2], 4)))]))


LOAD_SIGN_MATERIAL = "game/levels/materials/load_sign.json"  # its picture comes with the game scene's


def load_sign():
    # Two posts and the sign board between them, facing -z; origin on the ground between the posts.
    # The vehicle is wider than the gap, so one box holds both posts.
    return prefab(obj("LoadSign", children=[
        box("Post L", "sign_post", (-0.7, 1.0, 0), (0.1, 2.0, 0.1)),
        box("Post R", "sign_post", (0.7, 1.0, 0), (0.1, 2.0, 0.1)),
        obj("Sign", (0, 2.1, -0.06), scale=(1.9, 0.72, 1), components=[
            {"type": "MeshFilter", "mesh": MESH + "quad.json"},
            {"type": "MeshRenderer", "sharedMaterials": [LOAD_SIGN_MATERIAL], "castShadows": False}]),
    ], components=[{"type": "BoxCollider", "center": [0, 1.0, 0], "size": [1.56, 2.0, 0.16]}]))


# --- effects -------------------------------------------------------------------------------------

def smoke_puff():
    # Played and stopped by the vehicle's smoke emitter: it never starts on its own. Puffs stay in
    # the world where they were made, rise a little, grow and fade.
    return prefab(obj("SmokePuff", components=[{
        "type": "ParticleSystem", "playOnAwake": False, "looping": True, "duration": 1.0,
        "emissionRate": 16, "maxParticles": 64, "startLifetime": [0.45, 0.8], "startSpeed": [0.5, 1.2],
        "startSize": [0.3, 0.5], "startColor": [[0.93, 0.93, 0.9, 0.85], [1, 1, 1, 0.95]],
        "gravityModifier": -0.05, "shape": "Sphere", "shapeRadius": 0.18, "simulatesInWorldSpace": True,
        "material": MAT + "smoke.json",
        "colorOverLifetime": [{"time": 0, "color": [1, 1, 1, 0.9]}, {"time": 0.6, "color": [0.95, 0.95, 0.95, 0.5]},
                              {"time": 1, "color": [0.9, 0.9, 0.9, 0]}],
        "sizeOverLifetime": [[0, 0.6], [1, 1.7]]}]))


def upgrade_vfx():
    # One burst when cloned, then nothing: no looping, no rate. The particle system cannot remove
    # its object; the vehicle's PlayerEffects destroys each clone after its effectLifetime.
    sparks = {
        "type": "ParticleSystem", "playOnAwake": True, "looping": False, "duration": 0.2,
        "emissionRate": 0, "bursts": [{"time": 0, "count": 36}], "maxParticles": 64,
        "startLifetime": [0.45, 0.8], "startSpeed": [3, 6], "startSize": [0.12, 0.26],
        "startColor": [[1, 0.85, 0.25, 1], [1, 1, 0.85, 1]], "gravityModifier": 0.8,
        "shape": "Sphere", "shapeRadius": 0.25, "simulatesInWorldSpace": True, "material": MAT + "spark.json",
        "colorOverLifetime": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 0.7, "color": [1, 0.9, 0.6, 0.8]},
                              {"time": 1, "color": [1, 0.8, 0.4, 0]}],
        "sizeOverLifetime": [[0, 1], [1, 0.2]]}
    rising = {
        "type": "ParticleSystem", "playOnAwake": True, "looping": False, "duration": 0.3,
        "emissionRate": 0, "bursts": [{"time": 0, "count": 14}, {"time": 0.12, "count": 10}], "maxParticles": 32,
        "startLifetime": [0.5, 0.9], "startSpeed": [2.5, 4.5], "startSize": [0.16, 0.3],
        "startColor": [[0.45, 1, 0.6, 1], [0.6, 0.95, 1, 1]], "gravityModifier": 0,
        "shape": "Cone", "shapeAngle": 18, "shapeRadius": 0.5, "simulatesInWorldSpace": True,
        "material": MAT + "spark.json",
        "colorOverLifetime": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 1, 1, 0]}],
        "sizeOverLifetime": [[0, 1], [1, 0.4]]}
    return prefab(obj("UpgradeVFX", components=[sparks], children=[
        obj("Rising", rot=(-90, 0, 0), components=[rising])]))


# --- animation -----------------------------------------------------------------------------------

def wheel_curves(seconds):
    """Half a turn of every wheel in `seconds`, at a steady rate (the hub looks the same after it)."""
    curves = []
    for n in ("WheelFL", "WheelFR", "WheelRL", "WheelRR"):
        curves.append({"path": "Pivot/" + n, "property": "rotation.x", "keys": [[0, 0], [seconds, 180]]})
    return curves


def drive_clip():
    # The holder is held at rest here, so leaving a press half way puts the heads back up.
    rest = [{"path": "Pivot/StampersHolder", "property": "position.y", "keys": [[0, HOLDER_Y], [WHEEL_TURN, HOLDER_Y]]},
            {"path": "Pivot/StampersHolder", "property": "scale.y", "keys": [[0, 1], [WHEEL_TURN, 1]]}]
    return {"asset": "AnimationClip", "length": WHEEL_TURN, "loop": True, "curves": wheel_curves(WHEEL_TURN) + rest}


def stamp_clip():
    # The holder drops quickly, meets the cells at PRESS_AT (the effects event), and rises again.
    # The wheels keep their drive rate: STAMP_CLIP covers a whole number of half turns' worth.
    y0, y1 = HOLDER_Y, HOLDER_Y - PRESS_DEPTH
    press = {"path": "Pivot/StampersHolder", "property": "position.y",
             "keys": [{"time": 0, "value": y0, "outTangent": 0},
                      {"time": PRESS_AT, "value": y1, "inTangent": 0, "outTangent": 0},
                      {"time": STAMP_CLIP, "value": y0, "inTangent": 0}]}
    squash = {"path": "Pivot/StampersHolder", "property": "scale.y",
              "keys": [[0, 1], [PRESS_AT, 0.85], [PRESS_AT + 0.06, 1.05], [STAMP_CLIP, 1]]}
    curves = [press, squash]
    for n in ("WheelFL", "WheelFR", "WheelRL", "WheelRR"):
        curves.append({"path": "Pivot/" + n, "property": "rotation.x",
                       "keys": [[0, 0], [STAMP_CLIP, 180 * STAMP_CLIP / WHEEL_TURN]]})
    return {"asset": "AnimationClip", "length": STAMP_CLIP, "loop": True, "curves": curves,
            "events": [{"time": PRESS_AT, "function": "PlayStampEffects"}]}


def vehicle_controller():
    return {"asset": "AnimatorController",
            "parameters": [{"name": "isStamping", "type": "Bool"},
                           {"name": "wheelsSpinningSpeed", "type": "Float", "default": 0}],
            "defaultState": "Drive",
            "states": [{"name": "Drive", "clip": ANIM + "vehicle_drive.clip.json", "speed": 1,
                        "speedParameter": "wheelsSpinningSpeed"},
                       {"name": "Stamp", "clip": ANIM + "vehicle_stamp.clip.json", "speed": 1}],
            "transitions": [{"from": "Drive", "to": "Stamp", "conditions": [{"parameter": "isStamping", "mode": "If"}]},
                            {"from": "Stamp", "to": "Drive",
                             "conditions": [{"parameter": "isStamping", "mode": "IfNot"}]}]}


# --- preview scenes (for looking at the props: stampgame --scene game/props/preview_*.scene.json) ---

def look_at_euler(eye, target):
    dx, dy, dz = (target[i] - eye[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [round(pitch, 2), round(yaw, 2), 0]


def preview_scene(name, eye, target, objects, fov=40):
    cam = obj("Main Camera", eye, look_at_euler(eye, target), tag="MainCamera",
              components=[{"type": "Camera", "fieldOfView": fov, "nearClipPlane": 0.2, "farClipPlane": 120,
                           "backgroundColor": "#8ED3F7"}])
    sun = obj("Sun", rot=(50, -35, 0), components=[
        {"type": "Light", "color": [1.0, 0.97, 0.9], "intensity": 1.0, "ambientColor": [0.48, 0.5, 0.56],
         "shadows": "Soft", "shadowStrength": 0.5, "shadowDistance": 40}])
    ground = shape("Ground", "Plane", "ground", scale=(80, 1, 80), shadows=False)
    path = shape("Path", "Plane", "path", pos=(0, 0.005, -5), scale=(16, 1, 4), shadows=False)
    return {"scene": name, "objects": [cam, sun, ground, path] + objects}


def zone_tile_row(z):
    tiles = []
    for i in range(1, 7):
        tiles.append(box(f"Zone Tile {i}", f"zone_tile_{i}", ((i - 3.5) * 1.1, 0.05, z), (1.0, 0.1, 1.0)))
    return obj("Zone Tiles", children=tiles)


def preview_vehicle():
    objects = [{"instance": PREFABS + "vehicle.prefab.json", "rotation": [0, 0, 0]}]
    objects.append(zone_tile_row(3.6))
    return preview_scene("Props Preview Vehicle", (5.0, 5.0, 7.5), (0, 0.6, 1.2), objects, fov=45)


def preview_factories():
    objects = [
        {"instance": PREFABS + "conveyor_factory.prefab.json", "position": [-3.2, 0, 2]},
        {"instance": PREFABS + "stacking_factory.prefab.json", "position": [3.2, 0, 2]},
        {"instance": PREFABS + "upgrade_station_slot.prefab.json", "position": [0, 0, -4.5]},
        {"instance": PREFABS + "vehicle.prefab.json", "position": [0, 0, -1.0]},
    ]
    return preview_scene("Props Preview Factories", (0, 13, -13), (0, 0, 0.5), objects, fov=55)


# --- writing -------------------------------------------------------------------------------------

def write_json(path, data, pretty=True):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        if pretty:
            f.write(json.dumps(data, indent=1) + "\n")
        else:
            f.write(json.dumps(data) + "\n")


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    content = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "content")
    only_json = "--no-textures" in sys.argv  # quick re-runs while editing the prefabs
    props = os.path.join(content, PROPS)
    for m in MESHES:
        write_json(os.path.join(content, MESH, m.lower() + ".json"), {"asset": "Mesh", "primitive": m}, False)
    tex_dir = os.path.join(content, TEX)
    os.makedirs(tex_dir, exist_ok=True)
    for name, w, h, fn, wrap in PICTURES:
        if not only_json:
            write_png(os.path.join(tex_dir, name + ".png"), w, h, render(w, h, fn))
        asset = {"asset": "Texture", "file": TEX + name + ".png", "filter": "Linear", "wrap": wrap}
        if wrap == "Repeat":
            asset["mipmaps"] = True
        write_json(os.path.join(tex_dir, name + ".json"), asset, False)
    for name, m in MATERIALS.items():
        write_json(os.path.join(content, MAT, name + ".json"), m, False)
    write_json(os.path.join(props, "anim", "vehicle.controller.json"), vehicle_controller())
    write_json(os.path.join(props, "anim", "vehicle_drive.clip.json"), drive_clip())
    write_json(os.path.join(props, "anim", "vehicle_stamp.clip.json"), stamp_clip())
    wheels = ["Vehicle/Pivot/" + n for n in ("WheelFL", "WheelFR", "WheelRL", "WheelRR")]
    # Each prop's shapes are merged into the meshes of one glTF file: one mesh for every object
    # listed here (the parts that animations and components move stay objects of their own).
    built = []
    for name, fn, roots in (
            ("vehicle", vehicle, ["Vehicle/Pivot/Shaker", "Vehicle/Pivot/StampersHolder"] + wheels),
            ("stamp_head", stamp_head, ["StampHead"]),
            ("conveyor_factory", conveyor_factory, ["ConveyorFactory", "ConveyorFactory/Robot"]),
            ("stacking_factory", stacking_factory, ["StackingFactory", "StackingFactory/Robot"]),
            ("upgrade_station_slot", upgrade_station_slot, ["UpgradeStationSlot"]),
            ("tree", lambda: tree("Tree", (5, 3.2, 5)), ["Tree"]),
            ("tree_small", lambda: tree("Tree", (3.2, 2.6, 3.2)), ["Tree"]),
            ("load_sign", load_sign, ["LoadSign"]),
            ("smoke_puff", smoke_puff, []), ("upgrade_vfx", upgrade_vfx, [])):
        data = fn()
        built.append((name, data, merge_into_model(data, MODELS + name + ".glb", roots) if roots else None))
    shared = model_materials([m for _, _, meshes in built if meshes for m in meshes])

    def resolve(d):
        if isinstance(d, dict):
            for v in d.values():
                resolve(v)
            if d.get("type") == "MeshRenderer":
                d["sharedMaterials"] = [f"{SHARED_MATERIALS}#material/{shared.index(m[len(SHARED_REF):])}"
                                        if m.startswith(SHARED_REF) else m for m in d["sharedMaterials"]]
        elif isinstance(d, list):
            for v in d:
                resolve(v)

    for name, data, meshes in built:
        if meshes:
            resolve(data)
            write_glb(os.path.join(content, MODELS, name + ".glb"), meshes, PALETTE_NAMES)
        write_json(os.path.join(content, PREFABS, name + ".prefab.json"), data)
    write_glb(os.path.join(content, SHARED_MATERIALS), [], PALETTE_NAMES, materials=shared)
    write_json(os.path.join(props, "preview_vehicle.scene.json"), preview_vehicle())
    write_json(os.path.join(props, "preview_factories.scene.json"), preview_factories())
    print("props written to", os.path.normpath(content))


if __name__ == "__main__":
    main()
