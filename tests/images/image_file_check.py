#!/usr/bin/python3
# Checks an image file with struct and zlib only.
#   png FILE WIDTH HEIGHT  the signature, IHDR first with that size, every chunk's CRC, IDAT
#                          data that inflates to height x (1 + bytes per row), IEND last
#   jpeg FILE              the SOI marker, and quantisation tables (DQT) that hold only 1s
# Prints what it found; exit status 1 on the first problem.
import struct
import sys
import zlib


def fail(message):
    print(message)
    sys.exit(1)


def check_png(path, width, height):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("no PNG signature")
    pos, chunks, idat = 8, [], b""
    while pos < len(data):
        if pos + 12 > len(data):
            fail("truncated chunk at %d" % pos)
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            fail("bad CRC in %s" % kind)
        chunks.append(kind)
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if not chunks or chunks[0] != b"IHDR":
        fail("IHDR is not first")
    if chunks[-1] != b"IEND":
        fail("IEND is not last")
    if (w, h) != (width, height):
        fail("size %dx%d, expected %dx%d" % (w, h, width, height))
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    row = (w * channels * depth + 7) // 8
    raw = zlib.decompress(idat)
    if len(raw) != h * (1 + row):
        fail("IDAT inflates to %d bytes, expected %d" % (len(raw), h * (1 + row)))
    print("png %dx%d colour type %d depth %d, %d chunks" % (w, h, colour, depth, len(chunks)))


def check_jpeg(path):
    data = open(path, "rb").read()
    if data[:2] != b"\xff\xd8":
        fail("no SOI marker")
    pos, tables = 2, 0
    while pos + 4 <= len(data):
        if data[pos] != 0xFF:
            fail("no marker at %d" % pos)
        marker = data[pos + 1]
        if marker == 0xDA:
            break
        (length,) = struct.unpack(">H", data[pos + 2:pos + 4])
        body = data[pos + 4:pos + 2 + length]
        if marker == 0xDB:
            i = 0
            while i < len(body):
                precision = body[i] >> 4
                size = 128 if precision else 64
                values = body[i + 1:i + 1 + size]
                entries = struct.unpack(">64H", values) if precision else tuple(values)
                if any(v != 1 for v in entries):
                    fail("quantisation table %d holds values other than 1" % (body[i] & 15))
                tables += 1
                i += 1 + size
        pos += 2 + length
    if tables == 0:
        fail("no quantisation table")
    print("jpeg with %d quantisation tables of 1s" % tables)


if sys.argv[1] == "png":
    check_png(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
else:
    check_jpeg(sys.argv[2])
