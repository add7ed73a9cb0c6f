#!/usr/bin/python3
"""Puts the browser build's site together: the compiled game, the page, its
platform part, the web app manifest with icons drawn from the game's art,
the assets in the groups the page fetches them in (the intro's, the menu's,
the rest), the music re-encoded for a phone's speaker, and the service
worker with every file's content hash, so that an update fetches only the
files that changed.

usage: make_site.py BUILD_SITE_DIR ASSETS_DIR OUT_DIR
"""
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

import cairo

HERE = os.path.dirname(os.path.abspath(__file__))
PAGE_FILES = ["index.html", "manifest.webmanifest"]
# Written into the page itself: one round trip less before the first picture.
INLINE = ["platform.js", "page.js"]
GAME_FILES = ["tarvoleap.js", "tarvoleap.wasm"]
# What the game's first steps need: the intro's picture (first: the page
# shows it while the rest downloads), the plain dot that shapes are drawn
# with, and the font, which message boxes write with from the start.
INTRO = ["Background/intro.png", "Texture/Dot.png", "Fonts/ERASDEMI.ttf"]
# What the intro's loading step reads first: the effects and the sheet's
# frame list (small), then, a little later, the sprite sheet's picture.
EFFECTS = ["SpriteBatch/SpriteBatch.plist", "Sound/button.mp3", "Sound/dead.mp3", "Sound/jump.mp3",
           "Sound/score.mp3"]
SHEET = ["SpriteBatch/SpriteBatch.png"]
# What the menu and a round's screens draw besides the sheet. All these are
# fetched before the menu; game time waits for each group before its use.
MENU = ["Background/mainmenu.png", "btn_home.png", "btn_movie.png", "btn_retry.png", "btn_share.png"]
FIRST = INTRO + EFFECTS + SHEET + MENU
# Served gzipped (a plain static server compresses nothing); the page
# unpacks them as they arrive.
PACKED = ("tarvoleap.wasm", "tarvoleap.js", ".ttf", ".plist")
# Everything else (the music) comes behind the menu; a track asked for
# before it lands starts when it does.
# Files of the art folder that the game never reads.
SKIP = {"README.md", "preview.png", "Fonts/OFL.txt"}
# The background tracks as a phone's speaker plays them: one channel,
# 22 kHz, 48 kbit/s (the art folder keeps the full ones).
MUSIC = ["lame", "--quiet", "--mp3input", "-m", "m", "--resample", "22.05", "-b", "48"]


def pair_kerning(font, codepoints):
    """The font's pair kerning (its GPOS 'kern' lookups) between the glyphs of
    `codepoints`, as {(left, right): x advance} in font units, the way a
    shaper applies it: in each lookup the first subtable that takes the pair
    decides, and the lookups add up."""
    cmap = font.getBestCmap()
    glyphs = sorted({cmap[c] for c in codepoints if c in cmap})
    gpos = font["GPOS"].table if "GPOS" in font else None
    if gpos is None:
        return {}
    kern_lookups = set()
    for record in gpos.FeatureList.FeatureRecord:
        if record.FeatureTag == "kern":
            kern_lookups.update(record.Feature.LookupListIndex)
    pairs = {}
    for index in sorted(kern_lookups):
        lookup = gpos.LookupList.Lookup[index]
        if lookup.LookupType != 2:
            continue
        for left in glyphs:
            for right in glyphs:
                for sub in lookup.SubTable:
                    if left not in sub.Coverage.glyphs:
                        continue
                    value = None
                    if sub.Format == 1:
                        pair_set = sub.PairSet[sub.Coverage.glyphs.index(left)]
                        record = next((r for r in pair_set.PairValueRecord if r.SecondGlyph == right), None)
                        if record is None:
                            continue  # not this subtable's pair: the next one may have it
                        value = record.Value1
                    else:
                        first = sub.ClassDef1.classDefs.get(left, 0)
                        second = sub.ClassDef2.classDefs.get(right, 0)
                        value = sub.Class1Record[first].Class2Record[second].Value1
                    advance = getattr(value, "XAdvance", 0) if value is not None else 0
                    if advance:
                        pairs[(left, right)] = pairs.get((left, right), 0) + advance
                    break
    return pairs


def with_kern_table(src, dest):
    """The font with its GPOS pair kerning also in a 'kern' table: the
    browser's text library is built without a shaper and reads only that
    table, so without it every line comes out wider than on the desktop.
    Latin-1 covers every text the game writes."""
    try:
        from fontTools.ttLib import TTFont, newTable
        from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0
    except ImportError:
        print("make_site: python3-fonttools is missing; the font keeps no kern table", file=sys.stderr)
        shutil.copyfile(src, dest)
        return
    font = TTFont(src)
    pairs = pair_kerning(font, range(0x20, 0x100))
    if not pairs or "kern" in font:
        shutil.copyfile(src, dest)
        return
    table = KernTable_format_0()
    table.version, table.format, table.coverage, table.tupleIndex = 0, 0, 1, None
    table.kernTable = pairs
    kern = newTable("kern")
    kern.version = 0
    kern.kernTables = [table]
    font["kern"] = kern
    font.save(dest)


# The pictures recompressed without a change to a pixel, their colour type
# or bit depth: the same picture in fewer bytes.
PNG = ["optipng", "-quiet", "-o2", "-nc", "-nb", "-np", "-nx"]
# zopfli writes gzip that any gzip reader unpacks, a few per cent smaller
# than gzip -9; five iterations take a few seconds on the game's code.
ZOPFLI = ["zopfli", "--i5", "-c"]


def copy_asset(src, dest, rel):
    """Copies one asset; the long music tracks are re-encoded smaller, the
    pictures recompressed losslessly, the font gets the kern table the
    browser's text library reads."""
    if rel.startswith("Sound/bg_") and rel.endswith(".mp3") and shutil.which(MUSIC[0]):
        subprocess.run(MUSIC + [src, dest], check=True)
    elif rel.endswith(".ttf"):
        with_kern_table(src, dest)
    elif rel.endswith(".png") and shutil.which(PNG[0]):
        subprocess.run(PNG + ["-out", dest, src], check=True)
    else:
        shutil.copyfile(src, dest)


def pack(path):
    """Replaces the file with its gzipped copy (reproducibly: no time stamp)."""
    with open(path, "rb") as f:
        data = f.read()
    packed = None
    if shutil.which(ZOPFLI[0]):
        packed = subprocess.run(ZOPFLI + [path], check=True, capture_output=True).stdout
        if gzip.decompress(packed) != data:
            sys.exit("make_site: zopfli's copy of %s does not unpack to it" % path)
    else:
        packed = gzip.compress(data, 9, mtime=0)
    with open(path + ".gz", "wb") as f:
        f.write(packed)
    os.remove(path)


def hashed(path):
    with open(path, "rb") as f:
        data = f.read()
    return {"size": len(data), "hash": hashlib.sha256(data).hexdigest()[:16]}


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
    for name in GAME_FILES + INLINE + ["assets.json"]:
        for stale in (name, name + ".gz"):
            if os.path.exists(os.path.join(out, stale)):
                os.remove(os.path.join(out, stale))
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
    missing = [f for f in FIRST if f not in listed]
    if missing:
        sys.exit("make_site: the first screens' files are missing: " + ", ".join(missing))
    shutil.rmtree(os.path.join(out, "assets"), ignore_errors=True)
    for rel in listed:
        dest = os.path.join(out, "assets", rel)
        os.makedirs(os.path.dirname(dest), exist_ok=True)
        copy_asset(os.path.join(assets, rel), dest, rel)
    groups = {"intro": INTRO, "effects": EFFECTS, "sheet": SHEET, "menu": MENU,
              "later": [r for r in listed if r not in FIRST]}

    os.makedirs(os.path.join(out, "icons"), exist_ok=True)
    art = os.path.join(assets, "Background", "intro.png")
    icon(art, 192, os.path.join(out, "icons", "icon-192.png"))
    icon(art, 512, os.path.join(out, "icons", "icon-512.png"))
    # Masked icons keep their middle four fifths; the rest is the ring's navy.
    icon(art, 512, os.path.join(out, "icons", "icon-maskable-512.png"), margin=0.1, background=(0.12, 0.14, 0.25))

    # Every file but the page and the worker, with its size and hash; the
    # page carries the list (no extra round trip before the first picture).
    names = [n for n in PAGE_FILES if n != "index.html"] + GAME_FILES
    names += ["icons/icon-192.png", "icons/icon-512.png", "icons/icon-maskable-512.png"]
    names += ["assets/" + r for r in listed]
    packed = [n for n in names if n.endswith(PACKED)]
    for name in packed:
        pack(os.path.join(out, name))
    names = [n + ".gz" if n in packed else n for n in names]
    files = {name: hashed(os.path.join(out, name)) for name in names}
    site = {"game": {"js": "tarvoleap.js", "wasm": "tarvoleap.wasm"}, "groups": groups, "files": files,
            "packed": packed}
    page = os.path.join(out, "index.html")
    with open(page) as f:
        text = f.read()
    text = text.replace("@SITE@", json.dumps(site, separators=(",", ":"), sort_keys=True))
    for name in INLINE:
        with open(os.path.join(HERE, name)) as f:
            code = f.read()
        if "</script" in code:
            sys.exit("make_site: %s cannot go into the page as it is" % name)
        text = text.replace('<script src="%s"></script>' % name, "<script>\n" + code + "</script>")
    with open(page, "w") as f:
        f.write(text)
    hashes = {name: info["hash"] for name, info in files.items()}
    hashes["./"] = hashes["index.html"] = hashed(page)["hash"]
    version = hashlib.sha256(json.dumps(hashes, sort_keys=True).encode()).hexdigest()[:16]
    with open(os.path.join(HERE, "sw.js")) as f:
        worker = f.read()
    worker = worker.replace("@VERSION@", version).replace("@FILES@", json.dumps(hashes, indent=1, sort_keys=True))
    with open(os.path.join(out, "sw.js"), "w") as f:
        f.write(worker)


if __name__ == "__main__":
    main()
