"""Road corner: a road lofted along a Bezier spline across the pad, a gentle S from the pad's left
end to its right. Three lofts share the spline: the asphalt (a flat strip) and two kerbs (a box
profile each, corners doubled so their faces stay flat-shaded). Behind the road a Bezier line
renderer draws the same S. RoadBuilder (apps/gallery/geometry_road_builder.h) builds them once
before the first frame.

Profiles are in the spline frame's x-y plane (x to the frame's right, y up) and run from +x to -x,
so the faces point up and out (the loft's winding).
"""

TITLE = "Road"
ORDER = 70
ON_LAWN = True

SUB_COUNT = 24          # rings per segment: 2 segments -> 49 rings
HALF_WIDTH = 1.4        # asphalt, either side of the spline
KERB = 0.35             # kerb width
KERB_HEIGHT = 0.18
ASPHALT_Y = 0.03
LINE_OFFSET = 3.3       # the line's spline, behind the road (+z)

# (position, tangent direction, handle reach) in the road's local space: a gentle S along x.
SPLINE = [((-6.0, 0.0, -1.2), (1.0, 0.0, 0.0), 2.5),
          ((0.0, 0.0, 0.0), (0.8, 0.0, 0.6), 2.5),
          ((6.0, 0.0, 1.2), (1.0, 0.0, 0.0), 2.5)]


def control_points(dz=0.0):
    points = []
    for (px, py, pz), (dx, dy, dw), reach in SPLINE:
        pos = (px, py, pz + dz)
        inh = (pos[0] - dx * reach, pos[1] - dy * reach, pos[2] - dw * reach)
        outh = (pos[0] + dx * reach, pos[1] + dy * reach, pos[2] + dw * reach)
        points.append({"position": list(pos), "inTangentHandle": list(inh),
                       "inTangentTwistHandle": [inh[0], inh[1] + 1, inh[2]],
                       "outTangentHandle": list(outh), "outTangentTwistHandle": [outh[0], outh[1] + 1, outh[2]]})
    return points


def kerb_profile(inner, outer):
    """A box from `outer` to `inner` (x, signed), corners doubled; runs from +x to -x."""
    right, left = max(inner, outer), min(inner, outer)
    h = KERB_HEIGHT
    return [[right, 0.0], [right, h], [right, h], [left, h], [left, h], [left, 0.0]]


PROFILES = {
    "Asphalt": ([[HALF_WIDTH, ASPHALT_Y], [-HALF_WIDTH, ASPHALT_Y]], "#4B4F57"),
    "Kerb Right": (kerb_profile(HALF_WIDTH, HALF_WIDTH + KERB), "#D8D4CC"),
    "Kerb Left": (kerb_profile(-HALF_WIDTH, -HALF_WIDTH - KERB), "#C2413B"),
}


def objects(origin, kit):
    x, z = origin
    children = []
    for name, (profile, color) in PROFILES.items():
        children.append({"name": name, "components": [
            {"type": "Bezier", "controlPoints": control_points()},
            {"type": "MeshFilter"},
            {"type": "MeshRenderer", "sharedMaterials": [kit.material(color)], "castShadows": True},
            {"type": "BezierLoft", "profile": profile, "subCount": SUB_COUNT}]})
    line_material = kit.asset("road_line_material", {"asset": "Material", "name": "road line",
                                                     "baseColor": "#2F6FD0", "lit": False})
    children.append({"name": "Line", "position": [0, 0.06, 0], "components": [
        {"type": "Bezier", "controlPoints": control_points(LINE_OFFSET)},
        {"type": "LineRenderer", "sharedMaterials": [line_material], "startWidth": 0.25, "endWidth": 0.25},
        {"type": "BezierLineRenderer", "segmentCount": 20}]})
    return [{"name": "Road", "position": [x, 0.01, z], "components": [{"type": "RoadBuilder"}],
             "children": children}]
