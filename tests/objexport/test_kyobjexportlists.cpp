// The level-of-detail and UV-set lists of the OBJ export page, and the level of detail chosen
// for a figure as the export mesh preparation applies it.
#include "kyapptestcore.h"
#include "kyexportmesh.h"
#include "kylodsettingslistview.h"
#include "kylodsettingslistviewitem.h"
#include "kyobjexportframe.h"
#include "kyobjexporttestsupport.h"
#include "kyobjexporter.h"
#include "kyuvsettingslistview.h"
#include "kyuvsettingslistviewitem.h"
#include "kytesthome.h"

#include "base/kyfileiosettings.h"
#include "base/kymessageservice.h"
#include "base/kytsharedpointer.h"
#include "elements/kybone.h"
#include "elements/kydistantlight.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kyfileiodlg.h"
#include "shapes/kymrmmesh.h"
#include "shapes/kymrmshape.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"
#include "shapes/kyvertexmap.h"
#include "shapes/kyvertexmapbuilder.h"

#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTabWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace KyObjExportTest;

namespace {

// A multi-resolution mesh: the level "Base" of one quad, the level "Low" of one triangle; the
// scene shows Base.
KyMRMMesh* kyTwoLevels(float y)
{
    // The quad has sides of 1 and its lower edge at y, so kyTwoLevels(5) reaches from 5 to 6. Both
    // levels draw on these four vertices.
    auto* mesh = new KyMRMMesh;
    for (const KyVec3& p : {KyVec3(0, y, 0), KyVec3(1, y, 0), KyVec3(1, y + 1, 0), KyVec3(0, y + 1, 0)})
        mesh->addVertex(p);
    // This edit comes before any facet set is created, so the quad goes into level 0, which the
    // page lists as "Base".
    mesh->beginEdit(true);
    mesh->activateMaterial(0);
    mesh->startFace();
    for (int v : {0, 1, 2, 3})
        mesh->addFaceEdge(v, 0);
    mesh->finishFace();
    mesh->finishEdit();
    // From here on the edit fills the new level, so the triangle over vertices 0, 1 and 2 does not
    // join the quad.
    mesh->createFacetSet(QStringLiteral("Low"));
    mesh->beginEdit(true);
    mesh->activateMaterial(0);
    mesh->startFace();
    for (int v : {0, 1, 2})
        mesh->addFaceEdge(v, 0);
    mesh->finishFace();
    mesh->finishEdit();
    // Level 0 is made active again, since the tests take it as the level the scene shows.
    mesh->setActiveFacetSet(0);
    return mesh;
}

// The single material matches index 0, which both levels activate for their faces. The rebuild
// comes last, when the node has its object, shape and material, because the tests read the cached
// geometry.
void kyGiveLevels(KyNode* node, KyMRMMesh* mesh)
{
    auto* object = new KyObject;
    auto* shape = new KyMRMShape;
    shape->setMRMMesh(mesh);
    shape->addMaterial(material(QStringLiteral("skin")));
    object->addShape(shape);
    node->setObject(object);
    rebuild(node);
}

class KyObjExportListsCase : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(core.init()); }

    // A figure of two bones, each with the two levels.
    KySkeleton* addFigure()
    {
        KyBone* hip = nullptr;
        KyBone* chest = nullptr;
        // The name has to be qualified: inside this class a plain addFigure means this method and
        // hides the support function. The call fills in both bone pointers.
        KySkeleton* figure = KyObjExportTest::addFigure(&hip, &chest);
        kyGiveLevels(hip, kyTwoLevels(0));
        kyGiveLevels(chest, kyTwoLevels(5));
        return figure;
    }

    KyAppTestCore core;
};

} // namespace

TEST_F(KyObjExportListsCase, AFigureIsListedOnceAndItsChosenLevelIsAChoice)
{
    auto* prop = new KyNode;
    prop->setName("Box");
    prop->setLabel(QStringLiteral("Box"));
    giveShape(prop, quad(0, 0), {material(QStringLiteral("skin"))});
    kyScene->addNode(prop);
    {
        // This page lives only in its own block. A new one is built after the figure is added, and
        // its list is expected to hold the figure straight after construction.
        KyOBJExportFrame frame;
        auto* list = frame.findChild<KyLodSettingsListView*>();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->topLevelItemCount(), 0) << "no multi-resolution mesh";
        EXPECT_TRUE(frame.getLodChoices(false).isEmpty());
    }

    KySkeleton* figure = addFigure();
    KyOBJExportFrame frame;
    auto* tabs = frame.findChild<QTabWidget*>();
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("LOD Levels"));
    EXPECT_EQ(tabs->tabText(3), QStringLiteral("UV Set"));
    auto* list = frame.findChild<KyLodSettingsListView*>();
    // The figure has two bones with levels but takes one row, because the level is chosen for the
    // figure as a whole.
    ASSERT_EQ(list->topLevelItemCount(), 1);
    auto* item = static_cast<KyLodSettingsListViewItem*>(list->topLevelItem(0));
    // The two trailing spaces belong to the text of each column. The columns hold the label, the
    // level shown in the scene and the level chosen for the export.
    EXPECT_EQ(item->text(0), QStringLiteral("Figure 1  "));
    EXPECT_EQ(item->text(1), QStringLiteral("Base  "));
    EXPECT_EQ(item->text(2), QStringLiteral("Base  "));

    // selectLodLevel takes only a level and works on the current row, so the row has to be made
    // current first.
    list->setCurrentItem(item);
    list->selectLodLevel(0);
    // With true, the page returns only rows whose choice differs from the level shown. Choosing
    // level 0 while 0 is shown therefore gives an empty list.
    EXPECT_TRUE(frame.getLodChoices(true).isEmpty()) << "the level the scene shows";
    // The mesh has levels 0 and 1 only. The call with 7 is ignored, and the earlier choice stays.
    list->selectLodLevel(7);
    EXPECT_EQ(item->getChosen(), 0) << "beyond the levels";
    list->selectLodLevel(1);
    EXPECT_EQ(item->text(2), QStringLiteral("Low  "));
    const KyObjExportChoices choices = frame.getLodChoices(true);
    ASSERT_EQ(choices.size(), 1);
    // The choice names the figure, not one of its bones.
    EXPECT_EQ(choices.at(0).node, figure);
    EXPECT_EQ(choices.at(0).chosen, 1);
    EXPECT_EQ(choices.at(0).current, 0);
}

TEST_F(KyObjExportListsCase, TheChosenLevelIsExportedForEveryBoneAndTheSceneShowsItsOwnAgain)
{
    KySkeleton* figure = addFigure();
    auto* record = new KyExportMesh;
    // The last two arguments are the level of detail and the UV set; -1 asks for no change of that
    // kind.
    record->prepareFigure(figure, true, false, 1, -1);
    auto* merged = qobject_cast<KyPolyMesh*>(record->getGeometry());
    ASSERT_NE(merged, nullptr);
    // Each of the two bones gives the one triangle of "Low", so the merged mesh has two triangles
    // and no quad.
    EXPECT_EQ(merged->getNumTris(), 2);
    EXPECT_EQ(merged->getNumQuads(), 0);
    record->release();

    QList<KyBone*> bones;
    figure->getAllBones(bones);
    // The preparation changes the level on the scene's own shapes and has to put it back. The
    // active id alone would not prove that, so the cached geometry is checked too: it must hold
    // the quad again for each bone.
    for (KyBone* bone : bones) {
        auto* shape = qobject_cast<KyMRMShape*>(bone->getObject()->getCurrentShape());
        EXPECT_EQ(shape->getMRMMesh()->getActiveFacetSetId(), 0);
        auto* shown = qobject_cast<KyPolyMesh*>(bone->getObject()->getCachedGeom());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getNumQuads(), 1) << "the scene's own level, rebuilt";
        EXPECT_EQ(shown->getNumTris(), 0);
    }

    // A level the mesh does not have leaves the export at the level shown.
    record = new KyExportMesh;
    record->prepareFigure(figure, true, false, 9, -1);
    // Two quads, one from "Base" on each bone, show that the unknown level 9 was passed over.
    EXPECT_EQ(qobject_cast<KyPolyMesh*>(record->getGeometry())->getNumQuads(), 2);
    record->release();
}

TEST_F(KyObjExportListsCase, TheUvListNamesEveryNodeAndAClickOnlySaysItCannotChange)
{
    // The light is added before the prop, and the rows checked below follow that order: light at
    // 0, box at 1.
    auto* light = new KyDistantLight;
    light->setName("Light");
    light->setLabel(QStringLiteral("Light 1"));
    kyScene->addNode(light);
    auto* prop = new KyNode;
    prop->setName("Box");
    prop->setLabel(QStringLiteral("Box"));
    giveShape(prop, quad(0, 0), {material(QStringLiteral("skin"))});
    kyScene->addNode(prop);
    addFigure();

    KyOBJExportFrame frame;
    auto* list = frame.findChild<KyUvSettingsListView*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 2) << "figures and bones are not listed";
    QTreeWidgetItem* lightItem = list->topLevelItem(0);
    EXPECT_EQ(lightItem->text(0), QStringLiteral("Light 1  "));
    EXPECT_EQ(lightItem->text(1), QStringLiteral("Default UV Set  "));
    // The light was given no shape, so it has no UV sets to offer, yet it still gets a row.
    EXPECT_EQ(lightItem->text(2), QStringLiteral("(no UV Set's)  "));
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("UV Set 0  "));

    for (int i = 0; i < 2; ++i) {
        // The requests are cleared for each row, so the count of one below belongs to this click
        // alone.
        KyMessageService::clearRequests();
        // The signal is emitted directly in place of a real mouse click.
        emit list->itemClicked(list->topLevelItem(i), 0);
        const QList<KyMessageService::Request> requests = KyMessageService::requests();
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests.at(0).caption, QStringLiteral("UV Set Selection"));
        EXPECT_EQ(requests.at(0).text, QStringLiteral("UV Set changing during export is not yet implemented. "));
        EXPECT_EQ(requests.at(0).buttons, QStringList{QStringLiteral("Ok")});
    }
    // Nothing was chosen, so the list of changed rows is empty, while false returns both rows
    // whether changed or not.
    EXPECT_TRUE(frame.getUvChoices(true).isEmpty());
    EXPECT_EQ(frame.getUvChoices(false).size(), 2);
}

namespace {

// A second UV set for the prop's mesh, each vertex i at (0.25 + i / 8, 0.75).
void kyAddSecondSet(KyNode* prop)
{
    // The node must already have a KyPolyShape as its current shape; otherwise the cast gives null
    // and the call on it fails. That is why giveShape runs first.
    KyPolyMesh* base = qobject_cast<KyPolyShape*>(prop->getObject()->getCurrentShape())->getPolyMesh();
    KyVertexMapBuilder builder(base->getNumVertices(), 0.0f, 0.0f);
    for (int i = 0; i < base->getNumVertices(); ++i) {
        // For the four vertices of the quad, u is 0.25, 0.375, 0.5 and 0.625. These values are
        // exact in binary, so they can be compared as plain text in the written file.
        const float uv[2] = {0.25f + float(i) * 0.125f, 0.75f};
        builder.setPnt2Value(i, 0, uv);
    }
    builder.getMap()->setName("second");
    builder.getMap()->setLabel(QStringLiteral("Second"));
    // The new set comes after the one the mesh already has, so its index is 1, the number used by
    // the tests below.
    base->addUVSet(builder.getMap());
}

} // namespace

// The page offers no way of its own to pick a UV set yet (a click only says so), but a set its
// list holds for a node is exported in place of the UVs the scene shows, for that node alone.
TEST_F(KyObjExportListsCase, AUvSetHeldByThePageIsExportedInPlaceOfTheShownOne)
{
    auto* prop = new KyNode;
    prop->setName("Box");
    prop->setLabel(QStringLiteral("Box"));
    giveShape(prop, quad(0, 0), {material(QStringLiteral("skin"))});
    kyAddSecondSet(prop);
    kyScene->addNode(prop);
    auto* other = new KyNode;
    other->setName("Other");
    other->setLabel(QStringLiteral("Other"));
    // The second prop is the control: it has no choice of its own, so its UVs must reach the file
    // unchanged.
    giveShape(other, quad(3, 0), {material(QStringLiteral("skin"))});
    kyScene->addNode(other);

    // The preparation: set 1 in place of the shown UVs; a set the mesh lacks changes nothing.
    for (const int set : {1, 5}) {
        // The set number is added to any failure message, as both rounds run the same checks.
        SCOPED_TRACE(set);
        auto* record = new KyExportMesh;
        record->prepareNode(prop, true, false, -1, set);
        auto* merged = qobject_cast<KyPolyMesh*>(record->getGeometry());
        ASSERT_NE(merged, nullptr);
        ASSERT_EQ(merged->getNumQuads(), 1);
        for (const KyHalfEdge& corner : merged->getQuad(0).edges) {
            // A corner has separate indices for its UV and its vertex. The UV is read through the
            // first, and the expected value is worked out from the second.
            const float* uv = merged->getUVs()->getPnt2Value(corner.uvwIdx);
            const int v = corner.vertIdx;
            // Vertex 2 should have u = 0.25 + 2 * 0.125 = 0.5 with set 1. With set 5 the shown UVs
            // stay: the comparisons turn into 0 or 1, giving (0,0), (1,0), (1,1) and (0,1) around
            // the quad.
            EXPECT_FLOAT_EQ(uv[0], set == 1 ? 0.25f + float(v) * 0.125f : float(v == 1 || v == 2));
            EXPECT_FLOAT_EQ(uv[1], set == 1 ? 0.75f : float(v >= 2));
        }
        record->release();
    }
    // Entry 1 is (1, 0) in the shown set but would be (0.375, 0.75) in the second, so a set left
    // switched would be noticed here.
    const float* shown = prop->getObject()->getCachedGeom()->getUVs()->getPnt2Value(1);
    EXPECT_FLOAT_EQ(shown[0], 1.0f) << "the scene keeps its own UVs";
    EXPECT_FLOAT_EQ(shown[1], 0.0f);

    // Through the dialog: the set held for Box by the page's list reaches the file.
    KyMessageService::setInteractive(true);
    bool seen = false;
    // writeFile blocks while its modal dialog is open, so the test works the dialog from a timer
    // that runs in the dialog's event loop. It looks every 10 ms until the dialog is the active
    // modal widget.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        auto* dialog = qobject_cast<KyFileIODlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // The timer is stopped at once so that the dialog is handled a single time. It is deleted
        // later, not here, because this code runs inside its own signal.
        timer->stop();
        timer->deleteLater();
        auto* list = dialog->findChild<KyUvSettingsListView*>();
        // A missing list skips the loop but not the accept after it, so writeFile can still
        // return; seen then stays false and reports the failure.
        for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
            auto* item = static_cast<KyUvSettingsListViewItem*>(list->topLevelItem(i));
            if (item->getNode() != prop)
                continue;
            seen = true;
            // select works on the current row, so the row for the prop is made current first.
            list->setCurrentItem(item);
            list->select(1);
            EXPECT_EQ(item->text(2), QStringLiteral("Second  "));
        }
        // The dialog's own accept runs as its OK button would.
        static_cast<QDialog*>(dialog)->accept();
    });
    timer->start();
    const QString path = KyTestHome::path() + QStringLiteral("/uv.obj");
    KyObjExporter exporter;
    KyFileIOSettings given;
    given.setStringValue(QStringLiteral("Scale"), QStringLiteral("100"));
    const unsigned int result = exporter.writeFile(path, given);
    // Interactive mode is shared static state, so it is turned off before the assertions; a
    // failing one would otherwise leave it on for later tests.
    KyMessageService::setInteractive(false);
    ASSERT_EQ(result, 0u);
    EXPECT_TRUE(seen);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList uvLines;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("vt "))
            uvLines.append(QString::fromUtf8(line));
    // Box comes first with the values of its second set, then Other with the UVs of quad(3, 0),
    // which run from 3 to 4 in u and from 0 to 1 in v.
    EXPECT_EQ(uvLines, (QStringList{QStringLiteral("vt 0.25 0.75"), QStringLiteral("vt 0.375 0.75"),
                                    QStringLiteral("vt 0.5 0.75"), QStringLiteral("vt 0.625 0.75"),
                                    QStringLiteral("vt 3 0"), QStringLiteral("vt 4 0"), QStringLiteral("vt 4 1"),
                                    QStringLiteral("vt 3 1")}));
}
