"""The resource cubes of the ship and what takes them: the farm's UV lamp with
its receptacles, the battery charger, the fuel socket, the batteries and
water cubes the ship starts with, one hidden cube and the ship record the fuel socket counts into; and the
prefab of a produced cube ("Resources/Prefabs/cube_plant.prefab").

Rooms and props are those of ship_hull's tables. Receptacles stand on stands
with box colliders whose tops carry a seated cube (a cube's centre lies 0.5
above the top); a small glowing plate shows where each one takes a cube.
"""
import json

from ship_hull import CUBE, LAMP, box

TYPE_IDS = {
    "ResourseCube": 0x363375561AB0F75D, "ResourceCubeReceptacle": 0x6BFBBB6B19EAA539,
    "ChargeBatteryReceptacle": 0x181CB3AD681E199B, "FuelCubeReceptacleTag": 0x449EE8A2270784EE,
    "UVLightTag": 0xB2E8DE233519DA30, "HiddenCubeTag": 0x9B663DE0A694808E, "Ship": 0xCAB932D92EE39894,
    "Prefab": None,
}
del TYPE_IDS["Prefab"]

MODELS = "Resources\\Models\\7Nov_Rescube_Models\\"
MATERIALS = "Resources\\Materials\\"


def look(kind, value):
    """The model and material a cube of that kind and fill shows (the game's appearance table)."""
    if kind == "Soil":
        model = ("Rescube_Soil_Sprout_2" if value >= 0.75 else "Rescube_Soil_Sprout_1" if value >= 0.5
                 else "Rescube_Soil_Seeded" if value >= 0.25 else "Rescube_Soil_Empty")
        return MODELS + model + ".fbx", MATERIALS + "Rescube_Soil.material"
    if kind == "Battery":
        model = ("Rescube_Battery_Full" if value >= 1.0 else "Rescube_Battery_Mid" if value >= 0.67
                 else "Rescube_Battery_Low" if value >= 0.33 else "Rescube_Battery_Empty")
        return MODELS + model + ".fbx", MATERIALS + "Rescube_Batteries.material"
    return {
        "Water": (MODELS + "Rescube_Water.fbx", MATERIALS + "Rescube_Water.material"),
        "Plant": (MODELS + "Rescube_Food.fbx", MATERIALS + "TEX_Rescube_Food.material"),
        "FuelCell": (MODELS + "Rescube_Fuel.fbx", MATERIALS + "Rescube_Fuel.material"),
    }[kind]


def vec3(x, y, z):
    return {"x": x, "y": y, "z": z}


def cube_parts(s, kind, value, position, name):
    model, material = look(kind, value)
    return [("Transform", {"Position": vec3(*position)}), ("Name", {"Entity Name": name}), s.mesh(model, material),
            ("CollisionObject", {"Type": "CUBOID", "DoubleSided": True,
                                 "Bounds": {"mMin": vec3(-0.5, -0.5, -0.5), "mMax": vec3(0.5, 0.5, 0.5)}}),
            ("RigidBody", {"Gravity": vec3(0.0, -9.81, 0.0), "InvMass": 1.0, "Restitution": 0.0}),
            ("ResourseCube", {"Type": kind, "Value": value})]


# A drink on the shelf in the cryo bay, to the right of the door the player
# faces when it wakes.
FIRST_CUBE = (1.4, 1.6, 16.7)
# The farm's receptacle by its door, beside the way in (not on it: an empty
# one there would take any cube carried out past it), under the UV lamp.
FARM_DOOR_RECEPTACLE = (-3.5, 1.6, 11.5)
CHARGER = (4.0, 1.6, 6.0)
FUEL_SOCKET = (8.0, 1.6, 5.0)

STANDS = [  # name, where the seated cube's centre lies, plate tint
    ("Cryo Bay Supply Shelf", FIRST_CUBE, None),
    ("UV Farm Stand", FARM_DOOR_RECEPTACLE, (0.75, 0.45, 1.0)),
    ("Engine Room Charger", CHARGER, (0.5, 1.0, 0.4)),
    ("Engine Room Fuel Socket", FUEL_SOCKET, (1.0, 0.55, 0.15)),
]

# Receptacles on the farm's planters (tops at 0.8): centres 0.5 above.
PLANTER_RECEPTACLES = [(-6.0, 1.3, 7.0), (-6.0, 1.3, 11.0), (-10.0, 1.3, 7.0), (-10.0, 1.3, 11.0)]

# The cubes the ship starts with. Nothing grows and nothing is ready to eat:
# soil comes from the processor, food from the farm, fuel cells from the
# generator. The chain begins with the batteries, which no machine destroys
# (they are drained and the charger fills them again): a full one on the
# machine room's workbench for the processor, a half-charged one on the
# charger and two more on the engine room's floor by the corridor's wall, out
# of the way from its door to the machines. The water cubes are drinks.
CUBES = [  # kind, value, position, name
    ("Water", 1.0, FIRST_CUBE, "Water Cube"),
    ("Battery", 1.0, (-5.5, 1.5, -13.0), "Battery Cube"),
    ("Battery", 0.5, CHARGER, "Battery Cube"),
    ("Battery", 0.0, (2.5, 0.5, 5.0), "Battery Cube"),
    ("Battery", 0.7, (2.5, 0.5, 6.6), "Battery Cube"),
    ("Water", 1.0, (-4.0, 0.5, 5.2), "Water Cube"),
    ("Water", 1.0, (-4.0, 0.5, 12.8), "Water Cube"),
]

HIDDEN_CUBE = ("Water", 1.0, (10.8, 0.5, -13.8), "Hidden Cube")  # behind the lounge's sofa


def add_ship_cubes(s):
    """Adds the cubes, receptacles, lamp and ship record to scene s."""
    for name, (x, y, z), plate in STANDS:
        top = y - 0.5
        box(s, name + " Stand", (x, top / 2.0, z), (0.8, top, 0.8), (0.42, 0.44, 0.48), True, shadows=True)
        if plate is not None:
            box(s, name + " Plate", (x, top + 0.01, z), (0.7, 0.02, 0.7), plate, False, material=LAMP)
    s.add("UV Lamp", [("Transform", {"Position": vec3(-8.0, 2.6, 9.0)}), ("Name", {"Entity Name": "UV Lamp"}),
                      ("CollisionObject", {"Type": "NONE", "Radius": 5.5}), ("UVLightTag", None)])
    for position in [FARM_DOOR_RECEPTACLE] + PLANTER_RECEPTACLES:
        s.add("UV Receptacle", [("Transform", {"Position": vec3(*position)}), ("Name", {"Entity Name": "UV Receptacle"}),
                                ("ResourceCubeReceptacle", {}), ("UVLightTag", None)])
    s.add("Shelf", [("Transform", {"Position": vec3(*FIRST_CUBE)}), ("Name", {"Entity Name": "Supply Shelf"}),
                    ("ResourceCubeReceptacle", {})])
    s.add("Battery Charger", [("Transform", {"Position": vec3(*CHARGER)}),
                              ("Name", {"Entity Name": "Battery Charger"}), ("ResourceCubeReceptacle", {}),
                              ("ChargeBatteryReceptacle", {})])
    s.add("Fuel Socket", [("Transform", {"Position": vec3(*FUEL_SOCKET)}), ("Name", {"Entity Name": "Fuel Socket"}),
                          ("ResourceCubeReceptacle", {}), ("FuelCubeReceptacleTag", None)])
    for kind, value, position, name in CUBES:
        s.add("Resource Cube", cube_parts(s, kind, value, position, name))
    kind, value, position, name = HIDDEN_CUBE
    s.add("Hidden Cube", cube_parts(s, kind, value, position, name) + [("HiddenCubeTag", None)])
    s.add("Ship", [("Name", {"Entity Name": "Ship"}),
                   ("Ship", {"health": 100.0, "maxHealth": 100.0, "isActive": True})])


def cube_plant_prefab(ids, type_ids):
    """The template of a cube a machine makes: the food look until the machine sets its kind and fill."""
    model, material = look("Plant", 1.0)
    data = [
        {"GUID": type_ids["Transform"], "Position": vec3(0.0, 0.0, 0.0)},
        {"GUID": type_ids["Name"], "Entity Name": "Produced Cube"},
        {"GUID": type_ids["Mesh"], "MeshID": ids.of(model), "mesh_file": model, "Material_id": ids.of(material),
         "material_file": material},
        {"GUID": type_ids["CollisionObject"], "Type": "CUBOID", "DoubleSided": True,
         "Bounds": {"mMin": vec3(-0.5, -0.5, -0.5), "mMax": vec3(0.5, 0.5, 0.5)}},
        {"GUID": type_ids["RigidBody"], "Gravity": vec3(0.0, -9.81, 0.0), "InvMass": 1.0, "Restitution": 0.0},
        {"GUID": type_ids["ResourseCube"], "Type": "Plant", "Value": 1.0},
    ]
    element = {"class ModelResource": [model], "class Material_Instance": [material],
               "Archetype Name": "cube_plant", "ComponentGUIDS": [d["GUID"] for d in data], "EntityID": 2100,
               "ComponentsData": data}
    return json.dumps([element], indent=4) + "\n"
