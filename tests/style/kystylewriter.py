#!/usr/bin/python3
"""Writes compiled style definitions (".style") from a JSON description, with struct and zlib
only, independently of the program's own code: the outer "KYSD" block, the version and the
blocks the description lists, every integer big-endian, strings as a 16-bit count and Latin-1
bytes, packed images as a 32-bit length and a qCompress'ed PNG made here.

    kystylewriter.py description.json output.style

A description is {"version": n, "outer": "KYSD", "blocks": [...], "cut": n}, each block one of the
kinds below; "cut" drops that many bytes from the end of the file. A "raw" block has an id and hex
contents, for blocks the reader does not know or must refuse.
"""
import json
import struct
import sys
import zlib


def u8(v):
    return struct.pack(">B", v & 0xFF)


def u16(v):
    return struct.pack(">H", v & 0xFFFF)


def i32(v):
    return struct.pack(">i", v)


def u32(v):
    return struct.pack(">I", v & 0xFFFFFFFF)


def string(text):
    data = text.encode("latin-1")
    return u16(len(data)) + data


def byte_array(data):
    return u32(len(data)) + data


def block(block_id, contents, size=None):
    return u32(block_id) + u32(len(contents) if size is None else size) + contents


def png_chunk(kind, data):
    return u32(len(data)) + kind + data + u32(zlib.crc32(kind + data))


def png(desc):
    """A PNG of w x h pixels: RGBA (colour type 6) with "alpha", else RGB (type 2). The pixels are
    "fill" for all or "pixels", a row-major list of [r, g, b, a]."""
    w, h = desc["w"], desc["h"]
    alpha = desc.get("alpha", True)
    pixels = desc.get("pixels") or [desc.get("fill", [0, 0, 0, 255])] * (w * h)
    rows = b""
    for y in range(h):
        rows += b"\x00"
        for x in range(w):
            p = pixels[y * w + x]
            rows += bytes(p[:4] if alpha else p[:3])
    header = struct.pack(">IIBBBBB", w, h, 8, 6 if alpha else 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", zlib.compress(rows))
            + png_chunk(b"IEND", b""))


def packed(data, declared=None):
    """The toolkit's compressed form: the unpacked length, then a zlib stream."""
    return u32(len(data) if declared is None else declared) + zlib.compress(data)


def packed_png(desc):
    if "raw" in desc:
        return bytes.fromhex(desc["raw"])
    return packed(png(desc), desc.get("declared"))


def operation(op):
    kind = op["type"]
    margins = b"".join(i32(m) for m in op.get("margins", [0, 0, 0, 0]))
    if kind == "fill":
        return block(0x41FFFFFF, margins + string(op["expr"]) + u8(op.get("brush", 1)))
    if kind == "border":
        return block(0x42FFFFFF, i32(op.get("width", 1)) + margins + string(op["expr"]) + u8(op.get("pen", 1))
                     + u8(op.get("cap", 1)) + u8(op.get("join", 0)))
    if kind in ("vline", "hline"):
        return block(0x71FFFFFF if kind == "vline" else 0x72FFFFFF,
                     i32(op.get("width", 1)) + margins + string(op["expr"]) + u8(op.get("pen", 1))
                     + u8(op.get("cap", 1)) + u8(op.get("position", 0)))
    if kind == "pixmap":
        return block(0x43FFFFFF, margins + u8(op.get("position", 0)) + i32(op["index"]))
    if kind == "tiled":
        return block(0x44FFFFFF, margins + i32(op["index"]))
    if kind == "extended":
        return block(0x45FFFFFF, margins + i32(op["index"]))
    raise ValueError(kind)


def draw_list(dl):
    ops = dl.get("ops", [])
    return block(0x31FFFFFF, i32(dl.get("flags", 0)) + u16(dl.get("count", len(ops)))
                 + b"".join(operation(op) for op in ops))


def layer(lay):
    ops = lay.get("ops", [])
    body = byte_array(packed_png(lay["png"])) + u8(len(ops))
    for op in ops:
        if "raw" in op:
            body += block(op["id"], bytes.fromhex(op["raw"]))
        else:
            body += block(0x91FFFFFF, u8(op["method"]) + string(op["expr"]))
    return block(0x82FFFFFF, body)


def entries(items):
    return u8(len(items)) + b"".join(i32(flags) + i32(index) for flags, index in items)


def text_entry(e):
    return (i32(e.get("flags", 0)) + string(e["expr"]) + string(e.get("family", "Sans")) + u8(e.get("point", 0))
            + u8(e.get("pixel", 0)) + u8(e.get("weight", 50)) + u8(1 if e.get("italic") else 0))


def one_block(b):
    kind = b["kind"]
    if kind == "raw":
        return block(b["id"], bytes.fromhex(b.get("hex", "")), b.get("size"))
    if kind == "preview":
        return block(0x0001FFFF, byte_array(packed_png(b["png"])))
    if kind == "user":
        return block(0x61FFFFFF, string(b["name"]) + string(b["description"]) + string(b["default"]))
    if kind == "style":
        return block(0x62FFFFFF, string(b["name"]) + string(b["expr"]))
    if kind == "palette":
        return block(0x01FFFFFF, string(b["role"]) + string(b["expr"]))
    if kind == "pixmap":
        layers = b.get("layers", [])
        return block(0x81FFFFFF, u16(b["index"]) + u8(len(layers)) + b"".join(layer(l) for l in layers))
    if kind == "stylepixmap":
        return block(0x11FFFFFF, u8(b["id"]) + entries(b["entries"]))
    if kind == "icon":
        return block(0xB1FFFFFF, string(b["action"]) + entries(b["entries"]))
    if kind == "textstyle":
        items = b["entries"]
        return block(0xA1FFFFFF, u8(b["id"]) + u8(len(items)) + b"".join(text_entry(e) for e in items))
    if kind == "metric":
        return block(0x02FFFFFF, u8(b["id"]) + i32(b["value"]))
    if kind == "hint":
        return block(0x51FFFFFF, u8(b["id"]) + i32(b["value"]))
    if kind == "primitive":
        lists = b.get("lists", [])
        return block(0x21FFFFFF, u8(b["id"]) + u32(b.get("count", len(lists))) + b"".join(draw_list(dl) for dl in lists))
    raise ValueError(kind)


def style_file(desc):
    if "png" in desc:
        return png(desc["png"])
    outer = desc.get("outer", "KYSD").encode("latin-1")
    body = u32(desc.get("version", 0x01050000)) + b"".join(one_block(b) for b in desc.get("blocks", []))
    data = outer + u32(len(body)) + body
    cut = desc.get("cut", 0)
    return data[:len(data) - cut] if cut else data


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        desc = json.load(f)
    with open(sys.argv[2], "wb") as f:
        f.write(style_file(desc))


if __name__ == "__main__":
    main()
