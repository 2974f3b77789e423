#!/usr/bin/env python3
"""Writes the cable templates under content/prefabs/cables: one per cable length, each a chain
of bodies laid along +z from the first tip to the last, joined link to link, with a tube drawn
through them. Run it after changing a length or the spacing; the templates are committed."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import content_json  # noqa: E402

SPACING = 0.3
# length type: number of links between the two tips
LINKS = {"Micro": 3, "Tiny": 6, "Short": 9, "Medium": 13, "Long": 18}
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "content", "prefabs", "cables")


def joint(anchor_z):
    return {"type": "ChainJoint", "fields": {"connectedBody": None, "anchor": [0, 0, anchor_z],
                                             "axis": [0, 0, 1], "swingLimit": 180, "twistLimit": 180}}


def cable(length_type, links):
    names = ["TipStart"] + ["Link%02d" % i for i in range(1, links + 1)] + ["TipEnd"]
    children = []
    for i, name in enumerate(names):
        z = round(i * SPACING, 4)
        last = i == len(names) - 1
        if i == 0:
            # The first tip's plug points away from the chain, so the chain runs along its -z.
            node = {"template": "prefabs/cables/cable_tip", "name": name, "position": [0, 0, z], "rotation": [0, 180, 0]}
            j = joint(-SPACING / 2)
        elif last:
            node = {"template": "prefabs/cables/cable_tip", "name": name, "position": [0, 0, z]}
            j = None
        else:
            node = {"template": "prefabs/cables/cable_link", "name": name, "position": [0, 0, z]}
            j = joint(SPACING / 2)
        if j:
            j["fields"]["connectedBody"] = "../" + names[i + 1]
            node["components"] = [j]
        children.append(node)
    children.append({
        "name": "Tube",
        "layer": "Cable",
        "components": [{"type": "SkinnedMeshRenderer", "fields": {
            "bones": ["../" + n for n in names], "radius": 0.07, "sides": 10, "smoothing": 3,
            "sharedMaterials": ["materials/colors/black/cable_0"]}}],
    })
    return {
        "layer": "Cable",
        "components": [
            {"type": "ResetableCable"},
            {"type": "CableView", "fields": {"cableLengthType": length_type, "stretchiness": 1}},
            {"type": "ElectroCableView"},
            {"type": "ElectroColorHardConnector"},
            {"type": "CableLayout"},
        ],
        "children": children,
    }


def main():
    os.makedirs(OUT, exist_ok=True)
    for length_type, links in LINKS.items():
        content_json.dump(cable(length_type, links), os.path.join(OUT, "cable_%s.json" % length_type.lower()))


if __name__ == "__main__":
    main()
