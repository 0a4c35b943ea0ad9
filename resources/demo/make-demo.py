#!/usr/bin/env python3
"""Synthesises the demo sound rendered through Verro: a few dry percussive hits, then a short
melodic phrase, 48 kHz stereo 16-bit, about four seconds. Deterministic: the same file every run.

    python3 resources/demo/make-demo.py [output.wav]
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 48000
LENGTH = 4.0
rng = random.Random(20261213)
left = [0.0] * int(RATE * LENGTH)
right = [0.0] * int(RATE * LENGTH)


def add(start, samples, pan=0.0):
    """Mixes mono samples in at `start` seconds; pan -1 (left) to 1 (right), constant power."""
    angle = (pan + 1.0) * math.pi / 4.0
    gl, gr = math.cos(angle), math.sin(angle)
    offset = int(start * RATE)
    for i, x in enumerate(samples):
        if offset + i >= len(left):
            break
        left[offset + i] += gl * x
        right[offset + i] += gr * x


def kick(level=0.9):
    out, phase = [], 0.0
    for i in range(int(0.35 * RATE)):
        t = i / RATE
        freq = 45.0 + 110.0 * math.exp(-t * 30.0)  # pitch sweep down
        phase += 2.0 * math.pi * freq / RATE
        out.append(level * math.sin(phase) * math.exp(-t * 9.0))
    return out


def snare(level=0.6):
    out, low = [], 0.0
    for i in range(int(0.25 * RATE)):
        t = i / RATE
        noise = rng.uniform(-1.0, 1.0)
        low += 0.25 * (noise - low)  # one-pole low-pass; noise - low keeps the bright part
        body = math.sin(2.0 * math.pi * 190.0 * t) * math.exp(-t * 30.0)
        out.append(level * ((noise - low) * math.exp(-t * 18.0) + 0.5 * body))
    return out


def hat(level=0.25):
    out, previous = [], 0.0
    for i in range(int(0.06 * RATE)):
        t = i / RATE
        noise = rng.uniform(-1.0, 1.0)
        out.append(level * (noise - previous) * math.exp(-t * 70.0))  # first difference: a high-pass
        previous = noise
    return out


def clap(level=0.45):
    out = [0.0] * int(0.2 * RATE)
    for burst, delay in enumerate((0.0, 0.011, 0.023)):
        start = int(delay * RATE)
        decay = 160.0 if burst < 2 else 25.0
        for i in range(start, len(out)):
            t = (i - start) / RATE
            out[i] += level * rng.uniform(-1.0, 1.0) * math.exp(-t * decay)
    return out


def tone(freq, duration, level=0.3):
    """A mallet-like tone: a few inharmonic partials with their own decays."""
    partials = ((1.0, 1.0, 3.0), (3.93, 0.35, 9.0), (9.5, 0.12, 20.0))
    out = []
    for i in range(int(duration * RATE)):
        t = i / RATE
        attack = min(1.0, t / 0.002)
        x = sum(a * math.sin(2.0 * math.pi * freq * ratio * t) * math.exp(-t * d) for ratio, a, d in partials)
        out.append(level * attack * x)
    return out


# Dry hits: kick, hat, snare, hat, kick, clap, with a little stereo placement.
for start, sound, pan in ((0.05, kick(), 0.0), (0.30, hat(), 0.4), (0.55, snare(), -0.1), (0.80, hat(), 0.4),
                          (1.05, kick(), 0.0), (1.30, clap(), -0.3), (1.42, hat(), 0.5)):
    add(start, sound, pan)

# A short phrase in A minor.
note = lambda semitones: 440.0 * 2.0 ** (semitones / 12.0)
phrase = ((0.0, 0), (0.18, 3), (0.36, 7), (0.54, 12), (0.72, 10), (0.90, 7), (1.12, 5), (1.30, 3))
for offset, semitones in phrase:
    add(1.85 + offset, tone(note(semitones), 0.7), pan=0.2 * math.sin(semitones))

peak = max(max(abs(x) for x in left), max(abs(x) for x in right))
scale = 0.89 / peak  # about -1 dBFS

path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "demo.wav")
with wave.open(path, "wb") as out:
    out.setnchannels(2)
    out.setsampwidth(2)
    out.setframerate(RATE)
    frames = bytearray()
    for l, r in zip(left, right):
        frames += struct.pack("<hh", int(round(l * scale * 32767)), int(round(r * scale * 32767)))
    out.writeframes(bytes(frames))
print(f"wrote {path}")
