#!/usr/bin/python3
"""Checks a figure after a drag from its bones' world transforms alone.

Input (JSON): "bones", each with "name", "parent" (index or -1), "pos" and "start" (world origin
now and before the drag), "rot" (world rotation x, y, z, w), "pinned", and "limits": per axis X,
Y, Z either null (free) or [min, max] in degrees, the rotations composed X first, then Y, then Z
about the parent's axes; "handle" (the dragged bone's index) and "target".
Output: one line per broken invariant; exit status 1 when there is one.
"""
import json
import sys

import numpy as np


def matrix(q):
    x, y, z, w = q
    n = np.sqrt(x * x + y * y + z * z + w * w)
    x, y, z, w = x / n, y / n, z / n, w / n
    return np.array([
        [1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
        [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
        [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)],
    ])


def euler_xyz(m):
    # m = Rz(c) Ry(b) Rx(a)
    b = np.arcsin(np.clip(-m[2, 0], -1.0, 1.0))
    a = np.arctan2(m[2, 1], m[2, 2])
    c = np.arctan2(m[1, 0], m[0, 0])
    return np.degrees([a, b, c])


def main():
    data = json.load(open(sys.argv[1]))
    bones = data["bones"]
    broken = []
    for bone in bones:
        if bone["pinned"]:
            moved = np.linalg.norm(np.array(bone["pos"]) - np.array(bone["start"]))
            if moved > 0.5:
                broken.append("%s is pinned and moved %.3f" % (bone["name"], moved))
        world = matrix(bone["rot"])
        parent = bone["parent"]
        local = world if parent < 0 else matrix(bones[parent]["rot"]).T @ world
        angles = euler_xyz(local)
        for axis, limit in enumerate(bone["limits"]):
            if limit is None:
                continue
            if angles[axis] < limit[0] - 1.0 or angles[axis] > limit[1] + 1.0:
                broken.append("%s turns %.2f about axis %d outside [%g, %g]"
                              % (bone["name"], angles[axis], axis, limit[0], limit[1]))
    handle = np.array(bones[data["handle"]]["pos"])
    away = np.linalg.norm(handle - np.array(data["target"]))
    if away > 2.0:
        broken.append("the handle ended %.3f from its target" % away)
    for line in broken:
        print(line)
    print("checked %d bones" % len(bones), file=sys.stderr)
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
