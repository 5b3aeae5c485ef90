#!/usr/bin/python3
"""Writes a resource file holding a version-2 picture with one direct-colour pixel map, as the
published picture format lays it out, and the pixels a reader must decode from it.

Usage: kyrsrwriter.py OUT.rsr JSON

JSON keys (all optional):
  width, height      the source rectangle's size (default 4 x 3)
  pack               pack type: 4 (run length by byte, one plane per component), 3 (run length by
                     16-bit word) or anything else (rows stored as they are); default 4
  pixelSize          32 or 16 (default 32); pixelType 16 (default)
  components         3 or 4 (default 4)
  rowBytes           the row-bytes field (default width * 4, or width * 2 for 16-bit pixels)
  rows               packed rows given as hex strings, in place of the generated image
  counts             the rows' byte counts, in place of the rows' own lengths
  alpha              a fixed alpha value for every generated pixel
  colour             a fixed [r, g, b] (16-bit pixels: 5-bit values) for every generated pixel
  omit               "version", "header" or "directBits": leave that opcode out
  junk               bytes (hex) written before the picture, as a resource fork's map would be

Besides OUT.rsr it writes OUT.rsr.argb: height rows of width pixels, each a big-endian 32-bit
0xAARRGGBB, which is what the decoder must give.
"""
import json
import struct
import sys


def packbits(data, unit):
    """Packs a sequence of units (bytes or 2-byte words) as flag-led runs: a repeat for three equal
    units or more, literals otherwise, so that no row grows by more than a flag per 128 units."""
    items = [data[i:i + unit] for i in range(0, len(data), unit)]
    out = bytearray()
    i = 0

    def repeat_at(k):
        return k + 2 < len(items) and items[k] == items[k + 1] == items[k + 2]

    while i < len(items):
        if repeat_at(i):
            run = 3
            while i + run < len(items) and run < 128 and items[i + run] == items[i]:
                run += 1
            out += struct.pack('b', 1 - run) + items[i]
            i += run
            continue
        start = i
        while i < len(items) and i - start < 128 and not repeat_at(i):
            i += 1
        out += struct.pack('b', i - start - 1) + b''.join(items[start:i])
    return bytes(out)


def main():
    out_path = sys.argv[1]
    spec = json.loads(sys.argv[2]) if len(sys.argv) > 2 else {}
    width = spec.get('width', 4)
    height = spec.get('height', 3)
    pack = spec.get('pack', 4)
    pixel_size = spec.get('pixelSize', 32)
    pixel_type = spec.get('pixelType', 16)
    components = spec.get('components', 4)
    row_bytes = spec.get('rowBytes', width * (4 if pixel_size == 32 else 2))
    omit = spec.get('omit', '')

    rows = []
    pixels = []
    if 'rows' in spec:
        rows = [bytes.fromhex(r) for r in spec['rows']]
    else:
        for y in range(height):
            line = []
            for x in range(width):
                r, g, b = (x * 37 + y * 11) % 256, (x * 5 + y * 71) % 256, (x * y * 13 + 7) % 256
                a = spec.get('alpha', (x * 29 + y * 3) % 256)
                if 'colour' in spec:
                    r, g, b = spec['colour']
                line.append((a, r, g, b))
            if pixel_size == 16:
                words = b''
                expect = []
                for (a, r, g, b) in line:
                    r5, g5, b5 = (r & 31, g & 31, b & 31) if 'colour' in spec else (r >> 3, g >> 3, b >> 3)
                    w = (r5 << 10) | (g5 << 5) | b5
                    words += struct.pack('>H', w)
                    expect.append((255, (w >> 7) & 0xF8, (w >> 2) & 0xF8, (w << 3) & 0xF8))
                rows.append(packbits(words, 2) if pack == 3 else words)
                pixels.append(expect)
            else:
                if components == 4:
                    planes = bytes(255 - p[0] for p in line) + bytes(p[1] for p in line) + \
                        bytes(p[2] for p in line) + bytes(p[3] for p in line)
                    expect = line
                else:
                    planes = bytes(p[1] for p in line) + bytes(p[2] for p in line) + bytes(p[3] for p in line)
                    expect = [(255, p[1], p[2], p[3]) for p in line]
                rows.append(packbits(planes, 1) if pack == 4 else planes)
                pixels.append(expect)
    counts = spec.get('counts', [len(r) for r in rows])

    body = bytearray(bytes.fromhex(spec.get('junk', '00000100')))
    body += struct.pack('>H', 0x1234) + struct.pack('>4H', 0, 0, height, width)  # picture size, frame
    if omit != 'version':
        body += bytes([0x00, 0x11, 0x02, 0xFF])
    if omit != 'header':
        body += struct.pack('>H', 0x0C00) + bytes(range(24))
    body += struct.pack('>H', 0x001E)  # a default-highlight opcode between them
    if omit != 'directBits':
        body += struct.pack('>H', 0x009A)
    body += struct.pack('>I', 0x000000FF)                       # base address
    body += struct.pack('>H', 0x8000 | row_bytes)               # row bytes with the pixmap flag
    body += struct.pack('>4H', 0, 0, height, width)             # bounds
    body += struct.pack('>H', 0)                                # version
    body += struct.pack('>H', pack)                             # pack type
    body += struct.pack('>I', 0) + struct.pack('>II', 0x00480000, 0x00480000)  # size, resolutions
    body += struct.pack('>H', pixel_type) + struct.pack('>H', pixel_size)
    body += struct.pack('>H', components) + struct.pack('>H', 8 if pixel_size == 32 else 5)
    body += struct.pack('>III', 0, 0, 0)                        # plane bytes, table, reserved
    body += struct.pack('>4H', 0, 0, height, width)             # source
    body += struct.pack('>4H', 0, 0, height, width)             # destination
    body += struct.pack('>H', 0)                                # transfer mode
    for count, row in zip(counts, rows):
        body += struct.pack('>H', count) if row_bytes > 250 else struct.pack('>B', count)
        body += row
    body += struct.pack('>H', 0x00FF)
    with open(out_path, 'wb') as f:
        f.write(body)
    with open(out_path + '.argb', 'wb') as f:
        for line in pixels:
            for (a, r, g, b) in line:
                f.write(struct.pack('>I', (a << 24) | (r << 16) | (g << 8) | b))


main()
