#!/usr/bin/env python3
# Writes the stages that bring in the obstacles after the first twelve: a laser, a blocker, a
# switcher, a turntable and a slider, each alone with a tutorial text, then together. Each
# segment records the moves that win it, below the content folder beside this script:
#   scripts/make_obstacle_stages.py
import json, os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import content_json

C = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "content")

def out(path, value):
    content_json.dump(value, os.path.join(C, path + ".json"))

def socket(name, position, connector="../../Connector"):
    return {"template": "prefabs/socket", "name": name, "position": position,
            "overrides": {"Point": {"components": {"AttachementPoint": {"assosiatedConnector": connector}}}}}

def source(name, color, position):
    SOURCES[name] = position
    return {"template": "prefabs/source", "name": name, "position": position,
            "overrides": {"": {"components": {"ElectroColorSource": {"output": "colors/" + color}}}},
            "children": [socket("Socket", [0, 0.15, -0.42])]}

def box(name, color, position, shape="Square", socket_at=(0, 0.2, -0.55)):
    return {"template": "prefabs/power_box", "name": name, "position": position,
            "overrides": {"": {"components": {"ElectroColorTarget": {"expectedColor": "colors/" + color, "type": shape}}}},
            "children": [socket("Socket", list(socket_at))]}

LENGTHS = {"short": 3.0, "medium": 4.2, "long": 5.7}
SOURCES = {}  # name -> position, filled by source()

def coil(source_name, length, side):
    """A path from the source's socket that winds to and fro below it, starting to side (+1 right,
    -1 left), long enough that the whole chain lies on it: a coiled cable whose tip rests in reach."""
    sx, _, sz = SOURCES[source_name]
    at = [sx, sz - 0.42]
    points, total, z, d = [], 0.0, sz - 0.9, side
    while total < LENGTHS[length] + 0.3:
        point = [round(sx + 0.6 * d, 2), 0.12, round(z, 2)]
        total += ((point[0] - at[0]) ** 2 + (point[2] - at[1]) ** 2) ** 0.5
        points.append(point)
        at, z, d = [point[0], point[2]], z - 0.32, -d
    return points

def cable(name, length, source_name, points, end_at=None):
    if isinstance(points, int):
        points = coil(source_name, length, points)
    overrides = {"": {"components": {"CableLayout": {"startPoint": "../%s/Socket/Point" % source_name,
                                                     "points": [[0, 0, 0]] + points}}},
                 "TipStart": {"components": {"CableTipAutoAttachOnStart": {"targetPoint": "../../%s/Socket/Point" % source_name}}}}
    if end_at:
        overrides[""]["components"]["CableLayout"]["endPoint"] = "../" + end_at
        overrides["TipEnd"] = {"components": {"CableTipAutoAttachOnStart": {"targetPoint": "../../" + end_at}}}
    return {"template": "prefabs/cables/cable_" + length, "name": name, "overrides": overrides}

def laser(name, prefab, position, sizes):
    overrides = {"Beam%d" % i: {"components": {"LaserBeam": {"sizeOn": size}}} for i, size in enumerate(sizes)}
    return {"template": "prefabs/obstacles/" + prefab, "name": name, "position": position, "overrides": overrides}

def obstacle(name, prefab, position):
    return {"template": "prefabs/obstacles/" + prefab, "name": name, "position": position}

def text(lines, position, size=0.28):
    return {"name": "Tutorial", "position": position, "rotation": [90, 0, 0],
            "components": [{"type": "Tutorial3DText"},
                           {"type": "TextMesh", "fields": {"text": "\n".join(lines), "font": "fonts/bold",
                            "characterSize": size, "color": "#1f2a44", "castShadows": False}}]}

def move(tip, socket_path):
    return {"tip": tip, "socket": socket_path, "release": "Lift"}

# The burst of the board's colour when it is finished, as on the first twelve stages.
SPARKS = {"name": "FinishSparks", "position": [0, 0.6, 0.5], "components": [
    {"type": "ParticleSystem", "fields": {
        "startColor": "#ffffff", "startLifetime": 0.9, "startSpeed": 4.5, "startSize": 0.28, "endSize": 0.1,
        "gravityModifier": 0.8, "shape": "Hemisphere", "shapeRadius": 0.4, "burstCount": 120, "duration": 1.0,
        "looping": False, "playOnAwake": False, "sharedMaterials": ["materials/sparks"], "castShadows": False}},
    {"type": "SegmentFinishedParticleSystemController", "fields": {"colorIndex": 0, "useSegmentColor": True}}]}

def segment(path, children, moves):
    """A board; without moves it is played by the solver's shortest way."""
    solution = [{"type": "SegmentSolution", "fields": {"moves": moves}}] if moves else []
    out("segments/" + path, {
        "components": [{"type": "SegmentView"}] + solution,
        "children": [{"template": "prefabs/segment_floor", "name": "Floor"},
                     {"template": "prefabs/board_colliders", "name": "Board"}] + children + [SPARKS]})

STAGES = {}

# 13: a laser alone. The way from the source to the box passes the end of the beam.
segment("stage13_a", [
    laser("Laser", "laser_1", [-3.6, 0, 0.4], [2.0]),
    source("SourceRed", "red", [-2.0, 0, -1.8]),
    box("BoxRed", "red", [1.0, 0, 2.0]),
    cable("CableRed", "long", "SourceRed", 1),
    text(["A laser cuts a cable", "left in its beam for 3 seconds"], [0.0, 0.02, -5.3]),
], [move("CableRed/TipEnd", "BoxRed/Socket/Point")])
STAGES["stage13"] = ["segments/stage13_a"]

# 14: a blocker alone. Two cables must cross the beam; powered, the blocker's wall stops it.
segment("stage14_a", [
    laser("Blocker", "laser_blocker", [-3.6, 0, 0.6], [7.4]),
    source("SourceBlue", "blue", [-2.4, 0, -3.0]),
    source("SourceRed", "red", [0.0, 0, -2.2]),
    source("SourceYellow", "yellow", [2.6, 0, -2.2]),
    box("BoxRed", "red", [-0.8, 0, 2.6]),
    box("BoxYellow", "yellow", [2.4, 0, 2.6]),
    cable("CableBlue", "medium", "SourceBlue", 1),
    cable("CableRed", "long", "SourceRed", 1),
    cable("CableYellow", "long", "SourceYellow", 1),
    text(["Power the blocker:", "its wall stops the beam"], [0.0, 0.02, -5.3]),
], [move("CableBlue/TipEnd", "Blocker/Power/Socket/Point"),
    move("CableRed/TipEnd", "BoxRed/Socket/Point"),
    move("CableYellow/TipEnd", "BoxYellow/Socket/Point")])
STAGES["stage14"] = ["segments/stage14_a"]

# 15: a switcher alone. Each change of power on the board moves its beam on: powered, then
# plugged again, it points its beam down the board's edge, clear of the cable.
segment("stage15_a", [
    laser("Switcher", "laser_switcher", [-3.6, 0, 0.6], [7.4, 3.4, 1.4]),
    source("SourceBlue", "blue", [-2.4, 0, -3.0]),
    source("SourceRed", "red", [0.2, 0, -2.2]),
    box("BoxRed", "red", [0.6, 0, 2.6]),
    cable("CableBlue", "medium", "SourceBlue", 1),
    cable("CableRed", "long", "SourceRed", 1),
    text(["Every change of power", "moves the switcher's beam on"], [0.0, 0.02, -5.3]),
], [move("CableBlue/TipEnd", "Switcher/Power/Socket/Point"),
    move("CableRed/TipEnd", "BoxRed/Socket/Point")])
STAGES["stage15"] = ["segments/stage15_a"]

# 16: a turntable alone, running from the start: its arm knocks out a plug beside it.
segment("stage16_a", [
    obstacle("Turntable", "turntable", [1.5, 0, 0.9]),
    source("SourceYellow", "yellow", [-0.5, 0, -2.6]),
    source("SourceRed", "red", [2.8, 0, -2.4]),
    box("BoxYellow", "yellow", [-2.6, 0, 1.8]),
    box("BoxRed", "red", [1.5, 0, 3.4], socket_at=(0, 0.2, -1.3)),
    cable("CableYellow", "long", "SourceYellow", [[-0.5, 0.12, -1.2]], end_at="Turntable/Power/Socket/Point"),
    cable("CableRed", "long", "SourceRed", 1),
    text(["A turntable knocks plugs out.", "Take its power first"], [0.0, 0.02, -5.3]),
], [move("CableYellow/TipEnd", "BoxYellow/Socket/Point"),
    move("CableRed/TipEnd", "BoxRed/Socket/Point")])
STAGES["stage16"] = ["segments/stage16_a"]

# 17: a slider alone, running from the start: its blade sweeps over a socket.
segment("stage17_a", [
    obstacle("Slider", "slider", [-1.5, 0, 0.8]),
    source("SourceYellow", "yellow", [1.6, 0, -2.6]),
    source("SourceBlue", "blue", [-2.8, 0, -2.4]),
    box("BoxYellow", "yellow", [3.2, 0, 1.6]),
    box("BoxBlue", "blue", [-0.5, 0, 3.2], socket_at=(0, 0.2, -2.2)),
    cable("CableYellow", "long", "SourceYellow", [[1.3, 0.12, -1.4]], end_at="Slider/Power/Socket/Point"),
    cable("CableBlue", "long", "SourceBlue", 1),
    text(["A powered slider sweeps", "plugs out of its way"], [0.0, 0.02, -5.3]),
], [move("CableYellow/TipEnd", "BoxYellow/Socket/Point"),
    move("CableBlue/TipEnd", "BoxBlue/Socket/Point")])
# 17 b: a slider that carries the red box. Out of the red cable's reach where it stands, it comes
# near once the yellow cable runs the slider; the yellow tip taken out then stops it there, and
# goes on to its own box. The level tools find the moves and where the slider is to stop.
carrier = obstacle("Carrier", "slider_carrier", [-3.6, 0, 1.8])
carrier["overrides"] = {"Rail/Carriage/Box": {"components": {"ElectroColorTarget": {"expectedColor": "colors/red",
                                                                                   "type": "Square"}}}}
segment("stage17_b", [
    carrier,
    source("SourceYellow", "yellow", [-1.6, 0, -2.8]),
    source("SourceRed", "red", [2.6, 0, -1.6]),
    box("BoxYellow", "yellow", [-3.6, 0, -2.6]),
    cable("CableYellow", "short", "SourceYellow", 1),
    cable("CableRed", "medium", "SourceRed", -1),
    text(["Power moves the slider.", "Unplug it to stop the box"], [0.0, 0.02, -5.3]),
], [])
STAGES["stage17"] = ["segments/stage17_a", "segments/stage17_b"]

# 18: the blocker's socket lies under a running turntable's arm: stop the turntable, power the
# blocker, then cross the beam.
segment("stage18_a", [
    laser("Blocker", "laser_blocker", [-3.6, 0, 1.2], [7.4]),
    obstacle("Turntable", "turntable", [-1.2, 0, -0.6]),
    source("SourceYellow", "yellow", [-2.8, 0, -3.4]),
    source("SourceBlue", "blue", [1.2, 0, -2.6]),
    source("SourceRed", "red", [3.0, 0, -1.4]),
    box("BoxYellow", "yellow", [0.2, 0, -3.0]),
    box("BoxRed", "red", [2.0, 0, 3.2]),
    cable("CableYellow", "medium", "SourceYellow", [[-3.3, 0.12, -2.4]], end_at="Turntable/Power/Socket/Point"),
    cable("CableBlue", "long", "SourceBlue", 1),
    cable("CableRed", "long", "SourceRed", 1),
], [move("CableYellow/TipEnd", "BoxYellow/Socket/Point"),
    move("CableBlue/TipEnd", "Blocker/Power/Socket/Point"),
    move("CableRed/TipEnd", "BoxRed/Socket/Point")])
STAGES["stage18"] = ["segments/stage18_a"]

# 19: a switcher and a fixed laser. The switcher counts only changes made while it is powered,
# so the board below the fixed beam comes first, then the switcher, then the crossing.
fixed = laser("Laser", "laser_1", [3.6, 0, -0.4], [2.0])
fixed["rotation"] = [0, 180, 0]
segment("stage19_a", [
    laser("Switcher", "laser_switcher", [-3.6, 0, 1.2], [7.4, 2.8, 0.7]),
    fixed,
    source("SourceBlue", "blue", [-2.4, 0, -2.6]),
    source("SourceRed", "red", [-0.6, 0, -2.4]),
    source("SourceGreen", "green", [2.8, 0, -3.0]),
    box("BoxRed", "red", [0.2, 0, 2.2]),
    box("BoxGreen", "green", [2.4, 0, -1.8]),
    cable("CableBlue", "medium", "SourceBlue", 1),
    cable("CableRed", "long", "SourceRed", 1),
    cable("CableGreen", "short", "SourceGreen", 1),
], [move("CableGreen/TipEnd", "BoxGreen/Socket/Point"),
    move("CableBlue/TipEnd", "Switcher/Power/Socket/Point"),
    move("CableRed/TipEnd", "BoxRed/Socket/Point")])
STAGES["stage19"] = ["segments/stage19_a"]

# 20: a running slider sweeps over the blocker's socket: stop it, power the blocker, cross.
segment("stage20_a", [
    laser("Blocker", "laser_blocker", [-3.6, 0, 1.4], [7.4]),
    obstacle("Slider", "slider", [-3.2, 0, 0.2]),
    source("SourceYellow", "yellow", [-0.6, 0, -3.0]),
    source("SourceBlue", "blue", [-2.6, 0, -3.2]),
    source("SourceRed", "red", [2.8, 0, -2.0]),
    box("BoxYellow", "yellow", [1.4, 0, -1.6]),
    box("BoxRed", "red", [1.8, 0, 2.9]),  # its socket clear of the beam, so the danger reads at once
    cable("CableYellow", "short", "SourceYellow", [[-0.2, 0.12, -1.8]], end_at="Slider/Power/Socket/Point"),
    cable("CableBlue", "long", "SourceBlue", 1),
    cable("CableRed", "long", "SourceRed", 1),
], [move("CableYellow/TipEnd", "BoxYellow/Socket/Point"),
    move("CableBlue/TipEnd", "Blocker/Power/Socket/Point"),
    move("CableRed/TipEnd", "BoxRed/Socket/Point")])
STAGES["stage20"] = ["segments/stage20_a"]

for name, segments in STAGES.items():
    with open(os.path.join(C, "stages", name + ".json"), "w", encoding="utf-8") as f:
        f.write(json.dumps({"type": "StageConfig", "segmentPaths": segments}) + "\n")

for set_name in ("control", "funnel_b"):
    path = os.path.join(C, "stages/sets", set_name + ".json")
    with open(path, encoding="utf-8") as f:
        stage_set = json.load(f)
    for name in STAGES:
        if "stages/" + name not in stage_set["stages"]:
            stage_set["stages"].append("stages/" + name)
    content_json.dump(stage_set, path)
