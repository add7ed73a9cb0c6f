"""Small cairo drawing helpers shared by the art modules."""
import math

import cairo

FONT_FAMILY = "Comfortaa"


def rgb(hexstr, a=1.0):
    h = hexstr.lstrip("#")
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, a)


def mix(c1, c2, t):
    return tuple(a + (b - a) * t for a, b in zip(c1, c2))


def shade(c, f):
    """Darken (f < 1) or lighten (f > 1) a colour, keeping alpha."""
    if f <= 1:
        return (c[0] * f, c[1] * f, c[2] * f, c[3])
    t = f - 1
    return (c[0] + (1 - c[0]) * t, c[1] + (1 - c[1]) * t, c[2] + (1 - c[2]) * t, c[3])


def set_col(ctx, c):
    ctx.set_source_rgba(*c)


def round_rect(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def circle(ctx, x, y, r):
    ctx.new_sub_path()
    ctx.arc(x, y, r, 0, 2 * math.pi)
    ctx.close_path()


def linear(x0, y0, x1, y1, stops):
    g = cairo.LinearGradient(x0, y0, x1, y1)
    for off, c in stops:
        g.add_color_stop_rgba(off, *c)
    return g


def radial(cx, cy, r0, r1, stops, fx=None, fy=None):
    g = cairo.RadialGradient(cx if fx is None else fx, cy if fy is None else fy, r0, cx, cy, r1)
    for off, c in stops:
        g.add_color_stop_rgba(off, *c)
    return g


def font(ctx, size, bold=True):
    ctx.select_font_face(FONT_FAMILY, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    opts = cairo.FontOptions()
    opts.set_antialias(cairo.ANTIALIAS_GRAY)
    opts.set_hint_style(cairo.HINT_STYLE_NONE)
    opts.set_hint_metrics(cairo.HINT_METRICS_OFF)
    ctx.set_font_options(opts)


def text_extents(ctx, text, size):
    font(ctx, size)
    return ctx.text_extents(text)


def outlined_text(ctx, text, cx, cy, size, fill, outline, width, fit=None, shadow=None):
    """Centred text drawn as a path: outline stroke first, fill on top.

    fit: maximum width; the size shrinks to fit. shadow: (dx, dy, colour).
    """
    font(ctx, size)
    ext = ctx.text_extents(text)
    if fit and ext.width > fit:
        size = size * fit / ext.width
        font(ctx, size)
        ext = ctx.text_extents(text)
    x = cx - ext.width / 2 - ext.x_bearing
    y = cy - ext.height / 2 - ext.y_bearing
    ctx.save()
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    if shadow:
        ctx.new_path()
        ctx.move_to(x + shadow[0], y + shadow[1])
        ctx.text_path(text)
        set_col(ctx, shadow[2])
        if width:
            ctx.set_line_width(width * 2)
            ctx.stroke_preserve()
        ctx.fill()
    ctx.new_path()
    ctx.move_to(x, y)
    ctx.text_path(text)
    if width:
        set_col(ctx, outline)
        ctx.set_line_width(width * 2)
        ctx.stroke_preserve()
    if isinstance(fill, cairo.Pattern):
        ctx.set_source(fill)
    else:
        set_col(ctx, fill)
    ctx.fill()
    ctx.restore()
    return size


def star_path(ctx, cx, cy, points, r_out, r_in, rot=0.0, curve=0.0):
    """A star outline; curve > 0 bends the blades into hooked shuriken arms."""
    ctx.new_path()
    n = points * 2
    pts = []
    for i in range(n):
        a = rot + math.pi * i / points - math.pi / 2
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    ctx.move_to(*pts[0])
    for i in range(1, n + 1):
        p = pts[i % n]
        if curve:
            q = pts[i - 1]
            mx, my = (p[0] + q[0]) / 2, (p[1] + q[1]) / 2
            # push the midpoint sideways (perpendicular) for a hooked blade
            dx, dy = p[0] - q[0], p[1] - q[1]
            ctx.curve_to(mx - dy * curve, my + dx * curve, mx - dy * curve, my + dx * curve, *p)
        else:
            ctx.line_to(*p)
    ctx.close_path()
