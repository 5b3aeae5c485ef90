#!/usr/bin/python3
# Reference of the four built-in blends in numpy: a single-precision weight from the source
# alpha, each colour channel in double precision, truncated toward zero. Reads a manifest of
# cases (one a line: mode, dest width and height, source width and height, source offset x and y,
# and the raw little-endian 32-bit files of source, dest before and dest after) and prints every
# case whose result differs, with its first differing pixel. Exit status 1 when any differs.
import sys
import numpy as np

K = np.float64(np.float32(0.00392157))


def channels(img, shift):
    return ((img >> np.uint32(shift)) & np.uint32(0xFF)).astype(np.float64)


def blend(mode, src, dst, ox, oy):
    out = dst.copy()
    sh, sw = src.shape
    h, w = dst.shape
    x0, x1 = max(0, -ox), min(sw, w - ox)
    y0, y1 = max(0, -oy), min(sh, h - oy)
    if x0 >= x1 or y0 >= y1:
        return out
    s = src[y0:y1, x0:x1]
    d = dst[y0 + oy:y1 + oy, x0 + ox:x1 + ox]
    sa = (s >> np.uint32(24)).astype(np.float64)
    da = d >> np.uint32(24)
    if mode == "alpha":
        a = (sa / 255.0).astype(np.float32).astype(np.float64)
    else:
        a = (sa * K).astype(np.float32).astype(np.float64)
    rest = 1.0 - a
    result = np.zeros_like(d)
    for shift in (16, 8, 0):
        dc, sc = channels(d, shift), channels(s, shift)
        if mode == "alpha":
            v = sc * a + dc * rest
        elif mode == "add":
            v = (dc + sc) * a + dc * rest
            v = np.where(v > 255.0, 255.0, v)
        elif mode == "subtract":
            v = (dc - sc) * a + dc * rest
            v = np.where(v < 0.0, 0.0, v)
        else:
            v = dc * K * sc * a + dc * rest
            v = np.where(v > 255.0, 255.0, v)
        result |= np.trunc(v).astype(np.uint32) << np.uint32(shift)
    if mode == "alpha":
        alpha = np.minimum(da + (s >> np.uint32(24)), np.uint32(255))
    else:
        alpha = da
    result |= alpha << np.uint32(24)
    out[y0 + oy:y1 + oy, x0 + ox:x1 + ox] = result
    return out


def main():
    failed = 0
    cases = 0
    for line in open(sys.argv[1]):
        parts = line.split()
        if not parts:
            continue
        mode = parts[0]
        w, h, sw, sh, ox, oy = (int(p) for p in parts[1:7])
        src = np.fromfile(parts[7], dtype="<u4").reshape(sh, sw)
        before = np.fromfile(parts[8], dtype="<u4").reshape(h, w)
        after = np.fromfile(parts[9], dtype="<u4").reshape(h, w)
        expected = blend(mode, src, before, ox, oy)
        cases += 1
        if not np.array_equal(expected, after):
            failed += 1
            y, x = np.argwhere(expected != after)[0]
            print("%s offset (%d, %d): pixel (%d, %d) is %08x, expected %08x"
                  % (mode, ox, oy, x, y, after[y, x], expected[y, x]))
    print("%d cases, %d differ" % (cases, failed))
    return 1 if failed or cases == 0 else 0


sys.exit(main())
