#!/usr/bin/env python3
"""Writes the game scene (content/scenes/game.scene.json), its three levels and level list
(content/game/levels/), the levels' ground materials and decal pictures, and the HUD's pictures
(content/game/ui/).

The scene: the state controller with its loop manager and end-of-level screen, the save owner,
sound manager, ads front, the portrait HUD (money at the top centre, day bar, zone bar, magazine
bar, vibration toggle, the hidden upgrade panel), the joystick's full-screen panel under the HUD,
the pointer projection, the vehicle at the origin, the main camera with its brain and the follow
camera, the sun, the ground and the base scenery. The vehicle, factories and station are the props'
prefabs (content/prefabs/game/). Deterministic; Python 3 standard library only.

    python3 scripts/make_game_scene.py [content-dir]
"""
import copy
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_hud_test_scene as hud  # noqa: E402  (layout helpers, HUD widgets, JSON writer)
import make_hud_test_textures as tex  # noqa: E402  (signed-distance picture drawing)
import game_ladder as ladder  # noqa: E402  (the levels' layouts and looks)

from make_hud_test_scene import node, rect, ref, stretch, text, write  # noqa: E402

UI = "game/ui/"
LV = "game/levels/"
LV_MAT = LV + "materials/"
LV_TEX = LV + "textures/"
LV_CELLS = LV + "cells/"
MESH = "demo/meshes/"
PROPS = "prefabs/game/"
CELL = "prefabs/rig/stamp_cell.prefab.json"

# The HUD widgets of the HUD test draw their sprites from this folder.
hud.TEX = UI

CELL_SPACING = 0.5   # world units between cell centres: the stamp heads' spacing
CELL_SCALE = 0.5     # the cell template is one unit wide
# The cell template's collider is 0.1 high; the vehicle's box floats 0.1 above the ground. Cells
# flattened to 0.4 of it keep their collider top (0.012 + 0.04) clear of the vehicle's underside,
# so unstamped cells never block the drive; the heads' rays still hit them.
CELL_HEIGHT = 0.4
CELL_Y = 0.012
FRAME_WIDTH = 0.22
TRIGGER_MARGIN = 1.0

# Where the vehicle loads tiles: the conveyor factory's pad (2 units in front of the factory's
# origin, on its -z side) is a short drive left of the start. Both factories face +x (yaw -90),
# their buildings away from the play strip.
PAD = (-3.2, 0.0, 1.0)
FACTORY_YAW = -90
FACTORY = (PAD[0] - 2.0, 0.0, PAD[2])
STACKER = (-5.5, 0.0, -5.5)
STATION = (4.5, 0.0, -1.5)

SKY = "#9AD8F5"


def vec(v):
    return [round(float(x), 4) for x in v]


# --- world helpers ------------------------------------------------------------------------------

def mesh_object(name, mesh, material, pos=(0, 0, 0), scale=(1, 1, 1), rot=None, shadows=True,
                receive=True, active=True, children=None):
    o = {"name": name, "position": vec(pos), "scale": vec(scale),
         "components": [{"type": "MeshFilter", "mesh": MESH + mesh + ".json"},
                        {"type": "MeshRenderer", "sharedMaterials": [LV_MAT + material + ".json"],
                         "castShadows": shadows, "receiveShadows": receive}]}
    if rot:
        o["rotation"] = vec(rot)
    if not active:
        o["active"] = False
    if children:
        o["children"] = children
    return o


def virtual_camera(name, pos, rot, fov=50, priority=0):
    return {"name": name, "position": vec(pos), "rotation": vec(rot),
            "components": [{"type": "VirtualCamera", "priority": priority, "fieldOfView": fov}]}


def look_down_at(centre, height, back, fov):
    """A camera pose above and behind a point (towards -z), looking at it."""
    cx, _, cz = centre
    pitch = math.degrees(math.atan2(height, back))
    return (cx, height, cz - back), (pitch, 0, 0), fov


# --- zones --------------------------------------------------------------------------------------

class ZoneSpec:
    """A zone: its grid (cols x rows cells, centred on `centre`) and, for zones that are not
    rectangles, the ladder's shape saying which of the grid's cells exist."""

    def __init__(self, name, centre, cols, rows, material, focus=False, shape=None):
        self.name, self.centre, self.cols, self.rows = name, centre, cols, rows
        self.material, self.focus = material, focus
        self.shape = shape if shape is not None and shape["holes"] else None

    def kept(self, row, col):
        return self.shape is None or ladder.kept(self.shape, row, col)

    @property
    def width(self):
        return self.cols * CELL_SPACING

    @property
    def depth(self):
        return self.rows * CELL_SPACING


def frame(z):
    """A bold border just outside the cells, flush with the ground."""
    if z.shape is not None:
        return outline_frame(z)
    w, d, t = z.width, z.depth, FRAME_WIDTH
    h = 0.06
    bars = [("North", (0, h / 2, d / 2 + t / 2), (w + 2 * t, h, t)),
            ("South", (0, h / 2, -d / 2 - t / 2), (w + 2 * t, h, t)),
            ("East", (w / 2 + t / 2, h / 2, 0), (t, h, d)),
            ("West", (-w / 2 - t / 2, h / 2, 0), (t, h, d))]
    corners = [(f"Post {i}", (sx * (w / 2 + t / 2), 0.12, sz * (d / 2 + t / 2)), (t * 1.3, 0.24, t * 1.3))
               for i, (sx, sz) in enumerate(((1, 1), (1, -1), (-1, 1), (-1, -1)))]
    children = [mesh_object(n, "box", "zone_frame", p, s, shadows=False) for n, p, s in bars]
    children += [mesh_object(n, "box", "zone_post", p, s) for n, p, s in corners]
    # A slate apron under the grid: the pale empty cells stand out on it as slots to fill.
    children.append(mesh_object("Apron", "plane", "zone_apron", (0, 0.007, 0),
                                (w + 2 * t, 1, d + 2 * t), shadows=False))
    return {"name": "Frame", "children": children}


def outline_frame(z):
    """The border of a zone that is not a rectangle: bars along every edge between a cell and an
    empty spot (the outside or a hole), posts on the outer corners, and the slate apron under the
    cells only, in one strip per run of identical rows."""
    t, h = FRAME_WIDTH, 0.06

    def gx(col):  # x of the grid line left of column `col`
        return (col - z.cols / 2) * CELL_SPACING

    def gz(row):  # z of the grid line above row `row`
        return (z.rows / 2 - row) * CELL_SPACING

    def on(row, col):
        return 0 <= row < z.rows and 0 <= col < z.cols and z.kept(row, col)

    children = []
    # Bars along the rows' edges: a run of columns where the cell on one side exists and not on the other.
    for r in range(z.rows + 1):
        for side in (1, -1):  # 1: the cell below the line (row r) exists, the bar sits above it
            c = 0
            while c < z.cols:
                if on(r, c) != on(r - 1, c) and on(r if side == 1 else r - 1, c):
                    c0 = c
                    while c < z.cols and on(r, c) != on(r - 1, c) and on(r if side == 1 else r - 1, c):
                        c += 1
                    zc = gz(r) + side * t / 2
                    children.append(mesh_object(f"Bar H{r:02d}{c0:02d}{'n' if side == 1 else 's'}", "box", "zone_frame",
                                                ((gx(c0) + gx(c)) / 2, h / 2, zc), (gx(c) - gx(c0), h, t), shadows=False))
                else:
                    c += 1
    for c in range(z.cols + 1):
        for side in (1, -1):  # 1: the cell left of the line (column c - 1) exists, the bar sits right of it
            r = 0
            while r < z.rows:
                if on(r, c) != on(r, c - 1) and on(r, c - 1 if side == 1 else c):
                    r0 = r
                    while r < z.rows and on(r, c) != on(r, c - 1) and on(r, c - 1 if side == 1 else c):
                        r += 1
                    xc = gx(c) + side * t / 2
                    children.append(mesh_object(f"Bar V{c:02d}{r0:02d}{'e' if side == 1 else 'w'}", "box", "zone_frame",
                                                (xc, h / 2, (gz(r0) + gz(r)) / 2), (t, h, gz(r0) - gz(r)), shadows=False))
                else:
                    r += 1
    # Posts where exactly one of the four cells around a grid point exists: the outline's outer corners.
    for r in range(z.rows + 1):
        for c in range(z.cols + 1):
            around = [(r - 1, c - 1), (r - 1, c), (r, c - 1), (r, c)]
            filled = [p for p in around if on(*p)]
            if len(filled) != 1:
                continue
            fr, fc = filled[0]
            sx = 1 if fc == c - 1 else -1
            sz = 1 if fr == r else -1
            children.append(mesh_object(f"Post {r:02d}{c:02d}", "box", "zone_post",
                                        (gx(c) + sx * t / 2, 0.12, gz(r) + sz * t / 2), (t * 1.3, 0.24, t * 1.3)))
    # The apron: one strip per run of rows whose cells are the same columns.
    rows = [tuple(c for c in range(z.cols) if on(r, c)) for r in range(z.rows)]
    r = 0
    while r < z.rows:
        r0 = r
        while r < z.rows and rows[r] == rows[r0]:
            r += 1
        cols = rows[r0]
        k = 0
        while k < len(cols):
            k0 = k
            while k + 1 < len(cols) and cols[k + 1] == cols[k] + 1:
                k += 1
            c0, c1 = cols[k0], cols[k] + 1
            children.append(mesh_object(f"Apron {r0:02d}{c0:02d}", "plane", "zone_apron",
                                        ((gx(c0) + gx(c1)) / 2, 0.007, (gz(r0) + gz(r)) / 2),
                                        (gx(c1) - gx(c0), 1, gz(r0) - gz(r)), shadows=False))
            k += 1
    return {"name": "Frame", "children": children}


def cell_prefab_path(material):
    """The cell template of the zone whose tile look is `material`."""
    return LV_CELLS + "stamp_cell_" + os.path.splitext(os.path.basename(material))[0] + ".prefab.json"


def cell_prefab(base, material):
    """The rig's stamp cell with `material` in its tile's main slot: a stamped cell shows the tile
    of its own zone, the one the heads carry while the zone is enabled."""
    cell = copy.deepcopy(base)
    root = cell["prefab"]
    tile = next(c for c in root["components"] if c["type"] == "Tile")
    slot = tile.get("mainMatIndex", 0)
    renderer_name = tile["mainRenderer"]["object"].split("/")[-1]
    child = next(ch for ch in root["children"] if ch["name"] == renderer_name)
    renderer = next(c for c in child["components"] if c["type"] == "MeshRenderer")
    renderer["sharedMaterials"][slot] = material
    return cell


def cells(z):
    out = []
    for row in range(z.rows):
        for col in range(z.cols):
            if not z.kept(row, col):
                continue
            x = (col - (z.cols - 1) / 2) * CELL_SPACING
            zz = ((z.rows - 1) / 2 - row) * CELL_SPACING
            out.append({"instance": cell_prefab_path(z.material), "name": f"Cell {row:02d}{col:02d}",
                        "position": vec((x, CELL_Y, zz)), "scale": [CELL_SCALE, CELL_HEIGHT, CELL_SCALE]})
    return {"name": "Cells", "children": out}


def lock(z):
    """A padlock standing on the zone's near edge: it sinks once the zone before it is done."""
    d = z.depth
    return {"name": f"{z.name}_Lock", "position": vec((0, 0, -d / 2 - 0.9)), "children": [
        mesh_object("Body", "box", "lock_body", (0, 0.45, 0), (0.8, 0.7, 0.3)),
        mesh_object("Shackle L", "box", "lock_shackle", (-0.24, 0.95, 0), (0.1, 0.45, 0.1)),
        mesh_object("Shackle R", "box", "lock_shackle", (0.24, 0.95, 0), (0.1, 0.45, 0.1)),
        mesh_object("Shackle Top", "box", "lock_shackle", (0, 1.15, 0), (0.58, 0.1, 0.1)),
        mesh_object("Keyhole", "box", "zone_post", (0, 0.45, -0.16), (0.12, 0.26, 0.02), shadows=False),
    ]}


def flag(z):
    """A flag at the zone's far corner that rises when the zone is finished."""
    # The zone grows the flag's direct children to scale 1, so each part hangs under a unit holder.
    w, d = z.width, z.depth
    return {"name": "Flag", "position": vec((w / 2 + 0.5, 0, d / 2 + 0.5)), "children": [
        {"name": "Pole", "children": [mesh_object("Mesh", "cylinder", "flag_pole", (0, 1.1, 0), (0.08, 1.1, 0.08))]},
        {"name": "Cloth", "children": [mesh_object("Mesh", "box", "flag_cloth", (0.42, 1.85, 0), (0.8, 0.5, 0.04))]},
    ]}


def zone(level_name, z, next_zone_lock=None):
    hide = []
    if next_zone_lock:
        hide.append(ref(f"{level_name}/{next_zone_lock}"))
    comp = {"type": "StampingZone", "tileMaterial": z.material, "maxIndicatorsCount": INDICATORS_PER_ZONE,
            "focusWhenEnable": z.focus,
            "hideWhenFinished": hide,
            "showWhenFinished": [ref(f"{level_name}/{z.name}/Flag")]}
    children = [frame(z), cells(z), flag(z),
                {"name": "Trigger", "position": [0, 1, 0], "components": [
                    {"type": "BoxCollider", "isTrigger": True,
                     "size": vec((z.width + 2 * TRIGGER_MARGIN, 2, z.depth + 2 * TRIGGER_MARGIN))},
                    {"type": "TriggerEvent", "TagFilter": ["Player"]},
                    {"type": "StampingTrigger"}]}]
    if z.focus:
        pos, rot, fov = look_down_at((0, 0, 0), 9 + z.depth * 0.6, 5 + z.depth * 0.4, 50)
        children.append(virtual_camera("Focus Cam", pos, rot, fov))
        comp["focusCam"] = ref(f"{level_name}/{z.name}/Focus Cam", "VirtualCamera")
    return {"name": z.name, "position": vec(z.centre), "components": [
        {"type": "Animator", "controller": "anim/zone.controller.json"}, comp], "children": children}


# --- the loading pad's markings -----------------------------------------------------------------

def pad_marker(pad=PAD):
    """An arrow on the ground from the start towards the factory's striped pad, and a LOAD sign."""
    px, _, pz = pad
    # Halfway between the vehicle's side at the start and the pad's near edge.
    side = 1.5 - 0.9 if px < 0 else -(1.5 - 0.9)
    ax, az = (px + side) / 2, pz / 2
    heading = math.degrees(math.atan2(px - 0.0, pz - 0.0))  # yaw from +z towards the pad
    return {"name": "Load Marker", "children": [
        mesh_object("Arrow", "plane", "pad_arrow", (ax, 0.02, az), (1.0, 1, 1.0), rot=(0, heading, 0),
                    shadows=False),
        # The sign stands on two posts in front of the pad's near edge (towards the start), facing the
        # camera: every drive onto the pad comes from the zones (+z) or from the start's side, so it is
        # out of the way; 2.9 out, its board (2.1 up) hides the ground just short of the pad as the
        # start camera looks down at it, and it stays in the start view wherever the pad is.
        {"instance": PROPS + "load_sign.prefab.json", "name": "Load Sign", "position": vec((px, 0, pz - 2.9))},
    ]}


# --- levels -------------------------------------------------------------------------------------

class LevelSpec:
    """One playable level of the ladder: its zones, look and layout (scripts/game_ladder.py)."""

    def __init__(self, number, zones, data):
        self.number, self.zones = number, zones
        self.theme = data["theme"]
        self.pad = (data["pad"][0], 0.0, data["pad"][1])
        self.yaw = data["yaw"]
        self.station = (data["station"][0], 0.0, data["station"][1]) if data["station"] else STATION
        self.obstacles = data["obstacles"]
        self.delay = data["delay"]

    @property
    def factory(self):
        """The conveyor factory's origin: the pad lies 2 units in front of it (its -z side)."""
        a = math.radians(self.yaw)
        return (self.pad[0] + 2.0 * math.sin(a), 0.0, self.pad[2] + 2.0 * math.cos(a))

    @property
    def stacker(self):
        """The stacking factory stands behind the conveyor factory's pad, towards the start's back."""
        fx, _, fz = self.factory
        return (fx - 0.3 if self.yaw == FACTORY_YAW else fx + 0.3, 0.0, min(fz - 6.5, -5.5))

    def all_obstacles(self):
        """(name, kind, centre x, z, width, depth): the level's own and the ones in its zones' holes."""
        out = [(f"Obstacle {i + 1}", kind, x, zz, w, d) for i, (kind, (x, zz), (w, d)) in enumerate(self.obstacles)]
        for z in self.zones:
            hole = ladder.hole_obstacle(z.shape) if z.shape else None
            if hole:
                out.append((f"{z.name} Centre", "centre", z.centre[0] + hole[0], z.centre[2] + hole[1], hole[2], hole[3]))
        return out

    def bounds(self):
        """The play area's rectangle (x0, z0, x1, z1) inside the fence."""
        xs = [0.0, self.pad[0] - 2.2, self.pad[0] + 2.2, self.station[0] - 2.0, self.station[0] + 2.0,
              self.factory[0] - 2.5, self.factory[0] + 2.5]
        zs = [-4.0, self.station[2] - 2.5, self.pad[2] + 3.2, self.factory[2] - 2.5]
        for z in self.zones:
            xs += [z.centre[0] - z.width / 2 - 2.6, z.centre[0] + z.width / 2 + 2.6]
            zs += [z.centre[2] + z.depth / 2 + 2.8]
        return min(xs), min(zs), max(xs), max(zs)


def level_materials(theme):
    """The materials of one look (ground, path, fence, decorations), named after the look."""
    ground, path, fence, post, trunk, crown, obstacle, _ = ladder.THEMES[theme]
    m = {"ground": ground, "path": path, "fence": fence, "fence_post": post, "trunk": trunk, "crown": crown,
         "obstacle": obstacle}
    return {f"{theme}_{k}": {"asset": "Material", "name": f"{theme.capitalize()} {k.replace('_', ' ')}", "baseColor": v}
            for k, v in m.items()}


def decoration(name, kind, theme, pos, size=1.0):
    """One piece of scenery of the look's kind, standing at `pos` (no collider)."""
    t, c = f"{theme}_trunk", f"{theme}_crown"
    x, _, z = pos
    s = size
    if kind == "tree":
        return mesh_object(name, "cylinder", t, (x, 0.6 * s, z), (0.3 * s, 0.6 * s, 0.3 * s), children=[
            mesh_object("Crown", "sphere", c, (0, 1.9, 0), (5, 3.2, 5))])
    if kind == "pine":
        return mesh_object(name, "cylinder", t, (x, 0.5 * s, z), (0.25 * s, 0.5 * s, 0.25 * s), children=[
            mesh_object("Crown", "sphere", c, (0, 3.0, 0), (6, 7, 6)),
            mesh_object("Top", "sphere", c, (0, 6.2, 0), (3.6, 4.4, 3.6))])
    if kind == "cactus":
        return mesh_object(name, "cylinder", t, (x, 1.0 * s, z), (0.45 * s, 1.0 * s, 0.45 * s), children=[
            mesh_object("Arm L", "cylinder", t, (-0.9, 0.3, 0), (0.6, 0.35, 0.6)),
            mesh_object("Arm R", "cylinder", t, (0.9, 0.05, 0), (0.6, 0.3, 0.6)),
            mesh_object("Flower", "sphere", c, (0, 1.05, 0), (0.8, 0.35, 0.8))])
    if kind == "crate":
        return mesh_object(name, "box", t, (x, 0.45 * s, z), (0.9 * s, 0.9 * s, 0.9 * s), children=[
            mesh_object("Top", "box", c, (0.15, 0.95, -0.1), (0.7, 0.9, 0.7), rot=(0, 25, 0))])
    if kind == "rock":
        return mesh_object(name, "sphere", t, (x, 0.3 * s, z), (1.6 * s, 0.9 * s, 1.3 * s), children=[
            mesh_object("Glow", "sphere", c, (0.3, 0.4, 0.1), (0.35, 0.35, 0.35))])
    if kind == "lamp":
        return mesh_object(name, "cylinder", t, (x, 1.2 * s, z), (0.12 * s, 1.2 * s, 0.12 * s), children=[
            mesh_object("Light", "sphere", c, (0, 1.05, 0), (3.6, 0.3, 3.6))])
    if kind == "hay":
        return mesh_object(name, "cylinder", t, (x, 0.55 * s, z), (1.1 * s, 0.7 * s, 1.1 * s), rot=(0, 0, 90),
                           children=[mesh_object("Band", "cylinder", c, (0, 0, 0), (1.02, 0.12, 1.02))])
    if kind == "crystal":
        return mesh_object(name, "box", t, (x, 0.9 * s, z), (0.6 * s, 1.8 * s, 0.6 * s), rot=(0, 45, 12), children=[
            mesh_object("Shard", "box", c, (0.7, -0.25, 0.2), (0.6, 0.5, 0.6), rot=(20, 0, -25))])
    raise ValueError(kind)


def level_scenery(spec):
    """The level's ground, the path to its zones, the yard under the factories, the fence round the
    play area (solid low walls the vehicle cannot leave), the obstacles (solid) and the scenery
    outside the fence."""
    theme = spec.theme
    kind = ladder.THEMES[theme][7]
    x0, z0, x1, z1 = spec.bounds()
    out = [mesh_object("Ground", "plane", f"{theme}_ground", (0, 0, 0), (200, 1, 200), shadows=False)]
    far = max(z.centre[2] + z.depth / 2 for z in spec.zones)
    out.append(mesh_object("Path", "plane", f"{theme}_path", (0, 0.004, (far - 3) / 2), (2.2, 1, far + 3), shadows=False))
    fx, _, fz = spec.factory
    yard_x = (fx + spec.pad[0]) / 2
    out.append(mesh_object("Yard", "plane", "yard", (yard_x, 0.006, (spec.pad[2] + spec.stacker[2]) / 2 - 0.5),
                           (7, 1, spec.pad[2] - spec.stacker[2] + 6), shadows=False))
    # The fence: four low walls just inside the area's edge, posts every few units.
    t, h = 0.25, 0.55
    walls = [("North", ((x0 + x1) / 2, z1), (x1 - x0 + t, t)), ("South", ((x0 + x1) / 2, z0), (x1 - x0 + t, t)),
             ("East", (x1, (z0 + z1) / 2), (t, z1 - z0 + t)), ("West", (x0, (z0 + z1) / 2), (t, z1 - z0 + t))]
    fence = []
    for n, (cx, cz), (sx, sz) in walls:
        wall = mesh_object(n, "box", f"{theme}_fence", (cx, h / 2, cz), (sx, h, sz))
        wall["components"].append({"type": "BoxCollider"})
        fence.append(wall)
    posts = []
    for n, (cx, cz), (sx, sz) in walls:
        length = max(sx, sz)
        count = max(2, int(length / 3.0) + 1)
        for k in range(count):
            f = k / (count - 1) - 0.5
            px, pz = (cx + f * (sx - t), cz) if sx > sz else (cx, cz + f * (sz - t))
            posts.append(mesh_object(f"Post {n} {k}", "box", f"{theme}_fence_post", (px, h / 2 + 0.1, pz), (0.4, h + 0.2, 0.4)))
    out.append({"name": "Fence", "children": fence + posts})
    # Obstacles: solid blocks in the obstacle's colour with a cap of the look's second colour.
    obstacles = []
    for name, okind, ox, oz, w, d in spec.all_obstacles():
        oh = 1.2
        o = mesh_object(name, "box", f"{theme}_obstacle", (ox, oh / 2, oz), (w, oh, d), children=[
            mesh_object("Cap", "box", f"{theme}_crown", (0, 0.55, 0), (0.8, 0.15, 0.8))])
        # Every obstacle is solid, a ring's centrepiece too: the vehicle (and the bot, which plans
        # round every solid collider) goes round it; the hole's margin leaves room for that.
        o["components"].append({"type": "BoxCollider"})
        obstacles.append(o)
    out.append({"name": "Obstacles", "children": obstacles})
    # Scenery: a row of the look's decorations a few units outside the fence, all round.
    deco = []
    i = 0
    for side, (ax, az, bx, bz) in (("S", (x0 - 3, z0 - 3, x1 + 3, z0 - 3)), ("N", (x0 - 3, z1 + 3.5, x1 + 3, z1 + 3.5)),
                                   ("W", (x0 - 3.5, z0, x0 - 3.5, z1)), ("E", (x1 + 3.5, z0, x1 + 3.5, z1))):
        length = math.hypot(bx - ax, bz - az)
        count = max(2, int(length / 5.0) + 1)
        for k in range(count):
            f = k / (count - 1)
            size = 0.85 + 0.3 * ladder.wobble(spec.number * 131 + i)
            deco.append(decoration(f"Deco {side}{k}", kind, theme, (ax + f * (bx - ax), 0, az + f * (bz - az)), size))
            i += 1
    out.append({"name": "Scenery", "children": deco})
    return {"name": "Grounds", "children": out}


def check_layout(spec):
    """Fails the script on a layout the vehicle could not play: an obstacle within a vehicle's
    width of a zone's cells or of the pad, zones overlapping, a zone outside the fence, or a zone
    nearer the start than the one before it."""
    x0, z0, x1, z1 = spec.bounds()
    clear = 1.2  # world units: the vehicle's half width and room to turn
    boxes = []
    last = -1.0
    for z in spec.zones:
        bx0, bx1 = z.centre[0] - z.width / 2, z.centre[0] + z.width / 2
        bz0, bz1 = z.centre[2] - z.depth / 2, z.centre[2] + z.depth / 2
        assert x0 + 1.5 < bx0 and bx1 < x1 - 1.5 and z0 + 1.5 < bz0 and bz1 < z1 - 1.5, (spec.number, z.name, "fence")
        for name, other in boxes:
            assert bx1 + 1.0 < other[0] or other[2] + 1.0 < bx0 or bz1 + 1.0 < other[1] or other[3] + 1.0 < bz0, (
                spec.number, z.name, name)
        boxes.append((z.name, (bx0, bz0, bx1, bz1)))
        distance = math.hypot(z.centre[0], z.centre[2])
        assert distance > last, (spec.number, z.name, "nearer than the zone before")
        last = distance
    for name, kind, ox, oz, w, d in spec.all_obstacles():
        if kind == "centre":
            continue
        assert w > 0.3 and d > 0.3, (spec.number, name, "too small")
        for z in spec.zones:
            for row in range(z.rows):
                for col in range(z.cols):
                    if not z.kept(row, col):
                        continue
                    cx = z.centre[0] + (col - (z.cols - 1) / 2) * CELL_SPACING
                    cz = z.centre[2] + ((z.rows - 1) / 2 - row) * CELL_SPACING
                    gx = abs(cx - ox) - w / 2 - CELL_SPACING / 2
                    gz = abs(cz - oz) - d / 2 - CELL_SPACING / 2
                    # Along a row the vehicle needs a run-up: its heads reach 1.4 ahead of its centre.
                    assert gx >= clear + 2.2 - 1e-6 or gz >= clear - 1e-6, (spec.number, name, z.name, row, col, gx, gz)
        px, _, pz = spec.pad
        assert max(abs(px - ox) - w / 2, abs(pz - oz) - d / 2) > 2.0, (spec.number, name, "pad")


def level_prefab(spec):
    number, zones = spec.number, spec.zones
    check_layout(spec)
    name = f"Level_{number:02d}"
    factory = {"instance": PROPS + "conveyor_factory.prefab.json", "name": "Conveyor Factory",
               "position": vec(spec.factory), "rotation": [0, spec.yaw, 0]}
    if spec.delay is not None:
        factory["components"] = [{"type": "TilesProducerV2", "producingDelay": spec.delay}]
    objects = [
        level_scenery(spec),
        factory,
        {"instance": PROPS + "stacking_factory.prefab.json", "name": "Stacking Factory",
         "position": vec(spec.stacker), "rotation": [0, spec.yaw, 0]},
        {"instance": PROPS + "upgrade_station_slot.prefab.json", "name": "Upgrade Station Slot",
         "position": vec(spec.station)},
        pad_marker(spec.pad),
    ]
    objects += tutorial_guide(number)
    economy_station(name, number, objects)
    for i, z in enumerate(zones):
        nxt = zones[i + 1] if i + 1 < len(zones) else None
        objects.append(zone(name, z, f"{nxt.name}_Lock" if nxt else None))
        if nxt:
            lk = lock(nxt)
            lk["position"] = vec((nxt.centre[0], 0, nxt.centre[2] - nxt.depth / 2 - 0.9))
            objects.append(lk)
    # The win view: high above the middle of the level, zoomed out to show all of it.
    far = max(z.centre[2] + z.depth / 2 for z in zones)
    near = min(spec.stacker[2], -5.5)
    mid = (0, 0, (far + near) / 2)
    span = max(far - near, spec.bounds()[2] - spec.bounds()[0])
    pos, rot, fov = look_down_at(mid, 8 + span * 1.0, 4 + span * 0.45, 55)
    objects.append(virtual_camera("Win Cam", pos, rot, fov))
    return {"prefab": {"name": name, "components": [
        {"type": "Level", "stampingZones": [ref(f"{name}/{z.name}", "StampingZone") for z in zones],
         "winCam": ref(f"{name}/Win Cam", "VirtualCamera")}], "children": objects}}


# The ladder's economy, set on the game scene's upgrade buttons and vehicle (the HUD test scene
# keeps the panel's own prices): name -> start cost, cost rule, compound rate; and the tiles a
# capacity upgrade adds. Tuned with scripts/tune_ladder.py (docs/level-ladder.md).
LADDER_UPGRADES = {"Stampers": (10, "Simple", 0.0), "Capacity": (20, "Compound", 0.35), "Speed": (40, "Compound", 0.3)}
LADDER_CAPACITY_STEP = 16


def ladder_economy(scene_data):
    """Sets the ladder's prices on the scene's upgrade buttons and its capacity step on the vehicle."""
    open_list = list(scene_data["objects"])
    while open_list:
        o = open_list.pop()
        open_list += o.get("children", [])
        for c in o.get("components", []):
            if c["type"] == "UpgradeButton":
                name = o["name"][:-len("Button")]
                c["startCost"], c["costEvaluationType"], c["compoundRate"] = LADDER_UPGRADES[name]
                # The price as designed, shown until the button's first update.
                for buy in (ch for ch in o.get("children", []) if ch["name"] == "Buy"):
                    for label in (ch for ch in buy.get("children", []) if ch["name"] == "Cost"):
                        for t in (t for t in label["components"] if t["type"] == "Text"):
                            t["text"] = str(LADDER_UPGRADES[name][0])
            if c["type"] == "TilesStorage" and o.get("name") == "Vehicle":
                c["capacityUpgradeAmount"] = LADDER_CAPACITY_STEP
    return scene_data


def ladder_write_content(content):
    """The ladder's tile looks (pictures and materials) and every look's materials."""
    pictures = [("tile_" + look[0], 64, 64, ladder.tile_picture(look), "Repeat", True) for look in ladder.TILE_LOOKS]
    write_pictures(content, LV_TEX, pictures)
    for look in ladder.TILE_LOOKS:
        write(content, LV_MAT + "tile_" + look[0] + ".json",
              {"asset": "Material", "name": "Tile " + look[0].replace("_", " ").title(), "baseColor": "#FFFFFF",
               "baseMap": LV_TEX + "tile_" + look[0] + ".json"})
    for theme in ladder.THEMES:
        for name, m in level_materials(theme).items():
            write(content, LV_MAT + name + ".json", m)


def zone_material(n):
    return f"game/props/materials/zone_tile_{n}.json"


def ladder_look(k):
    """The k-th tile look of the ladder (0-based): the props' six, then the ladder's own."""
    k %= ladder.PROPS_LOOKS + len(ladder.TILE_LOOKS)
    if k < ladder.PROPS_LOOKS:
        return zone_material(k + 1)
    return LV_MAT + "tile_" + ladder.TILE_LOOKS[k - ladder.PROPS_LOOKS][0] + ".json"


def levels():
    """The playable levels by number: each zone a tile look of its own, handed out in ladder
    order, so no zone shares its look with a zone of its own level or the level before."""
    out = {}
    look = 0
    for number, data in enumerate(ladder.LADDER, start=1):
        zones = []
        for k, (shape, (x, zz), focus) in enumerate(data["zones"]):
            zones.append(ZoneSpec(f"L{number}_Zone{k + 1}", (x, 0, zz), shape["cols"], shape["rows"], ladder_look(look),
                                  focus, shape))
            look += 1
        out[number] = LevelSpec(number, zones, data)
    return out


# --- HUD and screens ----------------------------------------------------------------------------

def money():
    return node("Money",
                rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -24), size=(260, 88)),
                hud.image(hud.PANEL, "pill"),
                {"type": "IncomeUI", "startingIncome": 0, "moneyIcon": ref("HUD/Money/Icon")},
                children=[
                    node("Icon", rect(anchor=(0, 0.5), pivot=(0.5, 0.5), pos=(44, 0), size=(78, 78)),
                         hud.image(sprite="coin", raycast=False)),
                    node("Amount", rect(anchor=(0, 0), anchor_max=(1, 1), pivot=(0, 0.5), pos=(94, 0),
                                        size=(-112, 0)), text("0", 48, align="MiddleLeft")),
                ])


def hint():
    # Fades out once the player drives and back in after 20 s without a touch.
    return node("Hint", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 70), size=(520, 96)),
                hud.image("#1B244099", "pill", raycast=False),
                {"type": "CanvasGroup", "blocksRaycasts": False},
                {"type": "DragHint", "idleSeconds": 20, "fadeSeconds": 0.3},
                children=[
                    node("Hand", rect(anchor=(0, 0.5), pos=(58, 0), size=(72, 72)),
                         hud.image(sprite="drag", raycast=False)),
                    node("Label", rect(anchor=(0, 0), anchor_max=(1, 1), pivot=(0, 0.5), pos=(104, 0),
                                       size=(-120, 0)), text("Drag to drive", 40, align="MiddleLeft")),
                ])


def magazine_bar():
    """The HUD test's magazine bar with a marker beside it for the tiles already in the stamp heads,
    shown while any head holds one."""
    bar = hud.magazine_bar()
    storage = next(c for c in bar["components"] if c["type"] == "StorageUI")
    storage["loadedMarker"] = ref("HUD/MagazineBar/Loaded")
    storage["loadedText"] = ref("HUD/MagazineBar/Loaded/Label", "Text")
    bar["children"].append(
        node("Loaded", rect(anchor=(1, 0.5), pivot=(0, 0.5), pos=(10, 0), size=(150, 50)),
             hud.image("#1B244099", "pill", raycast=False),
             children=[node("Label", stretch(), text("+0 loaded", 28))], active=False))
    return bar


def hud_message():
    """A line for what the game does on its own (tiles cleared at a zone change), just above the
    drag hint: clear of the HUD's widgets and of the view's middle."""
    return node("Message", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 186), size=(600, 70)),
                hud.image("#1B2440CC", "pill", raycast=False),
                {"type": "CanvasGroup", "blocksRaycasts": False},
                {"type": "HudMessage", "label": ref("HUD/Message/Label", "Text"), "holdSeconds": 2.5,
                 "fadeSeconds": 0.5},
                children=[node("Label", stretch((20, 0, 20, 0)), text("", 32))])


# Landscape: the money, pause and vibration row stays on top; the bars go to two side columns
# under it (day and magazine on the left, the zone's progress on the right), the drag hint and the
# message to the lower left; the upgrade panel slides up at the bottom as on portrait. The middle of the screen under
# the top row stays clear for the vehicle and the zone ahead of it.
HUD_BOTTOM_LANDSCAPE = 124
HUD_LANDSCAPE = {
    "DayBar": ((0, 1), (0, 1), (24, -124), (340, 112)),
    # The bars keep their portrait pivots' edges: they hide by sliding to anchored x (magazine) or y
    # (zone) 0, which must put them past the screen's edge.
    "MagazineBar": ((0, 1), (1, 1), (24 + 330, -252), (330, 66)),
    "RefillButton": ((0, 1), (0.5, 0.5), (24 + 115, -318 - 16 - 50), (230, 100)),
    "ZoneBar": ((1, 1), (1, 0), (-24, -124 - 76), (420, 76)),
    "Hint": ((0, 0), (0, 0), (24, 24), (520, 96)),
    "Message": ((0, 0), (0, 0), (24, 136), (600, 70)),
    "Progress": ((1, 1), (1, 1), (-24, -216), (420, 64)),  # the bonus level's run
}


def landscape(element):
    """Gives a HUD element its landscape placement from HUD_LANDSCAPE (by the element's name)."""
    anchor, pivot, pos, size = HUD_LANDSCAPE[element["name"]]
    element["components"].append({"type": "OrientationLayout", "landscapeAnchorMin": list(anchor),
                                  "landscapeAnchorMax": list(anchor), "landscapePivot": list(pivot),
                                  "landscapePosition": list(pos), "landscapeSize": list(size)})
    return element


def hud_canvas():
    return node("HUD",
                {"type": "RectTransform"},
                {"type": "Canvas", "sortingOrder": 0, "referenceResolution": [720, 1280], "matchWidthOrHeight": 0.5},
                children=[landscape(hud.day_bar()), landscape(hud.zone_bar()), landscape(magazine_bar()),
                          landscape(hud_message()), landscape(hint()), hud.upgrade_panel(),
                          hud.vibration(), money(),
                          pause_button(), landscape(economy_refill_button())])


def joystick_canvas():
    # Under the HUD: presses the HUD's widgets take never reach it. The panel is an almost
    # invisible hit area over the whole screen.
    path = "Joystick UI/Panel"
    return node("Joystick UI",
                {"type": "RectTransform"},
                {"type": "Canvas", "sortingOrder": -10, "referenceResolution": [720, 1280], "matchWidthOrHeight": 0.5},
                children=[node("Panel", stretch(), hud.image("#FFFFFF01"),
                               {"type": "Joystick", "maxDistance": 110,
                                "circleImage": ref(path + "/Circle", "Image"),
                                "dotImage": ref(path + "/Circle/Dot", "Image")},
                               {"type": "PointerEventBinding", "target": ref(path, "Joystick"),
                                "pointerDown": "PointerPressed", "pointerUp": "PointerReleased"},
                               children=[node("Circle", rect(size=(260, 260)),
                                              hud.image("#FFFFFFB0", "joy_ring", raycast=False, enabled=False),
                                              children=[node("Dot", rect(size=(110, 110)),
                                                             hud.image("#FFFFFFE6", "joy_dot", raycast=False,
                                                                       enabled=False))])])])


def end_screen():
    base = "UI/GameOver"
    panel = base + "/Panel"
    return node("UI",
                {"type": "RectTransform"},
                {"type": "Canvas", "sortingOrder": 20, "referenceResolution": [720, 1280], "matchWidthOrHeight": 0.5},
                {"type": "StateUIController", "gameOverUI": ref(base)},
                children=[node("GameOver", stretch(),
                               {"type": "CanvasGroup", "alpha": 0},
                               {"type": "GameOverUI", "replayButton": ref(panel + "/Replay"),
                                "nextButton": ref(panel + "/Next"), "title": ref(panel + "/Title")},
                               {"type": "CanvasGroupVisibility",
                                "_Container": ref(panel, "RectTransform"),
                                "_CanvasGroup": ref(base), "_AnimationTime": 0.25},
                               children=[node("Panel", stretch(), hud.image("#1B2440A6"), active=False, children=[
                                   node("Card", rect(pos=(0, 60), size=(600, 520)), hud.image(hud.CARD, "card",
                                                                                              raycast=False)),
                                   node("Star", rect(pos=(0, 230), size=(150, 150)),
                                        hud.image(sprite="star", raycast=False)),
                                   node("Title", rect(pos=(0, 110), size=(560, 80)),
                                        text("LEVEL COMPLETE!", 48, hud.INK)),
                                   # What the level earned, written by the bonus button at the finish.
                                   node("Earned", rect(pos=(0, 52), size=(420, 44)),
                                        children=[node("Coin", rect(anchor=(0, 0.5), pos=(22, 0), size=(44, 44)),
                                                       hud.image(sprite="coin", raycast=False)),
                                                  node("Amount", rect(anchor=(0, 0), anchor_max=(1, 1), pivot=(0, 0.5),
                                                                      pos=(54, 0), size=(-54, 0)),
                                                       text("Earned 0", 36, hud.INK, align="MiddleLeft"))]),
                                   node("Next", rect(pos=(0, -40), size=(440, 130)), hud.image(hud.GREEN, "button"),
                                        {"type": "Button"},
                                        children=[node("Label", stretch(), text("NEXT LEVEL", 54))]),
                                   node("Replay", rect(pos=(0, -150), size=(300, 80)), hud.image(hud.BLUE, "button"),
                                        {"type": "Button"}, active=False,
                                        children=[node("Label", stretch(), text("REPLAY", 36))]),
                               ]),
                                         economy_bonus_button()])])


# --- economy: the upgrade station and the rewarded boosts ---------------------------------------

STATION_SLOT = PROPS + "upgrade_station_slot.prefab.json"
# The first level with an upgrade station: level 1 teaches loading and stamping only.
ECONOMY_FIRST_STATION_LEVEL = 2
# Side of the station's trigger volume: it overlaps the vehicle's 1.8-unit box once the vehicle's
# nose is over the pad's kerb (the pad is 2.6 across), so it parks from that close.
ECONOMY_STATION_TRIGGER = 1.2


def economy_station(level_name, number, objects):
    """From level 2 on, the level's station slot becomes a working upgrade station: a trigger
    volume that admits only the player, the parking spot at the pad's centre (the vehicle faces
    the zones, +z) and a close-up camera above and behind it, aimed so the parked vehicle sits
    between the HUD and the upgrade panel over the bottom 37 % of the screen. Tagged
    "UpgradeStation" for whatever looks for it."""
    if number < ECONOMY_FIRST_STATION_LEVEL:
        return
    slot = next(o for o in objects if o.get("instance") == STATION_SLOT)
    slot["name"] = "Upgrade Station"
    slot["tag"] = "UpgradeStation"
    path = f"{level_name}/{slot['name']}"
    # The HUD covers the top ~41 % of the screen and the panel the bottom 37 %: aimed just short of
    # the spot, the parked vehicle shows a little above the centre, in the band between them.
    pos, rot, fov = look_down_at((0, 0, -0.3), 11.0, 9.0, 45)
    slot["components"] = [{"type": "UpgradeStation", "playerPlacement": ref(path + "/Parking Spot"),
                           "closeCam": ref(path + "/Close Cam", "VirtualCamera")}]
    side = ECONOMY_STATION_TRIGGER
    slot["children"] = [
        {"name": "Trigger", "position": [0, 1, 0], "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": vec((side, 2, side))},
            {"type": "TriggerEvent", "TagFilter": ["Player"]}]},
        {"name": "Parking Spot", "position": [0, 0, 0]},
        virtual_camera("Close Cam", pos, rot, fov),
    ]


def economy_refill_button():
    """The rewarded refill under the magazine bar: up for 5 s whenever the magazine runs empty;
    designed hidden (scale 0), it pops up in place about its centre."""
    b = node("RefillButton",
             rect(anchor=(0, 1), pivot=(0.5, 0.5), pos=(24 + 115, -412 - 16 - 50), size=(230, 100)),
             hud.image(hud.GREEN, "button"),
             {"type": "FillUpTilesButton", "scaleOnClick": 0.9, "tilesStorage": ref("Vehicle", "TilesStorage"),
              "autoHideDelay": 5.0},
             children=[
                 node("Ad", rect(anchor=(0, 0.5), pos=(46, 0), size=(56, 56)), hud.image(sprite="ad", raycast=False)),
                 node("Label", rect(anchor=(0, 0), anchor_max=(1, 1), pivot=(0, 0.5), pos=(84, 0), size=(-92, 0)),
                      text("REFILL", 36, align="MiddleLeft")),
             ])
    b["scale"] = [0, 0, 0]
    return b


def economy_bonus_button():
    """The end-of-level bonus offer below the card: half the level's earnings for an ad, paid as
    ten money icons. A child of the fading end screen (always active, so it counts from the first
    level start); designed hidden (scale 0) until a level finishes."""
    path = "UI/GameOver/BonusButton"
    b = node("BonusButton",
             rect(pos=(0, -290), size=(420, 120)),
             hud.image(hud.GOLD, "button"),
             {"type": "BonusButton", "scaleOnClick": 0.9, "bonusText": ref(path + "/Amount", "Text"),
              "bonusRate": 0.5, "moneyPaperCount": 10, "moneySpawnRadius": 60,
              "earnedText": ref("UI/GameOver/Panel/Earned/Amount", "Text")},
             children=[
                 node("Ad", rect(anchor=(0, 0.5), pos=(58, 0), size=(64, 64)), hud.image(sprite="ad", raycast=False)),
                 node("Amount", rect(anchor=(0, 0), anchor_max=(1, 1), pivot=(0, 0.5), pos=(104, 0), size=(-180, 0)),
                      text("+0", 50, hud.INK)),
                 node("Coin", rect(anchor=(1, 0.5), pos=(-52, 0), size=(60, 60)), hud.image(sprite="coin", raycast=False)),
             ])
    b["scale"] = [0, 0, 0]
    return b


# --- scene --------------------------------------------------------------------------------------

# Above and behind the vehicle, aimed 2.5 units ahead of it so the road ahead gets more of the
# portrait screen than the ground behind.
FOLLOW_OFFSET = (0, 15, -11)
FOLLOW_ROT = (math.degrees(math.atan2(15, 11 + 2.5)), 0, 0)
FOLLOW_FOV = 55
# Canvas units from the screen's top to just under the magazine bar, the HUD's lowest widget of
# the play (its top at 346, 66 high) with a small margin.
HUD_BOTTOM = 440
# Seconds from standstill to full speed: at the first speed (5 units a second) a full pull held for
# one second covers 5 · (1 - 0.65 / 2) ≈ 3.4 units, the start's distance to the LOAD pad's centre.
VEHICLE_ACCELERATION = 0.65


def button_ref(name):
    return ref(f"HUD/UpgradePanel/{name}Button", "UpgradeButton")


def scene():
    return {"scene": "Game", "objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": vec(FOLLOW_OFFSET), "rotation": vec(FOLLOW_ROT),
         "components": [{"type": "Camera", "fieldOfView": FOLLOW_FOV, "nearClipPlane": 0.3, "farClipPlane": 150,
                         "backgroundColor": SKY},
                        {"type": "CameraBrain", "blendTime": 1.0}],
         # The pointer projection's plane moves with the camera: its local pointer lives here.
         "children": [{"name": "Local Pointer", "position": [0, 0, 5]},
                      tutorial_confetti()]},
        # The level's focus and win cameras rest at 0 and rise to 1 when shown; the follow camera
        # keeps 1, so a raised camera wins the tie by being the most recent and the follow view
        # returns when it drops back.
        {"name": "Follow Cam", "position": vec(FOLLOW_OFFSET), "rotation": vec(FOLLOW_ROT),
         "components": [{"type": "VirtualCamera", "priority": 1, "fieldOfView": FOLLOW_FOV,
                         "follow": ref("Vehicle"), "followOffset": vec(FOLLOW_OFFSET)},
                        # Tilts the view so the aimed point sits mid-way down the screen part
                        # under the HUD (and pulls back on landscape screens).
                        {"type": "FollowFraming", "hudCanvas": ref("HUD", "Canvas"), "hudBottom": HUD_BOTTOM,
                         "landscapeHudBottom": HUD_BOTTOM_LANDSCAPE}]},
        {"name": "Sun", "rotation": [55, -35, 0],
         "components": [{"type": "Light", "color": [1.0, 0.97, 0.9], "intensity": 0.8,
                         "ambientColor": [0.4, 0.42, 0.48], "shadows": "Soft", "shadowStrength": 0.5,
                         "shadowDistance": 40}]},
        # What a bonus level hides: every level brings its own ground and scenery (a bonus level one
        # open over its pool), so the base holds none.
        {"name": "Base", "components": [{"type": "Base"}]},
        {"name": "Game",
         "components": [
             {"type": "StateGameController", "levelStorage": LV + "levels.json"},
             {"type": "StateBasedGameLoopManager", "gameController": ref("Game", "StateGameController"),
              "stateUI": ref("UI"), "allowReplay": False}]},
        {"name": "DataSaver", "components": [{"type": "DataSaver", "enableSave": True,
                                               "defaultSavedFile": "data/default_save.json"}]},
        {"instance": "audio/sound_manager.prefab.json"},
        {"name": "AdsManager", "components": [{"type": "AdsManager", "showBannerAd": False,
                                               "showInterstitialAd": False}]},
        analytics_objects(),
        {"instance": PROPS + "vehicle.prefab.json", "name": "Vehicle", "position": [0, 0, 0],
         "components": [{"type": "StampersManager", "upgradeButton": button_ref("Stampers")},
                        {"type": "TilesStorage", "upgradeButton": button_ref("Capacity")},
                        # A one-second drag from the start towards the pad stops on it.
                        {"type": "PlayerController", "upgradeButton": button_ref("Speed"),
                         "accelerationSeconds": VEHICLE_ACCELERATION}]},
        {"name": "Pointer Relocator",
         "components": [{"type": "PointerRelocator", "localPointer": ref("Main Camera/Local Pointer"),
                         "worldPointer": ref("Pointer Relocator/World Pointer")}],
         # Forward is world +z and right world +x: dragging up the screen drives away from the camera.
         "children": [{"name": "World Pointer"}]},
        engine_sound(),
        zone_finish_fx(),
        indicators_canvas(),
        joystick_canvas(),
        hud_canvas(),
        end_screen(),
        audio_music(),
        pause_canvas(),
        tutorial_level_end_fx(),
    ]}


# The vendor keys and ids are this scene's settings (placeholders for the stand-in SDKs); the
# services pass them to their SDK and never write them anywhere.
ANALYTICS_SERVICES = [
    ("Adjust", {"type": "AdjustAnalyticsService"}),
    ("AppMetrica", {"type": "AppMetricaAnalyticsService"}),
    ("AppsFlyer", {"type": "AppsflyerAnalyticsService", "DevKey": "srDevKey7Qk2vW9xLm4pT", "AppId": "srApp4410937"}),
    ("Facebook", {"type": "FacebookAnalyticsService"}),
    ("Flurry", {"type": "FlurryAnalyticsService", "AndroidName": "srFlurryName23",
                "AndroidApiKey": "srFlurryKeyH5J8K2M4N6", "iOSApiKey": "srFlurryIosKeyB3C5D7",
                "ApiKey": "srFlurryApiKeyE9F1G3"}),
    ("GameAnalytics", {"type": "GameAnalyticsService"}),
    ("Host", {"type": "HostAnalyticsService"}),
]


def analytics_objects():
    """The analytics manager with every service, in delivery order, and the state-based emitter."""
    services = [ref(f"Analytics/{name}", comp["type"]) for name, comp in ANALYTICS_SERVICES]
    return {"name": "Analytics",
            "components": [{"type": "AnalyticsManager", "services": services},
                           {"type": "StateBasedAnalyticsEmitter", "gameController": ref("Game", "StateGameController")}],
            "children": [{"name": name, "components": [comp]} for name, comp in ANALYTICS_SERVICES]}


def materials():
    m = {
        "ground": {"baseColor": "#B4DE98"},
        "path": {"baseColor": "#EDE6D6"},
        "yard": {"baseColor": "#D9DEE6"},
        "zone_frame": {"baseColor": "#245C9E"},
        "zone_post": {"baseColor": "#1B2440"},
        "zone_apron": {"baseColor": "#5D7090"},
        "lock_body": {"baseColor": "#FFB020"},
        "lock_shackle": {"baseColor": "#9AA3B5"},
        "flag_pole": {"baseColor": "#F4F6FA"},
        "flag_cloth": {"baseColor": "#FF5A4E"},
        "trunk": {"baseColor": "#9C6B3C"},
        "tree": {"baseColor": "#5FBF5A"},
        "pad_arrow": {"baseColor": "#FFFFFF", "baseMap": LV_TEX + "arrow.json", "transparent": True, "lit": False},
        "load_sign": {"baseColor": "#FFFFFF", "baseMap": LV_TEX + "load.json", "lit": False, "doubleSided": True},
    }
    return {k: {"asset": "Material", "name": k.replace("_", " ").capitalize(), **v} for k, v in m.items()}


# --- audio: music and the player's audio preferences ----------------------------------------------

AUDIO_MIXER = "audio/game.mixer.json"
AUDIO_VOLUME_CONTROL = "audio/volume_control.json"
AUDIO_MUSIC = "audio/music.sound.json"


def audio_assets(content):
    """The preferences' asset over the game's mixer, and the music behind an asset of its own."""
    write(content, AUDIO_VOLUME_CONTROL, {"asset": "MixerVolumeControl", "mixer": AUDIO_MIXER,
                                          "playerPrefPrefix": "AudioPreference_"})
    write(content, AUDIO_MUSIC, {"asset": "ReferentialSoundClip", "clip": "audio/music_loop.clip.json"})


def engine_sound():
    """The vehicle's engine: a quiet loop whose pitch and volume rise with the vehicle's speed."""
    return {"name": "Engine", "components": [
        {"type": "AudioSource", "clip": "audio/engine_loop.clip.json", "loop": True, "playOnAwake": True,
         "volume": 0.08, "pitch": 0.8, "outputAudioMixerGroup": {"mixer": AUDIO_MIXER, "group": "FX"}},
        {"type": "EngineSound", "vehicle": ref("Vehicle", "PlayerController"), "idleVolume": 0.08,
         "fullVolume": 0.35, "idlePitch": 0.8, "fullPitch": 1.6, "response": 0.15}]}


def zone_finish_fx():
    """The moment a zone is finished: a chime and a burst of sparks at the zone's centre."""
    return {"name": "Zone Finish", "rotation": [-90, 0, 0], "components": [
        {"type": "AudioSource", "playOnAwake": False,
         "outputAudioMixerGroup": {"mixer": AUDIO_MIXER, "group": "FX"}},
        {"type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 0.3,
         "emissionRate": 0, "bursts": [{"time": 0, "count": 60}], "maxParticles": 64,
         "startLifetime": [0.9, 1.4], "startSpeed": [5.0, 8.0], "startSize": [0.35, 0.6],
         "startColor": [tex.hexc("#FFD43B"), tex.hexc("#FFFFFF")], "gravityModifier": 0.6, "shape": "Cone",
         "shapeAngle": 50, "shapeRadius": 1.5, "simulatesInWorldSpace": True,
         "material": LV_MAT + "confetti.json", "randomSeed": 211,
         "colorOverLifetime": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 0.7, "color": [1, 1, 1, 1]},
                               {"time": 1, "color": [1, 1, 1, 0]}]},
        {"type": "ZoneFinishFx", "zoneDoneSound": "audio/zone_done.clip.json", "height": 0.3}]}


def audio_music():
    """The looping music on the mixer's music group, silent while an ad shows."""
    return {"name": "Music", "components": [
        {"type": "AudioSource", "loop": True, "playOnAwake": True, "volume": 0.35,
         "outputAudioMixerGroup": {"mixer": AUDIO_MIXER, "group": "BGM"}},
        {"type": "ReferentialAudioSource", "clip": AUDIO_MUSIC},
        {"type": "BackgroundMusic"}]}


# --- pause: the HUD's button and the overlay with the settings -------------------------------------

PAUSE = "Pause UI"
PAUSE_CARD = PAUSE + "/Overlay/Card"


def pause_button():
    """Top left, clear of the money (top centre) and the vibration toggle (top right)."""
    return node("Pause", rect(anchor=(0, 1), pivot=(0, 1), pos=(24, -28), size=(84, 84)),
                hud.image(hud.PANEL, "card"), {"type": "Button"},
                children=[node("Icon", stretch((14, 14, 14, 14)), hud.image(sprite="pause", raycast=False))])


def pause_switch(name, y):
    path = f"{PAUSE_CARD}/Settings/{name}"
    return node(name, rect(pos=(196, y), size=(120, 60)), hud.image(hud.GREEN, "switch_track"), {"type": "Button"},
                {"type": "SettingsSwitch", "track": ref(path, "Image"), "knob": ref(path + "/Knob", "RectTransform"),
                 "onColor": hud.GREEN, "offColor": hud.GREY, "knobTravel": 30, "isOn": True},
                children=[node("Knob", rect(pos=(30, 0), size=(50, 50)), hud.image(sprite="joy_dot", raycast=False))])


def pause_slider(name, y):
    path = f"{PAUSE_CARD}/Settings/{name}"
    return node(name, rect(pos=(20, y), size=(470, 56)), hud.image("#FFFFFF01"),
                {"type": "Slider", "fillRect": ref(path + "/Fill Area/Fill", "RectTransform"),
                 "handleRect": ref(path + "/Handle Area/Handle", "RectTransform"), "value": 1},
                children=[
                    node("Track", stretch((0, 18, 0, 18)), hud.image("#1B244033", "bar", raycast=False)),
                    node("Fill Area", stretch((0, 18, 0, 18)), children=[
                        node("Fill", stretch(), hud.image(hud.GOLD, "bar", raycast=False))]),
                    # The slider stretches the handle over its area's height: -12 leaves it 44 high.
                    node("Handle Area", stretch(), children=[
                        node("Handle", rect(size=(44, -12)), hud.image(hud.INK, "joy_dot", raycast=False))]),
                ])


def pause_row(icon, label, y):
    return [node(label.title() + " Icon", rect(pos=(-240, y), size=(60, 60)), hud.image(hud.INK, icon, raycast=False)),
            node(label.title() + " Label", rect(anchor=(0.5, 0.5), pivot=(0, 0.5), pos=(-196, y), size=(300, 56)),
                 text(label, 34, hud.INK, "MiddleLeft"))]


def pause_settings():
    path = PAUSE_CARD + "/Settings"
    return node("Settings", rect(pos=(0, 0), size=(600, 600)),
                {"type": "SettingsPanel", "volumeControl": AUDIO_VOLUME_CONTROL,
                 "musicSwitch": ref(path + "/MusicSwitch", "SettingsSwitch"),
                 "effectsSwitch": ref(path + "/EffectsSwitch", "SettingsSwitch"),
                 "vibrationSwitch": ref(path + "/VibrationSwitch", "SettingsSwitch"),
                 "musicSlider": ref(path + "/MusicSlider", "Slider"),
                 "effectsSlider": ref(path + "/EffectsSlider", "Slider")},
                children=pause_row("note", "MUSIC", 250) + [pause_switch("MusicSwitch", 250),
                                                           pause_slider("MusicSlider", 175)]
                + pause_row("speaker", "EFFECTS", 85) + [pause_switch("EffectsSwitch", 85),
                                                        pause_slider("EffectsSlider", 10)]
                + pause_row("vibration", "VIBRATION", -80) + [pause_switch("VibrationSwitch", -80)])


def pause_canvas():
    """Above the HUD, the joystick and the end-of-level screen; below the ad placeholder."""
    card = PAUSE_CARD
    return node(PAUSE,
                {"type": "RectTransform"},
                {"type": "Canvas", "sortingOrder": 25, "referenceResolution": [720, 1280], "matchWidthOrHeight": 0.5},
                {"type": "PauseMenu", "gameController": ref("Game", "StateGameController"),
                 "overlay": ref(PAUSE + "/Overlay"), "pauseButton": ref("HUD/Pause", "Button"),
                 "resumeButton": ref(card + "/Resume", "Button"), "replayButton": ref(card + "/Replay", "Button")},
                children=[node("Overlay", stretch(), hud.image("#1B2440B3"), active=False, children=[
                    node("Card", rect(pos=(0, 20), size=(620, 960)), hud.image("#F7F8FB", "card", raycast=False),
                         children=[
                             node("Title", rect(pos=(0, 400), size=(560, 80)), text("PAUSED", 56, hud.INK)),
                             pause_settings(),
                             node("Resume", rect(pos=(0, -290), size=(440, 120)), hud.image(hud.GREEN, "button"),
                                  {"type": "Button"}, children=[node("Label", stretch(), text("RESUME", 50))]),
                             node("Replay", rect(pos=(0, -405), size=(300, 80)), hud.image(hud.BLUE, "button"),
                                  {"type": "Button"}, children=[node("Label", stretch(), text("REPLAY", 36))]),
                         ])])])


def pause_icon_bars(x, y):
    return tex.white(min(tex.d_round_box(x, y, 34, 48, 10, 30, 4), tex.d_round_box(x, y, 62, 48, 10, 30, 4)))


def pause_icon_note(x, y):
    # Two note heads joined by a beam.
    d = min(tex.d_circle(x, y, 30, 72, 12), tex.d_circle(x, y, 70, 64, 12),
            tex.d_segment(x, y, 40, 72, 40, 22, 4), tex.d_segment(x, y, 80, 64, 80, 14, 4))
    return tex.white(min(d, tex.d_segment(x, y, 40, 24, 80, 16, 8)))


def pause_icon_speaker(x, y):
    body = tex.d_round_box(x, y, 26, 48, 10, 14, 2)
    cone = max(x - 58, 18 - x, abs(y - 48) - (12 + (x - 18) * 0.75))
    waves = min(tex.d_arc(x, y, 56, 48, 16, 3.5, -40, 40), tex.d_arc(x, y, 56, 48, 30, 3.5, -45, 45))
    return tex.white(min(body, cone, waves))


def pause_switch_track(x, y):
    return tex.white(tex.d_round_box(x, y, 64, 32, 62, 30, 30))


def pause_pictures():
    return [
        ("pause", 96, 96, pause_icon_bars, "Clamp", False),
        ("note", 96, 96, pause_icon_note, "Clamp", False),
        ("speaker", 96, 96, pause_icon_speaker, "Clamp", False),
        ("switch_track", 128, 64, pause_switch_track, "Clamp", False),
    ]
# --- off-screen indicators ----------------------------------------------------------------------

# Arrows on a circle around a point a little below the screen centre: the circle (0.7 of half the
# width, 252 pixels on the 720x1280 portrait screen) clears the bars at the top, the drag hint at the
# bottom and the screen's sides. The layer is the HUD's first child, so every bar draws over it.
INDICATORS_CENTRE = (0, -60)
INDICATORS_RADIUS = 0.7
INDICATORS_SIZE = 72
INDICATORS_POOL = 3            # tile-hint arrows on the HUD
INDICATORS_PER_ZONE = 3        # cells each zone spreads its hints over
INDICATORS_PREFAB = PROPS + "indicator_arrow.prefab.json"
INDICATORS_LAYER = "Indicators UI/Indicators"


def indicators_arrow_picture(x, y):
    # An arrow pointing to the top of the picture: white with a dark rim, tinted per use.
    tri = [(48, 8), (86, 54), (10, 54)]
    d = -1e9
    for (ax, ay), (bx, by) in zip(tri, tri[1:] + tri[:1]):
        nx, ny = by - ay, ax - bx
        n = math.hypot(nx, ny)
        d = max(d, ((x - ax) * nx + (y - ay) * ny) / n)
    d = min(d, tex.d_round_box(x, y, 48, 70, 14, 20, 4))
    return tex.over(tex.layer(tex.hexc("#FFFFFF"), d + 1), tex.layer(tex.hexc(hud.INK, 0.9), d - 5))


def indicators_arrow(name, path, color, *components):
    """One Indicator: the root moves on the circle, its Pivot turns (forward along the direction,
    up towards (0, 0, -1)), and the Icon under it is laid flat on the screen by its rotation of 90
    degrees about x, so the picture's top points along the pivot's forward axis."""
    icon = node("Icon", rect(size=(INDICATORS_SIZE, INDICATORS_SIZE)),
                hud.image(color, "indicator_arrow", raycast=False, enabled=False))
    icon["rotation"] = [90, 0, 0]
    return node(name, rect(size=(INDICATORS_SIZE, INDICATORS_SIZE)),
                {"type": "Indicator", "pivot": ref(path + "/Pivot", "RectTransform"),
                 "clampedMagnitudePercentage": INDICATORS_RADIUS, "icon": ref(path + "/Pivot/Icon", "Image")},
                *components,
                children=[node("Pivot", rect(size=(0, 0)), children=[icon])])


def indicators_prefab():
    """The template of the tile-hint pool: a gold arrow, the zone bar's colour."""
    return {"prefab": indicators_arrow("Tile Arrow", "Tile Arrow", hud.GOLD)}


def indicators_canvas():
    return node("Indicators UI",
                {"type": "RectTransform"},
                {"type": "Canvas", "sortingOrder": -20, "referenceResolution": [720, 1280], "matchWidthOrHeight": 0.5},
                children=[indicators_layer()])


def indicators_layer():
    """The indicators layer: its position is the circle's centre. The tile-hint pool clones its
    arrows below Tile Hints; the factory arrow (teal, the magazine bar's colour) finds the running
    level's conveyor factory at each level start, since the HUD cannot reference into a level; the
    station arrow (blue) looks for the object tagged UpgradeStation."""
    base = INDICATORS_LAYER
    return node("Indicators", rect(pos=INDICATORS_CENTRE, size=(0, 0)), children=[
        node("Tile Hints", rect(size=(0, 0)),
             {"type": "TileIndicatorsUI", "indicatorPrefab": {"prefab": INDICATORS_PREFAB, "component": "Indicator"},
              "maxIndicatorsCount": INDICATORS_POOL, "player": ref("Vehicle")}),
        indicators_arrow("Factory Arrow", base + "/Factory Arrow", hud.TEAL,
                         {"type": "TilesProducerIndicatorUI", "player": ref("Vehicle"),
                          "indicator": ref(base + "/Factory Arrow", "Indicator"), "findTriggerInLevel": True}),
        indicators_arrow("Station Arrow", base + "/Station Arrow", hud.BLUE,
                         {"type": "StationIndicatorUI", "player": ref("Vehicle"),
                          "indicator": ref(base + "/Station Arrow", "Indicator"),
                          "upgradeButtons": [button_ref(u[0]) for u in hud.UPGRADES]}),
    ])


# --- pictures -----------------------------------------------------------------------------------

def joy_ring(x, y):
    c = 64
    return tex.over(tex.white(abs(tex.d_circle(x, y, c, c, 56)) - 6), (1, 1, 1, 0.18 * tex.cov(tex.d_circle(x, y, c, c, 56))))


def joy_dot(x, y):
    return tex.white(tex.d_circle(x, y, 32, 32, 29))


def drag(x, y):
    # A fingertip dot with arrows out in four directions.
    d = tex.d_circle(x, y, 48, 48, 12)
    for ax, ay, bx, by in ((48, 30, 48, 8), (48, 66, 48, 88), (30, 48, 8, 48), (66, 48, 88, 48)):
        d = min(d, tex.d_segment(x, y, ax, ay, bx, by, 3.5))
        dx, dy = bx - ax, by - ay
        n = math.hypot(dx, dy)
        ux, uy = dx / n, dy / n
        for s in (1, -1):
            d = min(d, tex.d_segment(x, y, bx, by, bx - ux * 10 - s * uy * 9, by - uy * 10 + s * ux * 9, 3.5))
    return tex.white(d)


STAR = [(64 + (60 if i % 2 == 0 else 25) * math.sin(math.pi * i / 5),
         68 - (60 if i % 2 == 0 else 25) * math.cos(math.pi * i / 5)) for i in range(10)]


def star(x, y):
    # Five points, the top one up: even-odd containment in the ten-corner outline.
    inside = False
    for (ax, ay), (bx, by) in zip(STAR, STAR[1:] + STAR[:1]):
        if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
            inside = not inside
    return tex.layer(tex.hexc("#FFC93C"), -1 if inside else 1)


def arrow(x, y):
    # A chevron pointing to the top of the picture.
    d = min(tex.d_segment(x, y, 64, 18, 24, 62, 12), tex.d_segment(x, y, 64, 18, 104, 62, 12),
            tex.d_segment(x, y, 64, 58, 24, 102, 12), tex.d_segment(x, y, 64, 58, 104, 102, 12))
    return tex.layer(tex.hexc("#FFFFFF", 0.95), d)


def load(x, y):
    # "LOAD" in block strokes on a yellow board with a dark rim.
    px = tex.layer(tex.hexc("#2B3350"), tex.d_round_box(x, y, 128, 48, 126, 46, 12))
    px = tex.over(tex.layer(tex.hexc("#FFC531"), tex.d_round_box(x, y, 128, 48, 118, 38, 8)), px)
    s = 7.5
    top, bot = 22, 74
    d = min(tex.d_segment(x, y, 38, top, 38, bot, s), tex.d_segment(x, y, 38, bot, 70, bot, s))       # L
    d = min(d, abs(tex.d_round_box(x, y, 104, 48, 17, 26, 14)) - s)                                    # O
    d = min(d, tex.d_segment(x, y, 152, top, 136, bot, s), tex.d_segment(x, y, 152, top, 168, bot, s),
            tex.d_segment(x, y, 142, 58, 162, 58, s * 0.8))                                             # A
    d = min(d, tex.d_segment(x, y, 190, top, 190, bot, s),
            max(abs(tex.d_round_box(x, y, 196, 48, 20, 26, 18)) - s, 190 - x))                          # D
    return tex.over(tex.layer(tex.hexc("#1B2440"), d), px)


UI_PICTURES = [p for p in tex.PICTURES if p[0] != "tile"] + [
    ("joy_ring", 128, 128, joy_ring, "Clamp", False),
    ("joy_dot", 64, 64, joy_dot, "Clamp", False),
    ("drag", 96, 96, drag, "Clamp", False),
    ("star", 128, 128, star, "Clamp", False),
    ("indicator_arrow", 96, 96, indicators_arrow_picture, "Clamp", False),
]
LEVEL_PICTURES = [
    ("arrow", 128, 128, arrow, "Clamp", True),
    ("load", 256, 96, load, "Clamp", True),
]


def write_pictures(content, folder, pictures):
    os.makedirs(os.path.join(content, folder), exist_ok=True)
    for name, w, h, shade, wrap, mipmaps in pictures:
        tex.write_png(os.path.join(content, folder, name + ".png"), w, h, tex.render(w, h, shade))
        asset = {"asset": "Texture", "file": folder + name + ".png", "filter": "Linear", "wrap": wrap}
        if mipmaps:
            asset["mipmaps"] = True
        write(content, folder + name + ".json", asset)


# --- the bonus level: a run down into a sunken pool and on to a finish line ----------------------

BONUS_NAME = "Bonus_Level"
BONUS_REL = LV + "bonus_01"
BONUS_HEADS = 10           # the bonus row: 10 heads, 5 units across
POOL_LAYER = 9             # the pool's floor and ramps; the stamp heads test layer 8 only
POOL_DEPTH = 1.6           # floor below ground level
POOL_W = 7.0               # inner width of the pit (x)
POOL_RAMP = 4.0            # ground length of each ramp (z)
POOL_FLOOR = 6.0           # length of the flat floor (z)
POOL_Z = 3.5 + POOL_RAMP + POOL_FLOOR / 2   # the pit's centre: the first ramp starts 3.5 ahead of the start
POOL_LEN = 2 * POOL_RAMP + POOL_FLOOR
FINISH_Z = POOL_Z + POOL_LEN / 2 + 4.0
POOL_SPEC = ZoneSpec("Bonus_Pool", (0, 0, POOL_Z), 12, 12, zone_material(6))
BONUS_LOOK = {"ground": "ground", "path": "path", "trunk": "trunk", "tree": "tree"}
# The ladder's bonus levels: the first as it always was, the second with a look of its own. Each
# writes with its entry set as BONUS_NAME, BONUS_REL, POOL_SPEC and BONUS_LOOK (the bonus level's
# functions read those).
BONUS_LEVELS = [
    ("Bonus_Level", LV + "bonus_01", POOL_SPEC, BONUS_LOOK),
    ("Bonus_Level_2", LV + "bonus_02", ZoneSpec("Bonus2_Pool", (0, 0, POOL_Z), 12, 12, LV_MAT + "tile_sun_diamond.json"),
     {"ground": "bonus2_ground", "path": "bonus2_path", "trunk": "bonus2_trunk", "tree": "bonus2_crown"}),
]


def pool_ramp(name, sign):
    """A tilted box from ground level at the pit's end down to the floor; sign -1 is the way in."""
    angle = math.degrees(math.atan2(POOL_DEPTH, POOL_RAMP))
    slope = math.hypot(POOL_DEPTH, POOL_RAMP)
    thick = 0.3
    a = math.radians(angle)
    # The top face's middle, and the box's centre half its thickness below that face.
    mz, my = sign * (POOL_FLOOR / 2 + POOL_RAMP / 2), -POOL_DEPTH / 2
    nz = math.sin(a) * (-sign)
    ny = math.cos(a)
    o = mesh_object(name, "box", "pool_ramp", (0, my - ny * thick / 2, mz - nz * thick / 2),
                    (POOL_W, thick, slope), rot=(angle * (-sign), 0, 0))
    o["layer"] = POOL_LAYER
    # A trigger: only the pool's height ray sets the vehicle's height, no contact pushes it.
    o["components"].append({"type": "BoxCollider", "isTrigger": True})
    return o


def pool_walls():
    """The pit's tiled side walls (solid: they keep the vehicle on the floor), a white coping
    along them and the floor under the cells."""
    h = POOL_DEPTH + 0.3
    out = []
    for side, x in (("L", -1), ("R", 1)):
        wall = mesh_object(f"Wall {side}", "box", "pool_wall", (x * (POOL_W / 2 + 0.25), -h / 2, 0), (0.5, h, POOL_LEN),
                           shadows=False)
        wall["components"].append({"type": "BoxCollider"})
        out.append(wall)
        out.append(mesh_object(f"Coping {side}", "box", "pool_rim", (x * (POOL_W / 2 + 0.3), 0.02, 0), (0.6, 0.04, POOL_LEN),
                               shadows=False))
    floor = mesh_object("Floor", "box", "pool_floor", (0, -POOL_DEPTH - 0.25, 0), (POOL_W, 0.5, POOL_FLOOR + 0.2),
                        shadows=False)
    floor["layer"] = POOL_LAYER
    floor["components"].append({"type": "BoxCollider", "isTrigger": True})
    out.append(floor)
    return out


def pool_seal():
    """Solid walls just inside the pool's volume, off until the pool closes: the vehicle never
    enters the flooded pool again."""
    hw, hl = POOL_W / 2, POOL_LEN / 2
    walls = [("Front", (0, 1, -hl + 0.2), (POOL_W + 1.2, 2, 0.6)), ("Back", (0, 1, hl - 0.2), (POOL_W + 1.2, 2, 0.6)),
             ("Left", (-hw + 0.2, 1, 0), (0.6, 2, POOL_LEN)), ("Right", (hw - 0.2, 1, 0), (0.6, 2, POOL_LEN))]
    return {"name": "Seal", "active": False,
            "children": [{"name": n, "position": vec(p), "components": [{"type": "BoxCollider", "size": vec(sz)}]}
                         for n, p, sz in walls]}


def pool_zone():
    z = POOL_SPEC
    root = f"{BONUS_NAME}/{z.name}"
    grid = cells(z)
    grid["position"] = vec((0, -POOL_DEPTH, 0))
    water = mesh_object("Water", "plane", "pool_water", (0, -POOL_DEPTH - 0.3, 0), (POOL_W, 1, POOL_LEN),
                        shadows=False, receive=False)
    children = [pool_ramp("Ramp In", -1), pool_ramp("Ramp Out", 1)] + pool_walls() + [
        grid, water, pool_seal(),
        # One volume for the pool and the stamp heads: the whole pit from above ground to the floor.
        {"name": "Trigger", "position": vec((0, 1.0 - (POOL_DEPTH + 2.0) / 2, 0)), "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": vec((POOL_W, POOL_DEPTH + 2.0, POOL_LEN))},
            {"type": "TriggerEvent", "TagFilter": ["Player"]},
            {"type": "StampingTrigger"}]}]
    return {"name": z.name, "position": vec(z.centre), "components": [
        {"type": "StampingZone", "tileMaterial": z.material, "maxIndicatorsCount": 0},
        {"type": "Pool", "poolLayer": 1 << POOL_LAYER, "trigger": ref(root + "/Trigger", "TriggerEvent"),
         "closedColliders": ref(root + "/Seal"),
         "inclines": [ref(root + "/Ramp In"), ref(root + "/Ramp Out")],
         "poolWaterPlane": ref(root + "/Water")}], "children": children}


def bonus_ground():
    """The ground around the pit's opening (the scene's own ground is hidden in a bonus level)."""
    x0, x1 = -POOL_W / 2 - 0.5, POOL_W / 2 + 0.5
    z0, z1 = POOL_Z - POOL_LEN / 2, POOL_Z + POOL_LEN / 2
    far = 100.0
    parts = [("West", (-far + x0) / 2, 0, far + x0, 2 * far), ("East", (far + x1) / 2, 0, far - x1, 2 * far),
             ("South", 0, (-far + z0) / 2, x1 - x0, far + z0), ("North", 0, (far + z1) / 2, x1 - x0, far - z1)]
    out = [mesh_object(f"Ground {n}", "plane", BONUS_LOOK["ground"], (cx, 0, cz), (sx, 1, sz), shadows=False)
           for n, cx, cz, sx, sz in parts]
    # The lane to the pool and on from it to the finish line.
    out.append(mesh_object("Lane In", "plane", BONUS_LOOK["path"], (0, 0.004, (z0 - 3) / 2), (POOL_W, 1, z0 + 3), shadows=False))
    out.append(mesh_object("Lane Out", "plane", BONUS_LOOK["path"], (0, 0.004, (z1 + FINISH_Z + 3) / 2), (POOL_W, 1, FINISH_Z + 3 - z1),
                           shadows=False))
    for i, z in enumerate(range(-4, int(FINISH_Z) + 8, 5)):
        for side, x in (("L", -8), ("R", 8)):
            out.append(mesh_object(f"Tree {side}{i}", "cylinder", BONUS_LOOK["trunk"], (x, 0.6, z), (0.3, 0.6, 0.3), children=[
                mesh_object("Crown", "sphere", BONUS_LOOK["tree"], (0, 1.9, 0), (3.2, 2.6, 3.2))]))
    return {"name": "Bonus Ground", "children": out}


def bonus_finish_line():
    return {"name": "Finish Line", "position": vec((0, 0, FINISH_Z)), "children": [
        mesh_object("Stripe", "plane", "bonus_finish", (0, 0.01, 0), (POOL_W, 1, 1.0), shadows=False),
        mesh_object("Post L", "box", "flag_pole", (-POOL_W / 2 - 0.2, 1.3, 0), (0.2, 2.6, 0.2)),
        mesh_object("Post R", "box", "flag_pole", (POOL_W / 2 + 0.2, 1.3, 0), (0.2, 2.6, 0.2)),
        mesh_object("Banner", "box", "bonus_finish", (0, 2.5, 0), (POOL_W + 0.6, 0.5, 0.06)),
        # Switched on by the level 0.1 s after it is created.
        {"name": "Trigger", "position": [0, 1, 0.6], "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": vec((POOL_W + 1.0, 2, 0.6)), "enabled": False},
            {"type": "TriggerEvent", "TagFilter": ["Player"]}]},
    ]}


def bonus_hud():
    """The bonus level's own overlay: the run's progress bar under the HUD's bars and the message
    at the start. It lives in the level (the bar's destination is the level's finish line)."""
    base = f"{BONUS_NAME}/Bonus HUD"
    bar = f"{base}/Progress"
    return node("Bonus HUD",
                {"type": "RectTransform"},
                {"type": "Canvas", "sortingOrder": 5, "referenceResolution": [720, 1280], "matchWidthOrHeight": 0.5},
                children=[
                    landscape(node("Progress", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -430), size=(560, 64)),
                         {"type": "Slider", "fillRect": ref(f"{bar}/Track/Fill Area/Fill", "RectTransform"),
                          "interactable": False, "value": 0},
                         {"type": "BonusProgress", "destination": ref(f"{BONUS_NAME}/Finish Line")},
                         children=[
                             node("Back", stretch(), hud.image(hud.PANEL, "pill", raycast=False)),
                             node("Track", rect(anchor=(0, 0.5), anchor_max=(1, 0.5), pivot=(0, 0.5), pos=(30, 0),
                                                size=(-30 - 84, 26)),
                                  hud.image("#FFFFFF40", "bar", raycast=False),
                                  children=[node("Fill Area", stretch(), children=[
                                      node("Fill", stretch(), hud.image(hud.GOLD, "bar", raycast=False))])]),
                             node("Goal", rect(anchor=(1, 0.5), pivot=(1, 0.5), pos=(-14, 0), size=(56, 56)),
                                  hud.image(sprite="star", raycast=False)),
                         ])),
                    node("Message", rect(pos=(0, 150), size=(600, 150)), {"type": "BonusMessage"},
                         children=[
                             node("Back", stretch(), hud.image(hud.CARD, "card", raycast=False)),
                             node("Title", stretch((0, 56, 0, 8)), text("BONUS LEVEL!", 58, hud.INK)),
                             node("Line", stretch((0, 10, 0, 92)), text("Stamp the pool, reach the flag", 30, hud.INK,
                                                                          bold=False)),
                         ]),
                ])


def bonus_level_prefab():
    pos, rot, fov = look_down_at((0, 0, POOL_Z), 22, 14, 55)
    objects = [bonus_ground(), pool_zone(), bonus_finish_line(), virtual_camera("Win Cam", pos, rot, fov),
               bonus_hud()]
    return {"prefab": {"name": BONUS_NAME, "components": [
        {"type": "BonusLevel", "cellsCount": BONUS_HEADS,
         "finishTrigger": ref(f"{BONUS_NAME}/Finish Line/Trigger", "TriggerEvent"),
         "stampingZones": [ref(f"{BONUS_NAME}/{POOL_SPEC.name}", "StampingZone")],
         "winCam": ref(f"{BONUS_NAME}/Win Cam", "VirtualCamera")}], "children": objects}}


def bonus_level(content, n=0):
    """Writes the n-th bonus level (BONUS_LEVELS) and returns its level asset's path for the level list."""
    global BONUS_NAME, BONUS_REL, POOL_SPEC, BONUS_LOOK
    BONUS_NAME, BONUS_REL, POOL_SPEC, BONUS_LOOK = BONUS_LEVELS[n]
    write(content, BONUS_REL + ".prefab.json", bonus_level_prefab())
    write(content, BONUS_REL + ".json", {"asset": "PrefabBasedLevelAsset",
                                         "levelPrefab": {"prefab": BONUS_REL + ".prefab.json",
                                                         "component": "LevelController"}})
    return BONUS_REL + ".json"


def pool_materials():
    m = {
        "pool_wall": {"baseColor": "#FFFFFF", "baseMap": LV_TEX + "pool_tiles.json", "baseMapScale": [14, 2]},
        "pool_floor": {"baseColor": "#FFFFFF", "baseMap": LV_TEX + "pool_tiles.json", "baseMapScale": [7, 6]},
        "pool_ramp": {"baseColor": "#D5DBE3"},
        "pool_rim": {"baseColor": "#F7F9FC"},
        "pool_water": {"baseColor": "#2E9BEAC8", "transparent": True},
        "bonus_finish": {"baseColor": "#FFFFFF", "baseMap": LV_TEX + "bonus_checker.json", "baseMapScale": [7, 1],
                         "doubleSided": True},
    }
    return {k: {"asset": "Material", "name": k.replace("_", " ").capitalize(), **v} for k, v in m.items()}


def pool_tiles(x, y):
    # 2 x 2 pale blue glazed tiles with white grout; repeats seamlessly.
    cx, cy = 16 + 32 * (x // 32), 16 + 32 * (y // 32)
    px = tex.layer(tex.hexc("#F4FAFF"), -1)
    px = tex.over(tex.layer(tex.hexc("#7CC8F2"), tex.d_round_box(x, y, cx, cy, 14.5, 14.5, 3)), px)
    return tex.over(tex.layer(tex.hexc("#A6DCF8"), tex.d_round_box(x, y, cx - 2, cy - 2, 8, 8, 3)), px)


def bonus_checker(x, y):
    dark = (int(x // 32) + int(y // 32)) % 2 == 1
    return tex.layer(tex.hexc("#1B2440" if dark else "#FFFFFF"), -1)


POOL_PICTURES = [
    ("pool_tiles", 64, 64, pool_tiles, "Repeat", True),
    ("bonus_checker", 64, 64, bonus_checker, "Repeat", True),
]


# --- tutorial: the first-run guide line; the level's end (sounds, confetti) ----------------------

# The guide line: as wide as a third of the vehicle, flat on the ground (its object turned 90
# degrees about x, the line facing along the object's z), so the follow camera sees a band on the
# road rather than a ribbon standing up. One arrow a world unit, scrolling towards the waypoint.
TUTORIAL_LINE_WIDTH = 0.35


def tutorial_guide(number):
    """Level 1's first-run guide (TutorialPath, its line on a child); no other level has one."""
    if number != 1:
        return []
    line = {"type": "LineRenderer", "alignment": "TransformZ", "textureMode": "Tile",
            "startWidth": TUTORIAL_LINE_WIDTH, "endWidth": TUTORIAL_LINE_WIDTH,
            "positions": [[0, 0.01, 0], [0, 0.01, 1]], "sharedMaterials": [LV_MAT + "tutorial_line.json"],
            "castShadows": False, "receiveShadows": False}
    return [{"name": "Tutorial", "components": [{"type": "TutorialPath", "firstRunOnly": True}],
             "children": [{"name": "Line", "rotation": [90, 0, 0], "components": [line]}]}]


def tutorial_arrow(x, y):
    # 128 x 48: u (x) along the line, v (y) across it. A faint band the whole length, so the guide
    # reads as one path, and a bold chevron pointing along +u, clear of the picture's ends so the
    # repeats join seamlessly.
    px = tex.layer(tex.hexc("#FFD43B", 0.35), tex.d_round_box(x, y, 64, 24, 70, 13, 0))
    arms = min(tex.d_segment(x, y, 48, 9, 84, 24, 0), tex.d_segment(x, y, 48, 39, 84, 24, 0))
    px = tex.over(tex.layer(tex.hexc("#D9480F"), arms - 8.5), px)
    return tex.over(tex.layer(tex.hexc("#FFD43B"), arms - 5.5), px)


def tutorial_confetti_piece(x, y):
    return tex.white(tex.d_round_box(x, y, 16, 16, 12, 7, 2))


TUTORIAL_PICTURES = [
    ("tutorial_arrow", 128, 48, tutorial_arrow, "Repeat", True),
    ("confetti", 32, 32, tutorial_confetti_piece, "Clamp", True),
]


def tutorial_materials():
    m = {
        "tutorial_line": {"baseColor": "#FFFFFF", "baseMap": LV_TEX + "tutorial_arrow.json", "transparent": True,
                          "lit": False, "doubleSided": True},
        "confetti": {"baseColor": "#FFFFFF", "baseMap": LV_TEX + "confetti.json", "transparent": True, "lit": False},
    }
    return {k: {"asset": "Material", "name": k.replace("_", " ").capitalize(), **v} for k, v in m.items()}


def tutorial_write_content(content):
    write_pictures(content, LV_TEX, TUTORIAL_PICTURES)
    for name, m in tutorial_materials().items():
        write(content, LV_MAT + name + ".json", m)


# Three bursts of one colour family each (a particle's colour is drawn between two), fixed seeds
# so they leave the world's random sequence as it was.
CONFETTI = [("Warm", "#FF4D4D", "#FFD43B", 101), ("Cool", "#3FD0FF", "#9B5BFF", 102),
            ("Fresh", "#4CE37A", "#F2FF5B", 103)]


def tutorial_confetti():
    """Confetti shot up from the bottom of the view: a child of the main camera, simulated in its
    space, so whichever camera shows the level's end frames it."""
    systems = []
    for name, a, b, seed in CONFETTI:
        systems.append({"name": name, "rotation": [-90, 0, 0], "components": [{
            "type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 0.4,
            "emissionRate": 0, "bursts": [{"time": 0, "count": 30}, {"time": 0.2, "count": 20}],
            "maxParticles": 64, "startLifetime": [1.8, 2.6], "startSpeed": [4.0, 7.5], "startSize": [0.16, 0.28],
            "startColor": [tex.hexc(a), tex.hexc(b)], "gravityModifier": 0.45, "shape": "Cone",
            "shapeAngle": 35, "shapeRadius": 1.2, "simulatesInWorldSpace": False,
            "material": LV_MAT + "confetti.json", "randomSeed": seed,
            "colorOverLifetime": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 0.8, "color": [1, 1, 1, 1]},
                                  {"time": 1, "color": [1, 1, 1, 0]}]}]})
    return {"name": "Confetti", "position": [0, -2.8, 7], "children": systems}


def tutorial_level_end_fx():
    """The win and lose sounds and the confetti's controllers, all following the state controller."""
    game = ref("Game", "StateGameController")
    fx = "Level End FX"

    def sound(name, clip):
        return {"name": name, "components": [{"type": "AudioSource", "clip": f"audio/{clip}.clip.json",
                                              "playOnAwake": False,
                                              "outputAudioMixerGroup": {"mixer": "audio/game.mixer.json",
                                                                        "group": "FX"}}]}

    comps = [{"type": "StateBasedLevelEndSoundFX", "_gameController": game,
              "winSound": ref(f"{fx}/Win Sound", "AudioSource"), "loseSound": ref(f"{fx}/Lose Sound", "AudioSource")}]
    comps += [{"type": "StateBasedWinParticleController", "gameController": game,
               "winParticle": ref(f"Main Camera/Confetti/{name}", "ParticleSystem")} for name, _, _, _ in CONFETTI]
    return {"name": fx, "components": comps,
            "children": [sound("Win Sound", "level_win"), sound("Lose Sound", "level_lose")]}



def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content")
    write_pictures(content, UI, UI_PICTURES)
    write_pictures(content, LV_TEX, LEVEL_PICTURES)
    write_pictures(content, UI, pause_pictures())
    audio_assets(content)
    write_pictures(content, LV_TEX, POOL_PICTURES)
    # The zone bar's icon starts as the first zone's look; the bar swaps it for each zone's own.
    write(content, UI + "tile.json", {"asset": "Texture", "file": UI + "tile.png", "filter": "Linear",
                                      "wrap": "Repeat", "mipmaps": True})
    tex.write_png(os.path.join(content, UI, "tile.png"), 128, 128, tex.render(128, 128, tex.tile))
    for name, m in materials().items():
        write(content, LV_MAT + name + ".json", m)
    for name, m in pool_materials().items():
        write(content, LV_MAT + name + ".json", m)
    with open(os.path.join(content, CELL)) as f:
        base_cell = json.load(f)
    ladder_write_content(content)
    specs = levels()
    looks = {z.material for spec in specs.values() for z in spec.zones} | {b[2].material for b in BONUS_LEVELS}
    for material in sorted(looks):
        write(content, cell_prefab_path(material), cell_prefab(base_cell, material))
    assets = []
    for number, spec in specs.items():
        rel = LV + f"level_{number:02d}"
        write(content, rel + ".prefab.json", level_prefab(spec))
        write(content, rel + ".json", {"asset": "PrefabBasedLevelAsset",
                                       "levelPrefab": {"prefab": rel + ".prefab.json", "component": "LevelController"}})
        assets.append(rel + ".json")
        if number in ladder.BONUS_AFTER:
            assets.append(bonus_level(content, ladder.BONUS_AFTER.index(number)))
    write(content, LV + "levels.json", {"asset": "LevelStorage", "levelAssets": assets})
    tutorial_write_content(content)
    write(content, "scenes/game.scene.json", ladder_economy(scene()))
    write(content, INDICATORS_PREFAB, indicators_prefab())


if __name__ == "__main__":
    main()
