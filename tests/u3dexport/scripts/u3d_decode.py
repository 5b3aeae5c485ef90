#!/usr/bin/env python3
"""Reads a Universal 3D file back from ECMA-363's own description of it, sharing nothing with the
writer: the block framing, the arithmetic decoder with its static and adaptive contexts, and the
fields of every block type the exporter writes. Prints the file as JSON; fails on anything that
does not add up.

    u3d_decode.py FILE [--images DIR]           the whole file
    u3d_decode.py --section FILE FIELD...       one bare section, field by field:
                                                U8 U16 U32 U64 I16 F32 F64 STR or CU32:<context>
"""
import json
import struct
import sys

STATIC_FULL = 0x400
MAX_RANGE = STATIC_FULL + 0x3FFF
MAX_CUMULATIVE = 0x1FFF
MAX_SYMBOL = 0xFFFF

BLOCK_TYPES = {
    0x00443355: "header", 0xFFFFFF14: "modifierChain", 0xFFFFFF15: "priorityUpdate",
    0xFFFFFF22: "modelNode", 0xFFFFFF23: "lightNode", 0xFFFFFF24: "viewNode",
    0xFFFFFF31: "clodDeclaration", 0xFFFFFF3B: "clodBase", 0xFFFFFF45: "shadingModifier",
    0xFFFFFF51: "light", 0xFFFFFF52: "view", 0xFFFFFF53: "litTexture", 0xFFFFFF54: "material",
    0xFFFFFF55: "textureDeclaration", 0xFFFFFF5C: "textureContinuation",
}


class Fail(Exception):
    pass


def reverse8(v):
    return int("{:08b}".format(v)[::-1], 2)


class Section:
    """An arithmetic-coded section: bits are taken least significant first from each byte."""

    def __init__(self, data):
        self.data = data
        self.bit = 0
        self.low = 0
        self.high = 0xFFFF
        self.code = 0
        self.contexts = {}
        self.escapes = 0
        self.pending = 0
        for _ in range(16):
            self.code = (self.code << 1) | self.next_bit()

    def next_bit(self):
        i = self.bit >> 3
        b = (self.data[i] >> (self.bit & 7)) & 1 if i < len(self.data) else 0
        self.bit += 1
        return b

    def consumed(self):
        """Whole bytes the coder has moved past."""
        return (self.bit - 16 + 7) // 8

    def at_rest(self):
        """True where the coder owes no bits: a byte then stands in the stream as it is."""
        return self.low == 0 and self.high == 0xFFFF and self.pending == 0

    # Frequencies of a context: (total, find(target) -> (symbol, cumulative, frequency)).
    def counts(self, context):
        return self.contexts.setdefault(context, [1])

    def decode(self, total, find):
        span = self.high - self.low + 1
        target = ((self.code - self.low + 1) * total - 1) // span
        symbol, cumulative, frequency = find(target)
        self.high = self.low + span * (cumulative + frequency) // total - 1
        self.low = self.low + span * cumulative // total
        while True:
            if (self.high & 0x8000) == (self.low & 0x8000):
                self.high = ((self.high << 1) & 0xFFFF) | 1
                self.low = (self.low << 1) & 0xFFFF
                self.code = ((self.code << 1) & 0xFFFF) | self.next_bit()
                self.pending = 0
            elif (self.low & 0x4000) and not (self.high & 0x4000):
                self.high = ((self.high - 0x4000) << 1) | 1
                self.low = (self.low - 0x4000) << 1
                self.code = ((self.code - 0x4000) << 1) | self.next_bit()
                self.pending += 1
            else:
                break
        return symbol

    def u8(self):
        if self.at_rest() and self.bit % 8 == 0:
            return self.raw(1)[0]
        return reverse8(self.decode(256, lambda t: (t, t, 1)))

    def u16(self):
        lo = self.u8()
        return lo | (self.u8() << 8)

    def u32(self):
        lo = self.u16()
        return lo | (self.u16() << 16)

    def u64(self):
        lo = self.u32()
        return lo | (self.u32() << 32)

    def i16(self):
        return struct.unpack("<h", struct.pack("<H", self.u16()))[0]

    def f32(self):
        return struct.unpack("<f", struct.pack("<I", self.u32()))[0]

    def f64(self):
        return struct.unpack("<d", struct.pack("<Q", self.u64()))[0]

    def string(self):
        n = self.u16()
        return self.raw(n).decode("utf-8")

    def raw(self, n):
        if self.at_rest() and self.bit % 8 == 0:
            start = self.bit // 8 - 2
            out = bytes(self.data[start:start + n])
            if len(out) != n:
                raise Fail("bytes run past the section")
            # Skip the bytes and refill the 16 bits of lookahead.
            self.bit = (start + n) * 8
            self.code = 0
            for _ in range(16):
                self.code = (self.code << 1) | self.next_bit()
            return out
        return bytes(self.u8() for _ in range(n))

    def add(self, context, symbol):
        if symbol >= MAX_SYMBOL:
            return
        counts = self.counts(context)
        if symbol >= len(counts):
            counts.extend([0] * (symbol + 1 - len(counts)))
        counts[symbol] += 1
        if sum(counts) >= MAX_CUMULATIVE:
            for i in range(len(counts)):
                counts[i] >>= 1
            counts[0] += 1

    def cu32(self, context):
        if context == 0 or context >= MAX_RANGE:
            return self.u32()
        if context >= STATIC_FULL:
            span = context - STATIC_FULL
            if span == 0:
                return self.u32()
            return self.decode(span, lambda t: (t, t, 1))
        counts = self.counts(context)

        def find(target):
            cumulative = 0
            for s, c in enumerate(counts):
                if target < cumulative + c:
                    return s, cumulative, c
                cumulative += c
            raise Fail("no symbol for the coded value")

        symbol = self.decode(sum(counts), find)
        self.add(context, symbol)
        if symbol == 0:
            self.escapes += 1
            value = self.u32()
            self.add(context, value + 1)
            return value
        return symbol - 1

    def matrix(self):
        return [self.f32() for _ in range(16)]


class Reader:
    def __init__(self, data, images=None):
        self.data = data
        self.images = images
        self.textures = {}
        self.meshes = {}

    def blocks(self, start, end):
        out = []
        pos = start
        while pos < end:
            out.append(self.block(pos))
            pos += out[-1]["fullSize"]
        if pos != end:
            raise Fail("blocks run past their end at %d" % pos)
        return out

    def block(self, pos):
        if pos + 12 > len(self.data):
            raise Fail("block header cut at %d" % pos)
        btype, dsize, msize = struct.unpack_from("<III", self.data, pos)
        if btype not in BLOCK_TYPES:
            raise Fail("unknown block type 0x%08X at %d" % (btype, pos))
        pad = lambda n: (n + 3) & ~3
        data_start = pos + 12
        meta_start = data_start + pad(dsize)
        full = 12 + pad(dsize) + pad(msize)
        if pos + full > len(self.data):
            raise Fail("block at %d runs past the file" % pos)
        for a, b in ((data_start + dsize, meta_start), (meta_start + msize, pos + full)):
            if any(self.data[a:b]):
                raise Fail("padding of the block at %d is not zero" % pos)
        kind = BLOCK_TYPES[btype]
        section = Section(self.data[data_start:data_start + dsize])
        block = {"type": btype, "kind": kind, "offset": pos, "dataSize": dsize, "metaSize": msize,
                 "fullSize": full}
        block["fields"] = getattr(self, "read_" + kind)(section, block)
        if kind == "modifierChain":
            own = block["ownSize"]
            block["nested"] = self.blocks(data_start + own, data_start + dsize)
            if len(block["nested"]) != block["fields"]["modifierCount"]:
                raise Fail("modifier count does not match the nested blocks")
        elif section.consumed() != dsize and not block.get("compressed"):
            raise Fail("%s at %d holds %d bytes, its fields %d" % (kind, pos, dsize, section.consumed()))
        if msize:
            meta = Section(self.data[meta_start:meta_start + msize])
            entries = []
            for _ in range(meta.u32()):
                attributes = meta.u32()
                key = meta.string()
                value = meta.string() if not attributes & 1 else meta.raw(meta.u32())
                entries.append({"attributes": attributes, "key": key, "value": value})
            if meta.consumed() != msize:
                raise Fail("metadata size does not match its entries")
            block["meta"] = entries
        return block

    def parents(self, s):
        return [{"name": s.string(), "transform": s.matrix()} for _ in range(s.u32())]

    def read_header(self, s, block):
        f = {"major": s.i16(), "minor": s.i16(), "profile": s.u32(), "declarationSize": s.u32(),
             "fileSize": s.u64(), "encoding": s.u32()}
        if f["profile"] & 0x8:
            f["units"] = s.f64()
        return f

    def read_priorityUpdate(self, s, block):
        return {"priority": s.u32()}

    def read_modifierChain(self, s, block):
        f = {"name": s.string(), "chainType": s.u32(), "attributes": s.u32()}
        if f["attributes"] & 1:
            f["sphere"] = [s.f32() for _ in range(4)]
        if f["attributes"] & 2:
            f["box"] = [s.f32() for _ in range(6)]
        padding = (4 - s.consumed() % 4) % 4
        f["padding"] = [s.u8() for _ in range(padding)]
        if any(f["padding"]):
            raise Fail("modifier chain padding is not zero")
        f["modifierCount"] = s.u32()
        block["ownSize"] = s.consumed()
        return f

    def read_modelNode(self, s, block):
        return {"name": s.string(), "parents": self.parents(s), "resource": s.string(), "visibility": s.u32()}

    def read_lightNode(self, s, block):
        return {"name": s.string(), "parents": self.parents(s), "resource": s.string()}

    def read_viewNode(self, s, block):
        f = {"name": s.string(), "parents": self.parents(s), "resource": s.string(), "attributes": s.u32(),
             "near": s.f32(), "far": s.f32()}
        projection = f["attributes"] & 0x6
        f["projection"] = [s.f32() for _ in range(3)] if projection == 4 else s.f32()
        f["viewPort"] = [s.f32() for _ in range(4)]
        f["backdrops"] = s.u32()
        f["overlays"] = s.u32()
        if f["backdrops"] or f["overlays"]:
            raise Fail("backdrops and overlays are not written")
        return f

    def read_shadingModifier(self, s, block):
        f = {"name": s.string(), "chainIndex": s.u32(), "attributes": s.u32()}
        f["lists"] = [[s.string() for _ in range(s.u32())] for _ in range(s.u32())]
        return f

    def read_light(self, s, block):
        return {"name": s.string(), "attributes": s.u32(), "lightType": s.u8(),
                "color": [s.f32() for _ in range(4)], "attenuation": [s.f32() for _ in range(3)],
                "spotAngle": s.f32(), "intensity": s.f32()}

    def read_view(self, s, block):
        f = {"name": s.string(), "passes": []}
        for _ in range(s.u32()):
            p = {"root": s.string(), "renderAttributes": s.u32(), "fogMode": s.u32(),
                 "fogColor": [s.f32() for _ in range(4)], "fogNear": s.f32(), "fogFar": s.f32()}
            f["passes"].append(p)
        return f

    def read_clodDeclaration(self, s, block):
        f = {"name": s.string(), "chainIndex": s.u32(), "meshAttributes": s.u32(), "faceCount": s.u32(),
             "positionCount": s.u32(), "normalCount": s.u32(), "diffuseCount": s.u32(),
             "specularCount": s.u32(), "texCoordCount": s.u32(), "shadings": []}
        for _ in range(s.u32()):
            d = {"attributes": s.u32()}
            d["layers"] = [s.u32() for _ in range(s.u32())]
            d["originalId"] = s.u32()
            f["shadings"].append(d)
        f["minResolution"] = s.u32()
        f["maxResolution"] = s.u32()
        f["quality"] = [s.u32() for _ in range(3)]
        f["inverseQuantization"] = [s.f32() for _ in range(5)]
        f["resourceParameters"] = [s.f32() for _ in range(3)]
        f["boneCount"] = s.u32()
        self.meshes[f["name"]] = f
        return f

    def read_clodBase(self, s, block):
        block["compressed"] = True
        f = {"name": s.string(), "chainIndex": s.u32()}
        counts = [s.u32() for _ in range(6)]
        f.update(zip(["faceCount", "positionCount", "normalCount", "diffuseCount", "specularCount",
                      "texCoordCount"], counts))
        declaration = self.meshes.get(f["name"])
        if declaration is None:
            raise Fail("base mesh %s has no declaration" % f["name"])
        f["positions"] = [[s.f32() for _ in range(3)] for _ in range(f["positionCount"])]
        f["normals"] = [[s.f32() for _ in range(3)] for _ in range(f["normalCount"])]
        f["texCoords"] = [[s.f32() for _ in range(4)] for _ in range(f["texCoordCount"])]
        exclude_normals = declaration["meshAttributes"] & 1
        faces = []
        for _ in range(f["faceCount"]):
            shading = s.cu32(1)
            if shading >= len(declaration["shadings"]):
                raise Fail("shading %d is not declared" % shading)
            layers = len(declaration["shadings"][shading]["layers"])
            corners = []
            for _ in range(3):
                c = {"position": s.cu32(STATIC_FULL + f["positionCount"])}
                if not exclude_normals:
                    c["normal"] = s.cu32(STATIC_FULL + f["normalCount"])
                c["texCoords"] = [s.cu32(STATIC_FULL + f["texCoordCount"]) for _ in range(layers)]
                corners.append(c)
            faces.append({"shading": shading, "corners": corners})
        f["faces"] = faces
        if f["faceCount"]:
            if s.u32() != 0:
                raise Fail("the compressed section does not end with the coder's flush")
            if abs(s.consumed() - block["dataSize"]) > 2:
                raise Fail("base mesh size %d, its fields %d" % (block["dataSize"], s.consumed()))
            f["flushed"] = True
        return f

    def read_litTexture(self, s, block):
        f = {"name": s.string(), "attributes": s.u32(), "alphaReference": s.f32(), "alphaFunction": s.u32(),
             "blendFunction": s.u32(), "renderPasses": s.u32(), "channels": s.u32(), "alphaChannels": s.u32(),
             "material": s.string(), "layers": []}
        for bit in range(8):
            if f["channels"] & (1 << bit):
                f["layers"].append({"index": bit, "texture": s.string(), "intensity": s.f32(),
                                    "blendFunction": s.u8(), "blendSource": s.u8(), "blendConstant": s.f32(),
                                    "mode": s.u8(), "transform": s.matrix(), "wrapTransform": s.matrix(),
                                    "repeat": s.u8()})
        return f

    def read_material(self, s, block):
        f = {"name": s.string(), "attributes": s.u32()}
        for key in ("ambient", "diffuse", "specular", "emissive"):
            f[key] = [s.f32() for _ in range(3)]
        f["reflectivity"] = s.f32()
        f["opacity"] = s.f32()
        return f

    def read_textureDeclaration(self, s, block):
        f = {"name": s.string(), "height": s.u32(), "width": s.u32(), "imageType": s.u8(), "images": []}
        for _ in range(s.u32()):
            image = {"compression": s.u8(), "channels": s.u8(), "attributes": s.u16()}
            if image["attributes"] & 1:
                image["files"] = [s.string() for _ in range(s.u16())]
            else:
                image["byteCount"] = s.u32()
            f["images"].append(image)
        self.textures[f["name"]] = f
        return f

    def read_textureContinuation(self, s, block):
        f = {"name": s.string(), "index": s.u32()}
        declaration = self.textures.get(f["name"])
        if declaration is None or f["index"] >= len(declaration["images"]):
            raise Fail("texture image %s #%d has no declaration" % (f["name"], f["index"]))
        data = s.raw(declaration["images"][f["index"]]["byteCount"])
        f["byteCount"] = len(data)
        if self.images:
            path = "%s/%s_%d.png" % (self.images, f["name"], f["index"])
            with open(path, "wb") as out:
                out.write(data)
            f["file"] = path
        return f


def read_file(path, images=None):
    with open(path, "rb") as f:
        data = f.read()
    reader = Reader(data, images)
    blocks = reader.blocks(0, len(data))
    if not blocks or blocks[0]["kind"] != "header":
        raise Fail("the file does not start with its header block")
    return {"fileSize": len(data), "blocks": blocks}


def read_section(path, fields):
    with open(path, "rb") as f:
        data = f.read()
    s = Section(data)
    values = []
    for field in fields:
        kind, _, context = field.partition(":")
        reader = {"U8": s.u8, "U16": s.u16, "U32": s.u32, "U64": s.u64, "I16": s.i16, "F32": s.f32,
                  "F64": s.f64, "STR": s.string}.get(kind)
        values.append(s.cu32(int(context)) if kind == "CU32" else reader())
    contexts = {str(k): {"total": sum(v), "counts": v} for k, v in s.contexts.items()}
    return {"values": values, "escapes": s.escapes, "contexts": contexts, "consumed": s.consumed()}


def main(argv):
    try:
        if argv[1] == "--section":
            result = read_section(argv[2], argv[3:])
        else:
            images = argv[argv.index("--images") + 1] if "--images" in argv else None
            result = read_file(argv[1], images)
    except (Fail, IndexError, UnicodeDecodeError, struct.error) as e:
        print("u3d_decode: %s" % e, file=sys.stderr)
        return 1
    json.dump(result, sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
