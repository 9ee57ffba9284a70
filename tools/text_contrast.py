#!/usr/bin/python3
"""Contrast of every text on a screenshot, measured on its pixels (WCAG 2 ratio).

Run: python3 tools/text_contrast.py TRACE SHOT.png [--frame F] [--min 4.5]

TRACE holds the `dump` lines that a `dump_texts` script action writes (one per text shown, with
the canvas box its text is drawn in and its glyphs' colour); with --frame only the lines of that
frame count, otherwise those of the last frame that has any. For each text the ink is the median
of the box's pixels nearest the glyphs' colour (the glyph cores as drawn, faded or not), and the
background the median of a ring a few pixels outside the box (past the soft shadow), leaving out
pixels like the ink (a neighbouring line), or of the box's own pixels least like the ink (between
the glyphs), whichever is nearer the ink: a light that peaks behind the text shows only inside its
box. Texts under a full-screen backdrop or veil on a layer above (or the picture of a screen that
has just gone, fading out over them), and texts on a disabled button (WCAG exempts inactive
controls; ours are dimmed on purpose), are listed but not held to the minimum. Exits 1 when any
other is under --min.
"""
import argparse
import json
import sys

import cairo
import numpy as np

RING = (3, 8)  # the background ring, in pixels outside the text's box
INK_SHARE = 0.04  # the share of the box's pixels nearest the glyphs' colour taken as ink
GAP_SHARE = 0.4  # the share of the box's pixels least like the ink taken as between the glyphs


def load_png(path):
    surf = cairo.ImageSurface.create_from_png(path)
    h, w, stride = surf.get_height(), surf.get_width(), surf.get_stride()
    data = np.frombuffer(surf.get_data(), np.uint8).reshape(h, stride // 4, 4)[:, :w, :]
    return data[:, :, 2::-1].astype(np.float64) / 255.0  # BGRA to RGB


def luminance(rgb):
    lin = np.where(rgb <= 0.04045, rgb / 12.92, ((rgb + 0.055) / 1.055) ** 2.4)
    return lin @ np.array([0.2126, 0.7152, 0.0722])


def ratio(a, b):
    return (max(a, b) + 0.05) / (min(a, b) + 0.05)


def hex_rgb(text):
    return np.array([int(text[i:i + 2], 16) for i in (0, 2, 4)], np.float64) / 255.0


def measure(img, box, ink_rgb):
    """(ratio, ink luminance, background luminance), or None when the box is off the picture."""
    h, w = img.shape[:2]
    x0, y0 = int(np.floor(box[0])), int(np.floor(box[1]))
    x1, y1 = int(np.ceil(box[0] + box[2])), int(np.ceil(box[1] + box[3]))
    if x1 <= 0 or y1 <= 0 or x0 >= w or y0 >= h or x1 <= x0 or y1 <= y0:
        return None
    inner = img[max(y0, 0):min(y1, h), max(x0, 0):min(x1, w)].reshape(-1, 3)
    near = np.linalg.norm(inner - ink_rgb, axis=1)
    take = max(int(inner.shape[0] * INK_SHARE), 1)
    ink = np.median(inner[np.argsort(near)[:take]], axis=0)
    out = RING[1]
    ys, xs = np.mgrid[max(y0 - out, 0):min(y1 + out, h), max(x0 - out, 0):min(x1 + out, w)]
    gap = np.maximum(np.maximum(x0 - xs, xs - (x1 - 1)), np.maximum(y0 - ys, ys - (y1 - 1)))
    ring = img[ys[gap >= RING[0]], xs[gap >= RING[0]]]
    ring = ring[np.linalg.norm(ring - ink, axis=1) > 0.08] if ring.size else ring
    if ring.size == 0:
        return 1.0, 0.0, 0.0
    between = inner[np.argsort(near)[-max(int(inner.shape[0] * GAP_SHARE), 1):]]
    li = float(luminance(ink))
    lbs = [float(luminance(np.median(b, axis=0))) for b in (ring, between)]
    return min((ratio(li, lb), li, lb) for lb in lbs)


def text_lines(trace, frame):
    rows = []
    with open(trace) as f:
        for ln in f:
            try:
                d = json.loads(ln)
            except ValueError:
                continue
            if d.get("ev") == "dump" and "text_x" in d:
                rows.append(d)
    if not rows:
        return []
    want = frame if frame is not None else max(r["f"] for r in rows)
    return [r for r in rows if r["f"] == want]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("trace")
    ap.add_argument("png")
    ap.add_argument("--frame", type=int)
    ap.add_argument("--min", type=float, default=4.5)
    a = ap.parse_args()
    img = load_png(a.png)
    rows = text_lines(a.trace, a.frame)
    if not rows:
        print(f"{a.trace}: no dump lines with text boxes", file=sys.stderr)
        return 2
    low = 0
    for r in rows:
        box = (r["text_x"], r["text_y"], r["text_w"], r["text_h"])
        got = measure(img, box, hex_rgb(r.get("ink", "ffffff")))
        text = (r.get("shown") or r.get("text") or "").replace("\n", " / ")
        if got is None:
            print(f"  off-screen  {r['node']:<24} {text[:60]}")
            continue
        c = got[0]
        held = not r.get("inactive", False) and not r.get("covered", False)
        flag = ("LOW" if c < a.min else "ok ") if held else ("hid" if r.get("covered") else "off")
        low += held and c < a.min
        print(f"{flag} {c:5.2f}:1  {r['node']:<24} {text[:60]}")
    print(f"{len(rows)} texts, {low} under {a.min}:1")
    return 1 if low else 0


if __name__ == "__main__":
    sys.exit(main())
