"""Navigation corner: a navigation mesh built from the pad's static boxes (its outline drawn in
blue), a patroller (orange) walking a closed route of four waypoints around them, and a chaser
(red) that stands watch until the player (the blue ball, walked with the joystick) enters its
vision circle (drawn red), then runs after it along the mesh, around the obstacles, and stands watch again
once the player has left the circle. Behaviours: framework/statemachine (Patrol, Idle, Chasing);
glue: apps/gallery/nav_walker.h."""

import importlib.util
import math
import os

TITLE = "Chase"
ORDER = 65
ON_LAWN = True

_spec = importlib.util.spec_from_file_location("gallery_character", os.path.join(os.path.dirname(__file__),
                                                                                  "_character.py"))
_character = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_character)

VISION = 4.0  # radius of the chaser's vision circle, world units
# Obstacles: (x, z) offsets from the pad's centre, (width, depth); all 1.2 high.
OBSTACLES = [((-0.5, 0.5), (0.6, 4.0)), ((2.5, -2.6), (1.6, 1.4)), ((-3.5, 3.0), (1.4, 1.4)),
             ((-3.0, -2.8), (2.2, 0.8))]
ROUTE = [(-5.5, -4.2), (4.5, -4.2), (4.5, -1.0), (-5.5, -1.0)]


def ref(path, component=None):
    r = {"object": path}
    if component:
        r["component"] = component
    return r


def objects(origin, kit):
    x, z = origin
    out = [
        {"name": "Chase Ground", "position": [x, -0.04, z], "scale": [14, 0.1, 10],
         "components": [{"type": "BoxCollider"}]},
        {"name": "Chase NavMesh", "position": [x, 0, z],
         "components": [{"type": "NavMeshSurface", "size": [14.4, 4, 10.4], "agentRadius": 0.35, "agentHeight": 1.6,
                         "agentMaxClimb": 0.3, "cellSize": 0.1, "cellHeight": 0.05, "drawDebug": True,
                         "debugMaterial": kit.material("#3D7BE0"), "debugLineWidth": 0.05}]},
    ]
    for i, ((dx, dz), (w, d)) in enumerate(OBSTACLES):
        out.append(kit.solid("Chase Obstacle %d" % i, "Box", "#7A6A58", (x + dx, 0.6, z + dz), (w, 1.2, d),
                             components=[{"type": "BoxCollider"}]))

    # The patroller: Patrol in its only state.
    waypoints = [kit.solid("Waypoint %d" % i, "Cylinder", "#F0B04A", (x + dx, 0.02, z + dz), (0.5, 0.02, 0.5),
                           shadows=False) for i, (dx, dz) in enumerate(ROUTE)]
    out.append({"name": "Chase Route", "components": [{"type": "NavWaypoints"}], "children": waypoints})
    out.append({
        "name": "Patroller", "position": [x + ROUTE[0][0], 0, z + ROUTE[0][1]],
        "components": [
            {"type": "NavWalker", "speed": 2.0},
            {"type": "NavMeshAgent"},
            {"type": "Patrol", "patrolRoute": ref("Chase Route", "NavWaypoints"), "reachCheckPointThreshold": 0.4,
             "navMeshAgent": ref("Patroller", "NavMeshAgent"), "characterController": ref("Patroller", "NavWalker"),
             "PatrolSpeed": 1.0},
            {"type": "StateMachineController", "entryState": ref("Patroller/States/Patrol")}],
        "children": [
            kit.solid("Body", "Cylinder", "#E8892E", (0, 0.55, 0), (0.7, 0.55, 0.7)),
            kit.solid("Nose", "Box", "#3A3A3A", (0, 0.8, 0.35), (0.2, 0.2, 0.25)),
            {"name": "States", "children": [
                {"name": "Patrol", "components": [{"type": "State", "Behaviour": ref("Patroller", "Patrol")}]}]},
        ],
    })

    # The chaser: Watch (Idle) until the player enters its vision, Chase until it leaves.
    chaser = "Chaser"
    vision = ref(chaser + "/Vision", "TriggerEvent")
    out.append({
        "name": chaser, "position": [x + 2.8, 0, z + 1.0], "rotation": [0, -90, 0],
        "components": [
            {"type": "NavWalker", "speed": 2.6},
            {"type": "NavMeshAgent"},
            {"type": "Idle", "characterController": ref(chaser, "NavWalker")},
            {"type": "Chasing", "visionTrigger": vision, "enemyTag": "Player",
             "navMeshAgent": ref(chaser, "NavMeshAgent"), "characterController": ref(chaser, "NavWalker"),
             "ChasingSpeed": 1.0},
            {"type": "StateMachineController", "entryState": ref(chaser + "/States/Watch")}],
        "children": [
            kit.solid("Body", "Cylinder", "#C2413B", (0, 0.55, 0), (0.7, 0.55, 0.7)),
            kit.solid("Nose", "Box", "#3A3A3A", (0, 0.8, 0.35), (0.2, 0.2, 0.25)),
            {"name": "Vision Ring", "components": [
                {"type": "LineRenderer", "useWorldSpace": False, "loop": True, "startWidth": 0.05, "endWidth": 0.05,
                 "castShadows": False, "sharedMaterials": [kit.material("#C2413B")],
                 "positions": [[round(VISION * math.sin(a * math.pi / 24), 4), 0.04,
                                round(VISION * math.cos(a * math.pi / 24), 4)] for a in range(48)]}]},
            {"name": "Vision", "components": [
                {"type": "SphereCollider", "isTrigger": True, "radius": VISION},
                {"type": "TriggerEvent", "TagFilter": ["Player"]}]},
            {"name": "States", "children": [
                {"name": "Watch", "components": [
                    {"type": "EnterTrigger", "trigger": vision, "tagCompare": "Player"},
                    {"type": "State", "Behaviour": ref(chaser, "Idle"),
                     "TriggerTransitions": [{"Event": ref(chaser + "/States/Watch", "EnterTrigger"),
                                             "NewState": ref(chaser + "/States/Chase")}]}]},
                {"name": "Chase", "components": [
                    {"type": "ExitTrigger", "trigger": vision, "tagCompare": "Player"},
                    {"type": "State", "Behaviour": ref(chaser, "Chasing"),
                     "TriggerTransitions": [{"Event": ref(chaser + "/States/Chase", "ExitTrigger"),
                                             "NewState": ref(chaser + "/States/Watch")}]}]},
            ]},
        ],
    })
    # The player starts left of the wall, inside the chaser's vision: the chase starts at once.
    # The pad's ground is the chase ground above; the player's floor adds the rim that keeps it on.
    out.extend(_character.player((x - 1.6, z + 1.0), kit, pad=(x, z), ground=False))
    return out
