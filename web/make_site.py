#!/usr/bin/python3
"""Puts the browser build's site together: the compiled game, the page, its
platform part, the web app manifest with icons drawn from the game's art,
the assets with their list (the intro's files first), and the service
worker with the list of every file and a version made from their contents.

usage: make_site.py BUILD_SITE_DIR ASSETS_DIR OUT_DIR
"""
import hashlib
import json
import os
import shutil
import sys

import cairo

HERE = os.path.dirname(os.path.abspath(__file__))
PAGE_FILES = ["index.html", "page.js", "platform.js", "manifest.webmanifest"]
GAME_FILES = ["tarvoleap.js", "tarvoleap.wasm"]
# What the first picture needs: the intro's background and the plain dot
# that shapes are drawn with. The font is not among them: the intro has no
# text, and game time waits after the first picture until the rest is in.
INTRO = ["Background/intro.png", "Texture/Dot.png"]
# Files of the art folder that the game never reads.
SKIP = {"README.md", "preview.png", "Fonts/OFL.txt"}


# The intro's medallion (the hero on the sunset), in the intro picture's
# pixels: centre and side of the square around it.
MEDALLION = (310.0, 330.0, 540.0)


def icon(source, size, out, margin=0.0, background=None):
    """A square icon: the intro's medallion scaled into it, inside a margin
    (a fraction of the side) and over a background colour for icons the
    platform masks to its own shape; transparent around it otherwise."""
    picture = cairo.ImageSurface.create_from_png(source)
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
    ctx = cairo.Context(surface)
    if background is not None:
        ctx.set_source_rgb(*background)
        ctx.paint()
    cx, cy, side = MEDALLION
    inner = size * (1.0 - 2.0 * margin)
    ctx.translate(size * margin, size * margin)
    ctx.arc(inner / 2.0, inner / 2.0, inner / 2.0, 0, 6.283185307179586)
    ctx.clip()
    ctx.scale(inner / side, inner / side)
    ctx.set_source_surface(picture, -(cx - side / 2.0), -(cy - side / 2.0))
    ctx.get_source().set_filter(cairo.FILTER_BEST)
    ctx.paint()
    surface.write_to_png(out)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    build, assets, out = sys.argv[1:]
    os.makedirs(out, exist_ok=True)
    for name in GAME_FILES:
        shutil.copyfile(os.path.join(build, name), os.path.join(out, name))
    for name in PAGE_FILES:
        shutil.copyfile(os.path.join(HERE, name), os.path.join(out, name))

    listed = []
    for root, _, files in os.walk(assets):
        for f in files:
            rel = os.path.relpath(os.path.join(root, f), assets).replace(os.sep, "/")
            if rel not in SKIP:
                listed.append(rel)
    listed.sort()
    missing = [f for f in INTRO if f not in listed]
    if missing:
        sys.exit("make_site: the intro's files are missing: " + ", ".join(missing))
    shutil.rmtree(os.path.join(out, "assets"), ignore_errors=True)
    for rel in listed:
        dest = os.path.join(out, "assets", rel)
        os.makedirs(os.path.dirname(dest), exist_ok=True)
        shutil.copyfile(os.path.join(assets, rel), dest)
    with open(os.path.join(out, "assets.json"), "w") as f:
        json.dump({"intro": INTRO, "rest": [r for r in listed if r not in INTRO]}, f, indent=1)

    os.makedirs(os.path.join(out, "icons"), exist_ok=True)
    art = os.path.join(assets, "Background", "intro.png")
    icon(art, 192, os.path.join(out, "icons", "icon-192.png"))
    icon(art, 512, os.path.join(out, "icons", "icon-512.png"))
    # Masked icons keep their middle four fifths; the rest is the ring's navy.
    icon(art, 512, os.path.join(out, "icons", "icon-maskable-512.png"), margin=0.1, background=(0.12, 0.14, 0.25))

    files = ["./"] + PAGE_FILES + GAME_FILES + ["assets.json"]
    files += ["icons/icon-192.png", "icons/icon-512.png", "icons/icon-maskable-512.png"]
    files += ["assets/" + r for r in listed]
    digest = hashlib.sha256()
    for name in files[1:]:
        with open(os.path.join(out, name), "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
    with open(os.path.join(HERE, "sw.js")) as f:
        worker = f.read()
    worker = worker.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(files, indent=1))
    with open(os.path.join(out, "sw.js"), "w") as f:
        f.write(worker)


if __name__ == "__main__":
    main()
