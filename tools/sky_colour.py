#!/usr/bin/python3
"""How much colour a screenshot's sky keeps, over the pixels darker than the hats and stars: its
saturation (mean chroma over mean brightness, which dark noise cannot inflate), the share of its
colour in pixels whose hue is violet, indigo or teal (the title's hues), and its brightness.

Run: python3 tools/sky_colour.py SHOT.png [SHOT.png ...]
"""
import sys

import cairo
import numpy as np

SKY_MAX_VALUE = 0.6  # brighter pixels are hats, stars, sparks and text
TITLE_HUES = ((165, 200), (220, 300))  # teal, and indigo to violet, in degrees


def hsv(path):
    surf = cairo.ImageSurface.create_from_png(path)
    h, w, stride = surf.get_height(), surf.get_width(), surf.get_stride()
    px = np.frombuffer(surf.get_data(), np.uint8).reshape(h, stride // 4, 4)[:, :w, 2::-1]
    rgb = px.reshape(-1, 3).astype(np.float64) / 255.0
    mx, mn = rgb.max(axis=1), rgb.min(axis=1)
    d = np.where(mx > mn, mx - mn, 1.0)
    r, g, b = rgb.T
    hue = np.select([mx == r, mx == g], [(g - b) / d % 6, (b - r) / d + 2], (r - g) / d + 4) * 60
    return hue, mx - mn, mx


def main(paths):
    if not paths:
        print(__doc__, file=sys.stderr)
        return 2
    print("saturation  title hues  brightness  shot")
    for p in paths:
        hue, chroma, val = hsv(p)
        sky = val < SKY_MAX_VALUE
        hue, chroma, val = hue[sky], chroma[sky], val[sky]
        in_title = np.zeros(hue.size, bool)
        for lo, hi in TITLE_HUES:
            in_title |= (hue >= lo) & (hue < hi)
        weight = chroma.sum()
        print(f"{chroma.mean() / val.mean() * 100:9.1f}%  "
              f"{chroma[in_title].sum() / max(weight, 1e-9) * 100:9.1f}%  "
              f"{val.mean() * 100:9.1f}%  {p}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
