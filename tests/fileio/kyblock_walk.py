#!/usr/bin/python3
"""Walks a block file from the outside, with nothing but struct.

Usage: kyblock_walk.py FILE [ID=KINDS ...]

A block is a 4-byte big-endian id, a 4-byte big-endian size and that many bytes of contents.
The file and every block named with an empty KINDS (ID=) hold a sequence of blocks; a block
named with KINDS holds those values in order, one letter each: c char, h short, i int,
L unsigned 32-bit, f float, d double, s string (16-bit count and Latin-1 characters),
b byte array (32-bit count and bytes). Other blocks are reported with their raw contents.

The walk checks the framing and exits with status 1 and a message on the first fault: every
block fits in what holds it, the blocks of a sequence fill it exactly, and decoded values fill
their block exactly. Everything read is printed as JSON, ids as four ASCII characters where
they are printable, else as a number.
"""

import json
import struct
import sys


class Fault(Exception):
    pass


def need(cond, message):
    if not cond:
        raise Fault(message)


def show_id(value):
    raw = struct.pack(">I", value)
    if all(32 <= c < 127 for c in raw):
        return raw.decode("ascii")
    return value


def values(data, pos, end, kinds):
    out = []
    fixed = {"c": ">b", "h": ">h", "i": ">i", "L": ">I", "f": ">f", "d": ">d"}
    for kind in kinds:
        if kind in fixed:
            n = struct.calcsize(fixed[kind])
            need(pos + n <= end, "value %s at %d runs past its block" % (kind, pos))
            (v,) = struct.unpack_from(fixed[kind], data, pos)
            if kind == "d":
                v = struct.unpack_from(">Q", data, pos)[0]
                v = "%016x" % v
            pos += n
        elif kind in "sb":
            width = 2 if kind == "s" else 4
            need(pos + width <= end, "count at %d runs past its block" % pos)
            (n,) = struct.unpack_from(">H" if kind == "s" else ">I", data, pos)
            pos += width
            need(pos + n <= end, "%d characters at %d run past their block" % (n, pos))
            chunk = data[pos:pos + n]
            v = chunk.decode("latin-1") if kind == "s" else chunk.hex()
            pos += n
        else:
            raise Fault("unknown kind %r" % kind)
        out.append(v)
    need(pos == end, "values end at %d, their block at %d" % (pos, end))
    return out


def blocks(data, pos, end, schema):
    out = []
    while pos < end:
        need(pos + 8 <= end, "header at %d runs past %d" % (pos, end))
        ident, size = struct.unpack_from(">II", data, pos)
        start = pos + 8
        need(start + size <= end, "block at %d of size %d runs past %d" % (pos, size, end))
        name = show_id(ident)
        entry = {"id": name, "offset": pos, "size": size}
        kinds = schema.get(str(name))
        if kinds == "":
            entry["blocks"] = blocks(data, start, start + size, schema)
        elif kinds is not None:
            entry["values"] = values(data, start, start + size, kinds)
        else:
            entry["raw"] = data[start:start + size].hex()
        out.append(entry)
        pos = start + size
    return out


def main(argv):
    if len(argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1], "rb") as f:
        data = f.read()
    schema = {}
    for arg in argv[2:]:
        ident, _, kinds = arg.partition("=")
        schema[ident] = kinds
    try:
        tree = blocks(data, 0, len(data), schema)
    except Fault as fault:
        sys.stderr.write("%s: %s\n" % (argv[1], fault))
        return 1
    json.dump(tree, sys.stdout, indent=1)
    sys.stdout.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
