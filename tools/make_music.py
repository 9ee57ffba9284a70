#!/usr/bin/python3
"""Composes and renders the three looping music tracks (Ogg Vorbis, stereo, 44.1 kHz).

A small additive synthesiser plays melody, chords, bass and drums from note lists.
Each track is a whole number of bars at a tempo whose beat is a whole number of
samples; notes and reverb that ring past the last bar wrap into the first, so the
file loops without a seam. Every drum hit starts with a short ramp and none rings past the last
bar, so the loop meets on a downbeat and never inside a hit. The seam is checked after decoding.

Each track is brought to a loudness (BS.1770, tools/loudness.py) that, with its gain in the game's
catalogue, plays it as loud as the others and a few dB under the effects, and encoded at Vorbis
quality 1 (about 80 kbit/s): full enough for laptop speakers, and a third the download of
quality 4 on a phone.

Run: python3 tools/make_music.py [main_menu ingame0 ingame1] [--compare-quality Q]   (needs oggenc, oggdec)
"""
import argparse
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import audio_levels  # noqa: E402
import loudness  # noqa: E402
from vwart import ROOT  # noqa: E402

SR = 44100
# Loudness of a track played at the catalogue's gain of 0.8; "ingame0" plays at 0.45, 5 dB lower,
# so its file sits 5 dB higher.
TARGET_LUFS = -16.5
CATALOGUE_GAIN_DB = {"ingame0": 20 * np.log10(0.45)}
PEAK_CEILING_DB = -2.0  # headroom for the encoder's overshoot
VORBIS_QUALITY = "1"
DRUM_RAMP = 0.0015


def mtof(m):
    return 440.0 * 2 ** ((m - 69) / 12)


# ---------------------------------------------------------------- instruments

def adsr(n, a, d, s, r, gate):
    t = np.arange(n) / SR
    e = np.where(t < a, t / max(a, 1e-5), s + (1 - s) * np.exp(-(t - a) / max(d, 1e-5)))
    rel = t > gate
    e = np.where(rel, e * np.exp(-(t - gate) / max(r, 1e-5)), e)
    return e


def additive(f, n, amps, decays=None, detune=0.0, phase=0.0):
    t = np.arange(n) / SR
    out = np.zeros(n)
    for k, a in enumerate(amps, start=1):
        fk = f * k * (1 + detune)
        if fk > SR / 2.2:
            break
        p = np.sin(2 * np.pi * fk * t + phase * k)
        if decays is not None:
            p *= np.exp(-t * decays[k - 1])
        out += a * p
    return out


def inst_bell(f, dur, vel):
    n = int((dur + 1.6) * SR)
    t = np.arange(n) / SR
    out = np.zeros(n)
    for ratio, a, dk in ((1.0, 1.0, 1.6), (2.0, 0.35, 2.6), (3.0, 0.12, 4.0), (4.2, 0.08, 6.0), (5.4, 0.03, 8.0)):
        out += a * np.sin(2 * np.pi * f * ratio * t) * np.exp(-t * dk)
    return vel * out * np.minimum(t / 0.003, 1) * 0.5


def inst_pluck(f, dur, vel, bright=1.0):
    n = int((dur + 0.5) * SR)
    amps = [1 / k ** (1.3 / bright) for k in range(1, 14)]
    decays = [4 + k * 2.2 / bright for k in range(1, 14)]
    x = additive(f, n, amps, decays)
    e = adsr(n, 0.004, 0.25, 0.35, 0.08, dur)
    return vel * x * e * 0.35


def inst_square_lead(f, dur, vel):
    n = int((dur + 0.3) * SR)
    t = np.arange(n) / SR
    vib = 1 + 0.006 * np.sin(2 * np.pi * 5.5 * t) * np.minimum(t / 0.3, 1)
    ph = 2 * np.pi * f * np.cumsum(vib) / SR
    x = sum((1 / k) * np.sin(k * ph) * np.exp(-t * k * 0.6) for k in range(1, 12, 2))
    e = adsr(n, 0.006, 0.2, 0.55, 0.06, dur)
    return vel * x * e * 0.22


def inst_pad(f, dur, vel):
    n = int((dur + 1.2) * SR)
    amps = [1 / k ** 1.6 for k in range(1, 10)]
    x = (additive(f, n, amps, detune=-0.003) + additive(f, n, amps, detune=0.003, phase=1.3)
         + 0.6 * additive(f * 2, n, amps[:4], detune=0.001, phase=0.7))
    t = np.arange(n) / SR
    x *= 1 + 0.15 * np.sin(2 * np.pi * 0.4 * t)
    e = adsr(n, 0.6, 1.0, 0.8, 0.7, dur)
    return vel * x * e * 0.09


def inst_ep(f, dur, vel):
    """Soft electric-piano-like chord voice."""
    n = int((dur + 0.8) * SR)
    t = np.arange(n) / SR
    mod = np.sin(2 * np.pi * f * t) * 1.2 * np.exp(-t * 5)
    x = np.sin(2 * np.pi * f * t + mod) + 0.2 * np.sin(2 * np.pi * 2 * f * t) * np.exp(-t * 3)
    e = adsr(n, 0.005, 0.6, 0.4, 0.15, dur)
    return vel * x * e * 0.16


def inst_bass(f, dur, vel, pluck=0.5):
    n = int((dur + 0.15) * SR)
    t = np.arange(n) / SR
    x = np.sin(2 * np.pi * f * t) + 0.35 * np.sin(4 * np.pi * f * t) * np.exp(-t * 8 * pluck) \
        + 0.18 * np.sin(6 * np.pi * f * t) * np.exp(-t * 14 * pluck)
    e = adsr(n, 0.006, 0.3, 0.7, 0.04, dur)
    return vel * x * e * 0.42


def noise(n, seed):
    return np.random.default_rng(seed).standard_normal(n)


def inst_kick(vel):
    n = int(0.35 * SR)
    t = np.arange(n) / SR
    f = 48 + 110 * np.exp(-t * 28)
    ph = 2 * np.pi * np.cumsum(f) / SR
    x = np.sin(ph) * np.exp(-t * 9) + 0.3 * noise(n, 1) * np.exp(-t * 300) * 0.3
    return vel * x * 0.8


def inst_snare(vel):
    n = int(0.3 * SR)
    t = np.arange(n) / SR
    nz = np.diff(noise(n + 1, 2))
    x = 0.55 * nz * np.exp(-t * 18) + 0.6 * np.sin(2 * np.pi * 190 * t) * np.exp(-t * 28)
    return vel * x * 0.38


def inst_hat(vel, open_=False):
    n = int((0.25 if open_ else 0.06) * SR)
    t = np.arange(n) / SR
    nz = np.diff(np.diff(noise(n + 2, 3)))
    x = nz * np.exp(-t * (12 if open_ else 70))
    return vel * x * 0.07


def inst_knock(vel):
    """A muted wooden knock: two damped tones, no noise, so nothing wide-band."""
    n = int(0.12 * SR)
    t = np.arange(n) / SR
    x = np.sin(2 * np.pi * 620 * t) * np.exp(-t * 45) + 0.4 * np.sin(2 * np.pi * 1130 * t) * np.exp(-t * 70)
    return vel * x * 0.3


# ---------------------------------------------------------------- track

class Track:
    def __init__(self, bpm, bars, beats_per_bar=4):
        spb = SR * 60 / bpm
        assert abs(spb - round(spb)) < 1e-9, "beat must be a whole number of samples"
        self.spb = int(round(spb))
        self.bar = self.spb * beats_per_bar
        self.bpb = beats_per_bar
        self.n = self.bar * bars
        self.bars = bars
        self.buf = np.zeros((2, self.n))
        self.send = np.zeros((2, self.n))  # reverb send

    def add(self, beat, x, pan=0.0, rev=0.25):
        """Add x at beat (from the track start); what rings past the end wraps to the start."""
        i = int(round(beat * self.spb)) % self.n
        gl, gr = np.cos((pan + 1) * np.pi / 4), np.sin((pan + 1) * np.pi / 4)
        pos = 0
        while pos < len(x):
            j = (i + pos) % self.n
            m = min(len(x) - pos, self.n - j)
            seg = x[pos:pos + m]
            self.buf[0, j:j + m] += gl * seg
            self.buf[1, j:j + m] += gr * seg
            self.send[0, j:j + m] += gl * rev * seg
            self.send[1, j:j + m] += gr * rev * seg
            pos += m

    def note(self, inst, beat, midi, beats, vel=0.8, pan=0.0, rev=0.25, **kw):
        dur = beats * self.spb / SR
        self.add(beat, inst(mtof(midi), dur, vel, **kw), pan, rev)

    def render(self, room=2.2):
        # circular convolution with a decaying-noise room: the tail wraps to the start too
        out = self.buf.copy()
        L = self.n
        for ch in range(2):
            m = int(room * SR)
            t = np.arange(m) / SR
            ir = noise(m, 11 + ch) * np.exp(-t * 6.9 / room)
            ir[: int(0.012 * SR)] = 0
            ir = ir / np.sqrt(np.sum(ir ** 2)) * 0.9
            h = np.zeros(L)
            h[:m] = ir
            # a gentle high cut on the reverb: average neighbours a few times
            for _ in range(3):
                h = 0.5 * (h + np.roll(h, 1))
            wet = np.fft.irfft(np.fft.rfft(self.send[ch]) * np.fft.rfft(h), L)
            out[ch] += wet
        return out


# ---------------------------------------------------------------- composition helpers

NOTE = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6, "Gb": 6, "G": 7,
        "G#": 8, "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11}
QUAL = {"": (0, 4, 7), "m": (0, 3, 7), "maj7": (0, 4, 7, 11), "m7": (0, 3, 7, 10), "7": (0, 4, 7, 10),
        "sus4": (0, 5, 7), "7sus4": (0, 5, 7, 10), "6": (0, 4, 7, 9), "add9": (0, 4, 7, 14), "m9": (0, 3, 7, 10, 14)}


def chord(name):
    root = name[:2] if len(name) > 1 and name[1] in "#b" else name[:1]
    return NOTE[root], QUAL[name[len(root):]]


def chord_tones(name, lo, hi):
    r, q = chord(name)
    pcs = {(r + i) % 12 for i in q}
    return [m for m in range(lo, hi + 1) if m % 12 in pcs]


def voicing(name, center=60, size=4):
    r, q = chord(name)
    notes = sorted({(r + i) % 12 for i in q})
    out = []
    for pc in notes:
        m = pc + 12 * ((center - pc) // 12)
        if m < center - 6:
            m += 12
        out.append(m)
    return sorted(out)[:size]


def bass_root(name, lo=36):
    r, _ = chord(name)
    m = r + 12 * ((lo - r) // 12)
    return m if m >= lo else m + 12


def melody(chords, scale, rng, lo, hi, rhythms, structure, end_on_root=True):
    """Notes (beat, midi, beats) over a progression of one chord per bar.

    rhythms: 2-bar patterns of (beat, length); structure: a pattern index per 2-bar phrase. A
    pattern that comes back over the same chords comes back with the same pitches.
    """
    scale_pcs = set(scale)
    pitches = [m for m in range(lo, hi + 1) if m % 12 in scale_pcs]
    memo = {}
    out = []
    prev = pitches[len(pitches) // 2]
    for ph, pat in enumerate(structure):
        bar0 = ph * 2
        key = (pat, tuple(chords[bar0:bar0 + 2]))
        last_phrase_of_4 = (ph % 2 == 1)
        if key in memo and not (last_phrase_of_4 and rng.random() < 0.5):
            notes = memo[key]
        else:
            notes = []
            p = prev
            rhythm = rhythms[pat]
            for idx, (b, ln) in enumerate(rhythm):
                bar = bar0 + int(b // 4)
                ch = chords[bar % len(chords)]
                strong = (b % 2 == 0) or ln >= 1.5
                cands = chord_tones(ch, lo, hi) if strong else pitches
                if end_on_root and last_phrase_of_4 and idx == len(rhythm) - 1:
                    r, _ = chord(ch)
                    cands = [m for m in cands if m % 12 == r] or cands
                near = [c for c in cands if abs(c - p) <= 7]  # no leaps wider than a fifth
                cands = near or cands
                w = np.array([1.0 / (1 + abs(c - p)) ** 2.0 * (0.04 if c == p else 1.0) for c in cands])
                # keep the line in the middle of its range
                w *= np.array([1.0 / (1 + abs(c - (lo + hi) / 2) / 8) for c in cands])
                p = cands[rng.choice(len(cands), p=w / w.sum())]
                notes.append((b, p, ln))
            memo[key] = notes
        for b, p, ln in notes:
            out.append((bar0 * 4 + b, p, ln))
        prev = notes[-1][1]
    return out


def drum_bar(trk, bar, pattern, inst_map, humanise=0.0, rng=None):
    """pattern: dict name -> 16-step string; x = hit, o = soft hit, X = accent."""
    for name, steps in pattern.items():
        for i, c in enumerate(steps):
            if c in "xXo":
                vel = {"x": 0.75, "X": 1.0, "o": 0.4}[c]
                beat = bar * 4 + i / 4
                inst, pan, rev = inst_map[name]
                x = inst(vel)
                if beat * trk.spb + len(x) > trk.n:
                    continue  # it would ring across the loop point
                n = int(DRUM_RAMP * SR)
                x[:n] *= np.linspace(0, 1, n, endpoint=False)
                trk.add(beat, x, pan, rev)


# ---------------------------------------------------------------- tracks

def main_menu():
    trk = Track(80, 16)
    prog = ["Dmaj7", "Bm7", "Gmaj7", "A7sus4"] * 2 + ["Em7", "F#m7", "Gmaj7", "A7"] + \
           ["Dmaj7", "Bm7", "Em7", "A7sus4"]
    rng = np.random.default_rng(21)
    D_major = [2, 4, 6, 7, 9, 11, 1]
    for bar, ch in enumerate(prog):
        for m in voicing(ch, 62, 4):
            trk.note(inst_pad, bar * 4, m, 4.2, 0.7, pan=rng.uniform(-0.5, 0.5), rev=0.5)
        r = bass_root(ch, 38)
        trk.note(inst_bass, bar * 4, r, 2.6, 0.8, pan=0, rev=0.1, pluck=0.3)
        trk.note(inst_bass, bar * 4 + 2.5, r + (7 if r + 7 <= 52 else -5), 1.4, 0.55, pan=0, rev=0.1, pluck=0.3)
        # dreamy music-box arpeggio
        arp = voicing(ch, 74, 4)
        seq = [arp[0], arp[1], arp[2], arp[3 % len(arp)], arp[2], arp[1], arp[2], arp[3 % len(arp)]]
        for i, m in enumerate(seq):
            trk.note(inst_bell, bar * 4 + i * 0.5, m, 0.5, 0.16 + 0.05 * (i % 2 == 0), pan=0.35, rev=0.6)
    rhythms = [[(0, 1.5), (1.5, 0.5), (2, 1), (3, 1), (4, 3), (7, 1)],
               [(0, 1), (1, 1), (2, 1.5), (3.5, 0.5), (4, 2), (6, 2)],
               [(0, 0.5), (0.5, 0.5), (1, 1), (2, 2), (4, 1), (5, 1), (6, 2)],
               [(0, 2), (2, 1), (3, 1), (4, 4)]]
    mel = melody(prog, D_major, rng, 69, 86, rhythms, [0, 1, 0, 3, 2, 1, 0, 3])
    for b, m, ln in mel:
        trk.note(inst_bell, b, m, ln, 0.55, pan=-0.15, rev=0.45)
    # No steady tick: a soft kick and, every other bar, a muted knock, under the pads
    for bar in range(16):
        pat = {"kick": "x.......o.......", "knock": "........o......." if bar % 2 else ""}
        drum_bar(trk, bar, pat, {"kick": (lambda v: inst_kick(v * 0.55), 0, 0.05),
                                 "knock": (inst_knock, -0.2, 0.5)})
    return trk.render(room=2.8)


def bouncy(bpm, key_prog, seed, lead, stab_inst, kick_pat, snare_pat, hat_pat, scale, lead_range, bass_oct=36,
           structure=None):
    bars = len(key_prog)
    trk = Track(bpm, bars)
    rng = np.random.default_rng(seed)
    for bar, ch in enumerate(key_prog):
        r = bass_root(ch, bass_oct)
        # octave-bouncing bass on the eighths
        for i in range(8):
            m = r + (12 if i % 2 else 0)
            if i == 7 and bar % 2 == 1:
                m = r + 7
            trk.note(inst_bass, bar * 4 + i * 0.5, m, 0.42, 0.8 if i % 2 == 0 else 0.6, pan=0, rev=0.05, pluck=1.0)
        # off-beat chord stabs
        for i in range(4):
            for m in voicing(ch, 64, 3):
                trk.note(stab_inst, bar * 4 + i + 0.5, m, 0.3, 0.35, pan=0.3, rev=0.25)
        for m in voicing(ch, 58, 3):
            trk.note(inst_pad, bar * 4, m, 4.1, 0.35, pan=-0.3, rev=0.4)
    rhythms = [[(0, 0.5), (0.5, 0.5), (1, 1), (2, 0.5), (2.5, 0.5), (3, 1), (4, 0.5), (4.5, 0.5), (5, 0.5),
                (5.5, 0.5), (6, 2)],
               [(0, 1), (1.5, 0.5), (2, 1), (3, 0.5), (3.5, 0.5), (4, 1.5), (5.5, 0.5), (6, 1), (7, 1)],
               [(0, 0.5), (0.5, 0.5), (1, 0.5), (1.5, 0.5), (2, 1), (3, 1), (4, 0.5), (4.5, 1), (5.5, 0.5),
                (6, 1.5)],
               [(0, 1.5), (1.5, 0.5), (2, 0.5), (2.5, 0.5), (3, 1), (4, 3)]]
    structure = structure or [0, 1, 0, 3, 2, 1, 2, 3, 0, 1, 0, 3]
    mel = melody(key_prog, scale, rng, lead_range[0], lead_range[1], rhythms, structure[: bars // 2])
    for b, m, ln in mel:
        trk.note(lead, b, m, ln * 0.9, 0.7, pan=-0.1, rev=0.3)
    for bar in range(bars):
        fill = bar % 8 == 7
        pat = {"kick": kick_pat, "snare": snare_pat if not fill else snare_pat[:12] + "xoxx",
               "hat": hat_pat, "ohat": "..x...x...x...x." if bar % 2 else "......x.......x."}
        drum_bar(trk, bar, pat, {"kick": (inst_kick, 0, 0.05), "snare": (inst_snare, 0.05, 0.3),
                                 "hat": (inst_hat, 0.35, 0.1), "ohat": (lambda v: inst_hat(v * 0.5, True), -0.3, 0.2)})
    return trk.render(room=1.6)


def ingame0():
    prog = ["C", "Am", "F", "G", "C", "Em", "F", "G", "F", "G", "Em", "Am", "Dm", "G", "C", "G7",
            "C", "Am", "F", "G", "F", "G", "C", "C"]
    C_major = [0, 2, 4, 5, 7, 9, 11]
    return bouncy(120, prog, 5, lambda f, d, v: inst_pluck(f, d, v, 1.3), inst_ep,
                  "x.......x.x.....", "....x.......x...", "x.x.x.x.x.x.x.xo", C_major, (67, 84))


def ingame1():
    prog = ["F", "C", "Dm", "Bb", "F", "C", "Bb", "C", "Dm", "Bb", "F", "C", "Gm", "Bb", "C", "C7",
            "F", "C", "Dm", "Bb", "Gm", "C", "F", "F"]
    F_major = [5, 7, 9, 10, 0, 2, 4]
    return bouncy(126, prog, 9, inst_square_lead, lambda f, d, v: inst_pluck(f, d, v, 0.8),
                  "x.....x...x.....", "....x.......x..o", "xoxoxoxoxoxoxoxx", F_major, (65, 82), bass_oct=33,
                  structure=[2, 0, 2, 3, 1, 0, 1, 3, 2, 0, 2, 3])


TRACKS = {"main_menu": main_menu, "ingame0": ingame0, "ingame1": ingame1}


def finish(name, x):
    """To the track's loudness under the ceiling: a soft limiter driven just as hard as needed."""
    x = x - x.mean(axis=1, keepdims=True)
    x = x / np.max(np.abs(x))
    target = TARGET_LUFS - CATALOGUE_GAIN_DB.get(name, 20 * np.log10(0.8)) + 20 * np.log10(0.8)
    ceiling = 10 ** (PEAK_CEILING_DB / 20)
    lo, hi = 0.05, 8.0
    for _ in range(30):
        drive = (lo + hi) / 2
        y = ceiling * np.tanh(drive * x) / np.tanh(drive)
        lo, hi = (drive, hi) if loudness.integrated(y.T) < target else (lo, drive)
    y = ceiling * np.tanh(hi * x) / np.tanh(hi)
    y = y * 10 ** ((target - loudness.integrated(y.T)) / 20)
    assert np.max(np.abs(y)) <= ceiling * 1.01, name + " cannot reach its loudness under the ceiling"
    return y


def write_wav(path, x):
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(np.clip(np.round(x.T * 32767), -32767, 32767).astype("<i2").tobytes())


def encode(wav, out, quality):
    subprocess.run(["oggenc", "-Q", "-q", quality, "-s", "4242", "-o", out, wav], check=True)
    return audio_levels.read_ogg(out)


def encoding_figures(x, y, path):
    """kbit/s; loudness decoded; the level above 12 kHz in the source and in the decoded track, in dB
    under the whole source's (what a lower quality gives up first)."""
    x = x.T[:len(y)]
    hi = np.fft.rfftfreq(len(x), 1 / SR) >= 12000

    def share(z):
        s = np.fft.rfft(z.mean(axis=1))
        return 10 * np.log10(np.sum(np.abs(s[hi]) ** 2) / np.sum(np.abs(np.fft.rfft(x.mean(axis=1))) ** 2))

    return os.path.getsize(path) * 8 / (len(y) / SR) / 1000, loudness.integrated(y), share(x), share(y)


def main():
    ap = argparse.ArgumentParser(description="Renders the music tracks into Audio/Music.")
    ap.add_argument("names", nargs="*", help="tracks to make (all by default)")
    ap.add_argument("--compare-quality", metavar="Q",
                    help="also encode each track at Vorbis quality Q (not kept) and set the figures side by side")
    a = ap.parse_args()
    for name in a.names or list(TRACKS):
        x = finish(name, TRACKS[name]())
        out = os.path.join(ROOT, "Audio/Music", name + ".ogg")
        os.makedirs(os.path.dirname(out), exist_ok=True)
        with tempfile.TemporaryDirectory() as tmp:
            wav = os.path.join(tmp, name + ".wav")
            write_wav(wav, x)
            y = encode(wav, out, VORBIS_QUALITY)
            runs = [(VORBIS_QUALITY, y, out)]
            if a.compare_quality:
                other = os.path.join(tmp, "other.ogg")
                runs.append((a.compare_quality, encode(wav, other, a.compare_quality), other))
            bars, jump, p99, rise, bar_rise = audio_levels.seam(name, y)
            print("%s: %.2f bars, %.2f LUFS decoded; loop seam step %.4f (inside: p99 %.4f), rise %.1f dB "
                  "(bar lines: %.1f dB)" % (name, bars, loudness.integrated(y), jump, p99, rise, bar_rise))
            for q, z, path in runs:
                kbps, lu, src_hf, hf = encoding_figures(x, z, path)
                print("  quality %s: %.0f kbit/s, %.2f LUFS, above 12 kHz %.1f dB (source %.1f dB)" %
                      (q, kbps, lu, hf, src_hf))


if __name__ == "__main__":
    main()
