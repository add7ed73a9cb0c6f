"""Deterministic PNG output and cairo surface helpers.

cairo keeps premultiplied ARGB; the game loads straight-alpha RGBA. We convert
ourselves so that fully transparent pixels can carry the colour of their
nearest visible neighbour ("alpha bleeding"): a linearly filtered, scaled or
rotated sprite then fades to its own edge colour instead of to black.
"""
import struct
import zlib

import cairo
import numpy as np


def new_surface(w, h):
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w), int(h))
    ctx = cairo.Context(surf)
    return surf, ctx


def surface_to_rgba(surf):
    """Straight-alpha RGBA uint8 array (h, w, 4) from a premultiplied surface."""
    surf.flush()
    w, h, stride = surf.get_width(), surf.get_height(), surf.get_stride()
    buf = np.frombuffer(surf.get_data(), dtype=np.uint8).reshape(h, stride)[:, : w * 4]
    bgra = buf.reshape(h, w, 4).astype(np.float64)
    a = bgra[..., 3]
    out = np.zeros((h, w, 4), dtype=np.uint8)
    safe = np.where(a > 0, a, 1.0)
    for dst, src in ((0, 2), (1, 1), (2, 0)):
        c = np.where(a > 0, np.clip(np.round(bgra[..., src] * 255.0 / safe), 0, 255), 0)
        out[..., dst] = c.astype(np.uint8)
    out[..., 3] = a.astype(np.uint8)
    return out


def rgba_to_surface(rgba):
    """Premultiplied cairo surface from a straight RGBA array (for compositing)."""
    h, w = rgba.shape[:2]
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    stride = surf.get_stride()
    a = rgba[..., 3].astype(np.float64) / 255.0
    pm = np.zeros((h, stride // 4, 4), dtype=np.uint8)
    pm[:, :w, 0] = np.round(rgba[..., 2] * a)
    pm[:, :w, 1] = np.round(rgba[..., 1] * a)
    pm[:, :w, 2] = np.round(rgba[..., 0] * a)
    pm[:, :w, 3] = rgba[..., 3]
    surf.get_data()[:] = pm.tobytes()
    surf.mark_dirty()
    return surf


def bleed_alpha(rgba, passes=4):
    """Give transparent pixels the mean colour of visible neighbours, a few rings deep."""
    img = rgba.copy()
    known = img[..., 3] > 0
    col = img[..., :3].astype(np.float64)
    for _ in range(passes):
        acc = np.zeros_like(col)
        cnt = np.zeros(known.shape, dtype=np.float64)
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                if dx == 0 and dy == 0:
                    continue
                k = np.roll(np.roll(known, dy, 0), dx, 1)
                c = np.roll(np.roll(col, dy, 0), dx, 1)
                # np.roll wraps; forget what wrapped round the edges
                if dy == 1:
                    k[0, :] = False
                elif dy == -1:
                    k[-1, :] = False
                if dx == 1:
                    k[:, 0] = False
                elif dx == -1:
                    k[:, -1] = False
                acc += c * k[..., None]
                cnt += k
        fill = (~known) & (cnt > 0)
        if not fill.any():
            break
        col[fill] = acc[fill] / cnt[fill][:, None]
        known = known | fill
    img[..., :3] = np.clip(np.round(col), 0, 255).astype(np.uint8)
    img[..., 3] = rgba[..., 3]
    return img


def _chunk(tag, data):
    body = tag + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def _filter_rows(raw, bpp):
    """Pick, per row, the PNG filter with the smallest sum of absolute values."""
    h, rowlen = raw.shape
    r = raw.astype(np.int16)
    left = np.zeros_like(r)
    left[:, bpp:] = r[:, :-bpp]
    up = np.zeros_like(r)
    up[1:, :] = r[:-1, :]
    ul = np.zeros_like(r)
    ul[1:, bpp:] = r[:-1, :-bpp]
    p = left + up - ul
    pa, pb, pc = np.abs(p - left), np.abs(p - up), np.abs(p - ul)
    paeth = np.where((pa <= pb) & (pa <= pc), left, np.where(pb <= pc, up, ul))
    cands = [r, r - left, r - up, r - ((left + up) >> 1), r - paeth]
    cands = [(c & 0xFF).astype(np.uint8) for c in cands]
    costs = np.stack([np.abs(c.astype(np.int8).astype(np.int32)).sum(axis=1) for c in cands])
    best = costs.argmin(axis=0)
    out = np.empty((h, rowlen + 1), dtype=np.uint8)
    out[:, 0] = best
    for f in range(5):
        sel = best == f
        out[sel, 1:] = cands[f][sel]
    return out


def write_png(path, img):
    """Write an (h, w, 4) RGBA or (h, w, 3) RGB uint8 array; no timestamps, fixed settings."""
    img = np.ascontiguousarray(img, dtype=np.uint8)
    h, w, ch = img.shape
    colour_type = {3: 2, 4: 6}[ch]
    filtered = _filter_rows(img.reshape(h, w * ch), ch)
    data = b"\x89PNG\r\n\x1a\n"
    data += _chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, colour_type, 0, 0, 0))
    data += _chunk(b"IDAT", zlib.compress(filtered.tobytes(), 9))
    data += _chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def save_surface(path, surf, bleed=True):
    rgba = surface_to_rgba(surf)
    if bleed:
        rgba = bleed_alpha(rgba)
    write_png(path, rgba)
    return rgba
