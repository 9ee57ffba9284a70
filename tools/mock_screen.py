#!/usr/bin/python3
"""Composes a mock play screen and a mock title from the committed pictures, with tints
applied the way the game applies them (multiply), to judge the art in context.

Run: python3 tools/mock_screen.py [OUT_DIR]   (default /tmp; writes mock_play.png, mock_title.png)
"""
import math
import os
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vwart import ROOT, hexrgb  # noqa: E402

W, H = 1280, 720


def img(rel):
    return cairo.ImageSurface.create_from_png(os.path.join(ROOT, rel))


def tinted(rel, color, frame=None, frames=1):
    src = img(rel)
    w, h = src.get_width() // frames, src.get_height()
    out = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    c = cairo.Context(out)
    c.set_source_surface(src, -(frame or 0) * w, 0)
    c.paint()
    if color is not None:
        r, g, b = hexrgb(color) if isinstance(color, str) else color
        c.set_operator(cairo.OPERATOR_MULTIPLY)
        c.set_source_rgb(r, g, b)
        c.paint()
        c.set_operator(cairo.OPERATOR_DEST_IN)
        c.set_source_surface(src, -(frame or 0) * w, 0)
        c.paint()
    return out


def draw(ctx, surf, x, y, rot=0.0, scale=(1, 1), anchor="centre", op=cairo.OPERATOR_OVER):
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(rot)
    ctx.scale(*scale)
    w, h = surf.get_width(), surf.get_height()
    if anchor == "centre":
        ctx.set_source_surface(surf, -w / 2, -h / 2)
    elif anchor == "leftmid":
        ctx.set_source_surface(surf, 0, -h / 2)
    else:
        ctx.set_source_surface(surf, 0, 0)
    ctx.set_operator(op)
    ctx.paint()
    ctx.restore()


def text(ctx, s, x, y, size, color=(1, 1, 1)):
    ctx.select_font_face("Quicksand", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(size)
    ctx.move_to(x + 2, y + 3)
    ctx.set_source_rgba(0, 0, 0, 0.45)
    ctx.show_text(s)
    ctx.move_to(x, y)
    ctx.set_source_rgb(*color)
    ctx.show_text(s)


def play(out):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
    ctx = cairo.Context(s)
    bg = (max(0.09, 0x52 / 255 * 0.35), max(0.09, 0x12 / 255 * 0.35), max(0.09, 0x62 / 255 * 0.35))
    draw(ctx, tinted("Art/Bg/bg_dimension.png", bg), 0, 0, anchor="topleft")
    draw(ctx, img("Art/Bg/bg_dimension2.png"), 0, 0, anchor="topleft")
    # two hats: the holder with the wizard and the next one ahead
    draw(ctx, tinted("Art/Fx/glow.png", "6fe7dd"), 300, 380, scale=(1.3, 1.3), op=cairo.OPERATOR_ADD)
    draw(ctx, tinted("Art/Hats/hat_12.png", "6fe7dd"), 300, 380 - 12.7, rot=math.pi / 2)
    draw(ctx, tinted("Art/Hats/hat_6.png", "3490de"), 900, 300, rot=math.pi / 2 + 0.6)
    draw(ctx, tinted("Art/Hats/hat_16.png", "ff5d5d"), 960, 560, rot=0.3)
    wiz = tinted("Art/Wizards/vortel_loop.png", None, 3, 25)
    draw(ctx, wiz, 300, 380, rot=-0.45)
    # wand and spell on the orbit point
    a = -0.45
    ox, oy = 300 + 126 * math.cos(a), 380 + 126 * math.sin(a)
    wand = img("Art/Wands/wand_magus.png")
    ctx.save()
    ctx.translate(ox, oy)
    ctx.rotate(a)
    ctx.scale(0.3, 0.3)
    ctx.set_source_surface(wand, 80.5 - wand.get_width() / 2, -wand.get_height() / 2)
    ctx.paint()
    ctx.restore()
    sx, sy = 300 + 210 * math.cos(a), 380 + 210 * math.sin(a)
    spell = tinted("Art/Fx/spell.png", "fff6a8")
    ctx.save()
    ctx.translate(sx, sy)
    ctx.rotate(a + math.pi / 2)
    ctx.set_source_surface(spell, -144, -48)
    ctx.set_operator(cairo.OPERATOR_ADD)
    ctx.paint()
    ctx.restore()
    # a zap from an old hat
    zap = tinted("Art/Fx/zap_0.png", "77b4ff")
    ctx.save()
    ctx.translate(60, 600)
    ctx.rotate(-0.9)
    ctx.scale(300 / 409.6, 0.7)
    ctx.set_source_surface(zap, 0, -32)
    ctx.set_operator(cairo.OPERATOR_ADD)
    ctx.paint()
    ctx.restore()
    for i in range(14):
        draw(ctx, tinted("Art/Fx/spark.png", "ffd75e"), 300 + 140 * math.cos(i), 380 + 120 * math.sin(i * 1.7),
             op=cairo.OPERATOR_ADD)
    # HUD
    text(ctx, "1234", 40, 90, 72)
    text(ctx, "12 x", 250, 80, 44)
    text(ctx, "Great!", 360, 80, 28, hexrgb("77b4ff"))
    for i in range(3):
        draw(ctx, img("Art/UI/heart_full.png" if i < 2 else "Art/UI/heart_empty.png"), 1080 + i * 70, 60)
    s.write_to_png(out)


def title(out):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
    ctx = cairo.Context(s)
    draw(ctx, img("Art/Bg/sky_color.png"), 0, 0, anchor="topleft")
    draw(ctx, img("Art/Bg/bg_dimension2.png"), 0, 0, anchor="topleft")
    draw(ctx, tinted("Art/UI/promo_hat.png", "6fe7dd", 2, 24), 860, 300, rot=0.3)
    draw(ctx, tinted("Art/UI/title_logo.png", "6fe7dd"), 780, 470, rot=0.3, scale=(0.8, 0.8))
    for i, (name, cap) in enumerate((("easier", "Easier"), ("normal", "Normal"), ("harder", "Harder - COMING SOON"))):
        b = img("Art/UI/btn_play_%s.png" % name)
        y = 200 + i * 130
        draw(ctx, b, 120, y, anchor="topleft")
        text(ctx, cap, 120 + 120, y + 62, 28 if i < 2 else 22)
        if i == 2:
            ctx.rectangle(120, y, b.get_width(), b.get_height())
            ctx.set_source_rgba(0.1, 0.06, 0.2, 0.7)
            ctx.fill()
    for i, n in enumerate(("info", "settings", "wardrobe")):
        draw(ctx, img("Art/UI/btn_%s.png" % n), 980 + i * 100, 640)
    text(ctx, "Version 1.0.21", 24, 700, 20)
    s.write_to_png(out)


def main():
    d = sys.argv[1] if len(sys.argv) > 1 else "/tmp"
    play(os.path.join(d, "mock_play.png"))
    title(os.path.join(d, "mock_title.png"))
    print(os.path.join(d, "mock_play.png"), os.path.join(d, "mock_title.png"))


if __name__ == "__main__":
    main()
