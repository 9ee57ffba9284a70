#!/usr/bin/env python3
"""compare_traces.py DESKTOP WEB: holds the web page's trace against the desktop's.

Both must hold the same events on the same frames with the same texts, integers and truth
values: the same hats, hits and score. Reals may part in their last bits only, where the web's
maths library (musl's) rounds sin, cos, atan2, log10 and pow otherwise than glibc's; they must
agree to 1e-12 of their size. The width of a laid-out text (a popup's w and x) may differ by a
few pixels: the desktop's SDL_ttf shapes with HarfBuzz, the web's places glyphs with FreeType's
kerning alone. The update check's line is left out: it comes when the network answers. Prints
what differed and how much; exits 1 at the first real difference.
"""
import json
import sys

REL = 1e-12
LAYOUT = {("popup", "w"), ("popup", "x")}
LAYOUT_PIXELS = 8


def fail(n, why, a, b):
    print(f"compare_traces: line {n}: {why}\n  desktop: {a}\n  web:     {b}")
    sys.exit(1)


def read_trace(path):
    with open(path) as f:
        return [line for line in f.read().splitlines() if '"ev":"update_notice"' not in line]


def main(desktop_path, web_path):
    desktop, web = read_trace(desktop_path), read_trace(web_path)
    exact = last_bits = layout = 0
    worst = 0.0
    for n, (a, b) in enumerate(zip(desktop, web), 1):
        if a == b:
            exact += 1
            continue
        da, db = json.loads(a), json.loads(b)
        if list(da) != list(db):
            fail(n, "different fields", a, b)
        for key, va in da.items():
            vb = db[key]
            if va == vb:
                continue
            real = isinstance(va, float) or isinstance(vb, float)
            if (da["ev"], key) in LAYOUT and abs(va - vb) <= LAYOUT_PIXELS:
                layout += 1
            elif real and isinstance(va, (int, float)) and isinstance(vb, (int, float)):
                rel = abs(va - vb) / max(abs(va), abs(vb))
                if rel > REL:
                    fail(n, f"{key} parts by {rel:.3g} of its size", a, b)
                worst = max(worst, rel)
                last_bits += 1
            else:
                fail(n, f"{key} differs", a, b)
    if len(desktop) != len(web):
        n = min(len(desktop), len(web)) + 1
        fail(n, f"{len(desktop)} lines against {len(web)}",
             desktop[n - 1] if n <= len(desktop) else "(end)", web[n - 1] if n <= len(web) else "(end)")
    print(f"compare_traces: {len(desktop)} lines agree, {exact} byte for byte; {last_bits} reals "
          f"part in their last bits (at most {worst:.2g} of their size), {layout} text widths "
          f"differ by a few pixels")


if __name__ == "__main__":
    main(*sys.argv[1:3])
