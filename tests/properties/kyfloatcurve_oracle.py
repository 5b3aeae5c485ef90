#!/usr/bin/python3
"""Values of keyed float curves computed independently of KAV Studio.

Reads a JSON file {"curves": [{"keys": [[time, value, flags, p0, p1, p2], ...], "times": [...]}]}
and writes {"values": [[...], ...]}, one value per asked time. Cubic segments (TCB and Hermite)
are evaluated by scipy's CubicHermiteSpline over the ticks of the segment, fed the tangents the
key rules give; linear and constant segments directly.

Usage: kyfloatcurve_oracle.py <curves.json> <values.json>
"""
import json
import sys

import numpy as np
from scipy.interpolate import CubicHermiteSpline

LINEAR, CONSTANT, TCB, HERMITE = 0x10, 0x20, 0x40, 0x80


def starting_tangent(keys, i):
    """Tangent, in value per segment, of the TCB segment that starts at key i."""
    if i < 1:
        return 0.0
    t_prev, p_prev, f_prev, _, p1_prev, _ = keys[i - 1]
    t_i, p_i, _, tension, continuity, bias = keys[i]
    p_next = keys[i + 1][1]
    if f_prev & TCB:
        return (0.5 * (1 - tension) * (1 + bias) * (1 + continuity) * (p_i - p_prev)
                + 0.5 * (1 - tension) * (1 - bias) * (1 - continuity) * (p_next - p_i))
    if f_prev & HERMITE:
        return p1_prev
    if f_prev & LINEAR:
        return (p_i - p_prev) / (t_i - t_prev)
    return 0.0


def ending_tangent(keys, j):
    """Tangent, in value per segment, of the TCB segment that ends at key j."""
    if j + 1 >= len(keys):
        return 0.0
    t_j, p_j, f_j, tension, continuity, bias = keys[j]
    t_next, p_next = keys[j + 1][0], keys[j + 1][1]
    p_prev = keys[j - 1][1]
    if f_j & TCB:
        return (0.5 * (1 - tension) * (1 + bias) * (1 - continuity) * (p_j - p_prev)
                + 0.5 * (1 - tension) * (1 - bias) * (1 + continuity) * (p_next - p_j))
    if f_j & HERMITE:
        return keys[j][3]
    if f_j & LINEAR:
        return (p_next - p_j) / (t_next - t_j)
    return 0.0


def value_at(keys, times, t):
    if t <= times[0]:
        return keys[0][1]
    if t >= times[-1]:
        return keys[-1][1]
    i = int(np.searchsorted(times, t, side="right")) - 1
    t0, p0, flags, q0, q1, _ = keys[i]
    t1, p1 = keys[i + 1][0], keys[i + 1][1]
    if t == t0:
        return p0
    if flags & LINEAR:
        return p0 + (p1 - p0) * (t - t0) / (t1 - t0)
    if flags & CONSTANT:
        return p0
    span = float(t1 - t0)
    if flags & TCB:
        m0, m1 = starting_tangent(keys, i), ending_tangent(keys, i + 1)
    else:
        # Hermite, also for a key without any type bit: slopes per tick scaled to the segment.
        m0, m1 = q0 * span, q1 * span
    spline = CubicHermiteSpline([t0, t1], [p0, p1], [m0 / span, m1 / span])
    return float(spline(t))


def main():
    with open(sys.argv[1], encoding="utf-8") as source:
        curves = json.load(source)["curves"]
    out = []
    for curve in curves:
        keys = [tuple(k) for k in curve["keys"]]
        times = np.array([k[0] for k in keys], dtype=np.int64)
        out.append([value_at(keys, times, t) for t in curve["times"]])
    with open(sys.argv[2], "w", encoding="utf-8") as target:
        json.dump({"values": out}, target)


if __name__ == "__main__":
    main()
