#!/usr/bin/python3
"""The sections of the int, bool, colour, enumerated, image, node, skeleton and numeric-node
properties in a native KAV file, read from the outside with struct.

Usage: kytypedsections.py FILE LEGACY_CLASS

The file's framing is walked by the file-format tests' walker (tests/fileio/kav_walk.py); every
definition of the class with that legacy number is then decoded here:
  33           the flag word (unsigned 32 bits)
  48           a string (the texture's file name)
  64 65 66 68  single ints of the int properties (default, minimum, maximum, sensitivity); for
               the node properties 64 is the default node, one pointer reference
  65           for the node properties: an int count, then per key a pointer reference, an int
               time and a 16-bit flag word
  67           an int count, then per key an int value and an int time
  80           strings up to the end of the section
  96           a bool and one pointer reference
A pointer reference is the kind and the "which" number (two shorts) and, for a reference to an
object of the same file (kind 0xF2), the definition's number (an int). Each decoded section must
be used up exactly. Prints JSON; exits 1 on a fault.
"""
import json
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fileio"))
import kav_walk  # noqa: E402

NODE_CLASSES = (593, 594)


class Fault(Exception):
    pass


class Reader:
    def __init__(self, raw, sid):
        self.raw = raw
        self.pos = 0
        self.sid = sid

    def take(self, fmt):
        size = struct.calcsize(fmt)
        if self.pos + size > len(self.raw):
            raise Fault("section %d ends inside a %s" % (self.sid, fmt))
        values = struct.unpack_from(fmt, self.raw, self.pos)
        self.pos += size
        return values if len(values) > 1 else values[0]

    def pointer(self):
        kind, which = self.take("<hh")
        if kind != 0xF2:
            raise Fault("section %d holds a pointer of kind %d" % (self.sid, kind))
        return {"which": which, "number": self.take("<i")}

    def string(self):
        n = self.take("<H")
        if self.pos + 2 * n > len(self.raw):
            raise Fault("section %d ends inside a string" % self.sid)
        text = self.raw[self.pos:self.pos + 2 * n].decode("utf-16-le")
        self.pos += 2 * n
        return text

    def done(self):
        if self.pos != len(self.raw):
            raise Fault("section %d holds %d bytes, %d decoded" % (self.sid, len(self.raw), self.pos))


def decode(sid, raw, node_class):
    r = Reader(raw, sid)
    if sid == 33:
        value = r.take("<I")
    elif sid == 48:
        value = r.string()
    elif sid == 64 and node_class:
        value = r.pointer()
    elif sid == 65 and node_class:
        count = r.take("<i")
        keys = []
        for _ in range(count):
            node = r.pointer()
            time, flags = r.take("<iH")
            keys.append({"node": node, "time": time, "flags": flags})
        value = {"count": count, "keys": keys}
    elif sid in (64, 65, 66, 68):
        value = r.take("<i")
    elif sid == 67:
        count = r.take("<i")
        keys = []
        for _ in range(count):
            v, t = r.take("<ii")
            keys.append({"value": v, "time": t})
        value = {"count": count, "keys": keys}
    elif sid == 80:
        value = []
        while r.pos < len(raw):
            value.append(r.string())
    elif sid == 96:
        value = {"mustHaveNode": r.take("<B") != 0, "node": r.pointer()}
    else:
        return None
    r.done()
    return value


def main(argv):
    legacy = int(argv[2])
    wanted = (struct.pack("<I", legacy) + bytes(12)).hex()
    with open(argv[1], "rb") as source:
        data = source.read()
    try:
        walked = kav_walk.walk(data, {})
        properties = []
        for definition in walked["definitions"]:
            if definition["class"].get("hex") != wanted:
                continue
            entry = {"name": definition["name"], "number": definition["number"], "ids": []}
            for section in definition["sections"]:
                sid = section["id"]
                entry["ids"].append(sid)
                value = decode(sid, bytes.fromhex(section["raw"]), legacy in NODE_CLASSES)
                if value is not None:
                    entry[str(sid)] = value
            properties.append(entry)
        names = [d["name"] for d in walked["definitions"]]
    except (Fault, kav_walk.Fault, struct.error) as fault:
        print("FAULT: %s" % fault, file=sys.stderr)
        return 1
    json.dump({"properties": properties, "definitions": names}, sys.stdout, indent=1)
    sys.stdout.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
