"""The tabs corner: three tabs over three pages (x 360..720, y 240..560 of the 720 x 1280
reference). A click on a tab asks the owner, which refuses while a page slide runs; an accepted
change slides the new page in, highlights the tab's background and grows its icon."""
TITLE = "Tabs"
ORDER = 61
ON_LAWN = False

ROOT = "Tabs Canvas"
TABS = [("Red", "#E4572E"), ("Green", "#5BAA46"), ("Blue", "#3C7DD9")]
WIDTH, HEIGHT = 360, 320
BAR = 64


def rect(anchor_min, anchor_max, pivot, position, size):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "anchoredPosition": list(position), "sizeDelta": list(size)}


def text(value, size, color="#FFFFFF"):
    return {"type": "Text", "text": value, "fontSize": size, "alignment": "MiddleCenter", "color": color,
            "raycastTarget": False}


def tab(i, name, color):
    path = ROOT + "/Tabs/Bar/Tab %d" % (i + 1)
    w = WIDTH // 3
    return {"name": "Tab %d" % (i + 1),
            "components": [rect((0, 0), (0, 0), (0, 0), (i * w, 0), (w, BAR)),
                           {"type": "Image", "color": "#2A3142"},
                           {"type": "Button"},
                           {"type": "MainTabUnit", "normalScale": [1, 1, 1], "highlightScale": [1.25, 1.25, 1],
                            "imgContainer": {"object": path + "/Icons"},
                            "button": {"object": path, "component": "Button"},
                            "title": {"object": path + "/Title", "component": "Text"},
                            "activeIcon": {"object": path + "/Icons/Active", "component": "Image"},
                            "inActiveIcon": {"object": path + "/Icons/Inactive", "component": "Image"},
                            "color": color}],
            "children": [
                {"name": "Background", "components": [rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-6, -6)),
                                                       {"type": "Image", "color": color + "99",
                                                        "raycastTarget": False, "enabled": i == 0}]},
                {"name": "Icons", "components": [rect((0.5, 1), (0.5, 1), (0.5, 0.5), (0, -22), (24, 24))],
                 "children": [
                     {"name": "Active", "components": [rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)),
                                                       {"type": "Image", "color": "#FFFFFF",
                                                        "raycastTarget": False}]},
                     {"name": "Inactive", "components": [rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-8, -8)),
                                                         {"type": "Image", "color": color,
                                                          "raycastTarget": False}]}]},
                {"name": "Title", "components": [rect((0, 0), (1, 0), (0.5, 0), (0, 4), (0, 22)),
                                                 text(name, 18)]}]}


def page(i, name, color):
    return {"name": "Page %d" % (i + 1),
            "components": [rect((0, 0), (1, 1), (0.5, 0.5), (0 if i == 0 else WIDTH, 0), (0, 0)),
                           {"type": "Image", "color": color},
                           {"type": "CanvasGroup", "alpha": 1.0 if i == 0 else 0.0}],
            "children": [{"name": "Caption", "components": [rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)),
                                                            text("%s page" % name, 32)]}]}


def objects(origin, kit):
    bar = ROOT + "/Tabs/Bar"
    return [{
        "name": ROOT,
        "components": [{"type": "RectTransform"},
                       {"type": "Canvas", "sortingOrder": 11, "referenceResolution": [720, 1280],
                        "matchWidthOrHeight": 0.5}],
        "children": [{
            "name": "Tabs",
            "components": [rect((0, 0), (0, 0), (0, 0), (360, 240), (WIDTH, HEIGHT)),
                           {"type": "CarouselTabsOwner",
                            "tabbar": {"object": bar, "component": "TabbarController"},
                            "tabview": {"object": ROOT + "/Tabs/Pages", "component": "Tabview"},
                            "units": [{"object": bar + "/Tab %d" % (i + 1), "component": "MainTabUnit"}
                                      for i in range(len(TABS))],
                            "unitRunTime": 0.2}],
            "children": [
                {"name": "Pages",
                 "components": [rect((0, 0), (0, 0), (0, 0), (0, 0), (WIDTH, HEIGHT - BAR)),
                                {"type": "Tabview", "snappingTime": 0.2,
                                 "rectTransforms": [{"object": ROOT + "/Tabs/Pages/Page %d" % (i + 1)}
                                                    for i in range(len(TABS))]}],
                 "children": [page(i, n, c) for i, (n, c) in enumerate(TABS)]},
                {"name": "Bar",
                 "components": [rect((0, 0), (0, 0), (0, 0), (0, HEIGHT - BAR), (WIDTH, BAR)),
                                {"type": "TabbarController",
                                 "tabButtons": [{"btn": {"object": bar + "/Tab %d" % (i + 1), "component": "Button"},
                                                 "bg": {"object": bar + "/Tab %d/Background" % (i + 1),
                                                        "component": "Image"}}
                                                for i in range(len(TABS))]}],
                 "children": [tab(i, n, c) for i, (n, c) in enumerate(TABS)]}]}]}]
