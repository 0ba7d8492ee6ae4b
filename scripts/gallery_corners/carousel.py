"""The carousel corner: a full-width central snap carousel of seven coloured cards across the
screen (y 560..704 of the 720 x 1280 reference), with a label naming the central card. Drag it
sideways: it follows the finger, coasts and snaps the nearest card to the centre; it wraps round."""
TITLE = "Carousel"
ORDER = 60
ON_LAWN = False

COLOURS = ["#E4572E", "#F3A712", "#A8C256", "#29B6A4", "#3C7DD9", "#7A5CC9", "#D94F9C"]
ROOT = "Carousel Canvas"


def rect(anchor_min, anchor_max, pivot, position, size):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "anchoredPosition": list(position), "sizeDelta": list(size)}


def card(i, color):
    # The card's own rectangle is sized by the carousel; its face is inset so neighbours stay apart.
    return {"name": "Card %d" % (i + 1),
            "components": [rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, -12), (130, 110))],
            "children": [{"name": "Face", "components": [
                rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-14, 0)),
                {"type": "Image", "color": color, "raycastTarget": False}],
                "children": [{"name": "Number", "components": [
                    rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)),
                    {"type": "Text", "text": str(i + 1), "fontSize": 44, "alignment": "MiddleCenter",
                     "color": "#FFFFFF", "font": "fonts/DejaVuSans-Bold.ttf", "raycastTarget": False}]}]}]}


def objects(origin, kit):
    label_ref = {"object": ROOT + "/Carousel Label", "component": "CarouselIndexLabel"}
    return [{
        "name": ROOT,
        "components": [{"type": "RectTransform"},
                       {"type": "Canvas", "sortingOrder": 10, "referenceResolution": [720, 1280],
                        "matchWidthOrHeight": 0.5}],
        "children": [
            {"name": "Carousel",
             "components": [rect((0, 0), (1, 0), (0.5, 0.5), (0, 632), (0, 144)),
                            {"type": "Image", "color": "#1A1F2E99"},
                            {"type": "CentralSnapScrollView", "spacing": 130, "zeroSpacing": 50, "snapTime": 0.2,
                             "inertia": 100, "autoInit": True,
                             "OnIndexChanged": [{"target": label_ref, "call": "Refresh"}]}],
             "children": [card(i, c) for i, c in enumerate(COLOURS)]},
            {"name": "Carousel Label",
             "components": [rect((0, 0), (1, 0), (0.5, 0.5), (0, 692), (-20, 24)),
                            {"type": "Text", "text": "", "fontSize": 20, "alignment": "MiddleCenter",
                             "color": "#FFFFFF", "raycastTarget": False},
                            {"type": "CarouselIndexLabel",
                             "carousel": {"object": ROOT + "/Carousel", "component": "CentralSnapScrollView"},
                             "label": {"object": ROOT + "/Carousel Label", "component": "Text"},
                             "prefix": "Carousel: card "}]},
        ]}]
