# The pixel filters transcribed with numpy and scipy, as a table the filter test checks rikit
# against: name x y xwidth ywidth value.
import numpy as np
from scipy.special import j1

def box(x, y, xw, yw):
    return 1.0

def triangle(x, y, xw, yw):
    fx = 1 - abs(x) / (xw / 2)
    fy = 1 - abs(y) / (yw / 2)
    return fx * fy if fx > 0 and fy > 0 else 0.0

def catmull_rom(x, y, xw, yw):
    r2 = x * x + y * y
    r = np.sqrt(r2)
    if r >= 2:
        return 0.0
    if r < 1:
        return 3 * r * r2 - 5 * r2 + 2
    return -r * r2 + 5 * r2 - 8 * r + 4

def gaussian(x, y, xw, yw):
    x *= 2 / xw
    y *= 2 / yw
    return np.exp(-2 * (x * x + y * y))

def sinc(x, y, xw, yw):
    return np.sinc(x) * np.sinc(y)

def bessel(x, y, xw, yw):
    r = np.hypot(x, y)
    if r < 1e-6:
        return 1.0
    return 2 * j1(np.pi * r) / (np.pi * r)

def bh1(x, w):
    if abs(x) > w / 2:
        return 0.0
    a = 2 * np.pi * x / w
    return 0.35875 + 0.48829 * np.cos(a) + 0.14128 * np.cos(2 * a) + 0.01168 * np.cos(3 * a)

def blackman_harris(x, y, xw, yw):
    return bh1(x, xw) * bh1(y, yw)

def mitchell1(x, w):
    B = C = 1 / 3
    t = abs(x) * 4 / w
    if t >= 2:
        return 0.0
    if t < 1:
        return ((12 - 9 * B - 6 * C) * t**3 + (-18 + 12 * B + 6 * C) * t**2 + (6 - 2 * B)) / 6
    return ((-B - 6 * C) * t**3 + (6 * B + 30 * C) * t**2 + (-12 * B - 48 * C) * t + (8 * B + 24 * C)) / 6

def mitchell(x, y, xw, yw):
    return mitchell1(x, xw) * mitchell1(y, yw)

filters = {'box': box, 'triangle': triangle, 'catmull-rom': catmull_rom, 'gaussian': gaussian,
           'sinc': sinc, 'bessel': bessel, 'blackman-harris': blackman_harris, 'mitchell': mitchell}
points = [(0, 0), (0.25, 0), (0.5, 0.5), (-0.75, 0.3), (1.0, -1.0), (1.3, 0.2), (-1.9, 1.1),
          (2.2, 0.0), (0.1, -0.6), (1.5, 1.5), (-0.4, -2.5)]
widths = [(2, 2), (4, 4), (3, 1.5)]
for name, f in filters.items():
    for (x, y) in points:
        for (xw, yw) in widths:
            # The filters see single-precision arguments.
            xs, ys, xws, yws = (float(np.float32(v)) for v in (x, y, xw, yw))
            print(name, repr(xs), repr(ys), repr(xws), repr(yws), repr(float(f(xs, ys, xws, yws))))
