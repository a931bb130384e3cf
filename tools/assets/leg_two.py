"""The sounds of the journey's second leg and of the ending scene.

The engine's loop and its stop, the blackout tripping and its reset, an
asteroid hitting the hull, the hyperdrive engaging, and the cryopod's hum and
closing in the ending scene. The two .ogg files are Ogg Vorbis, encoded by sox
(package sox, with its Vorbis support); the rest are 16-bit WAV.
"""
import math
import os

RATE = 11025


def _noise(seed):
    state = [seed]

    def next_value():
        state[0] = (state[0] * 1103515245 + 12345) & 0x7FFFFFFF
        return state[0] / 0x3FFFFFFF - 1.0
    return next_value


def _lowpass(source, k):
    """Noise smoothed by a one-pole filter: k near 0 rumbles, near 1 hisses."""
    state = [0.0]

    def next_value():
        state[0] += k * (source() - state[0])
        return state[0]
    return next_value


def _engine(t, f=40.0):
    # Whole cycles of 40, 80 and 120 Hz in a 2 s loop, so its ends meet.
    return (math.sin(2 * math.pi * f * t) + 0.5 * math.sin(4 * math.pi * f * t) +
            0.2 * math.sin(6 * math.pi * f * t)) / 1.7


def _voices(envelope):
    rumble, hiss, boom_noise = _lowpass(_noise(5), 0.05), _lowpass(_noise(9), 0.6), _lowpass(_noise(13), 0.1)

    def engine_loop(t):
        return 0.35 * _engine(t)

    def engine_stop(length):
        def voice(t):
            # The hum winds down as its pitch falls, with a last clunk.
            f = 40.0 * (1.0 - 0.7 * t / length)
            phase = 2 * math.pi * (40.0 * t - 0.35 * 40.0 * t * t / length)
            hum = (math.sin(phase) + 0.5 * math.sin(2 * phase)) / 1.5
            clunk = math.exp(-(t - 0.15) * 25.0) * math.sin(2 * math.pi * 90 * t) if t > 0.15 else 0.0
            return 0.4 * (1.0 - t / length) ** 1.5 * hum * (f > 0) + 0.4 * clunk
        return voice

    def blackout_trip(t):
        # A sharp relay snap, then the mains dropping away.
        snap = math.exp(-t * 60.0) * (0.8 * hiss() + 0.5 * math.sin(2 * math.pi * 1200 * t))
        drop = envelope(t, 0.01, 1.2) * math.sin(2 * math.pi * (120 - 80 * t) * t)
        return 0.6 * snap + 0.35 * drop

    def blackout_reset(t):
        # The mains coming back: a rising whine and a relay at the top.
        f = 200.0 + 500.0 * min(t, 1.0)
        whine = math.sin(2 * math.pi * (200.0 * t + 250.0 * min(t, 1.0) ** 2))
        relay = math.exp(-(t - 1.0) * 50.0) * hiss() if t > 1.0 else 0.0
        return 0.3 * envelope(t, 0.3, 1.5) * whine * (f > 0) + 0.5 * relay

    def asteroid_hit(t):
        boom = math.sin(2 * math.pi * (60 - 30 * t) * t)
        return 0.9 * envelope(t, 0.005, 1.6) * (0.6 * boom + 3.0 * boom_noise())

    def hyperdrive(t):
        # A sweep rising over two octaves under a swelling rush of air.
        phase = 2 * math.pi * (110.0 * t + 110.0 * t * t / 2.5 * 1.5)
        return envelope(t, 1.2, 2.5) * (0.35 * math.sin(phase) + 1.5 * rumble())

    def cryopod(t):
        # A soft hum with a slow breath; whole cycles in 2 s.
        return 0.2 * (math.sin(2 * math.pi * 60 * t) + 0.3 * math.sin(2 * math.pi * 180 * t)) * \
            (0.75 + 0.25 * math.sin(math.pi * t))

    def cryopod_close(t):
        seal = 0.6 * envelope(t, 0.02, 0.7) * hiss()
        thud = math.exp(-(t - 0.7) * 14.0) * math.sin(2 * math.pi * 70 * t) if t > 0.7 else 0.0
        return seal + 0.7 * thud

    return [("EngineLoop.ogg", 2.0, engine_loop), ("EngineStop.wav", 2.5, engine_stop(2.5)),
            ("EngineStop.ogg", 2.5, engine_stop(2.5)), ("BlackoutTrip.wav", 1.2, blackout_trip),
            ("BlackoutReset.wav", 1.5, blackout_reset), ("AsteroidHit.wav", 1.6, asteroid_hit),
            ("Hyperdrive.wav", 2.5, hyperdrive), ("Cryopod.wav", 2.0, cryopod),
            ("CryoPod_Close_SFX.wav", 1.4, cryopod_close)]


def write_leg_two_sounds(res, write, wav, ogg, envelope):
    """Writes the sounds under Resources/Sounds/Milestone3. Without sox the
    .ogg files are left as they are, with one line saying so."""
    folder = os.path.join(res, "Sounds", "Milestone3")
    for name, seconds, voice in _voices(envelope):
        samples = [voice(i / RATE) for i in range(int(seconds * RATE))]
        if name.endswith(".ogg"):
            data = ogg(samples, RATE)
            if data is None:
                print("leg two: sox is missing, so " + name + " is not written")
                continue
        else:
            data = wav(samples, RATE)
        write(os.path.join(folder, name), data)


# ---------------------------------------------------------------- scenes

TYPE_IDS = {"BlackoutResetTag": 0x6415A6CC115EB2C5, "CockpitTag": 0xCE373EA4FC5D14BE,
            "GameCompleteTag": 0x91BA02D0781535C2}

UI = "Resources\\Textures\\UI\\"
JOURNEY_COMPLETE = "JourneyComplete.png"
CRYO_WINDOW = "CryoWindow.png"

# The two cortex switches the blackout asks for, on the corridor-side walls
# inside the office and the lounge (facing +x, beside each room's door). The
# cockpit's switch, which leg 2 uses too, is the flight console's (ship_machines).
CORTEX_SWITCHES = [("Office Cortex", (1.72, 1.4, -4.2)), ("Lounge Cortex", (1.72, 1.4, -13.4))]


def _vec(x, y, z):
    return {"x": x, "y": y, "z": z}


def add_leg_two(s, switch_mesh):
    """The game scene's switches of the second leg and its closing picture.
    switch_mesh() gives the lever's mesh component."""
    for label, (x, y, z) in CORTEX_SWITCHES:
        s.add("Cortex Switch", [("Transform", {"Position": _vec(x, y, z)}), ("Name", {"Entity Name": label + " Switch"}),
                                switch_mesh(),
                                ("Switch", {"switchState": False, "enabled": False, "name": label,
                                            "action": "Reset"}),
                                ("BlackoutResetTag", None)])
    # The journey's end: faded in over the HUD and the game-over page when the
    # game is completed; once it is in, the ending scene follows. It is there
    # (clear) all along, so it lies under the pause page (60), whose buttons
    # it would otherwise keep from the mouse.
    s.add("Game Complete Picture", [s.ui(0.0, 0.0, 0.0, 0.0, 58.0, "StretchStretch"),
                                    s.sprite(UI + JOURNEY_COMPLETE, (1.0, 1.0, 1.0, 0.0)),
                                    ("SpriteFadeIn", {"Fade In Duration": 3.0, "Hold": True, "Hold Duration": 0.5,
                                                      "Starting Alpha": 0.0, "Ending Alpha": 1.0}),
                                    ("GameCompleteTag", None)])


def add_ending(s, page_id, light_extras):
    """The ending scene's pictures and lights. The cryopod's window (a child
    of the ending page) fades out, the ship's two lamps dim while the ship AI
    speaks, and the closing picture fades in."""
    window = page_id + 1
    s.add("Ending Picture", [s.ui(0.0, 0.0, 0.0, 0.0, 1.0, "StretchStretch"), s.sprite(UI + CRYO_WINDOW),
                             ("SpriteFadeOut", {"Fade Out Duration": 4.0, "Hold": False, "Hold Duration": 0.0,
                                                "Starting Alpha": 1.0, "Ending Alpha": 0.0}),
                             ("Parent", {"m_ParentID": page_id})], window)
    s.add("Ending Page", [s.ui(0.0, 0.0, 0.0, 0.0, 0.5, "StretchStretch"), ("Children", {"m_ChildrenID": [window]})],
          page_id)
    for i, (x, colour) in enumerate([(-2.0, (0.60, 0.90, 1.00)), (2.0, (1.00, 0.92, 0.80))]):
        c = {"r": colour[0], "g": colour[1], "b": colour[2], "a": 1.0}
        s.add("Ship Light", [("Transform", {"Position": _vec(x, 2.6, 0.0)}),
                             ("Name", {"Entity Name": "Cryo Bay Lamp %d" % (i + 1)}),
                             ("Light", {"LightType": "Point", "Intensity": 6.0, "Range": 8.0, "Active": True,
                                        "Color": c})] + light_extras(c, 6.0))


def journey_complete_picture(text_mask, png):
    """A dark page in the screen's proportions with the words across it."""
    lit, tw, th = text_mask(["JOURNEY COMPLETE"], 2)
    w, h = 320, 180
    ox, oy = (w - tw) // 2, (h - th) // 2

    def pixel(x, y):
        return (235, 200, 120) if (x - ox, y - oy) in lit else (8, 10, 16)
    return png(w, h, 3, pixel)


def cryo_window_picture(png):
    """The view through the cryopod's closing lid: frosted blue glass in a dark frame."""
    w, h = 160, 90

    def pixel(x, y):
        dx, dy = (x - w / 2.0) / (w * 0.42), (y - h / 2.0) / (h * 0.40)
        inside = dx * dx + dy * dy
        if inside > 1.0:
            return (18, 22, 30)
        frost = int(40 * (1.0 - inside))
        return (60 + frost, 110 + frost, 150 + frost)
    return png(w, h, 3, pixel)
