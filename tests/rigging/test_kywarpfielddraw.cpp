// Warp fields drawn on the X server's GL and read back from a frame buffer: the handle's colours
// and opacity, the picking codes, the zone's circles, the weights as points, and the icons.
#include "kyapptestcore.h"
#include "kyshapetestobjects.h"
#include "kytestframe.h"

#include "base/kyapp.h"
#include "base/kybox3.h"
#include "base/kytsharedpointer.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kypickstyle.h"
#include "properties/kyboolproperty.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kywarpfield.h"
#include "rigging/kywarpfieldbase.h"
#include "rigging/kywarpfieldmodifier.h"
#include "rigging/kywarpfieldzone.h"
#include "style/kystyle.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

#include <gtest/gtest.h>

#include <functional>

namespace {

using KyStyleRef = KyTSharedPointer<KyDrawStyle>;

// The pixels of the frame whose colour is c, give or take a step a channel, and their alphas.
struct KyFound
{
    // Stays 0 if no pixel matches, and alpha then stays -1, so a check of the alpha fails too
    // instead of passing on a stale value.
    int count = 0;
    int alpha = -1;
};

KyFound kyFind(KyFrame& frame, QRgb c)
{
    KyFound found;
    const QImage image = frame.target->toImage(false);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The alpha takes no part in the match: callers ask for an opaque colour and find
            // pixels drawn at an opacity of 0.35. If the matches differ in alpha, the last one
            // scanned is reported.
            if (kySameColor(p, c)) {
                ++found.count;
                found.alpha = qAlpha(p);
            }
        }
    }
    return found;
}

// Read before and after a draw: an equal depth shows that each matrix pushed was popped again,
// also where the draw returns early.
int kyStackDepth(KyFrame& frame)
{
    GLint depth = 0;
    frame.gl->glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    return depth;
}

// A warp field of its own rig in the scene, the handle's avatar sized to fill half the frame.
struct KyDrawRig
{
    // Needs a running core, as it adds to kyScene. The nodes are left to the scene, so the struct
    // has no destructor.
    KyDrawRig()
    {
        target = new KyNode();
        target->setName("part");
        kyScene->addNode(target);
        object = new KyObject();
        target->setObject(object);
        auto* shape = new KyTestShape();
        // A cross about the origin: the box's centre, where applyToNode puts the zone, falls on
        // vertex 1, which therefore gets the full weight.
        shape->setMesh(kyTestMesh({{-6, 0, 0}, {0, 0, 0}, {6, 0, 0}, {0, 6, 0}, {0, -6, 0}}));
        object->addShape(shape);
        field = new KyWarpField();
        field->setName("Warp");
        kyScene->addNode(field);
        field->applyToNode(target);
        // Only there because the target got its object before applyToNode ran; for a bare node
        // this would be null.
        modifier = field->getModifier(0);
    }

    KyNode* target = nullptr;
    KyObject* object = nullptr;
    KyWarpField* field = nullptr;
    KyWarpFieldModifier* modifier = nullptr;
};

void kyGuiCase(const std::function<void(KyFrame&)>& body)
{
    // The scene indexes counted here are the test's nodes alone: no default camera before them.
    KyAppTest::writeSettings({QStringLiteral("CamOnNew=false")});
    // Built after the settings are written, since the camera setting has to be in place when the
    // core starts.
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.run([&]() {
        // Lives inside the run, so the frame is gone before the core shuts down. If it cannot be
        // set up, the ASSERT leaves the lambda and the body is not called.
        KyFrame frame;
        ASSERT_TRUE(frame.ok);
        body(frame);
    }));
}

} // namespace

TEST(KyWarpFieldDraw, HandleShowsBothColoursAtItsOpacity)
{
    kyGuiCase([](KyFrame& frame) {
        KyDrawRig rig;
        ASSERT_NE(KyWarpField::sharedMesh("WarpField_handle_ColorMax"), nullptr);
        ASSERT_NE(KyWarpField::sharedMesh("WarpField_handle_ColorMin"), nullptr);
        const KyBox3 box = rig.field->getLocalBoundingBox();
        ASSERT_FALSE(box.isEmpty());
        // Scales the avatar to a size of 20 units whatever the mesh measures: a box of size 4
        // would get a scale of 5.
        rig.field->setAvatarScale(20.0f / box.getSize());
        rig.field->getBase()->getXPosControl()->setValue(0, 0.0f);
        rig.field->drawGeometry(KyDrawStyle(KyDrawStyle::SMOOTH_SHADED));
        const KyFound max = kyFind(frame, qRgb(255, 0, 0));
        const KyFound min = kyFind(frame, qRgb(255, 255, 0));
        EXPECT_GT(max.count, 0);
        EXPECT_GT(min.count, 0);
        // 0.35 * 255 is 89.25, so alphas 88 to 90 pass.
        EXPECT_NEAR(max.alpha, 0.35 * 255, 1.5);
        EXPECT_NEAR(min.alpha, 0.35 * 255, 1.5);

        frame.clear();
        const KyStyleRef pick = new KyPickStyle(KyDrawStyle::PICK_NODES);
        rig.field->drawGeometry(*pick);
        // The picking colour is the node's index plus 1, low byte in red and next byte in green,
        // which keeps index 0 apart from the black background. Index 299 gives 300, drawn as red
        // 44 and green 1.
        const int code = kyScene->findNodeIndex(rig.field) + 1;
        EXPECT_GT(kyFind(frame, qRgb(code & 0xFF, (code >> 8) & 0xFF, 0)).count, 0);
        // A shaded pixel in a picking frame would be read as a code: pure red would stand for the
        // node at index 254.
        EXPECT_EQ(kyFind(frame, qRgb(255, 0, 0)).count, 0);
    });
}

TEST(KyWarpFieldDraw, ZonePicksOnlyForNodesAndWithWideLines)
{
    kyGuiCase([](KyFrame& frame) {
        KyDrawRig rig;
        KyWarpFieldZone* zone = rig.field->getZone();
        zone->setWSPos(KyVec3(0, 0, 0));
        zone->getScaleControl()->setValue(0, 10.0f);
        const int depth = kyStackDepth(frame);

        // A zone has no material to pick, so it must draw nothing here and still leave the matrix
        // stack as it was.
        const KyStyleRef materials = new KyPickStyle(KyDrawStyle::PICK_MATERIALS);
        zone->drawGeometry(*materials);
        EXPECT_TRUE(frame.blank());
        EXPECT_EQ(kyStackDepth(frame), depth);

        const KyStyleRef pick = new KyPickStyle(KyDrawStyle::PICK_NODES);
        zone->drawGeometry(*pick);
        EXPECT_EQ(kyStackDepth(frame), depth);
        const int code = kyScene->findNodeIndex(zone) + 1;
        const QRgb color = qRgb(code & 0xFF, (code >> 8) & 0xFF, 0);
        // The circle about z of radius 10, 7 pixels wide: its band reaches past a pixel each side
        // of the radius (a pixel is 0.625 units).
        EXPECT_TRUE(kySameColor(frame.at(10.0f, 0.0f), color));
        EXPECT_TRUE(kySameColor(frame.at(11.0f, 0.0f), color));
        EXPECT_TRUE(kySameColor(frame.at(9.0f, 0.0f), color));
        // The circles about x and y are seen edge on, as lines through the centre.
        EXPECT_TRUE(kySameColor(frame.at(5.0f, 5.0f), qRgb(0, 0, 0)));

        frame.clear();
        zone->drawGeometry(KyDrawStyle(KyDrawStyle::SMOOTH_SHADED));
        EXPECT_TRUE(frame.near(10.0f, 0.0f, qRgb(255, 0, 0))) << "in the warp field's Color Max";
        // At 11.5 the wide picking line would still cover the point, since its band ends near
        // 12.2, so this tells the two widths apart.
        EXPECT_FALSE(kySameColor(frame.at(11.5f, 0.0f), qRgb(255, 0, 0))) << "one pixel wide";
        EXPECT_EQ(kyStackDepth(frame), depth);

        frame.clear();
        // The picking style is the one that drew the circle above, so the blank frame is due to
        // the flag alone.
        zone->setSelectable(false);
        zone->drawGeometry(*pick);
        EXPECT_TRUE(frame.blank());
    });
}

TEST(KyWarpFieldDraw, WeightsShowWhileAPartOfTheRigIsSelected)
{
    kyGuiCase([](KyFrame& frame) {
        KyDrawRig rig;
        KyWarpFieldZone* zone = rig.field->getZone();
        zone->getScaleControl()->setValue(0, 10.0f);
        // Hides the handle, which is drawn in the same red as a full weight and could otherwise
        // pass for one.
        rig.field->setAvatarScale(0.0f);
        // Evaluates the object, which runs the modifier: without it there would be neither a
        // cached mesh nor weights to draw.
        rig.target->update(false);
        ASSERT_NE(rig.object->getCachedGeom(), nullptr);
        ASSERT_NE(rig.modifier->getWeights(), nullptr);
        const KyVec3 centre = zone->getWSPos();

        struct Row
        {
            const char* what;
            KyNode* selected;
            bool display;
            bool shown;
        };
        // The last row keeps the handle selected, so only the property can be what hides the
        // points.
        const Row rows[] = {
            {"nothing selected", nullptr, true, false},
            {"handle", rig.field, true, true},
            {"base", rig.field->getBase(), true, true},
            {"zone", zone, true, true},
            {"display off", rig.field, false, false},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            frame.clear();
            for (KyNode* node : {static_cast<KyNode*>(rig.field), static_cast<KyNode*>(rig.field->getBase()),
                                 static_cast<KyNode*>(zone)})
                node->select(node == row.selected);
            // Looked up by its name as a property, so renaming it breaks this case at the ASSERT
            // and not silently.
            auto* display = qobject_cast<KyBoolProperty*>(rig.field->findProperty(QStringLiteral("Display Weights")));
            ASSERT_NE(display, nullptr);
            display->setValue(0, row.display ? 1 : 0);
            rig.field->drawGeometry(KyDrawStyle(KyDrawStyle::SMOOTH_SHADED));
            // The vertex at the zone's centre has the full weight: Color Max.
            EXPECT_EQ(frame.near(centre.x, centre.y, qRgb(255, 0, 0)), row.shown);
        }
    });
}

TEST(KyWarpFieldDraw, IconsAreTheStylesOwn)
{
    // No frame is needed, just an application with its style. The three nodes are locals outside
    // the scene and are destroyed before the core ends.
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.run([&]() {
        KyWarpField field;
        KyWarpFieldBase base;
        KyWarpFieldZone zone;
        const QStyleOption option;
        // Numbers from QStyle::SP_CustomBase (0xF0000000) upwards are left to applications, so
        // these pixmaps depend on the program's own style being the one installed.
        const auto styled = [&option](unsigned int number) {
            return QApplication::style()->standardPixmap(QStyle::StandardPixmap(number), &option).toImage();
        };
        const QImage icons[] = {field.getIcon().toImage(), base.getIcon().toImage(), zone.getIcon().toImage()};
        EXPECT_EQ(icons[0], styled(0xF0000023));
        EXPECT_EQ(icons[1], styled(0xF0000024));
        EXPECT_EQ(icons[2], styled(0xF0000025));
        // Two null images compare equal, so without this check the comparisons above would also
        // pass if neither side had an icon.
        for (const QImage& icon : icons)
            EXPECT_FALSE(icon.isNull());
        EXPECT_NE(icons[0], icons[1]);
        EXPECT_NE(icons[1], icons[2]);
    }));
}
