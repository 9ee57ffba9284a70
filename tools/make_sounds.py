#!/usr/bin/python3
"""Synthesises the sound effects: 44.1 kHz, 16-bit, mono WAV under Audio/Sounds.

Everything is made from sines, noise and simple filters; the "nooo" is espeak-ng
shaped with sox (pitch, vibrato, reverb). Effects are matched by loudness, not by peak: each is
scaled to the loudness (BS.1770, tools/loudness.py) that, with its gain in the game's catalogue,
plays it as loud as the others; the miss's sounds a little under them. Each draws its noise from
a generator seeded by its own name, so one remade alone comes out as in a full run.

Run: python3 tools/make_sounds.py   (needs sox and espeak-ng)
"""
import os
import subprocess
import zlib
import sys
import tempfile
import wave

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import loudness  # noqa: E402
from vwart import ROOT  # noqa: E402

SR = 44100
# Loudness of an effect played at the catalogue's gain of 0.75; "button" plays at 1.0, so its file
# sits 2.5 dB lower. The soft ones (a miss) sit a little under the rest.
TARGET_LUFS = -16.0
SOFT_LU = -1.0
CATALOGUE_GAIN_DB = {"btn_click.wav": 0.0}
SOFT = {"combo_lost.wav", "lost_pop.wav", "retarget_swoosh.wav"}
PEAK_CEILING_DB = -1.0
rng = None  # each effect's own, see main()


def t_of(dur):
    return np.arange(int(SR * dur)) / SR


def env(n, a, d, shape=4.0):
    """Attack a seconds, then exponential-ish decay over the rest."""
    t = np.arange(n) / SR
    e = np.minimum(t / max(a, 1e-4), 1.0)
    rest = np.clip((t - a) / max(d, 1e-4), 0, 1)
    return e * (1 - rest) ** shape


def fade(x, fin=0.002, fout=0.01):
    n = len(x)
    a, b = int(fin * SR), int(fout * SR)
    x = x.copy()
    if a:
        x[:a] *= np.linspace(0, 1, a)
    if b:
        x[n - b:] *= np.linspace(1, 0, b)
    return x


def biquad_bp(x, f, q):
    """Band-pass with a centre frequency that may change per sample."""
    f = np.broadcast_to(np.asarray(f, dtype=float), x.shape)
    y = np.zeros_like(x)
    x1 = x2 = y1 = y2 = 0.0
    for i in range(len(x)):
        w0 = 2 * np.pi * f[i] / SR
        al = np.sin(w0) / (2 * q)
        b0, b2 = al, -al
        a0, a1, a2 = 1 + al, -2 * np.cos(w0), 1 - al
        yi = (b0 * x[i] + b2 * x2 - a1 * y1 - a2 * y2) / a0
        x2, x1 = x1, x[i]
        y2, y1 = y1, yi
        y[i] = yi
    return y


def lowpass(x, fc):
    a = np.exp(-2 * np.pi * fc / SR)
    y = np.zeros_like(x)
    acc = 0.0
    for i in range(len(x)):
        acc = (1 - a) * x[i] + a * acc
        y[i] = acc
    return y


def bell(f, dur, amp=1.0, decay=None):
    t = t_of(dur)
    out = np.zeros_like(t)
    for ratio, a, dk in ((1.0, 1.0, 1.0), (2.0, 0.45, 1.6), (3.01, 0.22, 2.4), (4.17, 0.12, 3.5), (5.43, 0.06, 4.5)):
        if f * ratio >= SR / 2:
            break  # it would fold back as a stray low tone
        out += a * np.sin(2 * np.pi * f * ratio * t) * np.exp(-t * (decay or 5.0) * dk)
    return amp * out * np.minimum(t / 0.002, 1)


def chirp(f0, f1, dur, curve=1.0):
    t = t_of(dur)
    u = (t / dur) ** curve
    f = f0 * (f1 / f0) ** u
    ph = 2 * np.pi * np.cumsum(f) / SR
    return np.sin(ph), f


def target_lufs(name):
    return TARGET_LUFS - CATALOGUE_GAIN_DB.get(name, -2.5) - 2.5 + (SOFT_LU if name in SOFT else 0.0)


def normalise(name, x):
    """To the effect's loudness; a peak above the ceiling is rounded off by a soft clip."""
    x = x - np.mean(x)
    target = target_lufs(name)
    x = x * 10 ** ((target - loudness.integrated(x)) / 20)
    ceiling = 10 ** (PEAK_CEILING_DB / 20)
    for _ in range(8):
        if np.max(np.abs(x)) <= ceiling:
            break
        x = ceiling * np.tanh(x / ceiling)
        x = x * 10 ** ((target - loudness.integrated(x)) / 20)
    assert np.max(np.abs(x)) <= ceiling * 1.001, name + " cannot reach its loudness under the ceiling"
    return x


def write(name, x):
    x = normalise(name, fade(x))
    path = os.path.join(ROOT, "Audio/Sounds", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = np.clip(np.round(x * 32767), -32767, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(data.tobytes())


def pad(x, dur):
    n = int(SR * dur)
    out = np.zeros(max(n, len(x)))
    out[:len(x)] += x
    return out


def mix(dur, *parts):
    out = np.zeros(int(SR * dur))
    for start, x in parts:
        i = int(start * SR)
        n = min(len(x), len(out) - i)
        out[i:i + n] += x[:n]
    return out


def btn_click():
    n = int(0.07 * SR)
    t = np.arange(n) / SR
    tone = np.sin(2 * np.pi * 1650 * t) * np.exp(-t * 90) + 0.5 * np.sin(2 * np.pi * 2600 * t) * np.exp(-t * 140)
    noise = biquad_bp(rng.standard_normal(n), 3500, 2.0) * np.exp(-t * 300)
    return tone + 0.6 * noise


def coins():
    a = bell(1976, 0.5, 1.0, 7)  # B6
    b = bell(2637, 0.45, 0.9, 7)  # E7
    c = bell(3136, 0.35, 0.5, 9)
    return mix(0.6, (0, a), (0.07, b), (0.13, c))


def spell_cast():
    dur = 0.45
    s, f = chirp(300, 1400, dur, 0.7)
    e = env(len(s), 0.02, dur - 0.02, 1.5)
    noise = biquad_bp(rng.standard_normal(len(s)), np.linspace(600, 5000, len(s)), 1.6)
    sparkle = np.zeros_like(s)
    for k in range(7):
        st = 0.05 + k * 0.045
        sparkle = sparkle + mix(dur, (st, bell(2200 + k * 260, 0.12, 0.25, 25)))
    return 0.55 * s * e + 0.8 * noise * e + sparkle


def spell_cast_2():
    dur = 0.4
    s, f = chirp(900, 420, dur * 0.35, 1.0)
    s2, _ = chirp(420, 1800, dur * 0.65, 0.8)
    tone = np.concatenate([s, s2])
    tone = np.sign(tone) * np.abs(tone) ** 0.6  # a little buzz
    e = env(len(tone), 0.01, dur - 0.01, 1.3)
    noise = biquad_bp(rng.standard_normal(len(tone)), np.linspace(4000, 1200, len(tone)), 2.0)
    return lowpass(0.4 * tone * e, 6000) + 0.7 * noise * e


def hit(notes, thump=120):
    dur = 0.8
    out = np.zeros(int(SR * dur))
    for i, f in enumerate(notes):
        out += mix(dur, (i * 0.035, bell(f, dur - i * 0.035, 1.0 / (1 + i * 0.3), 4.5)))
    t = t_of(0.12)
    body, _ = chirp(thump * 2, thump, 0.12)
    out += mix(dur, (0, 0.8 * body * np.exp(-t * 30)))
    n = int(0.03 * SR)
    out += mix(dur, (0, 0.7 * biquad_bp(rng.standard_normal(n), 6000, 1.0) * np.exp(-np.arange(n) / SR * 150)))
    return out


def combo_lost():
    """The combo gone: a soft, falling two-note sigh with a breath of air, no edge to it."""
    dur = 0.75
    out = np.zeros(int(SR * dur))
    for i, (f0, f1, start, d) in enumerate(((440, 415, 0.0, 0.26), (349, 294, 0.2, 0.55))):
        _, f = chirp(f0, f1, d)
        ph = 2 * np.pi * np.cumsum(f) / SR
        tone = np.sin(ph) + 0.25 * np.sin(2 * ph) + 0.08 * np.sin(3 * ph)
        out += mix(dur, (start, lowpass(tone * env(len(ph), 0.04, d - 0.04, 1.4), 1400)))
    n = len(out)
    air = biquad_bp(rng.standard_normal(n), np.linspace(1400, 500, n), 1.2) * env(n, 0.08, dur - 0.08, 2.0)
    return out + 0.35 * air


def lost_pop():
    dur = 0.32
    s, f = chirp(520, 70, dur, 0.35)
    t = t_of(dur)
    e = np.exp(-t * 14) * np.minimum(t / 0.002, 1)
    n = int(0.02 * SR)
    click = biquad_bp(rng.standard_normal(n), 2500, 1.2) * np.exp(-np.arange(n) / SR * 200)
    return s * e + mix(dur, (0, 0.6 * click))


def retarget_swoosh():
    dur = 0.65
    n = int(SR * dur)
    t = np.arange(n) / SR
    u = t / dur
    f = 300 + 3200 * np.sin(np.pi * u) ** 1.5
    noise = biquad_bp(rng.standard_normal(n), f, 1.3)
    e = np.sin(np.pi * u) ** 1.2
    s, _ = chirp(200, 900, dur, 1.0)
    return noise * e + 0.15 * s * e


def sparkle(dur, start, count, f_lo, f_hi, amp=0.2):
    """Little bells scattered upward over `count` steps from `start` on."""
    out = np.zeros(int(SR * dur))
    for k in range(count):
        f = f_lo * (f_hi / f_lo) ** (k / max(count - 1, 1))
        out += mix(dur, (start + k * 0.035 + rng.uniform(0, 0.01), bell(f, 0.18, amp, 18)))
    return out


def level_up():
    """A level-up: a quick rising arpeggio of bells that opens into a shimmer."""
    dur = 1.1
    notes = (1047, 1319, 1568, 2093)  # C6 E6 G6 C7
    out = np.zeros(int(SR * dur))
    for i, f in enumerate(notes):
        out += mix(dur, (i * 0.07, bell(f, dur - i * 0.07, 0.8 if i < 3 else 1.0, 4.0 if i < 3 else 2.6)))
    t = t_of(dur)
    pad = sum(np.sin(2 * np.pi * f * t) for f in (523, 784, 1047)) * env(len(t), 0.25, dur - 0.25, 2.0)
    return out + 0.18 * pad + sparkle(dur, 0.28, 8, 2600, 5200, 0.18)


def new_best():
    """A new best: a two-note pickup and a held major chord, brass-like under bells."""
    dur = 1.4
    t_all = t_of(dur)
    out = np.zeros(len(t_all))

    def brass(f, d, amp):
        t = t_of(d)
        vib = 1 + 0.005 * np.sin(2 * np.pi * 5.5 * t) * np.minimum(t / 0.2, 1)
        ph = 2 * np.pi * f * np.cumsum(vib) / SR
        tone = sum(np.sin(k * ph) / k ** 1.1 for k in range(1, 9))
        return lowpass(tone * env(len(t), 0.03, d - 0.03, 1.2), 3200) * amp

    for start, f, d in ((0.0, 784, 0.12), (0.12, 988, 0.12)):  # G5 B5
        out += mix(dur, (start, brass(f, d + 0.05, 0.5)), (start, bell(f * 2, 0.3, 0.5, 8)))
    for f in (523, 659, 784, 1047):  # C5 E5 G5 C6
        out += mix(dur, (0.26, brass(f, dur - 0.26, 0.32)))
    for i, f in enumerate((2093, 2637, 3136)):
        out += mix(dur, (0.26 + i * 0.05, bell(f, dur - 0.3, 0.45, 3.5)))
    return out + sparkle(dur, 0.3, 10, 3000, 6000, 0.15)


def read_wav(path):
    with wave.open(path) as w:
        return np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(float) / 32768


def write_tmp(path, x):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(np.clip(np.round(x * 32767), -32767, 32767).astype("<i2").tobytes())


def nooo():
    """A sad, falling "nooo": espeak-ng's voice, lowered, bent down, wobbled and put in a room."""
    with tempfile.TemporaryDirectory() as tmp:
        raw, mid, out = (os.path.join(tmp, n) for n in ("raw.wav", "mid.wav", "out.wav"))
        subprocess.run(["espeak-ng", "-v", "en+m3", "-s", "95", "-p", "28", "-a", "180", "-w", raw, "nooooooo"],
                       check=True)
        subprocess.run(["sox", "-D", raw, "-r", str(SR), "-c", "1", "-b", "16", mid, "gain", "-8",
                        "silence", "1", "0.01", "0.5%", "reverse", "silence", "1", "0.01", "0.5%", "reverse",
                        "pitch", "-150", "bend", "0.35,-350,0.7", "tremolo", "5.5", "18", "lowpass", "3500"],
                       check=True)
        x = read_wav(mid)
        n = int(0.3 * SR)
        x[-n:] *= np.linspace(1, 0, n) ** 2
        write_tmp(mid, np.concatenate([x, np.zeros(int(0.6 * SR))]))
        subprocess.run(["sox", "-D", mid, out, "reverb", "35", "50", "60"], check=True)
        y = read_wav(out)[:int(1.45 * SR)]
    n = int(0.15 * SR)
    y[-n:] *= np.linspace(1, 0, n)
    return y


SOUNDS = {
    "btn_click.wav": btn_click, "coins.wav": coins, "spell_cast.wav": spell_cast, "spell_cast_2.wav": spell_cast_2,
    "spell_hit.wav": lambda: hit([1047, 1319, 1568], 140),       # C6 E6 G6
    "spell_hit2.wav": lambda: hit([1175, 1480, 1760], 150),      # D6 F#6 A6
    "spell_hit3.wav": lambda: hit([1319, 1568, 1976, 2637], 130),  # E6 G6 B6 E7
    "combo_lost.wav": combo_lost, "lost_pop.wav": lost_pop, "retarget_swoosh.wav": retarget_swoosh,
    "nooo.wav": nooo, "level_up.wav": level_up, "new_best.wav": new_best,
}


def main():
    global rng
    only = sys.argv[1:]
    for name, fn in SOUNDS.items():
        if only and name not in only:
            continue
        rng = np.random.default_rng(zlib.crc32(name.encode()))
        write(name, fn())
        print("Audio/Sounds/%s  %.2f LUFS" % (name, target_lufs(name)))


if __name__ == "__main__":
    main()
