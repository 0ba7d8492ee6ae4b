"""Placer corner: an orange poly path drawn as a closed line around the pad (Orvane::PolyPath with
a LineRenderer through Orvane::PolyPathLineRenderer, rebuilt every frame), and a 4 x 3 x 4 box of
blue cubes laid out on the box's faces only by Orvane::BoxObjectPlacer (44 clones; the 4 inside
points stay empty), placed once at start by gallery::PlacerLayout.

The gallery's screenshot key lives here too: F12 writes the frame to
<data folder>/screenshots/_gallery.png (Orvane::SimpleScreenshot; the log names the path), F11
freezes and unfreezes game time. Both keys are read in development builds only.
"""

TITLE = "Placer"
ORDER = 80
ON_LAWN = True

# The path: the pad's outline (14 x 10) inset by 0.6, its corners cut by 1.
HX, HZ, CUT = 6.4, 4.4, 1.0


def objects(origin, kit):
    x, z = origin
    outline = [(-HX, -HZ + CUT), (-HX + CUT, -HZ), (HX - CUT, -HZ), (HX, -HZ + CUT),
               (HX, HZ - CUT), (HX - CUT, HZ), (-HX + CUT, HZ), (-HX, HZ - CUT)]
    path = {"name": "Placer Path", "position": [x, 0.06, z], "components": [
        {"type": "PolyPath", "points": [{"position": [px, 0, pz]} for px, pz in outline]},
        {"type": "LineRenderer", "sharedMaterials": [kit.material("#F08A24")], "loop": True,
         "startWidth": 0.22, "endWidth": 0.22, "castShadows": False},
        {"type": "PolyPathLineRenderer", "autoUpdate": True}]}
    cube = kit.asset("placer_cube", {"prefab": kit.solid("Placer Cube", "Box", "#3F7FD0", (0, 0, 0),
                                                          (0.72, 0.72, 0.72))})
    box = {"name": "Placer Box", "position": [x, 0, z], "rotation": [0, 30, 0], "components": [
        {"type": "BoxObjectPlacer", "objectTemplate": {"prefab": cube}, "center": [0, 1.36, 0],
         "size": [4, 3, 4], "spacing": [1, 1, 1], "fillInterior": False},
        {"type": "PlacerLayout", "placer": {"object": "Placer Box", "component": "BoxObjectPlacer"}}]}
    shots = {"name": "Gallery Screenshot", "components": [
        {"type": "SimpleScreenshot", "location": "screenshots", "prefix": "None", "fileName": "gallery",
         "stopTimeKey": "F11", "screenshotKey": "F12"}]}
    return [path, box, shots]
