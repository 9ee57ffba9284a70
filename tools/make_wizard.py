#!/usr/bin/python3
"""Draws the wizard's four frame sheets: 25 frames of 160 x 160 in one row each.

The wizard faces +x (the game turns the sprite's +x toward the spell) and is
about 120 px tall from hem to hat tip, centred in the frame.

Run: python3 tools/make_wizard.py   (writes Art/Wizards/*.png)
"""
import math
import os
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vwart import OUTLINE, blob, ellipse, paint_part, path_of, poly, save_png, set_rgb, star, surface  # noqa: E402

P = path_of
FW = FH = 160
N = 25
ROBE = ("#5b46b8", "#8470e0", "#3a2a85")
HATC = ("#4d3aa6", "#7a66d6", "#30237a")
GOLD = ("#ffd75e", "#fff2b8", "#c98f1c")
SKIN = ("#f3c9a4", "#ffe3cb", "#c99473")
BEARD = ("#f4f4f8", "#ffffff", "#c6c3d4")
WOOD = ("#8a5a36", "#b07a4c", "#5c3820")


def lerp(a, b, t):
    return a + (b - a) * t


def ease(t):
    t = min(max(t, 0.0), 1.0)
    return 2 * t * t if t < 0.5 else 1 - (-2 * t + 2) ** 2 / 2


def limb(ctx, x0, y0, ang, length, width, tone):
    x1 = x0 + length * math.cos(math.radians(ang))
    y1 = y0 + length * math.sin(math.radians(ang))
    for w, c in ((width + 7, OUTLINE), (width, tone[0])):
        ctx.set_line_width(w)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        set_rgb(ctx, c)
        ctx.move_to(x0, y0)
        ctx.line_to(x1, y1)
        ctx.stroke()
    ctx.set_line_width(width * 0.35)
    set_rgb(ctx, tone[1])
    ctx.move_to(x0 + 2 * math.sin(math.radians(ang)), y0 - 2 * math.cos(math.radians(ang)))
    ctx.line_to(x1 + 2 * math.sin(math.radians(ang)), y1 - 2 * math.cos(math.radians(ang)))
    ctx.stroke()
    return x1, y1


def glow(ctx, x, y, r, a, col=(1.0, 0.95, 0.75)):
    if a <= 0:
        return
    g = cairo.RadialGradient(x, y, 0, x, y, r)
    g.add_color_stop_rgba(0, 1, 1, 1, a)
    g.add_color_stop_rgba(0.25, col[0], col[1], col[2], a * 0.8)
    g.add_color_stop_rgba(1, col[0], col[1], col[2], 0)
    ctx.set_source(g)
    ctx.arc(x, y, r, 0, 2 * math.pi)
    ctx.fill()


def draw_wizard(ctx, p):
    """p: lean, squash, bob, arm_f, arm_b, hat_tilt, head_tilt, wand, wand_ang, glow, face, tears, trail."""
    ctx.save()
    ctx.translate(72, 146 + p.get("bob", 0))
    ctx.rotate(math.radians(p.get("lean", 0)))
    sq = p.get("squash", 1.0)
    ctx.scale(1 / math.sqrt(sq), sq)
    # trail of sparkles behind the wand tip (in frame space before the body draws)
    sh_b = (-6, -56)
    sh_f = (10, -52)
    # back arm
    limb(ctx, sh_b[0], sh_b[1], p.get("arm_b", 100), 24, 9, ROBE)
    # robe
    sway = p.get("sway", 0)
    robe = P(blob, [(-15, -64), (-20, -40), (-30 + sway, -4), (-22 + sway, 2), (0 + sway, 0), (22 + sway, 2),
                    (30 + sway, -4), (20, -40), (15, -64), (0, -68)])
    paint_part(ctx, robe, ROBE, hl=(3, 3), sh=(5, 3))
    paint_part(ctx, P(poly, [(-3, -62), (3, -62), (6 + sway, 0), (-6 + sway, 0)]), GOLD, bands=False, lw=2.5)
    for sx, sy, r in ((-14, -26, 4), (14, -14, 3.5), (-10, -8, 3)):
        paint_part(ctx, P(star, sx + sway * 0.6, sy, r), GOLD, bands=False, outline=False)
    # head
    ctx.save()
    ctx.translate(5, -76)
    ctx.rotate(math.radians(p.get("head_tilt", 0)))
    paint_part(ctx, P(ellipse, 0, 0, 13, 13), SKIN, hl=(2, 2), sh=(3, 3))
    # beard
    paint_part(ctx, P(blob, [(-8, 2), (2, 5), (14, 1), (12, 14), (6, 28, "s"), (-4, 16)]), BEARD, hl=(2, 2),
               sh=(3, 2))
    face = p.get("face", "calm")
    set_rgb(ctx, OUTLINE)
    if face == "shut":
        ctx.set_line_width(2)
        ctx.move_to(6, -3)
        ctx.line_to(12, -1)
        ctx.stroke()
    else:
        ctx.arc(9, -3, 2.2, 0, 2 * math.pi)
        ctx.fill()
    ctx.set_line_width(2.2)
    if face in ("sad", "shut"):
        ctx.move_to(5, -9)
        ctx.line_to(12, -6)
    elif face == "focus":
        ctx.move_to(5, -6)
        ctx.line_to(12, -8)
    else:
        ctx.move_to(5, -8)
        ctx.line_to(12, -8)
    ctx.stroke()
    paint_part(ctx, P(ellipse, 13, 1, 3, 2.5), SKIN, bands=False, lw=2)  # nose
    if face in ("sad", "shut") and p.get("tears", 0) > 0:
        t = p["tears"]
        for k, off in enumerate((0.0, 0.5)):
            tt = (t + off) % 1.0
            paint_part(ctx, P(blob, [(10, 1 + tt * 18), (12, 5 + tt * 18), (10, 8 + tt * 18), (8, 5 + tt * 18)]),
                       ("#9fd8ff", "#e6f6ff", "#5aa6d6"), bands=False, lw=1.5)
    # hat
    ctx.save()
    ctx.translate(-2, -11)
    ctx.rotate(math.radians(p.get("hat_tilt", 0)))
    droop = p.get("droop", 0)
    cone = P(blob, [(-15, 0), (-8, -20), (-6 - droop * 0.3, -34), (-14 - droop, -48 + droop * 0.4, "s"),
                    (2 - droop * 0.2, -36), (9, -18), (16, 0)])
    paint_part(ctx, cone, HATC, hl=(2, 3), sh=(4, 3))
    paint_part(ctx, P(ellipse, 0, 0, 24, 5.5), HATC, hl=(0, 2), sh=(0, 3))
    paint_part(ctx, P(poly, [(-14, -4), (15, -4), (14, -1), (-14, -1)]), GOLD, bands=False, lw=2)
    paint_part(ctx, P(star, 1, -16, 5), GOLD, bands=False, lw=2)
    ctx.restore()
    ctx.restore()
    # front arm and wand
    hx, hy = limb(ctx, sh_f[0], sh_f[1], p.get("arm_f", 60), 26, 9, ROBE)
    tip = None
    if p.get("wand", True):
        wa = math.radians(p.get("wand_ang", p.get("arm_f", 60)))
        tx, ty = hx + 30 * math.cos(wa), hy + 30 * math.sin(wa)
        for w, c in ((6.5, OUTLINE), (3.5, WOOD[0])):
            ctx.set_line_width(w)
            ctx.set_line_cap(cairo.LINE_CAP_ROUND)
            set_rgb(ctx, c)
            ctx.move_to(hx - 4 * math.cos(wa), hy - 4 * math.sin(wa))
            ctx.line_to(tx, ty)
            ctx.stroke()
        tip = (tx, ty)
    paint_part(ctx, P(ellipse, hx, hy, 5.5, 5.5), SKIN, bands=False, lw=2.5)
    if tip:
        glow(ctx, tip[0], tip[1], 9 + 14 * p.get("glow", 0.3), 0.9)
        paint_part(ctx, P(star, tip[0], tip[1], 5 + 3 * p.get("glow", 0.3), 0.45, 4), ("#ffffff",) * 3,
                   bands=False, outline=False)
    m = ctx.get_matrix()
    ctx.restore()
    return m.transform_point(*tip) if tip else None


def sheet(name, params):
    s, ctx = surface(FW * N, FH)
    for i, p in enumerate(params):
        ctx.save()
        ctx.rectangle(i * FW, 0, FW, FH)
        ctx.clip()
        ctx.translate(i * FW, 0)
        for tx, ty, a in p.get("trail", []):
            glow(ctx, tx, ty, 7, a, (0.75, 0.85, 1.0))
        draw_wizard(ctx, p)
        ctx.restore()
    save_png(s, "Art/Wizards/%s.png" % name)


def tip_of(p):
    s, ctx = surface(FW, FH)
    return draw_wizard(ctx, p)


def vortel_loop():
    out = []
    for i in range(N):
        ph = 2 * math.pi * i / N

        def pose(phase):
            return dict(lean=2 * math.sin(phase), sway=3 * math.sin(phase), bob=-1.5 * abs(math.sin(phase)),
                        arm_f=-30 + 22 * math.sin(phase), wand_ang=-40 + 40 * math.sin(phase + 0.6),
                        arm_b=110 + 8 * math.sin(phase), hat_tilt=-3 * math.sin(phase), head_tilt=2 * math.sin(phase),
                        glow=0.5 + 0.3 * math.sin(phase * 2), face="calm")
        p = pose(ph)
        trail = []
        for k in range(1, 7):
            t = tip_of(pose(ph - k * 0.18))
            trail.append((t[0], t[1], 0.7 * (1 - k / 7)))
        p["trail"] = trail
        out.append(p)
    return out


POINT = dict(lean=4, arm_f=-8, wand_ang=-8, arm_b=150, hat_tilt=-4, head_tilt=2, glow=0.8, face="focus")


def retarget_spell():
    out = []
    for i in range(N):
        t = i / (N - 1)
        if t < 0.5:  # wind up: wand goes back over the head
            u = ease(t / 0.5)
            p = dict(lean=lerp(0, -8, u), arm_f=lerp(40, -150, u), wand_ang=lerp(30, -170, u), arm_b=lerp(100, 70, u),
                     hat_tilt=lerp(0, 6, u), head_tilt=lerp(0, -6, u), glow=lerp(0.2, 0.7, u), face="focus",
                     bob=-3 * math.sin(math.pi * u))
        elif t < 0.72:  # swing forward
            u = ease((t - 0.5) / 0.22)
            p = dict(lean=lerp(-8, 6, u), arm_f=lerp(-150, POINT["arm_f"], u), wand_ang=lerp(-170, POINT["wand_ang"], u),
                     arm_b=lerp(70, POINT["arm_b"], u), hat_tilt=lerp(6, -6, u), head_tilt=lerp(-6, 2, u),
                     glow=lerp(0.7, 1.4, u), face="focus")
        else:  # settle into the pointing pose with a flash
            u = ease((t - 0.72) / 0.28)
            p = dict(POINT)
            p.update(lean=lerp(6, POINT["lean"], u), hat_tilt=lerp(-6, POINT["hat_tilt"], u),
                     glow=lerp(1.4, POINT["glow"], u))
        out.append(p)
    return out


def retarget_spell_loop():
    out = []
    for i in range(N):
        ph = 2 * math.pi * i / N
        p = dict(POINT)
        p.update(arm_f=POINT["arm_f"] + 3 * math.sin(ph * 2), wand_ang=POINT["wand_ang"] + 5 * math.sin(ph * 2),
                 arm_b=POINT["arm_b"] + 6 * math.sin(ph), lean=POINT["lean"] + 1.2 * math.sin(ph),
                 sway=2 * math.sin(ph), glow=POINT["glow"] + 0.35 * math.sin(ph * 2))
        out.append(p)
    return out


def lost_upset():
    out = []
    for i in range(N):
        if i <= 14:
            u = ease(i / 14)
            p = dict(lean=lerp(0, 3, u), squash=lerp(1.0, 0.9, u), arm_f=lerp(40, -122, u), arm_b=lerp(100, 80, u),
                     wand=True, wand_ang=lerp(40, 100, u), hat_tilt=lerp(0, 14, u), head_tilt=lerp(0, 18, u),
                     droop=lerp(0, 16, u), glow=lerp(0.3, 0.0, u), face="sad" if i > 3 else "calm",
                     tears=0.0)
        else:  # sobbing loop over frames 14..24 (11 frames)
            ph = 2 * math.pi * (i - 14) / 11
            p = dict(lean=3 + 1.5 * math.sin(ph * 2), squash=0.9 + 0.025 * math.sin(ph * 2), arm_f=-122 + 5 * math.sin(ph * 2),
                     arm_b=80 - 5 * math.sin(ph * 2), wand=True, wand_ang=100, hat_tilt=14 + 2 * math.sin(ph * 2),
                     head_tilt=18 + 3 * math.sin(ph * 2), droop=16, glow=0.0, face="shut",
                     tears=(i - 14) / 11, bob=1.5 * math.sin(ph * 2))
        if i == 14:
            p.update(face="shut", tears=0.0)
        out.append(p)
    return out


def main():
    sheet("vortel_loop", vortel_loop())
    sheet("retarget_spell", retarget_spell())
    sheet("retarget_spell_loop", retarget_spell_loop())
    sheet("lost_upset", lost_upset())


if __name__ == "__main__":
    main()
