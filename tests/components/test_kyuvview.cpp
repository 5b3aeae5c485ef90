// The UV view: the layouts it builds from meshes, what its widget draws (read back from the frame
// buffer on an X server of the test's own), which layouts each view mode loads, and when it
// refreshes.
#include "kyuvset.h"
#include "kyuvview.h"
#include "kyuvwgt.h"

#include "base/kyapp.h"
#include "base/kyscriptownership.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "general/kyscriptengine.h"
#include "interface/kymainwindow.h"
#include "interface/kymenubutton.h"
#include "opengl/kyviewcameramenu.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "opengl/kyviewtoolbar.h"
#include "render/kydefaultmaterial.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"
#include "shapes/kysubdmesh.h"
#include "shapes/kysubdshape.h"
#include "style/kystyle.h"

#include "kyapptestcore.h"
#include "kyprivatexserver.h"
#include "kytesthome.h"
#include "kytreepaths.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFramebufferObject>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>
#include <QtOpenGLWidgets/QOpenGLWidget>
#include <QtQml/QJSEngine>
#include <QtWidgets/QMenu>

#include <tuple>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// A texture coordinate pair as the tests write it. kyUVMesh also uses it as a vertex position, so
// a mesh made here lies flat and has the same shape as its layout.
struct KyUV
{
    float u;
    float v;
};

// One face given by its corners. An entry of uvs indexes the list of KyUV passed along with it,
// and kyUVMesh makes a triangle, a quad or a larger polygon of it by the number of entries. The
// material is an index into the shape's materials, 0 unless stated.
struct KyUVFace
{
    std::vector<int> uvs;
    int material = 0;
};

// A mesh with one vertex for each UV value, at (u, v, 0), and faces whose corners name both.
KyPolyMesh* kyUVMesh(const std::vector<KyUV>& uvs, const std::vector<KyUVFace>& faces)
{
    // The mesh is returned without a reference taken. The caller either hands it to a shape or
    // holds it with ref() and unref(), as the KyUVSet tests do.
    auto* mesh = new KyPolyMesh;
    mesh->beginEdit(false);
    for (const KyUV& uv : uvs) {
        // Vertex and UV value are appended in the same step, so index i names both. That is what
        // lets a face pass one number twice to addFaceEdge.
        mesh->addVertex(uv.u, uv.v, 0.0f);
        const float value[2] = {uv.u, uv.v};
        mesh->getUVs()->appendPnt2Value(value);
    }
    for (const KyUVFace& face : faces) {
        // The material is made active before the face starts, since startFace and addFaceEdge are
        // not told which material the face belongs to.
        mesh->activateMaterial(face.material);
        mesh->startFace();
        for (int corner : face.uvs)
            mesh->addFaceEdge(corner, corner);
        mesh->finishFace();
    }
    mesh->finishEdit();
    return mesh;
}

const std::vector<KyUV> kyQuadUVs = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}};

// A prop in the scene whose shape draws the mesh with the materials, its geometry built.
KyObject* kyUVObject(KyPolyMesh* mesh, const QList<KyMaterial*>& materials = {})
{
    auto* shape = new KyPolyShape;
    shape->setPolyMesh(mesh);
    for (KyMaterial* material : materials)
        shape->addMaterial(material);
    // A shape made without materials gets one default material, so that material index 0, the
    // default of KyUVFace, names something. Tests also fetch it with getMaterial(0).
    if (materials.isEmpty())
        shape->addMaterial(new KyDefaultMaterial);
    auto* object = new KyObject;
    object->addShape(shape);
    return object;
}

// Adds a labelled prop and leaves it ready for reading. The update comes last, when node, object
// and mesh are joined, because the tests go on to compare layouts with the object's cached
// geometry.
KyNode* kyUVAddProp(const QString& label, KyPolyMesh* mesh, const QList<KyMaterial*>& materials = {})
{
    auto* node = new KyNode;
    node->setLabel(label);
    node->setObject(kyUVObject(mesh, materials));
    kyScene->addNode(node);
    node->update(false);
    return node;
}

void kyUVSelectOnly(const QList<KyNode*>& nodes)
{
    // Clears the node selection first, then selects in list order. That order matters to the view:
    // a bone listed before its figure is expected to come first among the layouts. One call can
    // change the selection several times, which the refresh test uses as a burst.
    kyScene->selectAllNodes(false);
    for (KyNode* node : nodes)
        node->select(true);
}

// A running core on an X server of the test's own, with Mesa's OpenGL.
void kyUVRunOnX(const std::function<void()>& body, bool mainWindow = false)
{
    // The server is declared before the core, so it is destroyed after it and the core has its
    // display to the end. A failed start returns from this helper only, with the test marked as
    // failed and the body not run.
    KyPrivateXServer server;
    ASSERT_TRUE(server.start());
    // Qt reads the platform name when the application object is made, so this has to be set before
    // the core runs.
    qputenv("QT_QPA_PLATFORM", "xcb");
    bool ran = false;
    KyAppTestCore core({}, mainWindow, !mainWindow);
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        body();
        // The body has returned by now, so views and widgets that it held as locals are gone
        // before their nodes are. The scene is emptied while the core still runs, also when an
        // ASSERT ended the body early.
        kyScene->clear();
        QCoreApplication::sendPostedEvents();
    }));
    // An ASSERT inside the lambda only leaves the lambda, and a core that never called it would
    // leave no failed check of the body behind. The flag catches that second case.
    EXPECT_TRUE(ran);
}

// Counts the view's refresh events as they arrive, whoever posted them.
class KyUVRefreshCounter : public QObject
{
public:
    explicit KyUVRefreshCounter(QObject* watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    // The filter runs before the view's own handler, so an event is counted even when the view
    // then decides to load nothing. Returning false lets the event travel on to the view.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Type(KyUVView::RefreshEvent))
            ++count;
        return false;
    }
};

bool kyUVIsBlack(QRgb pixel)
{
    // Black and white are both ranges with a gap between them. A mid grey such as 128 is neither:
    // away from a line it counts as a stray pixel, and on a line it does not count as the line.
    return qRed(pixel) < 64 && qGreen(pixel) < 64 && qBlue(pixel) < 64;
}

bool kyUVIsWhite(QRgb pixel)
{
    return qRed(pixel) > 240 && qGreen(pixel) > 240 && qBlue(pixel) > 240;
}

// What the frame shows against closed loops along these pixel rectangles (left, top, right,
// bottom, each line within a pixel): every line black along its length, every other pixel white.
std::string kyLoopsDiffer(const QImage& frame, const std::vector<std::array<int, 4>>& loops)
{
    // An empty result means that the frame matches. Otherwise the text lists the faults, so a
    // failed EXPECT_EQ against "" prints where they are.
    std::string faults;
    const auto nearLine = [](int at, int line) { return at >= line - 1 && at <= line + 1; };
    // A line owns a band three pixels wide: for a left side at 110, columns 109 to 111. Pixels in
    // the band are not required to be white, so the line may land on whichever of the three the
    // rasteriser picks. The band ends one pixel past the corners.
    const auto onLoop = [&](int x, int y) {
        for (const auto& l : loops) {
            const bool withinX = x >= l[0] - 1 && x <= l[2] + 1;
            const bool withinY = y >= l[1] - 1 && y <= l[3] + 1;
            if ((withinY && (nearLine(x, l[0]) || nearLine(x, l[2]))) ||
                (withinX && (nearLine(y, l[1]) || nearLine(y, l[3]))))
                return true;
        }
        return false;
    };
    int stray = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            // The counter rises only for a pixel that is off the loops and not white, and just the
            // first five are written out. With seven such pixels the text holds five positions and
            // then "7 pixels not white in all".
            if (!onLoop(x, y) && !kyUVIsWhite(frame.pixel(x, y)) && stray++ < 5)
                faults += "not white at " + std::to_string(x) + "," + std::to_string(y) + "; ";
        }
    }
    // Along each side, away from the corners, some pixel across the line is black.
    const auto blackAcross = [&](int x, int y, bool vertical) {
        // Looks across the line, sideways for a vertical one and up and down for a horizontal one.
        // It reads one pixel to either side, so the rectangles passed in have to lie at least one
        // pixel inside the frame.
        for (int k = -1; k <= 1; ++k) {
            if (kyUVIsBlack(frame.pixel(vertical ? x + k : x, vertical ? y : y + k)))
                return true;
        }
        return false;
    };
    for (const auto& l : loops) {
        // Seven places per side, at the eighths from 1/8 to 7/8. For the unit square from 110 to
        // 290 the first is x = 110 + 180 * 1 / 8 = 132 in whole numbers. At the corners the
        // crossing side could pass for the line looked for.
        for (int t = 1; t < 8; ++t) {
            const int x = l[0] + (l[2] - l[0]) * t / 8;
            const int y = l[1] + (l[3] - l[1]) * t / 8;
            for (const auto& [px, py, vertical] : {std::tuple{l[0], y, true}, std::tuple{l[2], y, true},
                                                   std::tuple{x, l[1], false}, std::tuple{x, l[3], false}}) {
                if (!blackAcross(px, py, vertical))
                    faults += "no line at " + std::to_string(px) + "," + std::to_string(py) + "; ";
            }
        }
    }
    if (stray > 5)
        faults += std::to_string(stray) + " pixels not white in all";
    return faults;
}

// The unit square in a 400 x 200 widget: u from -0.611 to 1.611, v from -0.056 to 1.056.
const std::array<int, 4> kyUnitSquare = {110, 10, 290, 190};

// Resizes before showing, so that the widget first appears at the size the pixel rectangles are
// worked out for. With 200 pixels for 1.111 units of v, one unit is 180 pixels; u = 0.25 thus lies
// at 110 + 45 = 155.
QImage kyUVGrab(KyUVWgt& widget)
{
    widget.resize(400, 200);
    widget.show();
    QCoreApplication::processEvents();
    return widget.grabFramebuffer();
}

// The (u, v) of both ends of every drawn segment, in order.
std::vector<float> kyUVSegmentEnds(const KyUVSet& set)
{
    std::vector<float> ends;
    // A segment is two entries of getSegments(), each the index of a point. It therefore gives
    // four floats here, and the last four of the result are the last segment.
    for (int i = 0; i < 2 * set.getNumSegments(); ++i) {
        const auto point = int(set.getSegments()[i]);
        ends.push_back(set.getU(point));
        ends.push_back(set.getV(point));
    }
    return ends;
}

// The widget's drawing made callable into a frame buffer of the test's own.
class KyUVWgtProbe : public KyUVWgt
{
public:
    using KyUVWgt::paintGL;
};

} // namespace

TEST(KyUVSet, IsBuiltFromTheMeshFacesInOrderWithTheirMaterials)
{
    // Building a set needs the core but no window or drawing, so this test only initialises the
    // core and does without an X server.
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    const std::vector<KyUV> uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5f, 1.5f}, {2, 2}};
    // Quads, triangles and a polygon of five corners, given out of kind order.
    KyPolyMesh* mesh = kyUVMesh(uvs, {{{0, 1, 2, 3}, 2}, {{0, 1, 2}, 5}, {{0, 1, 2, 4, 3}, 2}, {{1, 2, 5}, 0}});
    // The test holds a reference of its own until its last check, since no shape owns this mesh.
    mesh->ref();
    KyUVSet set(mesh);
    EXPECT_EQ(set.getGeometry(), mesh);
    ASSERT_EQ(set.getNumPoints(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(set.getU(i), uvs[size_t(i)].u) << i;
        EXPECT_EQ(set.getV(i), uvs[size_t(i)].v) << i;
    }
    // Triangles first, then quads, then polygons.
    const std::vector<std::vector<int>> corners = {{0, 1, 2}, {1, 2, 5}, {0, 1, 2, 3}, {0, 1, 2, 4, 3}};
    // The materials follow the sorted faces, not the order given: the two triangles bring 5 and 0,
    // then the quad and the pentagon bring 2 each. This is also why 5 is the first shown material
    // below.
    const std::vector<int> materials = {5, 0, 2, 2};
    ASSERT_EQ(set.getNumFaces(), 4);
    for (int f = 0; f < 4; ++f) {
        ASSERT_EQ(set.getNumCorners(f), int(corners[size_t(f)].size())) << f;
        for (int c = 0; c < set.getNumCorners(f); ++c)
            EXPECT_EQ(set.getCorner(f, c), corners[size_t(f)][size_t(c)]) << f << " " << c;
        EXPECT_EQ(set.getFaceMaterial(f), materials[size_t(f)]) << f;
    }
    // Each material once, as first met.
    ASSERT_EQ(set.getNumShownMaterials(), 3);
    EXPECT_EQ(set.getShownMaterial(0), 5);
    EXPECT_EQ(set.getShownMaterial(1), 0);
    EXPECT_EQ(set.getShownMaterial(2), 2);
    // Every face a closed loop of its corners: 3 + 3 + 4 + 5 edges.
    ASSERT_EQ(set.getNumSegments(), 15);
    // The pentagon's last edge closes it: from its corner 3 back to corner 0.
    const std::vector<float> ends = kyUVSegmentEnds(set);
    EXPECT_EQ((std::vector<float>(ends.end() - 4, ends.end())), (std::vector<float>{0, 1, 0, 0}));
    // The point data is one flat array of u, v pairs, so index 2 * 4 + 1 is the v of point 4,
    // which was given as (0.5, 1.5).
    EXPECT_EQ(set.getPointData()[2 * 4 + 1], 1.5f);

    // Only the shown materials' faces are drawn.
    set.clearShownMaterials();
    // Material 2 is added twice to show that a repeat is not stored again. Its faces are the quad
    // and the pentagon, hence 4 + 5 = 9 segments; a repeat that counted would have doubled them.
    set.addShownMaterial(2);
    set.addShownMaterial(2);
    EXPECT_EQ(set.getNumShownMaterials(), 1);
    EXPECT_TRUE(set.showsMaterial(2));
    EXPECT_FALSE(set.showsMaterial(5));
    EXPECT_EQ(set.getNumSegments(), 9);
    // The quad's edges now come first: (0,0)-(1,0), (1,0)-(1,1), (1,1)-(0,1), (0,1)-(0,0).
    const std::vector<float> shownEnds = kyUVSegmentEnds(set);
    EXPECT_EQ((std::vector<float>(shownEnds.begin(), shownEnds.begin() + 16)),
              (std::vector<float>{0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0, 1, 0, 0}));
    // Shown again, every face is drawn in face order.
    set.addShownMaterial(5);
    // The materials are now listed as 2, 5, 0, while the segments must equal the first reading,
    // taken with 5, 0, 2. The drawing order comes from the faces and not from the order in which
    // materials were added.
    set.addShownMaterial(0);
    EXPECT_EQ(set.getNumSegments(), 15);
    EXPECT_EQ(kyUVSegmentEnds(set), ends);
    // Goes from everything shown to one material, and then to none, to see that the segment list
    // shrinks with the shown materials and keeps nothing from the longer list.
    set.clearShownMaterials();
    set.addShownMaterial(2);
    EXPECT_EQ(set.getNumSegments(), 9);
    set.clearShownMaterials();
    EXPECT_EQ(set.getNumSegments(), 0);
    mesh->unref();
}

TEST(KyUVSet, BadGeometryGivesAnEmptySetAndBadIndicesLeaveTheirFaceOut)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // One bad input and what is left of it. The mesh comes from a function so that it is made
    // inside the loop, after the core is initialised.
    struct Case
    {
        const char* what;
        std::function<KyVertexMesh*()> make;
        int points;
        int faces;
    };
    const Case cases[] = {
        {"no geometry", []() -> KyVertexMesh* { return nullptr; }, 0, 0},
        {"not a polygon mesh", []() -> KyVertexMesh* { return new KySubDMesh; }, 0, 0},
        {"a map of three-component values",
         []() -> KyVertexMesh* {
             KyPolyMesh* mesh = kyUVMesh(kyQuadUVs, {{{0, 1, 2, 3}}});
             mesh->getUVs()->setMapType(KyMap::FLOAT3_MAP, true);
             return mesh;
         },
         0, 0},
        {"a map without values",
         []() -> KyVertexMesh* {
             KyPolyMesh* mesh = kyUVMesh(kyQuadUVs, {{{0, 1, 2, 3}}});
             mesh->getUVs()->setNumValues(0);
             return mesh;
         },
         0, 0},
        {"a corner beyond the map's values",
         []() -> KyVertexMesh* {
             // Four values were there, and three stay, with indices 0 to 2. The quad and the
             // triangle 1, 2, 3 drop out, while the triangle 0, 1, 2 keeps all its corners: three
             // points and one face.
             KyPolyMesh* mesh = kyUVMesh(kyQuadUVs, {{{0, 1, 2, 3}}, {{0, 1, 2}}, {{1, 2, 3}}});
             // The map shrank under the faces: the quad and the last triangle name value 3.
             mesh->getUVs()->setNumValues(3);
             return mesh;
         },
         3, 1},
        {"a corner with a negative UV index",
         []() -> KyVertexMesh* {
             KyPolyMesh* mesh = kyUVMesh(kyQuadUVs, {{{0, 1, 2}}, {{1, 2, 3}}});
             // The index is overwritten in the finished mesh, on the last corner of the second
             // triangle. All four points stay; only that triangle is left out.
             mesh->getTrisPtr()[1].edges[2].uvwIdx = -7;
             return mesh;
         },
         4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KyVertexMesh* mesh = c.make();
        // The first case has no mesh at all, so the reference is taken and given back only where
        // there is one. The set itself must accept null.
        if (mesh)
            mesh->ref();
        KyUVSet set(mesh);
        EXPECT_EQ(set.getNumPoints(), c.points);
        EXPECT_EQ(set.getNumFaces(), c.faces);
        // Each face that survives in these cases is a triangle, so three segments per face holds
        // for them. A case that keeps a quad would need another count.
        EXPECT_EQ(set.getNumSegments(), c.faces * 3);
        if (mesh)
            mesh->unref();
    }
}

TEST(KyUVWgt, DrawsTheUnitSquareAndEachLayoutAsLoopsReadBackFromTheFrameBuffer)
{
    kyUVRunOnX([]() {
        // One way to load the widget and the loops that must then be seen. The unit square is in
        // each row, as the widget draws it whatever is loaded.
        struct Row
        {
            const char* what;
            std::function<void(KyUVWgt&)> load;
            std::vector<std::array<int, 4>> loops;
        };
        const Row rows[] = {
            {"nothing loaded", [](KyUVWgt&) {}, {kyUnitSquare}},
            {"a prop with one quad",
             [](KyUVWgt& widget) { widget.setUV(kyUVAddProp(QStringLiteral("Quad"), kyUVMesh(kyQuadUVs, {{{0, 1, 2, 3}}}))); },
             {kyUnitSquare, {155, 55, 245, 145}}},
            {"a node whose geometry is not a polygon mesh",
             [](KyUVWgt& widget) {
                 // kyUVMesh makes polygon meshes only, so this mesh is filled by hand. It has four
                 // vertices and no faces, which is enough for the object to have cached geometry.
                 auto* mesh = new KySubDMesh;
                 mesh->beginEdit(false);
                 for (const KyUV& uv : kyQuadUVs)
                     mesh->addVertex(uv.u, uv.v, 0.0f);
                 mesh->finishEdit();
                 auto* shape = new KySubDShape;
                 shape->setSubDMesh(mesh);
                 auto* object = new KyObject;
                 object->addShape(shape);
                 auto* node = new KyNode;
                 node->setObject(object);
                 kyScene->addNode(node);
                 node->update(false);
                 // These two checks make sure that geometry exists and is of the other kind.
                 // Without them a prop with no geometry at all would draw the same picture and the
                 // row would pass for the wrong reason.
                 ASSERT_NE(object->getCachedGeom(), nullptr);
                 EXPECT_EQ(qobject_cast<KyPolyMesh*>(object->getCachedGeom()), nullptr);
                 widget.setUV(node);
                 // The node still gets a set, but an empty one: the widget does not skip a node
                 // because its geometry gives no layout.
                 EXPECT_EQ(widget.getNumUVSets(), 1);
             },
             {kyUnitSquare}},
            {"a prop whose UV map holds three-component values",
             [](KyUVWgt& widget) {
                 KyPolyMesh* mesh = kyUVMesh(kyQuadUVs, {{{0, 1, 2, 3}}});
                 // The map type is changed before the prop is built, so the geometry that the
                 // widget reads already has the wrong kind of values.
                 mesh->getUVs()->setMapType(KyMap::FLOAT3_MAP, true);
                 widget.setUV(kyUVAddProp(QStringLiteral("Quad"), mesh));
                 EXPECT_EQ(widget.getNumUVSets(), 1);
             },
             {kyUnitSquare}},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            KyUVWgt widget;
            row.load(widget);
            const QImage frame = kyUVGrab(widget);
            // The rectangles hold for a frame of exactly this size. A display with a device pixel
            // ratio of 2 would give 800 x 400, and each position would be off.
            ASSERT_EQ(frame.size(), QSize(400, 200));
            EXPECT_EQ(kyLoopsDiffer(frame, row.loops), "");
            // Empties the scene between rows, so that a row starts without the props of the one
            // before.
            kyScene->clear();
        }
    });
}

TEST(KyUVWgt, AWidgetWithoutAreaDrawsNothing)
{
    kyUVRunOnX([]() {
        KyUVWgtProbe widget;
        widget.setUV(kyUVAddProp(QStringLiteral("Quad"), kyUVMesh(kyQuadUVs, {{{0, 1, 2, 3}}})));
        // The first grab at a normal size creates the widget's OpenGL context and initialises it.
        // Only after that can makeCurrent and a direct paintGL call below be used on a widget with
        // no area.
        ASSERT_FALSE(kyUVGrab(widget).isNull());
        for (const QSize size : {QSize(0, 200), QSize(400, 0), QSize(0, 0)}) {
            SCOPED_TRACE(size.width());
            widget.resize(size);
            widget.makeCurrent();
            // The widget's own frame buffer follows its size and would have no pixels to read, so
            // the drawing goes into one of fixed size. With paintGL called directly, the context
            // has to be made current by hand.
            QOpenGLFramebufferObject target(400, 200);
            ASSERT_TRUE(target.bind());
            auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(QOpenGLContext::currentContext());
            gl->glViewport(0, 0, 400, 200);
            // Red is neither the background nor the line colour of the widget. Clearing to white
            // would therefore show just as well as a line drawn in black.
            gl->glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
            gl->glClear(GL_COLOR_BUFFER_BIT);
            // Empties the queue of earlier OpenGL errors, so that the check after paintGL reports
            // only what paintGL caused, such as a division by a zero height reaching a GL call.
            while (gl->glGetError() != GL_NO_ERROR) {
            }
            widget.paintGL();
            EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
            const QImage frame = target.toImage();
            target.release();
            widget.doneCurrent();
            bool allRed = true;
            for (int y = 0; y < frame.height(); ++y) {
                for (int x = 0; x < frame.width(); ++x)
                    allRed = allRed && frame.pixel(x, y) == qRgb(255, 0, 0);
            }
            EXPECT_TRUE(allRed) << "neither cleared nor drawn";
        }
    });
}

TEST(KyUVWgt, SelectionModeIsAnnouncedOnlyOnAChangeAndWeldingChangesNoData)
{
    kyUVRunOnX([]() {
        KyUVWgt widget;
        KyNode* prop = kyUVAddProp(QStringLiteral("Quad"), kyUVMesh(kyQuadUVs, {{{0, 1, 2, 3}}, {{0, 1, 2}}}));
        QList<int> announced;
        QObject::connect(&widget, &KyUVWgt::selectionModeChanged, [&](KyUVWgt::SelectionMode mode) { announced << mode; });
        // QJSEngine::newQObject gives an object without a parent to the script engine's garbage
        // collector. It must not delete a widget that lives on the stack or a node that the scene
        // holds, so both are passed to keep() first.
        KyScriptOwnership::keep(&widget);
        KyScriptOwnership::keep(prop);
        QJSEngine* js = kyScriptEngine->getInterpreter();
        js->globalObject().setProperty(QStringLiteral("uv"), js->newQObject(&widget));
        js->globalObject().setProperty(QStringLiteral("prop"), js->newQObject(prop));
        // Traced from the start: 0 is the mode already set and announces nothing, 1 is a change, 1
        // again is not, and 0 is a change back. That gives the list 1, 0.
        for (const char* code : {"uv.setSelectionMode(0)", "uv.setSelectionMode(1)", "uv.setSelectionMode(1)",
                                 "uv.setSelectionMode(0)", "uv.setUV(prop)"}) {
            const QJSValue result = js->evaluate(QString::fromLatin1(code));
            EXPECT_FALSE(result.isError()) << code << ": " << result.toString().toStdString();
        }
        EXPECT_EQ(announced, (QList<int>{1, 0}));

        ASSERT_EQ(widget.getNumUVSets(), 1);
        KyUVSet* set = widget.getUVSet(0);
        // The quad has four edges and the triangle three. An edge that both faces share is listed
        // once for each of them.
        ASSERT_EQ(set->getNumSegments(), 7);
        const std::vector<float> segments = kyUVSegmentEnds(*set);
        for (const char* code : {"uv.doWeld()", "uv.doUnweld()"}) {
            const QJSValue result = js->evaluate(QString::fromLatin1(code));
            EXPECT_FALSE(result.isError()) << code << ": " << result.toString().toStdString();
            ASSERT_EQ(widget.getNumUVSets(), 1);
            // The same set object must still be there, so the calls neither rebuild nor reload the
            // layouts; the counts and segment ends after it show that the set was not altered in
            // place either.
            EXPECT_EQ(widget.getUVSet(0), set);
            EXPECT_EQ(set->getNumPoints(), 4);
            EXPECT_EQ(set->getNumFaces(), 2);
            ASSERT_EQ(set->getNumSegments(), 7);
            EXPECT_EQ(kyUVSegmentEnds(*set), segments);
        }
        // The lists of nodes and materials reach the widget from scripts too.
        const QJSValue listed = js->evaluate(QStringLiteral("uv.setUVList([prop, prop])"));
        EXPECT_FALSE(listed.isError()) << listed.toString().toStdString();
        // The same node given twice makes two sets. The widget takes the list as it is; leaving
        // out repeats is done by the view, as the test with the bones shows.
        EXPECT_EQ(widget.getNumUVSets(), 2);
        js->globalObject().setProperty(QStringLiteral("material"),
                                       js->newQObject(prop->getObject()->getCurrentShape()->getMaterial(0)));
        const QJSValue byMaterial = js->evaluate(QStringLiteral("uv.setUVList([material]); uv.setUV(material)"));
        EXPECT_FALSE(byMaterial.isError()) << byMaterial.toString().toStdString();
        // setUVList and setUV are called one after the other with the same material and one set
        // remains, so a load replaces the earlier sets and does not add to them.
        ASSERT_EQ(widget.getNumUVSets(), 1);
        EXPECT_EQ(widget.getUVSet(0)->getGeometry(), prop->getObject()->getCachedGeom());
        EXPECT_EQ(widget.getUVSet(0)->getNumSegments(), 7);
        const QJSValue none = js->evaluate(QStringLiteral("uv.setUV(null); uv.setUVList([])"));
        EXPECT_FALSE(none.isError()) << none.toString().toStdString();
        EXPECT_EQ(widget.getNumUVSets(), 0);
        // The script engine is used through a global pointer and outlives this body, while the
        // widget does not. The names are removed so that no script can reach the widget
        // afterwards.
        js->globalObject().deleteProperty(QStringLiteral("material"));
        js->globalObject().deleteProperty(QStringLiteral("uv"));
        js->globalObject().deleteProperty(QStringLiteral("prop"));
    });
}

TEST(KyUVView, IsDescribedAndCarriesItsModeButtonOnTheToolBar)
{
    kyUVRunOnX([]() {
        KyUVView view;
        EXPECT_EQ(view.objectName(), QStringLiteral("KyUVView"));
        EXPECT_EQ(view.getDescription(), QStringLiteral("UV View"));
        // The style's wireframe picture (none without a style definition that draws one).
        EXPECT_EQ(view.getIcon().toImage(),
                  view.style()->standardPixmap(QStyle::StandardPixmap(KyStyle::WireframePixmap)).toImage());
        KyMenuButton* button = view.getViewModeButton();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->objectName(), QStringLiteral("KyUVView"));
        EXPECT_EQ(button->getButtonStyle(), KyStyledButton::BtnBevel);
        EXPECT_EQ(button->size(), QSize(110 + KyStyle::metric(KyStyle::ComboBoxArrowExtent, &view),
                                        KyStyle::metric(KyStyle::ViewPaletteExtent, &view)));
        // An item's place in the menu is also its mode number: other tests call changeViewMode(1)
        // for the second item and pick item 0 to return to the first. Changing the order of the
        // items changes what those numbers mean.
        ASSERT_EQ(button->count(), 2);
        QStringList items;
        for (QAction* action : button->getMenu()->actions())
            items << action->text();
        EXPECT_EQ(items, (QStringList{QStringLiteral("View by Node"), QStringLiteral("View by Material")}));
        EXPECT_EQ(button->getSelectionIndex(), 0);
        EXPECT_EQ(button->getButtonText(), QStringLiteral("View by Node"));
        EXPECT_TRUE(button->parentWidget()->isAncestorOf(button));
        EXPECT_NE(qobject_cast<KyViewToolBar*>(button->parentWidget()), nullptr);
        ASSERT_NE(view.getUVWidget(), nullptr);
        // With mouse tracking on, Qt delivers move events while no button is held.
        EXPECT_TRUE(view.getUVWidget()->hasMouseTracking());
    });
}

TEST(KyUVView, ByNodeAFigureShowsItsBonesAndByMaterialEachShapeShowsThatMaterial)
{
    kyUVRunOnX([]() {
        // A figure whose skeleton node has geometry of its own, which the view passes over.
        auto* jane = new KySkeleton;
        jane->setLabel(QStringLiteral("Jane"));
        kyScene->addNode(jane);
        KyObject* body = kyUVObject(kyUVMesh(kyQuadUVs, {{{0, 1, 2, 3}}}));
        jane->setObject(body);
        jane->update(false);
        // Proves that the skeleton's own object does have geometry, so that its absence from the
        // layouts below is the view's choice.
        ASSERT_NE(body->getCachedGeom(), nullptr);
        QList<KyNode*> bones;
        for (const char* label : {"Hip", "Chest"}) {
            auto* bone = new KyBone;
            bone->setLabel(QString::fromLatin1(label));
            bone->setParent(jane);
            jane->addNodeChild(bone);
            kyScene->addNode(bone);
            KyObject* object = kyUVObject(kyUVMesh(kyQuadUVs, {{{0, 1, 2}}}));
            bone->setObject(object);
            bone->update(false);
            ASSERT_NE(object->getCachedGeom(), nullptr) << label;
            bones << bone;
        }

        KyUVView view;
        view.resize(400, 300);
        // The view has to be visible before the selection changes, because a hidden one posts no
        // refresh.
        view.show();
        QCoreApplication::processEvents();
        kyUVSelectOnly({jane});
        QCoreApplication::sendPostedEvents();
        KyUVWgt* widget = view.getUVWidget();
        // Finds the bone behind each layout by comparing geometry pointers, in the order of the
        // layouts. A layout of something else, such as the skeleton's own quad, adds nothing to
        // this list; the check on getNumUVSets is what would notice it.
        const auto shownNodes = [&]() {
            QList<KyNode*> shown;
            for (int i = 0; i < widget->getNumUVSets(); ++i) {
                for (KyNode* bone : std::as_const(bones)) {
                    if (widget->getUVSet(i)->getGeometry() == bone->getObject()->getCachedGeom())
                        shown << bone;
                }
            }
            return shown;
        };
        EXPECT_EQ(widget->getNumUVSets(), 2);
        EXPECT_EQ(shownNodes(), bones);
        // A bone selected before its figure comes first, and once.
        kyUVSelectOnly({bones.at(1), jane});
        QCoreApplication::sendPostedEvents();
        // Chest is selected itself and Jane stands for Hip and Chest, three mentions in all. Chest
        // is kept where it was first met, which leaves two layouts.
        EXPECT_EQ(widget->getNumUVSets(), 2);
        EXPECT_EQ(shownNodes(), (QList<KyNode*>{bones.at(1), bones.at(0)}));

        // One material on two props, each with another material besides it, in another place.
        auto* shared = new KyDefaultMaterial;
        auto* other = new KyDefaultMaterial;
        auto* third = new KyDefaultMaterial;
        // A quad with material 0 and two triangles with material 1. In the first prop the shared
        // material has index 1, so its layout shows 3 + 3 = 6 edges; in the second it has index 0
        // and shows the quad's 4.
        const std::vector<KyUVFace> faces = {{{0, 1, 2, 3}, 0}, {{0, 1, 2}, 1}, {{1, 2, 3}, 1}};
        KyNode* first = kyUVAddProp(QStringLiteral("First"), kyUVMesh(kyQuadUVs, faces), {other, shared});
        KyNode* second = kyUVAddProp(QStringLiteral("Second"), kyUVMesh(kyQuadUVs, faces), {shared, third});
        view.changeViewMode(1);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(widget->getNumUVSets(), 0) << "no material selected";
        shared->select(true);
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(widget->getNumUVSets(), 2);
        const struct
        {
            KyNode* node;
            int index;
            int edges;
        } expected[] = {{first, 1, 6}, {second, 0, 4}};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            KyUVSet* set = widget->getUVSet(i);
            // Both props have equal faces, so the geometry pointer is what tells their layouts
            // apart. Each set shows one material index, the place of the shared material in that
            // prop's own shape.
            EXPECT_EQ(set->getGeometry(), expected[i].node->getObject()->getCachedGeom());
            ASSERT_EQ(set->getNumShownMaterials(), 1);
            EXPECT_EQ(set->getShownMaterial(0), expected[i].index);
            EXPECT_EQ(set->getNumSegments(), expected[i].edges);
        }

        // A shape of the material that no object holds gives no layout.
        auto* loose = new KyPolyShape;
        loose->setPolyMesh(kyUVMesh(kyQuadUVs, faces));
        loose->addMaterial(shared);
        // This calls the widget directly, so the layouts change at once and no events need to be
        // sent. The loose shape has the material and a mesh, and still the count stays at the two
        // props.
        widget->setUV(shared);
        EXPECT_EQ(widget->getNumUVSets(), 2);
        // setUV is overloaded for nodes and materials, and a bare null pointer would fit both. The
        // cast picks the one for materials.
        widget->setUV(static_cast<KyMaterial*>(nullptr));
        EXPECT_EQ(widget->getNumUVSets(), 0);
        // No object took this shape over, so the test deletes it, after its last use of the
        // material and while the props still hold theirs.
        delete loose;
        shared->select(false);
    });
}

TEST(KyUVView, RefreshesOncePerBurstOnlyWhileVisibleAndNotDuringASceneLoad)
{
    kyUVRunOnX([]() {
        KyNode* a = kyUVAddProp(QStringLiteral("A"), kyUVMesh(kyQuadUVs, {{{0, 1, 2, 3}}}));
        KyNode* b = kyUVAddProp(QStringLiteral("B"), kyUVMesh(kyQuadUVs, {{{0, 1, 2, 3}}}));
        auto* material = qobject_cast<KyMaterial*>(a->getObject()->getCurrentShape()->getMaterial(0));
        ASSERT_NE(material, nullptr);
        kyUVSelectOnly({a});
        KyUVView view;
        // The counter is attached after the view has been built. The first layout was loaded by
        // the constructor, so the count starts at 0 with one set already there.
        KyUVRefreshCounter refreshes(&view);
        KyUVWgt* widget = view.getUVWidget();
        EXPECT_EQ(widget->getNumUVSets(), 1) << "loaded once when made";

        // Hidden: nothing is posted, and the old layout stays.
        kyUVSelectOnly({a, b});
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(refreshes.count, 0);
        EXPECT_EQ(widget->getNumUVSets(), 1);

        view.resize(400, 300);
        view.show();
        QCoreApplication::processEvents();
        for (int i = 0; i < 10; ++i)
            kyUVSelectOnly({i % 2 ? a : b});
        QCoreApplication::sendPostedEvents();
        // Ten selections end with i = 9, which picks A. The single refresh loads A, so the
        // selection is read when the event arrives and not when it was posted. A total of one also
        // means that showing the view brought no refresh of its own.
        EXPECT_EQ(refreshes.count, 1);
        EXPECT_EQ(widget->getNumUVSets(), 1);
        EXPECT_EQ(widget->getUVSet(0)->getGeometry(), a->getObject()->getCachedGeom());

        // During a scene load nothing is posted; one refresh follows its end.
        emit kyScene->sceneLoadStarting();
        // The load is only acted out by emitting the scene's signals, so the test can place
        // selection changes exactly between its start and its end.
        kyUVSelectOnly({b});
        kyUVSelectOnly({a, b});
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(refreshes.count, 1);
        emit kyScene->sceneLoaded();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(refreshes.count, 2);
        EXPECT_EQ(widget->getNumUVSets(), 2);

        // A refresh still pending when a load begins waits for its end as well.
        kyUVSelectOnly({b});
        emit kyScene->sceneLoadStarting();
        kyUVSelectOnly({a});
        QCoreApplication::sendPostedEvents();
        // The event posted before the load still arrives and is counted, which makes 3. It is the
        // view that declines to load: the two sets from before stay, although one node is selected
        // by now.
        EXPECT_EQ(refreshes.count, 3);
        EXPECT_EQ(widget->getNumUVSets(), 2) << "nothing loaded from a half-made scene";
        kyUVSelectOnly({a, b});
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(refreshes.count, 3);
        emit kyScene->sceneLoaded();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(refreshes.count, 4);
        EXPECT_EQ(widget->getNumUVSets(), 2);
        // Two sets were expected both before and after the load, so their number alone would not
        // show a reload. This ordinary change, which must give one set and a fifth refresh, shows
        // that the view is back to normal.
        kyUVSelectOnly({a});
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(refreshes.count, 5);
        EXPECT_EQ(widget->getNumUVSets(), 1);

        // By material, the node selection alone no longer reloads the view; the material's does.
        view.changeViewMode(1);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(refreshes.count, 6) << "the switch itself reloads";
        view.changeViewMode(1);
        // Mode 7 matches no item of the mode button. It must leave the view by material, which the
        // next step relies on: a change of nodes there still brings no refresh.
        view.changeViewMode(7);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(refreshes.count, 6) << "the same mode and unknown ones are ignored";
        kyUVSelectOnly({b});
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(refreshes.count, 6);
        material->select(true);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(refreshes.count, 7);
        // The material belongs to prop A alone, so one layout is shown although B is the selected
        // node.
        EXPECT_EQ(widget->getNumUVSets(), 1);
        material->select(false);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(refreshes.count, 8);

        // Through the mode button as the user picks it, and back.
        view.getViewModeButton()->selectItemAt(0);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(refreshes.count, 9);
        // Back in node mode the view loads B, the node selected while the view was by material. A
        // change ignored in one mode is thus picked up when the mode changes.
        EXPECT_EQ(widget->getNumUVSets(), 1);
        material->select(true);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(refreshes.count, 9);

        // Whoever posts the event, the view refreshes.
        kyUVSelectOnly({});
        // The event queue takes ownership of a posted event and deletes it after delivery, so it
        // has to come from new and not from the stack.
        QCoreApplication::postEvent(&view, new QEvent(QEvent::Type(KyUVView::RefreshEvent)));
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(widget->getNumUVSets(), 0);
        material->select(false);
    });
}

TEST(KyUVView, TheFramesViewMenuOffersItAndShowsItInTheFrame)
{
    // The plug-in as the core loads it at start-up, from the home's "plugins".
    const QString plugins = KyTestHome::path() + QStringLiteral("/plugins");
    QDir().mkpath(plugins);
    // The copy has to be in place before kyUVRunOnX makes the core, because plug-ins are loaded
    // while the core starts.
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_COMPONENTS_PLUGIN), plugins + QStringLiteral("/kycomponents.so")));
    kyUVRunOnX(
        []() {
            KyMainWindow* window = kyApp->getInterface();
            ASSERT_NE(window, nullptr);
            const QList<KyViewCameraMenu*> menus = window->findChildren<KyViewCameraMenu*>();
            ASSERT_FALSE(menus.isEmpty());
            KyViewCameraMenu* menu = menus.first();
            QAction* entry = nullptr;
            for (QAction* action : menu->getPopup()->actions()) {
                if (action->text() == QStringLiteral("UV View"))
                    entry = action;
            }
            ASSERT_NE(entry, nullptr);
            KyNode* prop = kyUVAddProp(QStringLiteral("Quad"), kyUVMesh(kyQuadUVs, {{{0, 1, 2, 3}}}));
            // The prop is selected before the menu entry is triggered, so that the new view finds
            // it when it loads its first layout.
            kyUVSelectOnly({prop});
            QCoreApplication::sendPostedEvents();
            entry->trigger();
            QCoreApplication::sendPostedEvents();
            // The frame of that menu shows the view, made by the loaded library (whose class is
            // not the one this program links, so it is known by name).
            KyViewportMgr* mgr = window->getViewportMgr();
            KyView* shown = nullptr;
            for (int i = 0; i < mgr->getNumViewports(); ++i) {
                // Finds the viewport that contains the menu, as the entry acts on its own frame
                // and the window may hold several.
                if (mgr->getViewport(i)->isAncestorOf(menu))
                    shown = mgr->getViewport(i)->getView();
            }
            ASSERT_NE(shown, nullptr);
            EXPECT_STREQ(shown->metaObject()->className(), "KyUVView");
            EXPECT_TRUE(shown->isVisible());
            EXPECT_EQ(menu->text(), QStringLiteral("UV View"));

            // What the frame shows: the selected prop's quad inside the unit square, placed by
            // the drawing widget's own size.
            QOpenGLWidget* drawing = nullptr;
            for (QOpenGLWidget* child : shown->findChildren<QOpenGLWidget*>()) {
                // The widget's class comes from the loaded library too, so it is searched for as a
                // QOpenGLWidget and then told by its class name.
                if (qstrcmp(child->metaObject()->className(), "KyUVWgt") == 0)
                    drawing = child;
            }
            ASSERT_NE(drawing, nullptr);
            // Where the frame first lands, then frames whose lines fall on pixel centres (430 and
            // 490 high) and on pixel borders (500 high), reached by resizing the window.
            for (const QSize size : {QSize(), QSize(790, 430), QSize(777, 490), QSize(801, 500)}) {
                if (size.isValid()) {
                    // A child of the layout cannot be resized by itself for long, so the window
                    // grows or shrinks by the difference. This works only if the drawing takes up
                    // the whole change, which the check on its size confirms.
                    window->resize(window->size() + size - drawing->size());
                    QCoreApplication::processEvents();
                    QCoreApplication::sendPostedEvents();
                    ASSERT_EQ(drawing->size(), size);
                }
                const QImage frame = drawing->grabFramebuffer();
                SCOPED_TRACE(std::to_string(frame.width()) + "x" + std::to_string(frame.height()));
                ASSERT_GT(frame.width(), 0);
                ASSERT_GT(frame.height(), 0);
                const double w = frame.width();
                const double h = frame.height();
                // Half the range shown along the shorter side. 1 / (2 * 0.5556) = 0.9, so the unit
                // square fills nine tenths of that side; the longer side shows more of the plane
                // in proportion, which keeps the square from being stretched.
                const double half = 0.5 / 0.9;
                const double halfU = w > h ? half * w / h : half;
                const double halfV = w > h ? half : half * h / w;
                // A point lies in the pixel whose index is its coordinate rounded down; rounding to
                // the nearest index instead picks the next pixel whenever a line falls on a pixel's
                // centre, which depends only on where the frame lands in the window.
                const auto column = [&](double u) { return int(std::floor((u - 0.5 + halfU) / (2 * halfU) * w)); };
                // Rows count downwards while v grows upwards, so v is subtracted from the top of
                // the range. This is why row(1) stands in the place of the top edge and row(0) in
                // that of the bottom.
                const auto row = [&](double v) { return int(std::floor((0.5 + halfV - v) / (2 * halfV) * h)); };
                EXPECT_EQ(kyLoopsDiffer(frame, {{column(0), row(1), column(1), row(0)},
                                                {column(0.25), row(0.75), column(0.75), row(0.25)}}),
                          "");
            }
        },
        true);
}
