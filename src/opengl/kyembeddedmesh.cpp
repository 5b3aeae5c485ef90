#include "opengl/kyembeddedmesh.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The camera avatar: a body, a film reel on top, a lens pointing down -Z and a mounting plate
// below, 42 vertices and 25 polygons, quadrilaterals and the reel's two 11-sided faces.
class KyCameraAvatar
{
public:
    KyCameraAvatar()
    {
        // Body.
        const int body = addBox(-7.0f, 7.0f, -8.0f, 8.0f, 0.0f, 37.8f);
        addQuad(body, 0, 1, 3, 2);
        addQuad(body, 4, 6, 7, 5);
        addQuad(body, 0, 4, 5, 1);
        addQuad(body, 2, 3, 7, 6);
        addQuad(body, 0, 2, 6, 4);
        addQuad(body, 1, 5, 7, 3);
        // Reel: an 11-sided drum across X above the body.
        const int sides = 11;
        const float radius = 11.0f;
        const float cy = 32.8f - radius;
        const float cz = 18.9f;
        const int reel = vertexCount();
        for (int side = 0; side < 2; ++side) {
            const float x = side ? 3.0f : -3.0f;
            for (int i = 0; i < sides; ++i) {
                const float a = float(i) * 6.2831853f / float(sides);
                addVertex(x, cy + radius * std::cos(a), cz + radius * std::sin(a));
            }
        }
        for (int side = 0; side < 2; ++side) {
            std::vector<int> face;
            for (int i = 0; i < sides; ++i)
                face.push_back(reel + side * sides + (side ? i : sides - 1 - i));
            m_faces.push_back(face);
        }
        for (int i = 0; i < sides; ++i) {
            const int j = (i + 1) % sides;
            m_faces.push_back({reel + i, reel + j, reel + sides + j, reel + sides + i});
        }
        // Lens: open at the body, widening to its front.
        const int lens = vertexCount();
        for (const float z : {0.0f, -12.8f}) {
            const float h = z < 0.0f ? 6.0f : 4.0f;
            addVertex(-h, -h, z);
            addVertex(h, -h, z);
            addVertex(h, h, z);
            addVertex(-h, h, z);
        }
        for (int i = 0; i < 4; ++i) {
            const int j = (i + 1) % 4;
            m_faces.push_back({lens + i, lens + 4 + i, lens + 4 + j, lens + j});
        }
        m_faces.push_back({lens + 4, lens + 7, lens + 6, lens + 5});
        // Mounting plate.
        const int plate = vertexCount();
        addVertex(-5.0f, -11.4f, 5.0f);
        addVertex(5.0f, -11.4f, 5.0f);
        addVertex(5.0f, -11.4f, 30.0f);
        addVertex(-5.0f, -11.4f, 30.0f);
        m_faces.push_back({plate, plate + 1, plate + 2, plate + 3});

        for (const std::vector<int>& face : m_faces)
            m_polys.push_back({int(face.size()), face.data()});
        m_mesh = {vertexCount(), m_verts.data(), int(m_polys.size()), m_polys.data()};
    }

    const KyEmbeddedMesh* mesh() const { return &m_mesh; }

private:
    int vertexCount() const { return int(m_verts.size() / 3); }
    void addVertex(float x, float y, float z) { m_verts.insert(m_verts.end(), {x, y, z}); }
    // Corner i has x from bit 0, y from bit 1, z from bit 2.
    int addBox(float x0, float x1, float y0, float y1, float z0, float z1)
    {
        const int first = vertexCount();
        for (int i = 0; i < 8; ++i)
            addVertex(i & 1 ? x1 : x0, i & 2 ? y1 : y0, i & 4 ? z1 : z0);
        return first;
    }
    void addQuad(int first, int a, int b, int c, int d) { m_faces.push_back({first + a, first + b, first + c, first + d}); }

    std::vector<float> m_verts;
    std::vector<std::vector<int>> m_faces;
    std::vector<KyEmbeddedPolygon> m_polys;
    KyEmbeddedMesh m_mesh{};
};

} // namespace

const KyEmbeddedMesh* kyFindEmbeddedMesh(const char* name)
{
    if (!name)
        return nullptr;
    if (std::strcmp(name, "CameraAvatar") == 0) {
        static const KyCameraAvatar camera;
        return camera.mesh();
    }
    return nullptr;
}
