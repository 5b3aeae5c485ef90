// The multi-resolution shape: its resolution control, and that the shape itself switches nothing
// (its clients do).
#include "kyapptestcore.h"
#include "kypolymeshtestaccess.h"

#include "properties/kyenumproperty.h"
#include "shapes/kymrmmesh.h"
#include "shapes/kymrmshape.h"

#include <gtest/gtest.h>

#include <memory>

// Builds a shape, first bare, then with a plain mesh, then with a two-level one, and sets its
// control and the mesh's active facet set to different levels in turn. Neither side may follow the
// other, so a client that wants them in step has to move both.
TEST(KyMRMShape, ControlAndMeshAreLeftToItsClients)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    std::unique_ptr<KyMRMShape> shape(new KyMRMShape);
    ASSERT_EQ(shape->getNumProperties(), 1);
    KyEnumProperty* control = shape->getMRMControl();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(shape->getProperty(0), control);
    EXPECT_EQ(control->objectName(), QStringLiteral("mrmlevel"));
    EXPECT_EQ(control->getLabel(), QStringLiteral("Resolution Level"));
    EXPECT_EQ(control->getPath(), QStringLiteral("/General/Mesh Resolution"));
    EXPECT_EQ(control->getNumItems(), 0);
    EXPECT_EQ(shape->getMRMMesh(), nullptr);

    KyTSharedPointer<KyPolyMesh> plain = kyTestPolyMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    shape->setPolyMesh(plain);
    EXPECT_EQ(shape->getMRMMesh(), nullptr) << "a plain polygon mesh";

    KyTSharedPointer<KyMRMMesh> mesh(new KyMRMMesh);
    for (const KyVec3& p : {KyVec3(0, 0, 0), KyVec3(1, 0, 0), KyVec3(0, 1, 0)})
        mesh->addVertex(p);
    mesh->beginEdit(true);
    mesh->finishEdit();
    // The new set gets id 1 and is the active one from here on, without a call that selects it;
    // the checks below start from that state.
    mesh->createFacetSet(QStringLiteral("Low"));
    shape->setMRMMesh(mesh);
    ASSERT_EQ(shape->getMRMMesh(), mesh.getPointer());
    control->addItem(QStringLiteral("Base"));
    control->addItem(QStringLiteral("Low"));
    control->setValue(0, 0);
    EXPECT_EQ(mesh->getActiveFacetSetId(), 1) << "the control does not switch the mesh";
    // Going to 0 matches the control's value by chance; only the step back to 1 could show the
    // control following the mesh.
    mesh->setActiveFacetSet(0);
    EXPECT_EQ(control->getValue(), 0);
    mesh->setActiveFacetSet(1);
    EXPECT_EQ(control->getValue(), 0) << "nor the mesh the control";
    EXPECT_EQ(shape->getGeometry(), mesh.getPointer());
    EXPECT_EQ(shape->getNumProperties(), 1);
}
