#!/usr/bin/python3
"""Contrast of every text on a screenshot, measured on its pixels (WCAG 2 ratio).

Run: python3 tools/text_contrast.py TRACE SHOT.png [--frame F] [--min 4.5]

TRACE holds the `dump` lines that a `dump_texts` script action writes (one per text shown, with
the box its text is drawn in); with --frame only the lines of that frame count, otherwise those
of the last frame that has any. For each box: the background is the median colour of the box
grown by a few pixels (glyphs cover well under half of it); the text is the side, lighter or
darker than that, holding more of the pixels that stand out, and its colour the 90th percentile
of those towards the extreme, so antialiased edges and a soft shadow do not count as the text.
Text on a disabled button is listed but not held to the minimum (WCAG exempts inactive
controls; ours are dimmed on purpose). Prints one line a text and exits 1 when any is under --min.
"""
import argparse
import json
import sys

import cairo
import numpy as np

MARGIN = 4
STAND_OUT = 1.4  # a pixel this many times lighter or darker than the background is ink


def load_png(path):
    surf = cairo.ImageSurface.create_from_png(path)
    h, w, stride = surf.get_height(), surf.get_width(), surf.get_stride()
    data = np.frombuffer(surf.get_data(), np.uint8).reshape(h, stride // 4, 4)[:, :w, :]
    return data[:, :, 2::-1].astype(np.float64) / 255.0  # BGRA to RGB


def luminance(rgb):
    lin = np.where(rgb <= 0.04045, rgb / 12.92, ((rgb + 0.055) / 1.055) ** 2.4)
    return lin @ np.array([0.2126, 0.7152, 0.0722])


def ratio(a, b):
    return (np.maximum(a, b) + 0.05) / (np.minimum(a, b) + 0.05)


def measure(img, box):
    h, w = img.shape[:2]
    x0, y0 = max(int(box[0]) - MARGIN, 0), max(int(box[1]) - MARGIN, 0)
    x1, y1 = min(int(box[0] + box[2]) + MARGIN, w), min(int(box[1] + box[3]) + MARGIN, h)
    if x1 <= x0 or y1 <= y0:
        return None
    lum = luminance(img[y0:y1, x0:x1]).ravel()
    bg = float(np.median(lum))
    lighter = lum[(lum + 0.05) > (bg + 0.05) * STAND_OUT]
    darker = lum[(lum + 0.05) * STAND_OUT < (bg + 0.05)]
    if lighter.size == 0 and darker.size == 0:
        return 1.0, bg, bg
    if lighter.size >= darker.size:
        ink = float(np.percentile(lighter, 90))
    else:
        ink = float(np.percentile(darker, 10))
    return float(ratio(ink, bg)), ink, bg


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
        got = measure(img, box)
        text = (r.get("shown") or r.get("text") or "").replace("\n", " / ")
        if got is None:
            print(f"  off-screen  {r['node']:<24} {text[:60]}")
            continue
        c = got[0]
        held = not r.get("inactive", False)
        flag = ("LOW" if c < a.min else "ok ") if held else "off"
        low += held and c < a.min
        print(f"{flag} {c:5.2f}:1  {r['node']:<24} {text[:60]}")
    print(f"{len(rows)} texts, {low} under {a.min}:1")
    return 1 if low else 0


if __name__ == "__main__":
    sys.exit(main())
