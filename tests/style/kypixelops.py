#!/usr/bin/python3
"""The pixel operations of style definitions and of the style's image functions, written with
numpy from their formulas alone, as a reference the program's results are compared with bit for
bit.

    kypixelops.py <operation> <arguments...> <output>

Images are files of a 9-byte header (width and height as big-endian 32-bit integers and a byte
that is 1 when the image has alpha) followed by the pixels as r, g, b, a bytes, row by row.
Colours are given as "r,g,b".

    mult <image> <colour> <out>           blend RGBMult
    mid <image> <colour> <out>            blend RGBMid
    composite <base> <layer> <out>        a layer over a base
    adjust <image> <colour> <blend colour> <0|1> <out>
    fade <image> <colour> <fade colour> <out>
    blendimage <source> <target> <out>
"""
import struct
import sys

import numpy as np


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    w, h, alpha = struct.unpack(">IIB", data[:9])
    pixels = np.frombuffer(data[9:], dtype=np.uint8).reshape(h, w, 4).astype(np.int64)
    if not alpha:
        pixels[:, :, 3] = 255
    return pixels, bool(alpha)


def write(path, pixels, alpha):
    h, w = pixels.shape[:2]
    with open(path, "wb") as f:
        f.write(struct.pack(">IIB", w, h, 1 if alpha else 0))
        f.write(pixels.astype(np.uint8).tobytes())


def colour(text):
    return [int(v) for v in text.split(",")]


def blend(args, formula):
    pixels, _ = read(args[0])
    c = colour(args[1])
    i = pixels[:, :, 0]
    out = np.empty_like(pixels)
    for k in range(3):
        out[:, :, k] = formula(i, c[k])
    out[:, :, 3] = pixels[:, :, 3]
    write(args[2], out, True)


def mult(i, c):
    return i * c // 256


def mid(i, c):
    return np.where(i < 128, 2 * i * c // 256, (511 - 2 * i) * c // 256 + (2 * i - 256))


def f32(v):
    return np.asarray(v, dtype=np.float32)


def composite(args):
    base, base_alpha = read(args[0])
    layer, layer_alpha = read(args[1])
    bh, bw = base.shape[:2]
    lh, lw = layer.shape[:2]
    if (lh, lw) != (bh, bw):
        # Nearest pixels, as the toolkit's fast scaling picks them.
        ys = (np.arange(bh) * lh) // bh
        xs = (np.arange(bw) * lw) // bw
        layer = layer[ys][:, xs]
    if not layer_alpha:
        write(args[2], layer, False)
        return
    one = np.float32(1.0)
    n = np.float32(255.0)
    al = f32(layer[:, :, 3]) / n
    out = np.zeros_like(base)
    if base_alpha:
        ab = f32(base[:, :, 3]) / n
        a = al + ab - al * ab
        safe = np.where(a == 0, one, a)
        for k in range(3):
            cl = f32(layer[:, :, k]) / n
            cb = f32(base[:, :, k]) / n
            c = (cl * al + cb * ab * (one - al)) / safe
            out[:, :, k] = np.where(a == 0, 0, (c * n).astype(np.int64))
        out[:, :, 3] = np.where(a == 0, 0, (a * n).astype(np.int64))
        write(args[2], np.clip(out, 0, 255), True)
    else:
        for k in range(3):
            cl = f32(layer[:, :, k]) / n
            cb = f32(base[:, :, k]) / n
            out[:, :, k] = ((cl * al + cb * (one - al)) * n).astype(np.int64)
        out[:, :, 3] = 255
        write(args[2], np.clip(out, 0, 255), False)


def adjust(args):
    pixels, _ = read(args[0])
    c = colour(args[1])
    b2 = colour(args[2])
    do_blend = args[3] == "1"
    i = pixels[:, :, 0]
    a = pixels[:, :, 3]
    out = np.empty_like(pixels)
    f = f32(a) / np.float32(255.0)
    rest = np.float32(1.0) - f
    for k in range(3):
        v = i * c[k] // 256
        if do_blend:
            mixed = (f32(v) * f + np.float32(b2[k]) * rest).astype(np.int64)
            v = np.where(a < 255, mixed, v)
        out[:, :, k] = v % 256
    out[:, :, 3] = a % 256
    write(args[4], out, True)


def fade(args):
    pixels, _ = read(args[0])
    c = colour(args[1])
    faded = colour(args[2])
    i = pixels[:, :, 0]
    out = np.empty_like(pixels)
    hit = (i >= 126) & (i <= 128)
    for k in range(3):
        out[:, :, k] = np.where(hit, faded[k], c[k])
    out[:, :, 3] = pixels[:, :, 3]
    write(args[3], out, True)


def blend_image(args):
    source, _ = read(args[0])
    target, target_alpha = read(args[1])
    if source.shape != target.shape:
        write(args[2], target, target_alpha)
        return
    a = source[:, :, 3]
    f = f32(a) / np.float32(255.0)
    rest = np.float32(1.0) - f
    out = target.copy()
    for k in range(3):
        mixed = (f32(target[:, :, k]) * rest + f32(source[:, :, k]) * f).astype(np.int64)
        out[:, :, k] = np.where(a == 255, source[:, :, k], mixed)
    out[:, :, 3] = np.where(a == 255, 255, target[:, :, 3])
    write(args[2], out, target_alpha)


def main():
    op, args = sys.argv[1], sys.argv[2:]
    if op == "mult":
        blend(args, mult)
    elif op == "mid":
        blend(args, mid)
    elif op == "composite":
        composite(args)
    elif op == "adjust":
        adjust(args)
    elif op == "fade":
        fade(args)
    elif op == "blendimage":
        blend_image(args)
    else:
        raise SystemExit("unknown operation " + op)


if __name__ == "__main__":
    main()
