#!/usr/bin/env python3
"""Reads a PNG with struct and zlib only: its header fields and the first and last pixel of its
first and last rows, after undoing the row filters. Prints JSON; fails on a bad chunk checksum."""
import json
import struct
import sys
import zlib


def main(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("not a PNG")
    pos = 8
    idat = b""
    header = None
    while pos < len(data):
        length, kind = struct.unpack_from(">I4s", data, pos)
        body = data[pos + 8:pos + 8 + length]
        crc, = struct.unpack_from(">I", data, pos + 8 + length)
        if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            raise SystemExit("bad checksum in " + kind.decode())
        if kind == b"IHDR":
            header = dict(zip(("width", "height", "depth", "colorType", "compression", "filter", "interlace"),
                              struct.unpack(">IIBBBBB", body)))
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[header["colorType"]]
    bpp = channels * header["depth"] // 8
    stride = header["width"] * bpp
    raw = zlib.decompress(idat)
    rows = []
    previous = bytearray(stride)
    for y in range(header["height"]):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 0xFF
            elif f == 2:
                line[i] = (line[i] + b) & 0xFF
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(line)
        previous = line
    header["channels"] = channels
    header["first"] = list(rows[0][:bpp])
    header["last"] = list(rows[-1][:bpp])
    header["size"] = len(data)
    print(json.dumps(header))


if __name__ == "__main__":
    main(sys.argv[1])
