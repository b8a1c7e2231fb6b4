#!/usr/bin/env python3
# Makes the game's short interface sounds and music loops as small 16-bit mono WAV files.
# Run it from anywhere; it writes next to itself. The output is deterministic (no randomness),
# so re-running it reproduces the committed files byte for byte.
import math
import os
import struct
import wave

RATE = 11025
HERE = os.path.dirname(os.path.abspath(__file__))


def note(freq, seconds, volume=0.4, attack=0.005, release=0.05, harmonics=(1.0, 0.3, 0.1)):
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack) if attack > 0 else 1.0
        tail = seconds - t
        if tail < release:
            env *= max(0.0, tail / release)
        s = sum(a * math.sin(2 * math.pi * freq * (k + 1) * t) for k, a in enumerate(harmonics))
        out.append(volume * env * s / sum(harmonics))
    return out


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def melody(freqs, beat, volume):
    out = []
    for f in freqs:
        out += note(f, beat, volume, attack=0.01, release=beat * 0.4) if f else silence(beat)
    return out


def write(name, samples):
    path = os.path.join(HERE, name + ".wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


def hz(semitones_from_a4):
    return 440.0 * 2 ** (semitones_from_a4 / 12)


C5, D5, E5, G5, A5, C6 = (hz(x) for x in (3, 5, 7, 10, 12, 15))
C4, F4, G4, A4 = (hz(x) for x in (-9, -4, -2, 0))

write("ButtonTap", note(hz(15), 0.06, 0.5, release=0.04))
write("CloseButton", note(hz(8), 0.06, 0.5, release=0.04) + note(hz(3), 0.06, 0.5, release=0.04))
write("OpponentFoundDing", note(hz(19), 0.5, 0.45, release=0.45, harmonics=(1.0, 0.5, 0.25, 0.12)))
write("MainMenuMusic", mix(melody([C5, E5, G5, E5, A5, G5, E5, D5], 0.5, 0.25),
                           melody([C4, C4, F4, F4, A4, A4, G4, G4], 0.5, 0.15)))
write("GameplayMusic", mix(melody([E5, G5, A5, G5, E5, D5, C5, D5], 0.5, 0.2),
                           melody([C4, G4, F4, G4, C4, G4, F4, G4], 0.5, 0.12)))
write("MatchMusic", mix(melody([A5, G5, E5, G5, A5, C6, A5, G5], 0.25, 0.22) * 2,
                        melody([A4, A4, F4, F4, G4, G4, A4, A4], 0.5, 0.14)))
write("LevelCompleteMusic", melody([C5, E5, G5, C6, 0, G5, C6], 0.25, 0.3) + note(C6, 0.75, 0.3, release=0.6))


def glide(f0, f1, seconds, volume=0.4, release=0.04):
    """A tone sliding from f0 to f1 (Hz), for the pick-up and return sounds."""
    n = int(RATE * seconds)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = f0 + (f1 - f0) * (i / max(1, n - 1))
        phase += 2 * math.pi * f / RATE
        env = min(1.0, t / 0.004)
        if seconds - t < release:
            env *= max(0.0, (seconds - t) / release)
        out.append(volume * env * (math.sin(phase) + 0.25 * math.sin(2 * phase)) / 1.25)
    return out


# Puzzle play: a group lifted, put down, snapped onto its cells, sent back to the tray; a level solved.
write("Puzzle_Select", glide(hz(3), hz(10), 0.07, 0.4))
write("Puzzle_Put", note(hz(-2), 0.09, 0.5, release=0.07, harmonics=(1.0, 0.5, 0.2)))
write("Puzzle_Snap", note(hz(22), 0.04, 0.35, release=0.03))
write("Puzzle_putBack", glide(hz(7), hz(-5), 0.12, 0.35, release=0.06))
write("PuzzleComplete", melody([G5, C6], 0.09, 0.35) + note(hz(19), 0.3, 0.35, release=0.25, harmonics=(1.0, 0.4, 0.15)))
# A level's entrance (a quick rising run as the board's rows grow in) and its reset (a falling sweep as
# every group goes back to the tray).
write("Puzzle_Intro", melody([C5, E5, G5], 0.06, 0.3) + note(C6, 0.25, 0.32, release=0.2, harmonics=(1.0, 0.4, 0.15)))
write("Puzzle_Reset", glide(hz(14), hz(-2), 0.22, 0.35, release=0.1))
write("ButtonSwap", glide(hz(10), hz(17), 0.05, 0.4, release=0.03) + glide(hz(17), hz(12), 0.05, 0.35, release=0.03))

# The main menu's logo: a short rising chime as its buttons pop in.
write("MainLogo", melody([C5, G5], 0.08, 0.3) + note(C6, 0.35, 0.32, release=0.3, harmonics=(1.0, 0.45, 0.2, 0.08)))

# Achievements: a star lit (a bright two-note ping), the completed check mark (a rising triad), the
# coins of a reward flying in (quick high ticks) and the toast of an achievement message (a soft bell).
write("AchievementStar", note(hz(22), 0.06, 0.35, release=0.04) + note(hz(27), 0.18, 0.35, release=0.15, harmonics=(1.0, 0.5, 0.2)))
write("AchievementCheck", melody([C5, E5, G5], 0.07, 0.32) + note(C6, 0.3, 0.34, release=0.25, harmonics=(1.0, 0.4, 0.15)))
write("CoinCollect", (note(hz(24), 0.035, 0.3, release=0.02) + silence(0.025)) * 4 + note(hz(29), 0.12, 0.3, release=0.1))
write("AchievementToast", note(hz(15), 0.35, 0.3, release=0.3, harmonics=(1.0, 0.6, 0.3, 0.1)))

# Lives and level results: a life refilled (a bright rising pair) and a level failed (a falling pair).
write("LifeRefilled", melody([E5, A5], 0.08, 0.32) + note(hz(19), 0.3, 0.32, release=0.25, harmonics=(1.0, 0.5, 0.2)))
write("LevelFailed", glide(hz(7), hz(2), 0.18, 0.35, release=0.08) + glide(hz(2), hz(-5), 0.3, 0.32, release=0.2))
# The gift-timer ring's clock: one soft tick a second (looped while its clock runs).
write("ClockTick", note(hz(24), 0.03, 0.3, release=0.02) + silence(0.47) + note(hz(19), 0.03, 0.25, release=0.02) + silence(0.47))

# The daily reward: a card turned over (a quick falling swish and a tap); its coins land with "CoinCollect".
write("CardFlip", glide(hz(12), hz(0), 0.08, 0.3, release=0.05) + note(hz(5), 0.05, 0.4, release=0.04))
