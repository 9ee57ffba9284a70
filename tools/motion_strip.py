#!/usr/bin/python3
"""How much the picture changes from one frame to the next, over consecutive screenshots.

Run: python3 tools/motion_strip.py [--strip OUT.png] SHOT.png SHOT.png ...

The shots are consecutive frames in order (the game's --screenshot FILE --at-frame N --shots K
writes them). For each step it prints the mean absolute change of grey (0-255) over the canvas;
a cut shows as one step far above the others. The last line gives the largest step, the mean
of the others and their ratio. --strip writes the frames side by side, a quarter size each.
"""
import argparse
import sys

import cairo
import numpy as np


def grey(path):
    surf = cairo.ImageSurface.create_from_png(path)
    h, w, stride = surf.get_height(), surf.get_width(), surf.get_stride()
    px = np.frombuffer(surf.get_data(), np.uint8).reshape(h, stride // 4, 4)[:, :w, :3]
    return px.astype(np.float64) @ np.array([0.114, 0.587, 0.299])  # BGR


def write_strip(paths, out):
    shots = [cairo.ImageSurface.create_from_png(p) for p in paths]
    w, h = shots[0].get_width() // 4, shots[0].get_height() // 4
    strip = cairo.ImageSurface(cairo.FORMAT_RGB24, w * len(shots), h)
    ctx = cairo.Context(strip)
    for i, s in enumerate(shots):
        ctx.save()
        ctx.translate(i * w, 0)
        ctx.scale(0.25, 0.25)
        ctx.set_source_surface(s, 0, 0)
        ctx.paint()
        ctx.restore()
    strip.write_to_png(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--strip")
    ap.add_argument("shots", nargs="+")
    a = ap.parse_args()
    if len(a.shots) < 3:
        print("need at least three consecutive shots", file=sys.stderr)
        return 2
    frames = [grey(p) for p in a.shots]
    steps = [float(np.mean(np.abs(b - c))) for b, c in zip(frames, frames[1:])]
    print("step  mean grey change")
    for i, s in enumerate(steps):
        print(f"{i + 1:4d}  {s:6.2f}")
    top = max(range(len(steps)), key=steps.__getitem__)
    rest = [s for i, s in enumerate(steps) if i != top]
    mean_rest = sum(rest) / len(rest)
    print(f"largest {steps[top]:.2f} at step {top + 1}; others {mean_rest:.2f} on average; "
          f"ratio {steps[top] / max(mean_rest, 1e-9):.1f}")
    if a.strip:
        write_strip(a.shots, a.strip)
    return 0


if __name__ == "__main__":
    sys.exit(main())
