#!/usr/bin/python3
"""Contrast of the end screen's texts at every frame it rests, over many run ends.

Run: python3 tools/end_screen_contrast.py [OUT_DIR] [--game BIN] [--seeds 1-6] [--skills 0,0.9]
                                          [--ends 3] [--hold 120] [--min 4.5]

The end screen shows over whatever field the run ended on, and the lament above the wizard is
a random pick of eleven, so one shot says little. Each seed is played twice over:
- by the bot at each skill, with the stand-in adverts, so that one run ends several times (it
  continues by advert and by heart) at other levels and palettes; the end screen rests from the
  frame its card is in until the bot's press;
- by taps at a steady beat into the field, until the run ends and the end screen rests for
  --hold frames with nobody pressing.
A headless run's trace gives those frames; a windowed run under Xvfb (on the virtual clock, so
its frame N is the headless run's) shoots every one of them and dumps its texts, and each text
is measured as tools/text_contrast.py does. Prints a line per end (the palette the run ended on,
the lament, its lowest ratio and the darkest and lightest field measured behind it) and, per
text, the lowest ratio over every frame; exits 1 when a text held to the minimum is ever under
--min. Texts under a screen or veil and those of spent buttons are listed, not held.
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import text_contrast  # noqa: E402

INTRO_FRAMES = 20  # the card's 0.3 s come-in, and a frame to spare
TAP_EVERY = 97  # frames between the taps of a tapped run: out of step with every hat's spin
TAP_AT = (100, 650)  # into the field: clear of the card and its buttons
CLOCK_FRAMES = 30000


def run_game(argv, data):
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    return subprocess.run([*argv, "--data-dir", data], env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, check=False)


def read_trace(path):
    lines = []
    with open(path) as f:
        for ln in f:
            try:
                lines.append(json.loads(ln))
            except ValueError:
                continue
    return lines


def rest_windows(lines, ends, hold):
    """(first, last, palette) of each of the first `ends` end screens at rest."""
    shown = [d["f"] for d in lines if d.get("ev") == "screen" and d.get("name") == "end_screen"
             and d.get("state") == "shown"]
    presses = [d["f"] for d in lines if d.get("ev") == "sound" and d.get("name") == "button"]
    palettes = [(d["f"], d["palette"]) for d in lines if d.get("ev") == "pallete_changed"]
    out = []
    for s in shown[:ends]:
        later = [p for p in presses if p > s]
        last = later[0] - 1 if later else s + INTRO_FRAMES + hold
        palette = [p for f, p in palettes if f <= s][-1:] or [None]
        if last >= s + INTRO_FRAMES:
            out.append((s + INTRO_FRAMES, last, palette[0]))
    return out


class Case:
    def __init__(self, name, flags, script):
        self.name, self.flags, self.script = name, flags, script


def cases(seeds, skills):
    for seed in seeds:
        for skill in skills:
            yield Case(f"seed{seed}_bot{skill}",
                       ["--seed", str(seed), f"--autoplay={skill}", "--fake-ads"], [])
        taps = ["60 press play_med_btn"] + [
            f"{f} tap {TAP_AT[0]} {TAP_AT[1]}" for f in range(200, CLOCK_FRAMES, TAP_EVERY)]
        yield Case(f"seed{seed}_taps", ["--seed", str(seed)], taps)


def ends_of(case, game, out, ends, hold):
    """The rest windows of a case's end screens, from a headless run."""
    script = out / f"{case.name}.script"
    script.write_text("\n".join(case.script) + "\n")
    trace = out / f"{case.name}.headless.jsonl"
    with tempfile.TemporaryDirectory() as data:
        run_game([game, "--headless", "--frames", str(CLOCK_FRAMES), "--trace", str(trace),
                        "--script", str(script), *case.flags], data)
    return rest_windows(read_trace(trace), ends, hold)


def shoot(case, game, out, window):
    """Each frame of the window shot and its texts measured: {frame: [(row, got), ...]}."""
    first, last, _ = window
    name = f"{case.name}_{first}"
    script = out / f"{name}.script"
    script.write_text("\n".join(case.script + [f"{f} dump_texts" for f in
                                               range(first, last + 1)]) + "\n")
    trace = out / f"{name}.jsonl"
    with tempfile.TemporaryDirectory() as data:
        run_game(["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", game, "--uncapped",
                              "--script", str(script), "--trace", str(trace), "--screenshot",
                              str(out / f"{name}.png"), "--at-frame", str(first), "--shots",
                              str(last - first + 1), "--frames", str(last + 1), *case.flags],
                 data)
    measured = {}
    for f in range(first, last + 1):
        png = out / f"{name}-{f}.png"
        if not png.exists():
            continue
        img = text_contrast.load_png(str(png))
        rows = text_contrast.text_lines(str(trace), f)
        measured[f] = [(r, text_contrast.measure(img, (r["text_x"], r["text_y"], r["text_w"],
                                                       r["text_h"]),
                                                 text_contrast.hex_rgb(r.get("ink", "ffffff"))))
                       for r in rows]
    return measured


def held(row):
    return not row.get("inactive", False) and not row.get("covered", False)


def state_of(row):
    return "held" if held(row) else "hid " if row.get("covered") else "off "


def seed_list(text):
    if "-" in text:
        lo, hi = text.split("-")
        return range(int(lo), int(hi) + 1)
    return [int(s) for s in text.split(",")]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("out", nargs="?", default="/tmp/vw_end_contrast")
    ap.add_argument("--game", default="build/app/vortel-wizard")
    ap.add_argument("--seeds", default="1-6")
    ap.add_argument("--skills", default="0,0.9")
    ap.add_argument("--ends", type=int, default=3, help="end screens taken from each bot run")
    ap.add_argument("--hold", type=int, default=120, help="frames a tapped run's end rests")
    ap.add_argument("--min", type=float, default=4.5)
    a = ap.parse_args()
    out = Path(a.out)
    out.mkdir(parents=True, exist_ok=True)
    game = str(Path(a.game).resolve())
    all_cases = list(cases(seed_list(a.seeds), a.skills.split(",")))
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        windows = list(pool.map(lambda c: ends_of(c, game, out, a.ends, a.hold), all_cases))
        jobs = [(c, w, pool.submit(shoot, c, game, out, w))
                for c, ws in zip(all_cases, windows) for w in ws]
        results = [(c, w, j.result()) for c, w, j in jobs]
    lowest = {}  # (node, held): (ratio, text, case, frame)
    for case, (first, last, palette), measured in results:
        lament = [(r, got) for rows in measured.values() for r, got in rows
                  if r["node"] == "lost_msg_lbl" and got]
        for f, rows in measured.items():
            for r, got in rows:
                if not got:
                    continue
                key = (r["node"], state_of(r))
                if key not in lowest or got[0] < lowest[key][0]:
                    lowest[key] = (got[0], r.get("text", ""), case.name, f)
        if lament:
            low = min(got[0] for _, got in lament)
            fields = [got[2] for _, got in lament]
            state = max(state_of(r) for r, _ in lament)
            print(f"{case.name:<18} frames {first}-{last} ({len(measured)} shot) "
                  f"palette {palette}  {state} {low:5.2f}:1  field {min(fields):.3f}-"
                  f"{max(fields):.3f}  {lament[0][0].get('text', '')}")
        else:
            print(f"{case.name:<18} frames {first}-{last} ({len(measured)} shot)  no lament")
    print("lowest over every frame:")
    bad = 0
    for (node, state), (c, text, name, f) in sorted(lowest.items(), key=lambda kv: kv[1][0]):
        is_held = state == "held"
        flag = ("LOW " if c < a.min else "ok  ") if is_held else state
        bad += is_held and c < a.min
        print(f"{flag} {c:5.2f}:1  {node:<24} {text[:40]:<40} {name} frame {f}")
    laments = {r.get("text") for *_, m in results for rows in m.values() for r, _ in rows
               if r["node"] == "lost_msg_lbl"}
    print(f"{len(results)} end screens, {len(laments)} laments seen, {bad} texts under {a.min}:1")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
