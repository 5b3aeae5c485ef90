// Nodes in the viewports and the renderer: picking colours, boxes, axis crosses and cues read
// back from a frame buffer on the X server's GL, the world-space mesh against the views' styles,
// the renderer's part, the boxes of nodes and of the scene, and the images in use.
#include "kyapptestcore.h"
#include "kyshapetestobjects.h"
#include "kytestframe.h"
#include "kytestrenderer.h"

#include "base/kyapp.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "interface/kymainwindow.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kypickstyle.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "properties/kyboolproperty.h"
#include "properties/kyfloatproperty.h"
#include "render/kyrendersettings.h"
#include "render/kytexture.h"
#include "shapes/kyvertexmesh.h"
#include "style/kystyle.h"

#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFramebufferObject>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

#include <gtest/gtest.h>

#include <memory>

namespace {

using KyStyleRef = KyTSharedPointer<KyDrawStyle>;
// The grey of boxes and selection outlines.
const QRgb kyGrey = qRgb(179, 179, 179);

// The scene gets the bare pointer and the tests delete no node themselves. Nodes are indexed in
// the order they are added, which the picking checks count on, so adding another node earlier in a
// test shifts the expected colours.
KyNode* kyAddNode(const QString& name)
{
    auto* node = new KyNode();
    node->setObjectName(name);
    kyScene->addNode(node);
    return node;
}

// A node with an object whose shape holds a flat mesh from (-5, -5) to (5, 5).
KyNode* kyAddMeshNode(const QString& name, KyTestShape** shapeOut = nullptr)
{
    KyNode* node = kyAddNode(name);
    auto* object = new KyObject();
    node->setObject(object);
    auto* shape = new KyTestShape();
    shape->setMesh(kyTestMesh({{-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0}}));
    object->addShape(shape);
    // Tests that only need the node leave shapeOut out; the others use it to read the shape's log
    // of calls, its last mesh and its materials.
    if (shapeOut)
        *shapeOut = shape;
    return node;
}

// The picking style does not say whether nodes appear as boxes or shaded; that comes from the
// style of this view. Tests therefore set it before they draw with a picking style.
Ky3DViewport* kyActiveView()
{
    return kyApp->getInterface()->getViewportMgr()->getActiveViewport()->get3DViewport();
}

void kySetViewStyle(int shade)
{
    kyActiveView()->setDrawStyle(new KyDrawStyle(shade));
}

// The code is the index plus one, low byte in red and next byte in green, so that node 0 does not
// come out as the black background. Index 0 gives (1, 0, 0); index 300 gives 301 = 0x12D, so red
// 0x2D = 45 and green 1.
QRgb kyPickColor(int index)
{
    return qRgb((index + 1) & 0xFF, ((index + 1) >> 8) & 0xFF, 0);
}

TEST(KyNodeDraw, PickingColoursNodesByTheirIndex)
{
    // The indexes counted here are the test's nodes alone: no default camera before them.
    KyAppTest::writeSettings({QStringLiteral("CamOnNew=false")});
    KyAppTestCore core({}, true, false);
    // An ASSERT that fails inside the lambda returns from the lambda alone, not from the test; the
    // outer ASSERT_TRUE looks at what run() itself returns.
    ASSERT_TRUE(core.run([&]() {
        KyFrame frame;
        ASSERT_TRUE(frame.ok);
        QList<KyNode*> nodes;
        // With 301 nodes the codes of the last ones pass 255, so the green byte is tested as well
        // as the red one.
        for (int i = 0; i < 301; ++i)
            nodes << kyAddNode(QStringLiteral("n%1").arg(i));
        ASSERT_EQ(kyScene->findNodeIndex(nodes[299]), 299);
        const KyStyleRef pick = new KyPickStyle(KyDrawStyle::PICK_NODES);

        // The active view shows boxes: picking draws the node's box, solid or in lines.
        kySetViewStyle(KyDrawStyle::SOLID_BOX);
        nodes[299]->draw(*pick);
        // Index 299 has the code 300 = 0x12C: red 0x2C = 44, green 1. The literal is written out
        // so that the check does not lean on kyPickColor() alone.
        EXPECT_EQ(frame.at(0, 0), qRgb(44, 1, 0));
        frame.clear();
        kySetViewStyle(KyDrawStyle::WIRE_BOX);
        nodes[299]->draw(*pick);
        // In lines the middle of the box stays background and the colour is found only near its
        // edge at x = 10, which tells the wire box from the solid one.
        EXPECT_EQ(frame.at(0, 0), qRgb(0, 0, 0));
        EXPECT_TRUE(frame.near(10, 0, qRgb(44, 1, 0)));

        // Shaded: a node without an object draws its cross in its colour.
        kySetViewStyle(KyDrawStyle::SMOOTH_SHADED);
        frame.clear();
        nodes[300]->draw(*pick);
        EXPECT_EQ(frame.at(0, 0), kyPickColor(300));
        EXPECT_EQ(frame.at(0, 0), qRgb(45, 1, 0));
        // The point 7 along x lies on an arm of the cross, while (7, 7) lies off both arms and
        // must stay black; a box or a filled shape would colour both.
        EXPECT_EQ(frame.at(7, 0), qRgb(45, 1, 0));
        EXPECT_EQ(frame.at(7, 7), qRgb(0, 0, 0));
        frame.clear();
        nodes[0]->draw(*pick);
        EXPECT_EQ(frame.at(0, 7), qRgb(1, 0, 0));

        // Unselectable: nothing in picking, but still in a view with cues.
        nodes[0]->setSelectable(false);
        frame.clear();
        nodes[0]->draw(*pick);
        EXPECT_TRUE(frame.blank());
        // The same unselectable node drawn in an ordinary style must leave something in the frame,
        // which proves that the blank frame before came from picking and not from a node that
        // cannot draw.
        nodes[0]->draw(KyDrawStyle(KyDrawStyle::SMOOTH_SHADED));
        EXPECT_FALSE(frame.blank());

        // Picking materials passes nodes without objects by.
        frame.clear();
        nodes[1]->draw(KyPickStyle(KyDrawStyle::PICK_MATERIALS));
        EXPECT_TRUE(frame.blank());

        // Outside the scene a node has no code and draws no box.
        KyNode stray;
        kySetViewStyle(KyDrawStyle::SOLID_BOX);
        frame.clear();
        stray.draw(*pick);
        EXPECT_TRUE(frame.blank());
    }));
}

// Runs one table of styles twice, first over visible nodes to see which cues appear, then over
// hidden ones, where nothing may reach the frame or the shape. The node without an object has to
// be node 0, since the picking row expects kyPickColor(0).
TEST(KyNodeDraw, InvisibleNodesAndCrossesWithoutCues)
{
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.run([&]() {
        KyFrame frame;
        ASSERT_TRUE(frame.ok);
        KyNode* empty = kyAddNode(QStringLiteral("empty"));
        KyTestShape* shape = nullptr;
        KyNode* meshed = kyAddMeshNode(QStringLiteral("meshed"), &shape);
        kySetViewStyle(KyDrawStyle::SMOOTH_SHADED);

        // The style is held as a function because both loops go through the table and each pass
        // makes its own style, which a shared pointer then takes over. The crossShown value is not
        // read for the box rows, as the loop leaves them after the edge check.
        struct Case
        {
            const char* what;
            std::function<KyDrawStyle*()> style;
            bool crossShown;
        };
        const Case cases[] = {
            {"wire box", []() { return new KyDrawStyle(KyDrawStyle::WIRE_BOX); }, false},
            {"solid box", []() { return new KyDrawStyle(KyDrawStyle::SOLID_BOX); }, false},
            {"shaded with cues", []() { return new KyDrawStyle(KyDrawStyle::SMOOTH_SHADED); }, true},
            {"shaded without cues",
             []() {
                 auto* s = new KyDrawStyle(KyDrawStyle::SMOOTH_SHADED);
                 s->setDrawCuesDefault(false);
                 return s;
             },
             false},
            {"picking", []() { return new KyPickStyle(KyDrawStyle::PICK_NODES); }, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const KyStyleRef style = c.style();
            frame.clear();
            empty->draw(*style);
            // This relies on the order of the enumerators: the styles up to SOLID_BOX count as
            // boxes. A shading style placed before it would be checked for a box edge here.
            const bool box = style->shadeStyle() <= KyDrawStyle::SOLID_BOX;
            // A box runs along the edges at 10; the cross reaches 10 along each axis.
            EXPECT_EQ(frame.near(10, 5, kyGrey), box) << "box edge";
            if (box)
                continue;
            // In a view the x arm is red and the y arm green, each at 204; in picking both arms
            // carry the node's code instead, so that a hit on either arm leads back to the same
            // node.
            const bool picking = style->shadeStyle() == KyDrawStyle::PICK;
            EXPECT_EQ(frame.near(7, 0, picking ? kyPickColor(0) : qRgb(204, 0, 0)), c.crossShown);
            EXPECT_EQ(frame.near(0, 7, picking ? kyPickColor(0) : qRgb(0, 204, 0)), c.crossShown);
            EXPECT_EQ(frame.at(7, 7), qRgb(0, 0, 0));
        }

        empty->setVisible(false);
        meshed->setVisible(false);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const KyStyleRef style = c.style();
            frame.clear();
            // Cleared for each style, so that a recorded draw can only come from the two calls
            // that follow.
            shape->calls.clear();
            empty->draw(*style);
            meshed->draw(*style);
            EXPECT_TRUE(frame.blank());
            EXPECT_TRUE(shape->calls.filter(QStringLiteral("draw")).isEmpty());
        }
        // Shadow casters only: a node that casts none draws nothing.
        meshed->setVisible(true);
        meshed->getShadowControl()->setValue(0, false);
        const KyStyleRef casters = new KyDrawStyle(KyDrawStyle::SMOOTH_SHADED);
        casters->setDrawShadowCastersOnly(true);
        // The log is emptied again because the check is for no draw at all. The ordinary draw
        // afterwards does reach the shape, so switching the shadow off matters here only to the
        // pass that asks for casters.
        shape->calls.clear();
        meshed->draw(*casters);
        EXPECT_TRUE(shape->calls.filter(QStringLiteral("draw")).isEmpty());
        meshed->draw(KyDrawStyle(KyDrawStyle::SMOOTH_SHADED));
        EXPECT_EQ(shape->calls.filter(QStringLiteral("draw")), QStringList({"draw 6"}));
    }));
}

// Looks at what selection adds to a shaded node, then at the order in which a solid box chooses
// its colour: manipulator-over colour first, then the second material, then grey.
TEST(KyNodeDraw, SelectionCuesAndSolidBoxColours)
{
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.run([&]() {
        KyFrame frame;
        ASSERT_TRUE(frame.ok);
        KyTestShape* shape = nullptr;
        KyNode* node = kyAddMeshNode(QStringLiteral("meshed"), &shape);
        node->select(true);
        kySetViewStyle(KyDrawStyle::SMOOTH_SHADED);

        // Selected, shaded, with cues: the grey outline round the mesh and the mesh itself.
        node->draw(KyDrawStyle(KyDrawStyle::SMOOTH_SHADED));
        // The mesh ends at x = 5, so that is where the outline is looked for. The middle stays
        // black because the outline runs round the edge and the test shape's drawing shows in its
        // log, not in the frame.
        EXPECT_TRUE(frame.near(5, 0, kyGrey));
        EXPECT_EQ(frame.at(0, 0), qRgb(0, 0, 0));
        EXPECT_EQ(shape->calls.filter(QStringLiteral("draw")), QStringList({"draw 6"}));
        // The shape must be handed the object's cached world-space mesh, the very same pointer,
        // and be finalized once for the draw.
        EXPECT_EQ(shape->lastGeom, node->getObject()->getCachedGeom());
        EXPECT_EQ(shape->calls.filter(QStringLiteral("finalize")), QStringList({"finalize 0"}));

        // A solid box takes the colour of the second material of a shape that is not a polygon
        // mesh's, grey with fewer; the manipulator-over colour wins over both.
        struct Case
        {
            const char* what;
            int materials;
            bool over;
            QRgb expected;
        };
        const Case cases[] = {
            {"one material", 1, false, kyGrey},
            {"two materials", 2, false, qRgb(255, 0, 0)},
            {"manipulator over", 2, true, qRgb(0, 0, 255)},
        };
        // The test holds its own references, so the materials outlive their removal from the shape
        // at the end of a row and can be added again in the next.
        const KyTSharedPointer<KyTestMaterial> first = new KyTestMaterial(), second = new KyTestMaterial();
        first->diffuse = Qt::green;
        second->diffuse = Qt::red;
        const KyStyleRef solid = new KyDrawStyle(KyDrawStyle::SOLID_BOX);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Green is expected in no row: a green box would mean that the first material had been
            // used in place of the second.
            shape->addMaterial(first);
            if (c.materials > 1)
                shape->addMaterial(second);
            if (c.over)
                node->setManipOverColor(Qt::blue);
            frame.clear();
            node->draw(*solid);
            EXPECT_TRUE(kySameColor(frame.at(0, 0), c.expected)) << std::hex << frame.at(0, 0);
            // Each row puts back what it changed, or a second material or the blue colour would
            // carry over into the next. The first row removes a second material that it did not
            // add.
            shape->removeMaterial(first);
            shape->removeMaterial(second);
            node->clearManipOverColor();
        }
    }));
}

// An out-of-date mesh is left as it is while nothing on screen shows it: when the view draws
// boxes, or when quick draw replaces shading during a manipulation. The rebuild comes with the
// first update after that.
TEST(KyNodeDraw, BoxViewsAndQuickDrawKeepTheMesh)
{
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.run([&]() {
        KyTestShape* shape = nullptr;
        KyNode* node = kyAddMeshNode(QStringLiteral("meshed"), &shape);
        KyObject* object = node->getObject();
        KyViewportMgr* mgr = kyApp->getInterface()->getViewportMgr();
        // With one visible viewport the style set on the active view alone settles whether the
        // mesh is needed; a second view that showed it shaded could ask for a rebuild.
        ASSERT_EQ(mgr->getNumVisibleViewports(), 1);

        // The first build happens whatever the views show.
        kySetViewStyle(KyDrawStyle::WIRE_BOX);
        node->update(false);
        const KyVertexMesh* built = object->getCachedGeom();
        ASSERT_NE(built, nullptr);
        const KyBox3 box = object->getBoundingBox();
        // Moving the node makes the built mesh out of date. The updates below must still leave
        // both the mesh and its box where they were, so the box goes on showing the position
        // before the move.
        node->getXPosControl()->setValue(0, 4.0f);
        for (int shade : {KyDrawStyle::WIRE_BOX, KyDrawStyle::SOLID_BOX}) {
            kySetViewStyle(shade);
            node->update(false);
            EXPECT_EQ(object->getCachedGeom(), built);
            EXPECT_EQ(object->getBoundingBox().getMin().x, box.getMin().x);
        }
        // Quick draw during a manipulation keeps it too.
        kySetViewStyle(KyDrawStyle::SMOOTH_SHADED);
        // The view is back to shaded, so from here only the quick draw mode together with the
        // running manipulation can hold the rebuild off.
        mgr->setQuickDrawMode(KyViewportMgr::QDWire);
        mgr->startManipulation();
        node->update(false);
        EXPECT_EQ(object->getCachedGeom(), built);
        mgr->endManipulation();
        // Now the move counts: the left side of the box goes from -5 to -1.
        node->update(false);
        EXPECT_NE(object->getCachedGeom(), built);
        EXPECT_FLOAT_EQ(object->getBoundingBox().getMin().x, box.getMin().x + 4.0f);
    }));
}

TEST(KyNodeDraw, TheIconTellsWhetherTheNodeHasAnObject)
{
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.run([&]() {
        KyNode node;
        const QImage without = node.getIcon().toImage();
        node.setObject(new KyObject());
        const QImage with = node.getIcon().toImage();
        EXPECT_FALSE(without.isNull());
        EXPECT_FALSE(with.isNull());
        EXPECT_NE(with, without);
        const QStyleOption option;
        // The icon's number is the application's own, cast to Qt's enumeration, so this works only
        // when the installed style knows it. Comparing images shows that the node takes its icon
        // from the style.
        const QImage styled =
            QApplication::style()->standardPixmap(QStyle::StandardPixmap(KyStyle::ObjectNodePixmap), &option).toImage();
        EXPECT_EQ(with, styled);
    }));
}

// Gives the tests of boxes, images and rendering a running core with a scene of known content.
// They read no pixels, so they use init() alone, without run() or a frame.
class KyNodeBoxCase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The scene's box is the test's nodes' alone: no default camera among them.
        KyAppTest::writeSettings({QStringLiteral("CamOnNew=false")});
        // The core member already exists when SetUp() runs, so the settings have to be written
        // before init() to count. A failed ASSERT here makes googletest skip the test body.
        ASSERT_TRUE(core.init());
    }

    KyAppTestCore core;
};

TEST_F(KyNodeBoxCase, ANodeWithoutAnObjectIsTwentyUnitsWide)
{
    KyNode* node = kyAddNode(QStringLiteral("empty"));
    node->getXPosControl()->setValue(0, 3.0f);
    node->getScaleControl()->setValue(0, 2.0f);
    node->getZRotControl()->setValue(0, 45.0f);
    const KyBox3 local = node->getLocalBoundingBox();
    EXPECT_EQ(local.getMin(), KyVec3(-10, -10, -10));
    EXPECT_EQ(local.getMax(), KyVec3(10, 10, 10));
    // The local box ignores the node's position, scale and rotation; these come in only through
    // the transform. The corner (10, 10) doubled is 20√2 ≈ 28.28 from the middle, so the world box
    // ends at about 31.28 in x.
    const KyBox3 expected = local * node->getWSTransform();
    const KyBox3 world = node->getWSBoundingBox();
    EXPECT_EQ(world.getMin(), expected.getMin());
    EXPECT_EQ(world.getMax(), expected.getMax());
    // Turned by 45° and doubled: the corners reach 20√2 from the middle at x = 3.
    EXPECT_NEAR(world.getMax().x, 3.0f + 20.0f * std::sqrt(2.0f), 1e-3f);
    // The oriented box turns with the node and must fit within the world box; the small margin
    // takes up rounding in the corners.
    const KyOrientedBox3 oriented = node->getWSOrientedBox();
    for (int i = 0; i < 8; ++i) {
        const KyVec3 corner = oriented.getCorner(i);
        EXPECT_LE(corner.x, world.getMax().x + 1e-3f);
        EXPECT_GE(corner.x, world.getMin().x - 1e-3f);
    }
}

// The world box of a mesh of any size is its points' box, from one point up: the points go four
// at a time, and those left over one by one.
TEST_F(KyNodeBoxCase, AMeshOfAFewPointsHasTheBoxOfItsPoints)
{
    // One to three points leave only the one-by-one part, four make exactly one group, and five
    // and six give a group with one or two left over. The later points push out sides of the box,
    // so a point left out shows.
    const std::vector<KyVec3> all = {{1, 2, 3}, {-4, 5, 6}, {7, -8, 9}, {2, 2, -10}, {0, 11, 0}, {-12, 0, 1}};
    for (size_t n = 1; n <= all.size(); ++n) {
        SCOPED_TRACE(n);
        KyTestShape* shape = nullptr;
        KyNode* node = kyAddMeshNode(QStringLiteral("few%1").arg(n), &shape);
        shape->setMesh(kyTestMesh(std::vector<KyVec3>(all.begin(), all.begin() + qsizetype(n))));
        // Moved, so that the points are mapped, not only bounded.
        node->getXPosControl()->setValue(0, 100.0f);
        // Drops the world mesh so that the box is worked out from the points just set. With n = 1
        // the box is the single point (101, 2, 3), both as minimum and as maximum.
        node->getObject()->invalidateCache();
        KyBox3 expected;
        for (size_t i = 0; i < n; ++i)
            expected.include(all[i] + KyVec3(100, 0, 0));
        const KyBox3 world = node->getWSBoundingBox();
        EXPECT_EQ(world.getMin(), expected.getMin());
        EXPECT_EQ(world.getMax(), expected.getMax());
    }
}

// Each special node is moved out along a direction of its own: hidden to x = 105, dark to y =
// -105, empty to z = 210. A node taken in or left out by mistake therefore shows on a side that no
// other node reaches.
TEST_F(KyNodeBoxCase, TheSceneBoxTakesInTheNodesItsFlagsAsk)
{
    KyNode* plain = kyAddMeshNode(QStringLiteral("plain"));
    KyNode* hidden = kyAddMeshNode(QStringLiteral("hidden"));
    KyNode* dark = kyAddMeshNode(QStringLiteral("dark"));
    KyNode* empty = kyAddNode(QStringLiteral("empty"));
    hidden->getXPosControl()->setValue(0, 100.0f);
    hidden->setVisible(false);
    dark->getYPosControl()->setValue(0, -100.0f);
    dark->getShadowControl()->setValue(0, false);
    empty->getZPosControl()->setValue(0, 200.0f);

    struct Case
    {
        int flags;
        QList<KyNode*> taken;
    };
    // With no flags a node must be visible and cast shadows. Both flags together still leave out
    // the node without an object, which only KyIncludeAllFlag takes in.
    const Case cases[] = {
        {0, {plain}},
        {KyScene::KyIncludeNonVisibleFlag, {plain, hidden}},
        {KyScene::KyIncludeNonShadowersFlag, {plain, dark}},
        {KyScene::KyIncludeNonVisibleFlag | KyScene::KyIncludeNonShadowersFlag, {plain, hidden, dark}},
        {KyScene::KyIncludeAllFlag, {plain, hidden, dark, empty}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        KyBox3 expected;
        for (KyNode* node : c.taken)
            expected.include(node->getWSBoundingBox());
        const KyBox3 got = kyScene->getBoundingBox(c.flags);
        EXPECT_EQ(got.getMin(), expected.getMin());
        EXPECT_EQ(got.getMax(), expected.getMax());
    }
    EXPECT_EQ(kyScene->getBoundingBox().getMax(), kyScene->getBoundingBox(KyScene::KyIncludeAllFlag).getMax());
    // The node without an object reaches 10 to each side of its position, so at z = 200 it ends at
    // 210.
    EXPECT_FLOAT_EQ(kyScene->getBoundingBox().getMax().z, 210.0f);
}

TEST_F(KyNodeBoxCase, ActiveImagesFollowTheCurrentShapesInNodeOrder)
{
    KyTestShape* firstShape = nullptr;
    KyTestShape* secondShape = nullptr;
    kyAddMeshNode(QStringLiteral("first"), &firstShape);
    kyAddNode(QStringLiteral("bare"));
    KyNode* second = kyAddMeshNode(QStringLiteral("second"), &secondShape);
    const KyTSharedPointer<KyTexture> skin = new KyTexture(QStringLiteral("skin.png"));
    const KyTSharedPointer<KyTexture> eyes = new KyTexture(QStringLiteral("eyes.png"));
    const KyTSharedPointer<KyTexture> hair = new KyTexture(QStringLiteral("hair.png"));
    auto* body = new KyTestMaterial();
    body->maps << skin;
    auto* face = new KyTestMaterial();
    face->maps << eyes;
    auto* top = new KyTestMaterial();
    top->maps << hair;
    // The second node's material is added first, so the expected order can only come from the
    // order of the nodes, and within a shape from that of its materials. The node without an
    // object in between has to be passed over.
    secondShape->addMaterial(top);
    firstShape->addMaterial(body);
    firstShape->addMaterial(face);
    // A shape that is not current shows no images.
    auto* other = new KyTestShape();
    auto* unused = new KyTestMaterial();
    unused->maps << new KyTexture(QStringLiteral("unused.png"));
    other->addMaterial(unused);
    // Added after secondShape, which stays the current one; the image of this shape must not turn
    // up in the list.
    second->getObject()->addShape(other);

    QList<KyTSharedPointer<KyTexture>> images;
    kyScene->getActiveImages(images);
    QStringList names;
    for (const KyTexture* texture : images)
        names << texture->getFilename();
    EXPECT_EQ(names, QStringList({"skin.png", "eyes.png", "hair.png"}));
}

TEST_F(KyNodeBoxCase, NodesRenderWhenVisibleAndCastingInShadowPasses)
{
    KyTestShape* shape = nullptr;
    KyNode* node = kyAddMeshNode(QStringLiteral("meshed"), &shape);
    KyTestRenderer renderer;
    KyRenderSettings settings(&renderer, nullptr);
    struct Case
    {
        bool visible;
        bool casts;
        bool shadowPass;
        bool rendered;
    };
    // Visibility counts in both kinds of pass, but shadow casting only in a shadow pass: a node
    // that casts none is still rendered in the ordinary pass.
    const Case cases[] = {
        {true, true, false, true}, {false, true, false, false}, {true, false, false, true},
        {true, false, true, false}, {true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.visible << c.casts << c.shadowPass);
        node->setVisible(c.visible);
        node->getShadowControl()->setValue(0, c.casts);
        settings.setShadowPass(c.shadowPass);
        shape->calls.clear();
        node->render(settings);
        EXPECT_EQ(shape->calls.contains(QStringLiteral("render")), c.rendered);
        if (c.rendered) {
            EXPECT_EQ(shape->lastGeom, node->getObject()->getCachedGeom());
            // A render that had to build the mesh, seen by "copy" in the log, finalizes it once; a
            // render that reuses the mesh must not finalize it again.
            EXPECT_EQ(shape->calls.filter(QStringLiteral("finalize")).size(), shape->calls.contains("copy") ? 1 : 0);
        }
    }
}

} // namespace
