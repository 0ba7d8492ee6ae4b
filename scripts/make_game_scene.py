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
    def __init__(self, name, centre, cols, rows, material, focus=False):
        self.name, self.centre, self.cols, self.rows = name, centre, cols, rows
        self.material, self.focus = material, focus

    @property
    def width(self):
        return self.cols * CELL_SPACING

    @property
    def depth(self):
        return self.rows * CELL_SPACING


def frame(z):
    """A bold border just outside the cells, flush with the ground."""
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
    comp = {"type": "StampingZone", "tileMaterial": z.material, "maxIndicatorsCount": 0,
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

def pad_marker():
    """An arrow on the ground from the start towards the factory's striped pad, and a LOAD sign."""
    px, _, pz = PAD
    # Halfway between the vehicle's side at the start and the pad's near edge.
    ax, az = (px + 1.5 - 0.9) / 2, pz / 2
    heading = math.degrees(math.atan2(px - 0.0, pz - 0.0))  # yaw from +z towards the pad
    return {"name": "Load Marker", "children": [
        mesh_object("Arrow", "plane", "pad_arrow", (ax, 0.02, az), (1.0, 1, 1.0), rot=(0, heading, 0),
                    shadows=False),
        # The sign stands on two posts at the pad's far edge, facing the camera.
        mesh_object("Sign Post L", "box", "flag_pole", (px - 0.7, 1.0, pz + 1.7), (0.1, 2.0, 0.1)),
        mesh_object("Sign Post R", "box", "flag_pole", (px + 0.7, 1.0, pz + 1.7), (0.1, 2.0, 0.1)),
        mesh_object("Sign", "quad", "load_sign", (px, 2.1, pz + 1.64), (1.9, 0.72, 1), shadows=False),
    ]}


# --- levels -------------------------------------------------------------------------------------

def level_prefab(number, zones):
    name = f"Level_{number:02d}"
    objects = [
        {"instance": PROPS + "conveyor_factory.prefab.json", "name": "Conveyor Factory",
         "position": vec(FACTORY), "rotation": [0, FACTORY_YAW, 0]},
        {"instance": PROPS + "stacking_factory.prefab.json", "name": "Stacking Factory",
         "position": vec(STACKER), "rotation": [0, FACTORY_YAW, 0]},
        {"instance": PROPS + "upgrade_station_slot.prefab.json", "name": "Upgrade Station Slot",
         "position": vec(STATION)},
        pad_marker(),
    ]
    objects += tutorial_guide(number)
    for i, z in enumerate(zones):
        nxt = zones[i + 1] if i + 1 < len(zones) else None
        objects.append(zone(name, z, f"{nxt.name}_Lock" if nxt else None))
        if nxt:
            lk = lock(nxt)
            lk["position"] = vec((nxt.centre[0], 0, nxt.centre[2] - nxt.depth / 2 - 0.9))
            objects.append(lk)
    # The win view: high above the middle of the level, zoomed out to show all of it.
    far = max(z.centre[2] + z.depth / 2 for z in zones)
    mid = (0, 0, (far + STACKER[2]) / 2)
    span = far - STACKER[2]
    pos, rot, fov = look_down_at(mid, 8 + span * 1.0, 4 + span * 0.45, 55)
    objects.append(virtual_camera("Win Cam", pos, rot, fov))
    return {"prefab": {"name": name, "components": [
        {"type": "Level", "stampingZones": [ref(f"{name}/{z.name}", "StampingZone") for z in zones],
         "winCam": ref(f"{name}/Win Cam", "VirtualCamera")}], "children": objects}}


def zone_material(n):
    return f"game/props/materials/zone_tile_{n}.json"


def levels():
    return {
        1: [ZoneSpec("L1_Zone1", (0, 0, 6), 6, 6, zone_material(1))],
        2: [ZoneSpec("L2_Zone1", (0, 0, 6), 6, 6, zone_material(2)),
            ZoneSpec("L2_Zone2", (0, 0, 12), 8, 6, zone_material(3))],
        3: [ZoneSpec("L3_Zone1", (0, 0, 6), 6, 6, zone_material(4)),
            ZoneSpec("L3_Zone2", (0, 0, 12.5), 8, 8, zone_material(5), focus=True),
            ZoneSpec("L3_Zone3", (0, 0, 20), 10, 8, zone_material(6))],
    }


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
    return node("Hint", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 70), size=(520, 96)),
                hud.image("#1B244099", "pill", raycast=False),
                children=[
                    node("Hand", rect(anchor=(0, 0.5), pos=(58, 0), size=(72, 72)),
                         hud.image(sprite="drag", raycast=False)),
                    node("Label", rect(anchor=(0, 0), anchor_max=(1, 1), pivot=(0, 0.5), pos=(104, 0),
                                       size=(-120, 0)), text("Drag to drive", 40, align="MiddleLeft")),
                ])


def hud_canvas():
    return node("HUD",
                {"type": "RectTransform"},
                {"type": "Canvas", "sortingOrder": 0, "referenceResolution": [720, 1280], "matchWidthOrHeight": 0.5},
                children=[hud.day_bar(), hud.zone_bar(), hud.magazine_bar(), hint(), hud.upgrade_panel(),
                          hud.vibration(), money()])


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
                                   node("Next", rect(pos=(0, -40), size=(440, 130)), hud.image(hud.GREEN, "button"),
                                        {"type": "Button"},
                                        children=[node("Label", stretch(), text("NEXT LEVEL", 54))]),
                                   node("Replay", rect(pos=(0, -150), size=(300, 80)), hud.image(hud.BLUE, "button"),
                                        {"type": "Button"}, active=False,
                                        children=[node("Label", stretch(), text("REPLAY", 36))]),
                               ])])])


# --- scene --------------------------------------------------------------------------------------

# Above and behind the vehicle, aimed 2.5 units ahead of it so the road ahead gets more of the
# portrait screen than the ground behind.
FOLLOW_OFFSET = (0, 15, -11)
FOLLOW_ROT = (math.degrees(math.atan2(15, 11 + 2.5)), 0, 0)
FOLLOW_FOV = 55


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
                         "follow": ref("Vehicle"), "followOffset": vec(FOLLOW_OFFSET)}]},
        {"name": "Sun", "rotation": [55, -35, 0],
         "components": [{"type": "Light", "color": [1.0, 0.97, 0.9], "intensity": 0.8,
                         "ambientColor": [0.4, 0.42, 0.48], "shadows": "Soft", "shadowStrength": 0.5,
                         "shadowDistance": 40}]},
        mesh_object("Ground", "plane", "ground", (0, 0, 0), (200, 1, 200), shadows=False),
        {"name": "Base", "components": [{"type": "Base"}], "children": base_scenery()},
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
        {"instance": PROPS + "vehicle.prefab.json", "name": "Vehicle", "position": [0, 0, 0],
         "components": [{"type": "StampersManager", "upgradeButton": button_ref("Stampers")},
                        {"type": "TilesStorage", "upgradeButton": button_ref("Capacity")},
                        {"type": "PlayerController", "upgradeButton": button_ref("Speed")}]},
        {"name": "Pointer Relocator",
         "components": [{"type": "PointerRelocator", "localPointer": ref("Main Camera/Local Pointer"),
                         "worldPointer": ref("Pointer Relocator/World Pointer")}],
         # Forward is world +z and right world +x: dragging up the screen drives away from the camera.
         "children": [{"name": "World Pointer"}]},
        joystick_canvas(),
        hud_canvas(),
        end_screen(),
        tutorial_level_end_fx(),
    ]}


def base_scenery():
    """Low hedges and trees along the play strip: the ordinary ground a bonus level would hide."""
    out = []
    for i, z in enumerate(range(-8, 30, 6)):
        for side, x in (("L", -11), ("R", 9)):
            out.append(mesh_object(f"Tree {side}{i}", "cylinder", "trunk", (x, 0.6, z), (0.3, 0.6, 0.3), children=[
                mesh_object("Crown", "sphere", "tree", (0, 1.9, 0), (5, 3.2, 5))]))
    out.append(mesh_object("Path", "plane", "path", (0, 0.004, 9), (2.2, 1, 22), shadows=False))
    out.append(mesh_object("Yard", "plane", "yard", (-5.5, 0.006, -1.5), (7, 1, 10), shadows=False))
    return out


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
    # The zone bar's icon starts as the first zone's look; the bar swaps it for each zone's own.
    write(content, UI + "tile.json", {"asset": "Texture", "file": UI + "tile.png", "filter": "Linear",
                                      "wrap": "Repeat", "mipmaps": True})
    tex.write_png(os.path.join(content, UI, "tile.png"), 128, 128, tex.render(128, 128, tex.tile))
    for name, m in materials().items():
        write(content, LV_MAT + name + ".json", m)
    with open(os.path.join(content, CELL)) as f:
        base_cell = json.load(f)
    for material in sorted({z.material for zones in levels().values() for z in zones}):
        write(content, cell_prefab_path(material), cell_prefab(base_cell, material))
    assets = []
    for number, zones in levels().items():
        rel = LV + f"level_{number:02d}"
        write(content, rel + ".prefab.json", level_prefab(number, zones))
        write(content, rel + ".json", {"asset": "PrefabBasedLevelAsset",
                                       "levelPrefab": {"prefab": rel + ".prefab.json", "component": "LevelController"}})
        assets.append(rel + ".json")
    write(content, LV + "levels.json", {"asset": "LevelStorage", "levelAssets": assets})
    tutorial_write_content(content)
    write(content, "scenes/game.scene.json", scene())


if __name__ == "__main__":
    main()
