"""What an independent OBJ reader finds in an exported file and its material library.

Prints one JSON object: whether the reader accepted the file, its vertex, UV and face counts
(faces as written, without triangulation), the positions, and each material's name with its
diffuse texture name.
"""
import json
import sys

import tinyobjloader

reader = tinyobjloader.ObjReader()
config = tinyobjloader.ObjReaderConfig()
config.triangulate = False
ok = reader.ParseFromFile(sys.argv[1], config)
attrib = reader.GetAttrib()
faces = sum(len(shape.mesh.num_face_vertices) for shape in reader.GetShapes())
print(json.dumps({
    "ok": bool(ok),
    "warning": reader.Warning(),
    "vertices": len(attrib.vertices) // 3,
    "uvs": len(attrib.texcoords) // 2,
    "faces": faces,
    "positions": list(attrib.vertices),
    "materials": [[m.name, m.diffuse_texname] for m in reader.GetMaterials()],
}))
