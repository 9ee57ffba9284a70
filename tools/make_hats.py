#!/usr/bin/python3
"""Draws every hat picture and still, and derives the hit outlines from them.

Each hat is authored in its hit area's frame (x right, y down, origin at the
hit centre). It is scaled to fit the extents row of its key, and its 12-gon is
the convex hull of the drawn silhouette sampled along rays, so what the player
sees is what the spell hits. Keys 0, 9, 15 and the special hats keep their
fixed outlines; their pictures are fitted to those instead.

Run: python3 tools/make_hats.py   (writes Art/Hats, Art/Hat_stills and
game/globals/hat_polygons.inc, and prints the fit report)
"""
import math
import os
import sys

import cairo
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vwart import (ROOT, blob, ellipse, heart, open_path, paint_part, path_of, poly,  # noqa: E402
                   rrect, save_png, star, stroke_line, surface)

# ---- catalogue facts the pictures must match ----
SPRITE_POS = {
    0: (0, -1.35), 1: (0, -1.35), 2: (0, -18), 3: (0, 0), 4: (0, -25.95), 5: (0, 0),
    6: (0, -30.028), 7: (0, 0), 8: (-10.807, 3.413), 9: (-1.192, -4.885), 10: (0, 0),
    11: (0.794, -12.711), 12: (0, 0), 13: (0, 0), 14: (0, 0), 15: (0, 0),
    "heart": (0.784, -30.899), "tome": (9.885, -30.899),
}
# x0, x1, y0, y1, dmin, dmax
EXTENTS = {
    0: (-84.41, 81.89, -77.75, 85.79, 79.1, 90.7),
    1: (-93.68, 93.66, -105.87, 105.03, 88.1, 105.9),
    2: (-104.79, 106.25, -105.87, 108.08, 101.5, 110.6),
    3: (-102.55, 101.99, -99.29, 114.62, 98.2, 114.6),
    4: (-102.55, 100.94, -99.29, 109, 93.2, 113.9),
    5: (-88.46, 80.86, -90.8, 90.02, 80.9, 93.7),
    6: (-102.46, 101.29, -106.5, 109.92, 92.8, 109.9),
    7: (-111.51, 112.43, -114.66, 127.28, 106.8, 127.3),
    8: (-109.72, 91.99, -89.03, 102.59, 73.8, 111.0),
    9: (-126.962, 128.698, -117.505, 130.975, 107.7, 131.0),
    10: (-104.37, 98.14, -90.41, 106.23, 87.2, 106.2),
    11: (-105.496, 98.934, -103.121, 106.369, 98.9, 108.4),
    12: (-72.05, 73.09, -115.6, 96.5, 72.1, 115.6),
    13: (-95.79, 102.62, -76.05, 88.76, 76.1, 102.6),
    14: (-75.87, 74.58, -76.05, 93.89, 73.1, 94.1),
    15: (-63.62, 64.03, -58.87, 63.73, 57.4, 65.2),
    16: (-57.332, 54.358, -58.869, 61.211, 54.5, 61.2),
}
FIXED = {
    0: [(81.89, -0.97), (76.96, 47.99), (43.15, 75.63), (0.38, 85.79), (-44.6, 72.28), (-74.74, 46.67),
        (-84.41, 0), (-72.77, -46.93), (-22.49, -77.75), (20.91, -76.28), (69.64, -51.11), (78.8, -32.17)],
    9: [(128.698, -5.855), (115.568, 60.935), (51.768, 112.785), (-1.612, 130.975), (-82.302, 99.325),
        (-121.522, 32.075), (-126.962, -3.585), (-111.922, -52.585), (-59.742, -94.725), (-4.282, -117.505),
        (61.708, -88.275), (102.758, -55.125)],
    15: [(64.03, -0.04), (55.75, 31.19), (38.26, 52.77), (-1.34, 63.73), (-35.59, 54.61), (-51.75, 39.66),
         (-63.62, -1.73), (-45.2, -38.4), (-31.92, -49.15), (-0.97, -58.87), (30.59, -48.53), (53.36, -30.96)],
    16: [(54.358, -3.429), (49.398, 31.191), (32.178, 50.311), (-1.342, 61.211), (-35.592, 48.691),
         (-51.752, 28.501), (-57.332, -1.729), (-45.202, -38.399), (-31.692, -49.149), (-0.972, -58.869),
         (28.798, -48.529), (45.158, -30.959)],
}
FIXED_TEXT = {  # written exactly as given
    0: "81.89, -0.97, 76.96, 47.99, 43.15, 75.63, 0.38, 85.79, -44.6, 72.28, -74.74, 46.67, -84.41, 0, "
       "-72.77, -46.93, -22.49, -77.75, 20.91, -76.28, 69.64, -51.11, 78.8, -32.17",
    9: "128.698, -5.855, 115.568, 60.935, 51.768, 112.785, -1.612, 130.975, -82.302, 99.325, -121.522, 32.075, "
       "-126.962, -3.585, -111.922, -52.585, -59.742, -94.725, -4.282, -117.505, 61.708, -88.275, 102.758, -55.125",
    15: "64.03, -0.04, 55.75, 31.19, 38.26, 52.77, -1.34, 63.73, -35.59, 54.61, -51.75, 39.66, -63.62, -1.73, "
        "-45.2, -38.4, -31.92, -49.15, -0.97, -58.87, 30.59, -48.53, 53.36, -30.96",
    16: "54.358, -3.429, 49.398, 31.191, 32.178, 50.311, -1.342, 61.211, -35.592, 48.691, -51.752, 28.501, "
        "-57.332, -1.729, -45.202, -38.399, -31.692, -49.149, -0.972, -58.869, 28.798, -48.529, 45.158, -30.959",
}
RAY_DEG = {k: [i * 30 for i in range(12)] for k in range(17)}
RAY_DEG[8] = [0, 25, 50, 74, 106, 138, 171, 205, 237, 270, 300, 330]

P = path_of


# ---- the hats, authored in the hit frame (design units, later fitted) ----
# each returns a list of drawing steps: ("part", pathfn, tone, kwargs) or ("line", pathfn, kwargs)

def part(fn, tone="base", **kw):
    return ("part", fn, tone, kw)


def line(fn, **kw):
    return ("line", fn, kw)


def rotated(steps, deg):
    """The same drawing turned by deg (clockwise on screen) about the hit centre."""
    r = math.radians(deg)

    def wrap(fn):
        if fn is None:
            return None

        def f(ctx):
            m = ctx.get_matrix()
            ctx.rotate(r)
            fn(ctx)
            ctx.set_matrix(m)
        return f
    out = []
    for st in steps:
        if st[0] == "part":
            kw = dict(st[3])
            if "clip" in kw:
                kw["clip"] = wrap(kw["clip"])
            out.append(("part", wrap(st[1]), st[2], kw))
        else:
            kw = dict(st[2])
            if "clip" in kw:
                kw["clip"] = wrap(kw["clip"])
            out.append(("line", wrap(st[1]), kw))
    return out


def hat_wizard():  # key 0
    cone = P(blob, [(-50, 46), (-42, 12), (-36, -18), (-50, -34), (-80, -46, "s"), (-52, -64), (-18, -78),
                    (18, -76), (40, -52), (47, -10), (54, 46)])
    return [
        part(P(ellipse, 0, 46, 84, 38)),
        line(open_path([(-60, 60), (0, 74), (60, 60)]), lw=2, alpha=0.35),
        part(cone),
        part(P(poly, [(-60, 18), (60, 18), (60, 40), (-60, 40)]), "mid", clip=cone),
        line(P(blob, [(-46, 44), (0, 54), (50, 44)], closed=False)),
        part(P(star, 4, -26, 15), "emb", bands=False),
        part(P(star, -36, -50, 7), "emb", bands=False),
    ]


def hat_tricorn():  # key 1
    brim = P(blob, [(-96, -6, "s"), (-60, -50), (0, -62), (60, -50), (96, -6, "s"), (72, 50),
                    (0, 104, "s"), (-72, 50)])
    return [
        part(P(ellipse, 0, -42, 62, 64)),
        part(brim),
        part(P(blob, [(-78, 4), (0, -20), (78, 4), (48, 42), (0, 80), (-48, 42)]), "mid"),
        line(P(blob, [(-86, 0), (0, -30), (86, 0)], closed=False)),
        part(P(ellipse, 0, -2, 18, 14), "emb"),
        line(open_path([(-8, -6), (8, 4)], smooth=False), lw=3),
        line(open_path([(8, -6), (-8, 4)], smooth=False), lw=3),
    ]


def hat_beret():  # key 2
    return [
        part(P(blob, [(-104, 4), (-92, -56), (-40, -96), (20, -100), (80, -70), (106, -10), (92, 50),
                      (40, 92), (-20, 100), (-80, 66)])),
        line(open_path([(-70, -30), (-30, -66), (20, -74)]), lw=2.5, alpha=0.5),
        part(P(ellipse, 0, 60, 66, 30), "dark"),
        part(P(ellipse, 0, 54, 56, 22), "mid", bands=False),
        part(P(blob, [(-8, -94), (-4, -112), (6, -112), (8, -94)]), "mid"),
    ]


def hat_bowler():  # key 3
    dome = P(blob, [(-80, 56), (-90, -10), (-72, -70), (0, -96), (72, -70), (90, -10), (80, 56)])
    return [
        part(P(ellipse, 0, 50, 112, 58)),
        line(P(blob, [(-92, 70), (0, 104), (92, 70)], closed=False), lw=2.5, alpha=0.5),
        part(dome),
        part(P(poly, [(-100, 22), (100, 22), (100, 60), (-100, 60)]), "dark", clip=dome),
        line(P(blob, [(-76, 56), (0, 72), (76, 56)], closed=False)),
        part(P(rrect, 40, 26, 58, 50, 4), "mid", bands=False),
    ]


def hat_cowboy():  # key 4
    crown = P(blob, [(-54, 34), (-62, -34), (-48, -84), (-18, -96), (0, -82), (18, -96), (48, -84),
                     (62, -34), (54, 34)])
    return [
        part(P(blob, [(-104, -14, "s"), (-82, 40), (-40, 82), (0, 96), (40, 82), (82, 40), (104, -14, "s"),
                      (60, 10), (0, 20), (-60, 10)])),
        line(P(blob, [(-92, 8), (-40, 56), (0, 66), (40, 56), (92, 8)], closed=False), lw=2.5, alpha=0.6),
        part(crown),
        line(open_path([(0, -80), (0, -40)]), lw=2.5, alpha=0.6),
        part(P(poly, [(-80, 6), (80, 6), (80, 30), (-80, 30)]), "dark", clip=crown),
        part(P(star, -30, 18, 10), "emb", bands=False),
    ]


def hat_beanie():  # key 5
    dome = P(blob, [(-84, 34), (-80, -22), (-52, -64), (0, -78), (52, -64), (80, -22), (84, 34)])
    cuff = P(blob, [(-88, 18, "s"), (0, 28), (88, 18, "s"), (88, 52), (62, 80), (0, 90), (-62, 80), (-88, 52)])
    steps = [part(dome)]
    for x in (-50, -16, 18, 50):
        steps.append(line(open_path([(x * 0.6, -66), (x, 22)]), lw=2, alpha=0.35, clip=dome))
    steps += [part(cuff, "mid")]
    for x in range(-70, 80, 20):
        steps.append(line(open_path([(x, 32), (x * 0.95, 80)]), lw=2, alpha=0.45, clip=cuff))
    steps += [part(P(ellipse, 0, -76, 22, 20))]
    return steps


def hat_chef():  # key 6
    band = P(blob, [(-80, -6, "s"), (0, 4), (80, -6, "s"), (88, 60), (60, 100), (0, 110), (-60, 100), (-88, 60)])
    return [
        part(band),
        *[line(open_path([(x, 8), (x * 1.05, 100)]), lw=2, alpha=0.4, clip=band) for x in (-50, -20, 10, 40)],
        part(P(blob, [(-76, 4), (-102, -30), (-92, -74), (-56, -98), (-20, -96), (0, -108), (20, -96),
                      (56, -98), (92, -74), (102, -30), (76, 4), (0, 14)])),
        line(open_path([(-50, -60), (-36, -20)]), lw=2.5, alpha=0.5),
        line(open_path([(40, -70), (30, -30)]), lw=2.5, alpha=0.5),
    ]


def hat_crown():  # key 7
    body = P(blob, [(-112, -44, "s"), (-86, -14), (-62, -100, "s"), (-30, -34), (0, -116, "s"), (30, -34),
                    (62, -100, "s"), (86, -14), (112, -44, "s"), (110, 60), (64, 110), (0, 124), (-64, 110),
                    (-110, 60)])
    steps = [part(body),
             part(P(blob, [(-112, 26), (0, 56), (112, 26), (110, 60), (64, 110), (0, 124), (-64, 110), (-110, 60)]),
                  "mid", clip=body)]
    for x, y in ((-112, -44), (-62, -100), (0, -116), (62, -100), (112, -44)):
        steps.append(part(P(ellipse, x * 0.94, y * 0.94 + 4, 11, 11), "emb", bands=False))
    for x, y, r in ((-64, 78, 11), (0, 90, 15), (64, 78, 11)):
        steps.append(part(P(ellipse, x, y, r, r * 1.1), "dark"))
    return steps


def hat_jester():  # key 8
    return [
        part(P(blob, [(-56, 56), (-80, 28), (-100, 6, "s"), (-64, -18), (-26, -28), (-6, 50)]), "mid"),
        part(P(blob, [(6, 50), (22, -26), (56, -34), (84, -44, "s"), (76, 0), (58, 56)]), "mid"),
        part(P(blob, [(-38, 56), (-40, -18), (-24, -58), (-10, -84, "s"), (10, -52), (30, -18), (40, 56)])),
        part(P(blob, [(-76, 46, "s"), (0, 56), (76, 46, "s"), (80, 74), (40, 94), (0, 98), (-40, 94), (-80, 74)]),
             "dark"),
        part(P(ellipse, -98, 10, 13, 13), "emb"),
        part(P(ellipse, -8, -86, 13, 13), "emb"),
        part(P(ellipse, 84, -40, 13, 13), "emb"),
        part(P(poly, [(-40, 76), (-30, 64), (-20, 76), (-30, 88)]), "emb", bands=False),
        part(P(poly, [(20, 76), (30, 64), (40, 76), (30, 88)]), "emb", bands=False),
    ]


def hat_sombrero():  # key 9
    crown = P(blob, [(-56, 26), (-60, -40), (-40, -80), (0, -92), (40, -80), (60, -40), (56, 26)])
    steps = [part(P(ellipse, 0, 6, 126, 122), "mid"),
             part(P(ellipse, 0, 0, 106, 100)),
             part(crown),
             part(P(poly, [(-70, -6), (70, -6), (70, 24), (-70, 24)]), "dark", clip=crown)]
    for i in range(16):
        a = i * math.pi / 8
        steps.append(part(P(ellipse, 116 * math.cos(a), 6 + 111 * math.sin(a), 4, 4), "emb", bands=False,
                          outline=False))
    for x in range(-48, 60, 24):
        steps.append(part(P(poly, [(x - 8, 9), (x, 0), (x + 8, 9), (x, 18)]), "emb", bands=False, clip=crown))
    return steps


def hat_witch():  # key 10
    return _witch()


def _witch():
    cone = P(blob, [(-50, 50), (-58, 0), (-62, -44), (-50, -80), (-16, -98), (30, -94), (66, -74, "s"),
                    (24, -74), (0, -52), (20, 0), (48, 50)])
    return [
        part(P(ellipse, 0, 52, 102, 50)),
        line(P(blob, [(-80, 70), (0, 94), (80, 70)], closed=False), lw=2.5, alpha=0.4),
        part(cone),
        part(P(poly, [(-70, 18), (70, 18), (70, 46), (-70, 46)]), "dark", clip=cone),
        line(P(blob, [(-48, 50), (0, 58), (48, 50)], closed=False)),
        part(P(rrect, -14, 16, 14, 44, 5), "emb"),
        part(P(rrect, -6, 24, 6, 36, 2), "dark", bands=False),
    ]


def hat_viking():  # key 11
    horn_r = P(blob, [(70, -16), (98, -30), (108, -66), (100, -98, "s"), (92, -66), (78, -48), (60, -40)])
    horn_l = P(blob, [(-70, -16), (-98, -30), (-108, -66), (-100, -98, "s"), (-92, -66), (-78, -48), (-60, -40)])
    dome = P(blob, [(-88, 20), (-84, -40), (-48, -80), (0, -94), (48, -80), (84, -40), (88, 20)])
    band = P(blob, [(-106, 0, "s"), (0, 12), (106, 0, "s"), (102, 44), (70, 80), (34, 98), (0, 104), (-34, 98),
                    (-70, 80), (-102, 44)])
    steps = [part(horn_r), part(horn_l),
             line(open_path([(98, -50), (86, -44)]), lw=2, clip=horn_r),
             line(open_path([(-98, -50), (-86, -44)]), lw=2, clip=horn_l),
             part(dome),
             part(P(poly, [(-8, -92), (8, -92), (8, 10), (-8, 10)]), "mid", clip=dome),
             part(band, "mid")]
    for x in (-70, -35, 35, 70):
        steps.append(part(P(ellipse, x, 30 + abs(x) * 0.05, 6, 6), "emb", bands=False))
    steps.append(part(P(poly, [(-16, 20), (16, 20), (10, 100), (0, 106), (-10, 100)]), "base"))
    return steps


def hat_tophat():  # key 12
    crown = P(blob, [(-52, 62, "s"), (-56, -102, "s"), (56, -102, "s"), (52, 62, "s")])
    return [
        part(P(ellipse, 0, 62, 72, 32)),
        part(crown),
        part(P(ellipse, 0, -102, 56, 14), "mid"),
        part(P(poly, [(-60, 24), (60, 24), (60, 50), (-60, 50)]), "dark", clip=crown),
        line(P(blob, [(-52, 62), (0, 74), (52, 62)], closed=False)),
        part(P(rrect, 24, 26, 40, 48, 3), "emb", bands=False),
    ]


def hat_mortarboard():  # key 13
    cap = P(blob, [(-56, 0), (-58, 56), (-30, 80), (0, 86), (30, 80), (58, 56), (56, 0)])
    board = P(poly, [(-96, -22), (0, -74), (102, -26), (6, 30)])
    return [
        part(cap, "mid"),
        part(P(poly, [(-96, -22), (6, 30), (102, -26), (102, -12), (6, 44), (-96, -8)]), "dark"),
        part(board),
        line(open_path([(4, -24), (60, -6), (86, 34)]), lw=3.5),
        part(P(ellipse, 4, -24, 8, 6), "mid"),
        part(P(blob, [(80, 30), (92, 30), (98, 70), (86, 76), (74, 70)]), "emb"),
    ]


def hat_fez():  # key 14
    body = P(blob, [(-50, -56, "s"), (50, -56, "s"), (66, 50), (50, 80), (0, 90), (-50, 80), (-66, 50)])
    return [
        part(body),
        part(P(ellipse, 0, -56, 50, 16), "mid"),
        part(P(poly, [(-80, 52), (80, 52), (80, 92), (-80, 92)]), "dark", clip=body),
        line(open_path([(0, -56), (40, -62), (62, -40), (70, 0)]), lw=4),
        part(P(blob, [(62, 0), (78, 0), (80, 40), (70, 48), (60, 40)]), "mid"),
        part(P(ellipse, 0, -56, 7, 5), "dark", bands=False),
    ]


def hat_santa():  # key 15
    body = P(blob, [(-54, 30), (-50, -16), (-28, -48), (4, -56), (34, -46), (52, -24), (58, -2, "s"), (44, -6),
                    (36, 6), (48, 30)])
    return [
        part(body, "red"),
        line(open_path([(-30, -30), (-10, -42)]), lw=2.5, color=(1, 1, 1), alpha=0.7),
        part(P(ellipse, 50, 4, 13, 13), "fur"),
        part(P(blob, [(-62, 18, "s"), (0, 26), (62, 18, "s"), (62, 38), (40, 54), (0, 62), (-40, 54), (-62, 38)]),
             "fur"),
    ]


def hat_heart():  # special 0
    dome = P(blob, [(-44, 26), (-46, -20), (-28, -48), (0, -56), (28, -48), (46, -20), (44, 26)])
    return [
        line(open_path([(0, -52), (4, -74), (12, -88)]), lw=9),
        line(open_path([(0, -52), (4, -74), (12, -88)]), lw=3.5, color=(0.92, 0.91, 0.95)),
        part(P(heart, 14, -100, 20), "emb", lw=4.5),
        part(P(ellipse, 0, 30, 55, 28)),
        part(dome),
        part(P(poly, [(-50, 12), (50, 12), (50, 30), (-50, 30)]), "dark", clip=dome),
        line(P(blob, [(-44, 28), (0, 38), (44, 28)], closed=False)),
        # the emblem fills the dome, outlined twice so it reads at a glance under any tint
        part(P(heart, 0, -14, 36), "dark", lw=5),
        part(P(heart, 0, -14, 29), "emb", lw=3),
        part(P(heart, 0, -14, 17), "mid", bands=False, outline=False),
        part(P(ellipse, -14, -28, 7, 5), "emb", bands=False, outline=False),
    ]


def hat_tome():  # special 1
    cone = P(blob, [(-40, 34), (-30, -10), (-14, -50), (10, -80), (44, -96, "s"), (26, -70), (18, -40),
                    (26, -10), (40, 34)])
    lpage = P(blob, [(-50, -4, "s"), (-26, -12), (-2, -2, "s"), (-2, 40, "s"), (-26, 30), (-50, 36, "s")])
    rpage = P(blob, [(2, -2, "s"), (26, -12), (50, -4, "s"), (50, 36, "s"), (26, 30), (2, 40, "s")])
    return [
        part(P(ellipse, 0, 36, 55, 24)),
        part(cone),
        part(P(poly, [(-60, 8), (0, 18), (60, 8), (60, 48), (0, 56), (-60, 48)]), "dark",
             outline=True, bands=True),
        part(lpage, "emb", lw=4),
        part(rpage, "emb", lw=4),
        *[line(open_path([(-44, y), (-26, y - 6), (-8, y + 2)]), lw=2, alpha=0.6) for y in (6, 14, 22)],
        *[line(open_path([(8, y + 2), (26, y - 6), (44, y)]), lw=2, alpha=0.6) for y in (6, 14, 22)],
        # light rising from the open pages: the book reads as magic, not as a label
        part(P(poly, [(-2, -2), (-30, -40), (-8, -50), (2, -6)]), "emb", bands=False, outline=False),
        part(P(poly, [(2, -2), (30, -40), (8, -50), (-2, -6)]), "emb", bands=False, outline=False),
        part(P(star, 0, -40, 16), "emb", bands=False, lw=4),
        part(P(ellipse, 44, -96, 11, 11), "emb"),
    ]


HATS = {
    0: hat_wizard, 1: hat_tricorn, 2: hat_beret, 3: hat_bowler, 4: hat_cowboy, 5: hat_beanie, 6: hat_chef,
    7: hat_crown, 8: hat_jester, 9: hat_sombrero, 10: hat_witch, 11: hat_viking, 12: hat_tophat,
    13: hat_mortarboard, 14: hat_fez, 15: hat_santa, "heart": hat_heart, "tome": hat_tome,
}
NAMES = {0: "wizard hat", 1: "tricorn", 2: "beret", 3: "bowler", 4: "cowboy hat", 5: "beanie", 6: "chef's toque",
         7: "crown", 8: "jester cap", 9: "sombrero", 10: "witch hat", 11: "viking helmet", 12: "top hat",
         13: "mortarboard", 14: "fez", 15: "santa hat", "heart": "heart hat", "tome": "tome hat"}


def draw_steps(ctx, steps, tones=None):
    for st in steps:
        if st[0] == "part":
            _, fn, tone, kw = st
            paint_part(ctx, fn, tone, **kw)
        else:
            _, fn, kw = st
            stroke_line(ctx, fn, **kw)


# ---- geometry ----

def hull(points):
    pts = sorted(set(map(tuple, points)))
    if len(pts) < 3:
        return pts

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])
    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def silhouette_hull(steps, sx, sy, res=2.0):
    """Hull of the painted silhouette (outline included), in hit-frame units."""
    half = 200
    n = int(2 * half * res)
    surf = cairo.ImageSurface(cairo.FORMAT_A8, n, n)
    ctx = cairo.Context(surf)
    ctx.translate(n / 2, n / 2)
    ctx.scale(res * sx, res * sy)
    for st in steps:
        if st[0] != "part":
            continue
        _, fn, tone, kw = st
        ctx.save()
        if kw.get("clip"):
            kw["clip"](ctx)
            ctx.clip()
        ctx.new_path()
        fn(ctx)
        ctx.set_source_rgba(0, 0, 0, 1)
        ctx.fill_preserve()
        if kw.get("outline", True):
            m = ctx.get_matrix()
            ctx.identity_matrix()
            ctx.set_line_width(kw.get("lw", 3.5) * res)
            ctx.stroke()
            ctx.set_matrix(m)
        ctx.new_path()
        ctx.restore()
    surf.flush()
    stride = surf.get_stride()
    a = np.frombuffer(surf.get_data(), dtype=np.uint8).reshape(n, stride)[:, :n]
    ys, xs = np.nonzero(a > 127)
    pts = []
    for y in np.unique(ys):
        row = xs[ys == y]
        pts.append((row.min(), y))
        pts.append((row.max() + 1, y))
        pts.append((row.min(), y + 1))
        pts.append((row.max() + 1, y + 1))
    pts = [((x - n / 2) / res, (y - n / 2) / res) for x, y in pts]
    return hull(pts)


def ray_hit(h, deg):
    """Distance from the origin to the hull boundary along direction deg."""
    d = (math.cos(math.radians(deg)), math.sin(math.radians(deg)))
    best = 0.0
    for i in range(len(h)):
        a, b = h[i], h[(i + 1) % len(h)]
        e = (b[0] - a[0], b[1] - a[1])
        den = d[0] * (-e[1]) - d[1] * (-e[0])
        if abs(den) < 1e-12:
            continue
        t = (a[0] * (-e[1]) - a[1] * (-e[0])) / den
        u = (d[0] * a[1] - d[1] * a[0]) / den
        if t > 0 and -1e-9 <= u <= 1 + 1e-9:
            best = max(best, t)
    return best


def is_convex_cw(poly_pts):
    """Convex and clockwise on screen (y down): every cross product positive."""
    n = len(poly_pts)
    for i in range(n):
        a, b, c = poly_pts[i], poly_pts[(i + 1) % n], poly_pts[(i + 2) % n]
        cr = (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0])
        if cr <= 0:
            return False
    return True


def check_polygon(key, pts):
    x0, x1, y0, y1, d0, d1 = EXTENTS[key]
    errs = []
    if len(pts) != 12:
        errs.append("not 12 vertices")
    if not is_convex_cw(pts):
        errs.append("not convex clockwise")
    for i, (x, y) in enumerate(pts):
        r = math.hypot(x, y)
        if not (x0 - 1e-9 <= x <= x1 + 1e-9 and y0 - 1e-9 <= y <= y1 + 1e-9):
            errs.append("v%d (%.2f, %.2f) outside box" % (i, x, y))
        if not (d0 - 0.05 <= r <= d1 + 0.05):
            errs.append("v%d distance %.2f outside %.1f..%.1f" % (i, r, d0, d1))
        ang = math.degrees(math.atan2(y, x)) % 360
        want = RAY_DEG[key][i] % 360
        diff = abs((ang - want + 180) % 360 - 180)
        if diff > 20 and key not in FIXED:
            errs.append("v%d angle %.1f far from %d" % (i, ang, want))
    return errs


def fit(key, steps):
    """Scale factors and the 12-gon for an ordinary key; report clamping."""
    x0, x1, y0, y1, d0, d1 = EXTENTS[key]
    h = silhouette_hull(steps, 1, 1)
    hx0, hx1 = min(p[0] for p in h), max(p[0] for p in h)
    hy0, hy1 = min(p[1] for p in h), max(p[1] for p in h)
    sx = min(x1 / hx1, x0 / hx0) * 0.995
    sy = min(y1 / hy1, y0 / hy0) * 0.995
    h = silhouette_hull(steps, sx, sy)
    rs = [ray_hit(h, a) for a in RAY_DEG[key]]
    k = min(1.0, (d1 - 0.3) / max(rs))
    sx, sy = sx * k, sy * k
    h = silhouette_hull(steps, sx, sy)
    rs = [ray_hit(h, a) for a in RAY_DEG[key]]
    lo, hi = d0 + 0.3, d1 - 0.3
    clamped = [min(max(r, lo), hi) for r in rs]
    pts = [place(a, r, EXTENTS[key]) for a, r in zip(RAY_DEG[key], clamped)]
    pts = convexify(pts, EXTENTS[key])
    worst = max(abs(math.hypot(*p) - r) for p, r in zip(pts, rs))
    return sx, sy, pts, worst, h


def place(a, r, ext):
    """Vertex at distance r near direction a, slid along the box edge if the box cuts it."""
    x0, x1, y0, y1 = ext[:4]
    c, s = math.cos(math.radians(a)), math.sin(math.radians(a))
    x, y = r * c, r * s
    if not x0 + 0.02 <= x <= x1 - 0.02:
        x = min(max(x, x0 + 0.02), x1 - 0.02)
        y = math.copysign(math.sqrt(max(r * r - x * x, 0)), s if abs(s) > 1e-9 else -1)
    if not y0 + 0.02 <= y <= y1 - 0.02:
        y = min(max(y, y0 + 0.02), y1 - 0.02)
        x = math.copysign(math.sqrt(max(r * r - y * y, 0)), c if abs(c) > 1e-9 else 1)
    return (round(x, 2), round(y, 2))


def convexify(pts, ext):
    """Push reflex vertices outward onto their neighbours' chord until the outline is convex."""
    pts = list(pts)
    n = len(pts)
    for _ in range(200):
        changed = False
        for i in range(n):
            a, b, c = pts[i - 1], pts[i], pts[(i + 1) % n]
            cr = (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0])
            if cr <= 0.5:
                # intersect the ray through b with the chord a-c, then go a little beyond
                dx, dy = b
                ex, ey = c[0] - a[0], c[1] - a[1]
                den = dx * (-ey) - dy * (-ex)
                t = (a[0] * (-ey) - a[1] * (-ex)) / den
                r = math.hypot(dx, dy) * t * 1.004 + 0.05
                ang = math.degrees(math.atan2(dy, dx))
                pts[i] = place(ang, min(r, ext[5] - 0.05), ext)
                changed = True
        if not changed:
            break
    return pts


def fit_fixed(key, steps, poly_key):
    """Scale a picture so its hull matches a given outline's box."""
    pts = FIXED[poly_key]
    x0, x1 = min(p[0] for p in pts), max(p[0] for p in pts)
    y0, y1 = min(p[1] for p in pts), max(p[1] for p in pts)
    h = silhouette_hull(steps, 1, 1)
    hx0, hx1 = min(p[0] for p in h), max(p[0] for p in h)
    hy0, hy1 = min(p[1] for p in h), max(p[1] for p in h)
    sx = min(x1 / hx1, x0 / hx0)
    # the special hats reach above their outline with a tip; only their bottom sets the height
    sy = y1 / hy1 if poly_key == 16 else min(y1 / hy1, y0 / hy0)
    return sx, sy, pts, 0.0, silhouette_hull(steps, sx, sy)


# ---- rendering ----

def render(steps, sx, sy, sp, h, pad=6):
    spx, spy = sp
    ext_x = max(abs(p[0] - spx) for p in h) + pad
    ext_y = max(abs(p[1] - spy) for p in h) + pad
    w, hh = 2 * math.ceil(ext_x), 2 * math.ceil(ext_y)
    surf, ctx = surface(w, hh)
    ctx.translate(w / 2 - spx, hh / 2 - spy)
    ctx.scale(sx, sy)
    draw_steps(ctx, steps)
    return surf


def render_still(steps, sx, sy, h, size=300):
    cx = (min(p[0] for p in h) + max(p[0] for p in h)) / 2
    cy = (min(p[1] for p in h) + max(p[1] for p in h)) / 2
    span = max(max(p[0] for p in h) - min(p[0] for p in h), max(p[1] for p in h) - min(p[1] for p in h))
    s = (size - 40) / span
    surf, ctx = surface(size, size)
    ctx.translate(size / 2, size / 2)
    ctx.scale(s, s)
    ctx.translate(-cx, -cy)
    ctx.scale(sx, sy)
    draw_steps(ctx, steps)
    return surf


def main():
    polys = {}
    report = []
    for key, fn in HATS.items():
        steps = fn()
        if key in (0, 9, 15):
            sx, sy, pts, worst, h = fit_fixed(key, steps, key)
        elif key in ("heart", "tome"):
            sx, sy, pts, worst, h = fit_fixed(key, steps, 16)
        else:
            sx, sy, pts, worst, h = fit(key, steps)
        if isinstance(key, int):
            polys[key] = pts
        sp = SPRITE_POS[key]
        surf = render(steps, sx, sy, sp, h)
        if key == 15:
            name = "santa_hat.png"
        elif key == "heart":
            name = "hat_16.png"
        elif key == "tome":
            name = "hat_17.png"
        else:
            name = "hat_%d.png" % (key + 1)
        save_png(surf, "Art/Hats/" + name)
        if isinstance(key, int):
            still = "hat_santa_static.png" if key == 15 else "hat_%d_static.png" % (key + 1)
            save_png(render_still(steps, sx, sy, h), "Art/Hat_stills/" + still)
        report.append((key, NAMES[key], name, surf.get_width(), surf.get_height(), sx, sy, worst))
    polys[16] = FIXED[16]

    bad = False
    lines = ["// Generated by tools/make_hats.py: hit outlines fitted to the hat pictures; do not edit."]
    for key in range(17):
        errs = check_polygon(key, polys[key])
        if errs:
            bad = True
            print("key %d: %s" % (key, "; ".join(errs)))
        if key in FIXED_TEXT:
            nums = FIXED_TEXT[key]
        else:
            nums = ", ".join("%s, %s" % (fmt(x), fmt(y)) for x, y in polys[key])
        lines.append("HAT_POLYGON(%d, %s)" % (key, nums))
    with open(os.path.join(ROOT, "game/globals/hat_polygons.inc"), "w") as f:
        f.write("\n".join(lines) + "\n")
    for r in report:
        print("%-6s %-14s %-13s %4dx%-4d scale %.3f,%.3f clamp %.1f px" % r)
    print("polygons: %s" % ("FAILED" if bad else "all convex, clockwise, within extents"))
    return 1 if bad else 0


def fmt(v):
    s = ("%.2f" % v).rstrip("0").rstrip(".")
    if "." not in s:
        s += ".0"
    return "0.0" if s in ("-0.0", "-0") else s


if __name__ == "__main__":
    sys.exit(main())
