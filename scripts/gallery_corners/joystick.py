"""Virtual joystick corner: press in the lower right of the screen and drag; a ring shows the
press point, a knob the drag (held within the drag size), and the red ball on the corner's pad
walks the way the knob points, faster the further it is pulled.

Screen part (720x1280 reference, origin lower left): the region x 360..720, y 0..240. The touch
area is that region inset by the ring's radius, so the ring and the clamped knob stay inside it.
"""

TITLE = "Joystick"
ORDER = 60
ON_LAWN = True

DRAG_SIZE = 50          # pixels of drag for full strength (the knob's farthest reach)
KNOB = 44               # knob diameter, canvas units
RING = 2 * (DRAG_SIZE + KNOB // 2)  # the ring holds the knob at full reach
REGION = (360, 0, 720, 240)         # x0, y0, x1, y1


def rect(anchor_min, anchor_max, pivot, position, size):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "anchoredPosition": list(position), "sizeDelta": list(size)}


def objects(origin, kit):
    x, z = origin
    data = kit.asset("joystick", {"asset": "VirtualJoyStickSharedData", "DragSize": DRAG_SIZE, "Clamp": True,
                                  "MouseDownFollow": False})
    marker = kit.solid("Joystick Marker", "Sphere", "#B03FE0", (x, 0.6, z), (1.2, 1.2, 1.2), components=[
        {"type": "JoystickMarker", "data": data, "speed": 5, "halfWidth": 6.2, "halfDepth": 4.2}])

    x0, y0, x1, y1 = REGION
    inset = RING // 2
    region = {"name": "Joystick Region", "components": [
        rect((0, 0), (0, 0), (0, 0), (x0, y0), (x1 - x0, y1 - y0)),
        {"type": "Image", "color": "#1E2A3833", "raycastTarget": False}],
        "children": [{"name": "Touch Area", "components": [
            rect((0, 0), (0, 0), (0, 0), (inset, inset), (x1 - x0 - 2 * inset, y1 - y0 - 2 * inset)),
            {"type": "Image", "color": "#FFFFFF40", "raycastTarget": False}]}]}
    visual = {"name": "Joystick Visual", "components": [
        rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)),
        {"type": "VirtualJoyStickVisual", "data": data,
         "mouseDownImage": {"object": "Joystick Canvas/Joystick Visual/Ring", "component": "Image"},
         "mouseCurrImage": {"object": "Joystick Canvas/Joystick Visual/Knob", "component": "Image"}}],
        "children": [
            {"name": "Ring", "components": [
                rect((0, 0), (0, 0), (0.5, 0.5), (0, 0), (RING, RING)),
                {"type": "Image", "color": "#FFFFFFC0", "sprite": "game/ui/joy_ring.json", "raycastTarget": False,
                 "enabled": False}]},
            {"name": "Knob", "components": [
                rect((0, 0), (0, 0), (0.5, 0.5), (0, 0), (KNOB, KNOB)),
                {"type": "Image", "color": "#B03FE0", "sprite": "game/ui/joy_dot.json", "raycastTarget": False,
                 "enabled": False}]}]}
    canvas = {"name": "Joystick Canvas", "components": [
        {"type": "RectTransform"},
        {"type": "Canvas", "sortingOrder": 5, "referenceResolution": [720, 1280], "matchWidthOrHeight": 0.5},
        {"type": "VirtualJoyStick", "data": data,
         "touchArea": {"object": "Joystick Canvas/Joystick Region/Touch Area", "component": "RectTransform"}}],
        "children": [region, visual]}
    return [marker, canvas]
