"""Instrument voices and loop rendering for the music and the effects.

Everything is rendered into a circular buffer the length of the loop: a note
that rings past the end continues at the start, and reverb and filters are
applied by FFT, which is circular too. The last sample therefore flows into
the first exactly as any two neighbouring samples do, and the loop has no seam.
"""
import math

import numpy as np

SR = 44100


def hz(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def _t(dur):
    return np.arange(int(dur * SR)) / SR


def env_adsr(n, a, d, s, r, hold):
    """Attack, decay to sustain level s, hold for `hold` seconds total, release."""
    out = np.zeros(n)
    t = np.arange(n) / SR
    att = t < a
    out[att] = t[att] / max(a, 1e-6)
    dec = (t >= a) & (t < a + d)
    out[dec] = 1 - (1 - s) * (t[dec] - a) / max(d, 1e-6)
    sus = (t >= a + d) & (t < hold)
    out[sus] = s
    rel = t >= hold
    lvl = s if hold >= a + d else 1.0
    out[rel] = lvl * np.exp(-(t[rel] - hold) / max(r, 1e-6) * 4.0)
    return out


def fade_edges(x, ms=3.0):
    n = min(len(x) // 2, int(SR * ms / 1000))
    if n > 0:
        w = np.linspace(0, 1, n)
        x[:n] *= w
        x[-n:] *= w[::-1]
    return x


def additive(f, dur, amps, decays, ratios=None, detune=0.0, vib=(0, 0, 0), phase_rng=None):
    t = _t(dur)
    out = np.zeros_like(t)
    if ratios is None:
        ratios = [k + 1 for k in range(len(amps))]
    vib_rate, vib_depth, vib_delay = vib
    mod = 0.0
    if vib_depth:
        ramp = np.clip((t - vib_delay) / 0.3, 0, 1)
        mod = vib_depth * ramp * np.sin(2 * math.pi * vib_rate * t)
    for k, (a, d, r) in enumerate(zip(amps, decays, ratios)):
        fk = f * r * (1 + detune * (k % 3 - 1))
        if fk > 16000:
            continue
        ph = 0.0 if phase_rng is None else phase_rng.uniform(0, 2 * math.pi)
        if vib_depth:
            phase = 2 * math.pi * np.cumsum(fk * (1 + mod)) / SR + ph
        else:
            phase = 2 * math.pi * fk * t + ph
        out += a * np.exp(-t * d) * np.sin(phase)
    return out


def pluck(f, dur=1.2, bright=1.0, decay=3.0):
    """Plucked string (koto, banjo): harmonics that die faster the higher they are."""
    n = 14
    amps = [(1.0 / (k + 1) ** 1.05) * abs(math.sin(math.pi * (k + 1) * 0.18)) * (bright ** k if k else 1)
            for k in range(n)]
    decays = [decay * (1 + 0.45 * k ** 1.25) for k in range(n)]
    x = additive(f, dur, amps, decays)
    x[: int(0.002 * SR)] *= np.linspace(0, 1, int(0.002 * SR))
    return fade_edges(x, 8) * 0.55


def bell(f, dur=2.5, decay=1.6):
    ratios = [1.0, 2.0, 3.0, 4.17, 5.43, 6.8]
    amps = [1.0, 0.55, 0.3, 0.22, 0.14, 0.08]
    decays = [decay, decay * 1.6, decay * 2.4, decay * 3.2, decay * 4.5, decay * 6]
    x = additive(f, dur, amps, decays, ratios)
    x[: int(0.001 * SR)] *= np.linspace(0, 1, int(0.001 * SR))
    return fade_edges(x, 20) * 0.45


def marimba(f, dur=1.2):
    x = additive(f, dur, [1.0, 0.35, 0.06], [4.5, 12, 30], [1.0, 3.93, 9.2])
    x[: int(0.002 * SR)] *= np.linspace(0, 1, int(0.002 * SR))
    return fade_edges(x, 10) * 0.6


def steeldrum(f, dur=1.4):
    t = _t(dur)
    glide = 1 + 0.02 * np.exp(-t * 30)
    out = np.zeros_like(t)
    for r, a, d in ((1.0, 1.0, 2.6), (2.0, 0.5, 3.5), (3.0, 0.22, 5), (4.02, 0.16, 7), (5.1, 0.06, 9)):
        out += a * np.exp(-t * d) * np.sin(2 * math.pi * np.cumsum(f * r * glide) / SR)
    out[: int(0.003 * SR)] *= np.linspace(0, 1, int(0.003 * SR))
    return fade_edges(out, 10) * 0.5


def flute(f, dur, rng, breath=0.05):
    """Breathy wind voice (shakuhachi, night flute) with delayed vibrato."""
    total = dur + 0.25
    x = additive(f, total, [1.0, 0.28, 0.1, 0.04], [0, 0, 0, 0], vib=(5.0, 0.006, 0.18))
    n = len(x)
    noise = rng.standard_normal(n)
    k = max(1, int(SR / (f * 1.5)))
    noise = np.convolve(noise, np.ones(k) / k, mode="same")
    x += breath * 3 * noise * np.sin(2 * math.pi * f * np.arange(n) / SR)
    e = env_adsr(n, 0.07, 0.1, 0.8, 0.25, dur)
    return fade_edges(x * e, 5) * 0.4


def fiddle(f, dur, rng):
    total = dur + 0.2
    n = 10
    amps = [1.0 / (k + 1) ** 1.35 for k in range(n)]
    x = additive(f, total, amps, [0] * n, vib=(5.6, 0.008, 0.12), phase_rng=rng)
    e = env_adsr(len(x), 0.04, 0.08, 0.75, 0.18, dur)
    return fade_edges(x * e, 5) * 0.28


def pad(f, dur, rng, bright=0.5):
    total = dur + 0.9
    n = 7
    out = np.zeros(int(total * SR))
    for det in (-0.004, 0.0, 0.0045):
        amps = [bright ** k / (k + 1) for k in range(n)]
        out += additive(f * (1 + det), total, amps, [0] * n, phase_rng=rng)[: len(out)]
    e = env_adsr(len(out), 0.45, 0.3, 0.85, 0.7, dur)
    return fade_edges(out * e, 5) * 0.16


def bass(f, dur, decay=2.5):
    total = dur + 0.15
    x = additive(f, total, [1.0, 0.35, 0.12, 0.05], [decay, decay * 1.5, decay * 2, decay * 3])
    e = env_adsr(len(x), 0.006, 0.05, 1.0, 0.08, dur)
    return fade_edges(x * e, 4) * 0.6


def kick(gain=1.0):
    t = _t(0.35)
    f = 45 + 80 * np.exp(-t * 30)
    x = np.sin(2 * math.pi * np.cumsum(f) / SR) * np.exp(-t * 9)
    return fade_edges(x, 3) * gain


def taiko(rng, gain=1.0):
    t = _t(0.6)
    f = 62 + 50 * np.exp(-t * 18)
    x = np.sin(2 * math.pi * np.cumsum(f) / SR) * np.exp(-t * 6)
    nz = rng.standard_normal(len(t)) * np.exp(-t * 40) * 0.25
    nz = np.convolve(nz, np.ones(12) / 12, mode="same")
    return fade_edges(x + nz, 3) * gain


def woodblock(f=880, gain=1.0):
    t = _t(0.12)
    x = (np.sin(2 * math.pi * f * t) + 0.5 * np.sin(2 * math.pi * f * 1.92 * t)) * np.exp(-t * 45)
    return fade_edges(x, 1) * 0.5 * gain


def shaker(rng, dur=0.07, gain=1.0):
    t = _t(dur)
    nz = np.diff(rng.standard_normal(len(t) + 1))
    e = np.minimum(t / 0.01, 1) * np.exp(-t * 40)
    return fade_edges(nz * e, 1) * 0.12 * gain


def brush(rng, gain=1.0):
    t = _t(0.2)
    nz = rng.standard_normal(len(t))
    nz = nz - np.convolve(nz, np.ones(6) / 6, mode="same")
    x = nz * np.exp(-t * 18) * 0.3 + 0.3 * np.sin(2 * math.pi * 190 * t) * np.exp(-t * 30)
    return fade_edges(x, 1) * gain


def sleigh(rng, gain=1.0):
    t = _t(0.25)
    out = np.zeros_like(t)
    for _ in range(7):
        f = rng.uniform(4200, 8200)
        off = int(rng.uniform(0, 0.025) * SR)
        seg = np.sin(2 * math.pi * f * t[: len(t) - off]) * np.exp(-t[: len(t) - off] * rng.uniform(18, 30))
        out[off:] += seg * rng.uniform(0.5, 1.0)
    nz = np.diff(rng.standard_normal(len(t) + 1)) * np.exp(-t * 35) * 0.3
    return fade_edges(out * 0.08 + nz * 0.1, 2) * gain


def cricket(rng, gain=1.0):
    t = _t(0.16)
    f = rng.uniform(4300, 4900)
    am = (np.sin(2 * math.pi * 28 * t) > 0.2).astype(float)
    am = np.convolve(am, np.ones(40) / 40, mode="same")
    return fade_edges(np.sin(2 * math.pi * f * t) * am * np.exp(-t * 4), 2) * 0.05 * gain


class Loop:
    """A stereo circular buffer of whole beats at a fixed tempo."""

    def __init__(self, bpm, beats):
        spb = SR * 60.0 / bpm
        if abs(spb - round(spb)) > 1e-9:
            raise ValueError("tempo %s does not give a whole number of samples per beat" % bpm)
        self.spb = int(round(spb))
        self.n = self.spb * beats
        self.buf = {}

    def bus(self, name):
        if name not in self.buf:
            self.buf[name] = np.zeros((2, self.n))
        return self.buf[name]

    def add(self, beat, x, pan=0.0, gain=1.0, bus="dry"):
        """Add mono x at a beat position (fractions allowed), wrapping round the loop end."""
        b = self.bus(bus)
        start = int(round(beat * self.spb)) % self.n
        x = x[: self.n] * gain
        lg = math.cos((pan + 1) * math.pi / 4) * math.sqrt(2)
        rg = math.sin((pan + 1) * math.pi / 4) * math.sqrt(2)
        end = start + len(x)
        first = min(end, self.n) - start
        for ch, g in ((0, lg), (1, rg)):
            b[ch, start:start + first] += x[:first] * g
            if end > self.n:
                b[ch, : end - self.n] += x[first:] * g

    def add_stereo(self, xs, gain=1.0, bus="dry"):
        b = self.bus(bus)
        b += xs[:, : self.n] * gain


def circular_filter(x, lo=None, hi=None):
    """Zero-phase band limit by FFT; circular, so a loop stays a loop."""
    n = x.shape[-1]
    X = np.fft.rfft(x, axis=-1)
    f = np.fft.rfftfreq(n, 1.0 / SR)
    g = np.ones_like(f)
    if lo:
        g *= 1.0 / np.sqrt(1 + (lo / np.maximum(f, 1e-3)) ** 4)
    if hi:
        g *= 1.0 / np.sqrt(1 + (f / hi) ** 4)
    return np.fft.irfft(X * g, n=n, axis=-1)


def circular_reverb(x, rng, seconds=1.8, damp=6000.0):
    """Convolve with a decaying-noise room, wrapping the tail round the loop."""
    n = x.shape[-1]
    m = int(seconds * SR)
    t = np.arange(m) / SR
    out = np.empty_like(x)
    for ch in range(x.shape[0]):
        ir = rng.standard_normal(m) * np.exp(-t * 6.9 / seconds)
        ir[: int(0.012 * SR)] = 0           # a little pre-delay
        ir = circular_filter(ir[None, :], hi=damp)[0]
        ir /= np.sqrt(np.sum(ir ** 2))
        full = np.zeros(n)
        full[:m] = ir
        out[ch] = np.fft.irfft(np.fft.rfft(x[ch]) * np.fft.rfft(full), n=n)
    return out


def periodic_noise(n, rng, lo, hi, channels=2):
    """Band-limited noise that repeats exactly every n samples."""
    x = rng.standard_normal((channels, n))
    return circular_filter(x, lo, hi)


def soft_limit(x, knee=0.6, ceiling=0.82):
    a = np.abs(x)
    over = a > knee
    y = x.copy()
    y[over] = np.sign(x[over]) * (knee + (ceiling - knee) * np.tanh((a[over] - knee) / (ceiling - knee)))
    return y


def rms_db(x):
    return 20 * math.log10(max(1e-12, math.sqrt(float(np.mean(np.square(x))))))


def master(x, target_db):
    """Remove rumble, set the level, and keep every peak under the ceiling."""
    x = circular_filter(x, lo=35.0)
    for _ in range(4):
        x = x * 10 ** ((target_db - rms_db(x)) / 20)
        x = soft_limit(x)
    return x
