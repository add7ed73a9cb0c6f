"""Sprite-sheet packing and the plist that describes it.

Frames are packed untrimmed and unrotated with a shelf packer (tallest first),
two pixels apart so that filtering never samples a neighbour. The plist is the
common "format 2" texture-packer layout: frame rects in sheet pixels, y down.
"""
import plistlib

import numpy as np

MAX_SIDE = 2048
SPACING = 2


def pack(sizes, width=MAX_SIDE):
    """sizes: {name: (w, h)} -> ({name: (x, y)}, sheet height). Deterministic."""
    order = sorted(sizes, key=lambda n: (-sizes[n][1], -sizes[n][0], n))
    places = {}
    x = y = SPACING
    shelf_h = 0
    for name in order:
        w, h = sizes[name]
        if w + 2 * SPACING > width:
            raise ValueError("frame %s is wider than the sheet" % name)
        if x + w + SPACING > width:
            x = SPACING
            y += shelf_h + SPACING
            shelf_h = 0
        places[name] = (x, y)
        x += w + SPACING
        shelf_h = max(shelf_h, h)
    height = y + shelf_h + SPACING
    height = (height + 3) // 4 * 4
    if height > MAX_SIDE:
        raise ValueError("sprite sheet needs %d rows, more than %d" % (height, MAX_SIDE))
    return places, height


def build(frames, texture_name="SpriteBatch.png"):
    """frames: {name: RGBA array}. Returns (sheet RGBA array, plist bytes)."""
    sizes = {n: (a.shape[1], a.shape[0]) for n, a in frames.items()}
    places, height = pack(sizes)
    width = MAX_SIDE
    # trim unused columns on the right (keep a multiple of 4)
    used = max(places[n][0] + sizes[n][0] for n in frames) + SPACING
    width = min(MAX_SIDE, (used + 3) // 4 * 4)
    sheet = np.zeros((height, width, 4), dtype=np.uint8)
    meta = {}
    for name in sorted(frames):
        a = frames[name]
        x, y = places[name]
        h, w = a.shape[:2]
        sheet[y:y + h, x:x + w] = a
        meta[name] = {
            "frame": "{{%d,%d},{%d,%d}}" % (x, y, w, h),
            "offset": "{0,0}",
            "rotated": False,
            "sourceColorRect": "{{0,0},{%d,%d}}" % (w, h),
            "sourceSize": "{%d,%d}" % (w, h),
        }
    doc = {
        "frames": meta,
        "metadata": {
            "format": 2,
            "textureFileName": texture_name,
            "realTextureFileName": texture_name,
            "size": "{%d,%d}" % (width, height),
        },
    }
    return sheet, plistlib.dumps(doc, fmt=plistlib.FMT_XML, sort_keys=True)
