"""State machine corner: an actor driven by a component state machine of three states,
Idle -> Wander -> Wait -> Idle, each left after a WaitTrigger. The body takes the colour of the
current state, and a marker hovers over that state's tile of the legend at the front of the pad.
Behaviours: apps/gallery/fsm_actor_behaviours.h."""

TITLE = "State machine"
ORDER = 10
ON_LAWN = True

ACTOR = "FSM Actor"
# (state, colour, seconds in the state, behaviour)
STATES = [
    ("Idle", "#3F7FD0", 2.0, "IdleBehaviour"),
    ("Wander", "#E89B2E", 4.0, "WanderBehaviour"),
    ("Wait", "#C2413B", 1.5, "BobBehaviour"),
]
EXTRA = {
    "IdleBehaviour": {"turnSpeed": 120},
    "WanderBehaviour": {"speed": 2.2},
    "BobBehaviour": {"height": 0.35, "rate": 2.5},
}


def objects(origin, kit):
    x, z = origin
    legend_z = z - 4.0
    # The walk keeps clear of the legend: 12 x 6.5 behind it, inside the 14 x 10 pad.
    walk_centre = [x, 0, z + 0.9]
    walk_size = [12, 6.5]

    def ref(path, component=None):
        r = {"object": path}
        if component:
            r["component"] = component
        return r

    behaviours = []
    for i, (name, color, _, kind) in enumerate(STATES):
        b = {"type": kind, "body": ref(ACTOR + "/Body"), "color": color,
             "marker": ref(ACTOR + " Legend/Marker"), "markerSpot": ref(ACTOR + " Legend/" + name)}
        if kind == "WanderBehaviour":
            b.update({"centre": walk_centre, "size": walk_size})
        b.update(EXTRA.get(kind, {}))
        behaviours.append(b)

    states = []
    for i, (name, _, seconds, kind) in enumerate(STATES):
        nxt = STATES[(i + 1) % len(STATES)][0]
        path = ACTOR + "/States/" + name
        states.append({"name": name, "components": [
            {"type": "WaitTrigger", "time": seconds},
            {"type": "State", "Behaviour": ref(ACTOR, kind),
             "TriggerTransitions": [{"Event": ref(path, "WaitTrigger"), "NewState": ref(ACTOR + "/States/" + nxt)}]},
        ]})

    actor = {
        "name": ACTOR, "position": [x, 0, z + 0.9],
        "components": [{"type": "StateMachineController", "entryState": ref(ACTOR + "/States/Idle")}] + behaviours,
        "children": [
            kit.solid("Body", "Cylinder", STATES[0][1], (0, 0.6, 0), (0.9, 1.2, 0.9)),
            kit.solid("Head", "Sphere", "#F2E6D0", (0, 1.5, 0), (0.75, 0.75, 0.75)),
            kit.solid("Nose", "Box", "#3A3A3A", (0, 1.5, 0.4), (0.22, 0.22, 0.3)),
            {"name": "States", "children": states},
        ],
    }

    # The legend sits right of the pad's centre: the portrait view cuts off the outer side of the
    # slots beside the lawn's middle.
    legend_children = []
    for i, (name, color, _, _) in enumerate(STATES):
        legend_children.append(kit.solid(name, "Box", color, (x + i * 2.0 - 1.0, 0.06, legend_z), (1.6, 0.12, 1.0),
                                         shadows=False))
    legend_children.append(kit.solid("Marker", "Sphere", "#2B2B2B", (x - 1.0, 0.66, legend_z), (0.5, 0.5, 0.5)))
    legend = {"name": ACTOR + " Legend", "children": legend_children}
    return [actor, legend]
