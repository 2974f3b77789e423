#!/usr/bin/env python3
"""Writes content JSON the way an author would: two-space indents, short arrays of numbers on one line.

Tools that write under content/ use dump() so that their output and hand edits read alike.
Run as a script to reformat files in place: scripts/content_json.py FILE...
"""
import json
import sys

_SHORT = 16  # numbers in an array that still reads as one value: a vector, a colour, a matrix row


def _is_short_numeric(value):
    return (isinstance(value, list) and 0 < len(value) <= _SHORT and
            all(isinstance(x, (int, float)) and not isinstance(x, bool) for x in value))


def _write(value, indent, out):
    pad = "  " * indent
    if isinstance(value, dict):
        if not value:
            out.append("{}")
            return
        out.append("{\n")
        for i, (key, item) in enumerate(value.items()):
            out.append(pad + "  " + json.dumps(key, ensure_ascii=False) + ": ")
            _write(item, indent + 1, out)
            out.append(",\n" if i + 1 < len(value) else "\n")
        out.append(pad + "}")
    elif isinstance(value, list):
        if not value:
            out.append("[]")
        elif _is_short_numeric(value):
            out.append("[" + ", ".join(json.dumps(x) for x in value) + "]")
        else:
            out.append("[\n")
            for i, item in enumerate(value):
                out.append(pad + "  ")
                _write(item, indent + 1, out)
                out.append(",\n" if i + 1 < len(value) else "\n")
            out.append(pad + "]")
    else:
        out.append(json.dumps(value, ensure_ascii=False))


def dumps(value):
    out = []
    _write(value, 0, out)
    return "".join(out) + "\n"


def dump(value, path):
    with open(path, "w", encoding="utf-8") as f:
        f.write(dumps(value))


if __name__ == "__main__":
    for path in sys.argv[1:]:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        dump(data, path)
