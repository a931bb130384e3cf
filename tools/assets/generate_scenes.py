#!/usr/bin/env python3
"""Writes the game's scene files and the pictures only they use.

    python3 tools/assets/generate_scenes.py [content folder]

Scenes: the logo, the main menu (main, settings, credits and how-to-play
pages, with the pad and arrow-key selection and its markers), the settings
room, the ship (for now one small room with the player, the camera, the HUD,
the aim mark, the pause and game-over pages and a few props), the credit roll
and the ending, under content/Resources/Scene. Each
entity carries the fixed type ids of the component table and the ids the
scenes rely on. Pictures (logo, menu backdrop, credits roll, HUD icons) are
drawn here with a small bitmap font; their resource ids are the content
tool's own hashed ids, entered in Resources/ResourceIds.json so that scene
files and compiled files agree. The output is the same bytes on every run.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from generate_assets import png, write  # noqa: E402
import ship_hull  # noqa: E402
from ship_hull import add_ship_hull  # noqa: E402
import ship_cubes  # noqa: E402
import ship_machines  # noqa: E402
import ship_condition  # noqa: E402
import ship_map  # noqa: E402
import leg_two  # noqa: E402
from machine_assets import model_path  # noqa: E402

# ---------------------------------------------------------------- type ids
# The fixed ids of the component table (tests/registration/data/components.tsv).
T = {
    "Transform": 0xF859F1802C36DCDC, "Name": 0xD25119DE9C162176, "Camera": 0xAD80BDD0C1B344B0,
    "Mesh": 0x4A68AA7492F13603, "Light": 0x1BF3BB95F7834472, "Player": 0x29713273C6A51A8F,
    "GameplayCameraTag": 0xC5C4FFCA8999C722, "Objective": 0x4F9F84EE93C6BFAF, "ObjectiveTag": 0x7238D6572ECBD68C,
    "HudData": 0x72D24F103107D0CC, "UI": 0x4DE537A69C46A45C, "Sprite": 0x17ED44A3FD069B2B,
    "Text": 0x0070B997E8E5AEC3, "Slider": 0xD5447DB18EB8FC8F, "Button": 0xC98383653A9A5B5E,
    "Page": 0x6D85858D964403A1, "PageChangeButton": 0x72E9F096E4B37C1C, "ChangeSceneButton": 0x8021DB9EA7758F81,
    "SpriteFade": 0xF0DB9DB1566F708F, "SpriteFadeIn": 0xDD8903D2FD854A2A, "SpriteFadeOut": 0xAB108B24BAC8C8BB,
    "Scroll": 0xB4A1D25DDB90D023, "ResumeButtonTag": 0x8B2A93F98B8922CE, "GameplayTag": 0x91037E97C9CFFD07,
    "MouseClickableTag": 0x73A47B7F44274710, "Gamma": 0x6C14995A49FF1B01,
    "ShipProgressBarTag": 0x01A42AAB1C46A85B, "ShipProgressTextTag": 0x704D2D3F0CA6C7D7,
    "HyperdriveTag": 0xEB8CD7AC9078F88F, "ShipHealthSliderTag": 0xEE83C254AD59F994,
    "ShipHealthTextTag": 0xF857B208299ECCC8, "AsteroidTag": 0x4F68D0BFBCF90452, "BlackoutTag": 0xE8D436072BADB19E,
    "TooltipTitleTag": 0xE6D39DFC01FAC0B8, "TooltipInfoTag": 0x164221C139A46A74,
    "TooltipHintTag": 0x5B6D97C939C707FB, "TooltipSpriteTag": 0x1E8B2193A2AD54BD,
    "ObjectiveTitleTag": 0x59F01845C29AD6EE, "ObjectiveListTag": 0x5E33DC38F213838E,
    "ObjectiveSpriteTag": 0x0EFDF081F6100547, "PipeBurstTextTag": 0x64D0ABDDFDA96FA6,
    "PipeBurstSpriteTag": 0xED48935FCF67208E, "SubtitleTextTag": 0xCA174489D98B5168,
    "SubtitleSpriteTag": 0x1B4BB0843A5799D0, "Children": 0xE0F0E25C6C526431, "Parent": 0x4F1EF52BB4BF90E6,
    "SpriteHover": 0xBF65225077BD8231, "MasterSliderTag": 0x53C46903F031D02A, "BGMSliderTag": 0x490BD6FF5FFD3DFC,
    "SFXSliderTag": 0x8200429A38E43CDF, "GammaSliderTag": 0x5ED00F9386289CFD, "SettingsButtonTag": 0x02D1DCF6ECC15E98,
    "VoiceSliderTag": 0x8A42CA6ED99BB1D2, "ExposureSliderTag": 0x573E2CA2D22E4025,
    "SensitivitySliderTag": 0xF24B0D80039B4C05, "InvertXTag": 0x2DB31857BC234CE3, "InvertYTag": 0x154526D2A3C52342,
    "CheckBox": 0xE59879275F5A3DF9, "HoveredBoxTag": 0x05182F21C7F504FD, "HoveredCheckBoxTag": 0xCADCA9C980C60307,
    "ControllerSelection": 0x94531DE151D5E878, "ScrollTag": 0x72028BE059B84E00,
    "CreditBackButtonTag": 0xF3D967A66FD3DCDB, "GameOverTag": 0x81728BC4579B7F47,
}
T.update(ship_hull.TYPE_IDS)
T.update(ship_cubes.TYPE_IDS)
T.update(ship_machines.TYPE_IDS)
T.update(ship_condition.TYPE_IDS)
T.update(leg_two.TYPE_IDS)

# ---------------------------------------------------------------- resource ids
MASK64 = (1 << 64) - 1


def fnv1a64(text):
    h = 0xCBF29CE484222325
    for c in text.encode("utf-8"):
        h ^= c
        h = (h * 0x100000001B3) & MASK64
    return h


def hashed_id(source, salt=0):
    """The content tool's id for a source path (its HashedId, salt 0)."""
    salted = "%d:%s" % (salt, source)
    high = fnv1a64("velmorane-resource-a:" + salted)
    low = fnv1a64("velmorane-resource-b:" + salted)
    data1 = high >> 32
    data2 = (high >> 16) & 0xFFFF
    data3 = (high & 0x0FFF) | 0x8000
    data4 = [(low >> (56 - 8 * i)) & 0xFF for i in range(8)]
    data4[0] = (data4[0] & 0x3F) | 0x80
    return data1, data2, data3, data4


def id_text(gid):
    d1, d2, d3, d4 = gid
    return "%08x-%04x-%04x-%02x%02x-%s" % (d1, d2, d3, d4[0], d4[1], "".join("%02x" % b for b in d4[2:]))


def id_from_text(text):
    h = text.replace("-", "")
    return int(h[0:8], 16), int(h[8:12], 16), int(h[12:16], 16), [int(h[16 + 2 * i:18 + 2 * i], 16) for i in range(8)]


class Ids:
    """The committed id table, with the entries of the files made here."""

    def __init__(self, path):
        self.path = path
        self.table = {}
        if os.path.exists(path):
            with open(path) as f:
                self.table = json.load(f)

    def of(self, resource):
        key = resource.replace("\\", "/")
        if key not in self.table:
            taken = set(self.table.values())
            salt = 0
            while id_text(hashed_id(key, salt)) in taken:
                salt += 1
            self.table[key] = id_text(hashed_id(key, salt))
        d1, d2, d3, d4 = id_from_text(self.table[key])
        return {"Data1": d1, "Data2": d2, "Data3": d3, "Data4": d4}

    def save(self):
        write(self.path, json.dumps(self.table, indent=4, sort_keys=True) + "\n")


# ---------------------------------------------------------------- bitmap font
# 5 x 7 glyphs, one string of five columns' rows per line, '#' set.
GLYPHS = {
    "A": "01110 10001 10001 11111 10001 10001 10001", "B": "11110 10001 10001 11110 10001 10001 11110",
    "C": "01111 10000 10000 10000 10000 10000 01111", "D": "11110 10001 10001 10001 10001 10001 11110",
    "E": "11111 10000 10000 11110 10000 10000 11111", "F": "11111 10000 10000 11110 10000 10000 10000",
    "G": "01111 10000 10000 10011 10001 10001 01111", "H": "10001 10001 10001 11111 10001 10001 10001",
    "I": "11111 00100 00100 00100 00100 00100 11111", "J": "00111 00010 00010 00010 00010 10010 01100",
    "K": "10001 10010 10100 11000 10100 10010 10001", "L": "10000 10000 10000 10000 10000 10000 11111",
    "M": "10001 11011 10101 10101 10001 10001 10001", "N": "10001 11001 10101 10011 10001 10001 10001",
    "O": "01110 10001 10001 10001 10001 10001 01110", "P": "11110 10001 10001 11110 10000 10000 10000",
    "Q": "01110 10001 10001 10001 10101 10010 01101", "R": "11110 10001 10001 11110 10100 10010 10001",
    "S": "01111 10000 10000 01110 00001 00001 11110", "T": "11111 00100 00100 00100 00100 00100 00100",
    "U": "10001 10001 10001 10001 10001 10001 01110", "V": "10001 10001 10001 10001 10001 01010 00100",
    "W": "10001 10001 10001 10101 10101 10101 01010", "X": "10001 10001 01010 00100 01010 10001 10001",
    "Y": "10001 10001 01010 00100 00100 00100 00100", "Z": "11111 00001 00010 00100 01000 10000 11111",
    "0": "01110 10011 10101 10101 10101 11001 01110", "1": "00100 01100 00100 00100 00100 00100 01110",
    "2": "01110 10001 00001 00010 00100 01000 11111", "3": "11110 00001 00001 01110 00001 00001 11110",
    "4": "00010 00110 01010 10010 11111 00010 00010", "5": "11111 10000 11110 00001 00001 10001 01110",
    "6": "00110 01000 10000 11110 10001 10001 01110", "7": "11111 00001 00010 00100 01000 01000 01000",
    "8": "01110 10001 10001 01110 10001 10001 01110", "9": "01110 10001 10001 01111 00001 00010 01100",
    ".": "00000 00000 00000 00000 00000 01100 01100", ",": "00000 00000 00000 00000 01100 00100 01000",
    "-": "00000 00000 00000 11111 00000 00000 00000", ":": "00000 01100 01100 00000 01100 01100 00000",
    "'": "00100 00100 01000 00000 00000 00000 00000", "/": "00001 00010 00010 00100 01000 01000 10000",
    "+": "00000 00100 00100 11111 00100 00100 00000", "(": "00010 00100 01000 01000 01000 00100 00010",
    ")": "01000 00100 00010 00010 00010 00100 01000", "&": "01100 10010 10100 01000 10101 10010 01101",
    " ": "00000 00000 00000 00000 00000 00000 00000",
}


def text_mask(lines, scale, spacing=1):
    """Pixels set by the lines of text, each centred; returns (set, width, height)."""
    advance = 6 * scale
    line_height = (7 + 4) * scale * spacing
    width = max(len(line) for line in lines) * advance
    lit = set()
    for row, line in enumerate(lines):
        x0 = (width - len(line) * advance) // 2
        for i, ch in enumerate(line.upper()):
            glyph = GLYPHS.get(ch, GLYPHS[" "]).split()
            for gy, bits in enumerate(glyph):
                for gx, bit in enumerate(bits):
                    if bit == "1":
                        for sy in range(scale):
                            for sx in range(scale):
                                lit.add((x0 + i * advance + gx * scale + sx, row * line_height + gy * scale + sy))
    return lit, width, len(lines) * line_height


def lerp(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


# ---------------------------------------------------------------- pictures
def logo_png():
    w, h = 512, 256
    lit, tw, th = text_mask(["VELMORANE"], 6)
    ox, oy = (w - tw) // 2, 150

    def pixel(x, y):
        # A ship's hull seen from the side above the name, on a dark blue field.
        base = lerp((6, 10, 24), (20, 30, 60), y / h)
        hull = 60 < y < 110 and abs(x - 256) < 150 - (110 - y) * 1.6 and not (y < 80 and abs(x - 256) > 60)
        if (x - ox, y - oy) in lit:
            return (235, 200, 120, 255)
        if hull:
            window = 88 < y < 96 and (x // 12) % 2 == 0 and abs(x - 256) < 110
            return (255, 230, 150, 255) if window else (150, 165, 190, 255)
        return base + (255,)
    return png(w, h, 4, pixel)


def menu_backdrop_png():
    w, h = 480, 270
    stars = {((i * 7919) % w, (i * 104729) % h) for i in range(220)}

    def pixel(x, y):
        if (x, y) in stars:
            return (220, 220, 240)
        glow = max(0.0, 1.0 - ((x - 360) ** 2 + (y - 200) ** 2) / 40000.0)
        return lerp((4, 6, 18), (70, 40, 90), glow)
    return png(w, h, 3, pixel)


CREDITS = [
    "VELMORANE", "", "A GAME ABOUT KEEPING A DAMAGED SHIP ALIVE", "", "", "MADE BY", "THE VELMORANE TEAM", "",
    "", "DESIGN, CODE, PICTURES AND SOUND", "THE VELMORANE TEAM", "", "", "ENGINE", "OUR OWN, BUILT ON",
    "SDL2, OPENGL 4.5, GLEW", "DEAR IMGUI, RTTR, RAPIDJSON", "STB, LIBSNDFILE", "", "", "MUSIC",
    "SYNTHESISED FOR THIS GAME", "", "", "THANK YOU FOR PLAYING", "",
]


def credits_png():
    lit, tw, th = text_mask(CREDITS, 3)
    w, h = tw + 64, th + 64
    ox, oy = (w - tw) // 2, 32

    def pixel(x, y):
        if (x - ox, y - oy) in lit:
            return (230, 230, 240, 255)
        return (0, 0, 0, 0)
    return png(w, h, 4, pixel), w, h


def title_png(text, colour):
    lit, tw, th = text_mask([text], 4)
    w, h = tw + 16, th + 8

    def pixel(x, y):
        return colour + (255,) if (x - 8, y - 6) in lit else (0, 0, 0, 0)
    return png(w, h, 4, pixel), w, h


def button_png(hover, label=None):
    # A rounded dark plate with a light rim; brighter while the pointer is on
    # it. A label goes into the picture itself for buttons that are shown on
    # their own, without a text element beside them.
    w, h = 256, 64
    lit, tw, _ = text_mask([label or ""], 3)
    ox, oy = (w - tw) // 2 + 2, (h - 7 * 3) // 2

    def pixel(x, y):
        if (x - ox, y - oy) in lit:
            return (255, 240, 200, 255) if hover else (235, 235, 245, 255)
        dx = max(0, max(12 - x, x - (w - 13)))
        dy = max(0, max(12 - y, y - (h - 13)))
        r = (dx * dx + dy * dy) ** 0.5
        if r > 12:
            return (0, 0, 0, 0)
        rim = r > 9 or x < 3 or y < 3 or x > w - 4 or y > h - 4
        if hover:
            return (250, 220, 140, 255) if rim else (60, 70, 110, 235)
        return (150, 170, 210, 255) if rim else (20, 26, 48, 220)
    return png(w, h, 4, pixel)


def panel_png():
    # The dark, slightly blue backing of the HUD panels, with a thin light edge.
    def pixel(x, y):
        edge = x < 2 or y < 2 or x > 61 or y > 61
        return (120, 160, 200, 230) if edge else (10, 16, 30, 215)
    return png(64, 64, 4, pixel)


# ---------------------------------------------------------------- menu and HUD controls
# A slider's track and fill are drawn at the element's size only when their
# pictures have the element's proportions (the slider keeps the pictures'
# aspect), so each bar's pictures are made at its element's aspect: the
# settings sliders are 640 x 40 (16 : 1), the journey bar 720 x 48 (15 : 1,
# the bar along its middle half, so the ship marker stands inside), the hull
# bar 480 x 24 (20 : 1).
SETTINGS_SLIDER = (640.0, 40.0)
# The HUD in reference pixels from the screen's centre (1920 x 1080; the UI
# scales it to any screen). The journey row runs along the top; the objective
# panel hangs from just below it at the top left and grows downwards only, so
# no objective of any length reaches the row; the hull row sits at the bottom
# right, where the objectives say the ship's health is shown.
JOURNEY_BAR = (720.0, 48.0)
JOURNEY_X = 260.0    # the bar's centre
JOURNEY_Y = 496.0
OBJECTIVE_TOP = 452.0
OBJECTIVE_LEFT = -930.0
HULL_BAR = (480.0, 24.0)
HULL_X = 560.0       # the bar's centre
HULL_Y = -480.0


def track_png(w, h, light, colour=(230, 240, 250)):
    """A settings slider's track (dark) or fill (light): a rounded bar a third
    of the picture's height, along its middle, so the knob stands over it."""
    r = h / 6.0
    mid = h / 2.0

    def pixel(x, y):
        cx = min(max(x + 0.5, r + 2), w - r - 2)
        d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - mid) ** 2) ** 0.5
        alpha = max(0.0, min(1.0, r - d + 0.5)) * 255
        base = colour if light else (38, 44, 56)
        return tuple(base) + (alpha,)
    return png(w, h, 4, pixel)


def hud_track_png(w, h, margin=0):
    """A HUD bar's backing: dark inside a light rim, `margin` rows clear above
    and below."""
    def pixel(x, y):
        if y < margin or y >= h - margin:
            return (0, 0, 0, 0)
        edge = y < margin + 3 or y > h - margin - 4 or x < 3 or x > w - 4
        return (200, 215, 235, 255) if edge else (12, 18, 32, 210)
    return png(w, h, 4, pixel)


def hud_fill_png(w, h, colour, margin=0):
    """A HUD bar's fill: the colour inside the rim, lighter at the top."""
    def pixel(x, y):
        if y < margin + 5 or y > h - margin - 6 or x < 5 or x > w - 6:
            return (0, 0, 0, 0)
        light = 1.25 if y < h / 2 else 1.0
        return tuple(min(255, c * light) for c in colour) + (255,)
    return png(w, h, 4, pixel)


def frame_png(w, h, colour=(250, 200, 90)):
    """The box marker of a selected slider: a rounded outline."""
    def pixel(x, y):
        r = 10
        cx = min(max(x, r), w - 1 - r)
        cy = min(max(y, r), h - 1 - r)
        d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
        return colour + (255,) if r - 3 <= d <= r else (0, 0, 0, 0)
    return png(w, h, 4, pixel)


def arrow_png(size=32, colour=(250, 200, 90)):
    """The check-box marker: a triangle pointing right at the box."""
    def pixel(x, y):
        dy = abs(y + 0.5 - size / 2.0)
        return colour + (255,) if 4 <= x < size - 4 and dy < (x - 3) * 0.5 else (0, 0, 0, 0)
    return png(size, size, 4, pixel)


def aim_png(size=32):
    """The aim mark: a light dot in a thin ring, with a dark edge so that it
    reads on light and dark walls alike."""
    c = (size - 1) / 2.0

    def pixel(x, y):
        d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
        if d < 2.5 or 9.5 <= d < 12.0:
            return (240, 245, 250, 235)
        if d < 4.0 or 8.0 <= d < 13.5:
            return (10, 14, 24, 160)
        return (0, 0, 0, 0)
    return png(size, size, 4, pixel)


def veil_png():
    return png(4, 4, 4, lambda x, y: (0, 0, 0, 255))


def icon_png(kind):
    def pixel(x, y):
        dx, dy = x - 32, y - 32
        r2 = dx * dx + dy * dy
        if kind == "ship":
            # A ship seen from above, nose to the right (the way the journey
            # goes), light with a dark edge so that it reads over the bar.
            def hull(px, py, grow):
                ex, ey = px - 32, abs(py - 32)
                return -26 - grow <= ex <= 28 + grow and ey <= (28 - ex) * 0.42 + grow
            if hull(x, y, 0):
                return (235, 240, 250, 255)
            return (10, 16, 30, 255) if hull(x, y, 3) else (0, 0, 0, 0)
        if kind == "asteroid":
            on = r2 < 400 + 60 * ((x * 3 + y * 5) % 7)
            return (150, 120, 90, 255) if on else (0, 0, 0, 0)
        if kind == "blackout":
            ring = 380 < r2 < 700
            bolt = abs(dx + (dy // 2)) < 3 and abs(dy) < 18
            return (240, 210, 60, 255) if ring or bolt else (0, 0, 0, 0)
        if kind == "hyperdrive":
            on = r2 < 700 and (abs(dx) < 4 or abs(dy) < 4 or abs(abs(dx) - abs(dy)) < 4)
            return (120, 220, 255, 255) if on else (0, 0, 0, 0)
        if kind == "pipe":
            on = (abs(dy) < 6 and abs(dx) < 26) or (abs(dx) < 6 and dy > 0 and dy < 26)
            leak = (dx - 10) ** 2 + (dy + 14) ** 2 < 30
            return (90, 170, 255, 255) if leak else ((170, 170, 180, 255) if on else (0, 0, 0, 0))
        return (255, 255, 255, 255)
    return png(64, 64, 4, pixel)


# ---------------------------------------------------------------- scene model
def vec2(x, y):
    return {"x": x, "y": y}


def vec3(x, y, z):
    return {"x": x, "y": y, "z": z}


def vec4(x, y, z, w):
    return {"x": x, "y": y, "z": z, "w": w}


def colour(r, g, b, a=1.0):
    return {"r": r, "g": g, "b": b, "a": a}


class Scene:
    """Entities grouped by their set of component types, in order of creation."""

    def __init__(self, ids):
        self.ids = ids
        self.groups = []  # (archetype name, [type names], [entities])
        self.textures = []
        self.fonts = []
        self.models = []
        self.materials = []
        self.sounds = []
        self.next_id = 0
        self.used_ids = set()

    def add(self, archetype, components, entity_id=None):
        """components: list of (type name, data dict or None for a tag)."""
        if entity_id is None:
            entity_id = self.next_id
        if entity_id in self.used_ids:
            raise SystemExit("entity id %d is used twice (%s)" % (entity_id, archetype))
        self.used_ids.add(entity_id)
        self.next_id = max(self.next_id, entity_id + 1)
        names = [c[0] for c in components]
        for group in self.groups:
            if group[1] == names:
                break
        else:
            group = (archetype, names, [])
            self.groups.append(group)
        data = []
        for name, values in components:
            obj = {"GUID": T[name]}
            obj.update(values or {})
            data.append(obj)
        group[2].append({"EntityID": entity_id, "ComponentsData": data})
        return entity_id

    def texture(self, path):
        if path not in self.textures:
            self.textures.append(path)
        return self.ids.of(path)

    def font(self, path):
        if path not in self.fonts:
            self.fonts.append(path)
        return self.ids.of(path)

    def material(self, path):
        if path not in self.materials:
            self.materials.append(path)
        return self.ids.of(path)

    def mesh(self, model, material="Resources\\Materials\\Default.material"):
        return ("Mesh", {"MeshID": self.model(model), "mesh_file": model, "Material_id": self.material(material),
                         "material_file": material})

    def model(self, path):
        if path not in self.models:
            self.models.append(path)
        return self.ids.of(path)

    def to_json(self):
        element = {}
        if self.textures:
            element["class TextureResource"] = self.textures
        if self.fonts:
            element["class FontResource"] = self.fonts
        if self.models:
            element["class ModelResource"] = self.models
        if self.materials:
            element["class Material_Instance"] = self.materials
        if self.sounds:
            element["class SoundResource"] = self.sounds
        element["Archetypes"] = [{"Local Entities": [
            {"Archetype Name": name, "ComponentGUIDS": [T[n] for n in names], "Entities": entities}
            for name, names, entities in self.groups]}]
        return json.dumps([element], indent=4) + "\n"

    # Building blocks.
    def ui(self, x, y, w, h, sort=0.0, anchor="MiddleCenter", active=True, pivot=(0.5, 0.5)):
        return ("UI", {"Anchor": anchor, "Vector": vec4(x, y, w, h), "Pivot": vec2(*pivot), "SortOrder": sort,
                       "active": active})

    def sprite(self, path, tint=(1.0, 1.0, 1.0, 1.0)):
        return ("Sprite", {"spriteHandle": self.texture(path), "spriteFileName": path, "color": colour(*tint)})

    def text(self, value, scale=40.0, tint=(1.0, 1.0, 1.0, 1.0)):
        return ("Text", {"fontHandle": self.font(FONT), "fontFile": FONT, "text": value, "scale": scale,
                         "color": colour(*tint)})


# The text font's atlas (compiled from the font the set-up installs).
FONT = "Resources\\FontsAtlas\\JosefinSans-Bold.json"

UI = "Resources\\Textures\\UI\\"
HUD_TEXTURES = {
    "VelmoraneUI_Level_1_ProgressBar_UI.png": lambda: hud_fill_png(960, 64, (60, 140, 220), 16),
    "VelmoraneUI_Level_2_ProgressBar_UI.png": lambda: hud_fill_png(960, 64, (160, 90, 220), 16),
    "VelmoraneUI_ShipIcon.png": lambda: icon_png("ship"),
    "VelmoraneUI_AsteroidField.png": lambda: icon_png("asteroid"),
    "VelmoraneUI_Blackout.png": lambda: icon_png("blackout"),
    "Hyperdrive.png": lambda: icon_png("hyperdrive"),
    "HudPanel.png": panel_png,
    "PipeBurst.png": lambda: icon_png("pipe"),
    "HealthBar.png": lambda: hud_fill_png(640, 32, (200, 60, 60)),
    "JourneyBarTrack.png": lambda: hud_track_png(960, 64, 16),
    "HealthBarTrack.png": lambda: hud_track_png(640, 32),
    "AimMark.png": aim_png,
    "MenuButton.png": lambda: button_png(False),
    "MenuButtonHover.png": lambda: button_png(True),
    "SettingsSliderTrack.png": lambda: track_png(512, 32, False),
    "SettingsSliderFill.png": lambda: track_png(512, 32, True, (250, 200, 90)),
    "SliderMarker.png": lambda: frame_png(350, 32),
    "CheckBoxMarker.png": arrow_png,
    "GameOverVeil.png": veil_png,
    "RetryButton.png": lambda: button_png(False, "RETRY"),
    "RetryButtonHover.png": lambda: button_png(True, "RETRY"),
    "GameOverMenuButton.png": lambda: button_png(False, "MAIN MENU"),
    "GameOverMenuButtonHover.png": lambda: button_png(True, "MAIN MENU"),
    "BackButton.png": lambda: button_png(False, "BACK"),
    "BackButtonHover.png": lambda: button_png(True, "BACK"),
}


# ---------------------------------------------------------------- the scenes
def logo_scene(ids):
    s = Scene(ids)
    # Fades in over 1 s, holds 1 s, fades out over 1 s: the logo lasts about 3 s.
    s.add("Logo", [s.ui(0.0, 0.0, 1024.0, 512.0), s.sprite(UI + "VelmoraneLogo.png", (1, 1, 1, 0)),
                   ("SpriteFade", {"Fade In Duration": 1.0, "Hold Duration": 1.0, "Fade Out Duration": 1.0,
                                   "Starting Alpha": 0.0, "Ending Alpha": 1.0})])
    return s


def button(s, label, x, y, extra, parent, sort=2.0, active=True):
    """A button plate with its label above it; returns the plate's id."""
    normal, hover = UI + "MenuButton.png", UI + "MenuButtonHover.png"
    plate = s.add("Menu Button", [s.ui(x, y, 420.0, 96.0, sort, active=active), s.sprite(normal), ("Button", {}),
                                  ("SpriteHover", {"normal_sprite_handler": s.texture(normal),
                                                   "normal_sprite_filename": normal,
                                                   "onHover_sprite_handler": s.texture(hover),
                                                   "onHover_sprite_filename": hover}),
                                  ("Parent", {"m_ParentID": parent})] + extra)
    size = 48.0 if len(label) <= 9 else 40.0  # longer labels a little smaller, inside the plate
    s.add("Menu Label", [s.ui(x - 0.28 * len(label) * size, y - 14.0 * size / 48.0, 0.0, 0.0, sort + 1.0,
                              active=active),
                         s.text(label, size), ("Parent", {"m_ParentID": parent})])
    return plate


def picture_button(s, name, picture, x, y, extra, sort, active, entity_id=None):
    """A button whose label is in its pictures (UI/<picture>.png and its
    Hover twin), for buttons that show and hide on their own."""
    normal, hover = UI + picture + ".png", UI + picture + "Hover.png"
    return s.add(name, [s.ui(x, y, 420.0, 105.0, sort, active=active), s.sprite(normal), ("Button", {}),
                        ("SpriteHover", {"normal_sprite_handler": s.texture(normal), "normal_sprite_filename": normal,
                                         "onHover_sprite_handler": s.texture(hover),
                                         "onHover_sprite_filename": hover})] + extra, entity_id)


def page(s, page_type, children, active, entity_id):
    """A page: a full-screen, clear sprite that owns its elements."""
    s.add("Page", [s.ui(0.0, 0.0, 0.0, 0.0, 0.5, "StretchStretch", active), s.sprite(UI + "HudPanel.png", (1, 1, 1, 0)),
                   ("Page", {"Page Type": page_type}), ("Children", {"m_ChildrenID": children})], entity_id)


def menu_selection(s, entity_id):
    """The entity that holds the scene's controller selection (arrow keys,
    Enter, Backspace and the pad over the visible buttons and sliders)."""
    s.add("Menu Selection", [("ControllerSelection", None)], entity_id)


def slider(s, tag, x, y, parent, sort=3.0, active=False):
    """A settings slider: its pictures have the element's proportions, so the
    track and fill span the element and the knob is as high as the element;
    the start and end offsets keep the knob inside at 0 and 1."""
    w, h = SETTINGS_SLIDER
    track, fill, knob = UI + "SettingsSliderTrack.png", UI + "SettingsSliderFill.png", UI + "SliderKnob.png"
    inset = h / 2.0 / w
    return s.add("Settings Slider", [s.ui(x, y, w, h, sort, active=active),
                                     ("Slider", {"backgroundHandle": s.texture(track), "backgroundFileName": track,
                                                 "fillHandle": s.texture(fill), "fillFileName": fill,
                                                 "handleHandle": s.texture(knob), "handleFileName": knob,
                                                 "startOffset": inset, "endOffset": 1.0 - inset, "value": 0.5}),
                                     ("Button", {}), (tag, None), ("Parent", {"m_ParentID": parent})])


def check_box(s, tag, x, y, parent, sort=3.0, active=False):
    normal = "Resources\\Textures\\MenuItems\\CheckBox\\CheckBox.png"
    filled = "Resources\\Textures\\MenuItems\\CheckBox\\CheckBoxFilled.png"
    return s.add("Settings Check Box", [s.ui(x, y, 48.0, 48.0, sort, active=active), s.sprite(normal), ("Button", {}),
                                        ("CheckBox", {"Normal Sprite Handler": s.texture(normal),
                                                      "Normal Sprite FileName": normal,
                                                      "Fill Sprite Handler": s.texture(filled),
                                                      "Fill Sprite FillName": filled}),
                                        (tag, None), ("Parent", {"m_ParentID": parent})])


def label(s, text, x, y, parent, size=44.0, sort=3.0, active=False, tint=(1.0, 1.0, 1.0, 1.0)):
    return s.add("Menu Text", [s.ui(x, y, 0.0, 0.0, sort, active=active), s.text(text, size, tint),
                               ("Parent", {"m_ParentID": parent})])


# Every selectable element of a page sits at its own height: the controller
# selection orders them by height and keeps only the first of two at the same
# height (so side-by-side buttons differ by a unit or two).
SETTINGS_ROWS = [("MASTER VOLUME", "MasterSliderTag"), ("MUSIC VOLUME", "BGMSliderTag"),
                 ("EFFECTS VOLUME", "SFXSliderTag"), ("VOICE VOLUME", "VoiceSliderTag"), ("GAMMA", "GammaSliderTag"),
                 ("EXPOSURE", "ExposureSliderTag"), ("STICK SENSITIVITY", "SensitivitySliderTag")]

HOW_TO_PLAY = [("MOVE", "W A S D  /  LEFT STICK"), ("LOOK", "MOUSE  /  RIGHT STICK"),
               ("USE", "F  /  X  (HOLD TO REPAIR)"), ("PICK UP", "LEFT CLICK  /  LEFT TRIGGER"),
               ("RELEASE", "RIGHT CLICK  /  RIGHT TRIGGER"), ("MAP", "HOLD TAB  /  D-PAD UP"),
               ("PAUSE", "ESCAPE  /  START")]


def settings_page(s, page_id):
    """The settings page: seven sliders and the two axis check boxes, each
    with its label, the markers the pad selection moves, save and back."""
    first = s.next_id
    label(s, "SETTINGS", -190.0, 440.0, page_id, 80.0)
    for i, (text, tag) in enumerate(SETTINGS_ROWS):
        y = 350.0 - 72.0 * i
        label(s, text, -820.0, y - 14.0, page_id, 40.0)
        slider(s, tag, 60.0, y, page_id)
    for i, (text, tag) in enumerate([("INVERT LOOK X", "InvertXTag"), ("INVERT LOOK Y", "InvertYTag")]):
        y = -170.0 - 72.0 * i
        label(s, text, -820.0, y - 14.0, page_id, 40.0)
        check_box(s, tag, -236.0, y, page_id)
    button(s, "SAVE", -250.0, -420.0, [("SettingsButtonTag", None)], page_id, 3.0, False)
    button(s, "BACK", 250.0, -422.0, [("PageChangeButton", {"Change to page": "MAIN_MENU"})], page_id, 3.0, False)
    return list(range(first, s.next_id))


def settings_markers(s):
    """The slider box and the check-box arrow: hidden until the pad selects a
    slider or a check box; not part of the page, so showing the page leaves
    them to the selection."""
    w, h = SETTINGS_SLIDER
    s.add("Slider Marker", [s.ui(60.0, 0.0, w + 48.0, h + 24.0, 2.5, active=False), s.sprite(UI + "SliderMarker.png"),
                            ("HoveredBoxTag", None)])
    s.add("Check Box Marker", [s.ui(-296.0, 0.0, 40.0, 40.0, 3.5, active=False), s.sprite(UI + "CheckBoxMarker.png"),
                               ("HoveredCheckBoxTag", None)])


def credits_page(s, page_id, credits_width, credits_height):
    """The menu's credits page: the credits picture slides up over 20 s when
    SCROLL is pressed (a key, click or pad button skips it back to the main
    page); BACK is hidden while it moves; CREDIT ROLL opens the credit-roll
    scene."""
    w, h = credits_width * 1.5, credits_height * 1.5
    # At rest the picture's top stands under the title; it slides until its
    # bottom has left the top of the screen.
    start = 260.0 - h / 2.0
    end = 540.0 + h / 2.0
    first = s.next_id
    label(s, "CREDITS", -880.0, 420.0, page_id, 80.0)
    s.add("Credits Picture", [s.ui(260.0, start, w, h, 1.0, active=False), s.sprite(UI + "CreditsRoll.png"),
                              ("Scroll", {"Duration": 20.0, "Starting Y-axis": start, "Ending Y-axis": end}),
                              ("Parent", {"m_ParentID": page_id})])
    button(s, "SCROLL", -660.0, 120.0, [("ScrollTag", None)], page_id, 3.0, False)
    button(s, "CREDIT ROLL", -660.0, 0.0, [("ChangeSceneButton", {"Game scene file": "CreditRoll", "Delay": 0.5})],
           page_id, 3.0, False)
    # The back button carries its label in its picture: the scroll hides the
    # button entity alone while the picture moves.
    picture_button(s, "Credits Back", "BackButton", -660.0, -120.0,
                   [("PageChangeButton", {"Change to page": "MAIN_MENU"}), ("CreditBackButtonTag", None),
                    ("Parent", {"m_ParentID": page_id})], 3.0, False)
    return list(range(first, s.next_id))


def how_to_play_page(s, page_id):
    first = s.next_id
    label(s, "HOW TO PLAY", -330.0, 400.0, page_id, 80.0)
    label(s, "KEEP THE DAMAGED SHIP GOING: CARRY CUBES, RUN THE MACHINES, MEND WHAT BREAKS.", -820.0, 290.0,
          page_id, 36.0, tint=(0.9, 0.8, 0.4, 1.0))
    for i, (action, keys) in enumerate(HOW_TO_PLAY):
        y = 180.0 - 80.0 * i
        label(s, action, -620.0, y, page_id, 48.0, tint=(0.9, 0.8, 0.4, 1.0))
        label(s, keys, -200.0, y, page_id, 48.0)
    button(s, "BACK", 0.0, -400.0, [("PageChangeButton", {"Change to page": "MAIN_MENU"})], page_id, 3.0, False)
    return list(range(first, s.next_id))


def main_menu_scene(ids, credits_width, credits_height):
    s = Scene(ids)
    s.add("Backdrop", [s.ui(0.0, 0.0, 0.0, 0.0, 0.0, "StretchStretch"), s.sprite(UI + "MenuBackdrop.png")], 0)
    # The pages 1 to 4 (main, settings, credits, how to play) with what they hold.
    s.next_id = 5
    first = s.next_id
    s.add("Title", [s.ui(-420.0, 330.0, 900.0, 170.0, 1.0), s.sprite(UI + "MenuTitle.png"), ("Parent", {"m_ParentID": 1})])
    for i, (text, extra) in enumerate([
            ("START", [("ChangeSceneButton", {"Game scene file": "GameScene", "Delay": 1.0})]),
            ("SETTINGS", [("PageChangeButton", {"Change to page": "SETTINGS"})]),
            ("CREDITS", [("PageChangeButton", {"Change to page": "CREDITS"})]),
            ("HOW TO PLAY", [("PageChangeButton", {"Change to page": "HOWTOPLAY"})]),
            ("QUIT", [("ChangeSceneButton", {"Game scene file": "_Quit", "Delay": 0.5})])]):
        button(s, text, -560.0, 120.0 - 120.0 * i, extra, 1)
    main_children = list(range(first, s.next_id))
    settings_children = settings_page(s, 2)
    credits_children = credits_page(s, 3, credits_width, credits_height)
    how_children = how_to_play_page(s, 4)
    page(s, "MAIN_MENU", main_children, True, 1)
    page(s, "SETTINGS", settings_children, False, 2)
    page(s, "CREDITS", credits_children, False, 3)
    page(s, "HOWTOPLAY", how_children, False, 4)
    settings_markers(s)
    menu_selection(s, s.next_id)
    return s


def settings_scene(ids):
    s = Scene(ids)
    # Entity 0: the camera of the settings room; 2: the way back (a clickable
    # box in the room); 4: the gamma the ImGui slider edits.
    s.add("Camera", [("Transform", {"Position": vec3(0.0, 1.0, 5.0)}), ("Camera", {"fov": 60.0})], 0)
    s.add("Backdrop", [s.ui(0.0, 0.0, 0.0, 0.0, 0.0, "StretchStretch"), s.sprite(UI + "MenuBackdrop.png")], 1)
    cube = "Resources\\Models\\Primitives\\Cube.mesh"
    s.add("Back Box", [("Transform", {"Position": vec3(-2.0, 0.0, 0.0)}), s.mesh(cube), ("MouseClickableTag", None)], 2)
    s.add("Label", [s.ui(0.0, 380.0, 800.0, 100.0, 1.0), s.text("SETTINGS", 80.0)], 3)
    s.add("Gamma", [("Gamma", {"gamma": 2.2})], 4)
    s.add("Label", [s.ui(-560.0, -380.0, 600.0, 60.0, 1.0), s.text("CLICK THE BOX TO GO BACK", 36.0)], 5)
    return s


def game_scene(ids):
    s = Scene(ids)
    player(s)
    # The HUD record and its elements.
    s.add("GameplayUIData", [("HudData", {"showProgressBar": True, "progressBarPosition": 0.25, "showHealth": True,
                                          "healthValue": 0.999, "showObjective": True,
                                          "objectiveTitle": "WAKE UP",
                                          "objectiveSubtitle": "Find out what happened to the ship"})], 10)
    game_hud(s)
    panel = UI + "HudPanel.png"
    # The pause page (40): hidden until the game pauses, with what it holds.
    s.next_id = 41
    first = s.next_id
    s.add("Pause Label", [s.ui(-200.0, 250.0, 0.0, 0.0, 61.0, active=False), s.text("PAUSED", 90.0),
                          ("Parent", {"m_ParentID": 40})])
    button(s, "RESUME", 0.0, 40.0, [("ResumeButtonTag", None)], 40, 61.0, False)
    button(s, "MAIN MENU", 0.0, -80.0, [("ChangeSceneButton", {"Game scene file": "MainMenu", "Delay": 0.0}),
                                       ("GameplayTag", None)], 40, 61.0, False)
    s.add("Pause Page", [s.ui(0.0, 0.0, 0.0, 0.0, 60.0, "StretchStretch", active=False),
                         s.sprite(panel, (1.0, 1.0, 1.0, 0.85)), ("Page", {"Page Type": "PAUSE"}),
                         ("Children", {"m_ChildrenID": list(range(first, s.next_id))})], 40)
    hud_bar_labels(s)
    aim_mark(s)
    game_over_page(s)
    menu_selection(s, 230)
    # The hull's rooms take the ids after every HUD and page element.
    s.next_id = max(s.next_id, 300)
    add_ship_hull(s)
    ship_cubes.add_ship_cubes(s)
    ship_machines.add_ship_machines(s, ids)
    ship_condition.add_ship_condition(s, T)
    leg_two.add_leg_two(s, lambda: s.mesh(model_path("SwitchLever"), ship_hull.HULL))
    ship_machines.add_cockpit_switch(s)
    return s


def game_hud(s):
    """The HUD elements the HUD record drives (ids 20 to 37). The journey and
    hull bars have pictures in their elements' proportions, so that they are
    drawn at their elements' size."""
    panel = UI + "HudPanel.png"
    journey_fill, journey_track = UI + "VelmoraneUI_Level_1_ProgressBar_UI.png", UI + "JourneyBarTrack.png"
    hull_fill, hull_track = UI + "HealthBar.png", UI + "HealthBarTrack.png"
    ship = UI + "VelmoraneUI_ShipIcon.png"
    jw, jh = JOURNEY_BAR
    hw, hh = HULL_BAR
    hud = [
        ("ShipProgressBarTag", [s.ui(JOURNEY_X, JOURNEY_Y, jw, jh, 5.0),
                                ("Slider", {"backgroundHandle": s.texture(journey_track),
                                            "backgroundFileName": journey_track,
                                            "fillHandle": s.texture(journey_fill), "fillFileName": journey_fill,
                                            "handleHandle": s.texture(ship), "handleFileName": ship,
                                            "startOffset": jh / 2.0 / jw, "endOffset": 1.0 - jh / 2.0 / jw,
                                            "value": 0.0})]),
        ("ShipProgressTextTag", [s.ui(JOURNEY_X + jw / 2.0 + 24.0, JOURNEY_Y - 14.0, 0.0, 0.0, 6.0),
                                 s.text("0%", 40.0)]),
        ("HyperdriveTag", [s.ui(JOURNEY_X + jw / 2.0 + 150.0, JOURNEY_Y, 64.0, 64.0, 6.0, active=False),
                           s.sprite(UI + "Hyperdrive.png")]),
        ("ShipHealthSliderTag", [s.ui(HULL_X, HULL_Y, hw, hh, 5.0),
                                 ("Slider", {"backgroundHandle": s.texture(hull_track), "backgroundFileName": hull_track,
                                             "fillHandle": s.texture(hull_fill), "fillFileName": hull_fill,
                                             "value": 0.0})]),
        ("ShipHealthTextTag", [s.ui(HULL_X + hw / 2.0 + 24.0, HULL_Y - 14.0, 0.0, 0.0, 6.0), s.text("0%", 40.0)]),
        ("AsteroidTag", [s.ui(600.0, 380.0, 64.0, 64.0, 6.0, active=False),
                         s.sprite(UI + "VelmoraneUI_AsteroidField.png")]),
        ("BlackoutTag", [s.ui(680.0, 380.0, 64.0, 64.0, 6.0, active=False), s.sprite(UI + "VelmoraneUI_Blackout.png")]),
        ("TooltipTitleTag", [s.ui(250.0, -60.0, 0.0, 0.0, 21.0, active=False), s.text("", 34.0)]),
        ("TooltipInfoTag", [s.ui(250.0, -100.0, 0.0, 0.0, 21.0, active=False), s.text("", 28.0)]),
        ("TooltipHintTag", [s.ui(250.0, -140.0, 0.0, 0.0, 21.0, active=False),
                            s.text("", 28.0, (0.9, 0.8, 0.4, 1.0))]),
        ("TooltipSpriteTag", [s.ui(200.0, -90.0, 200.0, 100.0, 20.0, active=False, pivot=(1.0, 0.5)),
                              s.sprite(panel)]),
        ("ObjectiveTitleTag", [s.ui(OBJECTIVE_LEFT + 40.0, OBJECTIVE_TOP - 62.0, 0.0, 0.0, 11.0),
                               s.text("", 36.0, (0.9, 0.8, 0.4, 1.0))]),
        ("ObjectiveListTag", [s.ui(OBJECTIVE_LEFT + 40.0, OBJECTIVE_TOP - 112.0, 0.0, 0.0, 11.0), s.text("", 28.0)]),
        # The panel's left and top edges stay put (pivot at its top-left), so it grows right and down.
        ("ObjectiveSpriteTag", [s.ui(OBJECTIVE_LEFT, OBJECTIVE_TOP, 200.0, 100.0, 10.0, pivot=(1.0, 0.0)),
                                s.sprite(panel)]),
        # The burst-pipe counter above the hull bar.
        ("PipeBurstTextTag", [s.ui(HULL_X - hw / 2.0 + 40.0, HULL_Y + 52.0, 0.0, 0.0, 11.0), s.text("", 32.0)]),
        ("PipeBurstSpriteTag", [s.ui(HULL_X - hw / 2.0 + 12.0, HULL_Y + 64.0, 48.0, 48.0, 11.0, active=False),
                                s.sprite(UI + "PipeBurst.png")]),
        ("SubtitleTextTag", [s.ui(0.0, 200.0, 0.0, 0.0, 50.0, "BottomCenter"), s.text("", 34.0)]),
        ("SubtitleSpriteTag", [s.ui(0.0, 210.0, 50.0, 30.0, 40.0, "BottomCenter", active=False), s.sprite(panel)]),
    ]
    for i, (tag, comps) in enumerate(hud):
        s.add("HUD " + tag, comps + [(tag, None)], 20 + i)


# The dark strips behind the journey and hull rows (left, bottom, right, top),
# so that their white names and figures read over the brightest part of the ship.
JOURNEY_BACKING = (JOURNEY_X - JOURNEY_BAR[0] / 2.0 - 250.0, JOURNEY_Y - 34.0, JOURNEY_X + JOURNEY_BAR[0] / 2.0 + 190.0,
                   JOURNEY_Y + 34.0)
HULL_BACKING = (HULL_X - HULL_BAR[0] / 2.0 - 160.0, HULL_Y - 34.0, HULL_X + HULL_BAR[0] / 2.0 + 150.0, HULL_Y + 34.0)


def hud_bar_labels(s):
    """The names beside the journey and hull bars, and the strips behind the rows."""
    jw, _ = JOURNEY_BAR
    hw, _ = HULL_BAR
    s.add("HUD Label", [s.ui(JOURNEY_X - jw / 2.0 - 220.0, JOURNEY_Y - 14.0, 0.0, 0.0, 6.0), s.text("JOURNEY", 40.0)],
          200)
    s.add("HUD Label", [s.ui(HULL_X - hw / 2.0 - 130.0, HULL_Y - 14.0, 0.0, 0.0, 6.0), s.text("HULL", 40.0)], 201)
    for entity_id, (x0, y0, x1, y1) in ((203, JOURNEY_BACKING), (204, HULL_BACKING)):
        s.add("HUD Backing", [s.ui((x0 + x1) / 2.0, (y0 + y1) / 2.0, x1 - x0, y1 - y0, 4.0),
                              s.sprite(UI + "HudPanel.png", (1.0, 1.0, 1.0, 0.8))], entity_id)


def aim_mark(s):
    """A small mark at the centre of the screen, where the mouse ray is cast."""
    s.add("Aim Mark", [s.ui(0.0, 0.0, 28.0, 28.0, 4.0), s.sprite(UI + "AimMark.png")], 202)


def game_over_page(s):
    """The game-over page: a dark veil and the title (faded in by the game-over
    step, clear until then) and the RETRY and MAIN MENU buttons (shown by it).
    The veil and the title lie under the pause page (60), whose buttons the
    clear veil would otherwise keep from the mouse; the buttons lie above it."""
    s.add("Game Over Veil", [s.ui(0.0, 0.0, 0.0, 0.0, 55.0, "StretchStretch"),
                             s.sprite(UI + "GameOverVeil.png", (1.0, 1.0, 1.0, 0.0)),
                             ("SpriteFadeIn", {"Fade In Duration": 2.0, "Hold": True, "Hold Duration": 0.0,
                                               "Starting Alpha": 0.0, "Ending Alpha": 0.75}),
                             ("GameOverTag", None)], 210)
    s.add("Game Over Title", [s.ui(0.0, 240.0, 900.0, 200.0, 56.0), s.sprite(UI + "GameOver.png", (1.0, 1.0, 1.0, 0.0)),
                              ("SpriteFadeIn", {"Fade In Duration": 2.0, "Hold": True, "Hold Duration": 0.0,
                                                "Starting Alpha": 0.0, "Ending Alpha": 1.0}),
                              ("GameOverTag", None)], 211)
    for i, (picture, scene) in enumerate([("RetryButton", "Retry"), ("GameOverMenuButton", "MainMenu")]):
        picture_button(s, "Game Over Button", picture, 0.0, -40.0 - 130.0 * i,
                       [("ChangeSceneButton", {"Game scene file": scene, "Delay": 0.0}), ("GameplayTag", None),
                        ("GameOverTag", None)], 72.0, False, 212 + i)


# The player wakes in the cryo bay, facing the corridor and the bow.
PLAYER_START = (0.0, 0.92, 18.5)


def player(s):
    """The player (0) with its head (2), and the one camera (1) that follows the head."""
    x, y, z = PLAYER_START
    s.add("Player", [("Transform", {"Position": vec3(x, y, z)}), ("Player", {}),
                     ("Objective", {"Current Objective": "START_OF_LEG_1"}), ("ObjectiveTag", None),
                     ("RigidBody", {"Gravity": vec3(0.0, -9.81, 0.0), "InvMass": 1.0, "Restitution": 0.0,
                                    "IsKinematic": True}),
                     ("CollisionObject", {"Type": "CUBOID", "DoubleSided": True,
                                          "Bounds": {"mMin": vec3(-0.3, -0.9, -0.3), "mMax": vec3(0.3, 0.9, 0.3)}}),
                     ("Children", {"m_ChildrenID": [2]}), ("Timer", {})], 0)
    s.add("Gameplay Camera", [("Transform", {"Position": vec3(x, y + 0.75, z)}), ("Camera", {"fov": 70.0})], 1)
    # The head holds the map (ship_condition adds it to the head's children).
    s.add("Player Head", [("Transform", {"Position": vec3(x, y + 0.75, z)}), ("Name", {"Entity Name": "PlayerHead"}),
                          ("Parent", {"m_ParentID": 0}), ("GameplayCameraTag", None), ("Children", {"m_ChildrenID": []})],
          2)
    s.next_id = 200


def credits_scene(ids, credits_width, credits_height):
    s = Scene(ids)
    s.add("Backdrop", [s.ui(0.0, 0.0, 0.0, 0.0, 0.0, "StretchStretch"), s.sprite(UI + "MenuBackdrop.png")], 3)
    # The title fades out on the first frame; the roll slides from below the
    # screen to above it over 20 s; the closing line fades in at its end.
    s.add("Title", [s.ui(0.0, 0.0, 900.0, 170.0, 2.0), s.sprite(UI + "MenuTitle.png"),
                    ("SpriteFadeOut", {"Fade Out Duration": 1.5, "Hold": False, "Hold Duration": 0.0,
                                       "Starting Alpha": 1.0, "Ending Alpha": 0.0})], 0)
    height = credits_height * 2.0
    start, end = -540.0 - height / 2.0, 540.0 + height / 2.0
    s.add("Credits Roll", [s.ui(0.0, start, credits_width * 2.0, height, 1.0), s.sprite(UI + "CreditsRoll.png"),
                           ("Scroll", {"Duration": 20.0, "Starting Y-axis": start, "Ending Y-axis": end})], 1)
    s.add("Closing", [s.ui(0.0, 0.0, 900.0, 170.0, 2.0), s.sprite(UI + "ThankYou.png", (1, 1, 1, 0)),
                      ("SpriteFadeIn", {"Fade In Duration": 1.5, "Hold": True, "Hold Duration": 1.0,
                                        "Starting Alpha": 0.0, "Ending Alpha": 1.0})], 2)
    return s


def ending_scene(ids):
    s = Scene(ids)
    s.add("Backdrop", [s.ui(0.0, 0.0, 0.0, 0.0, 0.0, "StretchStretch"), s.sprite(UI + "MenuBackdrop.png")], 0)
    # The closing words, clear until the ending fades them in.
    s.add("Closing", [s.ui(0.0, 0.0, 900.0, 170.0, 2.0), s.sprite(UI + "ThankYou.png", (1.0, 1.0, 1.0, 0.0)),
                      ("SpriteFadeIn", {"Fade In Duration": 4.0, "Hold": True, "Hold Duration": 0.5,
                                        "Starting Alpha": 0.0, "Ending Alpha": 1.0})], 1)
    # The ending objective: the level script plays the ending from here (the
    # player, without a body, holds it and the voice lines).
    s.add("Objective", [("Player", {}), ("Objective", {"Current Objective": "ENDING"}), ("ObjectiveTag", None)], 2)
    s.add("GameplayUIData", [("HudData", {})], 3)
    s.add("HUD SubtitleTextTag", [s.ui(0.0, 200.0, 0.0, 0.0, 50.0, "BottomCenter"), s.text("", 34.0),
                                  ("SubtitleTextTag", None)], 4)
    s.add("HUD SubtitleSpriteTag", [s.ui(0.0, 210.0, 50.0, 30.0, 40.0, "BottomCenter", active=False),
                                    s.sprite(UI + "HudPanel.png"), ("SubtitleSpriteTag", None)], 5)
    leg_two.add_ending(s, 6, ship_condition._light_extras)
    return s


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")
    res = os.path.join(content, "Resources")
    ids = Ids(os.path.join(res, "ResourceIds.json"))

    def picture(name, data):
        write(os.path.join(res, "Textures", "UI", name), data)

    picture("VelmoraneLogo.png", logo_png())
    picture("MenuBackdrop.png", menu_backdrop_png())
    roll, roll_width, roll_height = credits_png()
    picture("CreditsRoll.png", roll)
    picture("MenuTitle.png", title_png("VELMORANE", (235, 200, 120))[0])
    picture("ThankYou.png", title_png("THANK YOU FOR PLAYING", (230, 230, 240))[0])
    picture("GameOver.png", title_png("GAME OVER", (235, 80, 70))[0])
    picture(leg_two.JOURNEY_COMPLETE, leg_two.journey_complete_picture(text_mask, png))
    picture(leg_two.CRYO_WINDOW, leg_two.cryo_window_picture(png))
    for name, make in HUD_TEXTURES.items():
        picture(name, make())
    ship_map.write_map_textures(res, os.path.join(res, "Textures", "Materials"), png, write, text_mask)

    scenes = {
        "LogoScene.scene": logo_scene(ids),
        "FinalMainMenu_3.scene": main_menu_scene(ids, roll_width, roll_height),
        "settings.scene": settings_scene(ids),
        "mordal_milestone2finalversion_2.scene": game_scene(ids),
        "Credits.scene": credits_scene(ids, roll_width, roll_height),
        "EndingScene.scene": ending_scene(ids),
    }
    for name, scene in scenes.items():
        write(os.path.join(res, "Scene", name), scene.to_json())
    write(os.path.join(res, "Prefabs", "cube_plant.prefab"), ship_cubes.cube_plant_prefab(ids, T))
    ids.save()


if __name__ == "__main__":
    main()
