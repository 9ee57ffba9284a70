#!/usr/bin/python3
"""Contact sheet of every picture under Art/ (frame sheets show their first frames).

Run: python3 tools/contact_sheet.py [OUT.png] [--hats]
--hats draws each hat over a dark sky with its hit outline from
game/globals/hat_polygons.inc, to check that the picture fills its outline.
"""
import math
import os
import re
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vwart import ROOT  # noqa: E402

CELL = 280
COLS = 6
SPRITE_POS = {1: (0, -1.35), 2: (0, -1.35), 3: (0, -18), 4: (0, 0), 5: (0, -25.95), 6: (0, 0), 7: (0, -30.028),
              8: (0, 0), 9: (-10.807, 3.413), 10: (-1.192, -4.885), 11: (0, 0), 12: (0.794, -12.711), 13: (0, 0),
              14: (0, 0), 15: (0, 0), 16: (0.784, -30.899), 17: (9.885, -30.899)}


def polygons():
    out = {}
    with open(os.path.join(ROOT, "game/globals/hat_polygons.inc")) as f:
        for ln in f:
            m = re.match(r"HAT_POLYGON\((\d+),(.*)\)", ln.strip())
            if m:
                v = [float(x) for x in m.group(2).split(",")]
                out[int(m.group(1))] = list(zip(v[0::2], v[1::2]))
    return out


def label(ctx, x, y, text):
    ctx.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(11)
    ctx.set_source_rgb(1, 1, 1)
    ctx.move_to(x, y)
    ctx.show_text(text[:46])


def sheet(items, out, hats=False):
    rows = math.ceil(len(items) / COLS)
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, COLS * CELL, rows * CELL)
    ctx = cairo.Context(surf)
    ctx.set_source_rgb(0.12, 0.08, 0.22)
    ctx.paint()
    polys = polygons() if hats else {}
    for n, (rel, frames) in enumerate(items):
        cx, cy = (n % COLS) * CELL, (n // COLS) * CELL
        ctx.save()
        ctx.rectangle(cx + 2, cy + 2, CELL - 4, CELL - 4)
        ctx.set_source_rgb(0.18, 0.13, 0.3) if (n + n // COLS) % 2 else ctx.set_source_rgb(0.22, 0.16, 0.34)
        ctx.fill()
        img = cairo.ImageSurface.create_from_png(os.path.join(ROOT, rel))
        w, h = img.get_width(), img.get_height()
        fw = w // frames
        show_frames = min(frames, 4)
        total_w = fw * show_frames
        s = min(1.0, (CELL - 30) / max(total_w, h))
        ox = cx + (CELL - total_w * s) / 2
        oy = cy + (CELL - 16 - h * s) / 2
        ctx.translate(ox, oy)
        ctx.scale(s, s)
        for i in range(show_frames):
            step = max(1, frames // show_frames)
            ctx.save()
            ctx.rectangle(i * fw, 0, fw, h)
            ctx.clip()
            ctx.set_source_surface(img, i * fw - i * step * fw, 0)
            ctx.paint()
            ctx.restore()
        m = re.search(r"Hats/hat_(\d+)\.png$", rel)
        pk = None
        if hats and m:
            num = int(m.group(1))
            pk, (spx, spy) = min(num - 1, 16), SPRITE_POS[num]
        elif hats and rel.endswith("santa_hat.png"):
            pk, spx, spy = 15, 0, 0
        if pk is not None:
            ctx.translate(w / 2 - spx, h / 2 - spy)
            pts = polys[pk]
            ctx.move_to(*pts[0])
            for p in pts[1:]:
                ctx.line_to(*p)
            ctx.close_path()
            ctx.set_source_rgba(0.2, 1, 0.4, 0.9)
            ctx.set_line_width(1.5 / s)
            ctx.stroke()
            ctx.arc(0, 0, 3, 0, 2 * math.pi)
            ctx.fill()
        ctx.restore()
        label(ctx, cx + 6, cy + CELL - 8, "%s %dx%d%s" % (rel[4:], w, h, " x%d" % frames if frames > 1 else ""))
    surf.write_to_png(out)
    print(out)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    hats = "--hats" in sys.argv
    out = args[0] if args else ("/tmp/hats_sheet.png" if hats else "/tmp/contact_sheet.png")
    frames = {}
    man = os.path.join(ROOT, "Art/README.md")
    if os.path.exists(man):
        for ln in open(man):
            cells = [c.strip().strip("`") for c in ln.split("|")]
            if len(cells) > 4 and cells[1].startswith("Art/") and cells[3].isdigit():
                frames[cells[1]] = int(cells[3])
    items = []
    for d, _, files in sorted(os.walk(os.path.join(ROOT, "Art"))):
        for fn in sorted(files, key=lambda s: (len(s), s)):
            if fn.endswith(".png"):
                rel = os.path.relpath(os.path.join(d, fn), ROOT)
                if hats and "/Hats/" not in rel:
                    continue
                items.append((rel, frames.get(rel, 1)))
    sheet(items, out, hats)


if __name__ == "__main__":
    main()
