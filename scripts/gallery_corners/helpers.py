"""The pool corner: a fountain launches balls from an object pool and takes them back after two
seconds (gallery::PoolFountain over Orvane::ObjectPooling), in pulses: 1.6 s of launches every 4 s. The green gauge grows with the balls
in the air, the grey one with the balls idle in the pool."""

TITLE = "Pool"
ORDER = 20
ON_LAWN = True


def objects(origin, kit):
    x, z = origin
    x += 1.5  # the slot's outer edge may be cut off by a portrait screen
    ball = kit.solid("Ball", "Sphere", "#F2853A", (0, 0.8, 0), (0.5, 0.5, 0.5))
    ball["active"] = False  # the object the pool copies; the copies are what flies
    gauges = []
    for name, dx, color in (("Live Gauge", 3.2, "#4CB050"), ("Pooled Gauge", 4.2, "#8A8F98")):
        gauges.append(kit.solid(name, "Box", color, (dx, 0.01, 0.5), (0.7, 0.02, 0.7)))
        gauges.append(kit.solid(name + " Foot", "Box", "#5A5048", (dx, 0.02, 0.5), (0.9, 0.04, 0.9), shadows=False))
    fountain = {
        "name": "Pool Fountain", "position": [x, 0, z],
        "components": [{"type": "PoolFountain", "ball": {"object": "Pool Fountain/Ball"},
                        "interval": 0.1, "lifetime": 2.0, "launchSpeed": 7.0, "spread": 2.0,
                        "pregenerate": 10, "groundY": 0.01, "pulsePeriod": 4.0, "pulseOn": 1.6,
                        "liveGauge": {"object": "Pool Fountain/Live Gauge"},
                        "pooledGauge": {"object": "Pool Fountain/Pooled Gauge"}, "gaugeUnit": 0.15}],
        "children": [
            kit.solid("Basin", "Cylinder", "#7FA7C9", (0, 0.15, 0), (1.6, 0.3, 1.6)),
            kit.solid("Nozzle", "Cylinder", "#5C6F82", (0, 0.45, 0), (0.35, 0.6, 0.35)),
            ball,
        ] + gauges,
    }
    return [fountain]
