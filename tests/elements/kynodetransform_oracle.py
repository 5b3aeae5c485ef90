#!/usr/bin/python3
"""Local and world-space transforms of node chains computed independently of KAV Studio.

Reads a JSON file {"cases": [{"chain": [node, ...]}]}, root first, each node
{"t": [x, y, z], "r": [x, y, z] (degrees), "s": uniform scale, "sv": [x, y, z] axis scales,
 "order": 0..5, "origin": [x, y, z], "q": [x, y, z, w] orientation}
and writes {"results": [{"local": T, "world": T}]} for the last node of each chain, where T is
{"pos": [3], "rot": 3x3 rows, "scale": 3x3 rows}, all matrices acting on column vectors.

The rules: an angle a about a rotation axis A turns by -a about A, and the node's axes are the
orientation applied to -X, -Y and -Z, so a positive angle is a right-handed turn about the node's
own axis; the three turns are applied in the rotation order's sequence. The scale acts along the
oriented axes. Under a parent P, position = P.rot (P.scale (pos + origin - P.origin)) + P.pos,
rotation = P.rot after the local one, scale = the local scale after P.scale.

Usage: kynodetransform_oracle.py <cases.json> <results.json>
"""
import json
import sys

import numpy as np
from scipy.spatial.transform import Rotation

DEG = 0.01745329052209854
ORDERS = [(0, 1, 2), (0, 2, 1), (1, 0, 2), (1, 2, 0), (2, 0, 1), (2, 1, 0)]
REST = np.array([[-1.0, 0, 0], [0, -1.0, 0], [0, 0, -1.0]])


def local(node):
    q = Rotation.from_quat(node["q"])
    axes = q.apply(REST)
    rot = Rotation.identity()
    for i in ORDERS[node["order"]]:
        turn = Rotation.from_rotvec(-axes[i] * node["r"][i] * DEG)
        rot = turn * rot
    v = np.array(node["sv"]) * node["s"]
    qm = q.as_matrix()
    scale = qm @ np.diag(v) @ qm.T
    return np.array(node["t"], dtype=float), rot.as_matrix(), scale


def world(chain):
    pos, rot, scale = local(chain[0])
    pos = pos + np.array(chain[0]["origin"])
    for parent, node in zip(chain, chain[1:]):
        lpos, lrot, lscale = local(node)
        p = lpos + np.array(node["origin"]) - np.array(parent["origin"])
        pos = rot @ (scale @ p) + pos
        rot = rot @ lrot
        scale = lscale @ scale
    return pos, rot, scale


def as_json(t):
    return {"pos": list(t[0]), "rot": t[1].tolist(), "scale": t[2].tolist()}


def main():
    cases = json.load(open(sys.argv[1]))["cases"]
    results = [{"local": as_json(local(c["chain"][-1])), "world": as_json(world(c["chain"]))} for c in cases]
    json.dump({"results": results}, open(sys.argv[2], "w"))


if __name__ == "__main__":
    main()
