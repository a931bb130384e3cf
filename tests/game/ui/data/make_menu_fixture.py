#!/usr/bin/env python3
"""Writes MenuFixture.scene beside this script: a main menu page with a title
and two page buttons (hover pictures, text labels) over a hidden settings page
with a title and a slider, and a camera; for the menu tests under Xvfb.
    python3 tests/game/ui/data/make_menu_fixture.py
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
IDS = json.load(open(os.path.join(HERE, "..", "..", "..", "..", "content", "Resources", "ResourceIds.json")))

TRANSFORM = 0xF859F1802C36DCDC
CAMERA = 0xAD80BDD0C1B344B0
UI = 0x4DE537A69C46A45C
SPRITE = 0x17ED44A3FD069B2B
SLIDER = 0xD5447DB18EB8FC8F
TEXT = 0x0070B997E8E5AEC3
BUTTON = 0xC98383653A9A5B5E
HOVER = 0xBF65225077BD8231
PAGE = 0x6D85858D964403A1
PAGE_CHANGE = 0x72E9F096E4B37C1C
PARENT = 0x4F1EF52BB4BF90E6
CHILDREN = 0xE0F0E25C6C526431

PANEL = "Resources/Textures/Panels/HullPanel.png"
BUTTON_PICTURE = "Resources/Textures/MenuItems/Buttons/Button.png"
BUTTON_HOVER = "Resources/Textures/MenuItems/Buttons/ButtonHover.png"
TRACK = "Resources/Textures/UI/SliderTrack.png"
FILL = "Resources/Textures/UI/SliderFill.png"
KNOB = "Resources/Textures/UI/SliderKnob.png"
FONT = "Resources/FontsAtlas/JosefinSans-Bold.json"


def handle(path):
    a, b, c, d, e = IDS[path].split("-")
    tail = d + e
    return {"Data1": int(a, 16), "Data2": int(b, 16), "Data3": int(c, 16),
            "Data4": [int(tail[i:i + 2], 16) for i in range(0, 16, 2)]}


def colour(r, g, b, a=1.0):
    return {"r": r, "g": g, "b": b, "a": a}


def ui(anchor, x, y, w, h, sort, active=True):
    return {"GUID": UI, "Anchor": anchor, "Vector": {"x": x, "y": y, "z": w, "w": h}, "SortOrder": sort,
            "active": active}


def sprite(path, tint=(1, 1, 1, 1)):
    return {"GUID": SPRITE, "spriteHandle": handle(path), "spriteFileName": path, "color": colour(*tint)}


def text(words, scale, tint=(1, 1, 1, 1)):
    return {"GUID": TEXT, "fontHandle": handle(FONT), "fontFile": FONT, "text": words, "scale": scale,
            "lineSpacing": scale * 1.1, "color": colour(*tint)}


def parent(entity):
    return {"GUID": PARENT, "m_ParentID": entity, "m_NewChild": False}


def children(*ids):
    return {"GUID": CHILDREN, "m_ChildrenID": list(ids)}


def page(kind):
    return {"GUID": PAGE, "Page Type": kind}


def page_button(entity, y, target, label):
    return {"EntityID": entity, "ComponentsData": [
        ui("MiddleCenter", 0, y, 520, 130, 2), sprite(BUTTON_PICTURE), {"GUID": BUTTON},
        {"GUID": HOVER, "normal_sprite_handler": handle(BUTTON_PICTURE), "normal_sprite_filename": BUTTON_PICTURE,
         "onHover_sprite_handler": handle(BUTTON_HOVER), "onHover_sprite_filename": BUTTON_HOVER},
        {"GUID": PAGE_CHANGE, "Change to page": target}, parent(0), children(label)]}


def label(entity, owner, words, y, scale, width, active=True, tint=(1, 1, 1, 1)):
    # The pen starts at the box's bottom-left corner: a box as wide as the
    # words and a little lower than their letters centres them.
    return {"EntityID": entity, "ComponentsData": [ui("MiddleCenter", 0, y, width, scale * 0.85, 3, active),
                                                   text(words, scale, tint), parent(owner)]}


scene = [
    {"class TextureResource": [PANEL, BUTTON_PICTURE, BUTTON_HOVER, TRACK, FILL, KNOB], "class FontResource": [FONT],
     "Archetypes": [{"Local Entities": [
         {"Archetype Name": "Camera", "ComponentGUIDS": [TRANSFORM, CAMERA],
          "Entities": [{"EntityID": 20, "ComponentsData": [{"GUID": TRANSFORM}, {"GUID": CAMERA}]}]},
         {"Archetype Name": "Pages", "ComponentGUIDS": [UI, SPRITE, PAGE, CHILDREN],
          "Entities": [
              {"EntityID": 0, "ComponentsData": [ui("StretchStretch", 0, 0, 0, 0, 0),
                                                 sprite(PANEL, (0.25, 0.3, 0.38)), page("MAIN_MENU"),
                                                 children(1, 2, 3)]},
              {"EntityID": 10, "ComponentsData": [ui("StretchStretch", 0, 0, 0, 0, 0, False),
                                                  sprite(PANEL, (0.2, 0.35, 0.3)), page("SETTINGS"),
                                                  children(11, 12)]}]},
         {"Archetype Name": "Page buttons",
          "ComponentGUIDS": [UI, SPRITE, BUTTON, HOVER, PAGE_CHANGE, PARENT, CHILDREN],
          "Entities": [page_button(1, 40, "SETTINGS", 4), page_button(2, -140, "CREDITS", 5)]},
         {"Archetype Name": "Texts", "ComponentGUIDS": [UI, TEXT, PARENT],
          "Entities": [label(3, 0, "VELMORANE", 300, 120, 800, tint=(1, 0.8, 0.35, 1)),
                       label(4, 1, "Settings", 40, 64, 245), label(5, 2, "Credits", -140, 64, 220),
                       label(11, 10, "Settings", 300, 110, 420, False)]},
         {"Archetype Name": "Sliders", "ComponentGUIDS": [UI, SLIDER, BUTTON, PARENT],
          "Entities": [{"EntityID": 12, "ComponentsData": [
              ui("MiddleCenter", 0, 0, 800, 60, 2, False),
              {"GUID": SLIDER, "backgroundHandle": handle(TRACK), "backgroundFileName": TRACK,
               "fillHandle": handle(FILL), "fillFileName": FILL, "handleHandle": handle(KNOB),
               "handleFileName": KNOB, "value": 0.25, "preserveAspect": False},
              {"GUID": BUTTON}, parent(10)]}]},
     ]}]},
]

with open(os.path.join(HERE, "MenuFixture.scene"), "w") as f:
    json.dump(scene, f, indent=2)
    f.write("\n")
