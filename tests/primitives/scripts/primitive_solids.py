"""What an independent OBJ reader finds of each exported primitive.

Arguments: the OBJ file, then name=size pairs. For each named group the positions closer than
1e-4 of the size are merged; prints one JSON object with, per name, the signed volume (the sum
over the faces' fan triangles of (a x b) . c / 6), V - E + F, and the y of every face's normal
from its winding.
"""
import json
import sys

import numpy
import tinyobjloader

reader = tinyobjloader.ObjReader()
config = tinyobjloader.ObjReaderConfig()
config.triangulate = False
ok = reader.ParseFromFile(sys.argv[1], config)
positions = numpy.array(reader.GetAttrib().vertices, dtype=numpy.float64).reshape(-1, 3)
sizes = dict(arg.split("=") for arg in sys.argv[2:])
result = {"ok": bool(ok), "warning": reader.Warning(), "shapes": {}}
for shape in reader.GetShapes():
    if shape.name not in sizes:
        continue
    tolerance = 1e-4 * float(sizes[shape.name])
    counts = list(shape.mesh.num_face_vertices)
    indices = [i.vertex_index for i in shape.mesh.indices]
    # Merge positions within the tolerance onto the first of them.
    representative = {}
    kept = []
    for index in sorted(set(indices)):
        p = positions[index]
        for k in kept:
            if numpy.linalg.norm(positions[k] - p) < tolerance:
                representative[index] = k
                break
        else:
            representative[index] = index
            kept.append(index)
    faces = []
    start = 0
    for n in counts:
        faces.append([representative[i] for i in indices[start:start + n]])
        start += n
    volume = 0.0
    normals_y = []
    edges = set()
    for face in faces:
        a = positions[face[0]]
        for k in range(1, len(face) - 1):
            b = positions[face[k]]
            c = positions[face[k + 1]]
            volume += numpy.dot(numpy.cross(a, b), c) / 6.0
        normal = numpy.cross(positions[face[1]] - a, positions[face[2]] - a)
        normals_y.append(float(normal[1]) / max(float(numpy.linalg.norm(normal)), 1e-30))
        for k in range(len(face)):
            u, v = face[k], face[(k + 1) % len(face)]
            edges.add((min(u, v), max(u, v)))
    used = {i for face in faces for i in face}
    result["shapes"][shape.name] = {
        "volume": volume,
        "euler": len(used) - len(edges) + len(faces),
        "normals_y": normals_y,
    }
print(json.dumps(result))
