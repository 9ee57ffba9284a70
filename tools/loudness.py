"""Loudness as ITU-R BS.1770-4 / EBU R128 defines it, in numpy: K-weighting, 400 ms blocks every
100 ms, the absolute gate at -70 LUFS and the relative gate 10 LU under the first pass. Shared by
the sound and music generators (which aim at a loudness) and tools/audio_levels.py (which reports
it), so all three measure alike.

A mono effect is measured as the mixer plays it, on both channels of the stereo device. An effect
shorter than a block is measured over one block of silence around it, as it is heard alone.
"""
import numpy as np

SR = 44100
BLOCK, STEP = 0.4, 0.1


def _shelf(rate):
    # libebur128's derivation of the standard's two stages at any sample rate
    f0, g, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = np.tan(np.pi * f0 / rate)
    vh, vb = 10 ** (g / 20), 10 ** (g / 20 * 0.4996667741545416)
    a0 = 1 + k / q + k * k
    b = np.array([vh + vb * k / q + k * k, 2 * (k * k - vh), vh - vb * k / q + k * k]) / a0
    a = np.array([1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0])
    return b, a


def _highpass(rate):
    f0, q = 38.13547087602444, 0.5003270373238773
    k = np.tan(np.pi * f0 / rate)
    a0 = 1 + k / q + k * k
    return np.array([1.0, -2.0, 1.0]), np.array([1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0])


def k_weight(x, rate=SR):
    """x: (frames, channels). Filtered through the two stages' exact frequency response; the
    half second of padding holds the stages' ringing, so the circular FFT equals the recursion."""
    n = len(x) + int(0.5 * rate)
    nfft = 1 << (n - 1).bit_length()
    z = np.exp(-1j * np.pi * np.arange(nfft // 2 + 1) / (nfft // 2))
    h = np.ones_like(z)
    for b, a in (_shelf(rate), _highpass(rate)):
        h *= (b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z)
    spec = np.fft.rfft(x, nfft, axis=0) * h[:, None]
    return np.fft.irfft(spec, nfft, axis=0)[:len(x)]


def as_played(x):
    """(frames, channels) with a mono sound on both channels, as the stereo device plays it."""
    x = np.asarray(x, dtype=float)
    if x.ndim == 1:
        x = x[:, None]
    return np.repeat(x, 2, axis=1) if x.shape[1] == 1 else x


def block_powers(x, rate=SR, block=BLOCK):
    """Mean square of the K-weighted signal, summed over channels, per block (STEP apart)."""
    x = as_played(x)
    nb, ns = int(block * rate), int(STEP * rate)
    if len(x) < nb:
        x = np.concatenate([x, np.zeros((nb - len(x), x.shape[1]))])
    y = k_weight(x, rate)
    c = np.concatenate([[0.0], np.cumsum(np.sum(y * y, axis=1))])
    starts = np.arange(0, len(y) - nb + 1, ns)
    return (c[starts + nb] - c[starts]) / nb


def lufs(power):
    return -0.691 + 10 * np.log10(np.maximum(power, 1e-20))


def integrated(x, rate=SR):
    """Gated integrated loudness in LUFS."""
    p = block_powers(x, rate)
    p = p[lufs(p) > -70]
    if len(p) == 0:
        return -np.inf
    p = p[lufs(p) > lufs(np.mean(p)) - 10]
    return float(lufs(np.mean(p)))


def momentary_max(x, rate=SR):
    """The loudest 400 ms, in LUFS: how loud a moment is."""
    return float(lufs(np.max(block_powers(x, rate))))


def short_term(x, rate=SR):
    """Loudness of 3 s windows every 100 ms, in LUFS."""
    return lufs(block_powers(x, rate, 3.0))


def peak_db(x):
    return float(20 * np.log10(max(np.max(np.abs(x)), 1e-9)))
