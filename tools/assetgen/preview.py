"""Contact sheet of every frame and picture, for looking at the art in one go."""
import cairo

from .draw import set_col, font, rgb
from .png import rgba_to_surface, surface_to_rgba, write_png

ANIM_ORDER = ("Idle", "Run", "Jump", "Die")


def _paint(ctx, a, x, y, scale=1.0, filt=cairo.FILTER_GOOD):
    s = rgba_to_surface(a)
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(scale, scale)
    ctx.set_source_surface(s, 0, 0)
    ctx.get_source().set_filter(filt)
    ctx.paint()
    ctx.restore()


def _label(ctx, text, x, y, size=14, col=(0.1, 0.12, 0.2, 1)):
    font(ctx, size)
    set_col(ctx, col)
    ctx.move_to(x, y)
    ctx.show_text(text)


def _game_view(ctx, x, y, frames, bg, scale):
    """A round as the player sees it: the band of the background, covers, hero, stars, coin."""
    W, H = 640, 1136
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(scale, scale)
    ctx.rectangle(0, 0, W, H)
    ctx.clip()
    _paint(ctx, bg, -(bg.shape[1] - W) / 2, 0)
    set_col(ctx, (0, 0, 0, 1))
    ctx.rectangle(0, 0, W, 293)
    ctx.rectangle(0, 843, W, H - 843)
    ctx.fill()

    def put(name, cx, cy, s=1.0):
        a = frames[name]
        ctx.save()
        ctx.translate(cx, cy)
        ctx.scale(s, s)
        _paint(ctx, a, -a.shape[1] / 2, -a.shape[0] / 2)
        ctx.restore()
    put("Char_00/Run_002.png", 300, 843 - 50)
    put("Char_01/Jump_001.png", 470, 843 - 50 - 150)
    put("shuriken_00.png", 140, 480, 0.9)
    put("shuriken_01.png", 520, 380, 0.7)
    put("coin.png", 250, 568, 0.8)
    put("btn_home.png", 320 - 190, H - 196)
    put("btn_retry.png", 320, H - 196)
    put("btn_share.png", 320 + 190, H - 196)
    ctx.restore()


def contact_sheet(path, frames, bg, intro):
    cell_w, cell_h = 152, 132
    label_w = 150
    heroes = sorted({n.split("/")[0] for n in frames if n.startswith("Char_")})
    loose = sorted(n for n in frames if not n.startswith("Char_"))
    W = label_w + 12 * cell_w + 20
    rows = len(heroes) * len(ANIM_ORDER)
    pics_h = 560
    H = 60 + (rows + 1) * cell_h + 30 + 2 * 170 + 40 + pics_h + 40
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
    ctx = cairo.Context(surf)
    set_col(ctx, (0.93, 0.95, 0.98, 1))
    ctx.paint()
    _label(ctx, "Tarvo Leap: every sprite-sheet frame and picture", 20, 40, 28)
    y = 60
    # heroes: one row per animation, frames in play order, on the sky colour of the band
    for h in heroes:
        for anim in ANIM_ORDER:
            names = sorted(n for n in frames if n.startswith(h + "/" + anim + "_"))
            _label(ctx, "%s %s" % (h, anim), 12, y + cell_h / 2 + 5, 16)
            for k, n in enumerate(names):
                x = label_w + k * cell_w
                set_col(ctx, rgb("#cfe6f5"))
                ctx.rectangle(x + 1, y + 1, cell_w - 2, cell_h - 2)
                ctx.fill()
                a = frames[n]
                _paint(ctx, a, x + (cell_w - a.shape[1]) / 2, y + (cell_h - a.shape[0]) / 2)
                # floor line: the feet must stand on it
                set_col(ctx, (0.9, 0.2, 0.2, 0.5))
                ctx.rectangle(x + 1, y + (cell_h - a.shape[0]) / 2 + a.shape[0] / 2 + 50, cell_w - 2, 1)
                ctx.fill()
                _label(ctx, n.split("/")[1][:-4], x + 4, y + cell_h - 4, 10)
            y += cell_h
    # the same heroes on the dark green of the shop's tiles, where their light rim must carry them
    _label(ctx, "on the shop tile", 12, y + cell_h / 2 + 5, 16)
    picks = [h + "/" + n for h in heroes for n in ("Idle_000.png", "Run_002.png", "Jump_002.png", "Die_009.png")]
    for k, n in enumerate(n for n in picks if n in frames):
        x = label_w + k * cell_w
        set_col(ctx, rgb("#005136"))
        ctx.rectangle(x + 1, y + 1, cell_w - 2, cell_h - 2)
        ctx.fill()
        a = frames[n]
        _paint(ctx, a, x + (cell_w - a.shape[1]) / 2, y + (cell_h - a.shape[0]) / 2)
        _label(ctx, n[:-4], x + 4, y + cell_h - 4, 10, (0.85, 0.92, 0.88, 1))
    y += cell_h
    y += 30
    # everything else, each on the colour it is shown on in the game
    x = 20
    row_h = 170
    for n in loose:
        a = frames[n]
        w = max(a.shape[1], 100) + 20
        if x + w > W - 20:
            x = 20
            y += row_h
        on_black = n.startswith("btn_")
        on_white = n.startswith("logo_")
        set_col(ctx, (0, 0, 0, 1) if on_black else (1, 1, 1, 1) if on_white else rgb("#cfe6f5"))
        ctx.rectangle(x, y, w, row_h - 24)
        ctx.fill()
        _paint(ctx, a, x + (w - a.shape[1]) / 2, y + (row_h - 24 - a.shape[0]) / 2)
        _label(ctx, n, x, y + row_h - 8, 11)
        x += w + 10
    y += row_h + 40
    # the two backgrounds and a mock of a round
    scale = pics_h / bg.shape[0]
    _paint(ctx, bg, 20, y, scale)
    _label(ctx, "Background/mainmenu.png", 20, y + pics_h + 18)
    x = 20 + bg.shape[1] * scale + 30
    set_col(ctx, (238 / 255.0, 243 / 255.0, 250 / 255.0, 1))
    ctx.rectangle(x, y, 640 * scale, pics_h)
    ctx.fill()
    set_col(ctx, (0.7, 0.75, 0.85, 1))
    ctx.rectangle(x, y, 640 * scale, pics_h)
    ctx.set_line_width(1)
    ctx.stroke()
    _paint(ctx, intro, x + (640 - intro.shape[1]) / 2 * scale, y + (1136 - intro.shape[0]) / 2 * scale, scale)
    _label(ctx, "Background/intro.png (on the intro colour)", x, y + pics_h + 18)
    x += 640 * scale + 30
    _game_view(ctx, x, y, frames, bg, scale)
    _label(ctx, "a round (mock-up)", x, y + pics_h + 18)
    write_png(path, surface_to_rgba(surf)[..., :3].copy())
