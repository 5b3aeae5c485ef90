#!/usr/bin/python3
"""Counts the pixels in which two pictures of one size differ: kyimagediff.py <a.png> <b.png> <fuzz %>

A pixel differs when the root mean square of its colour components' differences exceeds the fuzz,
a percentage of the full range, as ImageMagick's "compare -metric AE -fuzz" counts them."""
import sys

import numpy
from PIL import Image


def main():
    a = numpy.asarray(Image.open(sys.argv[1]).convert("RGB"), dtype=numpy.float64)
    b = numpy.asarray(Image.open(sys.argv[2]).convert("RGB"), dtype=numpy.float64)
    if a.shape != b.shape:
        sys.stderr.write("pictures of different sizes\n")
        sys.exit(1)
    fuzz = float(sys.argv[3]) / 100.0 * 255.0
    distance = numpy.sqrt(((a - b) ** 2).sum(axis=2) / 3.0)
    print(int((distance > fuzz).sum()))


if __name__ == "__main__":
    main()
