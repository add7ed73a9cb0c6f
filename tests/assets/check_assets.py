#!/usr/bin/python3
"""Checks the committed game assets without the generator.

Usage: check_assets.py ASSETS_DIR

Every picture, the sprite sheet and its frames, the font and the nine sounds
are opened with real decoders (cairo's PNG loader, lame's MP3 decoder) and
measured against what the game needs from them. Needs Debian's python3-cairo,
python3-numpy and lame. Exits non-zero and names each failure.
"""
import os
import plistlib
import re
import struct
import subprocess
import sys
import tempfile
import traceback
import wave

import cairo
import numpy as np

HEROES = 3
ANIMS = (("Idle", 12), ("Run", 8), ("Jump", 5), ("Die", 10))
BUTTONS = ("btn_home.png", "btn_retry.png", "btn_share.png")
LOGOS = ("logo_supersonic.png", "logo_nativeX.png", "logo_tapjoy.png", "logo_video.png",
         "logo_quillet.png", "logo_vungle.png", "logo_whitecom.png", "logo_trialpay.png")
TRACKS = ("bg_bamboo", "bg_country", "bg_night", "bg_sea", "bg_snow")
EFFECTS = ("button", "dead", "score", "jump")
# Every character the game draws with its font: titles, tiles, hints, prices, offers.
FONT_TEXT = ("Tarvo Leap Play More Game Store More Gold+ Direction Jump SCORE BEST "
             "More Coins + Supersonic NativeX Tapjoy Video Quillet Vungle WhiteMobi TrialPay "
             "Interstitial is ready loading... 0123456789,")
MAX_TOTAL_BYTES = 8 * 1024 * 1024
PEAK_CEILING_DB = -1.0


def hero_frames():
    return ["Char_%02d/%s_%03d.png" % (h, a, i) for h in range(HEROES) for a, n in ANIMS for i in range(n)]


def game_frames():
    return hero_frames() + ["shuriken_00.png", "shuriken_01.png", "shuriken.png", "coin.png",
                            "btn_movie.png"] + list(BUTTONS) + list(LOGOS)


class Assets:
    """Loads each file once; the checks share what was loaded."""

    def __init__(self, root):
        self.root = root
        self._png = {}
        self._pcm = {}
        self._plist = None

    def path(self, rel):
        return os.path.join(self.root, rel)

    def png(self, rel):
        """Straight RGBA array of a PNG file, through cairo's loader (libpng)."""
        if rel not in self._png:
            surf = cairo.ImageSurface.create_from_png(self.path(rel))
            w, h, stride = surf.get_width(), surf.get_height(), surf.get_stride()
            buf = np.frombuffer(surf.get_data(), dtype=np.uint8).reshape(h, stride)[:, : w * 4]
            bgra = buf.reshape(h, w, 4).astype(np.float64)
            a = bgra[..., 3]
            safe = np.where(a > 0, a, 1)
            rgba = np.zeros((h, w, 4))
            for dst, src in ((0, 2), (1, 1), (2, 0)):
                rgba[..., dst] = np.where(a > 0, bgra[..., src] * 255 / safe, 0)
            rgba[..., 3] = a
            self._png[rel] = rgba
        return self._png[rel]

    def plist(self):
        if self._plist is None:
            with open(self.path("SpriteBatch/SpriteBatch.plist"), "rb") as f:
                self._plist = plistlib.load(f)
        return self._plist

    def frame(self, name):
        """The pixels of one sheet frame, cut from the sheet by its plist rect."""
        x, y, w, h = parse_rect(self.plist()["frames"][name]["frame"])
        return self.png("SpriteBatch/SpriteBatch.png")[y:y + h, x:x + w]

    def pcm(self, rel):
        """Decoded samples (channels, n) in -1..1, decoded by lame."""
        if rel not in self._pcm:
            with tempfile.TemporaryDirectory() as tmp:
                out = os.path.join(tmp, "out.wav")
                subprocess.run(["lame", "--silent", "--decode", self.path(rel), out], check=True)
                with wave.open(out) as w:
                    ch, n = w.getnchannels(), w.getnframes()
                    rate = w.getframerate()
                    x = np.frombuffer(w.readframes(n), dtype="<i2").reshape(-1, ch).T / 32768.0
            self._pcm[rel] = (x, rate)
        return self._pcm[rel]


def parse_rect(s):
    m = re.fullmatch(r"\{\{(-?\d+),(-?\d+)\},\{(\d+),(\d+)\}\}", s)
    if not m:
        raise AssertionError("bad rect %r" % s)
    return tuple(int(v) for v in m.groups())


def parse_pair(s):
    m = re.fullmatch(r"\{(-?\d+(?:\.\d+)?),(-?\d+(?:\.\d+)?)\}", s)
    if not m:
        raise AssertionError("bad pair %r" % s)
    return tuple(float(v) for v in m.groups())


def check(cond, msg):
    if not cond:
        raise AssertionError(msg)


def opaque_box(rgba, thr=128):
    """(top, bottom, left, right) of pixels with alpha >= thr; bottom/right exclusive."""
    m = rgba[..., 3] >= thr
    rows, cols = m.any(axis=1).nonzero()[0], m.any(axis=0).nonzero()[0]
    check(len(rows) > 0, "picture is empty")
    return rows[0], rows[-1] + 1, cols[0], cols[-1] + 1


def db(v):
    return 20 * np.log10(max(v, 1e-12))


def rms(x):
    return float(np.sqrt(np.mean(np.square(x))))


# --- the checks ------------------------------------------------------------------------

def t_files_exist(A):
    need = ["SpriteBatch/SpriteBatch.plist", "SpriteBatch/SpriteBatch.png", "Background/mainmenu.png",
            "Background/intro.png", "Texture/Dot.png", "Fonts/ERASDEMI.ttf", "Fonts/OFL.txt", "README.md"]
    need += ["Sound/%s.mp3" % n for n in TRACKS + EFFECTS]
    missing = [n for n in need if not os.path.isfile(A.path(n))]
    check(not missing, "missing files: %s" % ", ".join(missing))


def t_total_size(A):
    total = 0
    for d, _, files in os.walk(A.root):
        total += sum(os.path.getsize(os.path.join(d, f)) for f in files)
    check(total < MAX_TOTAL_BYTES, "assets take %.2f MB, more than 8 MB" % (total / 1e6))


def t_sheet_format(A):
    pl = A.plist()
    check(set(pl) >= {"frames", "metadata"}, "plist needs frames and metadata")
    meta = pl["metadata"]
    check(meta.get("format") == 2, "metadata format must be 2")
    check(meta.get("textureFileName") == "SpriteBatch.png", "textureFileName must be SpriteBatch.png")
    sheet = A.png("SpriteBatch/SpriteBatch.png")
    sw, sh = parse_pair(meta["size"])
    check((sheet.shape[1], sheet.shape[0]) == (sw, sh), "metadata size %s is not the picture's %dx%d"
          % (meta["size"], sheet.shape[1], sheet.shape[0]))
    check(sw <= 2048 and sh <= 2048, "sheet larger than 2048x2048")
    rects = []
    for name, fr in pl["frames"].items():
        for key in ("frame", "offset", "rotated", "sourceSize", "sourceColorRect"):
            check(key in fr, "%s lacks %s" % (name, key))
        x, y, w, h = parse_rect(fr["frame"])
        check(fr["rotated"] is False, "%s is rotated; the game's art is packed upright" % name)
        check(x >= 0 and y >= 0 and x + w <= sw and y + h <= sh, "%s lies outside the sheet" % name)
        ox, oy = parse_pair(fr["offset"])
        srcw, srch = parse_pair(fr["sourceSize"])
        cx, cy, cw, ch = parse_rect(fr["sourceColorRect"])
        check((cw, ch) == (w, h), "%s: sourceColorRect size differs from frame size" % name)
        # offset = centre of the trimmed rect minus centre of the source, y up
        check(abs(ox - (cx + cw / 2 - srcw / 2)) < 0.51 and abs(oy - (srch / 2 - (cy + ch / 2))) < 0.51,
              "%s: offset %s does not match its sourceColorRect" % (name, fr["offset"]))
        rects.append((x, y, w, h, name))
    # no two frames share pixels
    occ = np.zeros((int(sh), int(sw)), dtype=np.int32)
    for x, y, w, h, name in rects:
        occ[y:y + h, x:x + w] += 1
    check(occ.max() <= 1, "frames overlap in the sheet")


def t_frame_names(A):
    frames = A.plist()["frames"]
    missing = [n for n in game_frames() if n not in frames]
    check(not missing, "sheet lacks %d frames, e.g. %s" % (len(missing), ", ".join(missing[:5])))


def t_hero_sizes(A):
    frames = A.plist()["frames"]
    for h in range(HEROES):
        sizes = {frames[n]["sourceSize"] for n in hero_frames() if n.startswith("Char_%02d/" % h)}
        check(len(sizes) == 1, "Char_%02d has frames of several sizes: %s" % (h, sorted(sizes)))


def _standing(h):
    return ["Char_%02d/%s_%03d.png" % (h, a, i) for a, n in ANIMS[:2] for i in range(n)]


def t_hero_feet(A):
    """Standing frames: feet end exactly 50 below the frame centre; the figure is ~100 tall."""
    for h in range(HEROES):
        for n in _standing(h):
            img = A.frame(n)
            top, bottom, _, _ = opaque_box(img)
            floor = img.shape[0] / 2 + 50
            check(bottom == floor, "%s: feet end at row %d, the floor is row %d" % (n, bottom, floor))
            check(85 <= bottom - top <= 115, "%s: figure is %d tall, about 100 wanted" % (n, bottom - top))


def t_hero_frames_whole(A):
    """Nothing is cut off at a frame edge, and each animation really moves."""
    for h in range(HEROES):
        for anim, count in ANIMS:
            prev = None
            for i in range(count):
                n = "Char_%02d/%s_%03d.png" % (h, anim, i)
                a = A.frame(n)[..., 3]
                edge = max(a[0].max(), a[-1].max(), a[:, 0].max(), a[:, -1].max())
                check(edge == 0, "%s touches its frame edge (clipped art)" % n)
                if prev is not None:
                    check(np.abs(a - prev).mean() > 0.5, "%s is the same picture as the frame before" % n)
                prev = a


def t_hero_die_lies_down(A):
    for h in range(HEROES):
        n = "Char_%02d/Die_009.png" % h
        img = A.frame(n)
        top, bottom, left, right = opaque_box(img)
        check(right - left > 1.6 * (bottom - top), "%s: the last death frame should lie flat" % n)
        check(abs(bottom - (img.shape[0] / 2 + 50)) <= 1, "%s: the body should rest on the floor" % n)


def t_heroes_distinct(A):
    """The three heroes read as different: their dominant colours differ clearly."""
    means = []
    for h in range(HEROES):
        img = A.frame("Char_%02d/Idle_000.png" % h)
        m = img[..., 3] > 200
        means.append(img[m][:, :3].mean(axis=0))
    for i in range(HEROES):
        for j in range(i + 1, HEROES):
            d = np.linalg.norm(means[i] - means[j])
            check(d > 40, "Char_%02d and Char_%02d look alike (colour distance %.0f)" % (i, j, d))


def t_picture_sizes(A):
    """Sizes the game lays out around: star collision squares, coin, buttons, badges."""
    cases = [  # name, min w, max w, min h, max h
        ("shuriken_00.png", 50, 60, 50, 60), ("shuriken_01.png", 50, 60, 50, 60),
        ("shuriken.png", 54, 66, 54, 66), ("coin.png", 80, 100, 80, 100),
        ("btn_home.png", 110, 130, 110, 130), ("btn_retry.png", 110, 130, 110, 130),
        ("btn_share.png", 110, 130, 110, 130), ("btn_movie.png", 150, 300, 60, 160),
    ] + [(n, 60, 140, 40, 90) for n in LOGOS]
    bad = []
    for name, w0, w1, h0, h1 in cases:
        img = A.frame(name)
        top, bottom, left, right = opaque_box(img, 32)
        w, h = right - left, bottom - top
        if not (w0 <= w <= w1 and h0 <= h <= h1 and img.shape[1] <= max(w1, 140) + 10):
            bad.append("%s is %dx%d" % (name, w, h))
    check(not bad, "; ".join(bad))


def t_button_files(A):
    """The game-over buttons also load as plain files, identical to their frames."""
    for name in BUTTONS + ("btn_movie.png",):
        f = A.png(name)
        check(np.array_equal(f, A.frame(name)), "%s differs from its sheet frame" % name)


def t_backgrounds(A):
    bg = A.png("Background/mainmenu.png")
    check(bg.shape[1] >= 900 and bg.shape[0] >= 1136, "mainmenu.png is %dx%d" % (bg.shape[1], bg.shape[0]))
    check(bg[..., 3].min() == 255, "mainmenu.png must be opaque")
    # the band the round plays in is calm enough for the dark-outlined sprites to read:
    # neither black nor blown out, and not noisy
    band = bg[293:843, (bg.shape[1] - 640) // 2:(bg.shape[1] + 640) // 2, :3]
    lum = band @ np.array([0.299, 0.587, 0.114])
    check(90 < lum.mean() < 235, "the play band is too dark or too bright (mean %.0f)" % lum.mean())
    grad = np.abs(np.diff(lum, axis=1)).mean()
    check(grad < 6, "the play band is busy (mean gradient %.1f)" % grad)
    intro = A.png("Background/intro.png")
    check(200 <= intro.shape[1] <= 852 and 200 <= intro.shape[0] <= 1136, "intro.png size %s" % (intro.shape[:2],))
    check(intro[..., 3].max() == 255, "intro.png is empty")


def t_dot(A):
    dot = A.png("Texture/Dot.png")
    check(dot.shape == (1, 1, 4), "Dot.png is %dx%d, must be 1x1" % (dot.shape[1], dot.shape[0]))
    check(tuple(dot[0, 0]) == (255, 255, 255, 255), "Dot.png must be opaque white, is %s" % (dot[0, 0],))
    frames = A.plist()["frames"]
    if "Texture/Dot.png" in frames:
        f = A.frame("Texture/Dot.png")
        check(f.shape[:2] == (1, 1) and tuple(f[0, 0]) == (255, 255, 255, 255), "sheet Dot must be 1x1 white")


def _sfnt_tables(data):
    check(data[:4] in (b"\x00\x01\x00\x00", b"true", b"OTTO"), "not a TrueType/OpenType font")
    n = struct.unpack(">H", data[4:6])[0]
    tables = {}
    for i in range(n):
        tag, _, off, ln = struct.unpack(">4sIII", data[12 + 16 * i: 28 + 16 * i])
        check(off + ln <= len(data), "font table %s is truncated" % tag)
        tables[tag.decode("latin-1")] = data[off:off + ln]
    return tables


def _cmap_format4(cmap):
    """Map code points to glyphs from the Unicode BMP subtable of a cmap."""
    n = struct.unpack(">H", cmap[2:4])[0]
    for i in range(n):
        pid, eid, off = struct.unpack(">HHI", cmap[4 + 8 * i: 12 + 8 * i])
        if (pid, eid) in ((3, 1), (0, 3), (0, 4)) and struct.unpack(">H", cmap[off:off + 2])[0] == 4:
            sub = cmap[off:]
            segx2 = struct.unpack(">H", sub[6:8])[0]
            seg = segx2 // 2
            ends = struct.unpack(">%dH" % seg, sub[14:14 + segx2])
            starts = struct.unpack(">%dH" % seg, sub[16 + segx2:16 + 2 * segx2])
            deltas = struct.unpack(">%dh" % seg, sub[16 + 2 * segx2:16 + 3 * segx2])
            ro_pos = 16 + 3 * segx2
            ros = struct.unpack(">%dH" % seg, sub[ro_pos:ro_pos + segx2])

            def glyph(cp):
                for k in range(seg):
                    if starts[k] <= cp <= ends[k]:
                        if ros[k] == 0:
                            return (cp + deltas[k]) & 0xFFFF
                        p = ro_pos + 2 * k + ros[k] + 2 * (cp - starts[k])
                        g = struct.unpack(">H", sub[p:p + 2])[0]
                        return (g + deltas[k]) & 0xFFFF if g else 0
                return 0
            return glyph
    raise AssertionError("font has no Unicode BMP cmap")


def t_font(A):
    with open(A.path("Fonts/ERASDEMI.ttf"), "rb") as f:
        data = f.read()
    tables = _sfnt_tables(data)
    for tag in ("cmap", "head", "hhea", "hmtx", "maxp", "name", "glyf", "loca"):
        check(tag in tables, "font lacks its %s table" % tag)
    glyph = _cmap_format4(tables["cmap"])
    missing = sorted({c for c in FONT_TEXT if c != " " and glyph(ord(c)) == 0})
    check(not missing, "font has no glyph for %s" % "".join(missing))
    with open(A.path("Fonts/OFL.txt"), encoding="utf-8") as f:
        lic = f.read()
    check("SIL OPEN FONT LICENSE" in lic.upper(), "Fonts/OFL.txt is not the font's licence")


def _mp3_frames(path):
    """Walk the MPEG frame headers; every frame must be valid MPEG-1 layer III at 44.1 kHz."""
    rates = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0]
    with open(path, "rb") as f:
        data = f.read()
    pos = 0
    if data[:3] == b"ID3":
        size = data[6] << 21 | data[7] << 14 | data[8] << 7 | data[9]
        pos = 10 + size
    frames = 0
    while pos + 4 <= len(data):
        if data[pos:pos + 3] == b"TAG" and len(data) - pos == 128:
            break
        h = struct.unpack(">I", data[pos:pos + 4])[0]
        check(h >> 21 == 0x7FF, "%s: lost frame sync at byte %d" % (os.path.basename(path), pos))
        check((h >> 19) & 3 == 3 and (h >> 17) & 3 == 1, "%s: not MPEG-1 layer III" % os.path.basename(path))
        check((h >> 10) & 3 == 0, "%s: not 44.1 kHz" % os.path.basename(path))
        br = rates[(h >> 12) & 15]
        check(br, "%s: bad bitrate index" % os.path.basename(path))
        pos += 144000 * br // 44100 + ((h >> 9) & 1)
        frames += 1
    check(frames > 0, "%s holds no frames" % os.path.basename(path))
    return frames


def t_sounds_decode(A):
    for n in TRACKS + EFFECTS:
        _mp3_frames(A.path("Sound/%s.mp3" % n))
        x, rate = A.pcm("Sound/%s.mp3" % n)
        check(rate == 44100, "%s decodes at %d Hz" % (n, rate))
        dur = x.shape[1] / rate
        if n in TRACKS:
            check(30 <= dur <= 60, "%s lasts %.1f s, 30 to 60 wanted" % (n, dur))
        else:
            check(0.05 < dur < 1.0, "%s lasts %.2f s, under 1 s wanted" % (n, dur))


def t_sound_levels(A):
    """No clipping; the tracks equally loud; every effect clearly above the music."""
    peaks, loud = {}, {}
    for n in TRACKS + EFFECTS:
        x, _ = A.pcm("Sound/%s.mp3" % n)
        peaks[n] = db(np.abs(x).max())
        if n in TRACKS:
            loud[n] = db(rms(x))
        else:
            m = np.abs(x).max(axis=0)
            loud[n] = db(rms(x[:, m > m.max() * 0.05]))    # the sounding part, not the tail
    hot = ["%s %.2f dBFS" % (n, p) for n, p in peaks.items() if p > PEAK_CEILING_DB]
    check(not hot, "peaks above -1 dBFS: %s" % ", ".join(hot))
    music = [loud[n] for n in TRACKS]
    check(max(music) - min(music) <= 1.0, "tracks differ in loudness: %s"
          % ", ".join("%s %.1f" % (n, loud[n]) for n in TRACKS))
    quiet = ["%s %.1f dB" % (n, loud[n]) for n in EFFECTS if loud[n] < max(music) + 4.0]
    check(not quiet, "effects not clearly above the music (%.1f dB): %s" % (max(music), ", ".join(quiet)))


def t_loops_seamless(A):
    """Decoded end to decoded start: no gap of silence and no click at the join."""
    bad = []
    for n in TRACKS:
        x, rate = A.pcm("Sound/%s.mp3" % n)
        m = x.mean(axis=0)
        joined = np.concatenate([m[-rate // 2:], m[: rate // 2]])
        j = rate // 2
        w = 256
        near = joined[j - 8 * w: j + 8 * w].reshape(-1, w)
        floor_db = min(db(rms(r)) for r in near)
        if floor_db < db(rms(m)) - 30:
            bad.append("%s: the join drops to %.1f dBFS (a gap)" % (n, floor_db))
        step = abs(joined[j] - joined[j - 1])
        typical = np.percentile(np.abs(np.diff(m)), 99.9)
        if step > typical:
            bad.append("%s: the join jumps by %.4f, more than the track ever does (%.4f)" % (n, step, typical))
    check(not bad, "; ".join(bad))


CHECKS = [
    ("every named file exists", t_files_exist),
    ("assets stay under 8 MB", t_total_size),
    ("sprite sheet plist is well formed", t_sheet_format),
    ("every frame the game names is in the sheet", t_frame_names),
    ("one frame size per hero", t_hero_sizes),
    ("heroes stand 50 below the frame centre", t_hero_feet),
    ("hero frames are whole and animate", t_hero_frames_whole),
    ("the death ends lying down", t_hero_die_lies_down),
    ("three distinct heroes", t_heroes_distinct),
    ("stars, coin, buttons and badges have their sizes", t_picture_sizes),
    ("button files match their frames", t_button_files),
    ("backgrounds load and fit", t_backgrounds),
    ("Dot is one white pixel", t_dot),
    ("font loads and covers the game's texts", t_font),
    ("sounds decode with the right lengths", t_sounds_decode),
    ("sound levels", t_sound_levels),
    ("background tracks loop without a seam", t_loops_seamless),
]


def main(argv):
    if len(argv) != 2:
        print("usage: check_assets.py ASSETS_DIR", file=sys.stderr)
        return 2
    A = Assets(argv[1])
    passed = failed = 0
    for label, fn in CHECKS:
        try:
            fn(A)
            print("PASS  %s" % label)
            passed += 1
        except AssertionError as e:
            print("FAIL  %s: %s" % (label, e))
            failed += 1
        except Exception as e:  # a file that does not load is a failure, not a crash
            print("FAIL  %s: %s: %s" % (label, type(e).__name__, e))
            traceback.print_exc(limit=2)
            failed += 1
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
