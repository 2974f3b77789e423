#!/usr/bin/env python3
# Writes the obstacle content: laser and powered-obstacle settings, the laser templates with one
# to three beams, the blocker and the switcher, the slider and the turntable with their sockets
# and decorative wires, the sparks, one damaged-cable piece per cable skin, and the installers
# and controller of the main scene, below the content folder beside this script:
#   scripts/make_obstacle_templates.py
import json, os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import content_json

C = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "content")
CABLE_SKINS = 6
PIECE_NODES = 10
PIECE_SPACING = 0.3

def out(path, value):
    full = os.path.join(C, path + ".json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    content_json.dump(value, full)

def mesh(name, shape, material, **extra):
    n = {"name": name}
    n.update(extra)
    n["components"] = [{"type": "MeshRenderer", "fields": {"mesh": shape, "sharedMaterials": [material]}}]
    return n

# ---- materials ------------------------------------------------------------------------------
out("materials/obstacles/laser_beam", {"type": "Material", "shader": "standard",
    "colors": {"_Color": "#ff1020"}, "floats": {"_Master": 1, "_Emission": 4.0}})
out("materials/obstacles/laser_body", {"type": "Material", "shader": "standard", "colors": {"_Color": "#3a3f52"}})
out("materials/obstacles/laser_lens", {"type": "Material", "shader": "standard",
    "colors": {"_Color": "#ff5060"}, "floats": {"_Master": 1, "_Emission": 1.5}})
out("materials/obstacles/wall", {"type": "Material", "shader": "standard",
    "colors": {"_Color": "#5ad1ff"}, "floats": {"_Master": 1, "_Emission": 0.8}})
out("materials/obstacles/machine", {"type": "Material", "shader": "standard", "colors": {"_Color": "#8a93ab"}})
out("materials/obstacles/blade", {"type": "Material", "shader": "standard", "colors": {"_Color": "#ffb020"}})
out("materials/obstacles/sparks", {"type": "Material", "shader": "particles", "floats": {"_Intensity": 1.8}})

# ---- configs --------------------------------------------------------------------------------
out("configs/powered_obstacles", {"type": "PoweredObstaclesConfig", "rotateSpeed": 120.0,
    "rotateSpeedGain": 3.0, "moveSpeed": 3.0, "moveGainSpeed": 3.0})
out("configs/laser_obstacles", {"type": "LaserObstaclesConfig", "cutCableTime": 3.0, "failWaitDelay": 1.0,
    "damagedCableSkins": ["prefabs/obstacles/damaged_cable_%d" % s for s in range(CABLE_SKINS)],
    "laserIntersectionParticles": "prefabs/obstacles/laser_sparks"})

# ---- sparks ---------------------------------------------------------------------------------
out("prefabs/obstacles/laser_sparks", {"components": [{"type": "ParticleSystem", "fields": {
    "startColor": "#ffd27a", "startLifetime": 0.45, "startSpeed": 2.4, "startSize": 0.12,
    "gravityModifier": 0.5, "shape": "Hemisphere", "shapeRadius": 0.08, "burstCount": 12,
    "rateOverTime": 60.0, "duration": 1.0, "looping": True, "playOnAwake": False, "maxParticles": 200,
    "sharedMaterials": ["materials/obstacles/sparks"]}}]})

# ---- damaged-cable pieces -------------------------------------------------------------------
# A piece looks like its skin's short cable: the body, if the skin draws one, and the
# decorations on the same joints, in list order; decorations that take the cable's colour take
# the unpowered one.
def skin_look(skin):
    with open(os.path.join(C, "skins/decorations/cable_%d_short.json" % skin)) as f:
        return json.load(f)

def piece_decorations(look, nodes):
    placed, counter = {}, 0
    decors = look.get("jointsDecoration", [])
    for i in range(nodes):
        if not decors:
            break
        if i == 0 or i + 1 == nodes or counter < look.get("distanceBetweenDecors", 0):
            counter += 1
            continue
        decor = {"template": decors[len(placed) % len(decors)], "name": "Decoration"}
        if look.get("applyCableMaterialToDecors"):
            with open(os.path.join(C, decor["template"] + ".json")) as f:
                parts = [c["name"] for c in json.load(f).get("children", [])]
            decor["overrides"] = {p: {"components": {"MeshRenderer": {"sharedMaterials": ["materials/colors/black/cable_0"]}}}
                                  for p in parts}
        placed[i] = decor
        counter = 0
    return placed

for skin in range(CABLE_SKINS):
    look = skin_look(skin)
    decorations = piece_decorations(look, PIECE_NODES)
    names = ["Node%02d" % i for i in range(PIECE_NODES)]
    children = []
    for i, name in enumerate(names):
        comps = [{"type": "RigidBody", "fields": {"mass": 1, "drag": 1, "angularDrag": 1}},
                 {"type": "SphereCollider", "fields": {"radius": 0.08}}]
        if i + 1 < PIECE_NODES:
            comps.append({"type": "ChainJoint", "fields": {"connectedBody": "../" + names[i + 1],
                "anchor": [0, 0, PIECE_SPACING / 2], "axis": [0, 0, 1], "swingLimit": 180, "twistLimit": 180}})
        joint = {"name": name, "layer": "Cable", "position": [0, 0, round(i * PIECE_SPACING, 3)], "components": comps}
        if i in decorations:
            joint["children"] = [decorations[i]]
        children.append(joint)
    if look.get("mesh"):
        # Skins past the two that colour their own body share the default one, as a whole cable does.
        children.append({"name": "Tube", "layer": "Cable", "components": [{"type": "SkinnedMeshRenderer", "fields": {
            "bones": ["../" + n for n in names], "radius": 0.07, "sides": 10, "smoothing": 3,
            "sharedMaterials": ["materials/colors/black/cable_%d" % (skin if skin < 2 else 0)]}}]})
    out("prefabs/obstacles/damaged_cable_%d" % skin, {"components": [{"type": "DamagedCable", "fields": {
        "jointTransforms": names, "joints": names[:-1]}}], "children": children})

# ---- the obstacles' power socket ------------------------------------------------------------
def power(position, wire_to):
    """A powered connector with a socket, and a wire from it to wire_to (a point in the obstacle)."""
    px, pz = position[0], position[2]
    wx, wz = wire_to
    dx, dz = wx - px, wz - pz
    length = max((dx * dx + dz * dz) ** 0.5, 0.01)
    import math
    angle = math.degrees(math.atan2(dx, dz))
    return [
        {"name": "Power", "position": position, "components": [{"type": "PoweredObstacleConnector"}], "children": [
            {"name": "Connector", "components": [{"type": "ElectroColorConnector"}]},
            mesh("Base", "cylinder", "materials/obstacles/machine", position=[0, 0.05, 0], scale=[0.6, 0.1, 0.6]),
            {"template": "prefabs/socket", "name": "Socket", "position": [0, 0.15, 0],
             "overrides": {"Point": {"components": {"AttachementPoint": {"assosiatedConnector": "../../Connector"}}}}},
        ]},
        {"name": "Wire", "position": [px + dx / 2, 0.04, pz + dz / 2], "rotation": [0, round(angle, 2), 0],
         "components": [{"type": "PoweredObstacleConnectorCable"}], "children": [
            mesh("Mesh", "box", "materials/colors/black/cable_0", scale=[0.08, 0.08, round(length, 3)])]},
    ]

# ---- lasers ---------------------------------------------------------------------------------
def beam(name, yaw):
    return {"name": name, "position": [0, 0.22, 0], "rotation": [0, yaw, 0], "scale": [1, 1, 0.02], "layer": "Laser",
            "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, 0, 0.5], "size": [0.5, 0.8, 1]}},
                           {"type": "LaserBeam", "fields": {"sizeOff": 0.02, "sizeOn": 4.0}}],
            "children": [mesh("Ray", "box", "materials/obstacles/laser_beam", position=[0, 0, 0.5], scale=[0.12, 0.12, 1])]}

def emitter(yaws):
    return [mesh("Body", "box", "materials/obstacles/laser_body", position=[0, 0.2, 0], scale=[0.5, 0.4, 0.5]),
            mesh("Lens", "sphere", "materials/obstacles/laser_lens", position=[0, 0.42, 0], scale=0.22)] + \
           [beam("Beam%d" % i, y) for i, y in enumerate(yaws)]

# Beams point along +x, so a laser stands at the board's left edge and its socket faces the player.
FANS = {1: [90], 2: [90, 30], 3: [90, 30, 150]}
for count, yaws in FANS.items():
    out("prefabs/obstacles/laser_%d" % count, {"components": [{"type": "LaserObstacle"}], "children": emitter(yaws)})

out("prefabs/obstacles/laser_blocker", {
    "components": [{"type": "LaserObstacle"}, {"type": "LaserObstacleBlocker", "fields": {"wallTransform": "Wall"}}],
    "children": emitter([90]) + [
        {"name": "Wall", "position": [0.45, 0, 0], "scale": [1, 0.05, 1], "children": [
            mesh("Mesh", "box", "materials/obstacles/wall", position=[0, 0.35, 0], scale=[0.08, 0.7, 0.9])]},
    ] + power([1.2, 0, -1.0], (0.0, -0.25))})

out("prefabs/obstacles/laser_switcher", {
    "components": [{"type": "LaserObstacle"}, {"type": "LaserObstacleSwitcher"}],
    # The second and third beams run along the board's edge, clear of the play.
    "children": emitter([90, 0, 180]) + power([1.2, 0, -1.0], (0.0, -0.25))})

# ---- slider and turntable -------------------------------------------------------------------
def blade(name, position, scale):
    return {"name": name, "position": position, "tag": "Obstacle", "layer": "Obstacles",
            "components": [{"type": "RigidBody", "fields": {"isKinematic": True, "useGravity": False}},
                           {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [1, 1, 1]}},
                           {"type": "MeshRenderer", "fields": {"mesh": "box", "sharedMaterials": ["materials/obstacles/blade"]}}],
            "scale": scale}

out("prefabs/obstacles/slider", {
    "components": [{"type": "PoweredObstacleMoving", "fields": {"movingTransform": "Rail/Carriage",
                                                                 "moveDistance": 2.0, "speedMultiplier": 0.6}}],
    "children": [
        {"name": "Rail", "children": [
            mesh("Track", "box", "materials/obstacles/machine", position=[1.0, 0.03, 0], scale=[2.6, 0.06, 0.2]),
            {"name": "Carriage", "position": [0.05, 0, 0], "children": [
                mesh("Sled", "box", "materials/obstacles/laser_body", position=[0, 0.12, 0], scale=[0.5, 0.2, 0.5]),
                blade("Blade", [0, 0.3, 0], [0.2, 0.3, 1.4])]}]},
    ] + power([2.6, 0, -0.8], (2.3, 0.0))})

# A slider without a blade that carries a power box to and fro; the stage sets the box's colour
# through an override of "Rail/Carriage/Box".
CARRY = 5.0
out("prefabs/obstacles/slider_carrier", {
    "components": [{"type": "PoweredObstacleMoving", "fields": {"movingTransform": "Rail/Carriage",
                                                                 "moveDistance": CARRY, "speedMultiplier": 0.5}}],
    "children": [
        mesh("Motor", "box", "materials/obstacles/laser_body", position=[-0.75, 0.15, 0], scale=[0.5, 0.3, 0.7]),
        {"name": "Rail", "children": [
            mesh("Track", "box", "materials/obstacles/machine", position=[CARRY / 2, 0.02, 0.3], scale=[CARRY + 1.0, 0.04, 0.12]),
            mesh("TrackBack", "box", "materials/obstacles/machine", position=[CARRY / 2, 0.02, -0.3], scale=[CARRY + 1.0, 0.04, 0.12]),
            {"name": "Carriage", "position": [0.05, 0, 0], "children": [
                mesh("Sled", "box", "materials/obstacles/blade", position=[0, 0.03, 0], scale=[1.1, 0.06, 1.0]),
                {"template": "prefabs/power_box", "name": "Box", "position": [0, 0.06, 0], "children": [
                    {"template": "prefabs/socket", "name": "Socket", "position": [0, 0.2, -0.55],
                     "overrides": {"Point": {"components": {"AttachementPoint": {"assosiatedConnector": "../../Connector"}}}}}]}]}]},
    ] + power([1.4, 0, -2.6], (-0.75, -0.3))})

out("prefabs/obstacles/turntable", {
    "components": [{"type": "PoweredObstacleRotating", "fields": {"rotatingTransform": "Table", "speedMultiplier": 1.0}}],
    "children": [
        mesh("Plinth", "cylinder", "materials/obstacles/machine", position=[0, 0.05, 0], scale=[0.5, 0.1, 0.5]),
        {"name": "Table", "children": [
            mesh("Hub", "cylinder", "materials/obstacles/laser_body", position=[0, 0.15, 0], scale=[0.3, 0.2, 0.3]),
            blade("Arm", [0, 0.25, 0.9], [0.18, 0.25, 1.4])]},
    ] + power([-2.0, 0, -0.6], (0.0, 0.0))})

# ---- main scene -----------------------------------------------------------------------------
path = os.path.join(C, "scenes/main.json")
with open(path, encoding="utf-8") as f:
    scene = json.load(f)
installers = next(c for c in scene["children"] if c["name"] == "Installers")
types = [c["type"] for c in installers["components"]]
if "PoweredObstaclesInstaller" not in types:
    installers["components"].append({"type": "PoweredObstaclesInstaller", "fields": {"config": "configs/powered_obstacles"}})
if "LaserObstaclesInstaller" not in types:
    # After the skins, which it checks its damaged pieces against.
    installers["components"].append({"type": "LaserObstaclesInstaller", "fields": {"config": "configs/laser_obstacles"}})
controllers = next(c for c in scene["children"] if c["name"] == "Controllers")
if not any(c["name"] == "LaserObstaclesController" for c in controllers["children"]):
    controllers["children"].append({"name": "LaserObstaclesController", "components": [{"type": "LaserObstaclesController"}]})
content_json.dump(scene, path)
