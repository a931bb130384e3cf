#!/usr/bin/env python3
"""Writes UIFixture.scene beside this script: a camera, sprites at several
anchors, a slider and two texts, for the UI screenshot tests.
    python3 tests/render/data/make_ui_fixture.py
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
IDS = json.load(open(os.path.join(HERE, "..", "..", "..", "content", "Resources", "ResourceIds.json")))

TRANSFORM = 0xF859F1802C36DCDC
CAMERA = 0xAD80BDD0C1B344B0
UI = 0x4DE537A69C46A45C
SPRITE = 0x17ED44A3FD069B2B
SLIDER = 0xD5447DB18EB8FC8F
TEXT = 0x0070B997E8E5AEC3

CHECKER = "Resources/Textures/Checker.png"
PANEL = "Resources/Textures/Panels/HullPanel.png"
LOADING = "Resources/Textures/SceneLoading.png"
FONT = "Resources/FontsAtlas/JosefinSans-Bold.json"
TRACK = "Resources/Textures/UI/SliderTrack.png"
FILL = "Resources/Textures/UI/SliderFill.png"
KNOB = "Resources/Textures/UI/SliderKnob.png"


def handle(path):
    text = IDS[path]
    a, b, c, d, e = text.split("-")
    tail = d + e
    return {"Data1": int(a, 16), "Data2": int(b, 16), "Data3": int(c, 16),
            "Data4": [int(tail[i:i + 2], 16) for i in range(0, 16, 2)]}


def colour(r, g, b, a=1.0):
    return {"r": r, "g": g, "b": b, "a": a}


def ui(anchor, x, y, w, h, sort, pivot=(0.5, 0.5)):
    return {"GUID": UI, "Anchor": anchor, "Vector": {"x": x, "y": y, "z": w, "w": h},
            "Pivot": {"x": pivot[0], "y": pivot[1]}, "SortOrder": sort}


def sprite(path, tint=(1, 1, 1, 1), **extra):
    data = {"GUID": SPRITE, "spriteHandle": handle(path), "spriteFileName": path, "color": colour(*tint)}
    data.update(extra)
    return data


def text(words, scale, tint):
    return {"GUID": TEXT, "fontHandle": handle(FONT), "fontFile": FONT, "text": words, "scale": scale,
            "lineSpacing": scale * 1.1, "color": colour(*tint)}


sprites = [
    # A backdrop over the whole screen, then panels at four anchors.
    (0, ui("StretchStretch", 0, 0, 0, 0, 0), sprite(PANEL, (0.35, 0.4, 0.5, 1))),
    (1, ui("TopLeft", 170, -110, 300, 180, 1), sprite(LOADING)),
    (2, ui("TopRight", -130, -130, 220, 220, 2), sprite(CHECKER)),
    (3, ui("BottomLeft", 120, 120, 200, 200, 3), sprite(CHECKER, (1, 0.6, 0.2, 1), preserveAspect=True)),
    (4, ui("BottomRight", -160, 100, 280, 160, 4), sprite(PANEL, (0.5, 1, 0.6, 1), preserveAspect=True)),
    (5, ui("MiddleCenter", 0, -60, 400, 120, 5, (0.5, 0.5)), sprite(CHECKER, (1, 1, 1, 0.5),
                                                                      fillType="HorizontalLeftToRight",
                                                                      fillAmount=0.7)),
]
slider = (6, ui("BottomCenter", 0, 200, 800, 60, 6),
          {"GUID": SLIDER, "backgroundHandle": handle(TRACK), "backgroundFileName": TRACK,
           "fillHandle": handle(FILL), "fillFileName": FILL, "handleHandle": handle(KNOB),
           "handleFileName": KNOB, "backgroundColor": colour(1, 1, 1), "fillColor": colour(0.3, 0.9, 1),
           "handleColor": colour(1, 1, 1), "value": 0.6, "preserveAspect": False})
texts = [
    (7, ui("TopCenter", 0, -360, 900, 120, 7), text("Velmorane UI", 90, (1, 1, 1, 1))),
    (8, ui("MiddleCenter", -300, 120, 600, 80, 8), text("Hull 72%  Air 95%", 50, (1, 0.85, 0.3, 1))),
]

scene = [
    {"class TextureResource": [CHECKER, PANEL, LOADING, TRACK, FILL, KNOB], "class FontResource": [FONT],
     "Archetypes": [{"Local Entities": [
         {"Archetype Name": "Camera", "ComponentGUIDS": [TRANSFORM, CAMERA],
          "Entities": [{"EntityID": 20, "ComponentsData": [{"GUID": TRANSFORM}, {"GUID": CAMERA}]}]},
         {"Archetype Name": "Sprites", "ComponentGUIDS": [UI, SPRITE],
          "Entities": [{"EntityID": i, "ComponentsData": [u, s]} for i, u, s in sprites]},
         {"Archetype Name": "Slider", "ComponentGUIDS": [UI, SLIDER],
          "Entities": [{"EntityID": slider[0], "ComponentsData": [slider[1], slider[2]]}]},
         {"Archetype Name": "Texts", "ComponentGUIDS": [UI, TEXT],
          "Entities": [{"EntityID": i, "ComponentsData": [u, t]} for i, u, t in texts]},
     ]}]},
]

with open(os.path.join(HERE, "UIFixture.scene"), "w") as f:
    json.dump(scene, f, indent=2)
    f.write("\n")
