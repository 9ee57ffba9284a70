#!/usr/bin/python3
"""Scales Art/icon.png (256 x 256) down to the smaller icon sizes a desktop asks for.

Run: python3 tools/make_icons.py   (writes dist/icons/32.png, 48.png, 64.png, 128.png)
"""
import os
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vwart import ROOT, save_png, surface  # noqa: E402

SIZES = (32, 48, 64, 128)


def scaled(source, size):
    surf, ctx = surface(size, size)
    k = size / source.get_width()
    ctx.scale(k, k)
    ctx.set_source_surface(source, 0, 0)
    # The best filter averages every source pixel under a target one, so thin outlines stay.
    ctx.get_source().set_filter(cairo.FILTER_BEST)
    ctx.paint()
    return surf


def main():
    source = cairo.ImageSurface.create_from_png(os.path.join(ROOT, "Art", "icon.png"))
    for size in SIZES:
        print(save_png(scaled(source, size), os.path.join("dist", "icons", f"{size}.png")))


if __name__ == "__main__":
    main()
