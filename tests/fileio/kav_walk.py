#!/usr/bin/python3
"""Walks a native KAV binary file from the outside, with nothing but struct and zlib.

Usage: kav_walk.py FILE [SCHEMA]

SCHEMA is a JSON file that names the value kind of sections, so that their payloads can be
decoded:  {"root": {"<id>": "<kind>", ...}, "classes": {"<guid hex>": {"<id>": "<kind>"}}}.
Sections without a kind are reported with their raw payload.

Kinds: char uchar bool short ushort int ulong float double string cstring bytes guid timerange
vec svec rot mat3 mat4 ptr (one pointer reference) ptrs (pointer references up to the end)
sealed (a ulong length M, then a byte array that must hold M bytes).

The walk checks the framing itself and exits with status 1 and a message on the first fault:
every section ends at its start + 4 + L, definitions hold whole sections, the file-information
block ends with the end mark, a decoded payload fills its section exactly, local references name
definitions that exist, and the compressed comment is a 4-byte big-endian size and a zlib stream
that inflates to UTF-16 text and one zero unit. Everything it read is printed as JSON.
"""

import json
import struct
import sys
import zlib

MAGICS = (b"KAVB", b"KAV3", b"KAVA", b"KAVS")
LEGACY_CLASS_IDS_BELOW = 0x01070100
INFO_BLOCK_FROM = 0x00091704


class Fault(Exception):
    pass


def need(cond, message):
    if not cond:
        raise Fault(message)


class Cursor:
    def __init__(self, data, pos, end):
        self.data = data
        self.pos = pos
        self.end = end

    def take(self, n, what):
        need(self.pos + n <= self.end,
             "%s of %d bytes at %d runs past its section end %d" % (what, n, self.pos, self.end))
        chunk = self.data[self.pos:self.pos + n]
        self.pos += n
        return chunk

    def unpack(self, fmt, what):
        size = struct.calcsize(fmt)
        return struct.unpack(fmt, self.take(size, what))

    def left(self):
        return self.end - self.pos


def utf16_text(raw):
    units = struct.unpack("<%dH" % (len(raw) // 2), raw[:len(raw) // 2 * 2])
    if 0 in units:
        units = units[:units.index(0)]
    return struct.pack("<%dH" % len(units), *units).decode("utf-16-le", "surrogatepass")


def read_string(cur):
    (n,) = cur.unpack("<H", "string count")
    return utf16_text(cur.take(2 * n, "string units"))


def read_guid(cur):
    raw = cur.take(16, "GUID")
    d1, d2, d3 = struct.unpack("<IHH", raw[:8])
    return {"data1": d1, "data2": d2, "data3": d3, "data4": raw[8:].hex(), "hex": raw.hex()}


def inflate_qcompress(blob):
    need(len(blob) >= 4, "compressed string of %d bytes has no size header" % len(blob))
    (size,) = struct.unpack(">I", blob[:4])
    raw = zlib.decompress(blob[4:])
    need(len(raw) == size, "qCompress header says %d bytes, the stream inflates to %d" % (size, len(raw)))
    need(len(raw) % 2 == 0 and len(raw) >= 2, "inflated text of %d bytes is not UTF-16" % len(raw))
    need(raw[-2:] == b"\0\0", "inflated text does not end with one zero unit")
    return raw


def read_cstring(cur):
    (n,) = cur.unpack("<I", "compressed string count")
    blob = cur.take(n, "compressed string bytes")
    if n == 0:
        return {"text": "", "declared": 0, "size": 0}
    raw = inflate_qcompress(blob)
    return {"text": raw[:-2].decode("utf-16-le", "surrogatepass"),
            "declared": struct.unpack(">I", blob[:4])[0], "size": n,
            "zero_units_inside": raw[:-2].count(b"\0\0")}


def read_pointer(cur, version, refs):
    start = cur.pos
    kind, pid = cur.unpack("<hh", "pointer kind and id")
    if kind == 0xF2:
        (number,) = cur.unpack("<i", "definition number")
        need(cur.pos - start == 8, "0xF2 record is not 2 + 2 + 4 bytes")
        rec = {"kind": kind, "pid": pid, "number": number}
        refs.append(number)
        return rec
    need(kind == 0xF3, "pointer kind %d is neither 0xF2 nor 0xF3" % kind)
    if version < LEGACY_CLASS_IDS_BELOW:
        (legacy,) = cur.unpack("<I", "legacy class number")
        cls = {"legacy": legacy}
    else:
        cls = read_guid(cur)
    name = read_string(cur)
    return {"kind": kind, "pid": pid, "class": cls, "file": name,
            "record_size": cur.pos - start}


def decode(kind, cur, version, refs):
    simple = {"char": "<b", "uchar": "<B", "short": "<h", "ushort": "<H", "int": "<i",
              "ulong": "<I", "float": "<f", "double": "<d", "timerange": "<ii", "vec": "<3f",
              "svec": "<3h", "rot": "<4f", "mat4": "<16f"}
    if kind in simple:
        values = cur.unpack(simple[kind], kind)
        return values[0] if len(values) == 1 else list(values)
    if kind == "bool":
        (b,) = cur.unpack("<B", "bool")
        return b != 0
    if kind == "mat3":
        (word,) = cur.unpack("<I", "matrix word")
        return {"word": word, "floats": list(cur.unpack("<12f", "matrix floats"))}
    if kind == "string":
        return read_string(cur)
    if kind == "cstring":
        return read_cstring(cur)
    if kind == "bytes":
        (n,) = cur.unpack("<I", "byte-array count")
        return cur.take(n, "byte-array bytes").hex()
    if kind == "sealed":
        (m,) = cur.unpack("<I", "sealed length")
        (n,) = cur.unpack("<I", "sealed byte-array count")
        need(n == m, "sealed length %d and byte-array count %d differ" % (m, n))
        return {"length": m, "hex": cur.take(n, "sealed bytes").hex()}
    if kind == "guid":
        return read_guid(cur)
    if kind == "ptr":
        return read_pointer(cur, version, refs)
    if kind == "ptrs":
        out = []
        while cur.left() > 0:
            out.append(read_pointer(cur, version, refs))
        return out
    raise Fault("unknown kind %s in the schema" % kind)


def walk_sections(data, pos, end, schema, version, refs, where):
    """The sections from pos up to end; each must end inside end."""
    out = []
    while pos < end:
        need(end - pos >= 6, "%s: %d stray bytes at %d" % (where, end - pos, pos))
        (length,) = struct.unpack_from("<I", data, pos)
        (sid,) = struct.unpack_from("<h", data, pos + 4)
        need(length >= 2, "%s: section at %d has length %d" % (where, pos, length))
        stop = pos + 4 + length
        need(stop <= end, "%s: section %d at %d ends at %d, past %d" % (where, sid, pos, stop, end))
        entry = {"id": sid, "offset": pos, "length": length}
        kind = schema.get(str(sid))
        cur = Cursor(data, pos + 6, stop)
        if kind is None:
            entry["raw"] = data[pos + 6:stop].hex()
        else:
            entry["kind"] = kind
            entry["value"] = decode(kind, cur, version, refs)
            need(cur.pos == stop, "%s: section %d (%s) leaves %d bytes unread"
                 % (where, sid, kind, stop - cur.pos))
        out.append((entry, pos + 6, stop))
        pos = stop
    need(pos == end, "%s: sections end at %d, not %d" % (where, pos, end))
    return out


def walk(data, schema):
    result = {}
    need(len(data) >= 12, "file of %d bytes has no header" % len(data))
    magic = data[:4]
    need(magic in MAGICS, "magic %r" % magic)
    version, flags = struct.unpack_from("<II", data, 4)
    result.update(magic=magic.decode("ascii"), version=version, flags=flags,
                  header_hex=data[:12].hex(), size=len(data))
    pos = 12
    info = []
    result["end_mark"] = False
    if version >= INFO_BLOCK_FROM:
        while pos < len(data):
            need(len(data) - pos >= 4, "file information: %d stray bytes" % (len(data) - pos))
            (length,) = struct.unpack_from("<I", data, pos)
            if length == 0xFFFFFFFF:
                result["end_mark"] = True
                result["end_mark_offset"] = pos
                pos += 4
                break
            need(length >= 2 and pos + 4 + length <= len(data),
                 "file information: section length %d at %d" % (length, pos))
            (sid,) = struct.unpack_from("<h", data, pos + 4)
            cur = Cursor(data, pos + 6, pos + 4 + length)
            entry = {"id": sid, "offset": pos, "length": length}
            if sid == 1:
                entry["value"] = read_string(cur)
            elif sid == 2:
                arrays = []
                for _ in range(3):
                    (n,) = cur.unpack("<I", "author byte-array count")
                    arrays.append(cur.take(n, "author bytes").hex())
                entry["arrays"] = arrays
            elif sid == 3:
                entry["value"] = read_cstring(cur)
            else:
                cur.pos = cur.end
            need(cur.pos == cur.end, "file information section %d leaves %d bytes" % (sid, cur.left()))
            info.append(entry)
            pos += 4 + length
        need(result["end_mark"], "file information block has no end mark")
    result["info"] = info

    refs = []
    root_schema = schema.get("root", {})
    classes = schema.get("classes", {})
    root = []
    definitions = []
    top = walk_sections(data, pos, len(data), root_schema, version, refs, "top level")
    for entry, body, stop in top:
        if entry["id"] != 0xF0:
            need(not definitions, "root section %d at %d follows a definition"
                 % (entry["id"], entry["offset"]))
            root.append(entry)
            continue
        cur = Cursor(data, body, stop)
        if version < LEGACY_CLASS_IDS_BELOW:
            (legacy,) = cur.unpack("<I", "legacy class number")
            cls = {"legacy": legacy}
            key = str(legacy)
        else:
            cls = read_guid(cur)
            key = cls["hex"]
        name = read_string(cur)
        inner = walk_sections(data, cur.pos, stop, classes.get(key, {}), version, refs,
                              "definition %d" % (len(definitions) + 1))
        definitions.append({"number": len(definitions) + 1, "offset": entry["offset"],
                            "length": entry["length"], "class": cls, "name": name,
                            "sections": [e for e, _, _ in inner]})
        entry.pop("raw", None)
    for number in refs:
        need(0 <= number <= len(definitions),
             "reference to definition %d of %d" % (number, len(definitions)))
    result["root"] = root
    result["definitions"] = definitions
    return result


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[1], "rb") as f:
        data = f.read()
    schema = {}
    if len(argv) > 2:
        with open(argv[2], "r", encoding="utf-8") as f:
            schema = json.load(f)
    try:
        result = walk(data, schema)
    except (Fault, zlib.error, struct.error) as fault:
        print("FAULT: %s" % fault, file=sys.stderr)
        return 1
    json.dump(result, sys.stdout, indent=1)
    sys.stdout.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
