#!/usr/bin/python3
"""Scales Art/icon.png (256 x 256) down to the smaller icon sizes a desktop asks for, and draws
the web page's icons (its manifest's) from the same drawing at their own sizes: the plain icon,
and one whose background fills the square for launchers that mask it into their own shape.

Run: python3 tools/make_icons.py   (after make_art; writes dist/icons/32.png, 48.png, 64.png,
     128.png, web-192.png, web-512.png, web-maskable-512.png)
"""
import os
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_art  # noqa: E402
from vwart import ROOT, save_png, surface  # noqa: E402

SIZES = (32, 48, 64, 128)
WEB = (("web-192", 192, False), ("web-512", 512, False), ("web-maskable-512", 512, True))


def scaled(source, size):
    surf, ctx = surface(size, size)
    k = size / source.get_width()
    ctx.scale(k, k)
    ctx.set_source_surface(source, 0, 0)
    # The best filter averages every source pixel under a target one, so thin outlines stay.
    ctx.get_source().set_filter(cairo.FILTER_BEST)
    ctx.paint()
    return surf


def drawn(size, full_bleed):
    surf, ctx = surface(size, size)
    ctx.scale(size / 256, size / 256)
    make_art.draw_icon(ctx, full_bleed)
    return surf


def main():
    source = cairo.ImageSurface.create_from_png(os.path.join(ROOT, "Art", "icon.png"))
    for size in SIZES:
        print(save_png(scaled(source, size), os.path.join("dist", "icons", f"{size}.png")))
    for name, size, full_bleed in WEB:
        print(save_png(drawn(size, full_bleed), os.path.join("dist", "icons", f"{name}.png")))


if __name__ == "__main__":
    main()
