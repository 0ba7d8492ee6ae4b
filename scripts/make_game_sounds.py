#!/usr/bin/env python3
"""Writes the game's sound effects under content/audio/ (16-bit mono PCM WAV, 48 kHz), each with
its .clip.json.

  stamp_1..4   a short punchy thud with a metallic click, each variant a little different
  stack        a light tile clack
  upgrade      a rising bright chime
  unlock_zone  a short fanfare-like arpeggio
  level_win    a bright fanfare ending on a held major chord (a finished level)
  level_lose   two falling soft notes (a lost level)

Synthesised here so the repository carries no downloaded audio. Every sound is normalised to the
same peak (PEAK, well below full scale) so none clips. Run again after changing a recipe; the output
is deterministic (the noise comes from a seeded generator).
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_demo_sounds import RATE, write_wav  # noqa: E402  (one WAV writer for every sound tool)

PEAK = 0.8
TWO_PI = 2.0 * math.pi


def decay(t, seconds):
    """Exponential fall to 1/e after `seconds`."""
    return math.exp(-t / seconds)


def attack(t, seconds=0.002):
    return min(1.0, t / seconds)


class Noise:
    """Seeded white noise through a one-pole low-pass (coefficient 0..1: higher is brighter)."""

    def __init__(self, seed, brightness):
        self.rng = random.Random(seed)
        self.k = brightness
        self.y = 0.0

    def next(self):
        self.y += self.k * (self.rng.uniform(-1.0, 1.0) - self.y)
        return self.y


def render(seconds, voice):
    return [voice(i / RATE) for i in range(int(seconds * RATE))]


def fade_tail(samples, seconds=0.01):
    """Ends every sound at exactly zero, so nothing clicks when a voice stops."""
    n = min(len(samples), int(seconds * RATE))
    for i in range(n):
        samples[len(samples) - n + i] *= 1.0 - (i + 1) / n
    return samples


def normalise(samples):
    peak = max(abs(s) for s in samples)
    return [s * PEAK / peak for s in samples] if peak > 0 else samples


def stamp(base_hz, drop_hz, click_partials, seed, body=0.07):
    """A thud (a sine whose pitch falls from base_hz by drop_hz) under a bright metallic click
    (inharmonic partials that die within a few milliseconds) and a breath of noise."""
    noise = Noise(seed, 0.35)
    phase = [0.0]

    def voice(t):
        f = base_hz - drop_hz * (1.0 - decay(t, 0.03))
        phase[0] += TWO_PI * f / RATE
        thud = math.sin(phase[0]) * decay(t, body)
        click = sum(a * math.sin(TWO_PI * hz * t) for hz, a in click_partials) * decay(t, 0.006)
        hiss = noise.next() * decay(t, 0.012)
        return attack(t, 0.0015) * (thud + 0.45 * click + 0.5 * hiss)

    return voice


def stack():
    """Two quick knocks of a light tile on a tile: band-limited noise and a short wooden ring."""
    noise = Noise(77, 0.6)

    def knock(t):
        if t < 0:
            return 0.0
        ring = math.sin(TWO_PI * 1850 * t) + 0.5 * math.sin(TWO_PI * 3100 * t)
        return decay(t, 0.008) * (0.7 * ring + noise.next())

    return lambda t: attack(t, 0.001) * (knock(t) + 0.55 * knock(t - 0.028))


def upgrade():
    """A bell whose pitch rises an octave, with a bright partial above it and a light shimmer."""
    phase = [0.0]

    def voice(t):
        f = 660.0 * 2.0 ** min(1.0, t / 0.35)
        phase[0] += TWO_PI * f / RATE
        p = phase[0]
        tone = math.sin(p) + 0.45 * math.sin(2.0 * p) + 0.25 * math.sin(3.01 * p)
        shimmer = 1.0 + 0.15 * math.sin(TWO_PI * 9.0 * t)
        swell = min(1.0, t / 0.03) * (1.0 if t < 0.35 else decay(t - 0.35, 0.12))
        return tone * shimmer * swell

    return voice


def unlock_zone():
    """A rising major arpeggio (C5 E5 G5 C6) in a brassy tone, the last note held a little."""
    notes = [(0.00, 523.25, 0.10), (0.09, 659.25, 0.10), (0.18, 783.99, 0.10), (0.27, 1046.5, 0.22)]

    def brass(t, hz):
        return sum(math.sin(TWO_PI * hz * k * t) / k ** 1.2 for k in range(1, 7))

    def voice(t):
        out = 0.0
        for start, hz, hold in notes:
            u = t - start
            if u >= 0:
                out += brass(u, hz) * min(1.0, u / 0.012) * decay(u, hold)
        return out

    return voice


def level_win():
    """A quick rising G4 C5 E5 run into a held C major chord (C5 E5 G5 C6) with a light vibrato:
    brighter and longer than the zone's unlock, so the level's end stands out from it."""
    run = [(0.00, 392.0, 0.08), (0.08, 523.25, 0.08), (0.16, 659.25, 0.08)]
    chord = [523.25, 659.25, 783.99, 1046.5]
    chord_start = 0.26

    def tone(t, hz):
        return sum(math.sin(TWO_PI * hz * k * t) / k ** 1.4 for k in range(1, 6))

    def voice(t):
        out = 0.0
        for start, hz, hold in run:
            u = t - start
            if u >= 0:
                out += tone(u, hz) * min(1.0, u / 0.01) * decay(u, hold)
        u = t - chord_start
        if u >= 0:
            vibrato = 1.0 + 0.004 * math.sin(TWO_PI * 5.5 * u)
            swell = min(1.0, u / 0.02) * (1.0 if u < 0.5 else decay(u - 0.5, 0.35))
            out += 0.6 * swell * sum(tone(u, hz * vibrato) for hz in chord)
        return out

    return voice


def level_lose():
    """Two soft falling notes (E4 then C4) in a muted tone, the second one sagging a little."""
    notes = [(0.00, 329.63, 0.16, 0.0), (0.28, 261.63, 0.32, 0.03)]
    phases = [0.0, 0.0]

    def voice(t):
        out = 0.0
        for i, (start, hz, hold, sag) in enumerate(notes):
            u = t - start
            if u < 0:
                continue
            phases[i] += TWO_PI * hz * (1.0 - sag * min(1.0, u / 0.5)) / RATE
            p = phases[i]
            tone = math.sin(p) + 0.3 * math.sin(2.0 * p) + 0.1 * math.sin(3.0 * p)
            out += tone * min(1.0, u / 0.015) * decay(u, hold)
        return out

    return voice


def zone_done():
    """A bright two-note chime (G5 then a C6 E6 G6 chord) over a soft sparkle: the moment a zone
    is finished. Higher and shorter than the level's win, unlike the unlock's brassy arpeggio."""
    sparkle = Noise(11, 0.9)

    def bell(t, hz):
        return math.sin(TWO_PI * hz * t) + 0.4 * math.sin(TWO_PI * hz * 2.76 * t) * decay(t, 0.08)

    def voice(t):
        out = bell(t, 783.99) * attack(t) * decay(t, 0.12)
        u = t - 0.1
        if u >= 0:
            for hz in (1046.5, 1318.5, 1568.0):
                out += 0.6 * bell(u, hz) * attack(u) * decay(u, 0.3)
        return out + 0.15 * sparkle.next() * decay(t, 0.15)

    return voice


# Seconds of the engine loop: every component repeats a whole number of times in it, so the loop
# joins without a click (55 Hz: 22 cycles, the 10 Hz throb: 4).
ENGINE_SECONDS = 0.4


def engine_loop():
    """A low diesel rumble: 55 Hz and its harmonics, throbbing at 10 Hz. The game raises its pitch
    and volume with the vehicle's speed."""

    def voice(t):
        tone = sum(math.sin(TWO_PI * 55.0 * k * t + 0.7 * k) / k for k in range(1, 8))
        throb = 0.75 + 0.25 * math.sin(TWO_PI * 10.0 * t)
        return tone * throb

    return voice


# Sounds that loop: no fade at the end, which would click at every turn.
LOOPS = {"engine_loop"}

SOUNDS = {
    "stamp_1": (stamp(150.0, 80.0, [(2150.0, 1.0), (3370.0, 0.6), (5120.0, 0.35)], 1), 0.28),
    "stamp_2": (stamp(135.0, 70.0, [(2420.0, 1.0), (3650.0, 0.5), (4890.0, 0.4)], 2), 0.30),
    "stamp_3": (stamp(165.0, 90.0, [(1980.0, 1.0), (3010.0, 0.7), (5560.0, 0.3)], 3, body=0.06), 0.26),
    "stamp_4": (stamp(120.0, 60.0, [(2600.0, 1.0), (3920.0, 0.55), (6030.0, 0.25)], 4, body=0.08), 0.32),
    "stack": (stack(), 0.12),
    "upgrade": (upgrade(), 0.8),
    "unlock_zone": (unlock_zone(), 0.9),
    "level_win": (level_win(), 1.6),
    "level_lose": (level_lose(), 1.1),
    "zone_done": (zone_done(), 0.9),
    "engine_loop": (engine_loop(), ENGINE_SECONDS),
}


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "audio")
    out = sys.argv[1] if len(sys.argv) > 1 else root
    os.makedirs(out, exist_ok=True)
    for name, (voice, seconds) in SOUNDS.items():
        samples = normalise(render(seconds, voice))
        write_wav(os.path.join(out, name + ".wav"), samples if name in LOOPS else fade_tail(samples))
        with open(os.path.join(out, name + ".clip.json"), "w") as f:
            f.write('{"asset": "AudioClip", "file": "audio/%s.wav"}\n' % name)
        print(os.path.join(out, name + ".wav"))


if __name__ == "__main__":
    main()
