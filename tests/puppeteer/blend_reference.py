#!/usr/bin/python3
"""Reference values for the Puppeteer's blend, from numpy and scipy.

Reads one JSON object on standard input and writes one on standard output:
  {"interpolate": {"dots": [[x, y], ...], "values": [[channel values of dot 0], ...],
                   "points": [[x, y], ...]}}
      -> {"interpolate": [[channel values at point 0], ...]}   (RBFInterpolator, linear, degree 1)
  {"solve": [{"a": [[...], ...], "b": [...]}, ...]}
      -> {"solve": [{"x": [...], "det": d}, ...]}               (numpy.linalg.solve and det)
"""

import json
import sys

import numpy
from scipy.interpolate import RBFInterpolator


def main():
    request = json.load(sys.stdin)
    answer = {}
    if "interpolate" in request:
        job = request["interpolate"]
        rbf = RBFInterpolator(numpy.array(job["dots"], dtype=float), numpy.array(job["values"], dtype=float),
                              kernel="linear", degree=1)
        answer["interpolate"] = rbf(numpy.array(job["points"], dtype=float)).tolist()
    if "solve" in request:
        answer["solve"] = []
        for system in request["solve"]:
            a = numpy.array(system["a"], dtype=float)
            b = numpy.array(system["b"], dtype=float)
            answer["solve"].append({"x": numpy.linalg.solve(a, b).tolist(), "det": float(numpy.linalg.det(a))})
    json.dump(answer, sys.stdout)


if __name__ == "__main__":
    main()
