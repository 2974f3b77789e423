#!/usr/bin/env python3
# Writes the cities: their settings (content/configs/cities.json), one record per city and per
# district theme (content/cities), the parcel templates (content/cities/parcels) and the city's
# materials (content/materials/city). Buildings are low-poly blocks: a dark locked look that
# sinks away and a lit look that rises, with neon spots on their fronts facing the camera.
# Run again after changing it:  scripts/make_city.py
import math, os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import content_json

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
SIGN_SCALE = 0.32  # a sign is about 6.5 by 3.4 at scale 1
SIGN_TURN = 120.0  # the turn a spot gives its sign about the vertical axis


def write(relative, value):
    path = os.path.join(ROOT, relative + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    content_json.dump(value, path)


def r(x):
    return round(x, 3)


def node(name, components=None, children=None, position=None, rotation=None, scale=None):
    n = {"name": name}
    if position is not None: n["position"] = [r(v) for v in position]
    if rotation is not None: n["rotation"] = [r(v) for v in rotation]
    if scale is not None: n["scale"] = [r(v) for v in scale]
    n["components"] = components or []
    if children: n["children"] = children
    return n


def mesh(kind, material, shadows=False):
    return {"type": "MeshRenderer", "fields": {"mesh": kind, "sharedMaterials": ["materials/city/" + material],
                                               "castShadows": shadows}}


# --- materials: one per look, shared by every building of that look
def city_material(color, lit=None, ground=None, gloss=0.2, start=None, windows=False):
    m = {"type": "Material", "shader": "city", "colors": {"_Color": color}, "floats": {"_Glossiness": gloss}}
    if windows: m["floats"]["_Windows"] = 1.0
    if lit: m["colors"]["_LitColor"] = lit
    if ground: m["colors"]["_GroundColor"] = ground
    if start is not None: m["floats"]["_StartPoint"] = start
    return m


MATERIALS = {
    "locked": city_material("#2a2f3d", gloss=0.05),
    "ground": city_material("#1a2132", ground="#1f6a80", gloss=0.1),
    "street": {"type": "Material", "shader": "standard", "colors": {"_Color": "#0b0f19"}, "floats": {"_Glossiness": 0.3}},
    "water": {"type": "Material", "shader": "city_water", "colors": {"_Color": "#0d2a45", "_LitColor": "#ffc070"},
              "floats": {"_Glossiness": 0.5}},
    "panel": {"type": "Material", "shader": "standard", "colors": {"_Color": "#10131c"}, "floats": {"_Glossiness": 0.1}},
    "roof": {"type": "Material", "shader": "standard", "colors": {"_Color": "#232838"}, "floats": {"_Glossiness": 0.1}},
    "tower_blue": city_material("#3a4a6e", lit="#396172", ground="#58e0ff", windows=True),
    "tower_violet": city_material("#4a3d6e", lit="#5f4572", ground="#c080ff", windows=True),
    "tower_amber": city_material("#5a4a3e", lit="#72572d", ground="#ffb050", windows=True),
    "shed_teal": city_material("#2f5258", lit="#317264", ground="#40f0c0", windows=True),
    "shed_rust": city_material("#5e3b30", lit="#72452f", ground="#ff8050", windows=True),
    "tent_red": city_material("#6a2c3a", lit="#723141", ground="#ff5080"),
    "tent_gold": city_material("#6a5a2c", lit="#726532", ground="#ffd040"),
    "tree": city_material("#1d3a2e", lit="#307247", gloss=0.05, start=2.0),
    "lamp": city_material("#3a3a44", lit="#726c4f", start=3.0),
    "boat": city_material("#40506a", lit="#72613e", start=1.0),
    # Boats keep their lamps on whether or not the parcel is lit yet.
    "boat_light": {"type": "Material", "shader": "standard", "colors": {"_Color": "#ffc870"},
                   "floats": {"_Emission": 2.0, "_Master": 1.0, "_Glossiness": 0.0}},
    "ride": city_material("#3c3c5a", lit="#723e6c", start=9.0),
}


# --- building pieces
def rotate_y(v, degrees):
    a = math.radians(degrees)
    x, y, z = v
    return (x * math.cos(a) + z * math.sin(a), y, -x * math.sin(a) + z * math.cos(a))


def spot(name, x, y, z):
    # The spot turns its sign back to face the camera (-z); the panel stands behind the tubes.
    panel_at = rotate_y((-0.14, 0.6, 0.3), SIGN_TURN)
    return node(name, [{"type": "ParcelNeonSpot"}],
                [node("Panel", [mesh("box", "panel")], position=panel_at, rotation=(0, SIGN_TURN, 0), scale=(6.9, 3.7, 0.1))],
                position=(x, y, z), rotation=(0, -SIGN_TURN, 0), scale=(SIGN_SCALE,) * 3)


def building(name, x, z, w, h, d, look, spots=1, shape="box", roof=True):
    # The lit look rises from below the ground; its spots climb with it, one above another.
    body = node("Body", [mesh(shape, look, True)], position=(0, h / 2, 0), scale=(w, h, d))
    pieces = [body]
    if roof and shape == "box":
        pieces.append(node("Roof", [mesh("box", "roof")], position=(0, h + 0.1, 0), scale=(w * 0.6, 0.2, d * 0.6)))
    sign_h = 3.7 * SIGN_SCALE
    for i in range(spots):
        top = h - 0.45 - i * (sign_h + 0.35)
        pieces.append(spot("Spot%d" % i, 0, top - 0.6 * SIGN_SCALE, -d / 2 - 0.3 * SIGN_SCALE - 0.06))
    unlocked = node("Unlocked", [{"type": "ParcelBuildingUnlockedView", "fields": {"_startPos": "Body"}}], pieces)
    locked_h = max(0.6, h * 0.3)
    locked = node("Locked", [{"type": "ParcelBuildingLockedView"}],
                  [node("Block", [mesh("box", "locked")], position=(0, locked_h / 2, 0), scale=(w * 0.9, locked_h, d * 0.9))])
    return node(name, [{"type": "ParcelBuilding"}], [unlocked, locked], position=(x, 0, z))


def tree(name, x, z, s=1.0):
    return node(name, [], [node("Trunk", [mesh("cylinder", "tree")], position=(0, 0.3 * s, 0), scale=(0.15 * s, 0.6 * s, 0.15 * s)),
                           node("Crown", [mesh("sphere", "tree")], position=(0, 0.9 * s, 0), scale=(0.9 * s,) * 3)],
                position=(x, 0, z))


def lamp(name, x, z):
    return node(name, [], [node("Post", [mesh("cylinder", "lamp")], position=(0, 0.8, 0), scale=(0.08, 1.6, 0.08)),
                           node("Bulb", [mesh("sphere", "lamp")], position=(0, 1.65, 0), scale=(0.25,) * 3)],
                position=(x, 0, z))


def boat(name, x, z, length=2.2):
    # Cabin windows, a lamp at the bow and one at the masthead, lit with the parcel.
    return node(name, [], [node("Hull", [mesh("box", "boat")], position=(0, 0.15, 0), scale=(length, 0.35, 0.8)),
                           node("Cabin", [mesh("box", "boat")], position=(-0.2, 0.5, 0), scale=(length * 0.35, 0.4, 0.55)),
                           node("Windows", [mesh("box", "boat_light")], position=(-0.2, 0.55, 0), scale=(length * 0.3, 0.14, 0.58)),
                           node("Mast", [mesh("cylinder", "lamp")], position=(length * 0.15, 0.9, 0), scale=(0.05, 1.2, 0.05)),
                           node("MastLight", [mesh("sphere", "boat_light")], position=(length * 0.15, 1.52, 0), scale=(0.22,) * 3),
                           node("BowLight", [mesh("sphere", "boat_light")], position=(length * 0.48, 0.4, 0), scale=(0.18,) * 3)],
                position=(x, 0, z))


def wheel(name, x, z, radius=2.6):
    spokes = [node("Spoke%d" % i, [mesh("box", "ride")], rotation=(0, 0, i * 30), scale=(0.08, radius * 2, 0.08)) for i in range(6)]
    return node(name, [], [
        node("LegLeft", [mesh("box", "ride")], position=(-0.9, radius * 0.55, 0.3), rotation=(0, 0, -18), scale=(0.12, radius * 1.2, 0.12)),
        node("LegRight", [mesh("box", "ride")], position=(0.9, radius * 0.55, 0.3), rotation=(0, 0, 18), scale=(0.12, radius * 1.2, 0.12)),
        node("Rim", [mesh("cylinder", "ride")], position=(0, radius + 0.3, 0), rotation=(90, 0, 0), scale=(radius * 2, 0.1, radius * 2)),
        node("Hub", [], spokes, position=(0, radius + 0.3, -0.1)),
    ], position=(x, 0, z))


def parcel(name, buildings, props, finish_particles=True):
    children = [node("Ground", [mesh("plane", "ground"), {"type": "ParcelGround"}], scale=(1.1, 1, 1.1))]
    if props: children.append(node("Props", [{"type": "ParcelProps"}], props))
    children += buildings
    if finish_particles:
        children.append(node("Confetti", [{"type": "ParticleSystem", "fields": {
            "startColor": "#ffe9a8", "startLifetime": 1.4, "startSpeed": 5.0, "startSize": 0.22, "gravityModifier": 0.5,
            "shape": "Hemisphere", "shapeRadius": 2.0, "burstCount": 60, "duration": 0.3, "endSize": 0.0}},
            {"type": "ParcelFinishedParticleSystem"}], position=(0, 1.0, 0)))
        children.append(node("Fireworks", [{"type": "ParticleSystem", "fields": {
            "startColor": "#ff8af0", "startLifetime": 1.2, "startSpeed": 6.0, "startSize": 0.3, "gravityModifier": 0.3,
            "shape": "Sphere", "shapeRadius": 0.3, "burstCount": 80, "duration": 0.2, "endSize": 0.0}},
            {"type": "CityFinishedParticleSystem"}], position=(0, 9.0, 2.0)))
    return {"name": name, "layer": "City", "components": [{"type": "ParcelView"}], "children": children}


# --- the three cities. A parcel is 11 by 11 on a 12 grid; the camera looks from -z.
def downtown():
    towers = ["tower_blue", "tower_violet", "tower_amber"]
    parcels = [
        ([building("Tower", 0, 1, 3.2, 7.5, 3.2, "tower_blue", 2)],
         [tree("Tree0", -3.5, -3.5), tree("Tree1", 3.5, -3.5), lamp("Lamp0", -1.8, -4.2), lamp("Lamp1", 1.8, -4.2)]),
        ([building("TowerWest", -2.6, 1.5, 2.8, 8.5, 2.8, "tower_violet", 2), building("Block", 2.6, -0.5, 3.0, 4.5, 3.0, "tower_amber", 1)],
         [tree("Tree0", -3.8, -4.0), lamp("Lamp0", 0.4, -4.2), tree("Tree1", 4.0, 3.8)]),
        ([building("Low", -2.8, -1.0, 3.2, 3.8, 3.0, "tower_amber", 1), building("High", 2.2, 2.0, 3.0, 9.5, 3.0, "tower_blue", 2)],
         [lamp("Lamp0", -0.6, -4.2), tree("Tree0", 4.0, -3.8), tree("Tree1", -4.0, 3.8)]),
        ([building("Spire", 0, 2.5, 2.6, 11.0, 2.6, "tower_violet", 2), building("Annex", -3.3, -1.5, 2.6, 4.0, 2.6, towers[0], 1),
          building("Shop", 3.3, -1.5, 2.6, 3.2, 2.6, towers[2], 1)],
         [lamp("Lamp0", -1.5, -4.3), lamp("Lamp1", 1.5, -4.3)]),
    ]
    return parcels, [1, 2, 2, 3]


def harbour():
    def water(x, z, w, d):
        return node("Water", [mesh("plane", "water")], position=(x, 0.02, z), scale=(w / 10, 1, d / 10))
    parcels = [
        ([building("Warehouse", -1.5, 1.0, 5.0, 3.2, 3.2, "shed_teal", 1), building("Office", 3.3, 1.0, 2.2, 4.5, 2.2, "shed_rust", 1)],
         [water(0, -3.8, 10.6, 3.0), boat("Boat0", -2.5, -3.8), boat("Boat1", 1.8, -3.6, 1.8)]),
        ([building("Shed", -2.5, 0.5, 4.0, 2.8, 3.0, "shed_rust", 1), building("Tower", 2.8, 1.5, 2.4, 6.0, 2.4, "shed_teal", 1)],
         [water(0, -3.8, 10.6, 3.0), boat("Boat0", 0.5, -3.8, 2.6), lamp("Lamp0", -0.2, -1.8)]),
        ([building("Hall", 0, 1.5, 6.0, 3.4, 3.6, "shed_teal", 2)],
         [water(0, -3.8, 10.6, 3.0), boat("Boat0", -3.0, -3.8), boat("Boat1", 2.6, -3.9, 2.0), lamp("Lamp0", -3.6, -1.6), lamp("Lamp1", 3.6, -1.6)]),
        ([building("Silo", -2.8, 1.2, 2.4, 5.2, 2.4, "shed_rust", 1, "cylinder"), building("Store", 2.0, 1.0, 4.0, 3.2, 3.2, "shed_teal", 1)],
         [tree("Tree0", -4.2, -3.6), tree("Tree1", 4.2, -3.6), lamp("Lamp0", 0, -3.6)]),
        ([building("Lighthouse", 2.5, 1.5, 1.8, 8.0, 1.8, "shed_rust", 2, "cylinder"), building("Cottage", -2.5, 0.5, 3.4, 2.6, 3.0, "shed_teal", 1)],
         [water(0, -3.8, 10.6, 3.0), boat("Boat0", -1.0, -3.7, 2.4)]),
    ]
    return parcels, [2, 2, 2, 2, 2]


def fairground():
    parcels = [
        ([building("Ticket", -2.5, 0.5, 2.6, 3.0, 2.4, "tent_red", 1), building("Snack", 2.5, 0.5, 2.6, 3.0, 2.4, "tent_gold", 1)],
         [lamp("Lamp0", 0, -3.2), tree("Tree0", -4.2, 3.8), tree("Tree1", 4.2, 3.8)]),
        ([building("Carousel", 0, 0.8, 4.2, 2.8, 4.2, "tent_gold", 2, "prism/Hexagon")],
         [lamp("Lamp0", -3.5, -3.6), lamp("Lamp1", 3.5, -3.6), tree("Tree0", -4.2, 4.0)]),
        ([building("Arcade", -2.0, 1.0, 4.6, 3.4, 3.0, "tent_red", 1), building("Booth", 3.2, 1.0, 2.2, 2.6, 2.2, "tent_gold", 1)],
         [wheel("Wheel", 0, 4.2, 1.8), lamp("Lamp0", 0, -3.6)]),
        ([building("Circus", 0, 1.5, 5.0, 3.6, 4.4, "tent_red", 2, "prism/Hexagon")],
         [tree("Tree0", -4.2, -3.8), tree("Tree1", 4.2, -3.8), lamp("Lamp0", 0, -4.3)]),
        ([building("Tower", 3.0, 1.5, 2.0, 7.0, 2.0, "tent_gold", 2, "cylinder")],
         [wheel("Wheel", -2.2, 1.2, 2.6), lamp("Lamp0", 0.6, -3.8)]),
        ([building("Gate", 0, 0.5, 6.0, 3.0, 2.4, "tent_red", 1), building("Kiosk", -3.6, -2.2, 1.8, 2.2, 1.8, "tent_gold", 1)],
         [lamp("Lamp0", 3.0, -3.6), tree("Tree0", 4.2, 3.8), tree("Tree1", -4.2, 3.8)]),
    ]
    return parcels, [2, 2, 2, 2, 2, 2]


CITIES = [
    ("downtown", "CityBig", downtown,
     ["open", "bar", "cafe", "love", "stars", "day_and_night", "power", "taxi"]),
    ("harbour", "CitySmall", harbour,
     ["fish", "moon", "hotel", "jazz", "pizza", "hot", "sun", "cat", "ice", "keys"]),
    ("fairground", "ThemePark", fairground,
     ["game", "win", "zap", "rocket", "stars", "love", "pizza", "cat", "open", "moon", "sun", "taxi"]),
]


def main():
    for name, value in MATERIALS.items():
        write("materials/city/" + name, value)
    districts, cities = [], []
    for name, kind, build, signs in CITIES:
        parcels, distribution = build()
        assert sum(distribution) == len(signs) and len(distribution) == len(parcels), name
        paths = []
        for i, (buildings, props) in enumerate(parcels):
            spots = sum(len([c for c in b["children"][0]["children"] if c["name"].startswith("Spot")]) for b in buildings)
            assert spots >= distribution[i], (name, i, spots)
            path = "cities/parcels/%s_%d" % (name, i)
            write(path, parcel("Parcel_%s_%d" % (name, i), buildings, props))
            paths.append(path)
        write("cities/districts/" + name, {"type": "DistrictConfig", "districtType": kind, "parcels": paths})
        write("cities/" + name, {"type": "CityStructureData", "district": "cities/districts/" + name,
                                 "neons": ["neons/" + s for s in signs], "parcels": paths,
                                 "neonsDistribution": distribution})
        districts.append("cities/districts/" + name)
        cities.append("cities/" + name)
    write("configs/cities", {
        "type": "CitiesConfig",
        "districts": districts,
        "parcelSize": 12,
        "parcelPositionOffset": [0, 23, -14],
        "cityOverviewPosition": [300, 40, -32],
        "cameraMoveSpeed": 2.0,
        "predefinedCities": cities,
        "unlockedBuildingShowAnimation": {"keys": [[0, -1], [0.7, 0.04], [1, 0]]},
        "lockedBuildingHideAnimation": {"keys": [[0, 0], [0.6, -1]]},
        "moveDisance": 12.0,
        "randomDelayMin": 0.0,
        "randomDelayMax": 0.3,
        "useGyroIfAvailable": True,
        "gyroSpeedHorizontal": 0.2,
        "gyroSpeedVertical": 0.2,
        "gyroLimitHorizontal": 2.0,
        "gyroLimitVertical": 1.0,
    })


if __name__ == "__main__":
    main()
