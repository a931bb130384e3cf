"""The eleven resource-cube models, as FBX files under Resources/Models/7Nov_Rescube_Models.

Each model is built here from boxes and prisms in two material groups: "Case"
(the crate, white so that its material's texture shows as it is) and
"Contents" (what makes the cube recognisable: soil in a tray, seeds, sprouts,
food, a water tank, battery bars lit by charge, a glowing fuel cell), coloured
per vertex. The models are written as Wavefront OBJ with a material library in
a temporary folder and converted to ASCII FBX by Assimp's own exporter
(`assimp export ... -ffbxa`, Debian assimp-utils). FBX keeps centimetres, so
the OBJ given to the exporter is in centimetres: a cube 1 world unit wide spans
-50..50. The exporter's creation time stamp is replaced by a fixed one, so the
files are the same bytes on every run.
"""
import math
import os
import re
import shutil
import subprocess
import tempfile

FOLDER = os.path.join("Models", "7Nov_Rescube_Models")
CM = 100.0  # centimetres per world unit

WHITE = (1.0, 1.0, 1.0)
SOIL = (0.36, 0.22, 0.12)
SEED = (0.93, 0.86, 0.55)
LEAF = (0.25, 0.80, 0.22)
STEM = (0.35, 0.60, 0.20)
FRUIT = (0.90, 0.20, 0.15)
WATER = (0.25, 0.60, 1.00)
FOAM = (0.75, 0.92, 1.00)
BAR_LIT = (0.30, 1.00, 0.35)
BAR_DARK = (0.12, 0.13, 0.15)
TERMINAL = (0.80, 0.80, 0.85)
FUEL = (1.00, 0.55, 0.10)
FUEL_CORE = (1.00, 0.90, 0.40)
GLOWING = (FUEL, FUEL_CORE)  # contents that take the material's glowing band


class Model:
    """Faces in two groups; every face has its own corners, normal and colour."""

    def __init__(self):
        self.groups = {"Case": [], "Contents": []}

    def quad(self, group, corners, colour):
        """A flat polygon, corners counter-clockwise seen from outside."""
        self.groups[group].append((corners, colour))

    def box(self, group, lo, hi, colour, faces="xXyYzZ"):
        """An axis-aligned box from lo to hi; `faces` picks the sides (x = -x, X = +x, ...)."""
        (x0, y0, z0), (x1, y1, z1) = lo, hi
        sides = {
            "Z": [(x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)],
            "z": [(x1, y0, z0), (x0, y0, z0), (x0, y1, z0), (x1, y1, z0)],
            "X": [(x1, y0, z1), (x1, y0, z0), (x1, y1, z0), (x1, y1, z1)],
            "x": [(x0, y0, z0), (x0, y0, z1), (x0, y1, z1), (x0, y1, z0)],
            "Y": [(x0, y1, z1), (x1, y1, z1), (x1, y1, z0), (x0, y1, z0)],
            "y": [(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)],
        }
        for side in faces:
            self.quad(group, sides[side], colour)

    def prism(self, group, centre, radius, y0, y1, sides, colour):
        """An upright prism (a cylinder of `sides` flat sides) with both caps."""
        cx, cz = centre
        ring = [(cx + radius * math.cos(2 * math.pi * i / sides), cz - radius * math.sin(2 * math.pi * i / sides))
                for i in range(sides)]
        for i in range(sides):
            (ax, az), (bx, bz) = ring[i], ring[(i + 1) % sides]
            self.quad(group, [(bx, y0, bz), (ax, y0, az), (ax, y1, az), (bx, y1, bz)], colour)
        top = [(x, y1, z) for x, z in ring]
        bottom = [(x, y0, z) for x, z in reversed(ring)]
        self.groups[group].append((top, colour))
        self.groups[group].append((bottom, colour))

    def obj(self, mtl_name):
        lines = ["# A resource cube, in centimetres.", "mtllib %s" % mtl_name]
        # 1-4: a whole crate face; 5: the white label; 6: the glowing band.
        uvs = [(0, 0), (1, 0), (1, 1), (0, 1), (0.21, 0.79), (0.5, 0.5)]
        for u, v in uvs:
            lines.append("vt %g %g" % (u, v))
        count = 0
        normals = 0
        for group, faces in self.groups.items():
            if not faces:
                continue
            lines.append("o %s" % group)
            lines.append("usemtl %s" % group)
            for corners, colour in faces:
                a, b, c = corners[0], corners[1], corners[2]
                e1 = [b[i] - a[i] for i in range(3)]
                e2 = [c[i] - a[i] for i in range(3)]
                n = [e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]]
                length = math.sqrt(sum(x * x for x in n)) or 1.0
                lines.append("vn %.6f %.6f %.6f" % tuple(x / length for x in n))
                normals += 1
                refs = []
                for k, p in enumerate(corners):
                    lines.append("v %.4f %.4f %.4f %.3f %.3f %.3f" % ((p[0] * CM, p[1] * CM, p[2] * CM) + colour))
                    count += 1
                    uv = (k % 4) + 1 if group == "Case" else (6 if colour in GLOWING else 5)
                    refs.append("%d/%d/%d" % (count, uv, normals))
                lines.append("f " + " ".join(refs))
        return "\n".join(lines) + "\n"


def mtl():
    return ("newmtl Case\nKd 1 1 1\n\n"
            "newmtl Contents\nKd 1 1 1\n")


def crate(m, top=0.5):
    """The crate body up to `top`, with a raised rim around its top."""
    m.box("Case", (-0.5, -0.5, -0.5), (0.5, top, 0.5), WHITE)


def tray(m):
    """A crate whose top is a tray: body to 0.2, rim walls to 0.5, soil in it."""
    crate(m, 0.2)
    for lo, hi in [((-0.5, 0.2, -0.5), (0.5, 0.5, -0.42)), ((-0.5, 0.2, 0.42), (0.5, 0.5, 0.5)),
                   ((-0.5, 0.2, -0.42), (-0.42, 0.5, 0.42)), ((0.42, 0.2, -0.42), (0.5, 0.5, 0.42))]:
        m.box("Case", lo, hi, WHITE)
    m.box("Contents", (-0.42, 0.2, -0.42), (0.42, 0.32, 0.42), SOIL, faces="Y")


def sprouts(m, height, leaf):
    for x, z in [(-0.2, -0.2), (0.2, -0.15), (-0.1, 0.2), (0.22, 0.22)]:
        m.box("Contents", (x - 0.025, 0.32, z - 0.025), (x + 0.025, 0.32 + height, z + 0.025), STEM)
        m.box("Contents", (x - leaf, 0.32 + height, z - 0.04), (x + leaf, 0.35 + height, z + 0.04), LEAF)
        m.box("Contents", (x - 0.04, 0.32 + height * 0.7, z - leaf), (x + 0.04, 0.35 + height * 0.7, z + leaf), LEAF)


def soil_empty():
    m = Model()
    tray(m)
    return m


def soil_seeded():
    m = soil_empty()
    for x, z in [(-0.2, -0.2), (0.2, -0.15), (-0.1, 0.2), (0.22, 0.22), (0.0, 0.0), (-0.25, 0.05)]:
        m.box("Contents", (x - 0.04, 0.32, z - 0.04), (x + 0.04, 0.37, z + 0.04), SEED, faces="xXYzZ")
    return m


def sprout(height, leaf):
    def build():
        m = soil_empty()
        sprouts(m, height, leaf)
        return m
    return build


def food():
    m = soil_empty()
    m.box("Contents", (-0.3, 0.32, -0.3), (0.3, 0.62, 0.3), LEAF)  # a leafy head
    for x, z in [(-0.18, 0.31), (0.16, 0.31), (0.31, -0.1), (-0.31, 0.0)]:
        m.box("Contents", (x - 0.07, 0.42, z - 0.07), (x + 0.07, 0.56, z + 0.07), FRUIT)
    return m


def open_frame(m, plate, post):
    """A crate left open at its sides: bottom and top plates of thickness `plate`, corner posts `post` wide."""
    inner = 0.5 - plate
    m.box("Case", (-0.5, -0.5, -0.5), (0.5, -inner, 0.5), WHITE)
    m.box("Case", (-0.5, inner, -0.5), (0.5, 0.5, 0.5), WHITE)
    for x in (-0.5, 0.5 - post):
        for z in (-0.5, 0.5 - post):
            m.box("Case", (x, -inner, z), (x + post, inner, z + post), WHITE)


def water():
    """A tank: a frame of posts and plates around a blue water block with a foam line."""
    m = Model()
    open_frame(m, 0.12, 0.12)
    m.box("Contents", (-0.4, -0.38, -0.4), (0.4, 0.2, 0.4), WATER, faces="xXzZ")
    m.box("Contents", (-0.4, 0.2, -0.4), (0.4, 0.26, 0.4), FOAM, faces="xXYzZ")
    return m


def battery(bars):
    """A crate with three charge bars on its front and back and a terminal on top."""
    def build():
        m = Model()
        crate(m)
        m.box("Case", (-0.12, 0.5, -0.12), (0.12, 0.6, 0.12), TERMINAL, faces="xXYzZ")
        for i in range(3):
            y0 = -0.35 + i * 0.24
            colour = BAR_LIT if i < bars else BAR_DARK
            m.box("Contents", (-0.3, y0, 0.5), (0.3, y0 + 0.16, 0.53), colour, faces="xXyYZ")
            m.box("Contents", (-0.3, y0, -0.53), (0.3, y0 + 0.16, -0.5), colour, faces="xXyYz")
        return m
    return build


def fuel():
    """A glowing fuel cell: a bright orange column in an open frame, capped."""
    m = Model()
    open_frame(m, 0.14, 0.1)
    m.prism("Contents", (0.0, 0.0), 0.3, -0.36, 0.36, 12, FUEL)
    for y in (-0.15, 0.1):
        m.prism("Contents", (0.0, 0.0), 0.33, y, y + 0.05, 12, FUEL_CORE)
    return m


MODELS = [
    ("Rescube_Soil_Empty", soil_empty),
    ("Rescube_Soil_Seeded", soil_seeded),
    ("Rescube_Soil_Sprout_1", sprout(0.1, 0.08)),
    ("Rescube_Soil_Sprout_2", sprout(0.3, 0.14)),
    ("Rescube_Food", food),
    ("Rescube_Water", water),
    ("Rescube_Battery_Empty", battery(0)),
    ("Rescube_Battery_Low", battery(1)),
    ("Rescube_Battery_Mid", battery(2)),
    ("Rescube_Battery_Full", battery(3)),
    ("Rescube_Fuel", fuel),
]

FIXED_STAMP = ("\tCreationTimeStamp:  {\n\t\tVersion: 1000\n\t\tYear: 2025\n\t\tMonth: 11\n\t\tDay: 7\n"
               "\t\tHour: 0\n\t\tMinute: 0\n\t\tSecond: 0\n\t\tMillisecond: 0\n\t}\n")


def to_fbx(obj_text, tmp, name):
    source = os.path.join(tmp, name + ".obj")
    target = os.path.join(tmp, name + ".fbx")
    with open(source, "w") as f:
        f.write(obj_text)
    with open(os.path.join(tmp, "cube.mtl"), "w") as f:
        f.write(mtl())
    subprocess.run(["assimp", "export", source, target, "-ffbxa"], check=True, stdout=subprocess.DEVNULL)
    with open(target) as f:
        text = f.read()
    return re.sub(r"\tCreationTimeStamp:  \{\n(?:\t\t[^\n]*\n)*\t\}\n", FIXED_STAMP, text, count=1)


def write_cube_models(res, write):
    """Writes the eleven cube models; without assimp-utils they are left as they are."""
    if shutil.which("assimp") is None:
        print("assimp not found (Debian assimp-utils): the cube models under Resources/%s left as they are" % FOLDER)
        return
    with tempfile.TemporaryDirectory() as tmp:
        for name, build in MODELS:
            write(os.path.join(res, FOLDER, name + ".fbx"), to_fbx(build().obj("cube.mtl"), tmp, name))


def _tone(rate, seconds, voice):
    return [voice(i / rate) for i in range(int(seconds * rate))]


def write_cube_sounds(res, write, wav, rate, envelope):
    """The cube loop's sounds: pick-up, release, switch, plant growth and fuel-cell attach."""
    def sweep(f0, f1, length, level):
        def voice(t):
            f = f0 + (f1 - f0) * t / length
            return level * envelope(t, 0.005, length) * math.sin(2 * math.pi * f * t)
        return voice

    def clunk(f, length, level):
        def voice(t):
            thud = math.sin(2 * math.pi * f * t) + 0.4 * math.sin(2 * math.pi * 2.7 * f * t)
            return level * envelope(t, 0.002, length) * thud / 1.4
        return voice

    def chime(notes, step, level):
        def voice(t):
            x = 0.0
            for i, f in enumerate(notes):
                x += envelope(t - i * step, 0.01, 0.5) * math.sin(2 * math.pi * f * (t - i * step))
            return level * x / len(notes)
        return voice

    def latch(length, level):
        click = clunk(1800, 0.03, 1.0)
        hum = sweep(220, 440, length, 1.0)

        def voice(t):
            return level * (0.6 * click(t) + 0.5 * hum(t) + 0.6 * click(t - length * 0.7))
        return voice

    m3 = os.path.join(res, "Sounds", "Milestone3")
    write(os.path.join(m3, "CubePickup.wav"), wav(_tone(rate, 0.18, sweep(330, 660, 0.18, 0.5))))
    write(os.path.join(m3, "ReleaseResCube.wav"), wav(_tone(rate, 0.2, clunk(140, 0.2, 0.7))))
    write(os.path.join(m3, "Switch.wav"), wav(_tone(rate, 0.08, clunk(1200, 0.08, 0.5))))
    write(os.path.join(m3, "FuelCubeAttach.wav"), wav(_tone(rate, 0.5, latch(0.5, 0.5))))
    write(os.path.join(res, "Sounds", "AdditionalSounds1", "PlantGrow.wav"),
          wav(_tone(rate, 1.2, chime([523.25, 659.25, 783.99, 1046.5], 0.15, 0.5))))
