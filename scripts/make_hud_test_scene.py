#!/usr/bin/env python3
"""Writes the HUD test scene (content/scenes/hud_test.scene.json), its prefabs
(content/prefabs/hud_test/: the level, holding the zone; the floor cells are the rig's cell template)
and its meshes, materials and level list (content/hud_test/).

The scene: a camera looking down at a 4x4 stamping zone on a lawn, and a portrait HUD laid out
for 720x1280 (money counter, day bar, zone progress bar, magazine bar, vibration toggle, upgrade
panel with three upgrades), with the save owner, sound manager and ads front, and a driver that
starts the level list and stamps a few cells. The level's own zone sequence enables the zone and
ends the level when the zone is complete. The pictures come from make_hud_test_textures.py.

    python3 scripts/make_hud_test_scene.py [content-dir]
"""
import json
import os
import sys

TEX = "hud_test/textures/"
MAT = "hud_test/materials/"
MESH = "hud_test/meshes/"
BOLD = "fonts/DejaVuSans-Bold.ttf"

# Palette: bright, high-contrast on a phone at arm's length.
SKY = "#8ED3F7"
PANEL = "#1B2440C0"      # dark translucent plates behind HUD text
CARD = "#FFFFFFF2"
GOLD = "#FFD23F"
CORAL = "#FF6B57"
TEAL = "#1BB6A8"
GREEN = "#3CCB7F"
GREY = "#A7B0BE"
BLUE = "#4D8DF7"
INK = "#1B2440"


def rect(anchor=(0.5, 0.5), pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100), anchor_max=None):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(inset=(0, 0, 0, 0)):
    """Fills the parent, inset (left, bottom, right, top) canvas units."""
    l, b, r, t = inset
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
            "anchoredPosition": [(l - r) / 2, (b - t) / 2], "sizeDelta": [-(l + r), -(b + t)]}


def image(color="#FFFFFF", sprite=None, raycast=True, enabled=True):
    c = {"type": "Image", "color": color}
    if sprite:
        c["sprite"] = TEX + sprite + ".json"
    if not raycast:
        c["raycastTarget"] = False
    if not enabled:
        c["enabled"] = False
    return c


def text(value, size, color="#FFFFFF", align="MiddleCenter", bold=True):
    c = {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": color, "raycastTarget": False}
    if bold:
        c["font"] = BOLD
    return c


def node(name, *components, children=None, active=True):
    n = {"name": name, "components": list(components)}
    if not active:
        n["active"] = False
    if children:
        n["children"] = children
    return n


def ref(path, component=None):
    r = {"object": path}
    if component:
        r["component"] = component
    return r


# --- 3D -----------------------------------------------------------------------------------------

def mesh_object(name, mesh, material, pos=(0, 0, 0), scale=(1, 1, 1), rot=None, shadows=True, active=True):
    o = {"name": name, "position": list(pos), "scale": list(scale),
         "components": [{"type": "MeshFilter", "mesh": MESH + mesh + ".json"},
                        {"type": "MeshRenderer", "sharedMaterials": [MAT + material + ".json"],
                         "castShadows": shadows}]}
    if rot:
        o["rotation"] = list(rot)
    if not active:
        o["active"] = False
    return o


# The rig's floor cell: locked cross, highlight quad, the tile shown once stamped, and the
# disabled collider on the stamp-cell layer.
CELL_PREFAB = "prefabs/rig/stamp_cell.prefab.json"
LEVEL = "HudTestLevel"


def zone():
    cells = []
    for row in range(4):
        for col in range(4):
            cells.append({"instance": CELL_PREFAB, "name": f"Cell {row}{col}",
                          "position": [(col - 1.5) * 1.04, 0.05, (1.5 - row) * 1.04]})
    # Enabling focuses the zone: its highlight clip pulses the unlocked cells' quads. The focus
    # camera (in the level, beside the zone) sits where the main camera is, so the view stays put
    # (the scene has no camera brain).
    return {"name": "Zone A", "components": [
        {"type": "Animator", "controller": "anim/zone.controller.json"},
        {"type": "StampingZone", "tileMaterial": MAT + "tile.json", "maxIndicatorsCount": 0,
         "focusWhenEnable": True, "focusCam": ref(LEVEL + "/Zone Focus Cam", "VirtualCamera")}],
        "children": [mesh_object("Frame", "box", "frame", pos=(0, 0.02, 0), scale=(4.6, 0.04, 4.6),
                                 shadows=False)] + cells}


# --- HUD ----------------------------------------------------------------------------------------

def money():
    return node("Money",
                rect(anchor=(0, 1), pivot=(0, 1), pos=(24, -28), size=(250, 84)),
                image(PANEL, "pill"),
                {"type": "IncomeUI", "startingIncome": 20, "moneyIcon": ref("HUD/Money/Icon")},
                children=[
                    node("Icon", rect(anchor=(0, 0.5), pivot=(0.5, 0.5), pos=(42, 0), size=(76, 76)),
                         image(sprite="coin", raycast=False)),
                    node("Amount", rect(anchor=(0, 0), anchor_max=(1, 1), pivot=(0, 0.5), pos=(92, 0),
                                        size=(-110, 0)), text("0", 46, align="MiddleLeft")),
                ])


def vibration():
    # Hidden by sliding its anchored x to 0: anchored to the right edge with its left edge as pivot.
    return node("Vibration",
                rect(anchor=(1, 1), pivot=(0, 1), pos=(-108, -28), size=(84, 84)),
                image(PANEL, "card"),
                {"type": "SimpleHaptic", "disabledImage": ref("HUD/Vibration/Off", "Image"),
                 "isVibrationEnabled": True},
                children=[
                    node("Icon", stretch((8, 8, 8, 8)), image(sprite="vibration", raycast=False)),
                    node("Off", stretch((6, 6, 6, 6)), image(sprite="slash", raycast=False, enabled=False)),
                ])


def day_bar():
    dots = []
    for i in range(5):
        dots.append(node(f"Day {i + 1}", rect(anchor=(0, 0.5), pivot=(0.5, 0.5), pos=(30 + i * 62, 0), size=(46, 46)),
                         image("#FFFFFF66", "milestone", raycast=False)))
    return node("DayBar",
                rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -128), size=(340, 112)),
                {"type": "LevelProgress", "levelText": ref("HUD/DayBar/DayText", "Text"),
                 "gameController": ref("Game", "StateGameController"),
                 "milestoneImages": [ref(f"HUD/DayBar/Milestones/Day {i + 1}", "Image") for i in range(5)],
                 "checkedColor": GOLD, "uncheckedColor": "#FFFFFF59",
                 "bonusText": ref("HUD/DayBar/BonusText")},
                children=[
                    node("Back", stretch(), image(PANEL, "card", raycast=False)),
                    node("DayText", rect(anchor=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1), pos=(0, -6), size=(0, 50)),
                         text("Day 1", 38)),
                    node("Milestones", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 10), size=(310, 50)),
                         children=dots),
                    node("BonusText", stretch(), text("BONUS LEVEL", 38, GOLD), active=False),
                ])


def slider_bar(name, pos_rect, component, fill_color, icon, count_text, extra_children=()):
    """A bar: dark plate, an icon at the left, a track with its fill, and a readout at the right."""
    return node(name,
                pos_rect,
                {"type": "Slider", "fillRect": ref(f"HUD/{name}/Track/Fill Area/Fill", "RectTransform"),
                 "interactable": False, "value": 0},
                component,
                children=[
                    node("Back", stretch(), image(PANEL, "pill", raycast=False)),
                    icon,
                    node("Track", rect(anchor=(0, 0.5), anchor_max=(1, 0.5), pivot=(0, 0.5), pos=(84, 0), size=(-84 - 118, 30)),
                         image("#FFFFFF40", "bar", raycast=False),
                         children=[node("Fill Area", stretch(), children=[
                             node("Fill", stretch(), image(fill_color, "bar", raycast=False))])]),
                    count_text,
                    *extra_children,
                ])


def zone_bar():
    # Hidden by sliding its anchored y to 0: anchored to the top edge with its bottom as pivot.
    return slider_bar(
        "ZoneBar", rect(anchor=(0.5, 1), pivot=(0.5, 0), pos=(0, -330), size=(560, 76)),
        {"type": "ProgressBar", "progressText": ref("HUD/ZoneBar/Percent", "Text"),
         "tileIcon": ref("HUD/ZoneBar/TileIcon", "RawImage")},
        GOLD,
        node("TileIcon", rect(anchor=(0, 0.5), pos=(42, 0), size=(60, 60)),
             {"type": "RawImage", "texture": TEX + "tile.json", "raycastTarget": False}),
        node("Percent", rect(anchor=(1, 0.5), pivot=(1, 0.5), pos=(-14, 0), size=(104, 60)),
             text("0%", 36, align="MiddleRight")))


def magazine_bar():
    # Hidden by sliding its anchored x to 0: anchored to the left edge with its right edge as pivot.
    return slider_bar(
        "MagazineBar", rect(anchor=(0, 1), pivot=(1, 1), pos=(24 + 330, -346), size=(330, 66)),
        {"type": "StorageUI", "countText": ref("HUD/MagazineBar/Count", "Text"),
         "infinityIcon": ref("HUD/MagazineBar/Infinity")},
        TEAL,
        node("Icon", rect(anchor=(0, 0.5), pos=(42, 0), size=(54, 54)), image(sprite="capacity", raycast=False)),
        node("Count", rect(anchor=(1, 0.5), pivot=(1, 0.5), pos=(-14, 0), size=(104, 56)),
             text("0/0", 32, align="MiddleRight")),
        extra_children=[node("Infinity", rect(anchor=(1, 0.5), pivot=(1, 0.5), pos=(-22, 0), size=(84, 56)),
                             image(sprite="infinity", raycast=False), active=False)])


UPGRADES = [
    # name, title, icon, start cost, rule, compound rate
    ("Stampers", "STAMPERS", "stampers", 10, "Simple", 0.0),
    ("Capacity", "CAPACITY", "capacity", 25, "Compound", 0.5),
    ("Speed", "SPEED", "speed", 60, "Compound", 0.3),
]


def upgrade_button(index, name, title, icon, cost, rule, rate):
    path = f"HUD/UpgradePanel/{name}Button"
    return node(f"{name}Button",
                rect(anchor=(0.5, 0.5), pivot=(0.5, 0.5), pos=((index - 1) * 224, -28), size=(208, 340)),
                {"type": "UpgradeButton", "levelText": ref(path + "/Level", "Text"), "startCost": cost,
                 "costEvaluationType": rule, "compoundRate": rate, "costText": ref(path + "/Buy/Cost", "Text"),
                 "background": ref(path + "/Background", "Image"), "enableColor": GREEN, "disableColor": GREY,
                 "scaleOnClicked": 0.9, "buyButton": ref(path + "/Buy", "RectTransform"),
                 "freeButton": ref(path + "/Free", "RectTransform")},
                children=[
                    node("Background", stretch(), image(GREY, "card", raycast=False)),
                    node("Title", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -10), size=(200, 36)),
                         text(title, 26)),
                    node("Icon", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -46), size=(84, 84)),
                         image(sprite=icon, raycast=False)),
                    node("Level", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -132), size=(200, 40)),
                         text("Lv. 1", 32)),
                    node("Buy", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 92), size=(176, 72)),
                         image(GOLD, "button"),
                         {"type": "PointerEventBinding", "target": ref(path, "UpgradeButton"),
                          "pointerDown": "BuyButtonClicked", "pointerUp": "BuyButtonReleased"},
                         children=[
                             node("Coin", rect(anchor=(0, 0.5), pos=(34, 0), size=(44, 44)),
                                  image(sprite="coin", raycast=False)),
                             node("Cost", rect(anchor=(0, 0), anchor_max=(1, 1), pivot=(0, 0.5), pos=(62, 0),
                                               size=(-70, 0)), text(str(cost), 32, INK, "MiddleLeft")),
                         ]),
                    node("Free", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 12), size=(176, 68)),
                         image(BLUE, "button"),
                         {"type": "PointerEventBinding", "target": ref(path, "UpgradeButton"),
                          "pointerDown": "FreeButtonClicked", "pointerUp": "FreeButtonReleased"},
                         children=[
                             node("Ad", rect(anchor=(0, 0.5), pos=(36, 0), size=(42, 42)),
                                  image(sprite="ad", raycast=False)),
                             node("Label", rect(anchor=(0, 0), anchor_max=(1, 1), pivot=(0, 0.5), pos=(64, 0),
                                                size=(-72, 0)), text("FREE", 30, align="MiddleLeft")),
                         ]),
                ])


def upgrade_panel():
    # Starts hidden at anchored y 0 (its top edge on the screen's bottom edge) and slides up.
    return node("UpgradePanel",
                rect(anchor=(0.5, 0), pivot=(0.5, 1), pos=(0, 470), size=(704, 450)),
                image(CARD, "card"),
                {"type": "UpgradeUI"},
                children=[node("Title", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -14), size=(600, 44)),
                               text("UPGRADES", 34, INK))]
                + [upgrade_button(i, *u) for i, u in enumerate(UPGRADES)])


def hud():
    return node("HUD",
                {"type": "RectTransform"},
                {"type": "Canvas", "sortingOrder": 0, "referenceResolution": [720, 1280], "matchWidthOrHeight": 0.5},
                children=[day_bar(), zone_bar(), magazine_bar(), upgrade_panel(), vibration(), money()])


# Five stamps early on (the window test shoots them in flight at 1.9 s), then the rest of the
# zone, which finishes it and the level at 6.5 s.
STAMP_CELLS = [5, 6, 9, 10, 0, 1, 2, 3, 7, 11, 15, 14, 13, 12, 8, 4]
STAMP_AT = [0.5, 0.7, 1.3, 1.5, 1.7] + [round(2.5 + 0.4 * i, 2) for i in range(11)]

CAMERA_POS = [0, 12.5, -7.7]
CAMERA_ROT = [60, 0, 0]


def scene():
    return {"scene": "HUD test", "objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": CAMERA_POS, "rotation": CAMERA_ROT,
         "components": [{"type": "Camera", "fieldOfView": 52, "nearClipPlane": 0.3, "farClipPlane": 100,
                         "backgroundColor": SKY}]},
        {"name": "Sun", "rotation": [55, -30, 0],
         "components": [{"type": "Light", "color": [1.0, 0.97, 0.9], "intensity": 1.0,
                         "ambientColor": [0.45, 0.48, 0.55], "shadows": "Soft", "shadowStrength": 0.55,
                         "shadowDistance": 30}]},
        mesh_object("Ground", "plane", "ground", scale=(60, 1, 60), shadows=False),
        {"name": "Game", "components": [{"type": "StateGameController", "levelStorage": "hud_test/levels/levels.json"}]},
        {"name": "DataSaver", "components": [{"type": "DataSaver", "enableSave": False,
                                              "defaultSavedFile": "data/default_save.json"}]},
        {"instance": "audio/sound_manager.prefab.json"},
        {"name": "AdsManager", "components": [{"type": "AdsManager", "showBannerAd": False,
                                               "showInterstitialAd": False}]},
        hud(),
        {"name": "Driver", "components": [
            {"type": "HudTestDriver", "gameController": ref("Game", "StateGameController"),
             "stampAt": STAMP_AT, "stampCells": STAMP_CELLS,
             "showUpgradesAt": 0.4, "hideUpgradesAt": 5.5, "magazineCapacity": 16}]},
    ]}


def level():
    """The level: its one zone, enabled 0.1 s after the level's first frame; its completion ends the
    level (no zoom-out: the scene has no camera brain)."""
    return {"name": LEVEL, "components": [
        {"type": "Level", "stampingZones": [ref(LEVEL + "/Zone A", "StampingZone")], "zoomOutWhenFinished": False}],
        "children": [
            {"name": "Zone Focus Cam", "position": CAMERA_POS, "rotation": CAMERA_ROT,
             "components": [{"type": "VirtualCamera", "priority": 0, "fieldOfView": 52}]},
            zone()]}


def materials():
    return {
        "ground": {"asset": "Material", "name": "Lawn", "baseColor": "#86CF78"},
        "frame": {"asset": "Material", "name": "Zone frame", "baseColor": "#2F6F8F"},
        "tile": {"asset": "Material", "name": "Zone tile", "baseColor": "#FFFFFF", "baseMap": TEX + "tile.json"},
    }


def dump(v, indent=0):
    """JSON with one object member per line and lists of plain values kept on one line."""
    pad = " " * indent
    flat = json.dumps(v)
    if len(flat) + indent <= 100:
        return flat
    if isinstance(v, dict):
        items = [f'{pad} {json.dumps(k)}: {dump(x, indent + 1)}' for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(v, list) and any(isinstance(x, (dict, list)) for x in v):
        if all(isinstance(x, list) and not any(isinstance(y, (dict, list)) for y in x) for x in v):
            return flat
        return "[\n" + ",\n".join(pad + " " + dump(x, indent + 1) for x in v) + "\n" + pad + "]"
    return flat


def write(content, rel, data):
    path = os.path.join(content, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(dump(data) + "\n")


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content")
    for name, m in materials().items():
        write(content, MAT + name + ".json", m)
    for name in ("Box", "Plane", "Quad"):
        write(content, MESH + name.lower() + ".json", {"asset": "Mesh", "primitive": name})
    write(content, "hud_test/levels/level.json",
          {"asset": "PrefabBasedLevelAsset",
           "levelPrefab": {"prefab": "prefabs/hud_test/level.prefab.json", "component": "LevelController"}})
    write(content, "hud_test/levels/levels.json", {"asset": "LevelStorage", "levelAssets": ["hud_test/levels/level.json"]})
    write(content, "prefabs/hud_test/level.prefab.json", {"prefab": level()})
    write(content, "scenes/hud_test.scene.json", scene())


if __name__ == "__main__":
    main()
