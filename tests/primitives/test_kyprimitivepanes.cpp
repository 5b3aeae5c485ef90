// The primitive panes: their fields from the settings, unit conversion, what an accepted build
// stores, the nodes and object names they create, and the values they refuse.
#include "kyapptestcore.h"
#include "kyprimitivetestmesh.h"

#include "kyconepane.h"
#include "kycubepane.h"
#include "kycylinderpane.h"
#include "kyplanepane.h"
#include "kyprimitivedlg.h"
#include "kyspherepane.h"
#include "kytoruspane.h"
#include "kyunitsbox.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kybox3.h"
#include "base/kymessageservice.h"
#include "base/kyundostack.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "render/kymaterial.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

#include <QtCore/QSettings>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

} // namespace

// Drives the primitive panes the way a user would and checks what reaches the scene, the settings
// and the message log. Each test starts from a fresh core and a dialog built on it; panes are
// looked up in the dialog by object name, and their fields are then reached by row index. Typing
// into the fields and calling createPrimitive either adds a node to kyScene and stores the values,
// or records a warning. Settings are read when a dialog is built, so a test that changes them has
// to call makeDialog again before it looks.
class KyPrimitivePaneCase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core.init());
        // The request list is static and outlives a test, so entries left by an earlier one would
        // show up in warnings().
        KyMessageService::clearRequests();
        makeDialog();
    }

    void makeDialog()
    {
        // Destroys the old dialog before the new one is constructed; assigning alone would have
        // both alive for a moment. Pane pointers fetched earlier dangle after this call and must
        // be looked up again.
        dialog.reset();
        dialog = std::make_unique<KyPrimitiveDlg>(&parent);
    }

    template <class Pane>
    Pane* pane(const char* objectName) const
    {
        // Gives null when no child has both this name and this class, so a pane of the wrong type
        // counts as missing.
        return dialog->findChild<Pane*>(QLatin1String(objectName));
    }

    // Serves the table-driven tests, which know a pane only by its name. Calls without an explicit
    // template argument land here, because Pane cannot be deduced from the name.
    KyPrimitivePane* pane(const QString& objectName) const
    {
        return dialog->findChild<KyPrimitivePane*>(objectName);
    }

    // The pane's line edits and units boxes, in row order.
    static QList<QLineEdit*> edits(const QWidget* pane) { return pane->findChildren<QLineEdit*>(); }
    static QList<KyUnitsBox*> units(const QWidget* pane) { return pane->findChildren<KyUnitsBox*>(); }

    // Every key of the panes' settings group as the store holds it.
    static QStringList storedPrimitiveKeys()
    {
        // Reads the settings file itself, because the test needs the list of keys rather than one
        // value. A group that was never written gives an empty list, which is how a refused build
        // is shown to have stored nothing.
        QSettings store(kyApp->getAppSettingsMgr()->getFileName(), QSettings::IniFormat);
        store.beginGroup(QStringLiteral("Primitives"));
        return store.allKeys();
    }

    // Gives -1 for a key that is not stored, a value none of the expectations use. The path pushed
    // on the shared settings manager must be popped again, or later lookups would start inside the
    // group.
    static double stored(const QString& key)
    {
        KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
        settings->pushPath(QStringLiteral("Primitives"));
        const double value = settings->getFloatValue(key, -1);
        settings->popPath();
        return value;
    }

    static QStringList warnings()
    {
        QStringList out;
        for (const KyMessageService::Request& r : KyMessageService::requests())
            out << r.caption + QStringLiteral(": ") + r.text;
        return out;
    }

    // Members are destroyed in reverse order: the dialog goes before the parent widget, which
    // would otherwise delete its child first and leave the unique_ptr to delete it again. The core
    // outlives both.
    KyAppTestCore core;
    QWidget parent;
    std::unique_ptr<KyPrimitiveDlg> dialog;
};


TEST_F(KyPrimitivePaneCase, EmptySettingsFillEveryPaneWithItsDefaults)
{
    // Texts are listed in row order, and the later tests count on these positions: the torus has
    // its two lengths at 0 and 1 and its two counts at 2 and 3.
    const struct
    {
        const char* pane;
        const char* className;
        QStringList texts;
        QStringList units;
    } cases[] = {
        {"PrimitiveCube", "KyCubePane", {"1", "1"}, {"m"}},
        {"PrimitivePlane", "KyPlanePane", {"1", "1"}, {"m"}},
        {"PrimitiveCone", "KyConePane", {"1", "1", "1", "12"}, {"m", "m"}},
        {"PrimitiveCylinder", "KyCylinderPane", {"1", "1", "1", "12"}, {"m", "m"}},
        {"PrimitiveSphere", "KySpherePane", {"1", "12", "24"}, {"m"}},
        {"PrimitiveTorus", "KyTorusPane", {"1", "30", "24", "12"}, {"m", "cm"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pane);
        KyPrimitivePane* p = pane(QLatin1String(c.pane));
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(p->metaObject()->className(), c.className);
        QStringList texts, unitTexts;
        for (QLineEdit* e : edits(p)) {
            texts << e->text();
            // The alignment also carries vertical flags, so only the horizontal part is compared.
            EXPECT_EQ(e->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
            EXPECT_NE(e->validator(), nullptr);
        }
        for (KyUnitsBox* u : units(p)) {
            unitTexts << u->currentText();
            EXPECT_EQ(u->count(), 5);
        }
        // Comparing whole lists checks the number of fields and their order along with the values.
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(unitTexts, c.units);
    }
}

TEST_F(KyPrimitivePaneCase, TheUnitsBoxConvertsToCentimetresInSinglePrecision)
{
    KyUnitsBox box(&parent);
    EXPECT_STREQ(box.metaObject()->className(), "KyUnitsBox");
    const QStringList items{"m", "cm", "yd", "ft", "in"};
    for (int i = 0; i < box.count(); ++i)
        EXPECT_EQ(box.itemText(i), items.at(i));
    // Widened from the float 2.54f, so it keeps that float's rounding. The products below are
    // formed in double and rounded to float once; starting from the double 2.54 could end on a
    // neighbouring float and fail the exact comparison.
    const double inch = double(2.54f);
    // The index is the position in the list above: 1 at index 0 is one metre, so 100, and 10 at
    // index 4 is ten inches, about 25.4.
    const struct
    {
        int index;
        float value;
        float expected;
    } cases[] = {
        {0, 1, 100},
        {1, 1, 1},
        {1, 37.5f, 37.5f},
        {2, 1, float(36 * inch)},
        {3, 1, float(12 * inch)},
        {4, 1, 2.54f},
        {4, 10, float(10 * inch)},
        {-1, 7, 7},  // no unit chosen leaves the length
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        box.setCurrentIndex(c.index);
        EXPECT_EQ(box.toCentimeters(c.value), c.expected);
    }
    box.setCurrentIndex(2);
    // Checks the table's derived values against plain figures: a yard is 36 * 2.54 = 91.44 and a
    // foot 12 * 2.54 = 30.48. The comparison allows a few units in the last place, unlike the
    // exact one in the loop.
    EXPECT_FLOAT_EQ(box.toCentimeters(1), 91.44f);
    box.setCurrentIndex(3);
    EXPECT_FLOAT_EQ(box.toCentimeters(1), 30.48f);
}

TEST_F(KyPrimitivePaneCase, CreatingACubeAddsANamedNodeAtTheOriginWithoutAnUndoStep)
{
    auto* other = new KyNode;
    other->setName("Other");
    kyScene->addNode(other);
    // Selecting another node first lets the test tell that creating a primitive leaves the
    // selection alone.
    other->select();
    // Counted after the other node is in place, so the later comparison sees only what
    // createPrimitive does.
    const int undoItems = kyUndoStack->getNumItems();
    KyCubePane* cube = pane<KyCubePane>("PrimitiveCube");
    ASSERT_NE(cube, nullptr);
    cube->createPrimitive(QStringLiteral("Cube"));
    KyNode* node = kyScene->findNode(QStringLiteral("Cube"));
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->getObject(), nullptr);
    // The default edge of 1 m is 100 cm, which encodes as 11cg000; the 1 after the bracket is the
    // division count.
    EXPECT_EQ(node->getObject()->getName(), QStringLiteral("pCube(11cg000)1"));
    auto* shape = qobject_cast<KyPolyShape*>(node->getObject()->getShape(0));
    ASSERT_NE(shape, nullptr);
    ASSERT_NE(shape->getMaterial(0), nullptr);
    EXPECT_EQ(shape->getMaterial(0)->getName(), QStringLiteral("Default"));
    KyPolyMesh* mesh = shape->getPolyMesh();
    ASSERT_NE(mesh, nullptr);
    const KyBox3 box = mesh->getBoundingBox();
    // The 100 cm cube is centred in x and z but stands on y = 0, so y runs from 0 to 100.
    EXPECT_EQ(box.getMin(), KyVec3(-50, 0, -50));
    EXPECT_EQ(box.getMax(), KyVec3(50, 100, 50));
    // With one division each of the six sides is a single quad.
    EXPECT_EQ(mesh->getNumQuads(), 6);
    EXPECT_EQ(node->getWSPos(), KyVec3(0, 0, 0));
    EXPECT_EQ(kyUndoStack->getNumItems(), undoItems);
    ASSERT_EQ(kyScene->getNumSelectedNodes(), 1);
    EXPECT_EQ(kyScene->getSelectedNode(0), other);
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join(QLatin1Char('\n')).toStdString();

    // Asking for a name already in use gives numbered nodes, starting at 2. The missing "Cube 4"
    // shows that each call added one node and no more.
    cube->createPrimitive(QStringLiteral("Cube"));
    cube->createPrimitive(QStringLiteral("Cube"));
    EXPECT_NE(kyScene->findNode(QStringLiteral("Cube 2")), nullptr);
    EXPECT_NE(kyScene->findNode(QStringLiteral("Cube 3")), nullptr);
    EXPECT_EQ(kyScene->findNode(QStringLiteral("Cube 4")), nullptr);
}

TEST_F(KyPrimitivePaneCase, ObjectNamesCarryTheDimensionCodesAndTheCounts)
{
    EXPECT_EQ(KyPrimitivePane::encodeDimension(0), QStringLiteral("0"));
    EXPECT_EQ(KyPrimitivePane::encodeDimension(100), QStringLiteral("11cg000"));
    EXPECT_EQ(KyPrimitivePane::encodeDimension(30), QStringLiteral("10v0000"));
    EXPECT_EQ(KyPrimitivePane::encodeDimensions(100, 30), QStringLiteral("11cg000_10v0000"));
    // Within the brackets stand the encoded lengths in centimetres. The counts after them run in
    // reverse field order: the torus fields hold 24 then 12, and its name ends in 12_24.
    const struct
    {
        const char* pane;
        const char* type;
        const char* object;
    } cases[] = {
        {"PrimitiveTorus", "Torus", "pTorus(11cg000_10v0000)12_24"},
        {"PrimitiveSphere", "Sphere", "pSphere(11cg000)24_12"},
        {"PrimitiveCone", "Cone", "pCone(11cg000_11cg000)12_1"},
        {"PrimitiveCylinder", "Cylinder", "pCylinder(11cg000_11cg000)12_1"},
        {"PrimitivePlane", "Plane", "pPlane(11cg000)1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        pane(QLatin1String(c.pane))->createPrimitive(QLatin1String(c.type));
        KyNode* node = kyScene->findNode(QLatin1String(c.type));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getObject()->getName(), QLatin1String(c.object));
    }
}

TEST_F(KyPrimitivePaneCase, AnAcceptedBuildStoresTheValuesAsTyped)
{
    KyCubePane* cube = pane<KyCubePane>("PrimitiveCube");
    edits(cube)[0]->setText(QStringLiteral("3"));
    // Index 3 is feet, so the 3 typed above means 3 * 12 * 2.54 = 91.44 cm.
    units(cube)[0]->setCurrentIndex(3);
    edits(cube)[1]->setText(QStringLiteral("2"));
    cube->createPrimitive(QStringLiteral("Cube"));
    // The number is stored as typed, 3 and not 91.44, with the unit's index beside it; storing the
    // converted length would convert it a second time in the next dialog.
    EXPECT_EQ(stored(QStringLiteral("CubeSize")), 3.0);
    EXPECT_EQ(stored(QStringLiteral("CubeUnits")), 3.0);
    EXPECT_EQ(stored(QStringLiteral("CubeDivisions")), 2.0);
    KyNode* node = kyScene->findNode(QStringLiteral("Cube"));
    ASSERT_NE(node, nullptr);
    // Follows the same double arithmetic and single rounding as the units box, because the encoded
    // name is compared exactly.
    const float size = float(3 * 12 * double(2.54f));
    EXPECT_EQ(node->getObject()->getName(),
              QStringLiteral("pCube(%1)2").arg(KyPrimitivePane::encodeDimension(size)));
    auto* shape = qobject_cast<KyPolyShape*>(node->getObject()->getShape(0));
    // The cube stands on y = 0, so its highest y is its edge length.
    EXPECT_FLOAT_EQ(shape->getPolyMesh()->getBoundingBox().getMax().y, 91.44f);

    // The next dialog shows what was accepted, in the unit it was typed in.
    makeDialog();
    // Fetched again because makeDialog deleted the pane the old pointer referred to.
    cube = pane<KyCubePane>("PrimitiveCube");
    EXPECT_EQ(edits(cube)[0]->text(), QStringLiteral("3"));
    EXPECT_EQ(units(cube)[0]->currentText(), QStringLiteral("ft"));
    EXPECT_EQ(edits(cube)[1]->text(), QStringLiteral("2"));
}

TEST_F(KyPrimitivePaneCase, RefusedValuesWarnAndLeaveNoNodeAndNoSettings)
{
    // The refused rows must come first: an accepted build stores keys that stay for the rest of
    // the test, and every refused row expects the group to be empty. The field is an index into
    // the pane's line edits. Paired rows mark the limits: a sphere with 2 in field 1 is refused
    // and with 3 accepted, while 0 in field 1 fails for the cylinder but passes for the cone.
    const struct
    {
        const char* pane;
        const char* type;
        int field;
        const char* text;
        bool accepted;
    } cases[] = {
        {"PrimitiveSphere", "Sphere", 1, "2", false},
        {"PrimitiveTorus", "Torus", 2, "2", false},
        {"PrimitiveCylinder", "Cylinder", 1, "0", false},
        {"PrimitiveCube", "Cube", 0, "0", false},
        {"PrimitiveCube", "Cube", 1, "0", false},
        {"PrimitiveCube", "Cube", 1, "100000", false},
        {"PrimitivePlane", "Plane", 1, "", false},  // an empty field reads as 0
        {"PrimitiveCone", "Cone", 3, "2", false},
        {"PrimitiveTorus", "Torus", 1, "0", false},
        {"PrimitiveCone", "Cone", 1, "0", true},
        {"PrimitiveCylinder", "Cylinder", 2, "1", true},
        {"PrimitiveSphere", "Sphere", 1, "3", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " field " + std::to_string(c.field) + " = " + c.text);
        // A new dialog per row keeps one row's edit from reaching the next, as several rows use
        // the same pane.
        makeDialog();
        KyMessageService::clearRequests();
        KyPrimitivePane* p = pane(QLatin1String(c.pane));
        // Setting text from code is not held back by the field's validator, so values a user could
        // not type still reach the pane's own check.
        edits(p)[c.field]->setText(QLatin1String(c.text));
        const int nodes = kyScene->getNumNodes();
        p->createPrimitive(QLatin1String(c.type));
        if (c.accepted) {
            EXPECT_EQ(kyScene->getNumNodes(), nodes + 1);
            EXPECT_TRUE(warnings().isEmpty());
            EXPECT_FALSE(storedPrimitiveKeys().isEmpty());
        } else {
            EXPECT_EQ(kyScene->getNumNodes(), nodes);
            EXPECT_EQ(warnings(), QStringList{QStringLiteral("Create New Primitive: The values entered for the new %1 "
                                                             "are not valid.")
                                                  .arg(QLatin1String(c.type))});
            EXPECT_EQ(storedPrimitiveKeys(), QStringList());
            // buildMesh itself refuses them too, with the mesh left empty.
            KyTSharedPointer<KyPolyMesh> mesh(new KyPolyMesh);
            // The direct call to buildMesh needs the mesh opened for editing first and closed
            // afterwards, before the vertices are counted.
            mesh->beginEdit(false);
            EXPECT_TRUE(p->buildMesh(mesh.getPointer(), mesh->getUVs()).isNull());
            mesh->finishEdit();
            EXPECT_EQ(mesh->getNumVertices(), 0);
        }
    }
}

TEST_F(KyPrimitivePaneCase, AStoredUnitOutsideTheFiveLeavesTheLengthUnconverted)
{
    KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
    settings->pushPath(QStringLiteral("Primitives"));
    // The box has entries 0 to 4, so 9 is no valid choice.
    settings->setIntValue(QStringLiteral("PlaneUnits"), 9);
    settings->setFloatValue(QStringLiteral("PlaneSize"), 40);
    settings->popPath();
    // The dialog made in SetUp was filled before these settings were written, so it has to be
    // rebuilt.
    makeDialog();
    KyPlanePane* plane = pane<KyPlanePane>("PrimitivePlane");
    // An index out of range leaves the combo box with no selection, and the conversion then
    // returns the length as it is: 40 stays 40 in the object name.
    EXPECT_EQ(units(plane)[0]->currentIndex(), -1);
    plane->createPrimitive(QStringLiteral("Plane"));
    KyNode* node = kyScene->findNode(QStringLiteral("Plane"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getObject()->getName(), QStringLiteral("pPlane(%1)1").arg(KyPrimitivePane::encodeDimension(40)));
}

TEST_F(KyPrimitivePaneCase, EveryCreatedSolidIsClosed)
{
    // The plane is left out because an open sheet cannot be closed or enclose a volume.
    for (const char* type : {"Cube", "Cylinder", "Cone", "Sphere", "Torus"}) {
        SCOPED_TRACE(type);
        pane(QStringLiteral("Primitive") + QLatin1String(type))->createPrimitive(QLatin1String(type));
        KyNode* node = kyScene->findNode(QLatin1String(type));
        ASSERT_NE(node, nullptr);
        auto* shape = qobject_cast<KyPolyShape*>(node->getObject()->getShape(0));
        const KyPrimitiveTestMesh mesh = KyPrimitiveTestMesh::read(shape->getPolyMesh());
        // No fault is reported as an empty string, so on failure the output shows the fault's own
        // text.
        EXPECT_EQ(mesh.closureFault(0.01f), "");
        // The sign depends on the winding: the same closed mesh with its faces turned inward would
        // give a negative volume.
        EXPECT_GT(mesh.signedVolume(), 0.0);
        // Every face takes the shape's one material.
        for (int i = 0; i < shape->getPolyMesh()->getNumQuads(); ++i)
            EXPECT_EQ(shape->getPolyMesh()->getQuad(i).material, 0);
    }
}
