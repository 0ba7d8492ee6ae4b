"""The gallery's player: a capsule-and-boxes character walked by the joystick corner's shared
asset (gallery/assets/joystick.json) through ForceBasedCharacterController and
JoystickCharacterControl, with an eleven-body ragdoll (DragdollController). Key R throws it into
its ragdoll; R again stands it back up (gallery::RagdollKey).

Not a corner of its own (the leading underscore keeps it out of the corner list): a corner calls

    player(origin, kit)               # -> [the player, its floor]
    player(origin, kit, floor=False)  # -> [the player] (the corner gives its own solid ground)

The root object "Player" (tag "Player") stands with its feet at (x, 0, z) = origin; its walking
body is the child "Body" (a capsule, detached at start as "Player_Body"). The eleven ragdoll parts
are its children, kinematic and without collision while it walks, held together by BallJoints. The floor is an invisible 14x10
box under a lawn pad centred on origin, with a low invisible rim that keeps the walker and its
ragdoll on the pad. The joystick corner (ORDER 60) must come before the corner that calls this.
"""

JOYSTICK = "gallery/assets/joystick.json"
PAD = (14, 10)   # the floor's size, world units (a lawn pad's)
SPEED = 4        # walking speed at full drag, world units per second
SCALE = 1.5      # of a 1.8-unit figure, so it reads from the gallery camera (2.7 units tall)

SHIRT = "#2F6FD0"
TROUSERS = "#2B2F3A"
SKIN = "#F0C9A0"

# name: (primitive, colour, local position of the centre, size, mass) before SCALE. Feet at y = 0.
PARTS = {
    "pelvis": ("Box", TROUSERS, (0, 1.0, 0), (0.42, 0.2, 0.26), 3.0),
    "lHip": ("Box", TROUSERS, (-0.12, 0.7, 0), (0.17, 0.4, 0.17), 1.5),
    "lKnee": ("Box", TROUSERS, (-0.12, 0.26, 0), (0.15, 0.46, 0.15), 1.0),
    "rHip": ("Box", TROUSERS, (0.12, 0.7, 0), (0.17, 0.4, 0.17), 1.5),
    "rKnee": ("Box", TROUSERS, (0.12, 0.26, 0), (0.15, 0.46, 0.15), 1.0),
    "lArm": ("Box", SHIRT, (-0.32, 1.34, 0), (0.13, 0.32, 0.13), 0.8),
    "lElbow": ("Box", SKIN, (-0.32, 1.01, 0), (0.11, 0.32, 0.11), 0.6),
    "rArm": ("Box", SHIRT, (0.32, 1.34, 0), (0.13, 0.32, 0.13), 0.8),
    "rElbow": ("Box", SKIN, (0.32, 1.01, 0), (0.11, 0.32, 0.11), 0.6),
    "mSpine": ("Box", SHIRT, (0, 1.32, 0), (0.46, 0.44, 0.28), 3.0),
    "head": ("Sphere", SKIN, (0, 1.7, 0), (0.32, 0.32, 0.32), 1.0),
}


# name: (the body it hangs from, anchor in the part's unit-shape space, swing and twist limits in
# degrees). The pelvis is the root; every joint twists about the part's own length (local y).
JOINTS = {
    "lHip": ("pelvis", (0, 0.5, 0), 60, 20),
    "lKnee": ("lHip", (0, 0.5, 0), 70, 10),
    "rHip": ("pelvis", (0, 0.5, 0), 60, 20),
    "rKnee": ("rHip", (0, 0.5, 0), 70, 10),
    "lArm": ("mSpine", (0, 0.5, 0), 80, 30),
    "lElbow": ("lArm", (0, 0.5, 0), 70, 10),
    "rArm": ("mSpine", (0, 0.5, 0), 80, 30),
    "rElbow": ("rArm", (0, 0.5, 0), 70, 10),
    "mSpine": ("pelvis", (0, -0.5, 0), 30, 20),
    "head": ("mSpine", (0, -0.5, 0), 40, 30),
}


def _ref(name):
    return {"object": "Player/" + name, "component": "Rigidbody"}


def _part(kit, name):
    primitive, colour, position, size, mass = PARTS[name]
    collider = {"type": "SphereCollider"} if primitive == "Sphere" else {"type": "BoxCollider"}
    position = [v * SCALE for v in position]
    size = [v * SCALE for v in size]
    components = [collider, {"type": "Rigidbody", "mass": mass, "isKinematic": True}]
    if name in JOINTS:
        parent, anchor, swing, twist = JOINTS[name]
        components.append({"type": "BallJoint", "connectedBody": _ref(parent), "anchor": list(anchor),
                           "axis": [0, 1, 0], "swingLimit": swing, "twistLimit": twist})
    return kit.solid(name, primitive, colour, position, size, components=components)


def _floor(origin, ground=True):
    """An invisible floor for the pad centred on origin, with a low rim; ground=False: the rim only
    (for a pad that has a ground collider of its own)."""
    x, z = origin
    w, d = PAD
    rim = 1.0
    boxes = [((0, -0.5, 0), (w, 1, d)),
             ((-w / 2 - 0.25, rim / 2, 0), (0.5, rim, d)), ((w / 2 + 0.25, rim / 2, 0), (0.5, rim, d)),
             ((0, rim / 2, -d / 2 - 0.25), (w, rim, 0.5)), ((0, rim / 2, d / 2 + 0.25), (w, rim, 0.5))]
    return {"name": "Player Floor", "position": [x, 0, z],
            "components": [{"type": "BoxCollider", "center": list(c), "size": list(s)} for c, s in boxes[:1]
                           if ground],
            "children": [{"name": "Rim %d" % i, "position": list(c),
                          "components": [{"type": "BoxCollider", "size": list(s)}]}
                         for i, (c, s) in enumerate(boxes[1:])]}


def player(origin, kit, floor=True, pad=None, ground=True):
    """The player at origin; with floor, the invisible floor (and rim) of the pad centred on pad
    (default: origin), its ground left out when ground is False."""
    assert JOYSTICK in kit.assets, "the joystick corner must come first: its asset drives the player"
    x, z = origin
    # The body carries the tag too: it is what trigger volumes (a chaser's sight) see of the player.
    body = {"name": "Body", "tag": "Player", "components": [
        {"type": "CapsuleCollider", "radius": 0.35 * SCALE, "height": 1.8 * SCALE, "center": [0, 0.9 * SCALE, 0]},
        {"type": "Rigidbody", "mass": 1, "constraints": ["FreezeRotationX", "FreezeRotationZ"]}]}
    names = list(PARTS)
    root = {"name": "Player", "tag": "Player", "position": [x, 0, z], "components": [
        {"type": "ForceBasedCharacterController", "rb": _ref("Body"), "speed": SPEED,
         "adaptiveForceMultiplierMax": 5, "adaptiveForceIncreaseSpeed": 2, "rotationSpeed": 540},
        dict({"type": "DragdollController"}, **{n: _ref(n) for n in names}),
        {"type": "JoystickCharacterControl", "input": JOYSTICK,
         "characterController": {"object": "Player", "component": "ForceBasedCharacterController"},
         "dragdollController": {"object": "Player", "component": "DragdollController"}},
        {"type": "RagdollKey", "character": {"object": "Player", "component": "ForceBasedCharacterController"},
         "dragdoll": {"object": "Player", "component": "DragdollController"}, "throwImpulse": 5, "falloff": 2.5 * SCALE}],
        "children": [body] + [_part(kit, n) for n in names]}
    return [root, _floor(pad or origin, ground)] if floor else [root]
