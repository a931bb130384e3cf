#!/usr/bin/env python3
"""Writes the project's generated source assets under content/Resources.

Every image and mesh here is made by this script (no downloaded art). Run it
again after changing it; the output is the same bytes on every machine.
    python3 tools/assets/generate_assets.py [content folder]
"""
import math
import os
import struct
import sys
import zlib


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


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")
    res = os.path.join(content, "Resources")
    write(os.path.join(res, "Textures", "Checker.png"), png(64, 64, 3, checker))
    write(os.path.join(res, "Textures", "SceneLoading.png"), png(320, 180, 3, scene_loading(320, 180)))
    write(os.path.join(res, "Textures", "Panels", "HullPanel.png"), png(256, 128, 4, hull_panel))
    write(os.path.join(res, "Textures", "Panels", "HullPanel.meta"),
          '[\n    {\n        "ColorSpace": "GammaSpace",\n        "Compression": "DXT5"\n    }\n]\n')
    write(os.path.join(res, "EnvironmentMaps", "Skybox-Space", "Space1.png"), png(512, 512, 3, starfield(512, 7)))
    write(os.path.join(res, "Models", "cube.obj"), CUBE_OBJ)
    for name in ("Cube", "Plane", "Sphere", "Quad"):
        write(os.path.join(res, "Models", "Primitives", name + ".mesh"), '{\n    "Primitive": "%s"\n}\n' % name)


if __name__ == "__main__":
    main()
