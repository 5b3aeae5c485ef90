#!/usr/bin/env python3
"""Reads a PNG file with nothing but zlib and struct, and prints what a test asks of it.

    png_pixels.py FILE X,Y ...

prints "size W H" and then, for each point, "X,Y R G B" (8 bits a channel). Non-interlaced files of
8 or 16 bits a sample, grey, grey and alpha, RGB and RGBA, are read; anything else is an error.
"""
import struct
import sys
import zlib

CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read(path):
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG file')
    pos, header, idat = 8, None, b''
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc, = struct.unpack('>I', data[pos + 8 + length:pos + 12 + length])
        if zlib.crc32(kind + body) != crc:
            raise ValueError('bad CRC in chunk %r' % kind)
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        elif kind == b'IEND':
            break
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if colour not in CHANNELS or depth not in (8, 16) or interlace:
        raise ValueError('unsupported PNG: colour %d, depth %d, interlace %d' % (colour, depth, interlace))
    step = CHANNELS[colour] * depth // 8
    stride = width * step
    raw = zlib.decompress(idat)
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, row = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = row[i - step] if i >= step else 0
            b = prev[i]
            c = prev[i - step] if i >= step else 0
            if kind == 1:
                row[i] = (row[i] + a) & 0xff
            elif kind == 2:
                row[i] = (row[i] + b) & 0xff
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 0xff
            elif kind == 4:
                row[i] = (row[i] + paeth(a, b, c)) & 0xff
            elif kind != 0:
                raise ValueError('bad filter %d in row %d' % (kind, y))
        rows.append(row)
        prev = row
    return width, height, colour, depth, rows


def pixel(image, x, y):
    width, height, colour, depth, rows = image
    size = depth // 8
    samples = [rows[y][(x * CHANNELS[colour] + i) * size] for i in range(CHANNELS[colour])]
    return samples[:3] if colour in (2, 6) else samples[:1] * 3


def main():
    image = read(sys.argv[1])
    print('size %d %d' % (image[0], image[1]))
    for point in sys.argv[2:]:
        x, y = (int(v) for v in point.split(','))
        print('%d,%d %d %d %d' % ((x, y) + tuple(pixel(image, x, y))))


if __name__ == '__main__':
    main()
