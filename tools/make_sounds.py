#!/usr/bin/python3
"""Synthesises the sound effects: 44.1 kHz, 16-bit, mono WAV under Audio/Sounds.

Everything is made from sines, noise and simple filters; the "nooo" is espeak-ng
shaped with sox (pitch, vibrato, reverb). Each effect is normalised to -1 dBFS.

Run: python3 tools/make_sounds.py   (needs sox and espeak-ng)
"""
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vwart import ROOT  # noqa: E402

SR = 44100
rng = np.random.default_rng(4)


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
        out += a * np.sin(2 * np.pi * f * ratio * t) * np.exp(-t * (decay or 5.0) * dk)
    return amp * out * np.minimum(t / 0.002, 1)


def chirp(f0, f1, dur, curve=1.0):
    t = t_of(dur)
    u = (t / dur) ** curve
    f = f0 * (f1 / f0) ** u
    ph = 2 * np.pi * np.cumsum(f) / SR
    return np.sin(ph), f


def normalise(x, peak_db=-1.0):
    x = x - np.mean(x)
    p = np.max(np.abs(x))
    return x * (10 ** (peak_db / 20) / p)


def write(name, x):
    x = normalise(fade(x))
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
    dur = 1.0
    out = np.zeros(int(SR * dur))
    for i, (f0, f1) in enumerate(((392, 370), (349, 330), (311, 262))):
        d = 0.22 if i < 2 else 0.5
        s, f = chirp(f0, f1, d)
        t = t_of(d)
        vib = 1 + 0.004 * np.sin(2 * np.pi * 6 * t)
        ph = 2 * np.pi * np.cumsum(f * vib) / SR
        tone = sum(np.sin(ph * k) / k ** 1.2 for k in range(1, 7))
        e = env(len(t), 0.02, d, 0.8 if i < 2 else 1.6)
        out += mix(dur, (i * 0.24, lowpass(tone * e, 2200)))
    return out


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
    "nooo.wav": nooo,
}


def main():
    only = sys.argv[1:]
    for name, fn in SOUNDS.items():
        if only and name not in only:
            continue
        write(name, fn())
        print("Audio/Sounds/" + name)


if __name__ == "__main__":
    main()
