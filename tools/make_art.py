#!/usr/bin/python3
"""Draws the pictures that are not hats or the wizard: wands, spell, particles, zap
streaks, the parallax sky, hearts, buttons, panels, loader and title art, the icon.

Run: python3 tools/make_art.py   (writes under Art/Wands, Art/Fx, Art/Bg, Art/UI, Art/icon.png)
"""
import math
import os
import random
import sys

import cairo
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_hats  # noqa: E402
from vwart import (OUTLINE, ROOT, blob, ellipse, heart, hexrgb, open_path, paint_part, path_of, poly,  # noqa: E402
                   rrect, save_png, set_rgb, soft_glow, star, stroke_line, surface)

P = path_of
FONT = "Quicksand"


def tone3(fill, hi, sh):
    return (fill, hi, sh)


# ---------------------------------------------------------------- wands
# Horizontal, tip (where the spell rides) at the right; the picture's centre is drawn at the
# wand's sprite_offset from the orbit point, so widths are chosen to put the tip near the spell.

def wand_stick(ctx, x0, x1, y, r0, r1):
    ctx.move_to(x0, y - r0)
    ctx.line_to(x1, y - r1)
    ctx.arc(x1, y, r1, -math.pi / 2, math.pi / 2)
    ctx.line_to(x0, y + r0)
    ctx.arc(x0, y, r0, math.pi / 2, 1.5 * math.pi)
    ctx.close_path()


WOOD = ("#9a6a42", "#c4905f", "#684226")
DARKWOOD = ("#5a3a2a", "#7c5640", "#3a241a")
SILVER = ("#c9d3e6", "#f2f6ff", "#8a96b0")
GOLD = ("#f7c948", "#fff0a8", "#b9871a")


def make_wands():
    # Magus: straight wood, gold ferrule, star crystal tip
    w, h = 410, 80
    s, ctx = surface(w, h)
    y = h / 2
    soft_glow(ctx, 372, y, 40, "#fff6c8", 0.9)
    paint_part(ctx, P(wand_stick, 16, 350, y, 11, 6), WOOD, hl=(0, 3), sh=(0, 4))
    paint_part(ctx, P(rrect, 14, y - 13, 90, y + 13, 8), DARKWOOD, hl=(0, 3), sh=(0, 4))
    paint_part(ctx, P(rrect, 86, y - 12, 104, y + 12, 4), GOLD, hl=(0, 3), sh=(0, 4))
    paint_part(ctx, P(star, 370, y, 26, 0.45, 5, -math.pi / 2), GOLD, hl=(2, 2), sh=(3, 3))
    paint_part(ctx, P(ellipse, 366, y - 5, 5, 4), ("#ffffff",) * 3, bands=False, outline=False)
    save_png(s, "Art/Wands/wand_magus.png")

    # Elden: knotted dark wood with an orb
    w, h = 390, 80
    s, ctx = surface(w, h)
    y = h / 2
    soft_glow(ctx, 356, y, 38, "#bfe8ff", 0.9)
    pts = [(14, y - 10), (80, y - 12), (120, y - 8), (150, y - 11), (220, y - 7), (300, y - 6), (336, y - 8),
           (336, y + 8), (300, y + 6), (220, y + 7), (150, y + 11), (120, y + 8), (80, y + 12), (14, y + 10)]
    paint_part(ctx, P(blob, pts), DARKWOOD, hl=(0, 3), sh=(0, 4))
    for x in (118, 216):
        paint_part(ctx, P(ellipse, x, y, 8, 13), DARKWOOD, hl=(2, 2), sh=(2, 3))
    paint_part(ctx, P(blob, [(326, y - 14), (344, y - 22), (344, y + 22), (326, y + 14)]), SILVER,
               hl=(2, 2), sh=(2, 3))
    paint_part(ctx, P(ellipse, 358, y, 20, 20), ("#a8e2ff", "#f2fbff", "#5aa6d6"), hl=(4, 4), sh=(5, 5))
    paint_part(ctx, P(ellipse, 351, y - 7, 6, 5), ("#ffffff",) * 3, bands=False, outline=False)
    save_png(s, "Art/Wands/wand_elden.png")

    # Mizile: silver rod, spiral grip, pink gem
    w, h = 350, 80
    s, ctx = surface(w, h)
    y = h / 2
    soft_glow(ctx, 322, y, 36, "#ffd0f2", 0.9)
    paint_part(ctx, P(wand_stick, 14, 296, y, 9, 6), SILVER, hl=(0, 3), sh=(0, 4))
    for x in range(24, 110, 14):
        stroke_line(ctx, open_path([(x, y - 9), (x + 8, y + 9)], smooth=False), lw=2.5)
    paint_part(ctx, P(poly, [(296, y), (318, y - 20), (342, y), (318, y + 20)]), ("#ff8fd8", "#ffe0f6", "#c1409a"),
               hl=(2, 2), sh=(3, 3))
    stroke_line(ctx, open_path([(296, y), (342, y)], smooth=False), lw=1.5, alpha=0.5)
    save_png(s, "Art/Wands/wand_mizile.png")

    # Candy cane: stick along y = centre + 43.35 (its sprite_offset lifts the picture), hook on the right
    w, h = 334, 200
    s, ctx = surface(w, h)
    y = h / 2 + 43.35
    r = 17
    cx, cy, R = 262, y - 52, 52

    def cane(ctx):
        ctx.move_to(18, y - r)
        ctx.line_to(cx, y - r)
        ctx.arc_negative(cx, cy, R - r, math.pi / 2, -math.pi)  # inner edge, up and over
        ctx.line_to(cx - R + r, cy + 14)
        ctx.arc(cx - R, cy + 14, r, 0, math.pi)
        ctx.line_to(cx - R - r, cy)
        ctx.arc(cx, cy, R + r, math.pi, math.pi / 2)
        ctx.line_to(18, y + r)
        ctx.arc(18, y, r, math.pi / 2, 1.5 * math.pi)
        ctx.close_path()
    soft_glow(ctx, cx + R, cy, 46, "#fff0f0", 0.7)
    paint_part(ctx, cane, ("#ffffff",) * 3, bands=False, outline=False)
    # redraw stripes under the outline, then outline on top
    ctx.save()
    cane(ctx)
    ctx.clip()
    set_rgb(ctx, "#e0242e")
    for i in range(-20, 30):
        x = i * 26
        poly(ctx, [(x, h), (x + 12, h), (x + 12 + h, 0), (x + h, 0)])
        ctx.fill()
    g = cairo.LinearGradient(0, y - r, 0, y + r)
    g.add_color_stop_rgba(0, 1, 1, 1, 0.45)
    g.add_color_stop_rgba(0.4, 1, 1, 1, 0.0)
    g.add_color_stop_rgba(1, 0, 0, 0, 0.18)
    ctx.set_source(g)
    ctx.paint()
    ctx.restore()
    ctx.new_path()
    cane(ctx)
    ctx.set_line_width(3.5)
    set_rgb(ctx, OUTLINE)
    ctx.stroke()
    save_png(s, "Art/Wands/wand_candy_cane.png")


# ---------------------------------------------------------------- effects

def radial(ctx, cx, cy, r, stops):
    g = cairo.RadialGradient(cx, cy, 0, cx, cy, r)
    for t, a in stops:
        g.add_color_stop_rgba(t, 1, 1, 1, a)
    ctx.set_source(g)
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.fill()


def make_fx():
    # spell: comet head at (144, 48), tail toward -x. Grey levels pick between color_a (dark) and
    # color_b (white), alpha shapes it.
    w, h = 192, 96
    s, ctx = surface(w, h)
    hx, hy = 144, 48
    for i in range(40):
        t = i / 39
        x = hx - t * 130
        rr = 30 * (1 - t) ** 0.8 + 2
        a = 0.35 * (1 - t) ** 1.5
        g = cairo.RadialGradient(x, hy, 0, x, hy, rr)
        lv = 0.55 + 0.45 * (1 - t)
        g.add_color_stop_rgba(0, lv, lv, lv, a)
        g.add_color_stop_rgba(1, lv, lv, lv, 0)
        ctx.set_source(g)
        ctx.arc(x, hy, rr, 0, 2 * math.pi)
        ctx.fill()
    g = cairo.RadialGradient(hx, hy, 0, hx, hy, 46)
    g.add_color_stop_rgba(0, 1, 1, 1, 1)
    g.add_color_stop_rgba(0.22, 1, 1, 1, 1)
    g.add_color_stop_rgba(0.32, 0.75, 0.75, 0.75, 0.85)
    g.add_color_stop_rgba(0.6, 0.5, 0.5, 0.5, 0.35)
    g.add_color_stop_rgba(1, 0.4, 0.4, 0.4, 0)
    ctx.set_source(g)
    ctx.arc(hx, hy, 46, 0, 2 * math.pi)
    ctx.fill()
    save_png(s, "Art/Fx/spell.png")

    s, ctx = surface(32, 32)
    radial(ctx, 16, 16, 16, [(0, 1), (0.25, 0.9), (0.55, 0.3), (1, 0)])
    save_png(s, "Art/Fx/spark.png")

    s, ctx = surface(48, 48)
    radial(ctx, 24, 24, 22, [(0, 0.8), (0.4, 0.25), (1, 0)])
    ctx.set_source_rgba(1, 1, 1, 1)
    star(ctx, 24, 24, 22, 0.28, 4, -math.pi / 2)
    ctx.fill()
    radial(ctx, 24, 24, 7, [(0, 1), (1, 0.6)])
    save_png(s, "Art/Fx/star.png")

    # the special glows' particles carry a halo of their own, so the cloud round a special hat
    # reads as light from across the screen
    s, ctx = surface(48, 48)
    radial(ctx, 24, 24, 24, [(0, 0.8), (0.5, 0.35), (1, 0)])
    heart(ctx, 24, 24, 14)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    save_png(s, "Art/Fx/particle_heart.png")

    s, ctx = surface(48, 48)
    radial(ctx, 24, 24, 24, [(0, 0.8), (0.5, 0.35), (1, 0)])
    ctx.set_source_rgba(1, 1, 1, 1)
    for side in (-1, 1):  # an open book: two pages meeting at the spine
        ctx.move_to(24, 17)
        ctx.curve_to(24 + side * 5, 13, 24 + side * 11, 13, 24 + side * 14, 15)
        ctx.line_to(24 + side * 14, 33)
        ctx.curve_to(24 + side * 11, 31, 24 + side * 5, 31, 24, 35)
        ctx.close_path()
        ctx.fill()
    ctx.set_source_rgba(0.7, 0.7, 0.75, 1)
    ctx.set_line_width(1.4)
    for side in (-1, 1):
        for yy in (20, 25, 30):
            ctx.move_to(24 + side * 3, yy)
            ctx.line_to(24 + side * 11, yy - 1)
    ctx.stroke()
    save_png(s, "Art/Fx/particle_page.png")

    s, ctx = surface(128, 128)
    ctx.set_line_width(10)
    for r, a in ((52, 0.25), (48, 0.6), (44, 0.9), (40, 0.5)):
        ctx.set_source_rgba(1, 1, 1, a)
        ctx.set_line_width(5)
        ctx.arc(64, 64, r, 0, 2 * math.pi)
        ctx.stroke()
    save_png(s, "Art/Fx/ring.png")

    # the void behind the returning wizard: a violet swirl
    s, ctx = surface(192, 192)
    g = cairo.RadialGradient(96, 96, 0, 96, 96, 92)
    g.add_color_stop_rgba(0, 0.05, 0.02, 0.12, 0.95)
    g.add_color_stop_rgba(0.55, 0.22, 0.1, 0.45, 0.8)
    g.add_color_stop_rgba(0.8, 0.45, 0.3, 0.85, 0.45)
    g.add_color_stop_rgba(1, 0.5, 0.4, 1.0, 0)
    ctx.set_source(g)
    ctx.arc(96, 96, 92, 0, 2 * math.pi)
    ctx.fill()
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for k in range(5):
        a0 = k * 2 * math.pi / 5
        ctx.new_path()
        for i in range(60):
            t = i / 59
            r = 12 + t * 74
            a = a0 + t * 3.2
            x, y = 96 + r * math.cos(a), 96 + r * math.sin(a)
            ctx.line_to(x, y) if i else ctx.move_to(x, y)
        ctx.set_source_rgba(0.85, 0.75, 1, 0.55)
        ctx.set_line_width(4)
        ctx.stroke()
    save_png(s, "Art/Fx/void.png")

    # zap streaks: 409.6 px of bolt from x = 0 along the middle row
    for n, seed in ((0, 11), (1, 29)):
        rng = random.Random(seed)
        w, h = 410, 64
        s, ctx = surface(w, h)
        pts = [(0.0, 32.0)]
        x = 0.0
        while x < 409.6:
            x = min(409.6, x + rng.uniform(18, 42))
            y = 32 + (rng.uniform(-14, 14) if x < 409.6 else 0)
            pts.append((x, y))
        # secondary fork
        fork = []
        if n == 1:
            i0 = len(pts) // 3
            fx, fy = pts[i0]
            fork = [(fx, fy)]
            for _ in range(4):
                fx += rng.uniform(20, 34)
                fy += rng.uniform(-10, 2) * (1 if n else -1)
                fork.append((fx, max(6, min(58, fy))))
        for lw, a in ((26, 0.08), (16, 0.16), (9, 0.4), (4.5, 0.85), (2.2, 1.0)):
            for path in ([pts] + ([fork] if fork else [])):
                ctx.new_path()
                ctx.move_to(*path[0])
                for p in path[1:]:
                    ctx.line_to(*p)
                ctx.set_line_join(cairo.LINE_JOIN_ROUND)
                ctx.set_line_cap(cairo.LINE_CAP_ROUND)
                ctx.set_line_width(lw * (0.6 if path is fork else 1))
                ctx.set_source_rgba(1, 1, 1, a)
                ctx.stroke()
        # fade both ends so the bolt starts and ends inside the hats softly
        mask = cairo.LinearGradient(0, 0, 409.6, 0)
        mask.add_color_stop_rgba(0, 0, 0, 0, 0.2)
        mask.add_color_stop_rgba(0.06, 0, 0, 0, 1)
        mask.add_color_stop_rgba(0.94, 0, 0, 0, 1)
        mask.add_color_stop_rgba(1, 0, 0, 0, 0.2)
        s2, c2 = surface(w, h)
        c2.set_source_surface(s, 0, 0)
        c2.mask(mask)
        save_png(s2, "Art/Fx/zap_%d.png" % n)

    # glow beside the Harder button and behind special hats
    s, ctx = surface(256, 256)
    radial(ctx, 128, 128, 128, [(0, 0.9), (0.3, 0.45), (0.7, 0.1), (1, 0)])
    save_png(s, "Art/Fx/glow.png")


# ---------------------------------------------------------------- sky

def periodic_noise(w, h, seed, falloff=1.9, kmax=48):
    rng = np.random.default_rng(seed)
    fy = np.fft.fftfreq(h)[:, None] * h
    fx = np.fft.fftfreq(w)[None, :] * w
    k = np.sqrt((fx * 1.0) ** 2 + (fy * w / h) ** 2)
    k[0, 0] = 1
    amp = 1.0 / k ** falloff
    amp[k > kmax] = 0
    amp[0, 0] = 0
    ph = rng.uniform(0, 2 * np.pi, (h, w))
    spec = amp * np.exp(1j * ph)
    n = np.real(np.fft.ifft2(spec))
    n = (n - n.min()) / (n.max() - n.min())
    return n


def to_surface(rgba):
    h, w, _ = rgba.shape
    a = np.clip(rgba, 0, 1)
    out = np.empty((h, w, 4), dtype=np.uint8)
    al = a[..., 3:4]
    pm = a[..., :3] * al
    out[..., 0] = (pm[..., 2] * 255 + 0.5).astype(np.uint8)
    out[..., 1] = (pm[..., 1] * 255 + 0.5).astype(np.uint8)
    out[..., 2] = (pm[..., 0] * 255 + 0.5).astype(np.uint8)
    out[..., 3] = (al[..., 0] * 255 + 0.5).astype(np.uint8)
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    buf = np.frombuffer(s.get_data(), dtype=np.uint8).reshape(h, s.get_stride())
    buf[:, :w * 4] = out.reshape(h, w * 4)
    s.mark_dirty()
    return s


def paint_stars(w, h, dust_ctx, stars_ctx):
    """Stars wrapped so the layer tiles; the small ones onto dust_ctx, the rest onto stars_ctx."""
    rng = random.Random(7)
    for i in range(520):
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        big = rng.random()
        r = 0.6 + big ** 4 * 2.4
        col = rng.choice([(1, 1, 1), (0.8, 0.9, 1), (1, 0.92, 0.8), (0.85, 1, 1)])
        ctx = stars_ctx if big > 0.9 else dust_ctx
        for dx in (-w, 0, w):
            for dy in (-h, 0, h):
                X, Y = x + dx, y + dy
                if -20 < X < w + 20 and -20 < Y < h + 20:
                    g = cairo.RadialGradient(X, Y, 0, X, Y, r * 3)
                    g.add_color_stop_rgba(0, col[0], col[1], col[2], 0.95)
                    g.add_color_stop_rgba(0.3, col[0], col[1], col[2], 0.5)
                    g.add_color_stop_rgba(1, col[0], col[1], col[2], 0)
                    ctx.set_source(g)
                    ctx.arc(X, Y, r * 3, 0, 2 * math.pi)
                    ctx.fill()
                    if big > 0.97:
                        ctx.set_source_rgba(col[0], col[1], col[2], 0.7)
                        ctx.set_line_width(1)
                        ctx.move_to(X - r * 6, Y)
                        ctx.line_to(X + r * 6, Y)
                        ctx.move_to(X, Y - r * 6)
                        ctx.line_to(X, Y + r * 6)
                        ctx.stroke()


def make_sky():
    w, h = 1280, 720
    a = periodic_noise(w, h, 1)
    b = periodic_noise(w, h, 2, 2.3)
    c = periodic_noise(w, h, 3, 1.6, 96)
    neb = np.clip((a - 0.45) * 2.2, 0, 1) ** 1.4
    neb2 = np.clip((b - 0.5) * 2.5, 0, 1) ** 1.3
    fine = c
    violet = np.array([0.62, 0.42, 1.0])
    teal = np.array([0.35, 0.95, 0.95])
    indigo = np.array([0.30, 0.26, 0.62])
    # the coloured sky (title and anywhere untinted)
    base = indigo[None, None, :] * (0.18 + 0.1 * fine[..., None])
    rgb = base + violet * (neb[..., None] * 0.55) * (0.7 + 0.6 * fine[..., None]) + teal * (neb2[..., None] * 0.35)
    rgb = np.clip(rgb, 0, 1)
    save_png(to_surface(np.dstack([rgb, np.ones((h, w))])), "Art/Bg/sky_color.png", True)
    # the tinted layer: the title's own colours, lifted so that their brightest channel is near 1;
    # the HUD's dark palette tint then darkens and shades the sky without greying it
    lum = 0.28 + 0.72 * np.clip(neb * 1.1 + neb2 * 0.7 + (fine - 0.5) * 0.3, 0, 1) ** 0.8
    hue = rgb / np.maximum(rgb.max(axis=-1, keepdims=True), 1e-6)
    tint = hue * lum[..., None]
    # Faint dust is painted into the sky itself and only the brighter stars get a layer of their
    # own: every separate star costs the renderer a quad a frame, the sky costs nothing more.
    dust, dust_ctx = surface(w, h)
    stars, stars_ctx = surface(w, h)
    paint_stars(w, h, dust_ctx, stars_ctx)
    dust_rgba = np.frombuffer(dust.get_data(), dtype=np.uint8).reshape(h, dust.get_stride())
    dust_rgba = dust_rgba[:, :w * 4].reshape(h, w, 4) / 255.0
    tint = tint * (1 - dust_rgba[..., 3:4]) + dust_rgba[..., 2::-1]
    save_png(to_surface(np.dstack([np.clip(tint, 0, 1), np.ones((h, w))])), "Art/Bg/bg_dimension.png",
             True)
    save_png(stars, "Art/Bg/bg_dimension2.png", True)


# ---------------------------------------------------------------- UI

BTN = {
    "easier": ("#4fd1a5", "#a6f2d6", "#24977a"),
    "normal": ("#5a9bff", "#b3d3ff", "#2f63c2"),
    "harder": ("#ff6b7d", "#ffc1c9", "#c23448"),
    "light": ("#f1eef8", "#ffffff", "#b9b2cf"),
    "violet": ("#8f6cff", "#c9b8ff", "#5a3fc4"),
    # deep enough for a white caption at 4.5:1
    "violet_deep": ("#5a3fc4", "#8f6cff", "#3b2790"),
    "gold": ("#ffc94d", "#fff0b0", "#cf8d1c"),
    "pink": ("#ff7fb6", "#ffc7de", "#d34a86"),
}


def text(ctx, s, x, y, size, color=(1, 1, 1), align="center", outline=True):
    ctx.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(size)
    ext = ctx.text_extents(s)
    if align == "center":
        x -= ext.x_advance / 2
    y += size * 0.35
    ctx.move_to(x, y)
    ctx.text_path(s)
    if outline:
        ctx.set_line_width(size * 0.16)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        set_rgb(ctx, OUTLINE)
        ctx.stroke_preserve()
    set_rgb(ctx, color)
    ctx.fill()


def pill(w, h, tone, pressed=False, pad=6):
    s, ctx = surface(w, h)
    dy = 4 if pressed else 0
    if not pressed:
        ctx.save()
        rrect(ctx, pad, pad + 6, w - pad, h - pad + 2, (h - 2 * pad) / 2)
        ctx.set_source_rgba(0, 0, 0, 0.35)
        ctx.fill()
        ctx.restore()
    t = tone if not pressed else (tone[2], tone[0], tone[2])
    paint_part(ctx, P(rrect, pad, pad + dy, w - pad, h - pad - 4 + dy, (h - 2 * pad - 4) / 2), t,
               hl=(0, 6), sh=(0, 8), lw=4)
    return s, ctx, dy


def round_btn(size, tone, pressed=False):
    s, ctx = surface(size, size)
    c = size / 2
    r = c - 6
    dy = 3 if pressed else 0
    if not pressed:
        ctx.arc(c, c + 5, r, 0, 2 * math.pi)
        ctx.set_source_rgba(0, 0, 0, 0.35)
        ctx.fill()
    t = tone if not pressed else (tone[2], tone[0], tone[2])
    paint_part(ctx, P(ellipse, c, c - 2 + dy, r, r), t, hl=(4, 5), sh=(5, 7), lw=4)
    return s, ctx, c, c - 2 + dy


def icon_info(ctx, cx, cy, k):
    paint_part(ctx, P(ellipse, cx, cy - 16 * k, 6 * k, 6 * k), "emb", bands=False)
    paint_part(ctx, P(rrect, cx - 6 * k, cy - 4 * k, cx + 6 * k, cy + 20 * k, 3 * k), "emb", bands=False)


def icon_gear(ctx, cx, cy, k):
    def gear(ctx):
        n = 8
        pts = []
        for i in range(n * 4):
            a = i * 2 * math.pi / (n * 4)
            r = (22 if (i % 4) in (0, 1) else 16) * k
            pts.append((cx + r * math.cos(a + 0.2), cy + r * math.sin(a + 0.2)))
        poly(ctx, pts)
        ctx.new_sub_path()
        ctx.arc_negative(cx, cy, 7 * k, 0, -2 * math.pi)
    paint_part(ctx, gear, "emb", bands=False)


def icon_hat(ctx, cx, cy, k):
    paint_part(ctx, P(ellipse, cx, cy + 14 * k, 26 * k, 9 * k), "emb", bands=False)
    paint_part(ctx, P(blob, [(cx - 15 * k, cy + 14 * k), (cx - 6 * k, cy - 8 * k), (cx + 4 * k, cy - 24 * k, "s"),
                             (cx + 8 * k, cy - 4 * k), (cx + 15 * k, cy + 14 * k)]), "emb", bands=False)
    paint_part(ctx, P(star, cx + 1 * k, cy + 2 * k, 5 * k), "gold", bands=False, outline=False)


def icon_arrow(ctx, cx, cy, k, direction=-1):
    d = direction
    poly(ctx, [(cx + d * 18 * k, cy), (cx - d * 2 * k, cy - 18 * k), (cx - d * 2 * k, cy - 8 * k),
               (cx - d * 18 * k, cy - 8 * k), (cx - d * 18 * k, cy + 8 * k), (cx - d * 2 * k, cy + 8 * k),
               (cx - d * 2 * k, cy + 18 * k)])
    pts_fn = lambda c: poly(c, [(cx + d * 18 * k, cy), (cx - d * 2 * k, cy - 18 * k), (cx - d * 2 * k, cy - 8 * k),
                                (cx - d * 18 * k, cy - 8 * k), (cx - d * 18 * k, cy + 8 * k),
                                (cx - d * 2 * k, cy + 8 * k), (cx - d * 2 * k, cy + 18 * k)])
    ctx.new_path()
    paint_part(ctx, pts_fn, "emb", bands=False)


def icon_home(ctx, cx, cy, k):
    paint_part(ctx, P(poly, [(cx, cy - 22 * k), (cx + 22 * k, cy - 2 * k), (cx + 15 * k, cy - 2 * k),
                             (cx + 15 * k, cy + 18 * k), (cx + 5 * k, cy + 18 * k), (cx + 5 * k, cy + 6 * k),
                             (cx - 5 * k, cy + 6 * k), (cx - 5 * k, cy + 18 * k), (cx - 15 * k, cy + 18 * k),
                             (cx - 15 * k, cy - 2 * k), (cx - 22 * k, cy - 2 * k)]), "emb", bands=False)


def icon_retry(ctx, cx, cy, k):
    def arc(ctx):
        ctx.arc(cx, cy, 18 * k, -0.2, 4.4)
        ctx.arc_negative(cx, cy, 9 * k, 4.4, -0.2)
        ctx.close_path()
    paint_part(ctx, arc, "emb", bands=False)
    a = -0.2
    x, y = cx + 13.5 * k * math.cos(a), cy + 13.5 * k * math.sin(a)
    paint_part(ctx, P(poly, [(x - 11 * k, y - 2 * k), (x + 11 * k, y - 2 * k), (x, y + 12 * k)]), "emb", bands=False)


def icon_play(ctx, cx, cy, k):
    paint_part(ctx, P(rrect, cx - 20 * k, cy - 14 * k, cx + 20 * k, cy + 14 * k, 5 * k), "emb", bands=False)
    paint_part(ctx, P(poly, [(cx - 6 * k, cy - 8 * k), (cx + 9 * k, cy), (cx - 6 * k, cy + 8 * k)]), "dark",
               bands=False, outline=False)


def icon_heart(ctx, cx, cy, k):
    paint_part(ctx, P(heart, cx, cy, 18 * k), ("#ff4d6d", "#ff9fb2", "#c21d3c"), hl=(3, 3), sh=(4, 4))


def icon_palette(ctx, cx, cy, k):
    paint_part(ctx, P(blob, [(cx - 22 * k, cy), (cx - 12 * k, cy - 18 * k), (cx + 10 * k, cy - 20 * k),
                             (cx + 22 * k, cy - 4 * k), (cx + 14 * k, cy + 8 * k), (cx + 2 * k, cy + 8 * k),
                             (cx - 2 * k, cy + 18 * k), (cx - 16 * k, cy + 16 * k)]), "emb", bands=False)
    for (x, y), c in zip(((-10, -6), (0, -12), (11, -8)), ("#ff5d5d", "#77b4ff", "#4fd1a5")):
        paint_part(ctx, P(ellipse, cx + x * k, cy + y * k, 4.5 * k, 4.5 * k), (c, c, c), bands=False, outline=False)


def make_ui():
    for name in ("easier", "normal", "harder"):
        for pressed in (False, True):
            s, ctx, dy = pill(420, 104, BTN[name], pressed)
            suffix = "_pressed" if pressed else ""
            # a small hat badge on the left, caption comes from the game
            icon_hat(ctx, 62, 50 + dy, 1.05)
            save_png(s, "Art/UI/btn_play_%s%s.png" % (name, suffix))
    icons = {"info": (icon_info, "normal"), "settings": (icon_gear, "violet"), "wardrobe": (icon_hat, "easier"),
             "back": (icon_arrow, "light"), "home": (icon_home, "normal"), "retry": (icon_retry, "easier"),
             "arrow_left": (icon_arrow, "violet"), "arrow_right": (icon_arrow, "violet"),
             "random_colors": (icon_palette, "pink")}
    for name, (fn, tone) in icons.items():
        size = 88 if name in ("back", "arrow_left", "arrow_right") else 104
        for pressed in (False, True):
            s, ctx, cx, cy = round_btn(size, BTN[tone], pressed)
            k = size / 104
            if fn is icon_arrow:
                fn(ctx, cx, cy, k * 1.1, 1 if name == "arrow_right" else -1)
            else:
                fn(ctx, cx, cy, k * 1.15)
            save_png(s, "Art/UI/btn_%s%s.png" % (name, "_pressed" if pressed else ""))
    for name, fn, tone in (("continue_ad", icon_play, "gold"), ("continue_heart", icon_heart, "pink")):
        for pressed in (False, True):
            s, ctx, dy = pill(440, 96, BTN[tone], pressed)
            fn(ctx, 58, 45 + dy, 1.0)
            save_png(s, "Art/UI/btn_%s%s.png" % (name, "_pressed" if pressed else ""))
    # toggles: light so the off tint (#ff3131) reads; the switch also shows the state
    for state in ("on", "off"):
        s, ctx, dy = pill(520, 88, BTN["light"])
        x0, x1, y = 420, 490, 42
        track = ("#4fd1a5", "#a6f2d6", "#24977a") if state == "on" else ("#b6b0c6", "#d6d1e2", "#8d87a0")
        paint_part(ctx, P(rrect, x0 - 22, y - 18, x1 + 22, y + 18, 18), track, hl=(0, 3), sh=(0, 4))
        kx = x1 if state == "on" else x0
        paint_part(ctx, P(ellipse, kx, y, 15, 15), "emb", hl=(2, 2), sh=(3, 3))
        save_png(s, "Art/UI/btn_toggle_%s.png" % state)
    # text tabs and a plain text button
    for state, tone in (("", "light"), ("_selected", "violet_deep")):
        s, ctx, dy = pill(240, 72, BTN[tone])
        save_png(s, "Art/UI/btn_tab%s.png" % state)
    # slider
    s, ctx = surface(420, 32)
    paint_part(ctx, P(rrect, 6, 6, 414, 26, 10), ("#5b4c86", "#7a69aa", "#3b2f60"), hl=(0, 3), sh=(0, 3))
    save_png(s, "Art/UI/slider_bar.png")
    s, ctx = surface(420, 32)
    paint_part(ctx, P(rrect, 6, 6, 414, 26, 10), ("#77b4ff", "#c2dcff", "#3f7fd1"), hl=(0, 3), sh=(0, 3))
    save_png(s, "Art/UI/slider_fill.png")
    s, ctx = surface(48, 48)
    paint_part(ctx, P(ellipse, 24, 24, 19, 19), "emb", hl=(3, 3), sh=(4, 4), lw=4)
    paint_part(ctx, P(ellipse, 24, 24, 7, 7), ("#77b4ff",) * 3, bands=False, outline=False)
    save_png(s, "Art/UI/slider_grabber.png")
    # panel card, 9-slice (corners 40 px)
    card = ("#2d2150", "#4a3a7c", "#1e1538")
    w = h = 120
    s, ctx = surface(w, h)
    paint_part(ctx, P(rrect, 6, 6, w - 6, h - 6, 34), card, hl=(0, 6), sh=(0, 8), lw=4)
    ctx.set_line_width(2)
    ctx.set_source_rgba(1, 1, 1, 0.18)
    rrect(ctx, 16, 16, w - 16, h - 16, 26)
    ctx.stroke()
    save_png(s, "Art/UI/panel_card_9slice.png")
    # wardrobe item frame and its picture slot, 9-slices (corners 40 and 32 px): their middles
    # are one colour, which the game fills without a texture
    for state, tone in (("", card), ("_pressed", ("#3a2c66", "#55448c", "#2a1f4a"))):
        s, ctx = surface(120, 120)
        paint_part(ctx, P(rrect, 6, 6, 114, 114, 30), tone, hl=(0, 6), sh=(0, 8), lw=4)
        save_png(s, "Art/UI/item_frame%s_9slice.png" % state)
    s, ctx = surface(72, 72)
    paint_part(ctx, P(rrect, 4, 4, 68, 68, 24), ("#1a1232", "#241a44", "#120c24"), bands=False, lw=3)
    save_png(s, "Art/UI/item_slot_9slice.png")
    # markers
    s, ctx = surface(64, 64)
    paint_part(ctx, P(ellipse, 32, 32, 26, 26), ("#3cc36f", "#8ee8ae", "#228b22"), hl=(3, 3), sh=(4, 4))
    ctx.set_line_width(7)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.move_to(20, 33)
    ctx.line_to(29, 42)
    ctx.line_to(45, 23)
    ctx.set_source_rgb(1, 1, 1)
    ctx.stroke()
    save_png(s, "Art/UI/check.png")
    s, ctx = surface(64, 64)
    paint_part(ctx, P(ellipse, 32, 32, 26, 26), ("#ff5d5d", "#ffaaaa", "#c22a2a"), hl=(3, 3), sh=(4, 4))
    ctx.set_line_width(7)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for a, b, c, d in ((22, 22, 42, 42), (42, 22, 22, 42)):
        ctx.move_to(a, b)
        ctx.line_to(c, d)
    ctx.set_source_rgb(1, 1, 1)
    ctx.stroke()
    save_png(s, "Art/UI/cross.png")
    # hearts of the HUD
    s, ctx = surface(64, 64)
    paint_part(ctx, P(heart, 32, 33, 25), ("#ff4d6d", "#ff9fb2", "#c21d3c"), hl=(4, 4), sh=(5, 5), lw=4)
    paint_part(ctx, P(ellipse, 22, 22, 5, 4), ("#ffffff",) * 3, bands=False, outline=False)
    save_png(s, "Art/UI/heart_full.png")
    s, ctx = surface(64, 64)
    paint_part(ctx, P(heart, 32, 33, 25), ("#3b2f5e", "#54467e", "#2a2046"), hl=(4, 4), sh=(5, 5), lw=4)
    ctx.set_line_width(2)
    ctx.set_source_rgba(1, 1, 1, 0.35)
    heart(ctx, 32, 33, 18)
    ctx.stroke()
    save_png(s, "Art/UI/heart_empty.png")
    # loader progress bar
    s, ctx = surface(520, 36)
    paint_part(ctx, P(rrect, 6, 6, 514, 30, 12), ("#2d2150", "#4a3a7c", "#1e1538"), hl=(0, 3), sh=(0, 3))
    save_png(s, "Art/UI/progress_bg.png")
    s, ctx = surface(520, 36)
    paint_part(ctx, P(rrect, 6, 6, 514, 30, 12), ("#6fe7dd", "#c6fbf6", "#3490de"), hl=(0, 3), sh=(0, 3))
    save_png(s, "Art/UI/progress_fill.png")


# ---------------------------------------------------------------- sheets

def wizard_hat_steps():
    return make_hats.hat_wizard()


def make_promo_hat():
    """24 frames: the wizard hat turning about its vertical axis and bobbing, one row.

    Frames stay at 168 px so the row (4032 px) fits a 4096 px texture limit."""
    n, fw, fh = 24, 168, 168
    s, ctx = surface(fw * n, fh)
    steps = wizard_hat_steps()
    for i in range(n):
        t = i / n
        ctx.save()
        ctx.rectangle(i * fw, 0, fw, fh)
        ctx.clip()
        cx, cy = i * fw + fw / 2, fh / 2 + 6 * math.sin(2 * math.pi * t)
        soft_glow(ctx, cx, cy + 6, 78, "#b9a8ff", 0.35)
        ctx.translate(cx, cy)
        sx = math.cos(2 * math.pi * t)
        ctx.rotate(0.12 * math.sin(2 * math.pi * t))
        ctx.scale(0.82 * (0.25 + 0.75 * abs(sx)) * (1 if sx >= 0 else -1), 0.82)
        make_hats.draw_steps(ctx, steps)
        ctx.restore()
    save_png(s, "Art/UI/promo_hat.png")


def make_loader():
    """16 frames: a spell orbiting a little hat, with a fading trail."""
    n, fw, fh = 16, 128, 128
    s, ctx = surface(fw * n, fh)
    steps = wizard_hat_steps()
    for i in range(n):
        ctx.save()
        ctx.rectangle(i * fw, 0, fw, fh)
        ctx.clip()
        cx, cy = i * fw + fw / 2, fh / 2
        ctx.save()
        ctx.translate(cx, cy + 4)
        ctx.scale(0.42, 0.42)
        make_hats.draw_steps(ctx, steps)
        ctx.restore()
        a0 = 2 * math.pi * i / n
        for k in range(10):
            a = a0 - k * 0.16
            x, y = cx + 50 * math.cos(a), cy + 50 * math.sin(a) * 0.9
            g = cairo.RadialGradient(x, y, 0, x, y, 12 - k * 0.8)
            al = 1 - k / 10
            g.add_color_stop_rgba(0, 1, 1, 1, al)
            g.add_color_stop_rgba(0.4, 0.7, 0.9, 1, al * 0.6)
            g.add_color_stop_rgba(1, 0.6, 0.5, 1, 0)
            ctx.set_source(g)
            ctx.arc(x, y, 12, 0, 2 * math.pi)
            ctx.fill()
        ctx.restore()
    save_png(s, "Art/UI/loader_anim.png")


def make_logo():
    w, h = 900, 200
    s, ctx = surface(w, h)
    ctx.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    size = 118
    ctx.set_font_size(size)
    t = "Vortel Wizard"
    ext = ctx.text_extents(t)
    x = (w - ext.x_advance) / 2
    y = h / 2 + size * 0.33
    for dx, dy, lw, col, a in ((0, 8, 22, (0.05, 0.02, 0.12), 0.5), (0, 0, 16, OUTLINE, 1.0)):
        ctx.move_to(x + dx, y + dy)
        ctx.text_path(t)
        ctx.set_line_width(lw)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_source_rgba(col[0], col[1], col[2], a)
        ctx.stroke()
    ctx.move_to(x, y)
    ctx.text_path(t)
    g = cairo.LinearGradient(0, y - size * 0.75, 0, y)
    g.add_color_stop_rgb(0, 1, 1, 1)
    g.add_color_stop_rgb(1, 0.82, 0.8, 0.9)
    ctx.set_source(g)
    ctx.fill()
    for sx, sy, r in ((x - 18, y - 80, 16), (x + ext.x_advance + 16, y - 70, 12), (x + ext.x_advance - 40, y + 12, 8)):
        ctx.set_source_rgb(1, 1, 1)
        star(ctx, sx, sy, r, 0.35, 4)
        ctx.fill()
    save_png(s, "Art/UI/title_logo.png")


def draw_icon(ctx, full_bleed=False):
    """The icon on a 256 x 256 square: rounded, or (full_bleed) its background filling the square
    and the rest drawn within the middle 80 %, the part a masked launcher icon always shows."""
    if full_bleed:
        ctx.rectangle(0, 0, 256, 256)
    else:
        rrect(ctx, 0, 0, 256, 256, 52)
    g = cairo.LinearGradient(0, 0, 256, 256)
    g.add_color_stop_rgb(0, 0.32, 0.16, 0.62)
    g.add_color_stop_rgb(1, 0.08, 0.18, 0.42)
    ctx.set_source(g)
    ctx.fill()
    if full_bleed:
        ctx.translate(128, 128)
        ctx.scale(0.8, 0.8)
        ctx.translate(-128, -128)
    soft_glow(ctx, 128, 140, 120, "#6fe7dd", 0.35)
    ctx.save()
    ctx.translate(128, 140)
    ctx.scale(1.12, 1.12)
    steps = wizard_hat_steps()
    make_hats.draw_steps(ctx, steps)
    ctx.restore()
    x, y = 196, 70
    g = cairo.RadialGradient(x, y, 0, x, y, 40)
    g.add_color_stop_rgba(0, 1, 1, 1, 1)
    g.add_color_stop_rgba(0.25, 1, 0.95, 0.7, 0.9)
    g.add_color_stop_rgba(1, 1, 0.7, 0.9, 0)
    ctx.set_source(g)
    ctx.arc(x, y, 40, 0, 2 * math.pi)
    ctx.fill()


def make_icon():
    s, ctx = surface(256, 256)
    draw_icon(ctx)
    save_png(s, "Art/icon.png")


def main():
    make_wands()
    make_fx()
    make_sky()
    make_ui()
    make_promo_hat()
    make_loader()
    make_logo()
    make_icon()


if __name__ == "__main__":
    main()
