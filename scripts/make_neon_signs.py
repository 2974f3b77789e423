#!/usr/bin/env python3
"""Writes the neon signs: content/neons/<id>.json (the NeonConfig), content/prefabs/neon_signs/<id>.json
(the sign's template, its tubes as strokes that NeonTubes turns into glass when it loads) and the list
in content/configs/neons.json.

A sign is a list of parts, one power colour each; a part is words (drawn with the stroke letters
below) and pictograms (polylines in sign units, x right, y up, the sign's centre at x = 0).
To add a sign, add an entry to SIGNS and run: scripts/make_neon_signs.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import content_json  # noqa: E402

ROOT = os.path.join(os.path.dirname(__file__), "..", "content")

# Stroke letters on a cell 0.6 wide and 1 high; each letter is a list of polylines.
LETTERS = {
    "A": [[(0, 0), (0, 0.7), (0.3, 1), (0.6, 0.7), (0.6, 0)], [(0, 0.45), (0.6, 0.45)]],
    "B": [[(0, 0), (0, 1), (0.45, 1), (0.55, 0.88), (0.55, 0.62), (0.45, 0.52), (0, 0.52)],
          [(0.45, 0.52), (0.6, 0.4), (0.6, 0.12), (0.48, 0), (0, 0)]],
    "C": [[(0.6, 0.85), (0.45, 1), (0.15, 1), (0, 0.85), (0, 0.15), (0.15, 0), (0.45, 0), (0.6, 0.15)]],
    "D": [[(0, 0), (0, 1), (0.35, 1), (0.6, 0.75), (0.6, 0.25), (0.35, 0), (0, 0)]],
    "E": [[(0.6, 1), (0, 1), (0, 0), (0.6, 0)], [(0, 0.5), (0.45, 0.5)]],
    "F": [[(0.6, 1), (0, 1), (0, 0)], [(0, 0.5), (0.45, 0.5)]],
    "G": [[(0.6, 0.85), (0.45, 1), (0.15, 1), (0, 0.85), (0, 0.15), (0.15, 0), (0.45, 0), (0.6, 0.15),
           (0.6, 0.45), (0.32, 0.45)]],
    "H": [[(0, 0), (0, 1)], [(0.6, 0), (0.6, 1)], [(0, 0.5), (0.6, 0.5)]],
    "I": [[(0.3, 0), (0.3, 1)], [(0.12, 1), (0.48, 1)], [(0.12, 0), (0.48, 0)]],
    "J": [[(0.6, 1), (0.6, 0.2), (0.4, 0), (0.2, 0), (0, 0.2)]],
    "K": [[(0, 0), (0, 1)], [(0.6, 1), (0, 0.45)], [(0.18, 0.6), (0.6, 0)]],
    "L": [[(0, 1), (0, 0), (0.55, 0)]],
    "M": [[(0, 0), (0, 1), (0.3, 0.55), (0.6, 1), (0.6, 0)]],
    "N": [[(0, 0), (0, 1), (0.6, 0), (0.6, 1)]],
    "O": [[(0.15, 0), (0, 0.15), (0, 0.85), (0.15, 1), (0.45, 1), (0.6, 0.85), (0.6, 0.15), (0.45, 0), (0.15, 0)]],
    "P": [[(0, 0), (0, 1), (0.45, 1), (0.6, 0.85), (0.6, 0.6), (0.45, 0.47), (0, 0.47)]],
    "R": [[(0, 0), (0, 1), (0.45, 1), (0.6, 0.85), (0.6, 0.62), (0.45, 0.5), (0, 0.5)], [(0.3, 0.5), (0.6, 0)]],
    "S": [[(0.6, 0.85), (0.45, 1), (0.15, 1), (0, 0.85), (0, 0.62), (0.15, 0.5), (0.45, 0.5), (0.6, 0.38),
           (0.6, 0.15), (0.45, 0), (0.15, 0), (0, 0.15)]],
    "T": [[(0, 1), (0.6, 1)], [(0.3, 1), (0.3, 0)]],
    "U": [[(0, 1), (0, 0.15), (0.15, 0), (0.45, 0), (0.6, 0.15), (0.6, 1)]],
    "V": [[(0, 1), (0.3, 0), (0.6, 1)]],
    "W": [[(0, 1), (0.12, 0), (0.3, 0.6), (0.48, 0), (0.6, 1)]],
    "X": [[(0, 1), (0.6, 0)], [(0.6, 1), (0, 0)]],
    "Y": [[(0, 1), (0.3, 0.5), (0.6, 1)], [(0.3, 0.5), (0.3, 0)]],
    "Z": [[(0, 1), (0.6, 1), (0, 0), (0.6, 0)]],
    "2": [[(0, 0.85), (0.15, 1), (0.45, 1), (0.6, 0.85), (0.6, 0.6), (0, 0), (0.6, 0)]],
    "4": [[(0.45, 0), (0.45, 1), (0, 0.3), (0.6, 0.3)]],
    "7": [[(0, 1), (0.6, 1), (0.2, 0)]],
    "/": [[(0.05, 0), (0.55, 1)]],
    "!": [[(0.3, 1), (0.3, 0.3)], [(0.3, 0.08), (0.3, 0.0)]],
}
ADVANCE = 0.85  # a letter's cell plus the gap to the next


def word(text, x, y, size):
    """Strokes of text with its lower-left corner at (x, y), letters size high."""
    strokes = []
    for i, ch in enumerate(text):
        for line in LETTERS[ch]:
            strokes.append([(x + (i * ADVANCE + px) * size, y + py * size) for px, py in line])
    return strokes


def centred(text, y, size):
    width = (len(text) * ADVANCE - (ADVANCE - 0.6)) * size
    return word(text, -width / 2, y, size)


def circle(cx, cy, r, steps=16, start=0.0, end=1.0):
    import math
    return [(cx + r * math.cos(2 * math.pi * (start + (end - start) * i / steps)),
             cy + r * math.sin(2 * math.pi * (start + (end - start) * i / steps))) for i in range(steps + 1)]


def heart(cx, cy, s):
    import math
    pts = []
    for i in range(29):
        t = 2 * math.pi * i / 28
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((cx + x * s / 17, cy + y * s / 17))
    return pts


def star(cx, cy, r, inner=0.45):
    import math
    pts = []
    for i in range(11):
        a = math.pi / 2 + math.pi * i / 5
        rr = r if i % 2 == 0 else r * inner
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def frame(w, h, y=0.0, cut=0.3):
    """A rectangle with cut corners, centred on x = 0, its bottom at y."""
    x0, x1, y0, y1 = -w / 2, w / 2, y, y + h
    return [(x0 + cut, y0), (x1 - cut, y0), (x1, y0 + cut), (x1, y1 - cut), (x1 - cut, y1), (x0 + cut, y1),
            (x0, y1 - cut), (x0, y0 + cut), (x0 + cut, y0)]


def crescent(cx, cy, r):
    outer = circle(cx, cy, r, 20, 0.12, 0.88)
    inner = list(reversed(circle(cx + 0.45 * r, cy, 0.8 * r, 16, 0.16, 0.84)))
    return outer + inner + [outer[0]]


def shift(points, dx, dy):
    return [(x + dx, y + dy) for x, y in points]


# Every sign: id, kind (flat: one renderer per part; spatial: one mesh, one slot per part), parts
# (colour, strokes), and whether a second colour of halo tints the running light.
SIGNS = [
    ("open", "flat", [
        ("Red", [frame(7.4, 2.6, 0.0)]),
        ("Yellow", centred("OPEN", 0.65, 1.3)),
    ]),
    ("bar", "flat", [
        ("Blue", [[(-2.9, 3.3), (-1.1, 3.3), (-2.0, 2.1), (-2.9, 3.3)], [(-2.0, 2.1), (-2.0, 0.9)], [(-2.6, 0.9), (-1.4, 0.9)]]),
        ("Green", [circle(-1.75, 2.95, 0.16, 10)]),
        ("Purple", word("BAR", -0.6, 1.3, 1.4)),
    ]),
    ("cafe", "flat", [
        ("Orange", [[(-1.3, 3.0), (-1.1, 1.6), (-0.3, 1.6), (-0.1, 3.0), (-1.3, 3.0)], circle(0.05, 2.5, 0.28, 12, -0.25, 0.25)]),
        ("Yellow", [[(-0.95, 3.3), (-0.8, 3.6), (-0.95, 3.9)], [(-0.55, 3.3), (-0.4, 3.6), (-0.55, 3.9)]]),
        ("Red", centred("CAFE", 0.2, 1.0)),
    ]),
    ("love", "spatial", [
        ("Red", [heart(0, 2.6, 1.4)]),
        ("Purple", centred("LOVE", 0.2, 0.9)),
    ]),
    ("stars", "spatial", [
        ("Yellow", [star(-2.2, 2.6, 0.9)]),
        ("Blue", [star(0, 3.0, 1.1)]),
        ("Orange", [star(2.2, 2.6, 0.9)]),
        ("Purple", centred("STAR", 0.2, 0.9)),
    ]),
    ("day_and_night", "flat", [
        ("Yellow", word("24", -2.9, 0.8, 1.8)),
        ("Red", word("/", -0.3, 0.8, 1.8)),
        ("Blue", word("7", 1.4, 0.8, 1.8)),
        ("Green", [[(-3.2, 0.3), (3.2, 0.3)], [(-3.2, 3.1), (3.2, 3.1)]]),
    ]),
    ("power", "spatial", [
        ("Yellow", [[(0.3, 4.0), (-0.6, 2.5), (0.1, 2.5), (-0.4, 1.3), (0.8, 3.0), (0.1, 3.0), (0.6, 4.0), (0.3, 4.0)]]),
        ("Blue", centred("POWER", 0.1, 0.9)),
    ]),
    ("taxi", "flat", [
        ("Yellow", centred("TAXI", 1.0, 1.4)),
        ("Orange", [[(-3.0, 0.5), (-2.0, 0.5)], [(-1.0, 0.5), (0.0, 0.5)], [(1.0, 0.5), (2.0, 0.5)]]),
        ("Red", [[(-2.0, 2.9), (-1.0, 2.9)], [(0.0, 2.9), (1.0, 2.9)], [(2.0, 2.9), (3.0, 2.9)]]),
    ]),
    ("jazz", "flat", [
        ("Blue", [[(-2.6, 1.6), (-2.6, 3.8), (-1.6, 4.0), (-1.6, 1.8)], circle(-2.85, 1.6, 0.25, 10), circle(-1.85, 1.8, 0.25, 10)]),
        ("Orange", word("JA", -1.0, 1.2, 1.2)),
        ("Purple", word("ZZ", 1.05, 1.2, 1.2)),
    ]),
    ("hotel", "spatial", [
        ("Red", centred("HOTEL", 1.3, 1.1)),
        ("White", [[(-2.6, 0.6), (2.0, 0.6)], [(1.6, 0.95), (2.1, 0.6), (1.6, 0.25)]]),
        ("Green", [star(-1.2, 3.1, 0.3), star(0, 3.2, 0.3), star(1.2, 3.1, 0.3)]),
    ]),
    ("win", "flat", [
        ("Yellow", [[(-1.3, 2.6), (-1.3, 3.6), (-0.65, 3.1), (0, 3.8), (0.65, 3.1), (1.3, 3.6), (1.3, 2.6), (-1.3, 2.6)]]),
        ("Green", word("W", -1.65, 0.4, 1.7)),
        ("Blue", word("I", -0.5, 0.4, 1.7)),
        ("Red", word("N", 0.65, 0.4, 1.7)),
        ("Purple", [word("!", 1.7, 0.4, 1.7)[0], word("!", 1.7, 0.4, 1.7)[1]]),
    ]),
    ("game", "spatial", [
        ("Purple", [frame(2.4, 1.2, 2.4, 0.35)]),
        ("Green", [[(-0.7, 3.0), (-0.3, 3.0)], [(-0.5, 2.8), (-0.5, 3.2)]]),
        ("Red", [circle(0.45, 3.05, 0.13, 8), circle(0.75, 2.8, 0.13, 8)]),
        ("Orange", centred("GAME", 0.3, 1.2)),
    ]),
    ("fish", "flat", [
        ("Blue", [[(-1.6, 2.8), (-0.6, 3.5), (0.6, 3.5), (1.4, 2.8), (0.6, 2.1), (-0.6, 2.1), (-1.6, 2.8)],
                  [(-1.6, 2.8), (-2.3, 3.4), (-2.3, 2.2), (-1.6, 2.8)]]),
        ("White", [circle(0.8, 2.95, 0.1, 8)]),
        ("Green", [[(1.9, 3.4), (2.1, 3.7)], [(2.3, 3.0), (2.6, 3.3)]]),
        ("Orange", centred("FISH", 0.3, 1.2)),
    ]),
    ("moon", "spatial", [
        ("Yellow", [crescent(-1.2, 2.6, 1.2)]),
        ("Blue", [star(1.0, 3.3, 0.45), star(2.2, 2.3, 0.35)]),
        ("Purple", centred("MOON", 0.2, 0.9)),
    ]),
    ("pizza", "flat", [
        ("Orange", [[(-0.9, 3.8), (0.9, 3.8), (0, 1.3), (-0.9, 3.8)]]),
        ("Red", [circle(-0.3, 3.2, 0.18, 8), circle(0.3, 3.3, 0.18, 8), circle(0.0, 2.5, 0.16, 8)]),
        ("Green", centred("PIZZA", 0.1, 0.9)),
    ]),
    ("hot", "flat", [
        ("Orange", [[(0, 1.6), (-0.8, 2.4), (-0.5, 3.3), (-0.1, 3.0), (0, 4.0), (0.5, 3.2), (0.8, 2.4), (0, 1.6)]]),
        ("Red", [[(0, 1.9), (-0.35, 2.4), (0, 2.9), (0.35, 2.4), (0, 1.9)]]),
        ("Yellow", centred("HOT", 0.2, 1.0)),
    ]),
    ("sun", "spatial", [
        ("Yellow", [circle(0, 2.7, 0.8, 20)]),
        ("Orange", [[(1.1 * c, 2.7 + 1.1 * s_), (1.5 * c, 2.7 + 1.5 * s_)] for c, s_ in
                    [(1, 0), (0.707, 0.707), (0, 1), (-0.707, 0.707), (-1, 0), (-0.707, -0.707), (0.707, -0.707)]]),
        ("Blue", centred("SUN", 0.2, 0.9)),
    ]),
    ("cat", "flat", [
        ("Purple", [[(-0.9, 1.6), (-1.0, 3.4), (-0.5, 2.9), (0.5, 2.9), (1.0, 3.4), (0.9, 1.6), (0, 1.3), (-0.9, 1.6)]]),
        ("Green", [circle(-0.4, 2.3, 0.15, 8), circle(0.4, 2.3, 0.15, 8)]),
        ("White", [[(-0.5, 1.8), (-1.4, 1.9)], [(-0.5, 1.7), (-1.4, 1.5)], [(0.5, 1.8), (1.4, 1.9)], [(0.5, 1.7), (1.4, 1.5)]]),
        ("Orange", centred("CAT", 0.1, 0.9)),
    ]),
    ("ice", "spatial", [
        ("Orange", [[(-0.6, 2.6), (0, 1.0), (0.6, 2.6), (-0.6, 2.6)]]),
        ("Purple", [circle(0, 3.05, 0.6, 16, 0.0, 0.5) + [(-0.6, 2.6), (0.6, 2.6), (0.6, 3.05)]]),
        ("Blue", word("ICE", 1.0, 1.4, 1.0)),
    ]),
    ("zap", "flat", [
        ("Yellow", [[(-2.0, 3.6), (-2.7, 2.2), (-2.2, 2.2), (-2.6, 0.8), (-1.6, 2.6), (-2.1, 2.6), (-1.7, 3.6), (-2.0, 3.6)]]),
        ("Blue", word("ZAP", -1.0, 1.2, 1.3)),
    ]),
    ("keys", "flat", [
        ("Yellow", [circle(-1.6, 2.6, 0.5, 14), [(-1.1, 2.6), (0.6, 2.6), (0.6, 2.2)], [(0.2, 2.6), (0.2, 2.3)]]),
        ("Green", centred("KEYS", 0.3, 1.0)),
    ]),
    ("rocket", "spatial", [
        ("White", [[(0, 4.2), (0.5, 3.4), (0.5, 1.9), (-0.5, 1.9), (-0.5, 3.4), (0, 4.2)], circle(0, 3.2, 0.2, 10)]),
        ("Blue", [[(-0.5, 2.4), (-1.0, 1.6), (-0.5, 1.9)], [(0.5, 2.4), (1.0, 1.6), (0.5, 1.9)]]),
        ("Orange", [[(-0.3, 1.7), (0, 1.1), (0.3, 1.7)]]),
        ("Yellow", [[(-0.15, 1.4), (0, 0.8), (0.15, 1.4)]]),
        ("Green", word("GO", 1.3, 0.5, 1.0)),
        ("Purple", [star(-2.2, 3.3, 0.35), star(2.4, 3.6, 0.3), star(-1.6, 1.0, 0.25)]),
    ]),
]

# Signs with a figure that starts moving after the stage's result: the parts that move (flat
# signs) or None (spatial signs: the whole mesh), and its keys of position and turn (z degrees).
FIGURES = {
    "fish": ([0, 1], [[0, 0, 0], [0.35, 0.12, 0], [0, 0, 0], [-0.35, -0.12, 0], [0, 0, 0]], [0, 6, 0, -6, 0]),
    "rocket": (None, [[0, 0, 0], [0, 0.22, 0], [0, 0, 0]], [0, 3, 0]),
}

FLAT_STEPS_LAST = 2  # the whole sign holds for this many steps at the end of each run


def rounded(points):
    return [[round(x, 3), round(y, 3)] for x, y in points]


def strokes_of(parts, only=None):
    out = []
    for index, (_, strokes) in enumerate(parts):
        if only is not None and index != only:
            continue
        for s in strokes:
            stroke = {"part": 0 if only is not None else index, "points": rounded(s)}
            if len(s) > 2 and s[0] == s[-1]:
                stroke["closed"] = True
            out.append(stroke)
    return out


def pole_and_backing(parts):
    xs = [x for _, strokes in parts for s in strokes for x, _ in s]
    ys = [y for _, strokes in parts for s in strokes for _, y in s]
    w = max(xs) - min(xs) + 1.0
    h = max(ys) - min(ys) + 1.0
    cx = (max(xs) + min(xs)) / 2
    cy = (max(ys) + min(ys)) / 2
    dark = "materials/neon/backing"
    return [
        {"name": "Pole", "components": [{"type": "NeonPole"}], "children": [
            {"name": "PostLeft", "position": [round(cx - w / 3, 3), round((min(ys) - 0.5) / 2 - 0.6, 3), 0.25],
             "scale": [0.16, round(min(ys) - 0.5 + 1.2, 3), 0.16],
             "components": [{"type": "MeshRenderer", "fields": {"mesh": "cylinder", "sharedMaterials": ["materials/neon/pole"]}}]},
            {"name": "PostRight", "position": [round(cx + w / 3, 3), round((min(ys) - 0.5) / 2 - 0.6, 3), 0.25],
             "scale": [0.16, round(min(ys) - 0.5 + 1.2, 3), 0.16],
             "components": [{"type": "MeshRenderer", "fields": {"mesh": "cylinder", "sharedMaterials": ["materials/neon/pole"]}}]},
            {"name": "Backing", "position": [round(cx, 3), round(cy, 3), 0.3], "scale": [round(w, 3), round(h, 3), 0.1],
             "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "sharedMaterials": [dark]}}]},
        ]},
        {"name": "Glow", "position": [round(cx, 3), round(cy, 3), -1.2],
         "components": [{"type": "PointLight", "fields": {"intensity": 2.5, "range": 7.0}},
                        {"type": "NeonPointLight"}]},
        {"name": "Sparks", "position": [round(cx, 3), round(cy, 3), -0.2],
         "components": [{"type": "ParticleSystem", "fields": {
             "startLifetime": 0.9, "startSpeed": 2.5, "startSize": 0.12, "gravityModifier": 0.4, "shape": "Sphere",
             "shapeRadius": round(min(w, h) * 0.3, 3), "burstCount": 24, "duration": 0.2, "endSize": 0.0}},
             {"type": "NeonFinishedParticleSystem"}]},
    ]


def animator(positions, turns, period=2.4):
    step = period / (len(positions) - 1)
    return {"type": "Animator", "fields": {
        "parameters": [{"name": "Speed", "type": "Float", "defaultFloat": 0}],
        "states": [{"name": "Move", "loop": True, "speedParameter": "Speed", "tracks": [
            {"property": "Position", "keys": [{"time": round(i * step, 3), "value": p} for i, p in enumerate(positions)]},
            {"property": "Rotation", "keys": [{"time": round(i * step, 3), "value": [0, 0, t]} for i, t in enumerate(turns)]},
        ]}]}}


def flat_template(sign_id, parts):
    part_nodes = [{"name": "Part%d" % i,
                   "components": [{"type": "NeonTubes", "fields": {"strokes": strokes_of(parts, only=i)}}]}
                  for i in range(len(parts))]
    if sign_id in FIGURES:
        moving, positions, turns = FIGURES[sign_id]
        figure = {"name": "Figure", "components": [animator(positions, turns)], "children": [part_nodes[i] for i in moving]}
        # The figure's parts stay first, so hierarchy order is still part order.
        assert moving == list(range(len(moving))), sign_id
        part_nodes = [figure] + part_nodes[len(moving):]
    paths = ["Part%d" % j for j in range(len(parts))]
    if sign_id in FIGURES:
        paths = ["Figure/" + p if j in FIGURES[sign_id][0] else p for j, p in enumerate(paths)]
    steps = [{"renderersSet": paths[:i + 1]} for i in range(len(parts))]
    steps += [{"renderersSet": list(paths)}] * (FLAT_STEPS_LAST - 1)
    tubes = {"name": "Tubes", "components": [
        {"type": "NeonSignFlat"},
        {"type": "NeonSignFlatAnimationController", "fields": {"delayTime": 0.33, "renderersQueue": steps}}],
        "children": part_nodes}
    return tubes


def spatial_template(sign_id, parts):
    components = [{"type": "NeonSignSpatial"}, {"type": "NeonTubes", "fields": {"strokes": strokes_of(parts)}}]
    if sign_id in FIGURES:
        _, positions, turns = FIGURES[sign_id]
        components.append(animator(positions, turns))
    return {"name": "Tubes", "components": components}


def main():
    neons = []
    for sign_id, kind, parts in SIGNS:
        assert 2 <= len(parts) <= 6, sign_id
        tubes = flat_template(sign_id, parts) if kind == "flat" else spatial_template(sign_id, parts)
        template = {
            "name": "Neon_" + sign_id,
            "layer": "Neon",
            "components": [{"type": "NeonView", "fields": {"neonColors": ["colors/" + c.lower() for c, _ in parts]}}] +
                          ([{"type": "NeonAnimationController"}] if sign_id in FIGURES else []),
            "children": [tubes] + pole_and_backing(parts),
        }
        content_json.dump(template, os.path.join(ROOT, "prefabs", "neon_signs", sign_id + ".json"))
        content_json.dump({"type": "NeonConfig", "id": sign_id, "collectionSprite": "ui/neons/%s.png" % sign_id,
                           "view": "prefabs/neon_signs/" + sign_id}, os.path.join(ROOT, "neons", sign_id + ".json"))
        neons.append("neons/" + sign_id)
    config_path = os.path.join(ROOT, "configs", "neons.json")
    import json
    config = json.load(open(config_path)) if os.path.exists(config_path) else {"type": "NeonsConfig"}
    config["neons"] = neons
    content_json.dump(config, config_path)


if __name__ == "__main__":
    main()
