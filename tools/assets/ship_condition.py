"""The ship's condition: burst-able pipes, the repair tool, the ship's lights and
emergency lights, the ship record, the cockpit AI and bar graphs, the asteroids,
the map, and their sounds, models and materials.

write_condition_assets makes the files; add_ship_condition adds the entities to
the game scene after the hull (ship_hull.add_ship_hull).
"""

import math
import os

import ship_map as ship_map_picture

M3 = "Resources\\Sounds\\Milestone3\\"
BURST_SOUND = M3 + "Pipes\\PipeBurstOneShot.wav"
HISS_SOUND = M3 + "Pipes\\PipeHissLoop.wav"
FIX_SOUND = M3 + "Pipes\\FixPipe.wav"
SIREN_SOUND = M3 + "SirenLooped.wav"
MUSIC = M3 + "BGM_Gameplay.wav"
BROKEN_MACHINE_SOUND = M3 + "BrokenMachinePlaceholder.wav"
ENGINE_SOUND = M3 + "EngineLoop.wav"

PIPE_MODEL = "Resources\\Models\\Pipes\\Pipe.obj"
BROKEN_PIPE_MODEL = "Resources\\Models\\Pipes\\PipeBroken.obj"
PIPE_MATERIAL = "Resources\\Materials\\Pipe.material"
BROKEN_PIPE_MATERIAL = "Resources\\Materials\\PipeBroken.material"
TOOL_MODEL = "Resources\\Models\\Pipes\\RepairTool.obj"
SPHERE = "Resources\\Models\\Primitives\\Sphere.mesh"
CUBE = "Resources\\Models\\Primitives\\Cube.mesh"
HULL = "Resources\\Materials\\Hull.material"
MAP_MATERIAL = "Resources\\Materials\\ShipMap.material"
SPARK = "Resources\\Textures\\Particles\\Spark.png"

TYPE_IDS = {
    "Particles": 0x4A1F110468ADEB9B, "Overdraw": 0, "Sound": 0, "FixableObj": 0, "FixObjAnimation": 0,
    "Ship": 0, "Checkpoint": 0, "SpaceshipTag": 0, "EmergencyLightTag": 0, "IntensityInterpolation": 0,
    "ColorInterpolation": 0, "DefaultLighting": 0, "CockpitAITag": 0, "CockpitBarGraphTag": 0,
    "AsteroidInfo": 0, "AsteroidParticlesTag": 0, "EnvironmentMapMove": 0, "MapTag": 0,
}

# Burst-able pipes standing against the corridor walls: x, z. One by the
# cockpit door, the nearest to the cockpit switch where the repairs begin;
# the others along the middle of the corridor, the furthest 17 m from the
# first. So every repair step leaves a margin: walking at 5 m/s, 1.5 s to
# aim and 2 s to repair, the hull lasts 14 s or more at its worst moment,
# also when the last step bursts two pipes and the player turns to the
# second before repairing the first.
PIPES = [(1.22, -15.0), (1.22, -7.0), (1.22, 0.0), (-1.22, 2.0)]
# The riser's model is a unit cylinder (its burst edge curls out to the unit
# box); the entity's scale gives it its size, so the crosshair's box, scaled
# by it, is the drawn pipe.
PIPE_SCALE = (0.256, 3.0, 0.256)
PIPE_TINT = (0.70, 0.48, 0.28)

# Red emergency lamps, off until a blackout: x, y, z.
EMERGENCY = [(0.0, 2.6, -12.0), (0.0, 2.6, 0.0), (0.0, 2.6, 12.0), (0.0, 2.6, -20.0), (0.0, 2.6, 20.0)]

# Asteroids beyond the bow windows: centre, radius.
ASTEROIDS = [((-6.0, 2.0, -38.0), 1.6), ((5.0, -1.0, -46.0), 2.4), ((-1.0, 4.5, -55.0), 3.0),
             ((9.0, 3.0, -62.0), 2.0)]


def _load_ids(table_path):
    """The component type ids by name from the registration table."""
    names = {
        "Overdraw": "OverdrawComponent", "Sound": "SoundComponent", "FixableObj": "FixableObjComponent",
        "FixObjAnimation": "FixObjAnimationComponent", "Ship": "ShipComponent", "Checkpoint": "CheckpointComponent",
        "SpaceshipTag": "SpaceshipTag", "EmergencyLightTag": "EmergencyLightTag",
        "IntensityInterpolation": "IntensityInterpolationComponents",
        "ColorInterpolation": "ColorInterpolationComponents", "DefaultLighting": "DefaultLightingComponent",
        "CockpitAITag": "CockpitAITag", "CockpitBarGraphTag": "CockpitBarGraphTag",
        "AsteroidInfo": "AsteroidInfoComponent", "AsteroidParticlesTag": "AsteroidParticlesTag",
        "EnvironmentMapMove": "EnvironmentMapMoveComponent", "MapTag": "MapTag",
        "Particles": "ParticleSystemComponent",
    }
    by_type = {}
    with open(table_path) as f:
        for line in f:
            if line.startswith("#"):
                continue
            cols = line.rstrip("\n").split("\t")
            if len(cols) > 5:
                by_type[cols[1]] = int(cols[5], 16)
    for key, type_name in names.items():
        TYPE_IDS[key] = by_type[type_name]


_load_ids(os.path.join(os.path.dirname(__file__), "..", "..", "tests", "registration", "data", "components.tsv"))


# ---------------------------------------------------------------- files
def _cylinder_obj(name, radius, height, segments=12, gap=None, curl=1.6):
    """A capped cylinder along y, centred on the origin; with gap (bottom, top)
    the wall between those heights is torn open on one side (the burst)."""
    lines = ["# %s" % name, "o %s" % name]
    rings = [-height / 2.0, height / 2.0] if gap is None else [-height / 2.0, gap[0], gap[1], height / 2.0]
    for y in rings:
        for i in range(segments):
            a = 2.0 * math.pi * i / segments
            r = radius
            if gap is not None and y in gap and abs(math.sin(a / 2.0)) < 0.5:
                r = radius * curl  # the torn edge curls outwards
            lines.append("v %.4f %.4f %.4f" % (r * math.cos(a), y, r * math.sin(a)))
    lines.append("v 0 %.4f 0" % (-height / 2.0))
    lines.append("v 0 %.4f 0" % (height / 2.0))
    bottom_centre = len(rings) * segments + 1
    top_centre = bottom_centre + 1
    for ring in range(len(rings) - 1):
        for i in range(segments):
            if gap is not None and ring == 1 and abs(math.sin((i + 0.5) * math.pi / segments)) < 0.5:
                continue  # the hole
            a = ring * segments + i + 1
            b = ring * segments + (i + 1) % segments + 1
            lines.append("f %d %d %d %d" % (a, a + segments, b + segments, b))
    top = (len(rings) - 1) * segments
    for i in range(segments):
        lines.append("f %d %d %d" % (bottom_centre, i + 1, (i + 1) % segments + 1))
        lines.append("f %d %d %d" % (top_centre, top + (i + 1) % segments + 1, top + i + 1))
    return "\n".join(lines) + "\n"


def _tool_obj():
    """The repair tool: a wrench, a handle with an open jaw at its end."""
    boxes = [((0.0, 0.0, 0.0), (0.03, 0.03, 0.30)), ((0.0, 0.0, -0.17), (0.09, 0.03, 0.05)),
             ((-0.035, 0.0, -0.21), (0.02, 0.03, 0.05)), ((0.035, 0.0, -0.21), (0.02, 0.03, 0.05))]
    lines = ["# Repair tool", "o RepairTool"]
    faces = [(1, 2, 3, 4), (5, 8, 7, 6), (1, 5, 6, 2), (2, 6, 7, 3), (3, 7, 8, 4), (4, 8, 5, 1)]
    for n, ((cx, cy, cz), (sx, sy, sz)) in enumerate(boxes):
        for dz in (sz / 2.0, -sz / 2.0):
            for dx, dy in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                lines.append("v %.4f %.4f %.4f" % (cx + dx * sx / 2.0, cy + dy * sy / 2.0, cz + dz))
        base = n * 8
        for f in faces:
            lines.append("f " + " ".join(str(base + i) for i in f))
    return "\n".join(lines) + "\n"


def _tone_sounds(rate, envelope):
    """The voices of the condition's sounds, by file."""
    def noise(seed):
        state = [seed]

        def next_value():
            state[0] = (state[0] * 1103515245 + 12345) & 0x7FFFFFFF
            return state[0] / 0x3FFFFFFF - 1.0
        return next_value

    burst_noise, hiss_noise, machine_noise = noise(11), noise(23), noise(37)

    def burst(t):
        bang = math.exp(-t * 18.0) * math.sin(2 * math.pi * 70 * t)
        return 0.8 * envelope(t, 0.002, 0.9) * (0.6 * bang + 0.5 * burst_noise() * math.exp(-t * 4.0))

    def hiss(t):
        # Steady noise; the loop's ends meet because it never changes level.
        return 0.25 * hiss_noise()

    def fix(t):
        ring = math.sin(2 * math.pi * 1900 * t) + 0.5 * math.sin(2 * math.pi * 3100 * t)
        return 0.5 * envelope(t, 0.001, 0.18) * ring / 1.5

    def siren(t):
        # Two whole sweeps in the 2.0 s loop.
        f = 600 + 300 * math.sin(2 * math.pi * t)
        phase = 2 * math.pi * (600 * t - 300 / (2 * math.pi) * math.cos(2 * math.pi * t))
        return 0.45 * math.sin(phase) if f > 0 else 0.0

    def machine(t):
        hum = math.sin(2 * math.pi * 55 * t) + 0.4 * math.sin(2 * math.pi * 110 * t)
        return 0.3 * (hum / 1.4 + 0.3 * machine_noise() * (1 + math.sin(2 * math.pi * 4 * t)) / 2)

    def engine(t):
        return 0.3 * (math.sin(2 * math.pi * 40 * t) + 0.5 * math.sin(2 * math.pi * 80 * t) +
                      0.2 * math.sin(2 * math.pi * 120 * t)) / 1.7

    def gameplay_music(t):
        chords = [[45, 52, 57], [41, 48, 53], [43, 50, 55], [40, 47, 52]]
        chord = chords[int(t / 2.0) % 4]
        x = sum(math.sin(2 * math.pi * 440.0 * 2 ** ((n - 69) / 12.0) * t) for n in chord) / 3.0
        return 0.25 * x * (0.6 + 0.4 * math.sin(math.pi * (t % 2.0) / 2.0))

    return [(BURST_SOUND, 0.9, burst), (HISS_SOUND, 1.0, hiss), (FIX_SOUND, 0.18, fix), (SIREN_SOUND, 2.0, siren),
            (BROKEN_MACHINE_SOUND, 1.0, machine), (ENGINE_SOUND, 1.0, engine), (MUSIC, 8.0, gameplay_music)]


def _path(res, resource):
    return os.path.join(res, *resource.split("\\")[1:])


def write_condition_assets(res, write, wav, rate, envelope, png, material_text):
    for resource, seconds, voice in _tone_sounds(rate, envelope):
        write(_path(res, resource), wav([voice(i / rate) for i in range(int(seconds * rate))]))
    radius = 0.5 / 1.6  # the curled edge reaches 0.5
    write(_path(res, PIPE_MODEL), _cylinder_obj("Pipe", radius, 1.0))
    write(_path(res, BROKEN_PIPE_MODEL), _cylinder_obj("PipeBroken", radius, 1.0, gap=(-0.05 / 3.0, 0.25 / 3.0)))
    write(_path(res, TOOL_MODEL), _tool_obj())
    folder = os.path.join(res, "Textures", "Materials")
    # The pipe: plain copper; burst: scorched, with a hot glow.
    write(os.path.join(folder, "Pipe_Albedo.png"), png(8, 8, 3, lambda x, y: (196, 128, 80)))
    write(os.path.join(folder, "PipeBroken_Albedo.png"),
          png(16, 16, 3, lambda x, y: (90, 50, 30) if (x * 7 + y * 3) % 5 else (40, 25, 15)))
    write(os.path.join(folder, "PipeBroken_Emission.png"), png(4, 4, 3, lambda x, y: (255, 90, 20)))
    write(os.path.join(res, "Materials", "Pipe.material"),
          material_text("Hull", False).replace("Hull_Albedo", "Pipe_Albedo"))
    write(os.path.join(res, "Materials", "PipeBroken.material"),
          material_text("Hull", True).replace("Hull_Albedo", "PipeBroken_Albedo")
          .replace("Hull_Emission", "PipeBroken_Emission"))
    # The map's pictures are the scene generator's (ship_map.py, drawn with its font).
    write(os.path.join(res, "Materials", "ShipMap.material"),
          material_text("Hull", True).replace("Hull_Albedo", "ShipMap_Albedo")
          .replace("Hull_Emission", "ShipMap_Emission"))


# ---------------------------------------------------------------- scene
def _v(x, y, z):
    return {"x": x, "y": y, "z": z}


def _c(r, g, b, a=1.0):
    return {"r": r, "g": g, "b": b, "a": a}


def _particles(s, tint, active, spread, speed, offset=(0.0, 0.0, 0.0)):
    return ("Particles", {
        "renderMode": 0, "SpriteID          ": s.texture(SPARK),
        "SizeOfParticles": _v(0.06, 0.06, 0.06), "SizeOfParticlesMin": 0.02, "SizeOfParticlesMax": 0.08,
        "MinParticleColor     ": _c(*tint), "MaxParticleColor     ": _c(1.0, 1.0, 0.8),
        "velocity           ": _v(0.0, -speed, 0.0), "Min_velocityRandomLimit": _v(-spread, -spread, -spread),
        "Max_velocityRandomLimit": _v(spread, spread, spread), "Offset              ": _v(*offset),
        "Min_OffsetRandomLimit   ": _v(-0.05, -0.05, -0.05), "Max_OffsetRandomLimit   ": _v(0.05, 0.05, 0.05),
        "EndingSize     ": _v(1.0, 1.0, 1.0), "lifetime   ": 1.0, "Minlifetime   ": 0.3, "Maxlifetime   ": 1.0,
        "burst        ": True, "burstAmount        ": 4.0, "delay        ": 0.05, "active        ": active})


def sparks(s, offset=(0.0, 0.0, 0.0)):
    """Orange sparks, off until a system turns them on: a burst pipe's, the gauge needle's."""
    return _particles(s, (1.0, 0.6, 0.2), False, 1.0, 1.5, offset)


def _add_sound(s, path):
    if path not in s.sounds:
        s.sounds.append(path)
    return s.ids.of(path)


def _light_extras(colour, intensity):
    return [("SpaceshipTag", None), ("IntensityInterpolation", {}), ("ColorInterpolation", {}),
            ("DefaultLighting", {"Default Color": colour, "Default Intensity": intensity})]


def _make_ship_lights(s, types):
    """The hull's lamps become ship lights: tagged, with their interpolations and defaults."""
    for group in s.groups:
        name, names, entities = group
        if name != "Ship Light" or "SpaceshipTag" in names:
            continue
        names.extend(n for n, _ in _light_extras(None, 0.0))
        for entity in entities:
            light = next(c for c in entity["ComponentsData"] if c["GUID"] == types["Light"])
            for type_name, values in _light_extras(light["Color"], light["Intensity"]):
                data = {"GUID": types[type_name]}
                data.update(values or {})
                entity["ComponentsData"].append(data)


def _player_position(s, types, player_id):
    for _, _, entities in s.groups:
        for entity in entities:
            if entity["EntityID"] == player_id:
                for c in entity["ComponentsData"]:
                    if c["GUID"] == types["Transform"]:
                        p = c["Position"]
                        return p["x"], p["y"], p["z"]
    return 0.0, 0.0, 0.0


def add_ship_condition(s, types, player_id=0, head_id=2):
    """Adds the condition's entities; the repair tool becomes a child of the player, the map of its head."""
    _make_ship_lights(s, types)
    for x, y, z in EMERGENCY:
        s.add("Emergency Light", [("Transform", {"Position": _v(x, y, z)}), ("Name", {"Entity Name": "Emergency Lamp"}),
                                  ("Light", {"LightType": "Point", "Intensity": 6.0, "Range": 9.0,
                                             "Color": _c(1.0, 0.1, 0.05), "Active": False}),
                                  ("EmergencyLightTag", None)])
    hiss = _add_sound(s, HISS_SOUND)
    for x, z in PIPES:
        mesh = s.mesh(PIPE_MODEL, PIPE_MATERIAL)
        mesh[1]["color"] = _c(*PIPE_TINT)
        s.add("Fixable Pipe", [
            ("Transform", {"Position": _v(x, 1.5, z), "Scale": _v(*PIPE_SCALE)}),
            ("Name", {"Entity Name": "Corridor Riser Pipe"}), mesh,
            ("FixableObj", {"BrokenMeshID": s.model(BROKEN_PIPE_MODEL),
                            "BrokenMatID": s.material(BROKEN_PIPE_MATERIAL),
                            "fix_time": 2.0, "dmg_per_sec": 2.0, "heal_per_obj": 25.0}),
            ("Overdraw", {"overdrawColor": _c(1.0, 0.45, 0.1, 0.0)}),
            sparks(s),
            ("Sound", {"SoundID": hiss, "Is3D": True, "Loop": True, "MinDistance": 1.0, "MaxDistance": 12.0,
                       "SoundVolume": 0.8})])
    # The ship itself: full health, cruising, with its fixed-step timer. It
    # takes the place (and the id) of a plain ship record made before it.
    ship_id = None
    for group in s.groups:
        if group[1] == ["Name", "Ship"] and group[2]:
            ship_id = group[2].pop()["EntityID"]
            s.used_ids.discard(ship_id)
    s.groups = [group for group in s.groups if group[2]]
    s.add("Ship", [("Name", {"Entity Name": "Ship"}),
                   ("Ship", {"health": 100.0, "maxHealth": 100.0, "constantDmg": 0.0, "speed": 0.25,
                             "progress": 0.0, "isActive": True}),
                   ("Checkpoint", {}), ("Timer", {})], ship_id)
    s.add("Sky", [("Name", {"Entity Name": "Sky Motion"}), ("EnvironmentMapMove", {"ShipSpeeding": False,
                                                                                "ShipMove": True})])
    # The cockpit AI floats over the console; bar graphs stand on it.
    ai = s.mesh(SPHERE, HULL)
    ai[1]["color"] = _c(0.0, 1.0, 0.392)
    s.add("Cockpit AI", [("Transform", {"Position": _v(0.0, 1.75, -22.3), "Scale": _v(0.3, 0.3, 0.3)}),
                         ("Name", {"Entity Name": "Ship AI"}), ai, ("CockpitAITag", None)])
    for i in range(8):
        bar = s.mesh(CUBE, HULL)
        bar[1]["color"] = _c(0.3, 0.8 - 0.05 * i, 1.0)
        s.add("Cockpit Bar Graph", [("Transform", {"Position": _v(-3.3 + i * 0.22 if i < 4 else 2.6 + (i - 4) * 0.22,
                                                                      1.2, -22.75),
                                                   "Scale": _v(0.15, 0.3 + 0.05 * (i % 3), 0.12)}),
                                    ("Name", {"Entity Name": "Bar Graph"}), bar, ("CockpitBarGraphTag", None)])
    # Asteroids beyond the bow, hidden until the asteroid field; their dust emitters.
    for (x, y, z), r in ASTEROIDS:
        rock = s.mesh(SPHERE, HULL)
        rock[1].update({"color": _c(0.42, 0.38, 0.34), "Active": False})
        s.add("Asteroid", [("Transform", {"Position": _v(x, y, z), "Scale": _v(r, r * 0.8, r)}),
                           ("Name", {"Entity Name": "Asteroid"}), rock,
                           ("RigidBody", {"IsKinematic": True, "InvMass": 0.0}),
                           ("AsteroidInfo", {"Default Position": _v(x, y, z), "Is Active": False})])
    for x, z in ((-4.0, -40.0), (4.0, -50.0)):
        s.add("Asteroid Dust", [("Transform", {"Position": _v(x, 1.5, z)}), ("Name", {"Entity Name": "Asteroid Dust"}),
                                _particles(s, (0.6, 0.55, 0.5), False, 2.0, 0.0), ("AsteroidParticlesTag", None)])
    # In the player's hands: the repair tool (shown while repairing) and the map (Tab).
    tool = s.mesh(TOOL_MODEL, HULL)
    tool[1].update({"color": _c(0.75, 0.75, 0.8), "Active": False, "CastShadows": False})
    # A child's scene position is a world position (the first hierarchy pass
    # makes it relative to the player), so the tool's place in the hand is
    # given from where the player stands.
    px, py, pz = _player_position(s, types, player_id)
    tool_id = s.add("Repair Tool", [("Transform", {"Position": _v(px + 0.22, py + 0.55, pz - 0.45)}),
                                    ("Name", {"Entity Name": "Repair Tool"}), tool,
                                    ("Parent", {"m_ParentID": player_id}), ("FixObjAnimation", {})])
    # The map is held before the eyes: a child of the head, so it turns with the view.
    ship_map = s.mesh(CUBE, MAP_MATERIAL)
    ship_map[1].update({"Active": False, "CastShadows": False, "color": _c(0.15, 0.15, 0.15)})
    map_id = s.add("Ship Map", [("Transform", {"Position": _v(*ship_map_picture.MAP_OFFSET),
                                               "Scale": _v(*ship_map_picture.MAP_SIZE)}),
                                ("Name", {"Entity Name": "Ship Map"}), ship_map,
                                ("Parent", {"m_ParentID": head_id}), ("MapTag", None)])
    for group in s.groups:
        for entity in group[2]:
            if entity["EntityID"] == player_id:
                for c in entity["ComponentsData"]:
                    if c["GUID"] == types["Children"]:
                        c["m_ChildrenID"].append(tool_id)
            if entity["EntityID"] == head_id:
                for c in entity["ComponentsData"]:
                    if c["GUID"] == types["Children"]:
                        c["m_ChildrenID"].append(map_id)
