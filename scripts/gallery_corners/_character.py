"""The gallery's player character, for corners that need one (the chase corner): not a corner
itself (the underscore keeps make_gallery_scene.py from loading it as one).

player(origin, kit) -> list of scene objects; the first is the root, tagged "Player", standing at
origin (x, z). This placeholder is a kinematic sphere walked by the joystick corner's shared data
(gallery::JoystickMarker, press and drag in the screen's lower right), within its pad; a kinematic
body so trigger volumes (a chaser's vision) see it.
"""

JOYSTICK_DATA = "gallery/assets/joystick.json"  # written by the joystick corner


def player(origin, kit, half_width=6.0, half_depth=4.0):
    x, z = origin
    root = kit.solid("Player", "Sphere", "#2F6FDB", (x, 0.5, z), (1.0, 1.0, 1.0), components=[
        {"type": "SphereCollider", "radius": 0.5},
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "JoystickMarker", "data": JOYSTICK_DATA, "speed": 4, "halfWidth": half_width,
         "halfDepth": half_depth}])
    root["tag"] = "Player"
    return [root]
