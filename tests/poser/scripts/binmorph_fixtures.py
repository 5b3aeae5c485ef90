"""Binary morph files for the tests, written and read back by a reader of the format's own.

The file: the magic "PZMD", three unused 32-bit words, the entry count N, then N entries of a
morph name, a node name (each one length byte and the bytes), an unused word and the offset of
the entry's delta block; a block is the delta count D and D deltas of a vertex index and three
32-bit floats. Everything is big-endian. The reader stops where the data ends: an entry or a
delta that is not there whole is not read.

Usage: binmorph_fixtures.py FOLDER. Writes the fixtures into FOLDER and prints, as JSON, for each
fixture the requests (morph, node) and what the reader gives for each: the deltas in file order,
or null when the file has no entry for the pair or its block cannot be reached.
"""
import json
import os
import struct
import sys


def name(text):
    data = text.encode("latin-1")
    assert len(data) <= 255
    return struct.pack(">B", len(data)) + data


def morph_file(entries, magic=b"PZMD", count=None):
    """entries: (morph, node, deltas); the blocks follow the index in entry order."""
    index = b""
    for morph, node, _ in entries:
        index += name(morph) + name(node) + struct.pack(">ii", 0, 0)
    header = magic + struct.pack(">iiii", 1, 2, 3, len(entries) if count is None else count)
    offset = len(header) + len(index)
    index = b""
    blocks = b""
    for morph, node, deltas in entries:
        index += name(morph) + name(node) + struct.pack(">ii", 7, offset + len(blocks))
        if isinstance(deltas, bytes):
            blocks += deltas
        else:
            blocks += struct.pack(">i", len(deltas))
            for vertex, x, y, z in deltas:
                blocks += struct.pack(">ifff", vertex, x, y, z)
    return header + index + blocks


def read_file(data):
    def take(pos, n):
        return data[pos:pos + n] if pos + n <= len(data) else None

    entries = []
    if data[:4] != b"PZMD" or len(data) < 20:
        return entries
    (count,) = struct.unpack(">i", data[16:20])
    pos = 20
    for _ in range(max(count, 0)):
        names = []
        for _ in range(2):
            length = take(pos, 1)
            if length is None:
                return entries
            text = take(pos + 1, length[0])
            if text is None:
                return entries
            names.append(text.decode("latin-1"))
            pos += 1 + length[0]
        words = take(pos, 8)
        if words is None:
            return entries
        _, offset = struct.unpack(">ii", words)
        pos += 8
        entries.append((names[0], names[1], offset))
    return entries


def read_deltas(data, morph, node):
    for entry_morph, entry_node, offset in read_file(data):
        if entry_morph == morph and entry_node == node:
            if offset < 0 or offset > len(data):
                return None
            head = data[offset:offset + 4]
            count = struct.unpack(">i", head)[0] if len(head) == 4 else 0
            deltas = []
            pos = offset + 4
            for _ in range(max(count, 0)):
                delta = data[pos:pos + 16]
                if len(delta) < 16:
                    break
                deltas.append(list(struct.unpack(">ifff", delta)))
                pos += 16
            return deltas
    return None


def fixtures():
    long_morph = "m" * 255
    long_node = "n" * 255
    three = [("smile", "head", [(12, 0.01, 0.0, -0.5), (3, 1.0, 2.0, 3.0)]),
             ("frown", "head", [(4, -0.25, 0.5, 0.125)]),
             ("bulge", "chest", [(0, 0.0, 0.0, 1.0), (7, 2.0, 0.0, 0.0), (7, 0.5, 0.5, 0.5)])]
    requests = [("smile", "head"), ("frown", "head"), ("bulge", "chest"), ("smile", "chest"), ("Smile", "head")]
    cut = morph_file([("smile", "head", [(1, 1.0, 1.0, 1.0), (2, 2.0, 2.0, 2.0), (3, 3.0, 3.0, 3.0)])])
    # A long block: pairs of deltas and an odd one at the end, refused vertices among them (one the
    # second of a pair, one the last), the largest vertex in the second place of a pair.
    many = [((i * 7919) % 1000, i * 0.5 - 3.0, -0.25 * i, i / 64.0) for i in range(37)]
    many[21] = (-3, 1.0, 1.0, 1.0)
    many[36] = (-1, 0.5, 0.5, 0.5)
    many[9] = (100000, -0.0, 1e-30, -1e30)
    huge_d = morph_file([("smile", "head", struct.pack(">i", 0x7FFFFFFF) + struct.pack(">ifff", 5, 1, 2, 3) + b"\1\2")])
    return {
        "three.pz2d": (morph_file(three), requests),
        "duplicate.pz2d": (morph_file([("smile", "head", [(1, 1.0, 0.0, 0.0)]),
                                       ("smile", "head", [(2, 0.0, 1.0, 0.0)])]), [("smile", "head")]),
        "magic.pz2d": (morph_file(three, magic=b"PZMX"), requests),
        "none.pz2d": (morph_file([]), [("smile", "head")]),
        "zero.pz2d": (morph_file([("smile", "head", [])]), [("smile", "head")]),
        "cut.pz2d": (cut[:-20], [("smile", "head")]),
        "hugecount.pz2d": (morph_file([("smile", "head", [(1, 1.0, 0.0, 0.0)])], count=0x7FFFFFFF)[:60],
                           [("smile", "head")]),
        "hugeblock.pz2d": (huge_d, [("smile", "head")]),
        "long.pz2d": (morph_file([(long_morph, long_node, [(9, 0.5, 0.25, 0.125)])]), [(long_morph, long_node)]),
        "many.pz2d": (morph_file([("smile", "head", many), ("frown", "head", many[:8])]),
                      [("smile", "head"), ("frown", "head")]),
        "negative.pz2d": (morph_file([("smile", "head", [(-1, 1.0, 0.0, 0.0), (2, 0.0, 1.0, 0.0)])]),
                          [("smile", "head")]),
    }


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    result = {}
    for file_name, (data, requests) in fixtures().items():
        path = os.path.join(folder, file_name)
        with open(path, "wb") as out:
            out.write(data)
        with open(path, "rb") as back:
            written = back.read()
        result[path] = [{"morph": m, "node": n, "deltas": read_deltas(written, m, n)} for m, n in requests]
    print(json.dumps(result))


main()
