#!/usr/bin/python3
"""An independent reader of compiled style files: kystylereader.py <file.style>

Walks the blocks with struct, checks that every size nests exactly inside its parent, inflates
every packed PNG with zlib and prints the file as JSON: the outer id and version, and each top
level block with its decoded fields. Exits 1 with the complaint on the standard error when the
file does not hold together."""
import json
import struct
import sys
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
KINDS = {
    0x0001FFFF: "preview", 0x61FFFFFF: "user", 0x62FFFFFF: "style", 0x01FFFFFF: "palette",
    0x81FFFFFF: "pixmap", 0x11FFFFFF: "stylepixmap", 0xB1FFFFFF: "icon", 0xA1FFFFFF: "textstyle",
    0x02FFFFFF: "metric", 0x51FFFFFF: "hint", 0x21FFFFFF: "primitive",
}
OPS = {0x41FFFFFF: "fill", 0x42FFFFFF: "border", 0x71FFFFFF: "vline", 0x72FFFFFF: "hline",
       0x43FFFFFF: "pixmap", 0x44FFFFFF: "tiled", 0x45FFFFFF: "extended"}


class Broken(Exception):
    pass


class Reader:
    def __init__(self, data, start, end):
        self.data, self.pos, self.end = data, start, end

    def take(self, fmt):
        size = struct.calcsize(fmt)
        if self.pos + size > self.end:
            raise Broken("field past its block at %d" % self.pos)
        value = struct.unpack_from(fmt, self.data, self.pos)
        self.pos += size
        return value[0] if len(value) == 1 else value

    def string(self):
        count = self.take(">H")
        if self.pos + count > self.end:
            raise Broken("string past its block at %d" % self.pos)
        text = self.data[self.pos:self.pos + count].decode("latin-1")
        self.pos += count
        return text

    def packed_png(self):
        length = self.take(">I")
        if self.pos + length > self.end:
            raise Broken("byte array past its block at %d" % self.pos)
        packed = self.data[self.pos:self.pos + length]
        self.pos += length
        if len(packed) < 4:
            raise Broken("packed image without its length")
        size = struct.unpack(">I", packed[:4])[0]
        png = zlib.decompress(packed[4:]) if size else b""
        if len(png) != size:
            raise Broken("packed image of %d bytes says %d" % (len(png), size))
        if png and not png.startswith(PNG_SIGNATURE):
            raise Broken("packed data is no PNG")
        return png

    def block(self, expected=None):
        block_id, size = self.take(">I"), self.take(">I")
        if self.pos + size > self.end:
            raise Broken("block 0x%x of %d bytes past its parent" % (block_id, size))
        if expected is not None and block_id != expected:
            raise Broken("block 0x%x where 0x%x belongs" % (block_id, expected))
        inner = Reader(self.data, self.pos, self.pos + size)
        self.pos += size
        return block_id, inner

    def done(self):
        if self.pos != self.end:
            raise Broken("%d bytes left in a block" % (self.end - self.pos))


def png_size(png):
    if not png:
        return None
    width, height = struct.unpack(">II", png[16:24])
    return [width, height]


def operation(block_id, r):
    op = {"kind": OPS.get(block_id, "unknown")}
    if block_id in (0x42FFFFFF, 0x71FFFFFF, 0x72FFFFFF):
        op["width"] = r.take(">i")
    op["margins"] = [r.take(">i") for _ in range(4)]
    if block_id == 0x41FFFFFF:
        op["color"], op["style"] = r.string(), r.take(">B")
    elif block_id == 0x42FFFFFF:
        op["color"], op["style"], op["cap"], op["join"] = r.string(), r.take(">B"), r.take(">B"), r.take(">B")
    elif block_id in (0x71FFFFFF, 0x72FFFFFF):
        op["color"], op["style"], op["cap"], op["position"] = r.string(), r.take(">B"), r.take(">B"), r.take(">B")
    elif block_id == 0x43FFFFFF:
        op["position"], op["index"] = r.take(">B"), r.take(">i")
    elif block_id in (0x44FFFFFF, 0x45FFFFFF):
        op["index"] = r.take(">i")
    else:
        raise Broken("unknown operation 0x%x" % block_id)
    r.done()
    return op


def top_block(block_id, r):
    kind = KINDS.get(block_id)
    if kind is None:
        raise Broken("unknown block 0x%x" % block_id)
    out = {"kind": kind}
    if kind == "preview":
        out["size"] = png_size(r.packed_png())
    elif kind == "user":
        out["name"], out["description"], out["default"] = r.string(), r.string(), r.string()
    elif kind == "style":
        out["name"], out["expr"] = r.string(), r.string()
    elif kind == "palette":
        out["role"], out["expr"] = r.string(), r.string()
    elif kind == "pixmap":
        out["index"] = r.take(">H")
        layers = []
        for _ in range(r.take(">B")):
            _, layer = r.block(0x82FFFFFF)
            entry = {"size": png_size(layer.packed_png()), "ops": []}
            for _ in range(layer.take(">B")):
                _, op = layer.block(0x91FFFFFF)
                entry["ops"].append({"method": op.take(">B"), "expr": op.string()})
                op.done()
            layer.done()
            layers.append(entry)
        out["layers"] = layers
    elif kind in ("stylepixmap", "icon"):
        if kind == "stylepixmap":
            out["id"] = r.take(">B")
        else:
            out["action"] = r.string()
        out["entries"] = [[r.take(">i"), r.take(">i")] for _ in range(r.take(">B"))]
    elif kind == "textstyle":
        out["id"] = r.take(">B")
        out["entries"] = []
        for _ in range(r.take(">B")):
            out["entries"].append({"flags": r.take(">i"), "expr": r.string(), "family": r.string(),
                                   "point": r.take(">B"), "pixel": r.take(">B"), "weight": r.take(">B"),
                                   "italic": r.take(">B")})
    elif kind in ("metric", "hint"):
        out["id"], out["value"] = r.take(">B"), r.take(">i")
    elif kind == "primitive":
        out["id"] = r.take(">B")
        out["lists"] = []
        for _ in range(r.take(">I")):
            _, lst = r.block(0x31FFFFFF)
            entry = {"flags": lst.take(">i"), "ops": []}
            for _ in range(lst.take(">H")):
                op_id, op = lst.block()
                entry["ops"].append(operation(op_id, op))
            lst.done()
            out["lists"].append(entry)
    r.done()
    return out


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    outer = Reader(data, 0, len(data))
    block_id, body = outer.block()
    outer.done()
    result = {"id": block_id, "version": body.take(">I"), "blocks": []}
    while body.pos < body.end:
        inner_id, inner = body.block()
        result["blocks"].append(top_block(inner_id, inner))
    return result


def main():
    try:
        print(json.dumps(read(sys.argv[1])))
    except (Broken, struct.error, zlib.error, OSError) as error:
        sys.stderr.write("%s\n" % error)
        sys.exit(1)


if __name__ == "__main__":
    main()
