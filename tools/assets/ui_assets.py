"""The menu pictures: buttons, check boxes, the loading screen and the
eyelid transition. Plain shapes in the ship's teal and amber, drawn pixel by
pixel; called from generate_assets.py."""
import math
import os

TEAL = (40, 150, 160)
AMBER = (240, 170, 60)
PANEL = (18, 36, 48)


def text_mask(glyphs, text, scale, x0, y0):
    """A function telling whether (x, y) lies on the word drawn at (x0, y0)
    with the 5 x 7 glyphs."""
    def on(x, y):
        gx, gy = (x - x0) // scale, (y - y0) // scale
        if gy < 0 or gy >= 7 or gx < 0:
            return False
        index, column = gx // 6, gx % 6
        if index >= len(text) or column == 5:
            return False
        return glyphs[text[index]][gy][column] == "1"
    return on


def rounded_panel(width, height, radius, border, fill, edge):
    """An RGBA panel with rounded corners and a border of `border` pixels."""
    def pixel(x, y):
        cx = min(max(x, radius), width - 1 - radius)
        cy = min(max(y, radius), height - 1 - radius)
        d = math.hypot(x - cx, y - cy)
        if d > radius:
            return (0, 0, 0, 0)
        inner = min(x, y, width - 1 - x, height - 1 - y) < border or d > radius - border
        return edge + (255,) if inner else fill + (235,)
    return pixel


def loading_background(width, height, glyphs):
    word = "LOADING"
    scale = 4
    x0 = (width - (len(word) * 6 - 1) * scale) // 2
    y0 = height // 2 - 14
    on_word = text_mask(glyphs, word, scale, x0, y0)

    def pixel(x, y):
        if on_word(x, y):
            return AMBER
        band = 6 if ((x + y) // 12) % 2 == 0 else 0
        return (PANEL[0] + band, PANEL[1] + band, PANEL[2] + band)
    return pixel


def wheel(size):
    """Twelve dots on a ring, brightest at the top, fading clockwise."""
    c = (size - 1) / 2.0
    ring, dot = size * 0.36, size * 0.085

    def pixel(x, y):
        for i in range(12):
            angle = math.pi / 2 - i * math.pi / 6
            dx, dy = c + ring * math.cos(angle), c - ring * math.sin(angle)
            if math.hypot(x - dx, y - dy) <= dot:
                return (235, 240, 245, 255 - i * 18)
        return (0, 0, 0, 0)
    return pixel


def up_down(width, height):
    """The eyelid's transition map: black along the middle line, white at the
    top and bottom edges, so the eye opens from the middle outwards."""
    def pixel(x, y):
        v = abs(y - (height - 1) / 2.0) / ((height - 1) / 2.0) * 255
        return (v, v, v)
    return pixel


def check_mark(size, base):
    def pixel(x, y):
        p = base(x, y)
        u, v = x / (size - 1.0), y / (size - 1.0)
        # Two strokes: down-right from (0.25, 0.5) to (0.42, 0.7), up to (0.76, 0.3).
        d1 = abs((v - 0.5) - (u - 0.25) * (0.2 / 0.17)) if 0.22 <= u <= 0.44 else 9
        d2 = abs((v - 0.7) + (u - 0.42) * (0.4 / 0.34)) if 0.40 <= u <= 0.78 else 9
        if min(d1, d2) < 0.07:
            return AMBER + (255,)
        return p
    return pixel


def write_ui_assets(res, png, write, glyphs):
    menu = os.path.join(res, "Textures", "MenuItems")
    write(os.path.join(menu, "LoadingScreen", "LoadingScreenBG2.png"), png(320, 180, 3, loading_background(320, 180, glyphs)))
    write(os.path.join(menu, "LoadingScreen", "Wheel2.png"), png(128, 128, 4, wheel(128)))
    write(os.path.join(res, "Textures", "Transitions", "UpDown.png"), png(64, 64, 3, up_down(64, 64)))
    write(os.path.join(menu, "Buttons", "Button.png"), png(256, 64, 4, rounded_panel(256, 64, 12, 3, PANEL, TEAL)))
    write(os.path.join(menu, "Buttons", "ButtonHover.png"),
          png(256, 64, 4, rounded_panel(256, 64, 12, 4, (40, 70, 80), AMBER)))
    box = rounded_panel(48, 48, 6, 3, PANEL, TEAL)
    write(os.path.join(menu, "CheckBox", "CheckBox.png"), png(48, 48, 4, box))
    write(os.path.join(menu, "CheckBox", "CheckBoxFilled.png"), png(48, 48, 4, check_mark(48, box)))
