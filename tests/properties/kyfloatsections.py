#!/usr/bin/python3
"""The float property sections of a native KAV file, read from the outside with struct.

Usage: kyfloatsections.py FILE

The file's framing is walked by the file-format tests' walker (tests/fileio/kav_walk.py); every
definition of the float property class (legacy class 528) is then decoded here: the section ids
in file order, the flag word (33), the map name (48), the single floats of the default value,
the limits and the sensitivity (64, 65, 66, 69) and the key records of section 70: per key a
float value, an int time and a 16-bit flag word, then three floats after flag 0x40 or two after
flag 0x80. Each decoded section must be used up exactly. Prints JSON; exits 1 on a fault.
"""
import json
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fileio"))
import kav_walk  # noqa: E402

FLOAT_PROPERTY_CLASS = (struct.pack("<I", 528) + bytes(12)).hex()


class Fault(Exception):
    pass


def single(raw, fmt, what):
    if len(raw) != struct.calcsize(fmt):
        raise Fault("%s holds %d bytes, not %d" % (what, len(raw), struct.calcsize(fmt)))
    return struct.unpack(fmt, raw)[0]


def key_records(raw):
    (count,) = struct.unpack_from("<i", raw, 0)
    pos = 4
    keys = []
    for _ in range(count):
        value, time, flags = struct.unpack_from("<fiH", raw, pos)
        pos += struct.calcsize("<fiH")
        params = 3 if flags & 0x40 else 2 if flags & 0x80 else 0
        extra = list(struct.unpack_from("<%df" % params, raw, pos))
        pos += 4 * params
        keys.append({"value": value, "time": time, "flags": flags, "params": extra})
    if pos != len(raw):
        raise Fault("section 70 holds %d bytes, its %d records %d" % (len(raw), count, pos))
    return {"count": count, "keys": keys}


def string(raw):
    (n,) = struct.unpack_from("<H", raw, 0)
    if len(raw) != 2 + 2 * n:
        raise Fault("string section of %d bytes for %d units" % (len(raw), n))
    return raw[2:].decode("utf-16-le")


def main(argv):
    with open(argv[1], "rb") as source:
        data = source.read()
    try:
        walked = kav_walk.walk(data, {})
        properties = []
        for definition in walked["definitions"]:
            if definition["class"].get("hex") != FLOAT_PROPERTY_CLASS:
                continue
            entry = {"name": definition["name"], "ids": []}
            for section in definition["sections"]:
                sid = section["id"]
                raw = bytes.fromhex(section["raw"])
                entry["ids"].append(sid)
                if sid == 33:
                    entry["flags"] = single(raw, "<I", "section 33")
                elif sid == 48:
                    entry["map"] = string(raw)
                elif sid in (64, 65, 66, 69):
                    entry[str(sid)] = single(raw, "<f", "section %d" % sid)
                elif sid == 70:
                    entry["70"] = key_records(raw)
            properties.append(entry)
    except (Fault, kav_walk.Fault, struct.error) as fault:
        print("FAULT: %s" % fault, file=sys.stderr)
        return 1
    json.dump({"properties": properties}, sys.stdout, indent=1)
    sys.stdout.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
