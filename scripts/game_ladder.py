"""The game's level ladder as data, read by make_game_scene.py: twelve playable levels and where
the two bonus levels sit between them, each level's look (ground, path, fence, decorations), its
zones (shape, size, place), obstacles, factory pad and upgrade station, and the zones' tile looks.

World units: x right, z forward (away from the start), the vehicle starts at the origin facing +z.
A zone's cells lie 0.5 apart (the stamp heads' spacing); a shape is the set of its grid's cells
that exist: row 0 is the +z edge, column 0 the -x edge.

The ladder grows: more zones a level, larger zones, shapes that are not rectangles (L shapes,
strips, rings around an obstacle, zones with holes), obstacles and narrow passages on the way,
the factory farther from the zones, the station off the route (a detour the player chooses).
Python 3 standard library only.
"""
import math

import make_hud_test_textures as tex

CELL = 0.5

# The bonus levels come after these playable levels (1-based).
BONUS_AFTER = (4, 9)

# Clearance around an obstacle inside a zone: the vehicle (1.8 wide) drives round it with room
# to spare, so a ring's hole is the obstacle plus this on every side.
HOLE_MARGIN = 1.5


# --- shapes: which cells of a cols x rows grid exist ----------------------------------------------

def rect(cols, rows):
    return {"cols": cols, "rows": rows, "holes": []}


def l_shape(cols, rows, cut_cols, cut_rows, corner="NE"):
    """A rectangle with one corner cut away (corner: NE, NW, SE, SW; N is +z)."""
    c0 = cols - cut_cols if "E" in corner else 0
    r0 = 0 if "N" in corner else rows - cut_rows
    return {"cols": cols, "rows": rows, "holes": [(c0, r0, cut_cols, cut_rows)]}


def ring(cols, rows, hole_cols, hole_rows):
    """A frame of cells around a central hole; the hole holds an obstacle (`obstacle` True)."""
    return {"cols": cols, "rows": rows, "holes": [((cols - hole_cols) // 2, (rows - hole_rows) // 2, hole_cols, hole_rows)],
            "obstacle": True}


def with_holes(cols, rows, holes):
    """A rectangle with empty patches (col, row, cols, rows): puddles, drains, flower beds."""
    return {"cols": cols, "rows": rows, "holes": list(holes)}


def u_shape(cols, rows, notch_cols, notch_rows):
    """A U open towards +z: a notch cut into the middle of the north edge."""
    return {"cols": cols, "rows": rows, "holes": [((cols - notch_cols) // 2, 0, notch_cols, notch_rows)]}


def kept(shape, row, col):
    for c0, r0, nc, nr in shape["holes"]:
        if c0 <= col < c0 + nc and r0 <= row < r0 + nr:
            return False
    return True


def cell_count(shape):
    return sum(kept(shape, r, c) for r in range(shape["rows"]) for c in range(shape["cols"]))


def hole_obstacle(shape):
    """(centre offset x, z, width, depth) of the obstacle in a ring's hole, or None."""
    if not shape.get("obstacle"):
        return None
    c0, r0, nc, nr = shape["holes"][0]
    cols, rows = shape["cols"], shape["rows"]
    cx = (c0 + nc / 2 - cols / 2) * CELL
    cz = (rows / 2 - (r0 + nr / 2)) * CELL
    return cx, cz, nc * CELL - 2 * HOLE_MARGIN, nr * CELL - 2 * HOLE_MARGIN


# --- looks --------------------------------------------------------------------------------------

# Ground, path, fence, fence post, decoration (trunk or base, crown or top), obstacle, kind of decoration.
THEMES = {
    "meadow": ("#B4DE98", "#EDE6D6", "#F4F6FA", "#9AA3B5", "#9C6B3C", "#5FBF5A", "#8C9AA8", "tree"),
    "desert": ("#EAD49C", "#F6ECD0", "#B57A48", "#7D5230", "#4E9A5B", "#6FBF6A", "#C98F5A", "cactus"),
    "snow": ("#EEF3F8", "#CBD6E2", "#C8474B", "#7A2A2E", "#6B4A2E", "#2F6B4F", "#9FB3C8", "pine"),
    "autumn": ("#D9A066", "#F0DDBB", "#6B4A2E", "#3F2A19", "#7A4E2A", "#E0702F", "#8A6A4A", "tree"),
    "harbour": ("#B9C2CC", "#E3E7EC", "#F2C230", "#2B3350", "#C9873A", "#3A7CA5", "#5E6B7A", "crate"),
    "lavender": ("#CDBDE6", "#F3EEFA", "#FFFFFF", "#8A7BA8", "#6B4A2E", "#8A5FC4", "#7E6E9A", "tree"),
    "volcano": ("#7A7378", "#A59EA3", "#E2553B", "#3E3A40", "#4A4448", "#FF8A3D", "#3E3A40", "rock"),
    "spring": ("#A8E6CF", "#F7FFF9", "#FFFFFF", "#5FA88A", "#8E6A4E", "#F49AC1", "#6FA58F", "tree"),
    "canyon": ("#C9765A", "#EBC7A8", "#EAD9C3", "#8A4B36", "#8A4B36", "#B5583C", "#7A3E2C", "rock"),
    "dusk": ("#5A6B8C", "#8D9BB8", "#A9B8D6", "#2B3350", "#2B3350", "#FFE08A", "#3C4866", "lamp"),
    "harvest": ("#E8D36A", "#F7EDB8", "#7A5A3A", "#4E3722", "#C9A13B", "#E3B94F", "#9A7A3A", "hay"),
    "glacier": ("#9ED8DB", "#E6F7F8", "#2E5E8C", "#1B3A5C", "#5BB6D9", "#DFF6FF", "#4F8FB0", "crystal"),
    "bonus2": ("#9FD89A", "#F3EBDD", "#FFFFFF", "#9AA3B5", "#9C6B3C", "#4FAF6A", "#8C9AA8", "tree"),
}


def tile_base(x, y, face, edge):
    c = 32
    px = tex.layer(tex.hexc("#F7F1E6"), -1)
    px = tex.over(tex.layer(tex.hexc(edge), tex.d_round_box(x, y, c, c, 30.5, 30.5, 5)), px)
    return tex.over(tex.layer(tex.hexc(face), tex.d_round_box(x, y, c, c, 27, 27, 3)), px)


def motif(kind, x, y):
    """Signed distance of a tile's motif on a 64-pixel tile."""
    c = 32
    if kind == "ring":
        return abs(tex.d_circle(x, y, c, c, 15)) - 4.5
    if kind == "plus":
        return min(tex.d_round_box(x, y, c, c, 17, 5, 2), tex.d_round_box(x, y, c, c, 5, 17, 2))
    if kind == "chevron":
        return min(tex.d_segment(x, y, 16, 40, 32, 24, 4.5), tex.d_segment(x, y, 32, 24, 48, 40, 4.5))
    if kind == "checker":
        inside = tex.d_round_box(x, y, c, c, 22, 22, 2)
        return max(inside, -1 if ((x - 10) // 11 + (y - 10) // 11) % 2 == 0 else 1)
    if kind == "square":
        return abs(tex.d_round_box(x, y, c, c, 14, 14, 3)) - 3.5
    if kind == "triangle":
        d = -1e9
        pts = [(32, 13), (51, 46), (13, 46)]
        for (ax, ay), (bx, by) in zip(pts, pts[1:] + pts[:1]):
            nx, ny = by - ay, ax - bx
            n = math.hypot(nx, ny)
            d = max(d, ((x - ax) * nx + (y - ay) * ny) / n)
        return d
    if kind == "bars":
        inside = tex.d_round_box(x, y, c, c, 21, 21, 2)
        return max(inside, abs(((y - 11) % 14) - 7) - 3)
    if kind == "dot":
        return tex.d_circle(x, y, c, c, 10)
    if kind == "diamond":
        return (abs(x - c) + abs(y - c)) / math.sqrt(2) - 13
    if kind == "cross":
        return min(tex.d_segment(x, y, 18, 18, 46, 46, 4.5), tex.d_segment(x, y, 46, 18, 18, 46, 4.5))
    raise ValueError(kind)


# name, face, rim, motif colour, motif
TILE_LOOKS = [
    ("coral_ring", "#E8675A", "#F5958A", "#FFF1E0", "ring"),
    ("sky_plus", "#3A8FD9", "#71B3EC", "#FFFFFF", "plus"),
    ("lime_chevron", "#7DBE3A", "#A6DA6C", "#F6FFE6", "chevron"),
    ("plum_checker", "#8E3E8C", "#B86AB5", "#F9E6F8", "checker"),
    ("amber_square", "#E89A1E", "#F5BE5E", "#3A2A12", "square"),
    ("mint_triangle", "#2FB58B", "#65D3AE", "#FFFFFF", "triangle"),
    ("rose_bars", "#E0557F", "#F08BAA", "#FFE9F0", "bars"),
    ("slate_dot", "#4A5A78", "#76879F", "#FFD54A", "dot"),
    ("sun_diamond", "#F2C53D", "#F8DC82", "#D2542C", "diamond"),
    ("ocean_cross", "#1E6F8C", "#4E9DBA", "#E6FAFF", "cross"),
]

# The props' six looks first, then the ladder's own ones.
PROPS_LOOKS = 6


def tile_picture(look):
    _, face, rim, ink, kind = look

    def shade(x, y):
        return tex.over(tex.layer(tex.hexc(ink), motif(kind, x, y)), tile_base(x, y, face, rim))

    return shade


# --- the ladder ---------------------------------------------------------------------------------
#
# A level: theme, zones [(shape, (x, z), focus)], factory pad (x, z) and the factory's yaw (the
# pad lies 2 units in front of the building), station (x, z) or None, obstacles [(kind, (x, z),
# (width, depth))], the conveyor's seconds between tiles (None: the factory's own).

def level(theme, zones, pad, station, obstacles=(), yaw=-90, delay=None):
    return {"theme": theme, "zones": zones, "pad": pad, "yaw": yaw, "station": station,
            "obstacles": list(obstacles), "delay": delay}


LADDER = [
    # 1: one small square straight ahead; the pad a short drive to the left.
    level("meadow", [(rect(6, 6), (0, 6), False)], (-3.2, 1.0), None),
    # 2: a square, then a strip; the station to the right of the start.
    level("desert", [(rect(6, 6), (0, 6), False), (rect(12, 4), (0, 11.5), False)], (-3.2, 1.0), (4.5, -1.5)),
    # 3: a square, an L (focused) and a wide rectangle.
    level("snow", [(rect(6, 6), (0, 6), False), (l_shape(8, 8, 4, 4), (0, 12.5), True),
                   (rect(10, 8), (0, 20), False)], (-3.2, 1.0), (4.5, -1.5)),
    # 4: a log pile between the pad and the zones; a ring around a stump.
    level("autumn", [(rect(10, 6), (0, 7), False), (ring(12, 12, 8, 8), (0, 15), True),
                     (rect(18, 6), (0, 23.5), False)], (-8.5, 1.5), (5.5, -2.0),
          obstacles=[("block", (-6.6, 5.2), (1.0, 3.0))]),
    # 5: harbour crates in a narrow passage; an L and a zone with drains.
    level("harbour", [(rect(8, 8), (0, 7), False), (l_shape(14, 12, 6, 5, "NW"), (2, 15.5), False),
                      (with_holes(14, 8, [(3, 2, 2, 2), (9, 4, 2, 2)]), (0, 23), False)], (-9.5, 3.0), (6.5, -1.5),
          obstacles=[("block", (-6.0, 6.5), (1.2, 2.4)), ("block", (-4.2, 1.5), (1.2, 1.6))]),
    # 6: a strip and a ring, the factory out to the right.
    level("lavender", [(rect(16, 6), (0, 5.75), False), (ring(14, 12, 8, 8), (0, 13), True),
                       (u_shape(16, 10, 6, 4), (0, 21.5), False)], (9.0, 2.5), (-6.0, -1.5), yaw=90,
          obstacles=[("block", (7.8, 9.0), (1.6, 1.0)), ("block", (-8.0, 10.0), (1.4, 1.4))]),
    # 7: lava rocks to steer round; four zones.
    level("volcano", [(rect(10, 6), (0, 6.5), False), (l_shape(12, 10, 6, 4, "SE"), (-3, 13.5), False),
                      (ring(16, 14, 8, 8), (4, 21.5), False), (rect(20, 8), (0, 29), False)],
          (-9.5, 4.0), (7.0, -1.0), delay=0.05,
          obstacles=[("block", (-6.6, 7.2), (1.4, 2.2)), ("block", (4.0, 11.0), (1.6, 1.6)),
                     ("block", (-5.0, 20.0), (1.6, 2.0))]),
    # 8: blossom beds; zones with holes and a long strip.
    level("spring", [(with_holes(12, 8, [(5, 3, 2, 2)]), (0, 7), False), (rect(20, 6), (0, 13.5), False),
                     (u_shape(16, 12, 6, 6), (0, 21.5), True), (with_holes(18, 10, [(3, 3, 2, 2), (13, 3, 2, 2)]), (0, 30.5), False)],
          (10.5, 3.0), (-7.0, -1.0), yaw=90, delay=0.05,
          obstacles=[("block", (7.3, 7.0), (1.2, 3.2)), ("block", (-8.5, 17.5), (1.6, 1.6))]),
    # 9: a canyon pass: a narrow gap in a rock wall between the pad and the far zones.
    level("canyon", [(rect(12, 8), (0, 7), False), (ring(14, 14, 8, 8), (-2, 16), False),
                     (l_shape(12, 12, 6, 6, "NE"), (2, 26), False), (rect(18, 4), (0, 34), False)],
          (-9.0, 4.0), (8.0, -1.0), delay=0.16,
          obstacles=[("block", (-8.3, 9.5), (3.0, 1.2)), ("block", (-6.5, 22.0), (2.0, 2.0)),
                     ("block", (7.0, 16.0), (1.6, 3.0))]),
    # 10: street lamps and benches; five zones.
    level("dusk", [(rect(12, 8), (0, 7), False), (with_holes(14, 8, [(6, 3, 2, 2)]), (0, 13.5), False),
                   (ring(14, 14, 8, 8), (-3, 21.5), True), (u_shape(16, 8, 6, 4), (3, 29), False),
                   (rect(20, 6), (0, 36.5), False)], (9.5, 4.0), (-8.0, -1.0), yaw=90,
          obstacles=[("block", (8.3, 8.5), (1.2, 3.0)), ("block", (7.0, 20.0), (1.6, 1.6)),
                     ("block", (-8.5, 14.0), (1.6, 2.2))]),
    # 11: hay bales in rows; big L and holed fields.
    level("harvest", [(rect(14, 8), (0, 7), False), (l_shape(16, 12, 7, 6, "NW"), (2, 15.5), False),
                      (with_holes(18, 10, [(4, 3, 3, 3), (11, 4, 3, 3)]), (0, 24.5), False),
                      (ring(16, 14, 8, 8), (-2, 33.5), False), (rect(24, 6), (0, 42), False)],
          (-10.0, 5.0), (9.0, -1.0), delay=0.075,
          obstacles=[("block", (-8.8, 9.5), (1.4, 3.6)), ("block", (-8.5, 19.0), (2.0, 1.4)),
                     ("block", (9.0, 28.0), (1.6, 1.6))]),
    # 12: ice crystals; the longest drive from the factory.
    level("glacier", [(rect(14, 10), (0, 7.5), False), (ring(16, 14, 8, 8), (0, 16.5), True),
                      (u_shape(18, 10, 8, 6), (-2, 26), False), (with_holes(16, 10, [(4, 4, 2, 2), (10, 4, 2, 2)]), (2, 35), False),
                      (rect(24, 6), (0, 43), False)], (10.5, 5.0), (-9.0, -1.0), yaw=90, delay=0.105,
          obstacles=[("block", (9.3, 9.0), (1.4, 3.4)), ("block", (-9.0, 20.0), (1.6, 2.0)),
                     ("block", (9.5, 30.0), (1.8, 1.8))]),
]


def wobble(seed):
    """A repeatable value in 0..1 from an integer (sizes of scenery)."""
    v = (seed * 2654435761) & 0xFFFFFFFF
    v = ((v ^ (v >> 15)) * 2246822519) & 0xFFFFFFFF
    return ((v ^ (v >> 13)) & 0xFFFF) / 65535.0
