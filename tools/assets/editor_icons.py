#!/usr/bin/env python3
"""The sixteen anchor-preset icons of the UI inspector panel: a grey frame
(the parent) holding an amber box (the element) placed as the preset anchors
it; a stretched side spans the frame. Called from generate_assets.py, or on
its own:
    python3 tools/assets/editor_icons.py [content folder]
"""
import os
import sys

from asset_files import png, write

SIZE = 32
FRAME = (150, 150, 150, 255)
BOX = (255, 100, 0, 255)

# Presets in value order: (horizontal, vertical), each of
# "start" (left / top), "middle", "end" (right / bottom) or "stretch".
PRESETS = [
    ("middle", "middle"), ("start", "start"), ("start", "middle"), ("start", "end"),
    ("start", "stretch"), ("middle", "start"), ("middle", "end"), ("middle", "stretch"),
    ("end", "start"), ("end", "middle"), ("end", "end"), ("end", "stretch"),
    ("stretch", "start"), ("stretch", "middle"), ("stretch", "end"), ("stretch", "stretch"),
]

SPANS = {"start": (5, 13), "middle": (12, 20), "end": (19, 27), "stretch": (5, 27)}


def anchor_icon(horizontal, vertical):
    x0, x1 = SPANS[horizontal]
    y0, y1 = SPANS[vertical]

    def pixel(x, y):
        if x in (1, 2, SIZE - 3, SIZE - 2) and 1 <= y <= SIZE - 2 or y in (1, 2, SIZE - 3, SIZE - 2) and 1 <= x <= SIZE - 2:
            return FRAME
        if x0 <= x < x1 and y0 <= y < y1:
            return BOX
        return (0, 0, 0, 0)
    return pixel


def write_editor_icons(res):
    for index, (horizontal, vertical) in enumerate(PRESETS):
        write(os.path.join(res, "Textures", "EditorIcons", "anchor%d.png" % index),
              png(SIZE, SIZE, 4, anchor_icon(horizontal, vertical)))


if __name__ == "__main__":
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")
    write_editor_icons(os.path.join(content, "Resources"))
