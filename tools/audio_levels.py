#!/usr/bin/python3
"""The mix in figures: loudness (LUFS, BS.1770) and peak of every sound and track under Audio/,
in the file and as played (the file plus its catalogue gain in game/globals/audio.cpp and its bus
at the default volumes of game/globals/settings.hpp); the spread of the played effects; the gap
from the effects to the music; and for each track its loop seam.

The seam: a track loops cleanly when it is a whole number of bars, the sample step across the
seam is no larger than the steps inside, and the seam is a downbeat, not the middle of a drum
hit: the rise in level from the 30 ms before the seam to the 30 ms after it is about the rise at
the track's other bar lines.

Run: python3 tools/audio_levels.py [--before REV]   (REV: a git revision to set beside the files)
     python3 tools/audio_levels.py --capture FILE.raw [FILE.raw ...]
       (what SDL's disk audio driver wrote: 44.1 kHz, 16-bit, stereo; see tools/capture_mix.sh)
Needs oggdec from vorbis-tools.
"""
import argparse
import glob
import os
import re
import subprocess
import sys
import tempfile
import wave

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import loudness  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SR = loudness.SR
BPM = {"main_menu": 80, "ingame0": 120, "ingame1": 126}
# Effects the game starts in one frame, in the order it starts them.
MOMENTS = {"a miss with a combo": ["combo_lost", "retarget_swoosh"],
           "the last miss": ["lost_pop", "retarget_swoosh"],
           "a continue": ["button", "combo_lost", "retarget_swoosh"],
           "a level-up capture": ["level_up", "spell_hit0"],
           "a new best at a level-up": ["new_best", "level_up", "spell_hit0"]}


def read_wav(path):
    with wave.open(path) as w:
        n, ch = w.getnframes(), w.getnchannels()
        return np.frombuffer(w.readframes(n), dtype="<i2").astype(float).reshape(-1, ch) / 32768


def read_ogg(path):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "d.wav")
        subprocess.run(["oggdec", "-Q", "-o", wav, path], check=True)
        return read_wav(wav)


def read_raw(path):
    return np.fromfile(path, dtype="<i2").astype(float).reshape(-1, 2) / 32768


class Tree:
    """The repo's files now, or at a git revision."""

    def __init__(self, rev=None):
        self.rev = rev
        self.tmp = tempfile.TemporaryDirectory()

    def text(self, path):
        if not self.rev:
            with open(os.path.join(ROOT, path)) as f:
                return f.read()
        return subprocess.run(["git", "-C", ROOT, "show", "%s:%s" % (self.rev, path)], check=True,
                              capture_output=True, text=True).stdout

    def file(self, path):
        """A path to read the file from, or None if it is not there."""
        if not self.rev:
            full = os.path.join(ROOT, path)
            return full if os.path.exists(full) else None
        out = os.path.join(self.tmp.name, path.replace("/", "_"))
        r = subprocess.run(["git", "-C", ROOT, "show", "%s:%s" % (self.rev, path)], capture_output=True)
        if r.returncode:
            return None
        with open(out, "wb") as f:
            f.write(r.stdout)
        return out

    def catalogue(self):
        """[(name, path, gain_db, kind)] for every sound and track, in the game's order."""
        src = self.text("game/globals/audio.cpp")
        # A row: {[Fx::name or Track::name,] "name", "Audio/...", gain, ...}
        rows = re.findall(r'\{(?:\w+::\w+,\s*)?"(\w+)",\s*"(Audio/\w+/\w+\.(?:wav|ogg))",\s*([\d.]+)', src)
        assert rows, "no catalogue rows found in game/globals/audio.cpp"
        return [(n, p, 20 * np.log10(float(g)), "fx" if p.endswith(".wav") else "music") for n, p, g in rows]

    def together_db(self):
        """How far under the first effect of a frame the others play (0 before there was a rule)."""
        found = re.findall(r"TOGETHER_DB = (-?[\d.]+)", self.text("engine/audio/mixer.hpp"))
        return float(found[0]) if found else 0.0

    def bus_db(self):
        src = self.text("game/globals/settings.hpp")
        vol = {k: float(v) for k, v in re.findall(r"s_(music|sounds)_volume = ([\d.]+)", src)}
        return {"fx": 20 * np.log10(vol["sounds"]), "music": 20 * np.log10(vol["music"])}



def played_names():
    """Names the game's code plays (today's code), as text or as Fx:: and Track:: values: the
    catalogue's own file does not count."""
    names = set()
    for path in glob.glob(os.path.join(ROOT, "game/**/*.cpp"), recursive=True):
        if not path.endswith("globals/audio.cpp"):
            with open(path) as f:
                names.update(re.findall(r'"(\w+)"|\b(?:Fx|Track)::(\w+)', f.read()))
    return {n for pair in names for n in pair if n}


class Measured(dict):
    """measure()'s figures with the tree they came from."""

    def __init__(self, figures, tree):
        super().__init__(figures)
        self.tree = tree


def measure(tree):
    """name -> dict of figures."""
    bus = tree.bus_db()
    played = played_names()
    out = {}
    for name, path, gain, kind in tree.catalogue():
        f = tree.file(path)
        if f is None:
            continue
        x = read_ogg(f) if kind == "music" else read_wav(f)
        lu = loudness.integrated(x)
        out[name] = {"kind": kind, "path": path, "bytes": os.path.getsize(f), "seconds": len(x) / SR,
                     "peak": loudness.peak_db(x), "lufs": lu, "played": lu + gain + bus[kind],
                     "unplayed": name not in played, "x": x}
    return out


def moments(tree, ms):
    """For each moment: the loudest 400 ms of the lead effect alone and of the moment as played."""
    gains = {n: g for n, _, g, _ in tree.catalogue()}
    duck = tree.together_db()
    out = {}
    for label, names in MOMENTS.items():
        if all(n in ms for n in names):
            parts = [ms[n]["x"][:, 0] * 10 ** ((gains[n] + (duck if i else 0.0)) / 20) for i, n in enumerate(names)]
            mix = np.zeros(max(len(p) for p in parts))
            for p in parts:
                mix[:len(p)] += p
            out[label] = (names[0], loudness.momentary_max(parts[0]), loudness.momentary_max(mix))
    return out


def seam(name, x):
    """(whole bars, step across the seam, p99 step inside, rise at the seam, median rise at the
    other bar lines) for a track."""
    bar = int(round(SR * 60 / BPM[name])) * 4
    steps = np.abs(np.diff(x, axis=0)).max(axis=1)
    jump = np.abs(x[0] - x[-1]).max()
    w = int(0.03 * SR)
    ms = np.sum(x * x, axis=1)

    def rise(i):
        before = ms[i - w:i] if i >= w else np.concatenate([ms[i - w:], ms[:i]])
        return 10 * np.log10(max(np.mean(ms[i:i + w]), 1e-12) / max(np.mean(before), 1e-12))

    inner = [rise(i) for i in range(bar, len(x) - w, bar)]
    return len(x) / bar, jump, np.percentile(steps, 99), rise(0), float(np.median(inner))


def tick(x, low=4000.0):
    """(share of the level above `low` Hz in dB, rate in Hz of its strongest steady pulse, how far
    that pulse stands over the median of the band's modulation in dB): a steady tick is a strong
    high band that pulses."""
    m = x.mean(axis=1)
    spec = np.fft.rfft(m)
    spec[np.fft.rfftfreq(len(m), 1 / SR) < low] = 0
    hb = np.fft.irfft(spec, len(m))
    w = SR // 100
    env = (hb[:len(hb) // w * w] ** 2).reshape(-1, w).mean(axis=1)
    mod = np.abs(np.fft.rfft(env - env.mean())) ** 2
    fm = np.fft.rfftfreq(len(env), w / SR)
    i = np.argmax(np.where((fm > 1.5) & (fm < 8), mod, 0))
    ref = np.median(mod[(fm > 0.5) & (fm < 20)])
    return 10 * np.log10(np.sum(hb ** 2) / np.sum(m ** 2)), fm[i], 10 * np.log10(mod[i] / ref)


def fmt(v, spec="%7.2f"):
    return " " * len(spec % 0) if v is None else spec % v


def report_moments(now, before):
    print("Moments that start several effects in one frame: the loudest 400 ms of the first effect alone")
    print("and of the moment as played (the others %+.0f dB under the first now); 'LU more' is what the" %
          Tree().together_db())
    print("others add to the first")
    for label, ms, tree in (("now", now, Tree()), ("was", before, before and before.tree)):
        for name, (lead, alone, together) in (moments(tree, ms) if ms else {}).items():
            print("  %-3s %-26s %-11s %7.2f LUFS, together %7.2f LUFS: %5.2f LU more" %
                  (label, name, lead, alone, together, together - alone))
    print()


def report(now, before):
    print("Loudness in LUFS (BS.1770 integrated), peak in dBFS; 'played' adds the catalogue gain and")
    print("the bus at its default volume. Columns marked 'was' are at the revision given by --before.\n")
    cols = "%-16s %7s %7s %7s %7s" % ("sound/track", "seconds", "peak", "LUFS", "played")
    if before:
        cols += "  | %7s %7s %7s" % ("peak was", "LUFS was", "played was")
    print(cols)
    for name, m in now.items():
        b = before.get(name) if before else None
        line = "%-16s %7.2f %7.2f %7.2f %7.2f" % (name, m["seconds"], m["peak"], m["lufs"], m["played"])
        if before:
            line += "  | %7s %8s %10s" % (fmt(b and b["peak"]), fmt(b and b["lufs"]), fmt(b and b["played"]))
        if m["unplayed"]:
            line += "   (played by nothing)"
        print(line)
    print()
    for label, ms in (("now", now), ("was", before)):
        if not ms:
            continue
        fx = [m["played"] for m in ms.values() if m["kind"] == "fx" and not m["unplayed"]]
        mu = {n: m["played"] for n, m in ms.items() if m["kind"] == "music"}
        fx_files = [m["lufs"] for m in ms.values() if m["kind"] == "fx"]
        print("%s: played effects %.2f to %.2f LUFS, spread %.2f LU (files alone: spread %.2f LU)" %
              (label, min(fx), max(fx), max(fx) - min(fx), max(fx_files) - min(fx_files)))
        print("%s: music as played %s; the effects' median %.2f LUFS is %.2f LU above the in-game median" %
              (label, ", ".join("%s %.2f" % kv for kv in mu.items()), np.median(fx),
               np.median(fx) - np.median([mu["ingame0"], mu["ingame1"]])))
        print("%s: in-game tracks against the title's: %s" %
              (label, ", ".join("%s %+.2f LU" % (n, mu[n] - mu["main_menu"]) for n in ("ingame0", "ingame1"))))
        sizes = {n: m["bytes"] for n, m in ms.items()}
        music = [n for n in mu]
        print("%s: Audio/ %.0f kB (music %.0f kB: %s)" %
              (label, sum(sizes.values()) / 1000, sum(sizes[n] for n in music) / 1000,
               ", ".join("%s %.0f kbit/s" % (n, sizes[n] * 8 / ms[n]["seconds"] / 1000) for n in music)))
        print()
    print("Loop seams and ticks (the band above 4 kHz: its share of the level, its steadiest pulse)")
    print("      %-16s %6s %9s %8s %9s %9s  %8s %s" % ("", "bars", "seam step", "p99 step", "seam rise", "bar rise",
                                                       "HF share", "pulse"))
    for label, ms in (("now", now), ("was", before)):
        for n, m in (ms or {}).items():
            if m["kind"] == "music":
                bars, jump, p99, r0, rb = seam(n, m["x"])
                share, rate, depth = tick(m["x"])
                print("  %-3s %-16s %6.2f %9.4f %8.4f %6.1f dB %6.1f dB  %5.1f dB %.2f Hz, %4.1f dB over the median" %
                      (label, n, bars, jump, p99, r0, rb, share, rate, depth))


def capture(paths):
    print("Capture: integrated loudness, short-term (3 s) loudness percentiles, peak")
    for p in paths:
        x = read_raw(p)
        st = loudness.short_term(x)
        st = st[st > -70]
        print("%-28s %6.1f s  %7.2f LUFS  short-term p10 %7.2f  p50 %7.2f  p90 %7.2f  peak %6.2f dBFS" %
              (os.path.basename(p), len(x) / SR, loudness.integrated(x), *np.percentile(st, [10, 50, 90]),
               loudness.peak_db(x)))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--before", help="a git revision whose files to set beside the current ones")
    ap.add_argument("--capture", nargs="+", help="raw captures of SDL's disk audio driver to measure")
    a = ap.parse_args()
    if a.capture:
        return capture(a.capture)
    now = measure(Tree())
    before = None
    if a.before:
        tree = Tree(a.before)
        before = Measured(measure(tree), tree)
    report(now, before)
    report_moments(now, before)


if __name__ == "__main__":
    main()
