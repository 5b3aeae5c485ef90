#!/usr/bin/python3
"""Vertex weights of joint parameters computed independently of KAV Studio.

Reads a JSON file {"cases": [case, ...]} and writes {"results": [result, ...]} in the same order.
A case is {"kind": "bend" | "twist" | "scale" | "spheres", "points": [[x, y, z], ...],
"center": [x, y, z], "q": [x, y, z, w] (the frame's orientation), "axis": 0..2, "param": {...}}
with the parameter's values:
  bend:   "applyAngles", "angles" [A, B, C, D], "applyBulges", "bulges" [pl, pr, nl, nr]
  twist:  "applyBlend", "start", "end"
  scale:  "applyZones", "zones" [loEnd, loStart, hiStart, hiEnd], "flipped"
and, for every kind, "applyMatrices" with "dynamic" and "static", 16 floats each in the order the
native file keeps them (column by column, translation in 12 to 14).
A result is {"w": [weight per point], "pos": [...], "neg": [...]} (pos and neg for bends).
Weights are the floats before the 16-bit conversion; a spheres case gives the sphere weight of
the points as they are.

The rules: a vertex v is taken into the frame as p = conj(q)(v - c) + c. A bend's angle around X
is atan2(p.y, -p.z), around Y atan2(p.z, p.x), around Z atan2(p.y, p.x) of p - c; the zone from C
to B weighs 1, from D to C it rises from 0 to 1, from B to A it falls from 1 to 0, arcs running
upward and wrapping at +-pi. Swellings are the zone's bulge times s^2 * 2 min(w, 1 - w), s being
the angle from the axis over pi/2, folded into 0 to pi/2. A twist ramps from start to end. A
smooth scale ramps up towards loEnd in its low zone, or towards hiEnd in the high one when the
low one is unset. Spheres: 1 inside the inner ellipsoid, 0 outside the outer one, linear in
between along the ray from the inner centre.

Usage: kyjointweights_oracle.py <cases.json> <results.json>
"""
import json
import math
import sys

import numpy as np
from scipy.spatial.transform import Rotation

PI = 3.1415927410125732
TWO_PI = 6.2831854820251465


def matrix(values):
    return np.array(values, dtype=float).reshape(4, 4).T


def transform(m, p):
    h = m @ np.array([p[0], p[1], p[2], 1.0])
    return h[:3] / h[3] if h[3] not in (0.0, 1.0) else h[:3]


def sphere_weight(param, p):
    dyn = matrix(param["dynamic"])
    sta = matrix(param["static"])
    a = transform(np.linalg.inv(dyn), p)
    if np.linalg.norm(a) < 1.0:
        return 1.0
    b = transform(np.linalg.inv(sta), p)
    if np.linalg.norm(b) > 1.0:
        return 0.0
    inner = transform(dyn, a / np.linalg.norm(a))
    g = transform(np.linalg.inv(sta), inner)
    # Where the ray from g through b leaves the unit sphere, beyond b.
    d = b - g
    A = d @ d
    B = 2.0 * (d @ g)
    C = g @ g - 1.0
    t = (-B + math.sqrt(max(B * B - 4 * A * C, 0.0))) / (2 * A)
    h = g + t * d
    return float(np.linalg.norm(h - b) / np.linalg.norm(h - g))


def between(a, b, c):
    if a == b:
        return True, 0.0
    upper, value = b, c
    if a > b:
        upper = b + TWO_PI
        if c < a:
            value = c + TWO_PI
    return a <= value <= upper, (value - a) / (upper - a)


def bend(param, axis, p, v):
    quadrant = 0
    w = 1.0
    if param["applyAngles"]:
        theta = [math.atan2(p[1], -p[2]), math.atan2(p[2], p[0]), math.atan2(p[1], p[0])][axis]
        a, b, c, d = param["angles"]
        inside, _ = between(c, b, theta)
        if inside:
            w = 1.0
        else:
            inside, t = between(d, c, theta)
            if inside:
                w, quadrant = t, 2
            else:
                inside, t = between(b, a, theta)
                if inside:
                    w, quadrant = 1.0 - t, 3
                else:
                    return 0.0, 0.0, 0.0
    if param["applyMatrices"]:
        w *= sphere_weight(param, v)
    pos = neg = 0.0
    if param["applyBulges"] and quadrant in (2, 3):
        pl, pr, nl, nr = param["bulges"]
        pos, neg = (pr, nr) if quadrant == 2 else (pl, nl)
        rest = [k for k in range(3) if k != axis]
        phi = abs(math.atan2(math.hypot(p[rest[0]], p[rest[1]]), p[axis]))
        if phi > PI / 2:
            phi = PI - phi
        s = phi / (PI / 2)
        f = s * s * 2.0 * min(w, 1.0 - w)
        pos, neg = pos * f, neg * f
    return w, pos, neg


def ramp(x, start, end):
    with np.errstate(divide="ignore", invalid="ignore"):
        t = np.float32(x - start) / np.float32(end - start)
    if t > 1:
        return 1.0
    if not t > 0:
        return 0.0
    return float(t)


def smooth(param, axis, p):
    if not param["applyZones"]:
        return 0.0
    lo_end, lo_start, hi_start, hi_end = param["zones"]
    x = p[axis]
    if lo_end > -24000 or lo_start > -24000:
        if x >= lo_start:
            w = 0.0
        elif x <= lo_end:
            w = 1.0
        else:
            w = (x - lo_start) / (lo_end - lo_start)
    else:
        if x <= hi_start:
            w = 0.0
        elif x >= hi_end:
            w = 1.0
        else:
            w = (x - hi_start) / (hi_end - hi_start)
    if param["applyMatrices"]:
        s = 1.0 - sphere_weight(param, p)
        w = (1.0 - s) + s * w if param["flipped"] else s * w
    return w


def run(case):
    kind = case["kind"]
    param = case.get("param", {})
    axis = case.get("axis", 0)
    center = np.array(case.get("center", [0, 0, 0]), dtype=float)
    back = Rotation.from_quat(case.get("q", [0, 0, 0, 1])).inv()
    ws, pos, neg = [], [], []
    for v in case["points"]:
        v = np.array(v, dtype=float)
        if kind == "spheres":
            ws.append(sphere_weight(param, v))
            continue
        p = back.apply(v - center) + center
        if kind == "bend":
            w, bp, bn = bend(param, axis, p - center, p)
            pos.append(bp)
            neg.append(bn)
        elif kind == "twist":
            w = ramp(p[axis], param["start"], param["end"]) if param["applyBlend"] else 0.0
            if param["applyMatrices"]:
                w *= sphere_weight(param, p)
        else:
            w = smooth(param, axis, p)
        ws.append(w)
    return {"w": ws, "pos": pos, "neg": neg}


def main():
    with open(sys.argv[1]) as f:
        cases = json.load(f)["cases"]
    with open(sys.argv[2], "w") as f:
        json.dump({"results": [run(c) for c in cases]}, f)


if __name__ == "__main__":
    main()
