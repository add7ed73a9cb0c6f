"""Five looping background tracks and four effects, composed in code."""
import math

import numpy as np

from . import synth as S

MUSIC_RMS_DB = -19.0      # all five tracks sit at the same level
EFFECT_RMS_DB = -11.0     # effects sit clearly above the music


def chord_tones(root, quality):
    third = 3 if quality == "m" else 4
    return [root, root + third, root + 7]


def melody(rng, scale, progression, rhythm, start_note, beats_per_bar=4, end_on=None):
    """Notes (beat, midi, length) following chords on strong beats, steps elsewhere."""
    notes = []
    cur = start_note
    for bar, (root, q) in enumerate(progression):
        tones = chord_tones(root, q)
        for (off, length) in rhythm[bar % len(rhythm)]:
            beat = bar * beats_per_bar + off
            strong = abs(off - round(off)) < 1e-6 and int(round(off)) % 2 == 0
            cands = [m for m in range(cur - 7, cur + 8) if m % 12 in scale]
            if strong:
                ct = [m for m in cands if (m - tones[0]) % 12 in [(t - tones[0]) % 12 for t in tones]]
                cands = ct or cands
            weights = np.array([1.0 / (1 + abs(m - cur)) ** 1.3 for m in cands])
            weights[[i for i, m in enumerate(cands) if m == cur]] *= 0.35
            cur = int(rng.choice(cands, p=weights / weights.sum()))
            notes.append((beat, cur, length))
    if end_on is not None and notes:
        b, m, l = notes[-1]
        best = min((x for x in range(m - 7, m + 8) if x % 12 == end_on % 12), key=lambda x: abs(x - m))
        notes[-1] = (b, best, l)
    return notes


def phrase_form(rng, scale, prog, rhythm_a, rhythm_b, start, tonic, bars_per_phrase=4):
    """A A' B A form: the first phrase returns at the end, so the loop closes on it."""
    p = bars_per_phrase
    bpb = 4
    a = melody(rng, scale, prog[:p], rhythm_a, start)
    a2 = melody(rng, scale, prog[p:2 * p], rhythm_a, a[-1][1], end_on=tonic)
    b = melody(rng, scale, prog[2 * p:3 * p], rhythm_b, a2[-1][1] + 3)
    out = list(a)
    out += [(bt + p * bpb, m, l) for bt, m, l in a2]
    out += [(bt + 2 * p * bpb, m, l) for bt, m, l in b]
    # last phrase: the first one again, with its final note resolved
    last = [(bt + 3 * p * bpb, m, l) for bt, m, l in a]
    bt, m, l = last[-1]
    last[-1] = (bt, min((x for x in range(m - 7, m + 8) if x % 12 == tonic % 12), key=lambda x: abs(x - m)), l)
    return out + last


def _finish(loop, rng, wet=0.25, seconds=1.8, damp=6000):
    dry = loop.bus("dry")
    verb_in = loop.bus("verb")
    send = dry * 0.5 + verb_in
    wet_sig = S.circular_reverb(send, rng, seconds, damp) * wet
    return S.master(dry + verb_in + wet_sig, MUSIC_RMS_DB)


# --- tracks -------------------------------------------------------------------------

def bg_bamboo():
    """Bamboo grove: koto plucks, a breathy flute, woodblock and soft taiko. 105 bpm."""
    rng = np.random.default_rng(101)
    L = S.Loop(105, 64)
    scale = {2, 5, 7, 9, 0}            # D minor pentatonic: D F G A C
    prog = [(50, "m"), (53, ""), (48, ""), (50, "m")] * 2 + [(55, "m"), (53, ""), (48, ""), (57, "m")] + \
           [(50, "m"), (53, ""), (48, ""), (50, "m")]
    for bar, (root, q) in enumerate(prog):
        b0 = bar * 4
        # koto arpeggio
        tones = chord_tones(root + 12, q) + [root + 24]
        pattern = [0, 1, 2, 3, 2, 1, 2, 3]
        for k, idx in enumerate(pattern):
            L.add(b0 + k * 0.5, S.pluck(S.hz(tones[idx]), 1.4, 0.92, 3.2), pan=-0.35, gain=0.5 + 0.15 * (k % 2 == 0))
        # bass
        L.add(b0, S.bass(S.hz(root - 12), 1.6), gain=0.75)
        L.add(b0 + 2.5, S.bass(S.hz(root - 5), 0.6), gain=0.5)
        # percussion
        L.add(b0, S.taiko(rng, 0.9))
        L.add(b0 + 2, S.taiko(rng, 0.55))
        for k in (1, 3):
            L.add(b0 + k, S.woodblock(1050, 0.9), pan=0.4)
        L.add(b0 + 3.5, S.woodblock(1400, 0.5), pan=0.45)
        for k in range(8):
            L.add(b0 + k * 0.5 + 0.25, S.shaker(rng, gain=0.7), pan=0.2)
    ra = [[(0, 1.5), (1.5, 0.5), (2, 2)], [(0, 1), (1, 1), (2, 1), (3, 1)]]
    rb = [[(0, 3), (3, 1)], [(0, 0.5), (0.5, 0.5), (1, 1), (2, 2)]]
    for beat, m, ln in phrase_form(rng, scale, prog, ra, rb, 74, 62):
        L.add(beat, S.flute(S.hz(m), ln * L.spb / S.SR * 0.95, rng), pan=0.15, gain=0.9, bus="verb")
    return _finish(L, rng, wet=0.32, seconds=2.0)


def bg_country():
    """Country fair: rolling banjo, a bouncy bass, fiddle tune and brushed snare. 126 bpm."""
    rng = np.random.default_rng(202)
    L = S.Loop(126, 80)
    scale = {7, 9, 11, 0, 2, 4, 6}     # G major
    prog = [(55, ""), (55, ""), (48, ""), (55, ""), (55, ""), (50, ""), (55, ""), (50, ""),
            (48, ""), (55, ""), (50, ""), (55, ""), (48, ""), (55, ""), (50, ""), (55, ""),
            (55, ""), (48, ""), (50, ""), (55, "")]
    for bar, (root, q) in enumerate(prog):
        b0 = bar * 4
        t = chord_tones(root + 12, q)
        roll = [t[0], t[1], t[2] + 12, t[0] + 12, t[1], t[2] + 12, t[0] + 12, t[2]]
        for k, m in enumerate(roll):
            L.add(b0 + k * 0.5, S.pluck(S.hz(m + 12), 0.9, 1.0, 5.0), pan=-0.3, gain=0.38)
        # boom-chick: bass on 1 and 3 (root, fifth), chord stabs on 2 and 4
        L.add(b0, S.bass(S.hz(root - 12), 0.45, 4), gain=0.9)
        L.add(b0 + 2, S.bass(S.hz(root - 5), 0.45, 4), gain=0.8)
        for k in (1, 3):
            for m in t:
                L.add(b0 + k, S.pluck(S.hz(m), 0.35, 0.8, 9.0), pan=0.35, gain=0.22)
            L.add(b0 + k, S.brush(rng, 0.55), pan=0.1)
        L.add(b0, S.kick(0.7))
        L.add(b0 + 2, S.kick(0.55))
    ra = [[(0, 0.5), (0.5, 0.5), (1, 1), (2, 0.5), (2.5, 0.5), (3, 1)], [(0, 1.5), (1.5, 0.5), (2, 2)]]
    rb = [[(0, 1), (1, 0.5), (1.5, 0.5), (2, 1), (3, 1)], [(0, 2), (2, 1), (3, 1)]]
    notes = phrase_form(rng, scale, prog[:16], ra, rb, 74, 67)
    notes += [(bt + 64, m, l) for bt, m, l in notes[: len([n for n in notes if n[0] < 16])]]
    for beat, m, ln in notes:
        L.add(beat, S.fiddle(S.hz(m), ln * L.spb / S.SR * 0.9, rng), pan=0.2, gain=0.95, bus="verb")
    return _finish(L, rng, wet=0.18, seconds=1.2)


def bg_night():
    """Night garden: slow bells and pads, a low flute, crickets. 80 bpm."""
    rng = np.random.default_rng(303)
    L = S.Loop(80, 48)
    scale = {9, 0, 2, 4, 7}            # A minor pentatonic
    prog = [(57, "m"), (53, ""), (48, ""), (55, ""), (57, "m"), (53, ""), (50, "m"), (52, "m"),
            (53, ""), (48, ""), (55, ""), (57, "m")]
    for bar, (root, q) in enumerate(prog):
        b0 = bar * 4
        t = chord_tones(root, q)
        for m in t:
            L.add(b0, S.pad(S.hz(m), 4 * L.spb / S.SR, rng, 0.45), pan=0.0, gain=0.8)
        L.add(b0, S.bass(S.hz(root - 12), 2.6, 1.0), gain=0.55)
        arp = [t[0] + 12, t[2] + 12, t[1] + 24, t[2] + 12, t[0] + 24, t[2] + 12]
        for k, m in enumerate(arp):
            L.add(b0 + k * (4 / 6.0), S.bell(S.hz(m), 2.2, 1.9), pan=-0.4 + 0.16 * k, gain=0.32, bus="verb")
        L.add(b0 + 1, S.woodblock(520, 0.25), pan=-0.5)
        L.add(b0 + 3, S.woodblock(620, 0.2), pan=0.5)
    # crickets, scattered but fixed
    for k in range(70):
        L.add(rng.uniform(0, 48), S.cricket(rng, rng.uniform(0.5, 1.0)), pan=rng.uniform(-0.9, 0.9))
    ra = [[(0, 2), (2, 2)], [(0, 3), (3, 1)]]
    rb = [[(0, 1), (1, 1), (2, 2)], [(0, 4)]]
    prog16 = prog + prog[:4]
    notes = [n for n in phrase_form(rng, scale, prog16, ra, rb, 69, 69, 3) if n[0] < 48]
    for beat, m, ln in notes:
        L.add(beat, S.flute(S.hz(m), ln * L.spb / S.SR * 0.95, rng, 0.08), pan=0.2, gain=0.8, bus="verb")
    # a soft bed of air
    air = S.periodic_noise(L.n, rng, 200, 1500) * 0.012
    L.add_stereo(air)
    return _finish(L, rng, wet=0.45, seconds=2.8, damp=4500)


def bg_sea():
    """Seaside: rolling waves, steel drum melody, marimba chords and a shaker. 90 bpm."""
    rng = np.random.default_rng(404)
    L = S.Loop(90, 64)
    scale = {5, 7, 9, 10, 0, 2, 4}     # F major
    prog = [(53, ""), (58, ""), (48, ""), (53, ""), (50, "m"), (58, ""), (48, ""), (53, ""),
            (58, ""), (53, ""), (50, "m"), (48, ""), (53, ""), (58, ""), (48, ""), (53, "")]
    for bar, (root, q) in enumerate(prog):
        b0 = bar * 4
        t = chord_tones(root + 12, q)
        for k, off in enumerate((0, 1.5, 2, 3)):
            for m in t:
                L.add(b0 + off, S.marimba(S.hz(m)), pan=-0.3, gain=0.28 if k else 0.34)
        L.add(b0, S.bass(S.hz(root - 12), 1.2, 2), gain=0.8)
        L.add(b0 + 1.5, S.bass(S.hz(root - 12), 0.4, 3), gain=0.5)
        L.add(b0 + 2.5, S.bass(S.hz(root - 5), 0.9, 2), gain=0.6)
        for k in range(8):
            L.add(b0 + k * 0.5, S.shaker(rng, 0.06, 0.9 if k % 2 else 0.5), pan=0.35)
        L.add(b0 + 1, S.woodblock(700, 0.3), pan=0.5)
        L.add(b0 + 3, S.woodblock(700, 0.3), pan=0.5)
    ra = [[(0, 1), (1, 0.5), (1.5, 1), (2.5, 1.5)], [(0, 0.5), (0.5, 0.5), (1, 1), (2, 2)]]
    rb = [[(0, 1.5), (1.5, 1.5), (3, 1)], [(0, 1), (1, 1), (2, 1), (3, 1)]]
    for beat, m, ln in phrase_form(rng, scale, prog, ra, rb, 77, 65):
        L.add(beat, S.steeldrum(S.hz(m)), pan=0.2, gain=0.8, bus="verb")
    # waves: filtered noise swelling once every two bars
    waves = S.periodic_noise(L.n, rng, 120, 1800)
    ph = np.arange(L.n) / (L.spb * 8.0)
    swell = 0.25 + 0.75 * np.sin(math.pi * ph) ** 4
    swell2 = 0.25 + 0.75 * np.sin(math.pi * ph + 0.9) ** 4
    waves[0] *= swell
    waves[1] *= swell2
    waves *= 0.09 / np.sqrt(np.mean(waves ** 2))
    L.add_stereo(waves)
    return _finish(L, rng, wet=0.28, seconds=1.8)


def bg_snow():
    """Snowfall: celesta bells, sleigh bells, a warm pad and pizzicato bass. 100 bpm."""
    rng = np.random.default_rng(505)
    L = S.Loop(100, 64)
    scale = {0, 2, 4, 5, 7, 9, 11}     # C major
    prog = [(48, ""), (57, "m"), (53, ""), (55, ""), (48, ""), (57, "m"), (50, "m"), (55, ""),
            (53, ""), (55, ""), (52, "m"), (57, "m"), (53, ""), (55, ""), (53, ""), (48, "")]
    for bar, (root, q) in enumerate(prog):
        b0 = bar * 4
        t = chord_tones(root + 12, q)
        for m in t:
            L.add(b0, S.pad(S.hz(m), 4 * L.spb / S.SR, rng, 0.35), gain=0.75)
        L.add(b0, S.pluck(S.hz(root - 12), 0.7, 0.6, 5), gain=0.9)
        L.add(b0 + 2, S.pluck(S.hz(root - 5), 0.7, 0.6, 5), gain=0.75)
        for k in range(4):
            L.add(b0 + k, S.sleigh(rng, 0.9 if k % 2 else 0.6), pan=0.45)
            L.add(b0 + k + 0.5, S.sleigh(rng, 0.35), pan=0.5)
        arp = [t[0] + 12, t[1] + 12, t[2] + 12, t[1] + 12]
        for k, m in enumerate(arp):
            L.add(b0 + k, S.bell(S.hz(m + 12), 1.2, 3.5), pan=-0.45, gain=0.18, bus="verb")
    ra = [[(0, 1), (1, 1), (2, 1.5), (3.5, 0.5)], [(0, 2), (2, 2)]]
    rb = [[(0, 0.5), (0.5, 0.5), (1, 1), (2, 1), (3, 1)], [(0, 3), (3, 1)]]
    for beat, m, ln in phrase_form(rng, scale, prog, ra, rb, 76, 72):
        L.add(beat, S.bell(S.hz(m + 12), 2.0, 1.6), pan=0.15, gain=0.55, bus="verb")
    wind = S.periodic_noise(L.n, rng, 300, 2500)
    ph = np.arange(L.n) / (L.spb * 16.0)
    wind *= (0.3 + 0.7 * np.sin(math.pi * ph) ** 2)
    wind *= 0.025 / np.sqrt(np.mean(wind ** 2))
    L.add_stereo(wind)
    return _finish(L, rng, wet=0.4, seconds=2.4)


TRACKS = {
    "bg_bamboo": bg_bamboo,
    "bg_country": bg_country,
    "bg_night": bg_night,
    "bg_sea": bg_sea,
    "bg_snow": bg_snow,
}


# --- effects ------------------------------------------------------------------------

def _fx_master(x):
    x = x - np.mean(x)
    return S.master(x[None, :], EFFECT_RMS_DB)[0]


def _active_rms_scale(x, target_db):
    """Level an effect by the loudness of its sounding part, not its silent tail."""
    e = np.abs(x)
    thr = e.max() * 0.05
    active = x[e > thr]
    gain = 10 ** ((target_db - S.rms_db(active)) / 20)
    return S.soft_limit(x * gain)


def fx_button():
    """A short wooden pop."""
    t = np.arange(int(0.12 * S.SR)) / S.SR
    f = 1400 * np.exp(-t * 18) + 500
    x = np.sin(2 * math.pi * np.cumsum(f) / S.SR) * np.exp(-t * 38)
    x += 0.3 * np.sin(2 * math.pi * 2600 * t) * np.exp(-t * 90)
    return _active_rms_scale(S.fade_edges(x, 2), EFFECT_RMS_DB + 2)


def fx_jump():
    """A springy rising whoosh."""
    rng = np.random.default_rng(11)
    t = np.arange(int(0.32 * S.SR)) / S.SR
    f = 260 + 900 * (t / t[-1]) ** 1.3
    x = np.sin(2 * math.pi * np.cumsum(f) / S.SR)
    x += 0.3 * np.sin(2 * math.pi * np.cumsum(f * 2) / S.SR)
    env = np.minimum(t / 0.01, 1) * np.exp(-t * 7)
    nz = rng.standard_normal(len(t))
    nz = np.convolve(nz, np.ones(8) / 8, mode="same") * np.exp(-t * 12) * 0.25
    return _active_rms_scale(S.fade_edges((x * env + nz), 4), EFFECT_RMS_DB)


def fx_score():
    """A bright two-note coin chime."""
    out = np.zeros(int(0.55 * S.SR))
    for start, m in ((0.0, 83), (0.08, 88)):
        t = np.arange(len(out) - int(start * S.SR)) / S.SR
        tone = np.sign(np.sin(2 * math.pi * S.hz(m) * t)) * 0.25 + np.sin(2 * math.pi * S.hz(m) * t)
        tone += 0.4 * np.sin(2 * math.pi * S.hz(m) * 2 * t)
        tone *= np.exp(-t * (7 if start else 14))
        tone[: int(0.002 * S.SR)] *= np.linspace(0, 1, int(0.002 * S.SR))
        out[int(start * S.SR):] += tone
    out = S.circular_filter(out[None, :], hi=9000)[0]
    return _active_rms_scale(S.fade_edges(out, 5), EFFECT_RMS_DB)


def fx_dead():
    """A falling slide, then a thud."""
    rng = np.random.default_rng(13)
    n = int(0.85 * S.SR)
    t = np.arange(n) / S.SR
    f = 720 * np.exp(-t * 2.2) + 70
    wob = 1 + 0.05 * np.sin(2 * math.pi * 11 * t)
    x = np.sin(2 * math.pi * np.cumsum(f * wob) / S.SR)
    x += 0.35 * np.sign(np.sin(2 * math.pi * np.cumsum(f * wob * 0.5) / S.SR))
    env = np.minimum(t / 0.01, 1) * np.clip(1 - (t - 0.45) / 0.25, 0, 1)
    x = S.circular_filter((x * env)[None, :], hi=4000)[0]
    # thud when the hero hits the ground
    t0 = int(0.55 * S.SR)
    tt = np.arange(n - t0) / S.SR
    thud = np.sin(2 * math.pi * np.cumsum(50 + 90 * np.exp(-tt * 25)) / S.SR) * np.exp(-tt * 10)
    nz = np.convolve(rng.standard_normal(len(tt)), np.ones(20) / 20, mode="same") * np.exp(-tt * 25)
    x[t0:] += 1.3 * thud + 0.8 * nz
    return _active_rms_scale(S.fade_edges(x, 10), EFFECT_RMS_DB)


EFFECTS = {
    "button": fx_button,
    "dead": fx_dead,
    "score": fx_score,
    "jump": fx_jump,
}
