"""The menu/play background and the intro title card."""
import math

import cairo
import numpy as np

from .draw import rgb, shade, mix, set_col, circle, linear, radial, outlined_text, font
from .png import new_surface

BG_W, BG_H = 900, 1136
FLOOR_ROW = 843          # the play band's lower edge, counted from the top
BAND_TOP_ROW = 293


def _ridge(rng, width, base, amp, octaves, smooth=1.0):
    """A horizontal skyline: sum of a few sine waves with random phases."""
    xs = np.arange(width + 1, dtype=np.float64)
    ys = np.full_like(xs, float(base))
    for k in range(octaves):
        f = (k + 1) ** 1.6 / width * 2 * math.pi * smooth
        ys += amp / (k + 1) ** 1.2 * np.sin(xs * f + rng.uniform(0, 2 * math.pi))
    return ys


def _fill_ridge(ctx, ys, bottom, paint):
    ctx.new_path()
    ctx.move_to(0, bottom)
    for x, y in enumerate(ys):
        ctx.line_to(x, y)
    ctx.line_to(len(ys) - 1, bottom)
    ctx.close_path()
    ctx.set_source(paint) if isinstance(paint, cairo.Pattern) else set_col(ctx, paint)
    ctx.fill()


def _cloud(ctx, cx, cy, w, alpha):
    puffs = [(-0.35, 0.1, 0.28), (-0.1, -0.12, 0.36), (0.2, -0.05, 0.3), (0.4, 0.12, 0.22), (0.0, 0.15, 0.3)]
    ctx.new_path()
    for dx, dy, r in puffs:
        circle(ctx, cx + dx * w, cy + dy * w, r * w)
    ctx.set_source(linear(0, cy - 0.5 * w, 0, cy + 0.45 * w,
                          [(0, (1, 1, 1, alpha)), (1, (0.93, 0.95, 1.0, alpha * 0.75))]))
    ctx.fill()


def _bamboo(ctx, rng, x, top, bottom, w, col):
    """One bamboo stalk with nodes and a few leaves."""
    dark, light = shade(col, 0.72), shade(col, 1.18)
    ctx.rectangle(x - w / 2, top, w, bottom - top)
    ctx.set_source(linear(x - w / 2, 0, x + w / 2, 0, [(0, dark), (0.35, light), (1, dark)]))
    ctx.fill()
    y = bottom - rng.uniform(20, 60)
    while y > top + 20:
        ctx.rectangle(x - w / 2 - 1.5, y - 2, w + 3, 4)
        set_col(ctx, shade(col, 0.6))
        ctx.fill()
        if rng.uniform() < 0.45:
            side = -1 if rng.uniform() < 0.5 else 1
            for k in range(int(rng.integers(2, 4))):
                ang = side * (0.35 + 0.35 * k) + rng.uniform(-0.15, 0.15)
                L = rng.uniform(26, 40)
                _leaf(ctx, x + side * w / 2, y, ang, L, shade(col, rng.uniform(0.85, 1.1)))
        y -= rng.uniform(55, 95)


def _leaf(ctx, x, y, ang, L, col):
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(ang + (math.pi / 2 if ang > 0 else -math.pi / 2) * 0.0)
    d = 1 if ang > 0 else -1
    ctx.new_path()
    ctx.move_to(0, 0)
    ctx.curve_to(d * L * 0.3, -L * 0.12, d * L * 0.7, -L * 0.05, d * L, L * 0.18)
    ctx.curve_to(d * L * 0.65, L * 0.12, d * L * 0.3, L * 0.1, 0, 0)
    ctx.close_path()
    set_col(ctx, col)
    ctx.fill()
    ctx.restore()


def _pagoda(ctx, x, base, s, col):
    """A small far-off pagoda silhouette."""
    set_col(ctx, col)
    y = base
    widths = [46, 40, 34, 28]
    for i, w in enumerate(widths):
        w *= s
        h = 16 * s
        ctx.rectangle(x - w * 0.32, y - h, w * 0.64, h)
        ctx.fill()
        ctx.new_path()
        ctx.move_to(x - w * 0.62, y - h + 2 * s)
        ctx.curve_to(x - w * 0.4, y - h - 3 * s, x - w * 0.25, y - h - 7 * s, x, y - h - 8 * s)
        ctx.curve_to(x + w * 0.25, y - h - 7 * s, x + w * 0.4, y - h - 3 * s, x + w * 0.62, y - h + 2 * s)
        ctx.close_path()
        ctx.fill()
        y -= h + 6 * s
    ctx.rectangle(x - 1.2 * s, y - 16 * s, 2.4 * s, 18 * s)
    ctx.fill()


def _torii(ctx, x, base, s, col):
    set_col(ctx, col)
    for dx in (-18, 18):
        ctx.rectangle(x + dx * s - 2.5 * s, base - 46 * s, 5 * s, 46 * s)
        ctx.fill()
    ctx.rectangle(x - 26 * s, base - 38 * s, 52 * s, 4.5 * s)
    ctx.fill()
    ctx.new_path()
    ctx.move_to(x - 32 * s, base - 47 * s)
    ctx.curve_to(x - 10 * s, base - 44 * s, x + 10 * s, base - 44 * s, x + 32 * s, base - 47 * s)
    ctx.line_to(x + 30 * s, base - 53 * s)
    ctx.curve_to(x + 10 * s, base - 50 * s, x - 10 * s, base - 50 * s, x - 30 * s, base - 53 * s)
    ctx.close_path()
    ctx.fill()


def mainmenu():
    rng = np.random.default_rng(4242)
    surf, ctx = new_surface(BG_W, BG_H)
    W, H = BG_W, BG_H
    # sky: calm blue at the top fading to a warm haze near the horizon
    ctx.rectangle(0, 0, W, H)
    ctx.set_source(linear(0, 0, 0, 760, [(0.0, rgb("#5aa9e6")), (0.45, rgb("#9fd0f2")),
                                          (0.8, rgb("#fde7c8")), (1.0, rgb("#ffd9b0"))]))
    ctx.fill()
    # sun glow low on the right
    ctx.rectangle(0, 0, W, H)
    ctx.set_source(radial(640, 600, 0, 380, [(0, (1, 0.97, 0.85, 0.85)), (0.25, (1, 0.92, 0.75, 0.35)),
                                              (1, (1, 0.9, 0.7, 0.0))]))
    ctx.fill()
    circle(ctx, 640, 600, 44)
    set_col(ctx, (1, 0.98, 0.9, 0.95))
    ctx.fill()
    # clouds
    for cx, cy, w, a in ((140, 140, 150, 0.9), (520, 90, 120, 0.85), (780, 220, 170, 0.8),
                         (300, 420, 110, 0.55), (720, 470, 90, 0.45), (90, 560, 80, 0.4)):
        _cloud(ctx, cx, cy, w, a)
    # far mountains with a snowy, gently concave peak
    far = _ridge(rng, W, 640, 26, 4)
    peak_x, peak_y = 330, 468
    xs = np.arange(W + 1)
    dx = np.abs(xs - peak_x)
    cone = peak_y + 300 * (1 - np.exp(-np.maximum(dx - 12, 0) / 260.0))
    far = np.minimum(far, cone)
    _fill_ridge(ctx, far, H, linear(0, 460, 0, 720, [(0, rgb("#8ea5d0")), (1, rgb("#b9c6e3"))]))
    # snow cap with a ragged lower edge
    ctx.new_path()
    half = 84
    left = peak_x - half
    ctx.move_to(left, far[left])
    for x in range(left, peak_x + half + 1):
        ctx.line_to(x, far[x])
    for k, x in enumerate(range(peak_x + half, left - 1, -14)):
        depth = 4 + (13 if k % 2 else 0) + 0.18 * (half - abs(x - peak_x))
        ctx.line_to(x, far[min(max(x, 0), W)] + depth)
    ctx.close_path()
    set_col(ctx, rgb("#f4f7ff"))
    ctx.fill()
    # haze in front of the far range
    ctx.rectangle(0, 600, W, 160)
    ctx.set_source(linear(0, 600, 0, 760, [(0, (1, 0.95, 0.9, 0.0)), (1, (1, 0.95, 0.9, 0.55))]))
    ctx.fill()
    # middle hills, a pagoda and a torii on them
    mid = _ridge(rng, W, 735, 22, 3, 1.3)
    _fill_ridge(ctx, mid, H, linear(0, 700, 0, 830, [(0, rgb("#8cc7a0")), (1, rgb("#6fae86"))]))
    _pagoda(ctx, 690, float(mid[690]) + 6, 0.9, rgb("#5d8f75"))
    _torii(ctx, 200, float(mid[200]) + 6, 0.8, rgb("#d9584a"))
    # near hills
    near = _ridge(rng, W, 790, 14, 3, 1.8)
    _fill_ridge(ctx, near, H, linear(0, 770, 0, 840, [(0, rgb("#6fbf5f")), (1, rgb("#4e9f4a"))]))
    # bamboo groves at both sides, kept away from the middle of the band
    for x0, x1, n in ((0, 190, 7), (710, 900, 7)):
        xs_b = sorted(rng.uniform(x0, x1, n))
        for i, x in enumerate(xs_b):
            depth = rng.uniform()
            col = mix(rgb("#9ccf8e"), rgb("#3f9a4a"), depth)
            w = 9 + 8 * depth
            _bamboo(ctx, rng, x, -10, FLOOR_ROW + 10, w, col)
    # the path the hero runs on: grass edge and packed earth right down to the floor line
    ground_top = FLOOR_ROW - 26
    ctx.rectangle(0, ground_top, W, H - ground_top)
    ctx.set_source(linear(0, ground_top, 0, FLOOR_ROW, [(0, rgb("#7fcf5a")), (0.35, rgb("#5fb048")),
                                                         (0.4, rgb("#c9a76c")), (1, rgb("#b08b55"))]))
    ctx.fill()
    # grass tufts along the edge
    ctx.new_path()
    for k in range(0, W, 6):
        h = rng.uniform(4, 10)
        ctx.move_to(k - 3, ground_top + 2)
        ctx.line_to(k + rng.uniform(-1, 1), ground_top - h)
        ctx.line_to(k + 3, ground_top + 2)
    set_col(ctx, rgb("#7fcf5a"))
    ctx.fill()
    # pebbles on the path
    for _ in range(60):
        px, py = rng.uniform(0, W), rng.uniform(ground_top + 12, FLOOR_ROW - 3)
        r = rng.uniform(1.2, 2.6)
        circle(ctx, px, py, r)
        set_col(ctx, (0.55, 0.42, 0.27, 0.55))
        ctx.fill()
    # below the floor (seen only in the menu): deep green foreground falling into shade
    ctx.rectangle(0, FLOOR_ROW, W, H - FLOOR_ROW)
    ctx.set_source(linear(0, FLOOR_ROW, 0, H, [(0, rgb("#3e8a43")), (0.5, rgb("#2d6b3a")), (1, rgb("#1d4a2e"))]))
    ctx.fill()
    ctx.rectangle(0, FLOOR_ROW, W, 6)
    set_col(ctx, rgb("#8c6a3e"))
    ctx.fill()
    for band_y, amp, col in ((900, 18, rgb("#35803f")), (990, 22, rgb("#2a6a36")), (1070, 16, rgb("#22582e"))):
        ys = _ridge(rng, W, band_y, amp, 3, 2.0)
        _fill_ridge(ctx, ys, H, col)
    # a few dark grass blades and flowers in the foreground
    for _ in range(40):
        gx, gy = rng.uniform(0, W), rng.uniform(880, H)
        ctx.new_path()
        for d in (-4, 0, 4):
            ctx.move_to(gx + d - 2, gy)
            ctx.line_to(gx + d * 1.8, gy - rng.uniform(10, 20))
            ctx.line_to(gx + d + 2, gy)
        set_col(ctx, (0.12, 0.3, 0.16, 0.6))
        ctx.fill()
    for _ in range(14):
        fx, fy = rng.uniform(0, W), rng.uniform(890, H - 20)
        col = [rgb("#ffd3e2"), rgb("#fff3b0"), rgb("#ffffff")][int(rng.integers(0, 3))]
        for k in range(5):
            a = k * 2 * math.pi / 5
            circle(ctx, fx + math.cos(a) * 3, fy + math.sin(a) * 3, 2.4)
        set_col(ctx, col)
        ctx.fill()
        circle(ctx, fx, fy, 1.6)
        set_col(ctx, rgb("#f2a93b"))
        ctx.fill()
    # soft vignette so the edges recede
    ctx.rectangle(0, 0, W, H)
    ctx.set_source(radial(W / 2, H / 2, 300, 760, [(0, (0, 0, 0, 0)), (1, (0.05, 0.1, 0.2, 0.28))]))
    ctx.fill()
    return surf


INTRO_W, INTRO_H = 620, 760
LIGHT = (238 / 255.0, 243 / 255.0, 250 / 255.0, 1.0)


def intro(hero_index, star_surfaces):
    star_surfaces = [star_surfaces[k] for k in ("shuriken_00.png", "shuriken_01.png", "shuriken.png")]
    """Title card: an emblem with the scene, a leaping hero, flying stars and the name."""
    surf, ctx = new_surface(INTRO_W, INTRO_H)
    cx, cy, R = INTRO_W / 2, 330, 250
    # emblem shadow and ring
    circle(ctx, cx, cy + 10, R + 12)
    set_col(ctx, (0.35, 0.42, 0.6, 0.22))
    ctx.fill()
    circle(ctx, cx, cy, R + 12)
    set_col(ctx, rgb("#1e2538"))
    ctx.fill()
    circle(ctx, cx, cy, R + 4)
    set_col(ctx, rgb("#ffc928"))
    ctx.fill()
    circle(ctx, cx, cy, R - 4)
    set_col(ctx, rgb("#1e2538"))
    ctx.fill()
    ctx.save()
    circle(ctx, cx, cy, R - 8)
    ctx.clip()
    ctx.rectangle(0, 0, INTRO_W, INTRO_H)
    ctx.set_source(linear(0, cy - R, 0, cy + R, [(0, rgb("#ff9f6b")), (0.45, rgb("#ffd59a")), (1, rgb("#ffe9c4"))]))
    ctx.fill()
    circle(ctx, cx, cy + 30, 120)
    ctx.set_source(radial(cx, cy + 30, 0, 120, [(0, (1, 1, 0.92, 1)), (0.6, (1, 0.93, 0.7, 0.9)), (1, (1, 0.85, 0.6, 0))]))
    ctx.fill()
    rng = np.random.default_rng(7)
    far = _ridge(rng, INTRO_W, cy + 90, 18, 3, 1.4)
    _fill_ridge(ctx, far, INTRO_H, rgb("#c77a8a"))
    mid = _ridge(rng, INTRO_W, cy + 140, 14, 3, 1.8)
    _fill_ridge(ctx, mid, INTRO_H, rgb("#7a4d7a"))
    ctx.rectangle(0, cy + 175, INTRO_W, R)
    set_col(ctx, rgb("#3b2f52"))
    ctx.fill()
    # bamboo silhouettes at the emblem's sides
    for x, w in ((cx - 205, 16), (cx - 172, 11), (cx + 178, 14), (cx + 206, 10)):
        ctx.rectangle(x - w / 2, cy - R, w, 2 * R)
        set_col(ctx, rgb("#2f3d3a"))
        ctx.fill()
        y = cy - R + 40
        while y < cy + R:
            ctx.rectangle(x - w / 2 - 2, y, w + 4, 4)
            ctx.fill()
            y += 70
        for k, yy in enumerate((cy - 140, cy - 40, cy + 50)):
            d = -1 if x < cx else 1
            _leaf(ctx, x + d * w / 2, yy + k * 7, -0.2 * d, 44, rgb("#2f3d3a"))
    ctx.restore()
    # stars flying across
    for (sx, sy, sc, rot), s in zip(((cx - 140, cy - 120, 1.0, 0.4), (cx + 150, cy - 40, 0.75, 1.1),
                                      (cx + 40, cy - 185, 0.6, 0.2)), star_surfaces):
        ctx.save()
        ctx.translate(sx, sy)
        ctx.rotate(rot)
        ctx.scale(sc, sc)
        ctx.set_source_surface(s, -s.get_width() / 2, -s.get_height() / 2)
        ctx.paint()
        ctx.restore()
        # motion streaks trailing behind each star (they fly towards the left)
        ctx.new_path()
        for k in range(3):
            ctx.move_to(sx + 30 * sc + 4, sy - 10 + k * 10)
            ctx.line_to(sx + 30 * sc + 30 + k * 10, sy - 10 + k * 10)
        ctx.set_line_width(3)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        set_col(ctx, (1, 1, 1, 0.7))
        ctx.stroke()
    # the hero, leaping, larger than life, drawn as vectors so it stays crisp
    from . import heroes
    ctx.save()
    ctx.translate(cx - 10, cy + 150)
    ctx.rotate(-0.1)
    ctx.scale(2.4, -2.4)
    heroes.draw_hero(ctx, heroes.HEROES[hero_index], heroes.run_pose(2))
    ctx.restore()
    # title
    ty = cy + R + 95
    outlined_text(ctx, "Tarvo Leap", cx, ty + 6, 104, rgb("#1e2538"), rgb("#1e2538"), 9, fit=540)
    fill = linear(0, ty - 50, 0, ty + 45, [(0, rgb("#fff6c2")), (0.5, rgb("#ffc928")), (1, rgb("#ff8a1f"))])
    outlined_text(ctx, "Tarvo Leap", cx, ty, 104, fill, rgb("#1e2538"), 8, fit=540)
    return surf
