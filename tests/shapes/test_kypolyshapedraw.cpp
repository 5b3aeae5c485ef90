// The polygon shape in OpenGL, read back from a frame buffer on the X server's GL: material
// groups against materials, picking, transparency passes and the sorter, the draw styles, missing
// buffers, the bump vectors handed to the scene shader, and buffer objects against immediate mode.
#include "kyapptestcore.h"
#include "kypolymeshtestaccess.h"
#include "kypolyshapetestaccess.h"
#include "kyshapetestobjects.h"
#include "kytestframe.h"
#include "kytesthome.h"
#include "kytestprogram.h"

#include "base/kyapp.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "interface/kymainwindow.h"
#include "kymessagecatcher.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyogldefaultshader.h"
#include "opengl/kyopengl.h"
#include "opengl/kypickstyle.h"
#include "opengl/kypolysorter.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "properties/kycolorproperty.h"
#include "render/kydefaultmaterial.h"
#include "render/kytexture.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

namespace {

using KyStyleRef = KyTSharedPointer<KyDrawStyle>;

// Fixture for the drawing tests. A test hands its work to inFrame(), which runs it inside the
// application's run and with a KyFrame alive, so GL calls and scene changes belong in that body
// and not beside it.
class KyPolyShapeDrawCase : public ::testing::Test
{
protected:
    KyPolyShapeDrawCase() : core({}, true, false) {}
    // Runs body with the application up and a frame current.
    void inFrame(const std::function<void(KyFrame&)>& body)
    {
        // The fatal checks in here leave just the lambda they stand in: when the frame is not ok,
        // body is skipped. Likewise a fatal check within body returns to this lambda and not out
        // of the test, so code placed after inFrame() would still run.
        ASSERT_TRUE(core.run([&]() {
            KyFrame frame;
            ASSERT_TRUE(frame.ok);
            kyApp->getInterface()->getViewportMgr()->getActiveViewport()->get3DViewport()->setDrawStyle(
                new KyDrawStyle(KyDrawStyle::SMOOTH_SHADED));
            body(frame);
        }));
    }

    KyAppTestCore core;
};

// A material with a chosen diffuse colour and base opacity. The default of 1.0 counts as opaque; a
// lower value such as 0.5 puts its group among the non-opaque ones in the transparency test.
class KyOpacityMaterial : public KyTestMaterial
{
public:
    explicit KyOpacityMaterial(const QColor& color, double opacity = 1.0) : m_opacity(opacity) { diffuse = color; }
    double getBaseOpacity() const override { return m_opacity; }

private:
    double m_opacity;
};

// One 6 × 10 quad per material group, side by side: group g spans x from -15 + 12g to -9 + 12g.
KyTSharedPointer<KyPolyMesh> kyBands(int groups)
{
    std::vector<KyVec3> points;
    for (int g = 0; g < groups; ++g) {
        // Bands are 6 wide with gaps of 6, so they share no vertices: group 1 spans x from -3 to 3
        // and owns points 4 to 7.
        const float x = -15.0f + 12.0f * float(g);
        for (const KyVec3& p : {KyVec3(x, -5, 0), KyVec3(x + 6, -5, 0), KyVec3(x + 6, 5, 0), KyVec3(x, 5, 0)})
            points.push_back(p);
    }
    KyPolyMeshBuild b(points);
    // The point order above gives group g the four indices from 4g on, so group 2 is the quad 8,
    // 9, 10, 11. The empty list means the face has no UVs.
    for (int g = 0; g < groups; ++g)
        b.face({4 * g, 4 * g + 1, 4 * g + 2, 4 * g + 3}, {}, g);
    b.mesh->finishEdit();
    return b.mesh;
}

// Defined further down and declared here for the tests before it. The default argument may stand
// in just one of the two places. As columns count from 0, -1 matches none of them and gives a grid
// without a seam.
KyTSharedPointer<KyPolyMesh> kyGrid(float x0, float y0, float w, float h, int cols, int rows, int seamCol = -1);

// Centre of a band: its left edge -15 + 12g plus half its width of 6, hence -12, 0 and 12 for
// groups 0, 1 and 2.
float kyBandX(int group)
{
    return -12.0f + 12.0f * float(group);
}

// Builds the chain from node to object to shape and puts the node into the scene, where
// findNodeIndex() can find it for the picking test. The order of materials matters: the entry at
// position i colours material group i. Pass shapeOut when the test has to reach the shape itself.
KyNode* kyPolyNode(const KyTSharedPointer<KyPolyMesh>& mesh, const std::vector<KyMaterial*>& materials,
                   KyPolyShape** shapeOut = nullptr)
{
    auto* node = new KyNode();
    kyScene->addNode(node);
    auto* object = new KyObject();
    node->setObject(object);
    auto* shape = new KyPolyShape();
    shape->setPolyMesh(mesh);
    for (KyMaterial* m : materials)
        shape->addMaterial(m);
    object->addShape(shape);
    if (shapeOut)
        *shapeOut = shape;
    return node;
}

// Colour a pick code is drawn in: the low byte in red, the next one in green. Code 300 is 0x012C
// and gives (44, 1, 0). Bits above the sixteenth are dropped, so codes from 65536 on would repeat
// earlier colours.
QRgb kyCode(int code)
{
    return qRgb(code & 0xFF, (code >> 8) & 0xFF, 0);
}

TEST_F(KyPolyShapeDrawCase, GroupsBeyondTheMaterialsAreNotDrawnNorPicked)
{
    inFrame([&](KyFrame& frame) {
        auto* red = new KyOpacityMaterial(Qt::red);
        auto* green = new KyOpacityMaterial(Qt::green);
        // Three groups but two materials, which leaves group 2 without one.
        KyNode* node = kyPolyNode(kyBands(3), {red, green});

        node->draw(KyDrawStyle(KyDrawStyle::SMOOTH_SHADED));
        EXPECT_EQ(frame.at(kyBandX(0), 0), qRgb(255, 0, 0));
        EXPECT_EQ(frame.at(kyBandX(1), 0), qRgb(0, 255, 0));
        EXPECT_EQ(frame.at(kyBandX(2), 0), qRgb(0, 0, 0));

        frame.clear();
        node->draw(KyPickStyle(KyDrawStyle::PICK_MATERIALS));
        // Codes are the index plus one, so that index 0 is drawn as (1, 0, 0) and can be told from
        // the black background.
        EXPECT_EQ(frame.at(kyBandX(0), 0), kyCode(red->getIndex() + 1));
        EXPECT_EQ(frame.at(kyBandX(1), 0), kyCode(green->getIndex() + 1));
        EXPECT_EQ(frame.at(kyBandX(2), 0), qRgb(0, 0, 0));
        // With equal indices both bands would have the same pick colour and the two checks above
        // could not tell them apart. The lookup that follows shows that an index leads back to its
        // material.
        EXPECT_NE(red->getIndex(), green->getIndex());
        EXPECT_EQ(KyMaterial::getMaterial(red->getIndex()), red);

        // Node picking colours every group that has a material, by the node's code.
        frame.clear();
        node->draw(KyPickStyle(KyDrawStyle::PICK_NODES));
        EXPECT_EQ(frame.at(kyBandX(0), 0), kyCode(kyScene->findNodeIndex(node) + 1));
        // Group 2 has no material and stays black in material picking, yet here it is expected to
        // carry the node's code like group 0.
        EXPECT_EQ(frame.at(kyBandX(2), 0), kyCode(kyScene->findNodeIndex(node) + 1));
    });
}

TEST_F(KyPolyShapeDrawCase, TransparencyPassesAndTheSorter)
{
    inFrame([&](KyFrame& frame) {
        KyPolyShape* shape = nullptr;
        KyNode* node = kyPolyNode(kyBands(2), {new KyOpacityMaterial(Qt::red), new KyOpacityMaterial(Qt::green, 0.5)},
                                  &shape);
        struct Case
        {
            const char* what;
            int mode;
            bool sorter;
            bool opaqueDrawn, clearDrawn;
            // Number of polygons the sorter should hold after the draw. The half-transparent band
            // is a single quad, so it counts as 1.
            int sorted;
        };
        // Band 0 is opaque, band 1 has opacity 0.5. The rows show that a sorter takes the
        // non-opaque faces instead of their being drawn, that it receives nothing when the mode
        // leaves those faces out, and that mode 7 acts like ALL_MATERIALS.
        const Case cases[] = {
            {"opaque only", KyDrawStyle::OPAQUE_ONLY, true, true, false, 0},
            {"non-opaque only", KyDrawStyle::NON_OPAQUE_ONLY, false, false, true, 0},
            {"both, no sorter", KyDrawStyle::ALL_MATERIALS, false, true, true, 0},
            {"both, sorted", KyDrawStyle::ALL_MATERIALS, true, true, false, 1},
            {"another mode, sorted", 7, true, true, false, 1},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // A new sorter per case starts the count at zero. It is declared before the style
            // because the style is given its address, and locals are destroyed in reverse order.
            KyPolySorter sorter;
            const KyStyleRef style = new KyDrawStyle(KyDrawStyle::SMOOTH_SHADED);
            style->setTransMode(c.mode);
            if (c.sorter)
                style->setNonOpaqueSorter(&sorter);
            frame.clear();
            node->draw(*style);
            EXPECT_EQ(frame.at(kyBandX(0), 0), c.opaqueDrawn ? qRgb(255, 0, 0) : qRgb(0, 0, 0));
            // Full green is expected in spite of the opacity of 0.5: the colour is not blended
            // with the black background, which would give about 128.
            EXPECT_EQ(frame.at(kyBandX(1), 0), c.clearDrawn ? qRgb(0, 255, 0) : qRgb(0, 0, 0));
            EXPECT_EQ(sorter.getNumPolygons(), c.sorted);
        }
    });
}

TEST_F(KyPolyShapeDrawCase, StylesPickTheirDrawPath)
{
    inFrame([&](KyFrame& frame) {
        auto* material = new KyDefaultMaterial();
        material->getDiffuseColorControl()->setColorValue(QColor(0, 0, 255));
        KyNode* node = kyPolyNode(kyBands(1), {material});
        // The loop below hands the object's cached geometry to the shape itself instead of going
        // through node->draw(), so the node is updated first.
        node->update(false);
        struct Case
        {
            const char* what;
            int shade;
            int pass;
            // Colour expected in the middle of the band. Black means that no face was filled
            // there.
            QRgb inside;
        };
        const Case cases[] = {
            // No UV-mapped image: the textured styles shade smooth.
            {"textured without a map", KyDrawStyle::TEXTURED, 0, qRgb(0, 0, 255)},
            {"wire textured, first pass", KyDrawStyle::WIRE_TEXTURED, 0, qRgb(0, 0, 255)},
            {"smooth", KyDrawStyle::SMOOTH_SHADED, 0, qRgb(0, 0, 255)},
            {"solid box draws no faces", KyDrawStyle::SOLID_BOX, 0, qRgb(0, 0, 0)},
            // Without a scene shader the scene-shaded styles draw nothing.
            {"scene shaded without shader", KyDrawStyle::DEFAULT_SHADED, 0, qRgb(0, 0, 0)},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            frame.clear();
            KyDrawStyle style(c.shade);
            style.setPass(c.pass);
            style.setDrawCuesDefault(false);
            node->getObject()->getCurrentShape()->draw(style, node->getObject()->getCachedGeom(), node);
            EXPECT_EQ(frame.at(kyBandX(0), 0), c.inside);
        }
        // The wire frame in the material's colour: the outline, not the inside.
        frame.clear();
        KyDrawStyle wire(KyDrawStyle::WIREFRAME);
        // The polygon mode is GL state that outlasts the draw. It is set to lines around this one
        // call and put back to fill, as later draws would otherwise leave just outlines.
        frame.gl->glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        node->getObject()->getCurrentShape()->draw(wire, node->getObject()->getCachedGeom(), node);
        frame.gl->glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        EXPECT_EQ(frame.at(kyBandX(0), 0), qRgb(0, 0, 0));
        // x = -15 is the left edge of band 0. Together with the black centre at -12 this shows
        // that lines were drawn and no filled face.
        EXPECT_TRUE(frame.near(-15.0f, 0.0f, qRgb(0, 0, 255)));

        // Null arguments warn and draw nothing.
        KyMessageCatcher messages;
        frame.clear();
        // Just the geometry is null; style and node are valid. The frame was cleared before the
        // call, so a blank frame afterwards proves that nothing was drawn.
        node->getObject()->getCurrentShape()->draw(KyDrawStyle(KyDrawStyle::SMOOTH_SHADED), nullptr, node);
        EXPECT_TRUE(messages.hasWarning(QStringLiteral("NULL pointer passed to KyPolyShape::draw()")));
        EXPECT_TRUE(frame.blank());
    });
}

TEST_F(KyPolyShapeDrawCase, MissingBuffersAreReportedOncePerDrawAndDrawNothing)
{
    inFrame([&](KyFrame& frame) {
        // The cases depend on drawing from buffer objects. With the optimization off, emptying the
        // buffers would not show what is tested here.
        ASSERT_TRUE(kyOGL->isDisplayOptimizationEnabled());
        const QString vertexWarning = QStringLiteral("Empty vertex buffer object! The mesh will not be drawn.");
        const QString normalWarning = QStringLiteral("Empty normal buffer object! The mesh will not be drawn.");
        const QString uvWarning = QStringLiteral("Empty texture buffer object! The mesh will not be drawn.");
        struct Case
        {
            const char* what;
            int shade;
            bool mapped;
            // Empties some of the mesh's buffers, after a first draw has shown that they work.
            std::function<void(KyPolyMesh&)> lose;
            // Expected texts in the order they are issued, compared as a whole list: the normal
            // warning has to come before the UV one.
            QStringList warnings;
        };
        const Case cases[] = {
            {"smooth without vertices", KyDrawStyle::SMOOTH_SHADED, false, KyPolyMeshTestAccess::clearVertexBuffer,
             {vertexWarning}},
            {"textured without normals and UVs", KyDrawStyle::TEXTURED, true,
             KyPolyMeshTestAccess::clearNormalAndUVBuffers, {normalWarning, uvWarning}},
            {"wire frame needs no normals", KyDrawStyle::WIREFRAME, false, KyPolyMeshTestAccess::clearNormalAndUVBuffers,
             {}},
        };
        // A colour map is what keeps the textured style from falling back to smooth shading, so
        // that the UV buffer is needed at all.
        const KyTSharedPointer<KyTexture> map = new KyTexture(QStringLiteral("none.png"));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Enough vertices for buffer objects: a 5 × 5 grid over the first band.
            const KyTSharedPointer<KyPolyMesh> mesh = kyGrid(-15, -5, 6, 10, 4, 4);
            KyPolyShape shape;
            auto* material = new KyDefaultMaterial();
            material->getDiffuseColorControl()->setColorValue(QColor(255, 0, 0));
            if (c.mapped)
                material->setColorMap(map);
            shape.addMaterial(material);
            shape.setPolyMesh(mesh);
            // The shape belongs to no node and its group is drawn directly, so the test has the
            // buffers filled itself. The check after it makes sure the mesh really renders from
            // them.
            mesh->updateVBOs();
            ASSERT_TRUE(mesh->getUseVBORendering());
            const KyDrawStyle style(c.shade);
            frame.clear();
            KyPolyShapeTestAccess::drawMaterialGroup(shape, 0, style, *mesh);
            EXPECT_FALSE(frame.blank()) << "drawn from its buffers";

            c.lose(*mesh);
            // Created after the buffers are emptied and anew for each case, so the list holds
            // nothing from the good draw or from the case before.
            KyMessageCatcher messages;
            frame.clear();
            KyPolyShapeTestAccess::drawMaterialGroup(shape, 0, style, *mesh);
            EXPECT_EQ(messages.warnings(), c.warnings);
            // The second draw must repeat the full set of warnings. For the textured case the list
            // then reads normal, UV, normal, UV.
            KyPolyShapeTestAccess::drawMaterialGroup(shape, 0, style, *mesh);
            EXPECT_EQ(messages.warnings(), c.warnings + c.warnings) << "once per draw";
            // Blank exactly when warnings were expected. The wire frame case expects none and must
            // still leave pixels. The frame is not cleared between the two draws, so this covers
            // both.
            EXPECT_EQ(frame.blank(), !c.warnings.isEmpty());
        }
    });
}

TEST_F(KyPolyShapeDrawCase, ASelectedNodesSolidBoxTakesItsLargestGroupsColour)
{
    inFrame([&](KyFrame& frame) {
        // Group 1 has two faces, group 0 one.
        KyPolyMeshBuild b({{-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0}, {0, 0, 1}});
        // The three faces meet at the raised vertex 4. Green wins by the number of faces, 2
        // against 1, although its group is not the first.
        b.face({0, 1, 4}, {}, 0);
        b.face({1, 2, 4}, {}, 1);
        b.face({2, 3, 4}, {}, 1);
        b.mesh->finishEdit();
        KyNode* node = kyPolyNode(b.mesh, {new KyOpacityMaterial(Qt::red), new KyOpacityMaterial(Qt::green)});
        // The box is drawn for the selected node through node->draw(). Drawing the shape directly
        // in this style fills nothing, as the styles test shows.
        node->select(true);
        node->draw(KyDrawStyle(KyDrawStyle::SOLID_BOX));
        EXPECT_TRUE(kySameColor(frame.at(0, 0), qRgb(0, 255, 0))) << std::hex << frame.at(0, 0);
        // The manipulation colour takes precedence over the colour of the largest group. The frame
        // is cleared before the second draw so that the green box cannot stand in for the result.
        node->setManipOverColor(Qt::blue);
        frame.clear();
        node->draw(KyDrawStyle(KyDrawStyle::SOLID_BOX));
        EXPECT_TRUE(kySameColor(frame.at(0, 0), qRgb(0, 0, 255))) << std::hex << frame.at(0, 0);
    });
}

// The default shader without a program, reading S and T from attributes 6 and 7, which wants
// bump vectors as told whatever the material.
class KyBumpShader : public KyOGLDefaultShader
{
public:
    KyBumpShader() { setSTLocations(6, 7); }
    void setCurrentMaterial(const KyMaterial* material) override
    {
        // The base class goes first, so that whatever it decides about bump vectors for this
        // material is overruled by the line after it.
        KyOGLDefaultShader::setCurrentMaterial(material);
        setNeedsBump(wanted);
    }
    bool wanted = false;
};

// A scene-shaded style with that shader.
class KyBumpStyle : public KyDrawStyle
{
public:
    KyBumpStyle() : KyDrawStyle(DEFAULT_SHADED) {}
    // shader() is const but has to hand out a shader that can be changed, hence the cast. That is
    // valid as long as the style object itself is not declared const. The style keeps ownership,
    // so the pointer is good for the style's lifetime.
    KySceneShader* shader() const override { return const_cast<KyBumpShader*>(&m_shader); }
    // Public so that the test can switch wanted between draws.
    KyBumpShader m_shader;
};

TEST_F(KyPolyShapeDrawCase, TheSceneShaderGetsEachCornersBumpVectors)
{
    inFrame([&](KyFrame& frame) {
        // The triangle whose first vertex has S (-1, 0, 0); the last corner drawn is vertex 2.
        KyPolyMeshBuild b({{0, 0, 0}, {1, -1, 0}, {1, 1, 0}});
        b.mesh->setUVList([] {
            auto* map = new KyMap(KyMap::FLOAT2_MAP);
            for (const std::array<float, 2>& uv : {std::array<float, 2>{0.5f, 0.5f}, {0.9f, 0.1f}, {0.9f, 0.9f}})
                map->appendPnt2Value(uv.data());
            return map;
        }());
        // Both faces cover the same triangle, but start at different corners. The second one ends
        // at vertex 2, which fixes whose vectors are the last to be sent.
        b.face({1, 2, 0}, {1, 2, 0});
        b.face({0, 1, 2}, {0, 1, 2});
        b.mesh->finishEdit();
        KyPolyShape* shape = nullptr;
        KyNode* node = kyPolyNode(b.mesh, {new KyOpacityMaterial(Qt::red)}, &shape);
        node->update(false);
        KyBumpStyle style;
        style.setDrawCuesDefault(false);
        // Reads back the current value of a generic attribute. In immediate mode that is the value
        // sent last, so after a draw it belongs to the last corner.
        auto current = [&](int location) {
            GLfloat v[4] = {};
            frame.gl->glGetVertexAttribfv(GLuint(location), GL_CURRENT_VERTEX_ATTRIB, v);
            return KyVec3(v[0], v[1], v[2]);
        };
        // Much longer than a unit vector, so attributes that the draw did not touch can be
        // recognised.
        const KyVec3 unset(7, 7, 7);
        // Attribute values survive from one draw to the next. Without a reset before each case,
        // vectors from an earlier draw could pass for newly sent ones.
        auto reset = [&]() {
            frame.gl->glVertexAttrib3f(6, unset.x, unset.y, unset.z);
            frame.gl->glVertexAttrib3f(7, unset.x, unset.y, unset.z);
        };

        struct Case
        {
            const char* what;
            bool needsBump;
            bool built;
            bool sent;
        };
        // Two conditions must hold together before anything is sent: the shader asks for bump
        // vectors and the shape has built them. The first two rows each take one of them away.
        const Case cases[] = {
            {"no bump wanted", false, true, false},
            {"no vectors built", true, false, false},
            {"bump wanted and built", true, true, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            style.m_shader.wanted = c.needsBump;
            if (c.built)
                shape->cacheBumpMapData();
            else
                shape->freeBumpMapCache();
            reset();
            node->draw(style);
            if (!c.sent) {
                EXPECT_EQ(current(6), unset);
                EXPECT_EQ(current(7), unset);
                continue;
            }
            // The array holds six floats per entry, three for S and then three for T. Entry 2
            // therefore starts at float 12, with its T at 15.
            const float* st = KyPolyShapeTestAccess::bump(*shape) + 6 * 2;
            EXPECT_EQ(current(6), KyVec3(st[0], st[1], st[2]));
            EXPECT_EQ(current(7), KyVec3(st[3], st[4], st[5]));
            // Vertex 2's T reaches the edge's far end: (0, -1, 0).
            EXPECT_EQ(current(7), KyVec3(0, -1, 0));
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Seen from outside

// A grid of cols × rows quads over the rectangle, UVs by position; with seam, the column of
// vertices at x = seamCol carries other UVs for the faces to its right.
KyTSharedPointer<KyPolyMesh> kyGrid(float x0, float y0, float w, float h, int cols, int rows, int seamCol)
{
    std::vector<KyVec3> points;
    std::vector<std::array<float, 2>> uvs;
    for (int y = 0; y <= rows; ++y) {
        for (int x = 0; x <= cols; ++x) {
            // Points and UVs are added in step, row by row from the bottom, so one index serves
            // for both. A grid of 4 × 4 quads has 25 of each.
            points.push_back(KyVec3(x0 + w * float(x) / float(cols), y0 + h * float(y) / float(rows), 0.0f));
            uvs.push_back({float(x) / float(cols), float(y) / float(rows)});
        }
    }
    // Index of the first extra UV, 36 for a grid of 5 × 5 quads. One per vertex row follows, with
    // u = 0. They are always added, but faces refer to them just in the seam column.
    const int seamBase = int(uvs.size());
    for (int y = 0; y <= rows; ++y)
        uvs.push_back({0.0f, float(y) / float(rows)});
    KyPolyMeshBuild b(points);
    b.mesh->setUVList([&] {
        auto* map = new KyMap(KyMap::FLOAT2_MAP);
        for (const auto& uv : uvs)
            map->appendPnt2Value(uv.data());
        return map;
    }());
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            // Lower left vertex of the quad. With 4 columns, x = 1 and y = 2 give v = 11 and the
            // corners 11, 12, 17, 16, counter-clockwise.
            const int v = y * (cols + 1) + x;
            std::vector<int> corners = {v, v + 1, v + cols + 2, v + cols + 1};
            std::vector<int> uv = corners;
            // Corners 0 and 3 are the left side of the quad. With seamCol 2 of 5 columns, u runs
            // from 0 to 0.6 across it instead of from 0.4 to 0.6, while the quad to its left still
            // ends at 0.4. The shared vertices thus need two UVs each.
            if (x == seamCol) {
                uv[0] = seamBase + y;
                uv[3] = seamBase + y + 1;
            }
            b.face(corners, uv);
        }
    }
    b.mesh->finishEdit();
    return b.mesh;
}

// Three nodes, textured, smooth and wire, drawn lit into the frame.
void kyDrawOutsideScene(KyFrame& frame, const std::vector<KyNode*>& nodes)
{
    // Takes at most three nodes, because the position of a node also selects its style from
    // shades.
    frame.clear();
    auto* gl = frame.gl;
    gl->glEnable(GL_LIGHTING);
    gl->glEnable(GL_LIGHT0);
    // The w of 0 makes this a directional light. It comes mainly from +z, the side the grids face.
    const GLfloat light[4] = {0.3f, 0.4f, 1.0f, 0.0f};
    gl->glLightfv(GL_LIGHT0, GL_POSITION, light);
    gl->glEnable(GL_DEPTH_TEST);
    // The test draws the same geometry twice. Under GL's default depth function, depths left from
    // the first pass would reject the equal ones of the second.
    gl->glClear(GL_DEPTH_BUFFER_BIT);
    const int shades[3] = {KyDrawStyle::TEXTURED, KyDrawStyle::SMOOTH_SHADED, KyDrawStyle::WIREFRAME};
    for (size_t i = 0; i < nodes.size(); ++i) {
        KyDrawStyle style(shades[i]);
        style.setDrawCuesDefault(false);
        // The wires are drawn unlit so that they show the plain material colour, which the test
        // looks for. Polygon mode and lighting are put back after each node, so the next one
        // starts from the same state.
        if (shades[i] == KyDrawStyle::WIREFRAME) {
            gl->glDisable(GL_LIGHTING);
            gl->glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        }
        nodes[i]->draw(style);
        gl->glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        gl->glEnable(GL_LIGHTING);
    }
    gl->glDisable(GL_LIGHTING);
    gl->glDisable(GL_DEPTH_TEST);
}

TEST_F(KyPolyShapeDrawCase, BufferObjectsAndImmediateModeDrawTheSamePixels)
{
    const QString compare = QStandardPaths::findExecutable(QStringLiteral("compare"));
    ASSERT_FALSE(compare.isEmpty()) << "ImageMagick's compare";
    inFrame([&](KyFrame& frame) {
        const QString folder = KyTestHome::path() + QStringLiteral("/pictures");
        ASSERT_TRUE(QDir().mkpath(folder));
        // A checker map, so that a UV off by a cell shows.
        QImage checker(16, 16, QImage::Format_RGB32);
        // Cells are 4 pixels wide: pixel (0, 0) has an even sum and is blue, (4, 0) has an odd one
        // and is yellow.
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x)
                checker.setPixel(x, y, ((x / 4 + y / 4) % 2) ? qRgb(250, 200, 40) : qRgb(30, 60, 200));
        }
        const QString mapFile = folder + QStringLiteral("/checker.png");
        ASSERT_TRUE(checker.save(mapFile));
        auto* textured = new KyDefaultMaterial();
        const KyTSharedPointer<KyTexture> map = new KyTexture(mapFile);
        textured->setColorMap(map);
        // Without a UV-mapped image the textured style would shade smooth, and the comparison
        // would say nothing about UVs.
        ASSERT_EQ(textured->getNumUVMaps(), 1);
        auto* smooth = new KyDefaultMaterial();
        smooth->getDiffuseColorControl()->setColorValue(QColor(200, 120, 90));
        auto* wire = new KyDefaultMaterial();
        wire->getDiffuseColorControl()->setColorValue(QColor(40, 220, 120));

        // The three grids lie side by side without overlapping: lower left, lower right, and the
        // whole upper half. Just the textured one has a seam, which makes both ways of drawing
        // handle vertices with two UVs.
        const std::vector<KyTSharedPointer<KyPolyMesh>> meshes = {kyGrid(-19, -19, 18, 18, 5, 5, 2),
                                                                  kyGrid(1, -19, 18, 18, 4, 4),
                                                                  kyGrid(-19, 1, 38, 18, 6, 4)};
        const std::vector<KyNode*> nodes = {kyPolyNode(meshes[0], {textured}), kyPolyNode(meshes[1], {smooth}),
                                            kyPolyNode(meshes[2], {wire})};
        struct Pass
        {
            bool buffers;
            QString file;
        };
        const Pass passes[] = {{true, folder + QStringLiteral("/buffers.png")},
                               {false, folder + QStringLiteral("/immediate.png")}};
        for (const Pass& pass : passes) {
            SCOPED_TRACE(pass.buffers ? "buffer objects" : "immediate mode");
            // The object caches are dropped after the switch because geometry cached under the
            // former setting could be drawn again. The getUseVBORendering() check below confirms
            // that the pass really took the intended path; otherwise two equal pictures would
            // prove nothing.
            kyOGL->setDisplayOptimizationEnabled(pass.buffers);
            for (KyNode* node : nodes)
                node->getObject()->invalidateCache();
            kyDrawOutsideScene(frame, nodes);
            for (KyNode* node : nodes) {
                const auto* drawn = qobject_cast<const KyPolyMesh*>(node->getObject()->getCachedGeom());
                ASSERT_NE(drawn, nullptr);
                EXPECT_EQ(drawn->getUseVBORendering(), pass.buffers);
            }
            const QImage image = frame.target->toImage();
            ASSERT_TRUE(image.save(pass.file));
            // Every part of the scene is there: the map's two colours, the smooth shape, the wires.
            EXPECT_FALSE(frame.blank());
            // The second point is one column, 3.6 units, to the right. The first is the middle of
            // the seam column with u = 0.3, the second has u = 0.7. On the 16 pixel map these are
            // 4.8 and 11.2, in neighbouring cells 1 and 2, so the colours must differ.
            EXPECT_NE(frame.at(-10, -10), frame.at(-10 + 18.0f / 5.0f, -10)) << "the checker";
            EXPECT_NE(frame.at(10, -10), qRgb(0, 0, 0));
            EXPECT_TRUE(frame.near(-19, 10, qRgb(40, 220, 120)));
        }
        // The setting lives in the shared kyOGL object and not in the frame, so it is switched
        // back on once the pictures are taken.
        kyOGL->setDisplayOptimizationEnabled(true);
        QProcess run;
        // The AE metric counts the pixels that differ, and null: discards the difference picture.
        // Identical pictures give 0.
        run.start(compare, {QStringLiteral("-metric"), QStringLiteral("AE"), passes[0].file, passes[1].file,
                            QStringLiteral("null:")});
        ASSERT_TRUE(run.waitForFinished(60000));
        // compare writes the figure to its error output.
        EXPECT_EQ(QString::fromLatin1(run.readAllStandardError()).trimmed(), QStringLiteral("0"));
    });
}

// Uses no fixture: the script runs in a program of its own, started on a prepared home folder, and
// reports through the log. Asked for position 5, b lands at 1, behind a. Adding a again answers 97
// and leaves the count at 2. Undoing the held step takes c away, and redo brings the same c back
// at position 2.
TEST(KyPolyShapeScript, ARunOnceScriptStacksPolygonShapesWithUndo)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("polyshape"));
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/shapes.ks"),
                          "var object = new KyObject();\n"
                          "var a = new KyPolyShape();\n"
                          "var b = new KyPolyShape();\n"
                          "var c = new KyPolyShape();\n"
                          "App.log('add ' + object.addShape(a) + ' ' + object.addShape(b, 5) + ' ' + object.addShape(a));\n"
                          "App.log('count ' + object.getNumShapes() + ' ' + (object.getShape(1) === b));\n"
                          "UndoStack.beginHold();\n"
                          "object.addShape(c);\n"
                          "UndoStack.accept('Add');\n"
                          "var three = object.getNumShapes();\n"
                          "UndoStack.undo();\n"
                          "var undone = object.getNumShapes();\n"
                          "UndoStack.redo();\n"
                          "App.log('undo ' + three + ' ' + undone + ' ' + object.getNumShapes() + ' ' + (object.getShape(2) === c));\n"
                          "object.removeAllShapes();\n"
                          "App.log('left ' + object.getNumShapes());\n"
                          "App.quit();\n");
    // The script ends with App.quit(), so a run that times out did not get that far. The log goes
    // into the failure message to show where it stopped.
    const KyProgramRun run = KyTestProgram::run(home);
    ASSERT_FALSE(run.timedOut) << run.log.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    // Looks for each line anywhere in the log, so other output of the program does not matter, nor
    // does the order of these four.
    for (const char* line : {"add 0 0 97", "count 2 true", "undo 3 2 3 true", "left 0"})
        EXPECT_TRUE(lines.contains(QLatin1String(line))) << line << "\n" << run.log.toStdString();
}

} // namespace
