#!/usr/bin/env python3
"""Writes the project's generated source assets under content/Resources.

Every image, mesh and sound here is made by this script (no downloaded art or
recordings). Run it again after changing it; the output is the same bytes on
every machine, but for the Ogg Vorbis files, which sox encodes (sox -R).
    python3 tools/assets/generate_assets.py [content folder]
"""
import io
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
import zlib

from editor_icons import write_editor_icons
from leg_two import write_leg_two_sounds
from cube_models import write_cube_models, write_cube_sounds
from machine_assets import write_machine_models, write_machine_sounds
from ship_condition import write_condition_assets
from ui_assets import write_ui_assets


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode) as f:
        f.write(data)


def png(width, height, channels, pixel):
    """A PNG of 8-bit channels (3 RGB, 4 RGBA); pixel(x, y) gives a tuple."""
    colour_type = {1: 0, 2: 4, 3: 2, 4: 6}[channels]
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(max(0, min(255, int(round(c)))) for c in pixel(x, y))

    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
            chunk(b"IEND", b""))


class Lcg:
    """A small fixed random sequence, the same everywhere."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        return (self.state >> 33) / float(1 << 31)


def checker(x, y):
    light = ((x // 8) + (y // 8)) % 2 == 0
    return (200, 200, 205) if light else (90, 94, 102)


def hull_panel(x, y):
    # Brushed grey plates with darker seams and rivets; alpha marks the seams.
    seam = x % 64 < 2 or y % 64 < 2
    rivet = (x % 64 - 8) ** 2 + (y % 64 - 8) ** 2 < 6
    grain = 8 * math.sin(x * 0.9 + y * 0.05)
    base = 150 + grain
    if seam:
        return (60, 62, 66, 128)
    if rivet:
        return (210, 210, 215, 255)
    return (base, base + 4, base + 10, 255)


def starfield(size, seed):
    rnd = Lcg(seed)
    stars = {}
    for _ in range(size * size // 90):
        x, y = int(rnd.next() * size), int(rnd.next() * size)
        stars[(x, y)] = 120 + 135 * rnd.next()

    def pixel(x, y):
        # Deep blue with a faint band of nebula across the middle.
        band = math.exp(-((y - size * 0.5 - 0.2 * (x - size * 0.5)) / (size * 0.18)) ** 2)
        r, g, b = 4 + 30 * band, 6 + 12 * band, 16 + 40 * band
        s = stars.get((x, y))
        if s is not None:
            r, g, b = s, s, min(255, s + 20)
        return (r, g, b)

    return pixel


# The resource cubes' materials and the default one: (name, albedo colour,
# glow colour). Each gets six 64 x 64 maps: a crate face in its colour, a
# bevelled normal map, metallic frame, roughness, ambient occlusion at the
# edges and a glowing band.
MATERIALS = [
    ("Default", (190, 192, 198), (0, 0, 0)),
    ("Rescube_Soil", (120, 82, 48), (200, 140, 60)),
    ("Rescube_Water", (40, 110, 200), (80, 180, 255)),
    ("Rescube_Batteries", (200, 190, 40), (255, 240, 80)),
    ("Rescube_Fuel", (200, 80, 30), (255, 120, 40)),
    ("TEX_Rescube_Food", (60, 160, 70), (120, 255, 120)),
]


def edge(x, y, size=64):
    """Distance in texels to the nearest edge of the face."""
    return min(x, y, size - 1 - x, size - 1 - y)


# A plain white label in the panel's top-left corner: what a cube model's
# contents take their colour over (their texture coordinates all lie in it).
LABEL = (9, 18)


def crate_albedo(colour, label=True):
    def pixel(x, y):
        d = edge(x, y)
        if d < 6:
            return (70, 72, 78)  # metal frame
        if label and LABEL[0] <= x < LABEL[1] and LABEL[0] <= y < LABEL[1]:
            return (235, 235, 235)
        stripe = (x + y) % 16 < 2
        shade = 0.85 if stripe else 1.0
        return tuple(c * shade for c in colour)
    return pixel


def crate_normal(x, y):
    d = edge(x, y)
    nx = ny = 0.0
    if d < 6:
        # The frame's bevel tilts towards the nearest edge.
        if d == x:
            nx = -0.5
        elif d == 63 - x:
            nx = 0.5
        elif d == y:
            ny = 0.5
        else:
            ny = -0.5
    nz = math.sqrt(max(0.0, 1.0 - nx * nx - ny * ny))
    return ((nx * 0.5 + 0.5) * 255, (ny * 0.5 + 0.5) * 255, (nz * 0.5 + 0.5) * 255)


def crate_metallic(x, y):
    v = 230 if edge(x, y) < 6 else 10
    return (v, v, v)


def crate_roughness(x, y):
    v = 90 if edge(x, y) < 6 else 200
    return (v, v, v)


def crate_ao(x, y):
    v = 255 - max(0, 6 - edge(x, y)) * 18
    return (v, v, v)


def crate_emission(glow):
    def pixel(x, y):
        if 28 <= y <= 35 and 10 <= x <= 53:
            return glow
        return (0, 0, 0)
    return pixel


def material_text(name, has_glow):
    maps = {
        "albedo_map": "Albedo", "normal_map": "Normal", "metallic_map": "Metallic",
        "roughness_map": "Roughness", "ao_map": "AO",
    }
    if has_glow:
        maps["emission_map"] = "Emission"
    lines = ['{', '    "material_data": {',
             '        "albedo_variable": {"x": 1.0, "y": 1.0, "z": 1.0},',
             '        "metallic_variable": 1.0,', '        "roughness_variable": 1.0,',
             '        "ao_variable": 1.0,', '        "emission_variable": 3.0,',
             '        "colorSpace_albedoMap": "GammaSpace",', '        "colorSpace_normalMap": "LinearSpace",',
             '        "colorSpace_metallicMap": "LinearSpace",', '        "colorSpace_roughnessMap": "LinearSpace",',
             '        "colorSpace_aoMap": "LinearSpace",', '        "colorSpace_emissionMap": "GammaSpace"', '    },']
    for key, suffix in maps.items():
        lines.append('    "%s": "Resources/Textures/Materials/%s_%s.png",' % (key, name, suffix))
    lines.append('    "useHologram": false')
    lines.append('}')
    return "\n".join(lines) + "\n"


def write_materials(res):
    for name, colour, glow in MATERIALS:
        folder = os.path.join(res, "Textures", "Materials")
        write(os.path.join(folder, name + "_Albedo.png"), png(64, 64, 3, crate_albedo(colour, name != "Default")))
        write(os.path.join(folder, name + "_Normal.png"), png(64, 64, 3, crate_normal))
        write(os.path.join(folder, name + "_Metallic.png"), png(64, 64, 3, crate_metallic))
        write(os.path.join(folder, name + "_Roughness.png"), png(64, 64, 3, crate_roughness))
        write(os.path.join(folder, name + "_AO.png"), png(64, 64, 3, crate_ao))
        has_glow = glow != (0, 0, 0)
        if has_glow:
            write(os.path.join(folder, name + "_Emission.png"), png(64, 64, 3, crate_emission(glow)))
        write(os.path.join(res, "Materials", name + ".material"), material_text(name, has_glow))


def hull_albedo(x, y):
    """A deck or wall panel: near white (the mesh tints it), a thin seam at its edges
    and one faint panel line across."""
    if edge(x, y) < 1:
        return (150, 152, 156)
    if y in (31, 32):
        return (222, 224, 228)
    return (240, 240, 242)


def flat(value):
    return lambda x, y: (value, value, value)


def write_hull_materials(res):
    """The ship's own materials: Hull (plain, matte panels) and HullLamp (the lamps'
    glowing fittings)."""
    folder = os.path.join(res, "Textures", "Materials")
    write(os.path.join(folder, "Hull_Albedo.png"), png(64, 64, 3, hull_albedo))
    write(os.path.join(folder, "Hull_Normal.png"), png(4, 4, 3, lambda x, y: (128, 128, 255)))
    write(os.path.join(folder, "Hull_Metallic.png"), png(4, 4, 3, flat(25)))
    write(os.path.join(folder, "Hull_Roughness.png"), png(4, 4, 3, flat(175)))
    write(os.path.join(folder, "Hull_AO.png"), png(4, 4, 3, flat(255)))
    write(os.path.join(folder, "HullLamp_Emission.png"), png(4, 4, 3, flat(255)))
    write(os.path.join(res, "Materials", "Hull.material"), material_text("Hull", False))
    lamp = material_text("Hull", True).replace("Hull_Emission", "HullLamp_Emission")
    write(os.path.join(res, "Materials", "HullLamp.material"), lamp)
    # The consoles' screens: a dim blue-green readout, not a white lamp, so
    # that the HUD's white text and the tooltips still read over them.
    write(os.path.join(folder, "ConsoleScreen_Emission.png"), png(64, 32, 3, console_screen))
    screen = material_text("Hull", True).replace("Hull_Emission", "ConsoleScreen_Emission")
    write(os.path.join(res, "Materials", "ConsoleScreen.material"), screen)


def console_screen(x, y):
    if x < 2 or y < 2 or x > 61 or y > 29:
        return (30, 70, 85)
    if y % 6 in (4, 5) and x < 12 + (x * 7 + y * 13) % 40:
        return (45, 110, 120)
    return (8, 26, 36)


def particle_sprite(x, y):
    # A soft round spark: white centre fading out at the rim.
    d = math.hypot(x - 15.5, y - 15.5) / 15.5
    a = max(0.0, 1.0 - d) ** 1.5 * 255
    return (255, 240, 200, a)


# Type ids of the components the test scene uses (the component table's).
TYPE_IDS = {
    "Transform": 0xF859F1802C36DCDC, "Name": 0xD25119DE9C162176, "Camera": 0xAD80BDD0C1B344B0,
    "Mesh": 0x4A68AA7492F13603, "Light": 0x1BF3BB95F7834472, "Particles": 0x4A1F110468ADEB9B,
}


def guid_json(text):
    """A resource id in the reflected form of the readers."""
    d = text.replace("-", "")
    data4 = [int(d[16 + 2 * i:18 + 2 * i], 16) for i in range(8)]
    return {"Data1": int(d[0:8], 16), "Data2": int(d[8:12], 16), "Data3": int(d[12:16], 16), "Data4": data4}


def axis_angle(axis, degrees):
    n = math.sqrt(sum(c * c for c in axis))
    h = math.radians(degrees) / 2
    return {"x": axis[0] / n * math.sin(h), "y": axis[1] / n * math.sin(h), "z": axis[2] / n * math.sin(h),
            "w": math.cos(h)}


def vec(x, y, z):
    return {"x": x, "y": y, "z": z}


def render_test_scene(res):
    """A floor, three resource cubes, one light of each type and a spark
    emitter, seen by one camera: the scene the renderer's picture test draws.
    Needs the id table, so it is written once the content tool has given the
    models, materials and sprite their ids."""
    import json
    table_path = os.path.join(res, "ResourceIds.json")
    if not os.path.exists(table_path):
        return
    with open(table_path) as f:
        ids = json.load(f)
    needed = ["Resources/Models/Primitives/Cube.mesh", "Resources/Models/Primitives/Plane.mesh",
              "Resources/Textures/Particles/Spark.png"] + ["Resources/Materials/%s.material" % m[0] for m in MATERIALS]
    if any(n not in ids for n in needed):
        return
    cube, plane = ids[needed[0]], ids[needed[1]]

    def transform(position, rotation=None, scale=(1, 1, 1)):
        t = {"GUID": TYPE_IDS["Transform"], "Position": vec(*position), "Scale": vec(*scale)}
        t["Rotation"] = rotation or {"x": 0, "y": 0, "z": 0, "w": 1}
        return t

    def name(text):
        return {"GUID": TYPE_IDS["Name"], "Entity Name": text}

    def mesh(model, material):
        return {"GUID": TYPE_IDS["Mesh"], "MeshID": guid_json(model),
                "Material_id": guid_json(ids["Resources/Materials/%s.material" % material]),
                "mesh_file": [k for k, v in ids.items() if v == model][0],
                "material_file": "Resources/Materials/%s.material" % material}

    def light(kind, colour, intensity, rng=10.0):
        return {"GUID": TYPE_IDS["Light"], "LightType": kind, "Color": {"r": colour[0], "g": colour[1],
                "b": colour[2], "a": 1.0}, "Intensity": intensity, "Range": rng}

    entities = {
        "Camera": [(0, [transform((0, 2.2, 6.5), axis_angle((1, 0, 0), -18)), name("camera"),
                        {"GUID": TYPE_IDS["Camera"], "fov": 60.0, "zNear": 0.1, "zFar": 1000.0,
                         "perspective": True, "active": True}])],
        "Props": [
            (1, [transform((0, -0.5, 0), scale=(12, 1, 12)), name("floor"), mesh(plane, "Default")]),
            (2, [transform((-2, 0, 0), axis_angle((0, 1, 0), 25)), name("water cube"), mesh(cube, "Rescube_Water")]),
            (3, [transform((0, 0, -1)), name("fuel cube"), mesh(cube, "Rescube_Fuel")]),
            (4, [transform((2, 0, 0), axis_angle((0, 1, 0), -30)), name("food cube"), mesh(cube, "TEX_Rescube_Food")]),
        ],
        "Lights": [
            (5, [transform((0, 6, 0), axis_angle((1, -0.3, 0), -60)), name("sun"),
                 light("Directional", (0.9, 0.9, 1.0), 1.5)]),
            (6, [transform((-1, 1.5, 2)), name("lamp"), light("Point", (1.0, 0.8, 0.6), 6.0)]),
            (7, [transform((2, 3, 1), axis_angle((1, 0, 0), -90)), name("spot"),
                 light("Spot", (0.6, 0.8, 1.0), 12.0, 8.0)]),
            (8, [transform((0, 2, -3)), name("panel"), light("Rect", (1.0, 1.0, 1.0), 2.0)]),
        ],
        "Sparks": [(9, [transform((0, 0.8, 1)), name("sparks"), {
            "GUID": TYPE_IDS["Particles"], "renderMode": 0,
            "SpriteID          ": guid_json(ids["Resources/Textures/Particles/Spark.png"]),
            "SizeOfParticles": vec(0.1, 0.1, 0.1), "SizeOfParticlesMin": 0.0, "SizeOfParticlesMax": 0.1,
            "MinParticleColor     ": {"r": 1.0, "g": 0.6, "b": 0.2, "a": 1.0},
            "MaxParticleColor     ": {"r": 1.0, "g": 0.9, "b": 0.5, "a": 1.0},
            "EndingSize     ": vec(1, 1, 1), "EndingVel     ": vec(0, 0, 0),
            "startAlpha     ": 1.0, "middleAlpha     ": 0.8, "endAlpha     ": 0.0,
            "velocity           ": vec(0, -2, 0), "Min_velocityRandomLimit": vec(-1, -1, -1),
            "Max_velocityRandomLimit": vec(1, 1, 1), "Offset              ": vec(0, 0, 0),
            "Min_OffsetRandomLimit   ": vec(-0.6, -0.3, -0.3), "Max_OffsetRandomLimit   ": vec(0.6, 0.3, 0.3),
            "lifetime   ": 2.0, "Minlifetime   ": 0.0, "Maxlifetime   ": 1.0,
            "burst        ": True, "burstAmount        ": 3.0, "delay        ": 0.0, "active        ": True}])],
    }
    components = {"Camera": ["Transform", "Name", "Camera"], "Props": ["Transform", "Name", "Mesh"],
                  "Lights": ["Transform", "Name", "Light"], "Sparks": ["Transform", "Name", "Particles"]}
    archetypes = []
    for arch, rows in entities.items():
        archetypes.append({"Archetype Name": arch, "ComponentGUIDS": [TYPE_IDS[c] for c in components[arch]],
                           "Entities": [{"EntityID": i, "ComponentsData": data} for i, data in rows]})
    root = [{
        "class ModelResource": needed[0:2],
        "class Material_Instance": needed[3:],
        "class TextureResource": [needed[2]],
        "Archetypes": [{"Local Entities": archetypes}],
    }]
    write(os.path.join(res, "Scene", "RenderTest.scene"), json.dumps(root, indent=2) + "\n")


CUBE_OBJ = """# A cube one world unit wide, centred on the origin.
o Cube
v -0.5 -0.5  0.5
v  0.5 -0.5  0.5
v  0.5  0.5  0.5
v -0.5  0.5  0.5
v -0.5 -0.5 -0.5
v  0.5 -0.5 -0.5
v  0.5  0.5 -0.5
v -0.5  0.5 -0.5
vt 0 0
vt 1 0
vt 1 1
vt 0 1
vn 0 0 1
vn 0 0 -1
vn 1 0 0
vn -1 0 0
vn 0 1 0
vn 0 -1 0
f 1/1/1 2/2/1 3/3/1 4/4/1
f 6/1/2 5/2/2 8/3/2 7/4/2
f 2/1/3 6/2/3 7/3/3 3/4/3
f 5/1/4 1/2/4 4/3/4 8/4/4
f 4/1/5 3/2/5 7/3/5 8/4/5
f 5/1/6 6/2/6 2/3/6 1/4/6
"""


# Five-by-seven capitals for the words the pictures carry.
GLYPHS_5X7 = {
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
}


def scene_loading(width, height, word="LOADING", cell=6):
    """A dark blue-black picture with the word in pale letters in the middle."""
    text_w = (len(word) * 6 - 1) * cell
    text_h = 7 * cell
    left = (width - text_w) // 2
    top = (height - text_h) // 2

    def pixel(x, y):
        # A faint vertical gradient behind the word.
        t = y / float(height - 1)
        back = (10 + 8 * t, 14 + 10 * t, 26 + 18 * t)
        gx = (x - left) // cell
        gy = (y - top) // cell
        if x >= left and y >= top and 0 <= gy < 7 and 0 <= gx < len(word) * 6:
            letter, column = divmod(gx, 6)
            if column < 5 and GLYPHS_5X7[word[letter]][gy][column] == "1":
                return (214, 226, 240)
        return back
    return pixel


SOUND_RATE = 22050


def note(n):
    """Frequency of a MIDI note number."""
    return 440.0 * 2.0 ** ((n - 69) / 12.0)


def wav(samples, rate=SOUND_RATE):
    """A 16-bit mono WAV of float samples in -1..1."""
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, x)) * 32767))) for x in samples))
    return out.getvalue()


def encoded(samples, rate, tool, suffix, command):
    """The samples as a WAV file run through a command-line encoder: the bytes of
    its output, or None when the tool is missing. command(source, target) gives
    the encoder's argument vector."""
    if shutil.which(tool) is None:
        return None
    with tempfile.TemporaryDirectory() as tmp:
        source, target = os.path.join(tmp, "in.wav"), os.path.join(tmp, "out" + suffix)
        write(source, wav(samples, rate))
        subprocess.run(command(source, target), check=True)
        with open(target, "rb") as f:
            return f.read()


def ogg(samples, rate=SOUND_RATE):
    """Ogg Vorbis bytes of the samples, encoded by sox; None without sox."""
    return encoded(samples, rate, "sox", ".ogg", lambda source, target: ["sox", "-R", source, "-C", "2", target])


def mp3(samples, rate=SOUND_RATE):
    """MP3 bytes of the samples, encoded by lame at a fixed bit rate; None without lame."""
    return encoded(samples, rate, "lame", ".mp3", lambda source, target: [
        "lame", "--quiet", "--cbr", "-b", "64", "--noreplaygain", "-t", source, target])


def render(seconds, voice, rate=SOUND_RATE):
    return [voice(i / rate) for i in range(int(seconds * rate))]


def envelope(t, attack, length):
    """Rises over `attack`, falls to nothing at `length`."""
    if t < 0.0 or t >= length:
        return 0.0
    if t < attack:
        return t / attack
    return (1.0 - (t - attack) / (length - attack)) ** 2


def blip(f0, f1, length, level=0.5):
    """A short tone gliding from f0 to f1 (a UI sound)."""
    def voice(t):
        f = f0 + (f1 - f0) * t / length
        return level * envelope(t, 0.004, length) * math.sin(2 * math.pi * f * t)
    return voice


def click(f, length, level=0.6, second=None):
    """A bright click: a decaying tone with a touch of its octave, optionally a second lower tap."""
    def tap(t, freq):
        e = envelope(t, 0.002, length)
        return e * (math.sin(2 * math.pi * freq * t) + 0.3 * math.sin(4 * math.pi * freq * t))

    def voice(t):
        x = tap(t, f)
        if second is not None:
            x += 0.8 * tap(t - length * 0.6, second)
        return level * x / 1.3
    return voice


def machine(length):
    """A machine starting up: a hum rising in pitch with a rattle, then settling."""
    def voice(t):
        f = 70 + 50 * min(1.0, t / (length * 0.6))
        hum = math.sin(2 * math.pi * f * t) + 0.5 * math.sin(2 * math.pi * 2 * f * t) + 0.25 * math.sin(
            2 * math.pi * 3 * f * t)
        rattle = 0.3 * math.sin(2 * math.pi * 31 * t) * math.sin(2 * math.pi * 900 * t)
        return 0.35 * envelope(t, 0.05, length) ** 0.5 * (hum + rattle) / 1.75
    return voice


def footstep(length, pitch, level=0.7):
    """A boot on a metal deck: a low thud with a short, damped ring of the plate."""
    rng = Lcg(int(pitch))

    def voice(t):
        thud = math.exp(-t * 38.0) * math.sin(2 * math.pi * (pitch * 0.5) * t)
        ring = 0.35 * math.exp(-t * 22.0) * math.sin(2 * math.pi * pitch * 2.3 * t)
        scuff = 0.25 * math.exp(-t * 60.0) * (rng.next() * 2.0 - 1.0)
        return level * envelope(t, 0.003, length) ** 0.3 * (thud + ring + scuff) / 1.6
    return voice


def music(length, chords, beats, melody=None, loop=True):
    """A soft pad of chords (MIDI notes) under a plucked arpeggio, `beats` per chord.

    A loop's pad frequencies are rounded to whole cycles over its length, so the
    end joins the start without a click; the plucks all end inside the loop.
    """
    step = length / (len(chords) * beats)

    def pad_freq(n):
        f = note(n)
        return round(f * length) / length if loop else f

    def voice(t):
        chord = chords[min(len(chords) - 1, int(t / (step * beats)))]
        pad = sum(math.sin(2 * math.pi * pad_freq(n - 12) * t) for n in chord) / len(chord)
        k = int(t / step)
        local = t - k * step
        arp = chord[k % len(chord)] + (12 if (k // len(chord)) % 2 else 0)
        pluck = envelope(local, 0.01, step * 0.95) * math.sin(2 * math.pi * note(arp) * local)
        x = 0.25 * pad + 0.3 * pluck
        if melody is not None:
            m = melody[min(len(melody) - 1, int(t / (step * 2)))]
            if m is not None:
                ml = t - int(t / (step * 2)) * step * 2
                x += 0.25 * envelope(ml, 0.03, step * 1.9) * math.sin(2 * math.pi * note(m) * ml)
        if not loop:
            x *= min(1.0, (length - t) / 1.5)
        return 0.8 * x
    return voice


def write_sounds(res):
    sounds = os.path.join(res, "Sounds")
    m3 = os.path.join(sounds, "Milestone3")
    # Main menu music: a calm loop over A minor, F, C and G.
    write(os.path.join(m3, "BGM_MainMenu.wav"),
          wav(render(6.4, music(6.4, [[57, 60, 64], [53, 57, 60], [48, 52, 55], [55, 59, 62]], 4))))
    # Credits song: the same chords, slower, with a melody and an ending.
    melody = [76, 74, 72, 71, 72, 69, None, 67, 69, 72, 71, 67, 69, None, None, None]
    song = ogg(render(12.0, music(12.0, [[57, 60, 64], [53, 57, 60], [48, 52, 55], [55, 59, 62]], 8, melody,
                                  loop=False)))
    if song is not None:
        write(os.path.join(m3, "Credits", "S_P_A_C_E.ogg"), song)
    else:
        print("sox not found: Resources/Sounds/Milestone3/Credits/S_P_A_C_E.ogg left as it is")
    write(os.path.join(m3, "MainMenuButtonClick.wav"), wav(render(0.09, click(1320, 0.09))))
    write(os.path.join(m3, "UseMachine.wav"), wav(render(0.8, machine(0.8))))
    # The player's footsteps: one step per file, a quicker and lighter one for the boosted walk.
    steps = os.path.join(sounds, "AdditionalSounds1")
    for name, length, pitch in (("Footsteps.mp3", 0.32, 110.0), ("FootstepsFaster.mp3", 0.24, 140.0)):
        data = mp3(render(length, footstep(length, pitch)))
        if data is not None:
            write(os.path.join(steps, name), data)
        else:
            print("lame not found: Resources/Sounds/AdditionalSounds1/%s left as it is" % name)
    write(os.path.join(sounds, "UISFX", "HoverButton.wav"), wav(render(0.06, blip(880, 1175, 0.06, 0.35))))
    write(os.path.join(sounds, "UISFX", "MainMenuBackButtonClick.wav"),
          wav(render(0.14, click(990, 0.07, second=660))))


def rumble(length, seed=7):
    """A hull being torn: filtered noise under a falling boom, dying away."""
    rnd = Lcg(seed)
    state = [0.0]

    def voice(t):
        state[0] += 0.08 * (rnd.next() * 2.0 - 1.0 - state[0])
        boom = math.sin(2 * math.pi * (55 - 25 * t / length) * t)
        return 0.9 * envelope(t, 0.03, length) * (0.6 * boom + 2.5 * state[0])
    return voice


def write_story_sounds(res):
    """The level script's own sounds: the wake-up destruction and the next-objective chime (the gameplay music is the ship's)."""
    m3 = os.path.join(res, "Sounds", "Milestone3")
    rate = 11025
    write(os.path.join(m3, "Destruction_Panned.wav"), wav(render(3.0, rumble(3.0), rate), rate))
    write(os.path.join(m3, "NextLevel.wav"), wav(render(0.5, click(784, 0.25, second=1046), rate), rate))
    write(os.path.join(m3, "GameOver.wav"), wav(render(6.0, game_over_chord(6.0), rate), rate))


def game_over_chord(length):
    """The game over's lament (faded in by the game): a low minor chord that sags
    a semitone as it swells and dies away."""
    notes = [note(45), note(48), note(52), note(57)]  # A minor, low

    def voice(t):
        bend = 2.0 ** (-t / length / 12.0)
        swell = math.sin(math.pi * min(t / length, 1.0)) ** 0.7
        x = sum(math.sin(2 * math.pi * f * bend * t) + 0.25 * math.sin(4 * math.pi * f * bend * t) for f in notes)
        return 0.18 * swell * (0.85 + 0.15 * math.sin(2 * math.pi * 3.0 * t)) * x
    return voice


def slider_bar(width, height, light):
    """A rounded horizontal bar: the track (dark) or the fill (light) of a slider."""
    r = height / 2.0

    def pixel(x, y):
        cx = min(max(x + 0.5, r), width - r)
        d = math.hypot(x + 0.5 - cx, y + 0.5 - r)
        alpha = max(0.0, min(1.0, r - d)) * 255
        shade = 1.0 - 0.25 * abs(y + 0.5 - r) / r
        base = (230, 240, 250) if light else (38, 44, 56)
        return tuple(c * shade for c in base) + (alpha,)
    return pixel


def slider_knob(size):
    """A round knob with a darker rim."""
    r = size / 2.0

    def pixel(x, y):
        d = math.hypot(x + 0.5 - r, y + 0.5 - r)
        alpha = max(0.0, min(1.0, r - d)) * 255
        grey = 235 if d < r - 3 else 150
        return (grey, grey, grey, alpha)
    return pixel


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")
    res = os.path.join(content, "Resources")
    write(os.path.join(res, "Textures", "Checker.png"), png(64, 64, 3, checker))
    write(os.path.join(res, "Textures", "SceneLoading.png"), png(320, 180, 3, scene_loading(320, 180)))
    write(os.path.join(res, "Textures", "UI", "SliderTrack.png"), png(256, 32, 4, slider_bar(256, 32, False)))
    write(os.path.join(res, "Textures", "UI", "SliderFill.png"), png(256, 32, 4, slider_bar(256, 32, True)))
    write(os.path.join(res, "Textures", "UI", "SliderKnob.png"), png(32, 32, 4, slider_knob(32)))
    write(os.path.join(res, "Textures", "Panels", "HullPanel.png"), png(256, 128, 4, hull_panel))
    write(os.path.join(res, "Textures", "Panels", "HullPanel.meta"),
          '[\n    {\n        "ColorSpace": "GammaSpace",\n        "Compression": "DXT5"\n    }\n]\n')
    # Six star-field faces; the sky cube samples the first on every side.
    for face in range(6):
        write(os.path.join(res, "EnvironmentMaps", "Skybox-Space", "Space%d.png" % (face + 1)),
              png(512, 512, 3, starfield(512, 7 + 6 * face)))
    write_materials(res)
    write_hull_materials(res)
    write(os.path.join(res, "Textures", "Particles", "Spark.png"), png(32, 32, 4, particle_sprite))
    render_test_scene(res)
    write(os.path.join(res, "Models", "cube.obj"), CUBE_OBJ)
    for name in ("Cube", "Plane", "Sphere", "Quad"):
        write(os.path.join(res, "Models", "Primitives", name + ".mesh"), '{\n    "Primitive": "%s"\n}\n' % name)
    write_ui_assets(res, png, write, GLYPHS_5X7)
    write_editor_icons(res, png, write)
    write_sounds(res)
    write_story_sounds(res)
    write_cube_models(res, write)
    write_cube_sounds(res, write, wav, SOUND_RATE, envelope)
    write_machine_models(res, write)
    write_machine_sounds(res, write, wav, render, blip, click, machine, envelope)
    write_condition_assets(res, write, wav, SOUND_RATE, envelope, png, material_text)
    write_leg_two_sounds(res, write, wav, ogg, envelope)


if __name__ == "__main__":
    main()
