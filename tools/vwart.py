"""Shared drawing helpers for the art generators (cairo, flat vector style).

Every part is filled, given one highlight band (top-left) and one shadow band
(bottom-right), then outlined, so that a multiplicative tint colours it.
"""
import math
import os
import struct
import zlib

import cairo
import numpy as np

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
OUTLINE = (0.15, 0.11, 0.21)
OUTLINE_W = 3.5


def hexrgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


# tone -> (fill, highlight, shadow); kept light so a palette tint reads well
TONES = {
    "base": ("#eceaf2", "#ffffff", "#b9b4c9"),
    "mid": ("#cbc6d8", "#e4e0ec", "#9b95ae"),
    "dark": ("#8e88a2", "#a9a3bb", "#6d6784"),
    "emb": ("#ffffff", "#ffffff", "#d9d6e3"),
    "red": ("#d42a33", "#f25a60", "#951620"),
    "fur": ("#f6f5f8", "#ffffff", "#c9c6d4"),
    "gold": ("#ffd75e", "#fff2b8", "#c98f1c"),
    "wood": ("#8a5a36", "#b07a4c", "#5c3820"),
    "robe": ("#5b46b8", "#7f6bdc", "#3a2a85"),
    "skin": ("#f3c9a4", "#ffe3cb", "#c99473"),
    "beard": ("#f2f2f6", "#ffffff", "#c3c1d0"),
}


def set_rgb(ctx, c, a=1.0):
    if isinstance(c, str):
        c = hexrgb(c)
    ctx.set_source_rgba(c[0], c[1], c[2], a)


# ---- paths (all take ctx first and build a closed path in user space) ----

def ellipse(ctx, cx, cy, rx, ry, a0=0.0, a1=2 * math.pi):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(rx, ry)
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, a0, a1)
    ctx.restore()
    ctx.close_path()


def poly(ctx, pts):
    ctx.move_to(*pts[0][:2])
    for p in pts[1:]:
        ctx.line_to(*p[:2])
    ctx.close_path()


def blob(ctx, pts, tension=1.0, closed=True):
    """Closed Catmull-Rom curve through pts; a point (x, y, 's') is a sharp corner."""
    n = len(pts)
    P = [(p[0], p[1]) for p in pts]
    sharp = [len(p) > 2 and p[2] == "s" for p in pts]

    def tangent(i):
        if sharp[i]:
            return (0.0, 0.0)
        a = P[(i - 1) % n]
        b = P[(i + 1) % n]
        return ((b[0] - a[0]) * 0.5 * tension, (b[1] - a[1]) * 0.5 * tension)

    ctx.move_to(*P[0])
    for i in range(n if closed else n - 1):
        j = (i + 1) % n
        t0, t1 = tangent(i), tangent(j)
        ctx.curve_to(P[i][0] + t0[0] / 3, P[i][1] + t0[1] / 3,
                     P[j][0] - t1[0] / 3, P[j][1] - t1[1] / 3, P[j][0], P[j][1])
    if closed:
        ctx.close_path()


def rrect(ctx, x0, y0, x1, y1, r):
    r = min(r, (x1 - x0) / 2, (y1 - y0) / 2)
    ctx.new_sub_path()
    ctx.arc(x1 - r, y0 + r, r, -math.pi / 2, 0)
    ctx.arc(x1 - r, y1 - r, r, 0, math.pi / 2)
    ctx.arc(x0 + r, y1 - r, r, math.pi / 2, math.pi)
    ctx.arc(x0 + r, y0 + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def star(ctx, cx, cy, r, inner=0.45, n=5, rot=-math.pi / 2):
    pts = []
    for i in range(2 * n):
        rr = r if i % 2 == 0 else r * inner
        a = rot + i * math.pi / n
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    poly(ctx, pts)


def heart(ctx, cx, cy, s):
    """Heart of about 2s wide, centred on (cx, cy)."""
    ctx.move_to(cx, cy + s * 0.95)
    ctx.curve_to(cx - s * 0.35, cy + s * 0.6, cx - s * 1.05, cy + s * 0.2, cx - s * 1.0, cy - s * 0.3)
    ctx.curve_to(cx - s * 0.95, cy - s * 0.85, cx - s * 0.25, cy - s * 1.0, cx, cy - s * 0.45)
    ctx.curve_to(cx + s * 0.25, cy - s * 1.0, cx + s * 0.95, cy - s * 0.85, cx + s * 1.0, cy - s * 0.3)
    ctx.curve_to(cx + s * 1.05, cy + s * 0.2, cx + s * 0.35, cy + s * 0.6, cx, cy + s * 0.95)
    ctx.close_path()


def path_of(fn, *args, **kw):
    return lambda ctx: fn(ctx, *args, **kw)


# ---- painting ----

def _with_dev_offset(ctx, dx, dy, pathfn):
    m = ctx.get_matrix()
    ctx.set_matrix(m.multiply(cairo.Matrix(x0=dx, y0=dy)))
    pathfn(ctx)
    ctx.set_matrix(m)


def paint_part(ctx, pathfn, tone="base", bands=True, outline=True, clip=None,
               hl=(6, 6), sh=(10, 8), lw=OUTLINE_W, tones=None):
    tones = tones or TONES
    fill, hi, shd = tones[tone] if isinstance(tone, str) else tone
    ctx.save()
    if clip is not None:
        clip(ctx)
        ctx.clip()
    ctx.new_path()
    pathfn(ctx)
    ctx.clip_preserve()
    if bands:
        set_rgb(ctx, shd)
        ctx.fill()
        _with_dev_offset(ctx, -sh[0], -sh[1], pathfn)
        set_rgb(ctx, hi)
        ctx.fill()
        _with_dev_offset(ctx, -sh[0], -sh[1], pathfn)
        ctx.clip()
        _with_dev_offset(ctx, hl[0], hl[1], pathfn)
        set_rgb(ctx, fill)
        ctx.fill()
    else:
        set_rgb(ctx, fill)
        ctx.fill()
    ctx.restore()
    if outline:
        ctx.save()
        if clip is not None:
            clip(ctx)
            ctx.clip()
        ctx.new_path()
        pathfn(ctx)
        m = ctx.get_matrix()
        ctx.identity_matrix()
        ctx.set_line_width(lw)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        set_rgb(ctx, OUTLINE)
        ctx.stroke()
        ctx.set_matrix(m)
        ctx.restore()


def stroke_line(ctx, pathfn, lw=2.5, color=OUTLINE, alpha=1.0, clip=None):
    ctx.save()
    if clip is not None:
        clip(ctx)
        ctx.clip()
    ctx.new_path()
    pathfn(ctx)
    ctx.identity_matrix()
    ctx.set_line_width(lw)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    set_rgb(ctx, color, alpha)
    ctx.stroke()
    ctx.restore()


def open_path(pts, smooth=True):
    def f(ctx):
        if smooth:
            blob(ctx, pts, closed=False)
        else:
            ctx.move_to(*pts[0])
            for p in pts[1:]:
                ctx.line_to(*p)
    return f


def surface(w, h):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w), int(h))
    return s, cairo.Context(s)


def save_png(surf, relpath, rows_by_row_above=False):
    """Writes the surface as cairo would. rows_by_row_above: every row filtered against the one
    above (PNG's "Up"), the same pixels in a file the game decodes several times faster than
    cairo's own choice of filters; for the full-screen pictures, whose decoding is most of a load.
    """
    path = os.path.join(ROOT, relpath)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if rows_by_row_above:
        write_png_up(path, *straight_pixels(surf))
    else:
        surf.write_to_png(path)
    return path


def straight_pixels(surf):
    """The surface's pixels as cairo's PNG writer gives them: RGB when every pixel is opaque,
    otherwise RGBA with the alpha divided out as cairo rounds it."""
    w, h = surf.get_width(), surf.get_height()
    data = np.frombuffer(surf.get_data(), dtype=np.uint8).reshape(h, surf.get_stride())
    px = data[:, :w * 4].reshape(h, w, 4).astype(np.uint32)
    b, g, r, a = px[..., 0], px[..., 1], px[..., 2], px[..., 3]  # ARGB32, little-endian
    if (a == 255).all():
        return np.dstack([r, g, b]).astype(np.uint8), 2
    safe = np.maximum(a, 1)
    def straight(c):
        return np.where(a == 0, 0, (c * 255 + a // 2) // safe)
    return np.dstack([straight(r), straight(g), straight(b), a]).astype(np.uint8), 6


def write_png_up(path, pixels, color_type):
    h, w, channels = pixels.shape
    rows = pixels.reshape(h, w * channels).astype(np.int16)
    up = np.vstack([rows[:1], rows[1:] - rows[:-1]]) & 0xFF
    raw = np.hstack([np.full((h, 1), 2, dtype=np.uint8), up.astype(np.uint8)]).tobytes()

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", w, h, 8, color_type, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                + chunk(b"IEND", b""))


def soft_glow(ctx, cx, cy, r, color, alpha=1.0):
    g = cairo.RadialGradient(cx, cy, 0, cx, cy, r)
    c = hexrgb(color) if isinstance(color, str) else color
    g.add_color_stop_rgba(0, c[0], c[1], c[2], alpha)
    g.add_color_stop_rgba(0.35, c[0], c[1], c[2], alpha * 0.45)
    g.add_color_stop_rgba(1, c[0], c[1], c[2], 0)
    ctx.set_source(g)
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.fill()
