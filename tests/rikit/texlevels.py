#!/usr/bin/python3
# An independent reader of rikit's texture file for the tests: checks the header, undoes the
# tiling of every level, compares level 0 with ImageMagick's reading of the input (raw RGBA of 8
# or 16 bits) and every further level with numpy's box filter of the level above.
#   texlevels.py <texture.tdl> <raw rgba> <width> <height> <channels> <bytes per channel>
# Prints "ok" or what differs; exit code 0 only for "ok".
import struct
import sys

import numpy as np


def fail(why):
    print(why)
    sys.exit(1)


def main():
    path, raw, w, h, channels, bpc = sys.argv[1], sys.argv[2], *map(int, sys.argv[3:7])
    data = open(path, 'rb').read()
    if data[:4] != b'RKTX':
        fail('bad magic')
    version, tw, th, tc, tb, wrap, tile, count = struct.unpack('<8I', data[4:36])
    if (version, tw, th, tc, tb, wrap) != (1, w, h, channels, bpc, 0):
        fail('header %r' % ((version, tw, th, tc, tb, wrap),))
    dtype = np.uint8 if bpc == 1 else np.dtype('<u2')
    levels = []
    pos = 36
    lw, lh = w, h
    while True:
        level = np.zeros((lh, lw, channels), dtype=np.uint32)
        for ty in range(0, lh, tile):
            bh = min(tile, lh - ty)
            for tx in range(0, lw, tile):
                bw = min(tile, lw - tx)
                n = bw * bh * channels * bpc
                block = np.frombuffer(data[pos:pos + n], dtype=dtype)
                if block.size * bpc != n:
                    fail('file ends inside a tile')
                level[ty:ty + bh, tx:tx + bw, :] = block.reshape(bh, bw, channels)
                pos += n
        levels.append(level)
        if lw == 1 and lh == 1:
            break
        lw, lh = (lw + 1) // 2, (lh + 1) // 2
    if pos != len(data):
        fail('%d bytes after the last level' % (len(data) - pos))
    if count != len(levels):
        fail('level count %d, levels %d' % (count, len(levels)))

    im = np.frombuffer(open(raw, 'rb').read(), dtype=np.uint8 if bpc == 1 else np.dtype('>u2'))
    im = im.reshape(h, w, 4).astype(np.uint32)
    want = {1: im[:, :, :1], 2: im[:, :, [0, 3]], 3: im[:, :, :3], 4: im}[channels]
    if not np.array_equal(levels[0], want):
        d = np.argwhere(levels[0] != want)[0]
        fail('level 0 differs at %r: %r against %r' % (tuple(d), levels[0][tuple(d)], want[tuple(d)]))

    for i in range(1, len(levels)):
        a = levels[i - 1]
        ah, aw = a.shape[:2]
        nh, nw = (ah + 1) // 2, (aw + 1) // 2
        # Pad an odd edge by repeating nothing: count the texels each box really covers.
        pad = np.zeros((nh * 2, nw * 2, channels), dtype=np.uint64)
        cnt = np.zeros((nh * 2, nw * 2, 1), dtype=np.uint64)
        pad[:ah, :aw] = a
        cnt[:ah, :aw] = 1
        s = pad.reshape(nh, 2, nw, 2, channels).sum(axis=(1, 3))
        c = cnt.reshape(nh, 2, nw, 2, 1).sum(axis=(1, 3))
        ref = (s + c // 2) // c
        if not np.array_equal(levels[i], ref):
            d = np.argwhere(levels[i] != ref)[0]
            fail('level %d differs at %r: %r against %r' % (i, tuple(d), levels[i][tuple(d)], ref[tuple(d)]))
    print('ok')


main()
