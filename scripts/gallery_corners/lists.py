"""The recycling list: 10,000 rows of two templates in the lower left of the screen.

Its own screen-overlay canvas (720x1280 reference, origin lower left), inside x 0..360, y 0..560:
a title, a line naming the first row in view, the list's viewport (masked, so rows are cut at its
edges) and three jump buttons. Plain rows alternate two colours; every fifth row is taller with a
coloured badge. Drag the list (it coasts on after a flick) or turn the mouse wheel over it.
"""
TITLE = "List"
ORDER = 40
ON_LAWN = False

WIDTH, HEIGHT = 360, 560
VIEW_Y, VIEW_H = 64, 420  # the viewport: y 64..484 of the corner
INK = "#27303F"


def rect(size, pos, anchor_min=(0, 0), anchor_max=(0, 0), pivot=(0, 0)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "sizeDelta": list(size), "anchoredPosition": list(pos)}


def text(value, size, alignment="MiddleLeft", color=INK, bold=False):
    t = {"type": "Text", "text": value, "fontSize": size, "alignment": alignment, "color": color,
         "raycastTarget": False}
    if bold:
        t["font"] = "fonts/DejaVuSans-Bold.ttf"
    return t


def row_template(name, height, badge):
    """A row hanging from the top of the list, full width less a margin; inactive (a template)."""
    children = []
    label_x = 16
    if badge:
        children.append({"name": "Badge", "components": [
            rect((32, 32), (14, 0), (0, 0.5), (0, 0.5), (0, 0.5)), {"type": "Image", "raycastTarget": False}]})
        label_x = 58
    children.append({"name": "Label", "components": [
        rect((-label_x - 8, 0), (label_x, 0), (0, 0), (1, 1), (0, 0)), text("Item", 22, bold=badge)]})
    return {"name": name, "active": False,
            "components": [rect((-8, height), (0, 0), (0, 1), (1, 1), (0.5, 1)),
                           {"type": "Image", "color": "#FFFFFF", "raycastTarget": False}],
            "children": children}


def button(name, label, x, call):
    return {"name": name, "components": [
        rect((104, 40), (x, 12)), {"type": "Image", "color": "#3B6EA8"}, {"type": "Button"},
        {"type": "PointerEventBinding", "target": {"object": "List Corner/List", "component": "ListsRowSource"},
         "pointerClick": call}],
        "children": [{"name": "Text", "components": [rect((0, 0), (0, 0), (0, 0), (1, 1)),
                                                     text(label, 20, "MiddleCenter", "#FFFFFF", True)]}]}


def objects(origin, kit):
    assert origin is None
    view = {
        "name": "List",
        "components": [
            rect((WIDTH - 16, VIEW_H), (8, VIEW_Y)),
            {"type": "Image", "color": "#DCD6C8"},  # the hit area for drags and the wheel
            {"type": "RectMask"},
            {"type": "RecycleListView", "topRecycleDelayOffset": 40, "botRecycleDelayOffset": 40,
             "wheelStep": 60},
            {"type": "ListsRowSource",
             "list": {"object": "List Corner/List", "component": "RecycleListView"},
             "rowPrefab": {"object": "List Corner/List/Row"},
             "iconRowPrefab": {"object": "List Corner/List/Badge Row"},
             "status": {"object": "List Corner/Status", "component": "Text"},
             "count": 10000, "iconEvery": 5},
        ],
        "children": [row_template("Row", 40, False), row_template("Badge Row", 56, True)],
    }
    return [{
        "name": "List Corner",
        "components": [
            {"type": "RectTransform"},
            {"type": "Canvas", "sortingOrder": 0, "referenceResolution": [720, 1280], "matchWidthOrHeight": 0.5},
        ],
        "children": [
            {"name": "Panel", "components": [rect((WIDTH, HEIGHT), (0, 0)), {"type": "Image", "color": "#F2EEE3"}]},
            {"name": "Title", "components": [rect((WIDTH - 24, 40), (12, HEIGHT - 46)), text(TITLE, 30, bold=True)]},
            {"name": "Status", "components": [rect((WIDTH - 24, 26), (12, VIEW_Y + VIEW_H + 6)), text("", 17)]},
            view,
            button("Top", "Top", 8, "JumpTop"),
            button("Middle", "5,000", 128, "JumpMiddle"),
            button("End", "End", 248, "JumpEnd"),
        ],
    }]
