"""The ship's map that the player holds up while Tab (or the pad's d-pad up)
is held: the floor plan of ship_hull.ROOMS with the doors, each room named as
the objectives name it, and the machines the objectives send the player to.

write_map_textures draws it (16 pixels to the metre, the bow at the top);
MAP_SIZE is the map's size in the hand, in metres, in the picture's
proportions, and MAP_OFFSET its place before the player's eyes (in the head's
own space: it turns with the view, so it stays in sight at any pitch).
"""
import os

import ship_hull

PIXELS_PER_METRE = 16
MARGIN = 1.5            # metres of dark border round the plan
TITLE_ROWS = 48         # pixels above the plan for the title
TITLE = "SHIP MAP"

BACKGROUND = (10, 14, 30)
EDGE = (200, 215, 245)
LABEL = (255, 225, 130)
MACHINE = (240, 130, 60)
MACHINE_LABEL = (235, 240, 255)

# The machines' names on the map: as the objectives and tooltips call them.
MACHINE_NAMES = {"Soil Processor": "Processor", "Ion Converter": "Ion Converter", "Fuel Generator": "Generator"}


def _plan_bounds():
    x0 = min(cx - w / 2.0 for _, (cx, _), (w, _), _, _, _ in ship_hull.ROOMS)
    x1 = max(cx + w / 2.0 for _, (cx, _), (w, _), _, _, _ in ship_hull.ROOMS)
    z0 = min(cz - d / 2.0 for _, (_, cz), (_, d), _, _, _ in ship_hull.ROOMS)
    z1 = max(cz + d / 2.0 for _, (_, cz), (_, d), _, _, _ in ship_hull.ROOMS)
    return x0 - MARGIN, x1 + MARGIN, z0 - MARGIN, z1 + MARGIN


def picture_size():
    x0, x1, z0, z1 = _plan_bounds()
    return int(round((x1 - x0) * PIXELS_PER_METRE)), int(round((z1 - z0) * PIXELS_PER_METRE)) + TITLE_ROWS


# The map's height in the hand (metres) and its place 0.3 m before the eyes:
# about three quarters of the view's height with the game's 70 degree view.
MAP_HEIGHT = 0.32
MAP_SIZE = (MAP_HEIGHT * picture_size()[0] / picture_size()[1], MAP_HEIGHT, 0.005)
MAP_OFFSET = (0.0, -0.01, -0.3)


def _to_pixel(x, z):
    x0, _, z0, _ = _plan_bounds()
    return (x - x0) * PIXELS_PER_METRE, (z - z0) * PIXELS_PER_METRE + TITLE_ROWS


def _wrap(words, scale, width, advance_of):
    """Words in lines no wider than width pixels (a word longer than that stands alone)."""
    lines, line = [], ""
    for word in words:
        trial = (line + " " + word).strip()
        if line and advance_of(trial, scale) > width:
            lines.append(line)
            line = word
        else:
            line = trial
    if line:
        lines.append(line)
    return lines


def write_map_textures(res, folder, png, write, text_mask):
    """The map's albedo and emission pictures (the same plan) in folder."""
    import ship_machines  # (it imports the scene parts that import this)
    width, height = picture_size()
    pixels = {}

    def advance_of(text, scale):
        return len(text) * 6 * scale

    taken = []  # the rectangles (x0, y0, x1, y1) the machines and their names hold

    def text_rect(lines, scale, cx, top, bounds=None):
        _, w, h = text_mask(lines, scale)
        left = int(round(cx - w / 2.0))
        if bounds is not None:
            lo, hi = bounds
            left = max(int(lo), min(left, int(hi) - w))
        return left, int(top), left + w, int(top) + h

    def free(rect):
        return all(rect[2] <= t[0] or rect[0] >= t[2] or rect[3] <= t[1] or rect[1] >= t[3] for t in taken)

    def put_text(lines, scale, cx, top, colour, bounds=None):
        lit, _, _ = text_mask(lines, scale)
        left, top, _, _ = text_rect(lines, scale, cx, top, bounds)
        for (x, y) in lit:
            pixels[(left + x, top + y)] = colour

    rects = {}
    for name, (cx, cz), (w, d), floor, _, _ in ship_hull.ROOMS:
        px0, pz0 = _to_pixel(cx - w / 2.0, cz - d / 2.0)
        px1, pz1 = _to_pixel(cx + w / 2.0, cz + d / 2.0)
        rects[name] = (px0, pz0, px1, pz1)
        fill = tuple(min(255, int(50 + 260 * c)) for c in floor)
        for y in range(int(pz0), int(pz1)):
            for x in range(int(px0), int(px1)):
                edge = x < px0 + 3 or x >= px1 - 3 or y < pz0 + 3 or y >= pz1 - 3
                pixels[(x, y)] = EDGE if edge else fill
    # The doors: gaps in the two walls they cut, in the rooms' floor colours.
    by_name = {r[0]: r for r in ship_hull.ROOMS}
    for a, b, centre, door in ship_hull.DOORS:
        side, _ = ship_hull.shared_edge(by_name[a], by_name[b])
        ax0, ax1, az0, az1 = ship_hull.room_rect(by_name[a])
        fill = tuple(min(255, int(50 + 260 * c)) for c in by_name[a][3])
        if side in ("bow", "stern"):
            z = az0 if side == "bow" else az1
            (gx0, gz), (gx1, _) = _to_pixel(centre - door / 2.0, z), _to_pixel(centre + door / 2.0, z)
            for y in range(int(gz) - 4, int(gz) + 4):
                for x in range(int(gx0), int(gx1)):
                    pixels[(x, y)] = fill
        else:
            x = ax0 if side == "port" else ax1
            (gx, gz0), (_, gz1) = _to_pixel(x, centre - door / 2.0), _to_pixel(x, centre + door / 2.0)
            for y in range(int(gz0), int(gz1)):
                for x2 in range(int(gx) - 4, int(gx) + 4):
                    pixels[(x2, y)] = fill
    # The machines: a square each, named below it.
    machine_labels = []
    for row in ship_machines.MACHINES:  # name, model, centre, then the machine's own fields
        name, (mx, _, mz) = row[0], row[2]
        px, pz = _to_pixel(mx, mz)
        for y in range(int(pz) - 12, int(pz) + 12):
            for x in range(int(px) - 12, int(px) + 12):
                pixels[(x, y)] = MACHINE
        machine_labels.append((MACHINE_NAMES.get(name, name), px, pz))
        taken.append((px - 14, pz - 14, px + 14, pz + 14))
    for label, px, pz in machine_labels:
        room = next(r for r in rects.values() if r[0] <= px < r[2] and r[1] <= pz < r[3])
        bounds = (room[0] + 6, room[2] - 6)
        put_text([label.upper()], 2, px, pz + 18, MACHINE_LABEL, bounds)
        taken.append(text_rect([label.upper()], 2, px, pz + 18, bounds))
    # The rooms' names: across the top of each room, in as many lines as its
    # width needs; the long, narrow corridor's letters run down its length.
    for name, (cx, cz), (w, d), _, _, _ in ship_hull.ROOMS:
        px0, pz0, px1, pz1 = rects[name]
        if w * 3 < d:
            letters = list(name.upper())
            lit, _, line_h = text_mask(letters, 2)
            top = (pz0 + pz1 - line_h) / 2.0
            put_text(letters, 2, (px0 + px1) / 2.0, top, LABEL)
            continue
        bounds = (px0 + 6, px1 - 6)
        # Across the top of the room, or lower down where a machine holds the
        # top; in smaller letters where the large ones find no room.
        for scale in (3, 2):
            lines = _wrap(name.upper().split(), scale, px1 - px0 - 12, advance_of)
            top = pz0 + 12
            while True:
                rect = text_rect(lines, scale, (px0 + px1) / 2.0, top, bounds)
                if rect[3] > pz1 - 6 or free((rect[0], rect[1] - 4, rect[2], rect[3])):
                    break
                top += 4
            if rect[3] <= pz1 - 6:
                break
        put_text(lines, scale, (px0 + px1) / 2.0, top, LABEL, bounds)
    put_text([TITLE], 3, width / 2.0, 14, EDGE)

    def pixel(x, y):
        return pixels.get((x, y), BACKGROUND)

    def glow(x, y):
        # The glow at about half strength: at full strength the screen's
        # bloom washes the pale rooms and the names together.
        return tuple(int(c * 0.55) for c in pixel(x, y))
    write(os.path.join(folder, "ShipMap_Albedo.png"), png(width, height, 3, pixel))
    write(os.path.join(folder, "ShipMap_Emission.png"), png(width, height, 3, glow))
