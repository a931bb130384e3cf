"""Models and sounds of the cube machines, doors, switches and the two mini-games.

Models are Wavefront OBJ in world units under Resources/Models/Machines, built
from boxes coloured per vertex in one material group ("Body"); the content
tool reads them through Assimp. Sounds are short synthesised WAV files at the
paths the game asks for.
"""
import math
import os

FOLDER = os.path.join("Models", "Machines")

STEEL = (0.55, 0.58, 0.62)
DARK = (0.16, 0.17, 0.20)
COPPER = (0.72, 0.45, 0.25)
SOIL = (0.36, 0.22, 0.12)
BLUE = (0.25, 0.55, 1.00)
AMBER = (1.00, 0.65, 0.15)
GREEN = (0.30, 0.95, 0.35)
RED = (0.95, 0.20, 0.15)
WHITE = (0.95, 0.95, 0.95)


class Boxes:
    """Axis-aligned boxes, each face with its own corners and one colour."""

    def __init__(self):
        self.faces = []

    def box(self, lo, hi, colour):
        (x0, y0, z0), (x1, y1, z1) = lo, hi
        for corners in ([(x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)],
                        [(x1, y0, z0), (x0, y0, z0), (x0, y1, z0), (x1, y1, z0)],
                        [(x1, y0, z1), (x1, y0, z0), (x1, y1, z0), (x1, y1, z1)],
                        [(x0, y0, z0), (x0, y0, z1), (x0, y1, z1), (x0, y1, z0)],
                        [(x0, y1, z1), (x1, y1, z1), (x1, y1, z0), (x0, y1, z0)],
                        [(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)]):
            self.faces.append((corners, colour))
        return self

    def extent(self):
        """The size of the smallest box centred on the origin that holds every face."""
        return tuple(2.0 * max(abs(p[i]) for corners, _ in self.faces for p in corners) for i in range(3))

    def obj(self, title, unit=False):
        """The model in world units, or with unit set divided by its extent: it then fills the box
        of edge 1 about its origin, and the entity's scale gives it its size."""
        size = self.extent() if unit else (1.0, 1.0, 1.0)
        lines = ["# %s, in %s." % (title, "units of its extent" if unit else "world units"), "mtllib Machines.mtl",
                 "o Body", "usemtl Body",
                 "vt 0 0", "vt 1 0", "vt 1 1", "vt 0 1"]
        count = 0
        for n, (corners, colour) in enumerate(self.faces, 1):
            a, b, c = corners[:3]
            e1 = [b[i] - a[i] for i in range(3)]
            e2 = [c[i] - a[i] for i in range(3)]
            nv = [e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]]
            length = math.sqrt(sum(x * x for x in nv)) or 1.0
            lines.append("vn %.6f %.6f %.6f" % tuple(x / length for x in nv))
            refs = []
            for k, p in enumerate(corners):
                p = tuple(p[i] / size[i] for i in range(3))
                lines.append("v %.4f %.4f %.4f %.3f %.3f %.3f" % (p + colour))
                count += 1
                refs.append("%d/%d/%d" % (count, k + 1, n))
            lines.append("f " + " ".join(refs))
        return "\n".join(lines) + "\n"


def machine_body(accent, w=3.0, h=2.0, d=3.0):
    """A machine housing standing on the deck (its origin at its centre): a steel
    case on a dark plinth, a coloured band and a hopper on top."""
    m = Boxes()
    m.box((-w / 2, -h / 2, -d / 2), (w / 2, -h / 2 + 0.15, d / 2), DARK)
    m.box((-w / 2 + 0.1, -h / 2 + 0.15, -d / 2 + 0.1), (w / 2 - 0.1, h / 2 - 0.1, d / 2 - 0.1), STEEL)
    m.box((-w / 2 + 0.05, 0.1, -d / 2 + 0.05), (w / 2 - 0.05, 0.3, d / 2 - 0.05), accent)
    m.box((-0.5, h / 2 - 0.1, -0.5), (0.5, h / 2 + 0.3, 0.5), DARK)
    return m


MODELS = {
    # The processor that makes soil; the ion converter that makes batteries; the fuel generator.
    "SoilProcessor": lambda: machine_body(SOIL).box((1.4, -0.4, -0.6), (1.5, 0.0, 0.6), AMBER),
    "IonConverter": lambda: machine_body(BLUE).box((1.4, -0.4, -0.6), (1.5, 0.0, 0.6), BLUE),
    "FuelGenerator": lambda: machine_body(AMBER, 2.5, 2.6, 4.0),
    # A square pad where a cube is taken or put out.
    "Pad": lambda: Boxes().box((-0.35, -0.03, -0.35), (0.35, 0.03, 0.35), DARK).box(
        (-0.3, 0.03, -0.3), (0.3, 0.05, 0.3), WHITE),
    # The door, switch and puzzle parts face +x (they stand on walls and fronts
    # seen along x) and turn about x.
    # One sliding door leaf, 1 wide, 2.3 tall, 0.1 thick, with a window stripe.
    "DoorLeaf": lambda: Boxes().box((-0.05, -1.15, -0.5), (0.05, 1.15, 0.5), STEEL).box(
        (-0.06, 0.4, -0.35), (0.06, 0.6, 0.35), BLUE),
    # A wall switch: base plate and a lever sticking out, pivoting at the plate.
    "SwitchLever": lambda: Boxes().box((0.0, -0.18, -0.12), (0.04, 0.18, 0.12), DARK).box(
        (0.0, -0.03, -0.03), (0.25, 0.03, 0.03), RED),
    # The gauge: dial face, needle (pointing up from its pivot) and hotspot marker.
    "GaugeDial": lambda: Boxes().box((-0.03, -0.45, -0.45), (0.03, 0.45, 0.45), WHITE).box(
        (-0.05, -0.5, -0.5), (0.0, -0.45, 0.5), DARK),
    "GaugeNeedle": lambda: Boxes().box((-0.02, 0.0, -0.02), (0.02, 0.4, 0.02), RED),
    "GaugeHotspot": lambda: Boxes().box((-0.01, 0.3, -0.06), (0.01, 0.44, 0.06), GREEN),
    # A push button on a base.
    "PushButton": lambda: Boxes().box((-0.03, -0.15, -0.15), (0.0, 0.15, 0.15), DARK).box(
        (0.0, -0.09, -0.09), (0.06, 0.09, 0.09), RED),
    # A light-puzzle slot: panel, lamp and the lever that is pulled.
    "SlotPanel": lambda: Boxes().box((-0.03, -0.5, -0.3), (0.0, 0.5, 0.3), DARK),
    "SlotLamp": lambda: Boxes().box((0.0, -0.12, -0.12), (0.06, 0.12, 0.12), WHITE),
    "SlotLever": lambda: Boxes().box((-0.03, 0.0, -0.03), (0.03, 0.3, 0.03), STEEL).box(
        (-0.06, 0.28, -0.06), (0.06, 0.36, 0.06), RED),
    # The indicator lamp beside an output.
    "OutputLamp": lambda: Boxes().box((-0.1, -0.1, -0.1), (0.1, 0.1, 0.1), GREEN),
}


# The models of entities whose box the crosshair tests is scaled by the
# entity's scale (the machines and the puzzles' buttons): modelled at unit
# size, drawn at their size by that scale.
UNIT_MODELS = ("SoilProcessor", "IonConverter", "FuelGenerator", "PushButton")


def model_path(name):
    return "Resources\\Models\\Machines\\%s.obj" % name


def model_scale(name):
    """The entity scale that draws a unit model at its size."""
    return MODELS[name]().extent()


def write_machine_models(res, write):
    folder = os.path.join(res, FOLDER)
    write(os.path.join(folder, "Machines.mtl"), "newmtl Body\nKd 1 1 1\n")
    for name, make in MODELS.items():
        write(os.path.join(folder, name + ".obj"), make().obj(name, name in UNIT_MODELS))


def write_machine_sounds(res, write, wav, render, blip, click, machine, envelope):
    m3 = os.path.join(res, "Sounds", "Milestone3")
    games = os.path.join(m3, "MiniGames")

    def sweep(f0, f1, length, level):
        def voice(t):
            f = f0 + (f1 - f0) * t / length
            noise = math.sin(2 * math.pi * 1733 * t) * math.sin(2 * math.pi * 97 * t)
            return level * envelope(t, 0.03, length) * (0.7 * math.sin(2 * math.pi * f * t) + 0.3 * noise)
        return voice

    def chime(notes, step, length, level=0.5):
        def voice(t):
            total = 0.0
            for i, f in enumerate(notes):
                start = i * step
                if t >= start:
                    u = t - start
                    total += math.exp(-5.0 * u) * math.sin(2 * math.pi * f * u)
            return level * envelope(t, 0.005, length) * total / len(notes)
        return voice

    def crackle(length):
        state = [12345]

        def voice(t):
            state[0] = (state[0] * 1103515245 + 12345) & 0x7FFFFFFF
            pop = 1.0 if state[0] % 97 == 0 else 0.0
            hiss = (state[0] / 0x7FFFFFFF - 0.5) * 0.3
            return 0.5 * (pop + hiss * (0.5 + 0.5 * math.sin(2 * math.pi * 7 * t)))
        return voice

    write(os.path.join(m3, "Machines", "UsingGenerator.wav"), wav(render(1.6, machine(1.6))))
    write(os.path.join(m3, "MachineDone.wav"), wav(render(0.7, chime([784, 1047], 0.15, 0.7))))
    write(os.path.join(m3, "DoorOpen.wav"), wav(render(0.45, sweep(260, 520, 0.45, 0.5))))
    write(os.path.join(m3, "DoorClose.wav"), wav(render(0.45, sweep(520, 220, 0.45, 0.5))))
    # The three tones rise in the order they are played: BlinkSound2, 3, 1.
    for name, f in (("BlinkSound2.wav", 523.0), ("BlinkSound3.wav", 659.0), ("BlinkSound1.wav", 784.0)):
        write(os.path.join(games, name), wav(render(0.25, blip(f, f, 0.25, 0.45))))
    write(os.path.join(games, "MinigameLose.wav"), wav(render(0.6, blip(392, 147, 0.6, 0.5))))
    write(os.path.join(games, "SparksLoop.wav"), wav(render(1.0, crackle(1.0))))
    write(os.path.join(games, "LeverSound.wav"), wav(render(0.12, click(700, 0.12, second=420))))
