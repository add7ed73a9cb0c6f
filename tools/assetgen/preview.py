"""Contact sheet of every frame and picture, for looking at the art in one go."""
import cairo
import numpy as np

from .draw import set_col, font
from .png import rgba_to_surface, surface_to_rgba, write_png


def contact_sheet(path, frames, bg, intro):
    W = 2000
    cell_w, cell_h = 160, 160
    per_row = W // cell_w
    names = sorted(frames)
    heroes = [n for n in names if n.startswith("Char_")]
    others = [n for n in names if not n.startswith("Char_")]
    hero_rows = -(-len(heroes) // per_row)
    other_rows = -(-len(others) // per_row)
    top = 60
    pics_h = 600
    H = top + (hero_rows + other_rows) * cell_h + 40 + pics_h + 20
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
    ctx = cairo.Context(surf)
    set_col(ctx, (0.93, 0.95, 0.98, 1))
    ctx.paint()
    font(ctx, 28)
    set_col(ctx, (0.1, 0.12, 0.2, 1))
    ctx.move_to(20, 40)
    ctx.show_text("Tarvo Leap: every sprite-sheet frame and picture")
    y = top
    for group in (heroes, others):
        for k, n in enumerate(group):
            r, c = divmod(k, per_row)
            x0, y0 = c * cell_w, y + r * cell_h
            # alternate light and dark cells so edges show on both
            dark = n.startswith("btn_") or ((r + c) % 2 == 1 and not n.startswith("logo_"))
            set_col(ctx, (0.18, 0.2, 0.26, 1) if dark else (0.8, 0.88, 0.95, 1))
            ctx.rectangle(x0 + 2, y0 + 2, cell_w - 4, cell_h - 4)
            ctx.fill()
            a = frames[n]
            s = rgba_to_surface(a)
            scale = min(1.0, (cell_w - 10) / a.shape[1], (cell_h - 30) / a.shape[0])
            ctx.save()
            ctx.translate(x0 + cell_w / 2 - a.shape[1] * scale / 2, y0 + 6 + (cell_h - 30 - a.shape[0] * scale) / 2)
            ctx.scale(scale, scale)
            ctx.set_source_surface(s, 0, 0)
            ctx.paint()
            ctx.restore()
            font(ctx, 12)
            set_col(ctx, (1, 1, 1, 1) if dark else (0.1, 0.1, 0.2, 1))
            ctx.move_to(x0 + 8, y0 + cell_h - 10)
            ctx.show_text(n)
        y += -(-len(group) // per_row) * cell_h
    y += 20
    for img, label in ((bg, "Background/mainmenu.png"), (intro, "Background/intro.png")):
        s = rgba_to_surface(img)
        scale = pics_h / img.shape[0]
        ctx.save()
        x = 20 if label.endswith("mainmenu.png") else 20 + int(bg.shape[1] * pics_h / bg.shape[0]) + 40
        if label.endswith("intro.png"):
            set_col(ctx, (238 / 255.0, 243 / 255.0, 250 / 255.0, 1))
            ctx.rectangle(x, y, img.shape[1] * scale, pics_h)
            ctx.fill()
        ctx.translate(x, y)
        ctx.scale(scale, scale)
        ctx.set_source_surface(s, 0, 0)
        ctx.get_source().set_filter(cairo.FILTER_GOOD)
        ctx.paint()
        ctx.restore()
        font(ctx, 14)
        set_col(ctx, (0.1, 0.1, 0.2, 1))
        ctx.move_to(x, y + pics_h + 16)
        ctx.show_text(label)
    write_png(path, surface_to_rgba(surf)[..., :3].copy())
