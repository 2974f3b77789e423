#!/usr/bin/env python3
"""Writes the neon wiring of the main scene: content/prefabs/neon_wiring.json (a set of stage cables
for each number of segments from 1 to 4, each cable running from a bundle of short cables behind its
segment to the foot of the sign) and content/prefabs/neon_cable_short.json (one short cable).

Segments stand SEGMENT_STEP apart along x, centred on x = 0 (configs/segments); the sign stands at
SIGN_FOOT (configs/neons). Each short cable is led around its board when the game lays it, so it
needs links enough to bend smoothly round the board's corners.
Run again after moving either: scripts/make_neon_wiring.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import content_json  # noqa: E402

ROOT = os.path.join(os.path.dirname(__file__), "..", "content")
SEGMENT_STEP = 12.0
CONNECTOR = (0.0, 1.15, 7.55)  # behind the board's far wall, above it
SIGN_FOOT = (0.0, 0.75, 10.75)
SHORT_CABLES = 5  # a bundle serves boxes up to this many
STAGE_BONES = 14
SHORT_LINKS = 48


def short_cable():
    links = ["Link%d" % i for i in range(SHORT_LINKS)]
    return {
        "name": "ShortCable",
        "layer": "Neon",
        "components": [{"type": "SegmentTargetToNeonCable", "fields": {
            "baseTip": "Base", "attachableTip": "Tip", "links": links, "arcHeight": 1.2,
            "wallClearance": 0.25, "laneSpacing": 0.12, "cornerRadius": 0.6}}],
        "children": [{"name": "Base"}, {"name": "Tip"}] + [{"name": n} for n in links] + [
            {"name": "Tube", "components": [{"type": "SkinnedMeshRenderer", "fields": {
                "bones": ["../" + n for n in links], "radius": 0.045, "sides": 8, "smoothing": 3,
                "castShadows": False, "sharedMaterials": ["materials/colors/black/neon_cable"]}}]},
        ],
    }


def stage_cable(index, count):
    x = (index - (count - 1) / 2) * SEGMENT_STEP
    spread = 0.9
    end_x = SIGN_FOOT[0] + (index - (count - 1) / 2) * spread
    bones = ["Bones/B%d" % i for i in range(STAGE_BONES)]
    bundle = [{"template": "prefabs/neon_cable_short", "name": "Short%d" % k,
               "position": [round((k - (SHORT_CABLES - 1) / 2) * 0.14, 3), 0, 0]} for k in range(SHORT_CABLES)]
    return {
        "name": "Cable%d" % index,
        "components": [{"type": "StageNeonConnectionCableView", "fields": {
            "segmentIndex": index, "cableRenderer": "Tube", "EndPoint": "End", "bones": bones, "arcHeight": 0.3}}],
        "children": [
            {"name": "Connector", "position": [x + CONNECTOR[0], CONNECTOR[1], CONNECTOR[2]],
             "components": [{"type": "SegmentNeonConnector"}],
             "children": [{"name": "Post", "scale": [0.9, 0.2, 0.25], "components": [{"type": "MeshRenderer", "fields": {
                 "mesh": "box", "sharedMaterials": ["materials/neon/pole"]}}]}] + bundle},
            {"name": "Tube", "components": [{"type": "SkinnedMeshRenderer", "fields": {
                "bones": ["../" + b for b in bones], "radius": 0.07, "sides": 10, "smoothing": 3,
                "castShadows": False, "sharedMaterials": ["materials/colors/black/neon_cable"]}}]},
            {"name": "Bones", "children": [{"name": "B%d" % i} for i in range(STAGE_BONES)]},
            {"name": "End", "position": [round(end_x, 3), SIGN_FOOT[1], SIGN_FOOT[2]]},
        ],
    }


def main():
    sets = []
    for count in range(1, 5):
        sets.append({"name": "Set%d" % count, "active": False,
                     "components": [{"type": "StageNeonConnectionCablesSet"}],
                     "children": [stage_cable(i, count) for i in range(count)]})
    wiring = {"name": "NeonWiring", "components": [{"type": "StageNeonConnectionCablesController"}], "children": sets}
    content_json.dump(wiring, os.path.join(ROOT, "prefabs", "neon_wiring.json"))
    content_json.dump(short_cable(), os.path.join(ROOT, "prefabs", "neon_cable_short.json"))


if __name__ == "__main__":
    main()
