"""What an independent OBJ reader finds in each file named on the command line.

Prints one JSON object: for each file whether the reader accepted it, its vertex, UV and face
counts (faces as written, without triangulation) and the faces of each shape name, summed over
the shapes of one name.
"""
import json
import sys

import tinyobjloader


def counts(path):
    reader = tinyobjloader.ObjReader()
    config = tinyobjloader.ObjReaderConfig()
    config.triangulate = False
    ok = reader.ParseFromFile(path, config)
    attrib = reader.GetAttrib()
    shapes = {}
    faces = 0
    for shape in reader.GetShapes():
        n = len(shape.mesh.num_face_vertices)
        shapes[shape.name] = shapes.get(shape.name, 0) + n
        faces += n
    return {
        "ok": bool(ok),
        "vertices": len(attrib.vertices) // 3,
        "uvs": len(attrib.texcoords) // 2,
        "faces": faces,
        "shapes": shapes,
    }


print(json.dumps({path: counts(path) for path in sys.argv[1:]}))
