"""The game's sound effects, synthesised from sine tones, sweeps and seeded noise.

Every effect is 16-bit mono PCM at 22,050 Hz, shorter than a second, starts and ends on
silence behind short fades, and is scaled to one loudness (the loudest 100 ms, measured
after a high-pass that discounts the bass the ear hears less of).
"""

import math
import random
import struct
import wave

RATE = 22050
TARGET_DB = -15.0  # loudness of the loudest 100 ms, dB below full scale
PEAK_LIMIT_DB = -1.0
FADE_IN = 0.003
FADE_OUT = 0.012


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix(*parts):
    """Adds (start_seconds, samples) parts into one buffer."""
    length = max(int(start * RATE) + len(s) for start, s in parts)
    out = [0.0] * length
    for start, samples in parts:
        offset = int(start * RATE)
        for i, v in enumerate(samples):
            out[offset + i] += v
    return out


def tone(freq, seconds, partials=((1, 1.0),), decay=None, attack=0.004, vibrato=(0, 0),
         glide=None, release=0.015):
    """A tone of harmonic or inharmonic partials (ratio, level). `decay` is an exponential
    time constant; `glide` is a target frequency reached at the end (exponential sweep);
    `vibrato` is (rate Hz, depth as a fraction of the frequency). It always ends on silence
    after a `release` fade."""
    n = int(seconds * RATE)
    out = []
    phase = [0.0] * len(partials)
    for i in range(n):
        t = i / RATE
        f = freq if glide is None else freq * (glide / freq) ** (t / seconds)
        if vibrato[0]:
            f *= 1 + vibrato[1] * math.sin(2 * math.pi * vibrato[0] * t)
        v = 0.0
        for k, (ratio, level) in enumerate(partials):
            phase[k] += 2 * math.pi * f * ratio / RATE
            v += level * math.sin(phase[k])
        env = min(1.0, t / attack) if attack else 1.0
        env *= min(1.0, (n - 1 - i) / (release * RATE))
        if decay:
            env *= math.exp(-t / decay)
        out.append(v * env)
    return out


def noise(seconds, seed):
    rng = random.Random(seed)
    return [rng.uniform(-1.0, 1.0) for _ in range(int(seconds * RATE))]


def band(samples, centre_of_t, q=2.0):
    """A resonant band-pass (state-variable filter) whose centre follows centre_of_t(t)."""
    low = bandpass = 0.0
    out = []
    damp = 1.0 / q
    for i, x in enumerate(samples):
        f = 2 * math.sin(math.pi * min(centre_of_t(i / RATE), RATE / 6) / RATE)
        high = x - low - damp * bandpass
        bandpass += f * high
        low += f * bandpass
        out.append(bandpass)
    return out


def lowpass(samples, cutoff):
    a = math.exp(-2 * math.pi * cutoff / RATE)
    y, out = 0.0, []
    for x in samples:
        y = (1 - a) * x + a * y
        out.append(y)
    return out


def envelope(samples, points):
    """Multiplies by a piecewise-linear envelope given as (seconds, level) points."""
    out = []
    for i, v in enumerate(samples):
        t = i / RATE
        level = points[-1][1]
        for (t0, l0), (t1, l1) in zip(points, points[1:]):
            if t0 <= t <= t1:
                level = l0 + (l1 - l0) * (t - t0) / (t1 - t0) if t1 > t0 else l1
                break
        out.append(v * level)
    return out


# ---------------------------------------------------------------- the effects

BELL = ((1, 1.0), (2.0, 0.35), (3.0, 0.12), (4.2, 0.08))


def ding():
    """Sound back on: a bright bell."""
    return mix((0, tone(1568, 0.7, BELL, decay=0.16, attack=0.002, release=0.1)),
               (0, tone(3136, 0.25, ((1, 0.25),), decay=0.05, attack=0.002)))


def flap():
    """A wing flap: a short burst of noise swept down through two band-passes."""
    centre = lambda t: 1600 * (1 - t / 0.22) ** 2 + 350
    swept = band(band(noise(0.22, seed=11), centre, q=1.2), centre, q=1.2)
    return envelope(swept, [(0, 0), (0.03, 1), (0.08, 0.6), (0.22, 0)])


def chime():
    """An egg picked up: three quick rising bell notes."""
    notes = (1047, 1319, 1568, 2093)
    return mix(*[(i * 0.07, tone(f, 0.42 - i * 0.04, BELL[:3], decay=0.1 + 0.03 * i))
                 for i, f in enumerate(notes)])


def bump():
    """A hit: a dull, falling thump with a soft knock, pitched high enough for phone speakers."""
    body = tone(260, 0.26, ((1, 1.0), (2, 0.35), (3, 0.12)), decay=0.07, attack=0.002, glide=110)
    knock = envelope(band(band(noise(0.04, seed=23), lambda t: 520, q=1.5), lambda t: 520, q=1.5),
                     [(0, 1), (0.04, 0)])
    return mix((0, body), (0, [v * 0.7 for v in knock]))


def pop_sparkle():
    """A bird beaten: a pop, then a sprinkle of high pings."""
    pop = tone(380, 0.09, ((1, 1.0), (2, 0.3)), decay=0.03, attack=0.001, glide=1100)
    puff = envelope(band(band(noise(0.07, seed=5), lambda t: 1400, q=1.2), lambda t: 1400, q=1.2),
                    [(0, 1), (0.07, 0)])
    rng = random.Random(7)
    pings = []
    for i in range(6):
        f = 2400 + rng.uniform(0, 1600)
        pings.append((0.07 + i * 0.055, tone(f, 0.22, ((1, 1.0), (2, 0.12)), decay=0.05,
                                             attack=0.002)))
    return mix((0, pop), (0, [v * 0.6 for v in puff]), *[(t, [v * 0.45 for v in s]) for t, s in pings])


def fall():
    """A life lost: a tone sliding down with a wobble."""
    return tone(740, 0.75, ((1, 1.0), (2, 0.3), (3, 0.12)), decay=0.5, attack=0.01,
                glide=180, vibrato=(9, 0.025))


def sad_phrase():
    """Game over: three falling notes, the last held and fading."""
    notes = ((0.0, 392, 0.24), (0.25, 330, 0.24), (0.5, 262, 0.46))
    voice = ((1, 1.0), (2, 0.4), (3, 0.18), (4, 0.08))
    parts = []
    for start, f, length in notes:
        last = f == notes[-1][1]
        s = tone(f, length, voice, attack=0.015, vibrato=(5.5, 0.012) if last else (0, 0))
        parts.append((start, envelope(s, [(0, 1), (length * 0.6, 0.8), (length, 0)])))
    return mix(*parts)


EFFECTS = {
    "whenDian.wav": ding,
    "whenFly.wav": flap,
    "whenGetEgg.wav": chime,
    "whenHit.wav": bump,
    "whenWin.wav": pop_sparkle,
    "whenLose.wav": fall,
    "whenGameOver.wav": sad_phrase,
}


# ---------------------------------------------------------------- finishing


def loudness_db(samples):
    """Level of the loudest 100 ms window in dB of full scale, weighted roughly like the ear:
    bass below 150 Hz discounted, the presence range above 1.5 kHz raised by 4 dB."""
    hp = [x - y for x, y in zip(samples, lowpass(samples, 150))]
    presence = [x - y for x, y in zip(hp, lowpass(hp, 1500))]
    shelf = 10 ** (4 / 20) - 1
    weighted = [x + shelf * p for x, p in zip(hp, presence)]
    win = min(int(0.1 * RATE), len(weighted))
    sq = [v * v for v in weighted]
    total = sum(sq[:win])
    best = total
    for i in range(win, len(sq)):
        total += sq[i] - sq[i - win]
        best = max(best, total)
    return 10 * math.log10(max(best, 1e-20) / win)


def finish(samples):
    """Fades, loudness and peak normalisation; the first and last samples are exactly 0."""
    n = len(samples)
    fi, fo = int(FADE_IN * RATE), int(FADE_OUT * RATE)
    out = list(samples)
    for i in range(fi):
        out[i] *= 0.5 - 0.5 * math.cos(math.pi * i / fi)
    for i in range(fo):
        out[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / fo)
    gain = 10 ** ((TARGET_DB - loudness_db(out)) / 20)
    peak = max(abs(v) for v in out) * gain
    limit = 10 ** (PEAK_LIMIT_DB / 20)
    if peak > limit:
        gain *= limit / peak
    pcm = [max(-32767, min(32767, round(v * gain * 32767))) for v in out]
    pcm[0] = pcm[-1] = 0
    return pcm


def write(path, pcm):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack(f"<{len(pcm)}h", *pcm))
