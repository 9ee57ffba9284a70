#!/usr/bin/python3
"""Writes Art/README.md, the table of every picture with its size, frames, use and pivot.

Sizes are read from the PNGs, so run it after the picture generators.
Run: python3 tools/make_manifest.py
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_hats import NAMES, SPRITE_POS  # noqa: E402
from vwart import ROOT  # noqa: E402

HAT_PIVOT = "centre; drawn at `sprite_position` %s in the hit area's frame"
C = "centre"

ENTRIES = []


def add(path, use, pivot=C, frames=1):
    ENTRIES.append((path, frames, use, pivot))


def build():
    for key in range(16):
        name = "santa_hat.png" if key == 15 else "hat_%d.png" % (key + 1)
        tint = "own colours, never tinted" if key == 15 else "light greys, tinted by the palette"
        add("Art/Hats/" + name, "hat key %d: %s (%s)" % (key, NAMES[key], tint),
            HAT_PIVOT % (SPRITE_POS[key],))
    add("Art/Hats/hat_16.png", "special heart hat (heart emblem, tinted)", HAT_PIVOT % (SPRITE_POS["heart"],))
    add("Art/Hats/hat_17.png", "special tome hat (open-book emblem, tinted)", HAT_PIVOT % (SPRITE_POS["tome"],))
    for key in range(16):
        name = "hat_santa_static.png" if key == 15 else "hat_%d_static.png" % (key + 1)
        add("Art/Hat_stills/" + name, "wardrobe still of hat key %d, the same drawing fitted to 300 x 300" % key)
    add("Art/Wands/wand_magus.png", "wand key 0, wood and gold star; own colours",
        "centre at `sprite_offset` from the orbit point; handle left, tip at the right end")
    add("Art/Wands/wand_elden.png", "wand key 1, knotted wood and crystal orb; own colours",
        "centre at `sprite_offset`; handle left, tip right")
    add("Art/Wands/wand_mizile.png", "wand key 2, silver rod and pink gem; own colours",
        "centre at `sprite_offset`; handle left, tip right")
    add("Art/Wands/wand_candy_cane.png", "wand key 3, striped candy cane; the straight stick runs along y = 143 "
        "(43.35 below the centre), the hook rises at the right", "centre at `sprite_offset` (59.57, -43.35)")
    wiz = "frames of 160 x 160, wizard ~120 px tall facing +x, feet at y 146"
    add("Art/Wizards/vortel_loop.png", "idle whirl at the captured hat, loops 0-24 (%s)" % wiz,
        "frame centre; turned so +x points at the spell", 25)
    add("Art/Wizards/retarget_spell.png", "redirect gesture: wind-up, swing, point; frame 24 = loop frame 0 (%s)" % wiz,
        "frame centre", 25)
    add("Art/Wizards/retarget_spell_loop.png", "redirect pose, loops 0-24 (%s)" % wiz, "frame centre", 25)
    add("Art/Wizards/lost_upset.png", "lament: slumps 0-14, sobs in a loop 14-24 (%s)" % wiz, "frame centre", 25)
    add("Art/Fx/spell.png", "the spell: comet head at (144, 48), tail toward -x; grey level selects the material's "
        "color_a (dark) to color_b (white), alpha shapes it", "comet head (144, 48); flies toward +x")
    add("Art/Fx/spark.png", "soft round spark particle, white (additive)")
    add("Art/Fx/star.png", "four-point star particle, white")
    add("Art/Fx/particle_heart.png", "heart particle of the heart glow in a soft halo, white (additive)")
    add("Art/Fx/particle_page.png", "open-book particle of the tome glow in a soft halo, white (additive)")
    add("Art/Fx/ring.png", "ring for bursts, white")
    add("Art/Fx/glow.png", "soft round glow (play_hard_glow, special-hat glows), white")
    add("Art/Fx/void.png", "the void swirl behind the returning wizard (fx_void), own colours")
    add("Art/Fx/zap_0.png", "zap streak 0: jagged bolt from x 0 to 409.6 on the middle row, white, tinted by tier",
        "left end, middle row (0, 32); scale x = distance / 409.6")
    add("Art/Fx/zap_1.png", "zap streak 1: forked bolt, as zap_0", "left end, middle row (0, 32)")
    add("Art/Bg/bg_dimension.png", "HUD background (`bg_dimension`): nebula in light greys with the faint star dust "
        "painted in, tiles in x and y; the HUD's dark palette tint makes it the night sky", "top-left; tiling layer")
    add("Art/Bg/bg_dimension2.png", "HUD background (`bg_dimension2`): the brighter stars on transparency, tiles; "
        "untinted",
        "top-left; tiling layer")
    add("Art/Bg/sky_color.png", "the same nebula already coloured violet/indigo/teal, for the title (untinted), tiles",
        "top-left; tiling layer")
    add("Art/UI/panel_card_9slice.png", "panel card for 9-slice drawing, 40 px margins on every side", "top-left")
    for name, use in (("easier", "Easier (teal)"), ("normal", "Normal (blue)"), ("harder", "Harder (red)")):
        add("Art/UI/btn_play_%s.png" % name, "play button %s; hat badge on the left, caption from the game "
            "(centre it around x 240)" % use, "top-left")
        add("Art/UI/btn_play_%s_pressed.png" % name, "the same, pressed", "top-left")
    for name, use in (("info", "info panel (i)"), ("settings", "settings panel (gear)"),
                      ("wardrobe", "wardrobe (hat)"), ("home", "end screen Home (house)"),
                      ("retry", "end screen Retry (circular arrow)"),
                      ("random_colors", "wardrobe random colours (palette)"), ("back", "panel back (arrow left)"),
                      ("arrow_left", "wardrobe previous"), ("arrow_right", "wardrobe next")):
        add("Art/UI/btn_%s.png" % name, "round icon button: %s" % use, "top-left")
        add("Art/UI/btn_%s_pressed.png" % name, "the same, pressed", "top-left")
    add("Art/UI/btn_continue_ad.png", "continue with an advert (video icon left, caption from the game)", "top-left")
    add("Art/UI/btn_continue_ad_pressed.png", "the same, pressed", "top-left")
    add("Art/UI/btn_continue_heart.png", "continue with a bonus heart (heart icon left, caption from the game)",
        "top-left")
    add("Art/UI/btn_continue_heart_pressed.png", "the same, pressed", "top-left")
    add("Art/UI/btn_toggle_on.png", "settings toggle, switch on at the right (light so the off tint reads); "
        "caption from the game on the left part", "top-left")
    add("Art/UI/btn_toggle_off.png", "settings toggle, switch off", "top-left")
    add("Art/UI/btn_tab.png", "text tab / plain text button", "top-left")
    add("Art/UI/btn_tab_selected.png", "text tab when selected (focused)", "top-left")
    add("Art/UI/slider_bar.png", "slider track", "top-left")
    add("Art/UI/slider_fill.png", "slider track filled part (crop to the value)", "top-left")
    add("Art/UI/slider_grabber.png", "slider grabber", C)
    add("Art/UI/item_frame_9slice.png", "wardrobe item button face, 9-slice (corners 40 px), drawn 560 x 440",
        "top-left")
    add("Art/UI/item_frame_pressed_9slice.png", "the same, pressed", "top-left")
    add("Art/UI/item_slot_9slice.png", "wardrobe item's picture slot, 9-slice (corners 32 px), drawn 288 x 288 at "
        "(24, 24) of the face", "top-left")
    add("Art/UI/check.png", "equipped marker (green check)", C)
    add("Art/UI/cross.png", "not-equipped marker (red cross)", C)
    add("Art/UI/heart_full.png", "HUD heart, full", C)
    add("Art/UI/heart_empty.png", "HUD heart, empty", C)
    add("Art/UI/progress_bg.png", "loader progress bar, empty", "top-left")
    add("Art/UI/progress_fill.png", "loader progress bar, fill (crop to the value)", "top-left")
    add("Art/UI/loader_anim.png", "loader's \"loading\" animation: a spell orbiting a hat, loops", "frame centre", 16)
    add("Art/UI/promo_hat.png", "title's promo_hat_0: the wizard hat turning and bobbing; frames 0-23 loop",
        "frame centre", 24)
    add("Art/UI/title_logo.png", "\"Vortel Wizard\" title art, white with dark outline (tint colours it)", C)
    add("Art/icon.png", "application icon", "top-left")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def main():
    build()
    listed = {e[0] for e in ENTRIES}
    on_disk = set()
    for d, _, files in os.walk(os.path.join(ROOT, "Art")):
        for fn in files:
            if fn.endswith(".png"):
                on_disk.add(os.path.relpath(os.path.join(d, fn), ROOT))
    missing = sorted(on_disk - listed)
    absent = sorted(listed - on_disk)
    if missing or absent:
        print("unlisted:", missing, "absent:", absent)
        return 1
    out = ["# Art manifest", "",
           "Made by the generators in tools/ (see tools/README.md); written by tools/make_manifest.py.",
           "Sizes in pixels at scale 1. A frame sheet is one horizontal row of equal frames: frame width = width / "
           "frames. Tinted pictures are drawn in light greys and take their colour from a multiplicative tint.",
           "", "| path | size | frames | use | pivot / anchor |", "|---|---|---|---|---|"]
    for path, frames, use, pivot in ENTRIES:
        w, h = png_size(os.path.join(ROOT, path))
        size = "%d x %d" % (w, h)
        if frames > 1:
            size += " (frame %d x %d)" % (w // frames, h)
            assert w % frames == 0, path
        out.append("| `%s` | %s | %d | %s | %s |" % (path, size, frames, use, pivot))
    with open(os.path.join(ROOT, "Art/README.md"), "w") as f:
        f.write("\n".join(out) + "\n")
    print("Art/README.md: %d pictures" % len(ENTRIES))
    return 0


if __name__ == "__main__":
    sys.exit(main())
