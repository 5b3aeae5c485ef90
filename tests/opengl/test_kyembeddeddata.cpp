// The data built into the core: meshes (found by exact name, built into polygon meshes), the
// pictures and the shader texts.
#include "opengl/kyembeddedimage.h"
#include "opengl/kyembeddedmesh.h"
#include "opengl/kyembeddedshadersource.h"

#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"

#include <QtCore/QByteArray>
#include <QtCore/QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

// The expected shape of one mesh. tris, quads and others add up to faces; otherCorners is the
// corner count of each face with more than four, 0 where there are none. extent holds the lowest
// and highest x, then y, then z.
struct KyMeshRow
{
    const char* name;
    int verts, faces, tris, quads, others, otherCorners, uvs;
    std::array<float, 6> extent;
};

// The camera shows the sum: 0 + 23 + 2 = 25 faces. Only the preview sphere has real texture
// coordinates; the rest have a single UV point.
const KyMeshRow kyMeshTable[] = {
    {"CameraAvatar", 42, 25, 0, 23, 2, 11, 1, {-7.0f, 7.0f, -11.4f, 32.8f, -12.8f, 37.8f}},
    {"WarpField_base_ColorMax", 194, 124, 48, 76, 0, 0, 1, {-4.57f, 4.57f, -0.24f, 0.0f, -4.57f, 4.57f}},
    {"WarpField_base_ColorMin", 92, 44, 0, 44, 0, 0, 1, {-3.65f, 3.65f, -0.24f, 0.0f, -3.65f, 3.53f}},
    {"WarpField_handle_ColorMax", 326, 290, 48, 242, 0, 0, 1, {-2.44f, 2.44f, 0.0f, 9.19f, -2.44f, 2.44f}},
    {"WarpField_handle_ColorMin", 186, 94, 0, 94, 0, 0, 1, {-2.41f, 2.41f, 2.93f, 9.17f, -2.41f, 2.41f}},
    {"DistantlightAvatar", 39, 39, 12, 27, 0, 0, 1, {-15.0f, 15.0f, -2.7f, 2.7f, -0.09f, 26.7f}},
    {"MaterialPreviewSphere", 162, 180, 40, 140, 0, 0, 93, {-12.2f, 12.2f, 0.19f, 24.2f, -12.0f, 12.0f}},
    {"PointlightAvatar", 324, 320, 320, 0, 0, 0, 1, {-18.0f, 17.8f, -17.8f, 17.8f, -17.1f, 17.1f}},
    {"SpotlightAvatar", 20, 9, 0, 9, 0, 0, 1, {-12.7f, 12.5f, -10.7f, 11.0f, -9.3f, 14.5f}},
};

} // namespace

TEST(KyEmbeddedMesh, EveryMeshHasTheCountsFaceKindsAndExtentsOfItsRecord)
{
    for (const KyMeshRow& row : kyMeshTable) {
        SCOPED_TRACE(row.name);
        const KyEmbeddedMesh* mesh = kyFindEmbeddedMesh(row.name);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->numVerts, row.verts);
        EXPECT_EQ(mesh->numPolys, row.faces);
        EXPECT_EQ(mesh->numUVs, row.uvs);
        int tris = 0, quads = 0, others = 0;
        QSet<int> usedVerts;
        for (int f = 0; f < mesh->numPolys; ++f) {
            const KyEmbeddedPolygon& poly = mesh->polys[f];
            // A face with fewer than three corners is counted nowhere. It would still be noticed,
            // as the three counts must add up to the number of faces.
            tris += poly.numVerts == 3;
            quads += poly.numVerts == 4;
            if (poly.numVerts > 4) {
                ++others;
                EXPECT_EQ(poly.numVerts, row.otherCorners) << "face " << f;
            }
            // As a set, the corners shrink when a vertex occurs twice, so a size below numVerts
            // means a degenerate face.
            QSet<int> corners;
            for (int c = 0; c < poly.numVerts; ++c) {
                // Both index lists are checked against their own array: vertices and UV points are
                // numbered separately.
                ASSERT_GE(poly.verts[c], 0);
                ASSERT_LT(poly.verts[c], mesh->numVerts);
                ASSERT_GE(poly.uvs[c], 0);
                ASSERT_LT(poly.uvs[c], mesh->numUVs);
                corners.insert(poly.verts[c]);
                usedVerts.insert(poly.verts[c]);
            }
            EXPECT_EQ(corners.size(), poly.numVerts) << "face " << f << " repeats a vertex";
        }
        EXPECT_EQ(tris, row.tris);
        EXPECT_EQ(quads, row.quads);
        EXPECT_EQ(others, row.others);
        EXPECT_EQ(usedVerts.size(), mesh->numVerts) << "a vertex no face uses";
        // Begins inside out, each low bound above each high one, so that the first vertex replaces
        // all six.
        std::array<float, 6> box{1e9f, -1e9f, 1e9f, -1e9f, 1e9f, -1e9f};
        for (int i = 0; i < mesh->numVerts; ++i)
            for (int axis = 0; axis < 3; ++axis) {
                box[2 * axis] = std::min(box[2 * axis], mesh->verts[3 * i + axis]);
                box[2 * axis + 1] = std::max(box[2 * axis + 1], mesh->verts[3 * i + axis]);
            }
        // The tolerance is half a step in the second decimal, so a bound that rounds to the
        // table's value passes: 4.574 counts as 4.57.
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(box[k], row.extent[k], 0.005f) << "extent bound " << k;
        // With one UV point the range check above leaves 0 as the only index, so every corner lies
        // at (0, 0).
        if (row.uvs == 1) {
            EXPECT_EQ(mesh->uvs[0], 0.0f);
            EXPECT_EQ(mesh->uvs[1], 0.0f);
        }
    }
}

TEST(KyEmbeddedMesh, NamesMatchExactlyAndWholly)
{
    // Wrong case, a trailing space, a prefix, a longer name and the empty name: a comparison that
    // folds case, trims or stops early fails on one of them.
    for (const char* name : {"cameraavatar", "CameraAvatar ", "Camera", "CameraAvatarX", "", "spotlightavatar"})
        EXPECT_EQ(kyFindEmbeddedMesh(name), nullptr) << '"' << name << '"';
    EXPECT_EQ(kyFindEmbeddedMesh(nullptr), nullptr);
    // The same pointer twice shows that a lookup hands out the stored record and makes no copy.
    EXPECT_EQ(kyFindEmbeddedMesh("CameraAvatar"), kyFindEmbeddedMesh("CameraAvatar")) << "one record, kept";
}

TEST(KyEmbeddedMesh, ThePreviewSphereMapsEveryUVPointAndKeepsItInTheUnitSquare)
{
    const KyEmbeddedMesh* sphere = kyFindEmbeddedMesh("MaterialPreviewSphere");
    ASSERT_NE(sphere, nullptr);
    QSet<int> used;
    for (int f = 0; f < sphere->numPolys; ++f)
        for (int c = 0; c < sphere->polys[f].numVerts; ++c)
            used.insert(sphere->polys[f].uvs[c]);
    // Indices are gathered from every corner of every face, so equal counts mean that no UV point
    // is left over.
    EXPECT_EQ(used.size(), sphere->numUVs);
    // Two floats a point, so 93 points are 186 values.
    for (int i = 0; i < 2 * sphere->numUVs; ++i) {
        EXPECT_GE(sphere->uvs[i], 0.0f);
        EXPECT_LE(sphere->uvs[i], 1.0f);
    }
}

TEST(KyEmbeddedMesh, BuildingFillsTheMeshAndAppendsUVsOnlyToATwoDimensionalMap)
{
    struct Case
    {
        const char* what;
        // Only borrowed: the shared pointers below keep the maps alive through the loop.
        KyMap* map; // null: no UV map at all
        int addedUVs;
    };
    KyTSharedPointer<KyMap> flat(new KyMap(KyMap::FLOAT2_MAP));
    const float seed[2] = {0.5f, 0.5f};
    // One point of its own shows whether the build appends or starts over: the 2-D map must end
    // with 1 + 93 = 94 points.
    flat->appendPnt2Value(seed);
    KyTSharedPointer<KyMap> solid(new KyMap(KyMap::FLOAT3_MAP));
    for (const Case& c : {Case{"2-D map", flat.getPointer(), 93}, Case{"3-D map", solid.getPointer(), 0},
                          Case{"no map", nullptr, 0}}) {
        SCOPED_TRACE(c.what);
        KyTSharedPointer<KyPolyMesh> mesh(new KyPolyMesh);
        // The map is attached before the build, which finds it through the mesh.
        mesh->setUVList(c.map);
        // Old geometry that the build must replace.
        for (int i = 0; i < 5; ++i)
            mesh->addVertex(float(i), 1.0f, 2.0f);
        // Taken before the build, as the build itself changes the count.
        const int uvsBefore = c.map ? c.map->getNumValues() : 0;
        ASSERT_TRUE(kyBuildEmbeddedMesh("MaterialPreviewSphere", mesh.getPointer()));
        // Had the five old vertices stayed, this would be 167.
        EXPECT_EQ(mesh->getNumVertices(), 162);
        EXPECT_EQ(mesh->getNumTris(), 40);
        EXPECT_EQ(mesh->getNumQuads(), 140);
        // 40 triangles and 140 quads are all 180 faces of the sphere, so nothing is left for the
        // larger polygons.
        EXPECT_EQ(mesh->getNumPolys(), 0);
        if (c.map)
            EXPECT_EQ(c.map->getNumValues(), uvsBefore + c.addedUVs);
        const KyEmbeddedMesh* record = kyFindEmbeddedMesh("MaterialPreviewSphere");
        // The last vertex shows that the whole list was copied in order; its y is float 3 * 161 +
        // 1 = 484 of the record.
        const KyVec3 last = mesh->getVertex(161);
        EXPECT_EQ(last.y, record->verts[3 * 161 + 1]);
        if (c.addedUVs) {
            // The last appended point. With one point there before, record point 92 sits at index
            // 93 of the map.
            const float* appended = c.map->getPnt2Value(uvsBefore + 92);
            EXPECT_EQ(appended[0], record->uvs[2 * 92]);
            EXPECT_EQ(appended[1], record->uvs[2 * 92 + 1]);
            EXPECT_EQ(c.map->getPnt2Value(0)[0], 0.5f) << "the map's own points stay";
        }
    }
}

// Three refusals: a name in the wrong case, no name, and a known name without a mesh to fill. Each
// returns false, and the vertex already there must survive.
TEST(KyEmbeddedMesh, AnUnknownNameLeavesTheMeshUntouched)
{
    KyTSharedPointer<KyPolyMesh> mesh(new KyPolyMesh);
    mesh->addVertex(1.0f, 2.0f, 3.0f);
    EXPECT_FALSE(kyBuildEmbeddedMesh("cameraavatar", mesh.getPointer()));
    EXPECT_FALSE(kyBuildEmbeddedMesh(nullptr, mesh.getPointer()));
    EXPECT_FALSE(kyBuildEmbeddedMesh("CameraAvatar", nullptr));
    EXPECT_EQ(mesh->getNumVertices(), 1);
    EXPECT_EQ(mesh->getUVs()->getNumValues(), 0);
}

TEST(KyEmbeddedImage, EachPictureHasItsSizeAlphaAndInflatesToItsWords)
{
    struct Case
    {
        const char* name;
        int width, height;
        bool alpha;
    };
    int records = 0;
    // The table has no count; a record with a null name ends it.
    for (const KyEmbeddedImage* r = kyEmbeddedImages(); r->name; ++r)
        ++records;
    EXPECT_EQ(records, 3);
    for (const Case& c : {Case{"aboutimage", 640, 480, false}, Case{"splashimage", 640, 480, false},
                          Case{"kavlogo", 151, 55, true}}) {
        SCOPED_TRACE(c.name);
        const KyEmbeddedImage* record = nullptr;
        for (const KyEmbeddedImage* r = kyEmbeddedImages(); r->name; ++r)
            if (std::strcmp(r->name, c.name) == 0)
                record = r;
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->width, c.width);
        EXPECT_EQ(record->height, c.height);
        EXPECT_EQ(record->alpha, c.alpha ? 1 : 0);
        // The toolkit's compressed form: a big-endian length ahead of the zlib stream.
        const unsigned char* d = record->data;
        // The length is that of the unpacked words: 640 * 480 * 4 = 1228800, stored as the bytes
        // 00 12 C0 00.
        EXPECT_EQ(quint32(d[0]) << 24 | quint32(d[1]) << 16 | quint32(d[2]) << 8 | d[3], quint32(c.width * c.height * 4));
        const QByteArray words = qUncompress(record->data, record->length);
        // qUncompress() gives an empty array when it fails. Stopping here keeps the pixel loops
        // from reading past its end.
        ASSERT_EQ(words.size(), qsizetype(c.width) * c.height * 4);

        const QImage image = kyFindEmbeddedImage(c.name);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(c.width, c.height));
        EXPECT_EQ(image.hasAlphaChannel(), c.alpha);
        // Pixels are the record's words, bytes B, G, R, A.
        QSet<QRgb> colours;
        int transparent = 0;
        // A coarse grid first: it names the place of the first wrong pixel and gathers the colours
        // and the transparency for the checks below.
        for (int y = 0; y < c.height; y += 7)
            for (int x = 0; x < c.width; x += 5) {
                // Rows follow each other without padding, so pixel (x, y) starts at byte 4 * (y *
                // width + x).
                const auto* b = reinterpret_cast<const unsigned char*>(words.constData()) + 4 * (y * c.width + x);
                const QRgb expected = qRgba(b[2], b[1], b[0], b[3]);
                // A picture without alpha reads back as opaque whatever its fourth byte holds, so
                // the expected word is made opaque too.
                ASSERT_EQ(image.pixel(x, y), c.alpha ? expected : (expected | 0xFF000000u)) << x << "," << y;
                colours.insert(expected);
                transparent += qAlpha(expected) == 0;
            }
        EXPECT_GT(colours.size(), 4) << "a picture, not a fill";
        // Every pixel, not only the sampled ones: the picture found by name is painted directly,
        // the table's record is the same painting compressed.
        int differing = 0;
        // Counted instead of asserted one by one, so a wrong picture gives one failure and not up
        // to 307200.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const auto* b = reinterpret_cast<const unsigned char*>(words.constData()) + 4 * (y * c.width + x);
                const QRgb expected = qRgba(b[2], b[1], b[0], b[3]);
                differing += image.pixel(x, y) != (c.alpha ? expected : (expected | 0xFF000000u));
            }
        EXPECT_EQ(differing, 0);
        if (c.alpha)
            EXPECT_GT(transparent, 0) << "the logo's corners show through";
        else
            EXPECT_EQ(transparent, 0);
    }
    for (const char* name : {"AboutImage", "kavlogo ", "", "logo"})
        EXPECT_TRUE(kyFindEmbeddedImage(name).isNull()) << '"' << name << '"';
    EXPECT_TRUE(kyFindEmbeddedImage(nullptr).isNull());
}

// A picture painted ahead on its own thread is the picture painted when asked for; it is taken
// once, and later askers, or askers of another name, are painted for as before.
TEST(KyEmbeddedImage, APicturePaintedAheadIsThePicturePaintedWhenAskedFor)
{
    // Painted before anything is asked for ahead, as the measure for all later answers.
    const QImage painted = kyFindEmbeddedImage("splashimage");
    ASSERT_FALSE(painted.isNull());
    kyPaintEmbeddedImageAhead("splashimage");
    EXPECT_EQ(kyFindEmbeddedImage("aboutimage"), kyFindEmbeddedImage("aboutimage"))
        << "another name is painted on the spot while one is painted ahead";
    // The first of these two takes the picture painted ahead. The second finds it gone and has it
    // painted anew, and both must match.
    EXPECT_EQ(kyFindEmbeddedImage("splashimage"), painted);
    EXPECT_EQ(kyFindEmbeddedImage("splashimage"), painted);

    // An unknown name or null may be asked for ahead as well; it still gives a null picture.
    kyPaintEmbeddedImageAhead("no such picture");
    EXPECT_TRUE(kyFindEmbeddedImage("no such picture").isNull());
    kyPaintEmbeddedImageAhead(nullptr);
    EXPECT_TRUE(kyFindEmbeddedImage(nullptr).isNull());
    // A name given ahead and never asked for stays the asker's to take; nothing else changes.
    kyPaintEmbeddedImageAhead("kavlogo");
    // Asking for another name must leave the logo that was painted ahead in place for the next
    // line.
    EXPECT_EQ(kyFindEmbeddedImage("splashimage"), painted);
    EXPECT_FALSE(kyFindEmbeddedImage("kavlogo").isNull());
}

TEST(KyEmbeddedShaderSource, TheSevenTextsCarryTheirRolesAndOtherNamesGiveNull)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> mustHave;
        // Whether the text has a main() of its own. The variables and the three lights have none,
        // so they cannot form a shader by themselves.
        bool hasMain;
    };
    // Where a word includes its type, as in "vec3 u_eyePosition", the spacing must match too,
    // since the texts are searched as plain strings.
    const Case cases[] = {
        {"default_vert", {"a_svec", "a_tvec", "v_svec", "v_tvec", "v_normal", "v_position", "ftransform()"}, true},
        {"defaultvars_frag",
         {"u_textureMap", "u_opacityMap", "u_bumpMap", "sampler2DShadow u_shadowMap", "u_hasTextureMap",
          "u_hasOpacityMap", "u_multSpecOpac", "vec3 u_eyePosition", "vec4 u_specularColor", "u_diffuseStrength",
          "u_specularStrength", "u_glossiness", "u_texMapScale", "u_bumpStrength", "int u_materialType",
          "int u_bumpMapSize", "int u_shadowMapSize"},
         false},
        {"distantlight_frag", {"lightVec()", "lightAtten()"}, false},
        {"pointlight_frag", {"lightVec()", "lightAtten()", "quadraticAttenuation"}, false},
        {"spotlight_frag", {"float u_coneoutside", "float u_coneinside", "smoothstep", "spotDirection"}, false},
        {"defaultmain_frag", {"u_materialType", "shadow2DProj", "gl_FragColor"}, true},
        {"cartoon_frag", {"u_numClamps", "u_blendValue", "gl_FragColor"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* text = kyFindEmbeddedShaderSource(c.name);
        ASSERT_NE(text, nullptr);
        const std::string source(text);
        for (const char* word : c.mustHave)
            EXPECT_NE(source.find(word), std::string::npos) << word;
        EXPECT_EQ(source.find("void main()") != std::string::npos, c.hasMain);
        // GLSL allows #version only ahead of all other code, so a text carrying one could not
        // follow another in a joined source.
        EXPECT_EQ(source.find("#version"), std::string::npos);
    }
    // Lookup is exact here too: other case, a trailing space, a prefix, an empty name and an
    // unlisted one all give null.
    for (const char* name : {"Default_vert", "default_vert ", "default", "", "toon_frag"})
        EXPECT_EQ(kyFindEmbeddedShaderSource(name), nullptr) << '"' << name << '"';
    EXPECT_EQ(kyFindEmbeddedShaderSource(nullptr), nullptr);
}
