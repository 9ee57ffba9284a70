#!/usr/bin/python3
"""Length, peak and RMS level of every sound and track under Audio/. For a track, also the step
across its loop seam (last frame to first) against the steps between neighbouring frames inside
it: a seam step no larger than the usual ones loops without a click.

Run: python3 tools/audio_levels.py   (needs oggdec from vorbis-tools)
"""
import glob
import os
import subprocess
import tempfile
import wave

import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def read_wav(path):
    with wave.open(path) as w:
        n, ch, rate = w.getnframes(), w.getnchannels(), w.getframerate()
        x = np.frombuffer(w.readframes(n), dtype="<i2").astype(float).reshape(-1, ch) / 32768
    return x, rate


def read_ogg(path):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "d.wav")
        subprocess.run(["oggdec", "-Q", "-o", wav, path], check=True)
        return read_wav(wav)


def db(v):
    return 20 * np.log10(max(v, 1e-9))


def main():
    print("%-20s %8s %8s %8s  %s" % ("file", "seconds", "peak dB", "RMS dB", "loop seam step (inside: p99, max)"))
    files = sorted(glob.glob(os.path.join(ROOT, "Audio/Sounds/*.wav")))
    files += sorted(glob.glob(os.path.join(ROOT, "Audio/Music/*.ogg")))
    for path in files:
        x, rate = read_ogg(path) if path.endswith(".ogg") else read_wav(path)
        peak = np.abs(x).max()
        rms = np.sqrt(np.mean(x ** 2))
        seam = ""
        if path.endswith(".ogg"):
            steps = np.abs(np.diff(x, axis=0)).max(axis=1)
            jump = np.abs(x[0] - x[-1]).max()
            seam = "%.4f (%.4f, %.4f)" % (jump, np.percentile(steps, 99), steps.max())
        print("%-20s %8.3f %8.2f %8.2f  %s" % (os.path.basename(path), len(x) / rate, db(peak), db(rms), seam))


if __name__ == "__main__":
    main()
