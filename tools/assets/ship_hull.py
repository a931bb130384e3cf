"""The ship's floor plan: rooms, the openings between them, windows, lights and props.

The tables below are the layout that the machines, doors and puzzles of the
later gameplay fill; add_ship_hull turns them into entities of a scene. Units are metres; x runs to starboard,
y up, and the bow lies towards -z (the way the player faces at the start).

Each room is a box on the deck (y = 0): a floor slab, a ceiling slab and four
walls standing inside its outline. Two rooms that touch share an edge; a door
on that edge cuts the same gap into the walls of both. Walls, floors, sills
and props carry box colliders (static, their bounds authored around the
entity's position); ceilings, lintels and pipes are out of reach and carry
none. The pieces with colliders and those without fall into two archetypes,
each kept under the 128 entities an archetype holds.
"""

CUBE = "Resources\\Models\\Primitives\\Cube.mesh"
HULL = "Resources\\Materials\\Hull.material"
LAMP = "Resources\\Materials\\HullLamp.material"
# The consoles' screens glow dimly (their emission is a dark readout) over a dark face.
SCREEN = "Resources\\Materials\\ConsoleScreen.material"
SCREEN_TINT = (0.12, 0.16, 0.2)

# Type ids the hull needs beyond the scene generator's own table.
TYPE_IDS = {
    "CollisionObject": 0x38F8BA69D4AFA5D7, "RigidBody": 0x416D8F38285E18FB, "Timer": 0x5A451C55F228F523,
}

WALL = 0.2          # wall and slab thickness
HEIGHT = 3.0        # deck to ceiling
DOOR_HEIGHT = 2.3   # top of a door opening
ARCHETYPE_ROWS = 128

# name, centre (x, z), size (x, z), floor tint, wall tint, light colour
ROOMS = [
    ("Cockpit", (0.0, -20.0), (10.0, 8.0), (0.16, 0.18, 0.24), (0.55, 0.60, 0.72), (0.55, 0.70, 1.00)),
    ("Corridor", (0.0, 0.0), (3.0, 32.0), (0.20, 0.20, 0.22), (0.62, 0.63, 0.66), (1.00, 0.92, 0.80)),
    ("Cryo Bay", (0.0, 20.0), (10.0, 8.0), (0.18, 0.22, 0.26), (0.70, 0.80, 0.86), (0.60, 0.90, 1.00)),
    ("UV Farm", (-7.5, 9.0), (12.0, 10.0), (0.24, 0.18, 0.12), (0.55, 0.66, 0.52), (0.75, 1.00, 0.70)),
    ("Machine Room", (-7.5, -7.0), (12.0, 14.0), (0.20, 0.19, 0.18), (0.62, 0.56, 0.50), (1.00, 0.72, 0.45)),
    ("Engine Room", (7.5, 9.0), (12.0, 10.0), (0.18, 0.18, 0.16), (0.66, 0.62, 0.45), (1.00, 0.90, 0.50)),
    ("Office", (6.5, -2.0), (10.0, 6.0), (0.26, 0.22, 0.20), (0.72, 0.70, 0.66), (1.00, 0.97, 0.92)),
    ("Lounge", (6.5, -11.0), (10.0, 8.0), (0.28, 0.20, 0.18), (0.70, 0.60, 0.56), (1.00, 0.82, 0.62)),
]

# Door openings between two rooms that share an edge: room, room, the centre
# of the door along that edge (z on an edge along z, x on one along x), width.
DOORS = [
    ("Cryo Bay", "Corridor", 0.0, 2.0),
    ("Corridor", "Cockpit", 0.0, 2.0),
    ("Corridor", "UV Farm", 9.0, 2.0),
    ("Corridor", "Machine Room", -6.0, 2.0),
    ("Corridor", "Engine Room", 9.0, 2.0),
    ("Corridor", "Office", -2.0, 2.0),
    ("Corridor", "Lounge", -11.0, 2.0),
]

# Windows onto the star field: room, wall (bow, stern, port, starboard), centre
# along the wall, width, sill height, top.
WINDOWS = [
    ("Cockpit", "bow", -3.0, 2.2, 0.9, 2.5),
    ("Cockpit", "bow", 0.0, 2.2, 0.9, 2.5),
    ("Cockpit", "bow", 3.0, 2.2, 0.9, 2.5),
    ("Cockpit", "port", -21.0, 2.0, 1.0, 2.4),
    ("Cockpit", "starboard", -21.0, 2.0, 1.0, 2.4),
    ("Lounge", "starboard", -11.0, 3.0, 1.0, 2.4),
]

# Props that tell a room by its look: room, name, centre (x, y, z), size, tint.
PROPS = [
    ("Cockpit", "Flight Console", (0.0, 0.5, -22.6), (7.0, 1.0, 1.0), (0.30, 0.34, 0.42)),
    ("Cockpit", "Pilot Seat", (-1.5, 0.5, -20.5), (0.8, 1.0, 0.8), (0.55, 0.20, 0.18)),
    ("Cockpit", "Co-pilot Seat", (1.5, 0.5, -20.5), (0.8, 1.0, 0.8), (0.55, 0.20, 0.18)),
    ("Cryo Bay", "Cryo Pod", (-3.3, 1.1, 23.0), (1.3, 2.2, 1.2), (0.75, 0.86, 0.92)),
    ("Cryo Bay", "Cryo Pod", (-1.1, 1.1, 23.0), (1.3, 2.2, 1.2), (0.75, 0.86, 0.92)),
    ("Cryo Bay", "Cryo Pod", (1.1, 1.1, 23.0), (1.3, 2.2, 1.2), (0.75, 0.86, 0.92)),
    ("Cryo Bay", "Cryo Pod", (3.3, 1.1, 23.0), (1.3, 2.2, 1.2), (0.75, 0.86, 0.92)),
    ("Cryo Bay", "Cryo Console", (4.2, 0.6, 18.0), (1.0, 1.2, 2.4), (0.25, 0.35, 0.45)),
    ("UV Farm", "Planter", (-10.0, 0.4, 9.0), (2.0, 0.8, 7.0), (0.30, 0.50, 0.20)),
    ("UV Farm", "Planter", (-6.0, 0.4, 9.0), (2.0, 0.8, 7.0), (0.30, 0.50, 0.20)),
    # The machine room's machines and the generator are ship_machines' own.
    ("Machine Room", "Workbench", (-5.5, 0.5, -13.0), (4.0, 1.0, 1.2), (0.45, 0.35, 0.25)),
    ("Engine Room", "Fuel Rack", (5.0, 0.8, 13.0), (4.0, 1.6, 1.0), (0.70, 0.30, 0.15)),
    ("Office", "Desk", (8.0, 0.4, -2.0), (2.5, 0.8, 1.2), (0.45, 0.32, 0.22)),
    ("Office", "Cabinet", (11.0, 1.0, -4.4), (0.8, 2.0, 0.8), (0.40, 0.42, 0.46)),
    ("Lounge", "Sofa", (9.0, 0.45, -11.0), (1.2, 0.9, 4.0), (0.45, 0.25, 0.30)),
    ("Lounge", "Table", (6.0, 0.35, -11.0), (1.5, 0.7, 1.5), (0.40, 0.30, 0.22)),
]

# Glowing panels on the props (screens, pod windows, machine lamps): room,
# name, centre, size. They carry no collider; the prop behind them does.
GLOWS = [
    ("Cockpit", "Console Screen", (-2.2, 1.05, -22.6), (1.6, 0.1, 0.7)),
    ("Cockpit", "Console Screen", (0.0, 1.05, -22.6), (1.6, 0.1, 0.7)),
    ("Cockpit", "Console Screen", (2.2, 1.05, -22.6), (1.6, 0.1, 0.7)),
    ("Cryo Bay", "Pod Window", (-3.3, 1.3, 22.36), (0.7, 1.2, 0.05)),
    ("Cryo Bay", "Pod Window", (-1.1, 1.3, 22.36), (0.7, 1.2, 0.05)),
    ("Cryo Bay", "Pod Window", (1.1, 1.3, 22.36), (0.7, 1.2, 0.05)),
    ("Cryo Bay", "Pod Window", (3.3, 1.3, 22.36), (0.7, 1.2, 0.05)),
    ("Cryo Bay", "Console Screen", (3.66, 1.0, 18.0), (0.05, 0.5, 1.6)),
    ("UV Farm", "Grow Lamp", (-10.0, 2.6, 9.0), (1.2, 0.1, 6.0)),
    ("UV Farm", "Grow Lamp", (-6.0, 2.6, 9.0), (1.2, 0.1, 6.0)),
    ("Office", "Desk Screen", (8.0, 1.05, -2.4), (0.9, 0.5, 0.05)),
]

# Pipe runs along the corridor walls: x, height, tint.
PIPES = [(-1.2, 2.55, (0.72, 0.45, 0.25)), (-1.2, 2.3, (0.50, 0.55, 0.60)),
         (1.2, 2.55, (0.72, 0.45, 0.25)), (1.2, 2.3, (0.50, 0.55, 0.60))]

SIDES = ("bow", "stern", "port", "starboard")  # -z, +z, -x, +x


def room_rect(room):
    _, (cx, cz), (w, d) = room[0], room[1], room[2]
    return cx - w / 2.0, cx + w / 2.0, cz - d / 2.0, cz + d / 2.0


def shared_edge(a, b):
    """The side of room a (and the opposite one of b) on which the two touch."""
    ax0, ax1, az0, az1 = room_rect(a)
    bx0, bx1, bz0, bz1 = room_rect(b)
    if abs(ax0 - bx1) < 1e-6:
        return "port", "starboard"
    if abs(ax1 - bx0) < 1e-6:
        return "starboard", "port"
    if abs(az0 - bz1) < 1e-6:
        return "bow", "stern"
    if abs(az1 - bz0) < 1e-6:
        return "stern", "bow"
    raise ValueError("rooms %s and %s share no edge" % (a[0], b[0]))


def openings_of(rooms):
    """Per (room, side): the openings (centre, width, bottom, top) cut into that wall."""
    cuts = {(r[0], side): [] for r in rooms for side in SIDES}
    by_name = {r[0]: r for r in rooms}
    for a, b, centre, width in DOORS:
        side_a, side_b = shared_edge(by_name[a], by_name[b])
        cuts[(a, side_a)].append((centre, width, 0.0, DOOR_HEIGHT))
        cuts[(b, side_b)].append((centre, width, 0.0, DOOR_HEIGHT))
    for room, side, centre, width, sill, top in WINDOWS:
        cuts[(room, side)].append((centre, width, sill, top))
    return cuts


def box(s, name, centre, size, tint, solid, shadows=False, material=HULL):
    """One box piece: the cube model scaled to the size, and when solid a static box collider."""
    x, y, z = centre
    sx, sy, sz = size
    mesh = s.mesh(CUBE, material)
    mesh[1].update({"color": {"r": tint[0], "g": tint[1], "b": tint[2], "a": 1.0}, "CastShadows": shadows})
    parts = [("Transform", {"Position": {"x": x, "y": y, "z": z}, "Scale": {"x": sx, "y": sy, "z": sz}}),
             ("Name", {"Entity Name": name}), mesh]
    if solid:
        half = {"x": sx / 2.0, "y": sy / 2.0, "z": sz / 2.0}
        parts.append(("CollisionObject", {"Type": "CUBOID", "DoubleSided": True, "IsStatic": True,
                                          "Bounds": {"mMin": {k: -v for k, v in half.items()}, "mMax": half}}))
        return s.add("Hull", parts)
    return s.add("Hull Trim", parts)


def wall(s, room, side, rect, cuts, tint):
    """The wall of one side, cut by its openings: full-height pieces between them, a
    sill under each window and a lintel over each opening."""
    x0, x1, z0, z1 = rect
    along_x = side in ("bow", "stern")
    if along_x:
        lo, hi = x0, x1
        fixed = z0 + WALL / 2.0 if side == "bow" else z1 - WALL / 2.0
    else:
        lo, hi = z0 + WALL, z1 - WALL  # the bow and stern walls hold the corners
        fixed = x0 + WALL / 2.0 if side == "port" else x1 - WALL / 2.0

    def piece(name, a, b, bottom, top, solid):
        if b - a < 1e-6 or top - bottom < 1e-6:
            return
        mid, length = (a + b) / 2.0, b - a
        centre = (mid, (bottom + top) / 2.0, fixed) if along_x else (fixed, (bottom + top) / 2.0, mid)
        size = (length, top - bottom, WALL) if along_x else (WALL, top - bottom, length)
        box(s, "%s %s %s" % (room, side, name), centre, size, tint, solid)

    at = lo
    for centre, width, bottom, top in sorted(cuts):
        a, b = centre - width / 2.0, centre + width / 2.0
        if a < lo - 1e-6 or b > hi + 1e-6:
            raise ValueError("an opening of %s leaves its %s wall" % (room, side))
        piece("Wall", at, a, 0.0, HEIGHT, True)
        piece("Sill", a, b, 0.0, bottom, True)
        piece("Lintel", a, b, top, HEIGHT, False)
        at = b
    piece("Wall", at, hi, 0.0, HEIGHT, True)


def add_ship_hull(s):
    """Adds every room, door, window, light, prop and pipe of the tables to scene s."""
    cuts = openings_of(ROOMS)
    lights = []
    for room in ROOMS:
        name, (cx, cz), (w, d), floor_tint, wall_tint, light = room
        rect = room_rect(room)
        box(s, name + " Floor", (cx, -WALL / 2.0, cz), (w, WALL, d), floor_tint, True)
        box(s, name + " Ceiling", (cx, HEIGHT + WALL / 2.0, cz), (w, WALL, d), floor_tint, False)
        for side in SIDES:
            wall(s, name, side, rect, cuts[(name, side)], wall_tint)
        # One lamp under the ceiling every ten metres or so of the room's length.
        count = max(1, int(round(max(w, d) / 10.0)))
        for i in range(count):
            t = (i + 0.5) / count
            lx = cx if w <= d else cx - w / 2.0 + t * w
            lz = cz if w > d else cz - d / 2.0 + t * d
            lights.append((name + " Lamp", (lx, HEIGHT - 0.35, lz), light, max(w, d) * 0.9 / count + 2.0))
    for name, position, colour, reach in lights:
        s.add("Ship Light", [("Transform", {"Position": {"x": position[0], "y": position[1], "z": position[2]}}),
                             ("Name", {"Entity Name": name}),
                             ("Light", {"LightType": "Point", "Intensity": 8.0, "Range": reach,
                                        "Color": {"r": colour[0], "g": colour[1], "b": colour[2], "a": 1.0}})])
        # The lamp's fitting, a small bright panel on the ceiling.
        box(s, name + " Fitting", (position[0], HEIGHT - 0.05, position[2]), (0.8, 0.1, 0.8), colour, False,
            material=LAMP)
    for room, name, centre, size, tint in PROPS:
        box(s, "%s %s" % (room, name), centre, size, tint, True, shadows=True)
    # A lit strip over every door, on both faces of the wall, shows the way on.
    by_name = {r[0]: r for r in ROOMS}
    for a, b, centre, width in DOORS:
        side, _ = shared_edge(by_name[a], by_name[b])
        x0, x1, z0, z1 = room_rect(by_name[a])
        edge_at = {"bow": z0, "stern": z1, "port": x0, "starboard": x1}[side]
        for offset in (-WALL - 0.02, WALL + 0.02):
            y = DOOR_HEIGHT + 0.15
            if side in ("bow", "stern"):
                centre_xyz, size = (centre, y, edge_at + offset), (width, 0.1, 0.04)
            else:
                centre_xyz, size = (edge_at + offset, y, centre), (0.04, 0.1, width)
            box(s, "%s Door Sign" % a, centre_xyz, size, (1.0, 1.0, 1.0), False, material=LAMP)
    for room, name, centre, size in GLOWS:
        screen = name.endswith("Screen")
        box(s, "%s %s" % (room, name), centre, size, SCREEN_TINT if screen else (1.0, 1.0, 1.0), False,
            material=SCREEN if screen else LAMP)
    _, _, corridor_bow, corridor_stern = room_rect(next(r for r in ROOMS if r[0] == "Corridor"))
    z0, z1 = corridor_bow + WALL, corridor_stern - WALL
    for x, y, tint in PIPES:
        box(s, "Corridor Pipe", (x, y, (z0 + z1) / 2.0), (0.14, 0.14, z1 - z0), tint, False)
    for group in s.groups:
        if len(group[2]) > ARCHETYPE_ROWS:
            raise ValueError("archetype %s holds %d entities, more than %d" % (group[0], len(group[2]),
                                                                               ARCHETYPE_ROWS))
