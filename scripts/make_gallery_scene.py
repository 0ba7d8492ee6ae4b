#!/usr/bin/env python3
"""Writes the framework gallery scene (content/scenes/gallery.scene.json) and its meshes and
materials (content/gallery/).

The gallery is one lawn seen from above with one corner per framework kit. Each corner is a module
in scripts/gallery_corners/ that defines:

    TITLE = "..."                   # shown on the corner's sign
    ORDER = 10                      # corners are laid out by ORDER, then by module name
    ON_LAWN = True                  # False for a screen-space corner: it takes no lawn slot
    def objects(origin, kit):       # the corner's scene objects, placed around origin (x, z);
        ...                         # origin is None for a screen-space corner

`kit` gives the shared assets (kit.mesh("box"), kit.material("#RRGGBB")) and small builders; see
Kit below. A corner adds its own components under apps/gallery/.

    python3 scripts/make_gallery_scene.py [content-dir]
"""
import importlib.util
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
MESH = "gallery/meshes/"
MAT = "gallery/materials/"
PRIMITIVES = ("Box", "Sphere", "Cylinder", "Plane", "Quad")

# Corner slots on the lawn (x, z), filled in order; the camera frames them all.
SLOTS = [(-9.0, 6.0), (9.0, 6.0), (-9.0, -6.0), (9.0, -6.0), (0.0, 14.0), (0.0, -14.0), (-18.0, 0.0), (18.0, 0.0)]


class Kit:
    """The shared assets: primitive meshes and flat-colour materials, written once each."""

    def __init__(self):
        self.materials = {}

    def mesh(self, primitive):
        name = primitive.capitalize()
        assert name in PRIMITIVES, primitive
        return MESH + name.lower() + ".json"

    def material(self, color):
        color = color.upper()
        key = "c" + color.lstrip("#").lower()
        self.materials[key] = color
        return MAT + key + ".json"

    def solid(self, name, primitive, color, position, scale=(1, 1, 1), rotation=None, components=None,
              children=None, shadows=True):
        """A visible object: a primitive mesh in one colour, with extra components after the renderer."""
        o = {"name": name, "position": list(position), "scale": list(scale),
             "components": [{"type": "MeshFilter", "mesh": self.mesh(primitive)},
                            {"type": "MeshRenderer", "sharedMaterials": [self.material(color)],
                             "castShadows": shadows}] + list(components or [])}
        if rotation is not None:
            o["rotation"] = list(rotation)
        if children:
            o["children"] = children
        return o


def load_corners():
    folder = os.path.join(HERE, "gallery_corners")
    mods = []
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".py") or name.startswith("_"):
            continue
        spec = importlib.util.spec_from_file_location("gallery_corner_" + name[:-3], os.path.join(folder, name))
        mod = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(mod)
        mods.append((getattr(mod, "ORDER", 100), name, mod))
    mods.sort(key=lambda m: (m[0], m[1]))
    if sum(1 for m in mods if getattr(m[2], "ON_LAWN", True)) > len(SLOTS):
        sys.exit("make_gallery_scene: more corners than slots; add a slot")
    return [m[2] for m in mods]


def write_json(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "content")
    kit = Kit()
    objects = [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 26, -24], "rotation": [48, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 55, "nearClipPlane": 0.3, "farClipPlane": 200,
                         "backgroundColor": "#A9D6F0"}]},
        {"name": "Sun", "rotation": [55, -30, 0],
         "components": [{"type": "Light", "color": [1.0, 0.97, 0.9], "intensity": 1.0,
                         "ambientColor": [0.4, 0.43, 0.5], "shadows": "Soft", "shadowStrength": 0.6,
                         "shadowDistance": 60}]},
        kit.solid("Lawn", "Plane", "#8CC46B", (0, 0, 0), (60, 1, 50), shadows=False),
    ]
    slots = iter(SLOTS)
    for mod in load_corners():
        if not getattr(mod, "ON_LAWN", True):
            objects.extend(mod.objects(None, kit))
            continue
        x, z = next(slots)
        pad = kit.solid("Pad " + mod.TITLE, "Box", "#E9E4D4", (x, -0.04, z), (14, 0.1, 10), shadows=False)
        objects.append(pad)
        objects.extend(mod.objects((x, z), kit))
    write_json(os.path.join(content, "scenes", "gallery.scene.json"), {"scene": "Gallery", "objects": objects})
    for prim in PRIMITIVES:
        write_json(os.path.join(content, MESH + prim.lower() + ".json"), {"asset": "Mesh", "primitive": prim})
    for key, color in sorted(kit.materials.items()):
        write_json(os.path.join(content, MAT + key + ".json"), {"asset": "Material", "name": key, "baseColor": color})


if __name__ == "__main__":
    main()
