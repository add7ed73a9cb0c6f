"""The application icon: the leaping hero before the menu's coin, on the title card's emblem.

Drawn as vectors on a 512-unit square and rendered at every pixel size the
desktop's icon theme asks for, so each size is sharp rather than scaled.
"""
import math

import cairo
import numpy as np

from . import heroes, props
from .draw import rgb, set_col, circle, linear, radial, star_path
from .png import new_surface, surface_to_rgba

SIZES = (64, 128, 256, 512)
UNITS = 512.0


def _hills(ctx, rng, base, amp, col, lo, hi):
    xs = np.linspace(lo, hi, 33)
    ys = base + amp * np.sin(np.linspace(0, 2.3 * math.pi, 33) + rng.uniform(0, math.pi))
    ctx.move_to(lo, hi + 40)
    for x, y in zip(xs, ys):
        ctx.line_to(x, y)
    ctx.line_to(hi, hi + 40)
    ctx.close_path()
    set_col(ctx, col)
    ctx.fill()


def draw_icon(ctx):
    """The icon in a 512-unit square at the origin."""
    c, R = UNITS / 2, 236.0
    # soft drop shadow, then the emblem's navy and gold rings
    circle(ctx, c, c + 8, R + 10)
    ctx.set_source(radial(c, c + 8, R - 10, R + 12, [(0, (0.1, 0.12, 0.2, 0.35)), (1, (0.1, 0.12, 0.2, 0))]))
    ctx.fill()
    circle(ctx, c, c, R)
    set_col(ctx, rgb("#1e2538"))
    ctx.fill()
    circle(ctx, c, c, R - 9)
    set_col(ctx, rgb("#ffc928"))
    ctx.fill()
    circle(ctx, c, c, R - 19)
    set_col(ctx, rgb("#1e2538"))
    ctx.fill()

    ctx.save()
    circle(ctx, c, c, R - 25)
    ctx.clip()
    ctx.rectangle(0, 0, UNITS, UNITS)
    ctx.set_source(linear(0, c - R, 0, c + R, [(0, rgb("#ff9f6b")), (0.5, rgb("#ffd59a")), (1, rgb("#ffe9c4"))]))
    ctx.fill()
    # the coin rises behind the hero like the sun, with its glow
    coin_c, coin_r = (c + 40, c - 48), 132.0
    circle(ctx, coin_c[0], coin_c[1], coin_r * 1.55)
    ctx.set_source(radial(coin_c[0], coin_c[1], coin_r * 0.9, coin_r * 1.55,
                          [(0, (1, 0.95, 0.7, 0.85)), (1, (1, 0.9, 0.6, 0))]))
    ctx.fill()
    ctx.save()
    ctx.translate(coin_c[0] - coin_r, coin_c[1] - coin_r)
    ctx.scale(2 * coin_r / 92.0, 2 * coin_r / 92.0)
    props.draw_coin(ctx, 92)
    ctx.restore()
    rng = np.random.default_rng(13)
    _hills(ctx, rng, c + 120, 12, rgb("#c77a8a"), 0, UNITS)
    _hills(ctx, rng, c + 160, 9, rgb("#7a4d7a"), 0, UNITS)
    ctx.rectangle(0, c + 188, UNITS, UNITS)
    set_col(ctx, rgb("#3b2f52"))
    ctx.fill()
    # a star flying at the hero from behind, trailing its streaks
    sx, sy = c - 112, c - 118
    ctx.save()
    ctx.translate(sx, sy)
    ctx.rotate(0.5)
    star_path(ctx, 0, 0, 4, 34, 13, 0.0, 0.1)
    set_col(ctx, props.OUTLINE)
    ctx.set_line_width(6)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke_preserve()
    ctx.set_source(linear(-34, -34, 34, 34, [(0, rgb("#e8edf5")), (0.5, rgb("#9aa6b8")), (1, rgb("#6f7a8c"))]))
    ctx.fill()
    circle(ctx, 0, 0, 7)
    set_col(ctx, props.OUTLINE)
    ctx.fill()
    ctx.restore()
    ctx.new_path()
    for k in range(3):
        y = sy - 14 + 14 * k
        ctx.move_to(sx - 42, y)
        ctx.line_to(sx - 80 - 14 * k, y)
    ctx.set_line_width(7)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    set_col(ctx, (1, 1, 1, 0.8))
    ctx.stroke()
    ctx.restore()

    # the hero leaps out of the emblem's lower edge, larger than the ring
    ctx.save()
    ctx.translate(c - 22, c + 196)
    ctx.rotate(-0.12)
    ctx.scale(2.9, -2.9)
    heroes.draw_hero(ctx, heroes.HEROES[0], heroes.run_pose(2))
    ctx.restore()


def render(size):
    """Straight-alpha RGBA array of the icon at `size` pixels."""
    surf, ctx = new_surface(size, size)
    ctx.scale(size / UNITS, size / UNITS)
    draw_icon(ctx)
    return surface_to_rgba(surf)
