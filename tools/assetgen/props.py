"""Stars, coin, buttons and offer badges."""
import math

import cairo

from .draw import (rgb, shade, set_col, circle, round_rect, linear, radial,
                   outlined_text, star_path, font)
from .png import new_surface

OUTLINE = rgb("#1b1d2a")


def _steel(ctx, cx, cy, r, base):
    return linear(cx - r, cy - r, cx + r, cy + r,
                  [(0.0, shade(base, 1.55)), (0.45, base), (0.55, shade(base, 0.75)), (1.0, shade(base, 1.2))])


def shuriken(size, points, r_in_f, curve, base, edge, hole=True, rot=0.0, glint=True):
    """A spinning star: dark rim, steel blades with a bevel, a bright edge and a hole."""
    surf, ctx = new_surface(size, size)
    c = size / 2.0
    r = size / 2.0 - 2.5
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    # blades
    star_path(ctx, c, c, points, r, r * r_in_f, rot, curve)
    set_col(ctx, OUTLINE)
    ctx.set_line_width(4.0)
    ctx.stroke_preserve()
    ctx.set_source(_steel(ctx, c, c, r, base))
    ctx.fill()
    # bevel: a smaller, lighter star on top gives each blade a ridge
    star_path(ctx, c, c, points, r * 0.78, r * r_in_f * 0.62, rot, curve * 0.8)
    ctx.set_source(linear(c - r, c - r, c + r, c + r,
                          [(0, shade(base, 1.8)), (0.5, shade(base, 1.25)), (1, shade(base, 0.95))]))
    ctx.fill()
    # coloured edge line along the blades
    star_path(ctx, c, c, points, r - 1.2, r * r_in_f - 0.6, rot, curve)
    set_col(ctx, edge)
    ctx.set_line_width(1.6)
    ctx.stroke()
    # hub ring and hole
    circle(ctx, c, c, r * 0.27)
    set_col(ctx, OUTLINE)
    ctx.fill()
    circle(ctx, c, c, r * 0.21)
    ctx.set_source(linear(c, c - r * 0.2, c, c + r * 0.2, [(0, shade(base, 1.5)), (1, shade(base, 0.7))]))
    ctx.fill()
    if hole:
        circle(ctx, c, c, r * 0.1)
        ctx.set_operator(cairo.OPERATOR_CLEAR)
        ctx.fill()
        ctx.set_operator(cairo.OPERATOR_OVER)
    if glint:
        ctx.save()
        ctx.translate(c - r * 0.32, c - r * 0.32)
        ctx.rotate(-math.pi / 4)
        ctx.scale(1.0, 0.35)
        circle(ctx, 0, 0, r * 0.16)
        ctx.restore()
        set_col(ctx, (1, 1, 1, 0.85))
        ctx.fill()
    return surf


def make_shurikens(scale=1.0):
    """The three stars; `scale` draws them larger (as vectors) for the title card."""
    return {
        # four hooked blades, cold steel with a red edge
        "shuriken_00.png": shuriken(round(56 * scale), 4, 0.4, 0.1, rgb("#9aa6b8"), rgb("#e53946")),
        # six straight points, darker gunmetal with a gold edge
        "shuriken_01.png": shuriken(round(58 * scale), 6, 0.45, 0.0, rgb("#7f8797"), rgb("#ffc53d")),
        # the menu's centre piece: a larger, brighter eight-point star
        "shuriken.png": shuriken(round(62 * scale), 8, 0.5, 0.1, rgb("#c5cbd6"), rgb("#ff6a3d")),
    }


def coin(size=92):
    surf, ctx = new_surface(size, size)
    draw_coin(ctx, size)
    return surf


def draw_coin(ctx, size):
    """The coin in a `size` square at the origin; a caller's transform may scale it."""
    c = size / 2.0
    r = size / 2.0 - 3
    # outer rim
    circle(ctx, c, c, r + 2.5)
    set_col(ctx, rgb("#6b3d00"))
    ctx.fill()
    circle(ctx, c, c, r)
    ctx.set_source(linear(0, 0, size, size, [(0, rgb("#fff2a1")), (0.45, rgb("#ffc928")), (1, rgb("#d98a00"))]))
    ctx.fill()
    # inner face
    circle(ctx, c, c, r * 0.78)
    ctx.set_source(linear(0, size, size, 0, [(0, rgb("#ffe36a")), (0.5, rgb("#ffbf1a")), (1, rgb("#e69a00"))]))
    ctx.fill()
    circle(ctx, c, c, r * 0.78)
    set_col(ctx, rgb("#b86e00"))
    ctx.set_line_width(2.0)
    ctx.stroke()
    # embossed star
    for dx, dy, col in ((1.5, 1.5, rgb("#b86e00")), (0, 0, rgb("#fff4b8"))):
        star_path(ctx, c + dx, c + dy + 1, 5, r * 0.5, r * 0.22, 0.0)
        set_col(ctx, col)
        ctx.fill()
    star_path(ctx, c, c + 1, 5, r * 0.42, r * 0.18, 0.0)
    ctx.set_source(linear(c, c - r * 0.4, c, c + r * 0.4, [(0, rgb("#ffd54a")), (1, rgb("#f0a400"))]))
    ctx.fill()
    # shine
    ctx.save()
    circle(ctx, c, c, r)
    ctx.clip()
    ctx.new_path()
    ctx.move_to(c - r, c - r * 0.15)
    ctx.curve_to(c - r * 0.4, c - r * 0.55, c + r * 0.3, c - r * 0.7, c + r, c - r * 0.65)
    ctx.line_to(c + r, c - r)
    ctx.line_to(c - r, c - r)
    ctx.close_path()
    set_col(ctx, (1, 1, 1, 0.28))
    ctx.fill()
    ctx.restore()
    # sparkle
    sx, sy = c + r * 0.52, c - r * 0.52
    ctx.new_path()
    for k in range(4):
        a = k * math.pi / 2
        ctx.move_to(sx, sy)
        ctx.line_to(sx + math.cos(a) * 9, sy + math.sin(a) * 9)
    set_col(ctx, (1, 1, 1, 0.95))
    ctx.set_line_width(2.2)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.stroke()
    circle(ctx, sx, sy, 2.4)
    ctx.fill()


# --- round icon buttons ----------------------------------------------------------

def _round_button(size, top, bottom, glyph):
    """A glossy round button with a dark ring and a soft drop shadow, on black."""
    surf, ctx = new_surface(size, size)
    c = size / 2.0
    r = size / 2.0 - 6
    # drop shadow (the buttons stand on black: keep it subtle and inside the sprite)
    circle(ctx, c, c + 4, r + 2)
    set_col(ctx, (0, 0, 0, 0.45))
    ctx.fill()
    # white ring and dark edge make it pop on black
    circle(ctx, c, c, r + 1)
    set_col(ctx, rgb("#f4f6fb"))
    ctx.fill()
    circle(ctx, c, c, r - 4)
    set_col(ctx, shade(bottom, 0.6))
    ctx.fill()
    circle(ctx, c, c, r - 6)
    ctx.set_source(linear(0, c - r, 0, c + r, [(0, top), (1, bottom)]))
    ctx.fill()
    # gloss on the upper half
    ctx.save()
    circle(ctx, c, c, r - 6)
    ctx.clip()
    ctx.save()
    ctx.translate(c, c - r * 0.42)
    ctx.scale(1.0, 0.62)
    circle(ctx, 0, 0, r * 0.82)
    ctx.restore()
    ctx.set_source(linear(0, c - r, 0, c, [(0, (1, 1, 1, 0.55)), (1, (1, 1, 1, 0.04))]))
    ctx.fill()
    ctx.restore()
    # glyph with a dark under-shadow
    ctx.save()
    ctx.translate(c, c + 2.5)
    glyph(ctx, r, shade(bottom, 0.5))
    ctx.restore()
    ctx.save()
    ctx.translate(c, c)
    glyph(ctx, r, (1, 1, 1, 1))
    ctx.restore()
    return surf


def _glyph_home(ctx, r, col):
    s = r / 50.0
    set_col(ctx, col)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.new_path()
    # roof with eaves, walls, and a door cut out
    ctx.move_to(0, -29 * s)
    ctx.line_to(31 * s, -2 * s)
    ctx.line_to(21 * s, -2 * s)
    ctx.line_to(21 * s, 25 * s)
    ctx.line_to(6 * s, 25 * s)
    ctx.line_to(6 * s, 9 * s)
    ctx.line_to(-6 * s, 9 * s)
    ctx.line_to(-6 * s, 25 * s)
    ctx.line_to(-21 * s, 25 * s)
    ctx.line_to(-21 * s, -2 * s)
    ctx.line_to(-31 * s, -2 * s)
    ctx.close_path()
    ctx.set_line_width(5 * s)
    ctx.stroke_preserve()
    ctx.fill()
    # chimney
    ctx.rectangle(12 * s, -26 * s, 8 * s, 14 * s)
    ctx.fill()


def _glyph_retry(ctx, r, col):
    s = r / 50.0
    set_col(ctx, col)
    rad = 21 * s
    a0, a1 = math.radians(-40), math.radians(235)
    ctx.set_line_width(10 * s)
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)
    ctx.new_path()
    ctx.arc(0, 0, rad, a0, a1)
    ctx.stroke()
    # arrow head at the end of the arc, along its clockwise tangent
    px, py = rad * math.cos(a1), rad * math.sin(a1)
    tx, ty = -math.sin(a1), math.cos(a1)
    nx, ny = math.cos(a1), math.sin(a1)
    ctx.new_path()
    ctx.move_to(px + tx * 19 * s, py + ty * 19 * s)
    ctx.line_to(px + nx * 16 * s - tx * 3 * s, py + ny * 16 * s - ty * 3 * s)
    ctx.line_to(px - nx * 16 * s - tx * 3 * s, py - ny * 16 * s - ty * 3 * s)
    ctx.close_path()
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_width(3 * s)
    ctx.stroke_preserve()
    ctx.fill()


def _glyph_share(ctx, r, col):
    s = r / 50.0
    set_col(ctx, col)
    pts = [(16 * s, -18 * s), (-16 * s, 0), (16 * s, 18 * s)]
    ctx.set_line_width(6 * s)
    ctx.new_path()
    ctx.move_to(*pts[0])
    ctx.line_to(*pts[1])
    ctx.line_to(*pts[2])
    ctx.stroke()
    for p in pts:
        circle(ctx, p[0], p[1], 9 * s)
        ctx.fill()


def make_buttons():
    return {
        "btn_home.png": _round_button(120, rgb("#ffb347"), rgb("#f0642a"), _glyph_home),
        "btn_retry.png": _round_button(120, rgb("#9be15d"), rgb("#2fa84f"), _glyph_retry),
        "btn_share.png": _round_button(120, rgb("#6ec6ff"), rgb("#2a6fdb"), _glyph_share),
        "btn_movie.png": movie_button(),
    }


def movie_button(w=300, h=120):
    """Watch-a-video-to-continue: a wide pill with a film badge and two lines of text."""
    surf, ctx = new_surface(w, h)
    r = (h - 14) / 2.0
    round_rect(ctx, 5, 9, w - 10, h - 12, r)
    set_col(ctx, (0, 0, 0, 0.4))
    ctx.fill()
    round_rect(ctx, 4, 4, w - 8, h - 12, r)
    set_col(ctx, rgb("#f4f6fb"))
    ctx.fill()
    round_rect(ctx, 9, 9, w - 18, h - 22, r - 5)
    set_col(ctx, rgb("#8a1d5a"))
    ctx.fill()
    round_rect(ctx, 11, 11, w - 22, h - 26, r - 7)
    ctx.set_source(linear(0, 11, 0, h - 15, [(0, rgb("#ff5fa2")), (1, rgb("#c2185b"))]))
    ctx.fill()
    ctx.save()
    round_rect(ctx, 11, 11, w - 22, h - 26, r - 7)
    ctx.clip()
    ctx.rectangle(0, 0, w, 11 + (h - 26) * 0.45)
    ctx.set_source(linear(0, 11, 0, h / 2, [(0, (1, 1, 1, 0.45)), (1, (1, 1, 1, 0.05))]))
    ctx.fill()
    ctx.restore()
    # play badge
    bx, by, br = 11 + r - 7 + 4, 4 + (h - 12) / 2.0, r - 14
    circle(ctx, bx, by + 2, br)
    set_col(ctx, rgb("#7a1247"))
    ctx.fill()
    circle(ctx, bx, by, br)
    set_col(ctx, (1, 1, 1, 1))
    ctx.fill()
    ctx.new_path()
    ctx.move_to(bx - br * 0.32, by - br * 0.5)
    ctx.line_to(bx + br * 0.55, by)
    ctx.line_to(bx - br * 0.32, by + br * 0.5)
    ctx.close_path()
    set_col(ctx, rgb("#d81b60"))
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_width(5)
    ctx.stroke_preserve()
    ctx.fill()
    tx = (bx + br + w - 16) / 2.0
    outlined_text(ctx, "PLAY AGAIN", tx, by - 12, 30, (1, 1, 1, 1), rgb("#6d0f3c"), 2.5,
                  fit=w - 16 - (bx + br) - 12)
    outlined_text(ctx, "watch a video", tx, by + 20, 21, rgb("#ffe3f0"), rgb("#6d0f3c"), 2.0,
                  fit=w - 16 - (bx + br) - 16)
    return surf


# --- offer badges -------------------------------------------------------------------
# One simple badge per offer row: a coloured rounded plate, a plain geometric mark
# and the network's name. These are our own badges, not the networks' artwork.

LOGOS = [
    ("logo_supersonic.png", "Supersonic", rgb("#ff7a1a"), rgb("#ffb36b"), "bolt"),
    ("logo_nativeX.png", "NativeX", rgb("#1f9d8b"), rgb("#5fd3c1"), "cross"),
    ("logo_tapjoy.png", "Tapjoy", rgb("#3b6fe0"), rgb("#86a9ff"), "heart"),
    ("logo_video.png", "Video", rgb("#d81b60"), rgb("#ff6f9c"), "play"),
    ("logo_quillet.png", "Quillet", rgb("#7b4dd6"), rgb("#b79bff"), "feather"),
    ("logo_vungle.png", "Vungle", rgb("#2e9e3e"), rgb("#7fd98a"), "vee"),
    ("logo_whitecom.png", "WhiteMobi", rgb("#4a5568"), rgb("#a0aec0"), "diamond"),
    ("logo_trialpay.png", "TrialPay", rgb("#c98a00"), rgb("#ffd45e"), "coin"),
]


def _mark(ctx, kind, cx, cy, s):
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.new_path()
    if kind == "bolt":
        pts = [(2, -13), (-8, 2), (-1, 2), (-4, 13), (8, -3), (1, -3), (4, -13)]
        ctx.move_to(cx + pts[0][0] * s, cy + pts[0][1] * s)
        for x, y in pts[1:]:
            ctx.line_to(cx + x * s, cy + y * s)
        ctx.close_path()
        ctx.fill()
    elif kind == "cross":
        ctx.set_line_width(5 * s)
        ctx.move_to(cx - 9 * s, cy - 9 * s)
        ctx.line_to(cx + 9 * s, cy + 9 * s)
        ctx.move_to(cx + 9 * s, cy - 9 * s)
        ctx.line_to(cx - 9 * s, cy + 9 * s)
        ctx.stroke()
    elif kind == "heart":
        ctx.move_to(cx, cy + 11 * s)
        ctx.curve_to(cx - 16 * s, cy - 1 * s, cx - 9 * s, cy - 14 * s, cx, cy - 5 * s)
        ctx.curve_to(cx + 9 * s, cy - 14 * s, cx + 16 * s, cy - 1 * s, cx, cy + 11 * s)
        ctx.fill()
    elif kind == "play":
        ctx.move_to(cx - 7 * s, cy - 10 * s)
        ctx.line_to(cx + 10 * s, cy)
        ctx.line_to(cx - 7 * s, cy + 10 * s)
        ctx.close_path()
        ctx.fill()
    elif kind == "feather":
        ctx.move_to(cx - 10 * s, cy + 11 * s)
        ctx.curve_to(cx - 6 * s, cy - 4 * s, cx + 2 * s, cy - 12 * s, cx + 11 * s, cy - 12 * s)
        ctx.curve_to(cx + 10 * s, cy - 2 * s, cx + 2 * s, cy + 8 * s, cx - 10 * s, cy + 11 * s)
        ctx.fill()
    elif kind == "vee":
        ctx.set_line_width(5 * s)
        ctx.move_to(cx - 10 * s, cy - 9 * s)
        ctx.line_to(cx, cy + 10 * s)
        ctx.line_to(cx + 10 * s, cy - 9 * s)
        ctx.stroke()
    elif kind == "diamond":
        ctx.move_to(cx, cy - 12 * s)
        ctx.line_to(cx + 11 * s, cy)
        ctx.line_to(cx, cy + 12 * s)
        ctx.line_to(cx - 11 * s, cy)
        ctx.close_path()
        ctx.fill()
    elif kind == "coin":
        circle(ctx, cx, cy, 11 * s)
        ctx.set_line_width(3.5 * s)
        ctx.stroke()
        ctx.set_line_width(3 * s)
        ctx.move_to(cx, cy - 6 * s)
        ctx.line_to(cx, cy + 6 * s)
        ctx.stroke()


# 112 wide: at the offer rows' scale of 7/9 a badge ends 97 units into its row,
# clear of the widest status line centred beside it.
def badge(name, dark, light, kind, w=112, h=90):
    surf, ctx = new_surface(w, h)
    round_rect(ctx, 2, 2, w - 4, h - 4, 18)
    set_col(ctx, shade(dark, 0.6))
    ctx.fill()
    round_rect(ctx, 4, 4, w - 8, h - 8, 16)
    ctx.set_source(linear(0, 4, 0, h - 4, [(0, light), (1, dark)]))
    ctx.fill()
    # mark in a white disc
    circle(ctx, w / 2, h / 2 - 9, 22)
    set_col(ctx, (1, 1, 1, 1))
    ctx.fill()
    set_col(ctx, dark)
    _mark(ctx, kind, w / 2, h / 2 - 9, 1.15)
    outlined_text(ctx, name, w / 2, h - 17, 22, (1, 1, 1, 1), shade(dark, 0.5), 2.2, fit=w - 16)
    return surf


def make_logos():
    return {fname: badge(label, dark, light, kind) for fname, label, dark, light, kind in LOGOS}
