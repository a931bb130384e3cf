"""The machines, doors, switches and mini-games of the ship.

In the machine room: the soil processor that makes three soil cubes from a
charged battery (started by the light puzzle beside it) and the ion converter
that makes a battery from a food crate (started by the gauge puzzle on its
front). In the engine room: the generator that makes a fuel cell from a
charged battery, started with the use key. Each machine has an input
receptacle and an output per cube of a run on stands before its front, with a
lamp that blinks while a product lies at the first. The doors off the
corridor have sliding leaves: the farm's stays open, the machine and engine
rooms' open when the player comes near, the office's opens with a charged
battery seated beside it and the lounge's stays closed until the level script
unlocks it. Switches with
levers stand by the machine and engine room doors.

Rooms are those of ship_hull's tables; the machines stand where its props
stood (the props are left out of its table). Parts that the puzzles turn face
+x and turn about x; their parents carry no rotation.
"""
from machine_assets import model_path, model_scale
from ship_condition import sparks
from ship_cubes import cube_parts
from ship_hull import HULL, LAMP, box

TYPE_IDS = {
    "ResCubeMachine": 0xA54710679EAE7CFE, "ResCubeMachineOutput": 0xE592B3D81670217D,
    "CubeOutputLight": 0xBE5DB7DDA42F8893, "Doorway": 0x30932F83CDCDE867, "DoorwayLeaf": 0xDE899B39BD1F5929,
    "Switch": 0x8A6158251E15719C, "GaugePuzzle": 0xB01F2C382912A111, "LightPuzzle": 0x7CDDEC69C6037954,
    "Tutorial": 0x6C33B6687C2E0FB2, "CockpitTag": 0xCE373EA4FC5D14BE,
}

STAND_TOP = 1.1  # a cube on a stand has its centre 0.5 above


def vec3(x, y, z):
    return {"x": x, "y": y, "z": z}


def place(position, scale=None):
    transform = {"Position": vec3(*position)}
    if scale is not None:
        transform["Scale"] = vec3(*scale)
    return ("Transform", transform)


def scaled_model(name):
    """The entity scale of a unit model, rounded for the scene file."""
    return tuple(round(v, 6) for v in model_scale(name))


def under(parent, scale, position):
    """A child's transform that puts it at `position` in the world with the size of its own model,
    under a parent at `parent` whose scale is `scale`: the hierarchy makes the child's position
    relative by taking off the parent's position, then applies the parent's scale to it."""
    return place(tuple(p + (w - p) / s for p, w, s in zip(parent, position, scale)),
                 tuple(1.0 / s for s in scale))


def name(text):
    return ("Name", {"Entity Name": text})


def solid(half):
    hx, hy, hz = half
    return ("CollisionObject", {"Type": "CUBOID", "DoubleSided": True, "IsStatic": True,
                                "Bounds": {"mMin": vec3(-hx, -hy, -hz), "mMax": vec3(hx, hy, hz)}})


def stand(s, label, x, z):
    box(s, label + " Stand", (x, STAND_TOP / 2.0, z), (0.8, STAND_TOP, 0.8), (0.42, 0.44, 0.48), True)


# name, model, centre, half size, inputs, output type, cubes per run, running time, front x (the side
# the player stands). No machine destroys a battery: the processor and the generator take its charge and
# leave it empty on its stand, and the charger fills it again; the ion converter eats the food crate.
MACHINES = [
    ("Soil Processor", "SoilProcessor", (-10.5, 1.0, -10.0), (1.5, 1.0, 1.5),
     [{"cubeType": "Battery", "value": 1.0, "deleteIfDepleted": False}], "Soil", 3, 4.0, -8.3),
    ("Ion Converter", "IonConverter", (-10.5, 1.0, -4.0), (1.5, 1.0, 1.5),
     [{"cubeType": "Plant", "value": 1.0, "deleteIfDepleted": True}], "Battery", 1, 4.0, -8.3),
    ("Fuel Generator", "FuelGenerator", (10.0, 1.3, 9.0), (1.25, 1.3, 2.0),
     [{"cubeType": "Battery", "value": 1.0, "deleteIfDepleted": False}], "FuelCell", 1, 6.0, 8.0),
]

# What a machine's product holds: soil comes out empty (it grows under the
# farm's UV lamp), the rest full.
OUTPUT_VALUES = {"Soil": 0.0}

GAUGE_BUTTON = (-8.95, 1.3, -2.7)
GAUGE = (-8.95, 1.6, -4.0)

# Doorways off the corridor: room, door centre along z, corridor wall x, behaviour.
DOORWAYS = [
    ("UV Farm", 9.0, -1.5, "StayOpen"),
    ("Machine Room", -6.0, -1.5, "ProximityOpen"),
    ("Engine Room", 9.0, 1.5, "ProximityOpen"),
    ("Office", -2.0, 1.5, "BatteryOpen"),
    ("Lounge", -11.0, 1.5, "StayClosed"),
]
DOOR_CENTRE_Y = 1.15

# Where a machine's input and output stands lie along z, from its centre. The
# soil processor's stand clear of the light puzzle's slots on its front: a
# cube on a stand before a slot would take the use key's aim (and be drunk).
STAND_OFFSETS = {"Soil Processor": (0.8, 2.3)}
OUTPUT_SPACING = 1.2  # between the stands of a machine's outputs: a cube is a metre wide


def machine(s, label, model, centre, half, inputs, output, quantity, seconds, front):
    """A machine with its input receptacle and one output per cube of a run, each on a stand before its
    front; the first output's lamp on the machine's face blinks while a product lies there. Further
    outputs stand in a row from the first one into the room."""
    x, y, z = centre
    size = scaled_model(model)
    base = s.next_id
    receptacle, outs = base + 1, [base + 2 + i for i in range(quantity)]
    lamp = base + 2 + quantity
    s.next_id = lamp + 1
    side = 1.0 if front > x else -1.0
    input_dz, output_dz = STAND_OFFSETS.get(label, (-0.8, 0.8))
    rz, oz = z + input_dz, z + output_dz
    s.add("Machine Receptacle", [under(centre, size, (front, STAND_TOP + 0.5, rz)), name(label + " Input"),
                                 ("ResourceCubeReceptacle", {}), ("Parent", {"m_ParentID": base})], receptacle)
    stands = [(front + side * OUTPUT_SPACING * i, oz) for i in range(quantity)]
    for i, (out, (ox, _)) in enumerate(zip(outs, stands)):
        parts = [under(centre, size, (ox, STAND_TOP + 0.6, oz)), name(label + " Output"),
                 ("ResCubeMachineOutput", None)]
        if i == 0:
            parts += [("CubeOutputLight", {"Type": "Light"}), ("Children", {"m_ChildrenID": [lamp]})]
        s.add("Machine Output" if i == 0 else "Machine Extra Output", parts + [("Parent", {"m_ParentID": base})],
              out)
    # The lamp is a grandchild: its position is taken as it stands, relative to the first output.
    lamp_x = x + side * (half[0] + 0.1)
    s.add("Output Lamp", [place((lamp_x - stands[0][0], 1.9 - (STAND_TOP + 0.6), 0.0)),
                          name(label + " Output Lamp"),
                          s.mesh(model_path("OutputLamp"), LAMP),
                          ("Light", {"LightType": "Point", "Intensity": 3.0, "Range": 3.0, "Active": False,
                                     "Color": {"r": 0.3, "g": 1.0, "b": 0.35, "a": 1.0}}),
                          ("Parent", {"m_ParentID": outs[0]})], lamp)
    s.add("Cube Machine", [place(centre, size), name(label), s.mesh(model_path(model), HULL), solid(half),
                           ("ResCubeMachine", {"inputs": inputs, "outputCubeType": output,
                                               "outputCubeValue": OUTPUT_VALUES.get(output, 1.0),
                                               "outputCubeQuantity": quantity, "runningTime": seconds}),
                           ("Children", {"m_ChildrenID": [receptacle] + outs})], base)
    stand(s, label + " Input", front, rz)
    for ox, _ in stands:
        stand(s, label + " Output", ox, oz)
    for at_x, at_z in [(front, rz)] + stands:
        s.add("Machine Pad", [place((at_x, STAND_TOP + 0.01, at_z)), name(label + " Pad"),
                              s.mesh(model_path("Pad"), LAMP)])
    return base


def gauge_puzzle(s):
    """The ion converter's gauge: a button beside a dial with needle and hotspot."""
    s.add("Gauge Button", [place(GAUGE_BUTTON, scaled_model("PushButton")), name("Gauge Button"),
                           s.mesh(model_path("PushButton"), HULL),
                           ("GaugePuzzle", {"Type": "Hotspot"})])
    dial = s.next_id
    needle, hotspot = dial + 1, dial + 2
    s.next_id = dial + 3
    # The needle sparks at each hit or miss, out of the dial's face.
    s.add("Gauge Needle", [place(GAUGE), name("Gauge Needle"), s.mesh(model_path("GaugeNeedle"), LAMP),
                           ("GaugePuzzle", {"Type": "Needle"}), ("Parent", {"m_ParentID": dial}),
                           sparks(s, (0.06, 0.0, 0.0))], needle)
    s.add("Gauge Part", [place((GAUGE[0] + 0.01, GAUGE[1], GAUGE[2])), name("Gauge Hotspot"),
                         s.mesh(model_path("GaugeHotspot"), LAMP), ("GaugePuzzle", {"Type": "Hotspot"}),
                         ("Parent", {"m_ParentID": dial})], hotspot)
    s.add("Gauge Dial", [place((GAUGE[0] - 0.04, GAUGE[1], GAUGE[2])), name("Gauge Dial"),
                         s.mesh(model_path("GaugeDial"), HULL), ("Children", {"m_ChildrenID": [needle, hotspot]})],
          dial)


def light_puzzle(s, ids):
    """The soil processor's three slots, each a lamp over a lever, and the button that shows the order."""
    lit = ids.of(LAMP)
    s.add("Light Puzzle Button", [place((-8.95, 1.3, -12.2), scaled_model("PushButton")),
                                  name("Light Puzzle Button"),
                                  s.mesh(model_path("PushButton"), HULL), ("LightPuzzle", {"Type": "Light"})])
    for i in range(3):
        z = -11.6 + 0.7 * i
        slot = s.next_id
        light, lever = slot + 1, slot + 2
        s.next_id = slot + 3
        s.add("Light Puzzle Part", [place((-8.94, 2.0, z)), name("Slot %d Light" % (i + 1)),
                                    s.mesh(model_path("SlotLamp"), HULL),
                                    ("LightPuzzle", {"Type": "Light", "Light Material ID": lit}),
                                    ("Parent", {"m_ParentID": slot})], light)
        s.add("Light Puzzle Part", [place((-8.92, 1.3, z)), name("Slot %d Lever" % (i + 1)),
                                    s.mesh(model_path("SlotLever"), HULL),
                                    ("LightPuzzle", {"Type": "Lever", "Start Position": vec3(0.0, 0.0, 0.0),
                                                     "End Position": vec3(-60.0, 0.0, 0.0)}),
                                    ("Parent", {"m_ParentID": slot})], lever)
        s.add("Light Puzzle Slot", [place((-8.97, 1.6, z)), name("Slot %d" % (i + 1)),
                                    s.mesh(model_path("SlotPanel"), HULL),
                                    ("LightPuzzle", {"Type": "Light", "Lever Number": i + 1}),
                                    ("Children", {"m_ChildrenID": [light, lever]})], slot)


def doorway(s, room, z, x, behaviour):
    """A doorway in the corridor wall with two leaves that slide apart along z into the wall."""
    door = s.next_id
    leaves = [door + 1, door + 2]
    children = list(leaves)
    s.next_id = door + 3
    for leaf, side in zip(leaves, (-1.0, 1.0)):
        s.add("Door Leaf", [place((x, DOOR_CENTRE_Y, z + side * 0.5)), name(room + " Door Leaf"),
                            s.mesh(model_path("DoorLeaf"), HULL), solid((0.05, 1.15, 0.5)),
                            ("DoorwayLeaf", {"closedPos": vec3(0.0, 0.0, side * 0.5),
                                             "openedPos": vec3(0.0, 0.0, side * 1.45)}),
                            ("Parent", {"m_ParentID": door})], leaf)
    if behaviour == "BatteryOpen":
        # The battery receptacle on a stand in the corridor, beside the door.
        receptacle = s.next_id
        s.next_id += 1
        rx = x - 0.45 if x > 0 else x + 0.45
        s.add("Door Receptacle", [place((rx, STAND_TOP + 0.5, z - 1.6)), name(room + " Door Battery Socket"),
                                  ("ResourceCubeReceptacle", {}), ("Parent", {"m_ParentID": door})], receptacle)
        children.append(receptacle)
        stand(s, room + " Door Battery Socket", rx, z - 1.6)
    s.add("Doorway", [place((x, DOOR_CENTRE_Y, z)), name(room + " Door"),
                      ("Doorway", {"movementTime": 1.0, "isDoorOpen": 0.0, "defaultBehaviour": behaviour,
                                   "blackoutBehaviour": "StayClosed", "proximityDistance": 3.0}),
                      ("Children", {"m_ChildrenID": children})], door)


SWITCHES = [  # name, position (on a wall facing +x or -x)
    ("Machine Room Lights", (-13.28, 1.4, -7.0)),
    ("Engine Room Vent", (1.72, 1.4, 10.8)),
]


def add_ship_machines(s, ids):
    """Adds the machines, their puzzles, the doors and the switches to scene s."""
    for row in MACHINES:
        machine(s, *row)
    gauge_puzzle(s)
    light_puzzle(s, ids)
    for row in DOORWAYS:
        doorway(s, *row)
    for label, position in SWITCHES:
        s.add("Switch", [place(position), name(label + " Switch"), s.mesh(model_path("SwitchLever"), HULL),
                         ("Switch", {"switchState": True, "enabled": True, "name": label, "action": "Toggle"})])
    s.add("Tutorial", [name("Tutorial"), ("Tutorial", {})])


# The cockpit switch on the flight console, its lever facing the pilot's seats:
# the AI brief's "Accept task" and the tutorial's "Start navigation".
COCKPIT_SWITCH = (0.9, 1.15, -22.3)


def add_cockpit_switch(s):
    """Adds the cockpit switch (off and disabled until the level script enables it) to scene s."""
    s.add("Cockpit Switch", [("Transform", {"Position": vec3(*COCKPIT_SWITCH),
                                            "Rotation": {"x": 0.0, "y": -0.70710678, "z": 0.0, "w": 0.70710678}}),
                             name("Cockpit Switch"), s.mesh(model_path("SwitchLever"), HULL),
                             ("Switch", {"switchState": False, "enabled": False, "name": "Cockpit",
                                         "action": "Accept task"}),
                             ("CockpitTag", None)])
