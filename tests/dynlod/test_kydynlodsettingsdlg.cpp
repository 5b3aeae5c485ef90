// The settings dialog as the user works it (offscreen); and, in a core with its main window, what
// Accept and Cancel do to the meshes through the handler, the level shown while rendering, the
// distance levels of a real camera and the menu command's refusal of another geometry kind.
#include "kyapptestcore.h"
#include "kydynlodtestmesh.h"
#include "kytesthome.h"
#include "kytreepaths.h"

#include "kydynlodaction.h"
#include "kydynlodhandler.h"
#include "kydynlodsettingsdlg.h"

#include "base/kyapp.h"
#include "base/kyfileiosettings.h"
#include "base/kymessageservice.h"
#include "elements/kybone.h"
#include "elements/kycamera.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kygeometryimporter.h"
#include "fileio/kyimportmgr.h"
#include "interface/kymainwindow.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "properties/kyenumproperty.h"
#include "properties/kyfloatproperty.h"
#include "render/kyrendermgr.h"
#include "shapes/kymrmmesh.h"
#include "shapes/kymrmshape.h"
#include "shapes/kypolyshape.h"
#include "shapes/kysubdprop.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A level list as the handler builds it, freed with the value.
struct KyDynLodLevels
{
    // The settings hold a pointer to this object's own list, so a value must not be copied and has
    // to outlive the dialog that works on it. The tests declare it ahead of the dialog, which is
    // therefore destroyed first.
    explicit KyDynLodLevels(const QStringList& names)
    {
        for (int k = 0; k < names.size(); ++k)
            list.append(new KyDynLodLevelItem{names.at(k), k, names.at(k), false});
        settings.levelList = &list;
    }
    // Frees the items still in the list, deleted or not. A dialog may therefore only mark a level
    // as deleted; an item freed but left in the list would be freed twice.
    ~KyDynLodLevels() { qDeleteAll(list); }
    // Names as they stand in the shared list, not as the dialog draws them. A deleted level keeps
    // its place and gets a dash: Base, low, mid with mid deleted reads Base, low, -mid.
    QStringList names() const
    {
        QStringList out;
        for (const KyDynLodLevelItem* item : list)
            out << (item->deleted ? QStringLiteral("-") : QString()) + item->name;
        return out;
    }
    QList<KyDynLodLevelItem*> list;
    KyDynLodSettings settings;
};

// Searches all descendants by object name and gives null when none matches. Callers use the result
// unchecked, so the names passed here must follow the dialog's object names.
QPushButton* kyButton(const QDialog& dialog, const char* name)
{
    return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
}

// Makes the row current, because the list buttons act on the current row. Deleted levels keep
// their rows while the dialog is open, so the rows after them do not shift.
void kySelectRow(const QDialog& dialog, int row)
{
    auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("levelList"));
    list->setCurrentItem(list->topLevelItem(row));
}

// Reads the first column as displayed, where a deleted level stands in parentheses: "(mid)" here
// is "-mid" in KyDynLodLevels::names().
QStringList kyRows(const QDialog& dialog)
{
    QStringList out;
    auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("levelList"));
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0);
    return out;
}

// Which list buttons can be pressed, in the order Delete, Rename, Move Up, Move Down.
QString kyListButtons(const QDialog& dialog)
{
    // One digit for each button: "0100" means that only Rename is enabled, "1110" all but Move
    // Down.
    QString out;
    for (const char* name : {"deleteLevel", "renameLevel", "moveLevelUp", "moveLevelDown"})
        out += kyButton(dialog, name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

// Opens a level button's menu as the user does and chooses the entry of that position.
void kyChoose(const QDialog& dialog, const char* button, int position)
{
    QMenu* menu = kyButton(dialog, button)->menu();
    // The menu is never really opened, so its signal is sent by hand. Entries that are filled in
    // or disabled on opening would otherwise be out of date when read below.
    emit menu->aboutToShow();
    for (QAction* action : menu->actions()) {
        // An entry carries its level position as data. Disabled entries are skipped, so choosing a
        // level the menu does not offer does nothing. An entry without data would read as 0, the
        // base's position.
        if (action->data().toInt() == position && action->isEnabled())
            action->trigger();
    }
}

// Reads any ".ksd" file into a subdivision shape: an import of the wrong kind for a level.
class KyDynLodSubDImporter : public KyGeometryImporter
{
    Q_OBJECT
public:
    bool recognize(const QString& filename) const override { return getFileExtension(filename) == QLatin1String("ksd"); }
    int getNumExtensions() const override { return 1; }
    QString getExtension(int) const override { return QStringLiteral("ksd"); }
    QString getDescription() const override { return QStringLiteral("Test Subdivision Geometry"); }
    void getDefaultOptions(KyFileIOSettings&) const override {}

protected:
    // The file is never opened, so its content does not matter. Each call makes a new shape and
    // hands it out without keeping a pointer to it.
    unsigned int read(const QString&, KyShape** shape, const KyFileIOSettings&) override
    {
        *shape = new KySubDProp;
        return 0;
    }
};

class KyDynLodSubDImporterFactory : public KyClassFactory
{
public:
    // Creation goes by the meta object, so the importer needs Q_OBJECT; as it is declared in a
    // source file, the moc output has to be included at the end.
    KyDynLodSubDImporterFactory()
        : KyClassFactory(&KyDynLodSubDImporter::staticMetaObject, KyGUID())
    {
    }
    QObject* createInstance() const override { return new KyDynLodSubDImporter; }
    QObject* createInstance(const QJSValueList&) const override { return createInstance(); }
};

} // namespace

class KyDynLodDialogCase : public ::testing::Test
{
protected:
    // Runs after both members are built, and a failed init ends the test before its body. The core
    // is declared ahead of the widget, so the widget is destroyed first.
    void SetUp() override { ASSERT_TRUE(core.init()); }
    KyAppTestCore core;
    QWidget parent;
};

// Positions count the base as 0. A deleted row stays in place, so nothing is renumbered while the
// dialog is open: the viewport's 2 falls back to 0 and the render level's 3 stays 3.
TEST_F(KyDynLodDialogCase, DeletingTheViewportsLevelSetsItsButtonToTheBase)
{
    KyDynLodLevels levels({QStringLiteral("Base"), QStringLiteral("low"), QStringLiteral("mid"), QStringLiteral("far")});
    levels.settings.viewMeshIdx = 2;
    levels.settings.renderMeshIdx = 3;
    KyDynLodSettingsDlg dialog(&parent, &levels.settings);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dynamic LOD Settings"));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("KyDynLodSettingsDlg"));
    EXPECT_EQ(kyButton(dialog, "viewLevel")->text(), QStringLiteral("mid"));
    EXPECT_EQ(kyListButtons(dialog), QStringLiteral("0100")) << "the base row: Rename only";

    // Row 2 has a level above it that is not the base and another below it, so it can move both
    // ways.
    kySelectRow(dialog, 2);
    EXPECT_EQ(kyListButtons(dialog), QStringLiteral("1111"));
    kyButton(dialog, "deleteLevel")->click();
    EXPECT_EQ(kyButton(dialog, "viewLevel")->text(), QStringLiteral("Base"));
    EXPECT_EQ(dialog.getValues().viewMeshIdx, 0);
    EXPECT_EQ(kyRows(dialog), (QStringList{QStringLiteral("Base"), QStringLiteral("low"), QStringLiteral("(mid)"),
                                           QStringLiteral("far")}));
    auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("levelList"));
    EXPECT_FALSE(list->topLevelItem(2)->flags() & Qt::ItemIsSelectable);
    // No menu offers the deleted level.
    kyChoose(dialog, "renderLevel", 2);
    // Position 2 had no enabled entry to trigger, so the choice that came with the settings
    // stands.
    EXPECT_EQ(dialog.getValues().renderMeshIdx, 3);
    EXPECT_EQ(kyButton(dialog, "renderLevel")->text(), QStringLiteral("far"));
    // The caller's own list is marked at the click already, without waiting for Accept.
    EXPECT_EQ(levels.names(), (QStringList{QStringLiteral("Base"), QStringLiteral("low"), QStringLiteral("-mid"),
                                           QStringLiteral("far")}));
}

// Choices are stored as positions but shown as names. A move swaps two rows, so the stored
// positions must change for the texts to stay: moving "far" up takes it from 3 to 2 and "mid" from
// 2 to 3.
TEST_F(KyDynLodDialogCase, MovingALevelTakesTheChoicesAlong)
{
    KyDynLodLevels levels({QStringLiteral("Base"), QStringLiteral("low"), QStringLiteral("mid"), QStringLiteral("far")});
    KyDynLodSettingsDlg dialog(&parent, &levels.settings);
    kyChoose(dialog, "viewLevel", 1);
    kyChoose(dialog, "farLevel", 3);
    kyChoose(dialog, "manipLevel", 2);
    const auto buttons = [&]() {
        return QStringList{kyButton(dialog, "viewLevel")->text(), kyButton(dialog, "farLevel")->text(),
                           kyButton(dialog, "manipLevel")->text()};
    };
    const QStringList shown = {QStringLiteral("low"), QStringLiteral("far"), QStringLiteral("mid")};
    ASSERT_EQ(buttons(), shown);

    kySelectRow(dialog, 3);
    EXPECT_EQ(kyListButtons(dialog), QStringLiteral("1110")) << "the last row cannot go down";
    kyButton(dialog, "moveLevelUp")->click();
    EXPECT_EQ(kyRows(dialog), (QStringList{QStringLiteral("Base"), QStringLiteral("low"), QStringLiteral("far"),
                                           QStringLiteral("mid")}));
    EXPECT_EQ(buttons(), shown);
    EXPECT_EQ(dialog.getValues().farMeshIdx, 2);
    EXPECT_EQ(dialog.getValues().manipMeshIdx, 3);
    auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("levelList"));
    // The moved level stays the current row, so it can be moved again without selecting it anew.
    EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), 2);
    EXPECT_EQ(kyListButtons(dialog), QStringLiteral("1111"));
    // Row 1 cannot go up because the base has to stay in row 0.
    kySelectRow(dialog, 1);
    EXPECT_EQ(kyListButtons(dialog), QStringLiteral("1101")) << "the second row cannot go up";
    kyButton(dialog, "moveLevelDown")->click();
    EXPECT_EQ(buttons(), shown);
    // "low" has changed places with "far": it went from 1 to 2, and the viewport's choice with it.
    EXPECT_EQ(dialog.getValues().viewMeshIdx, 2);
}

// Deleting the only level would leave the base alone, and a single level has nothing to change
// places with, so three of the four buttons stay disabled on either row.
TEST_F(KyDynLodDialogCase, WithTheBaseAndOneLevelOnlyRenameIsAvailable)
{
    KyDynLodLevels levels({QStringLiteral("Base"), QStringLiteral("low")});
    KyDynLodSettingsDlg dialog(&parent, &levels.settings);
    for (int row : {0, 1}) {
        kySelectRow(dialog, row);
        EXPECT_EQ(kyListButtons(dialog), QStringLiteral("0100")) << row;
    }
    // The answer must be queued before the click, because the name is asked for within the click
    // itself.
    KyMessageService::queueTextAnswer(QStringLiteral("rough"));
    kyButton(dialog, "renameLevel")->click();
    EXPECT_EQ(kyRows(dialog), (QStringList{QStringLiteral("Base"), QStringLiteral("rough")}));
    ASSERT_FALSE(KyMessageService::requests().isEmpty());
    EXPECT_EQ(KyMessageService::requests().last().caption, QStringLiteral("Change LOD Mesh Level Name"));
    EXPECT_EQ(KyMessageService::requests().last().text, QStringLiteral("Enter the new name for the LOD mesh level:"));
}

// The handler's own runs of the dialog, in a core with its main window.
class KyDynLodHandlerDialogCase : public ::testing::Test
{
protected:
    // Runs body in a core with an interface; the dialog is driven by hand when it shows.
    void runCore(const std::function<void()>& body)
    {
        // The modal run hands the focus back to the main window's GL viewports, which want a real
        // display; the X server the tests run under gives them one.
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        // This has to come before the core is built below, since Qt picks its platform when the
        // application object is constructed. Without a display the setting stays as it was.
        if (qEnvironmentVariableIsSet("DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "xcb");
        // Proves that the body was called, so a run that returns true without reaching it does not
        // pass.
        bool ran = false;
        KyAppTestCore core({}, true, false);
        EXPECT_TRUE(core.run([&]() {
            ran = true;
            body();
        }));
        EXPECT_TRUE(ran);
        // A failed ASSERT leaves the body early, perhaps with the service still interactive.
        // Resetting it here keeps later tests from waiting for a user.
        KyMessageService::setInteractive(false);
        qputenv("QT_QPA_PLATFORM", platform);
    }

    // While the handler's dialog is open, work runs on it; then button closes it.
    static void whenShown(const std::function<void(KyDynLodSettingsDlg&)>& work, const char* button)
    {
        // The timer fires only once an event loop runs, which is the dialog's own modal loop, so
        // call this before opening the dialog. The click ends that loop and lets the opening call
        // return. Both arguments are captured by value because this function has returned by then;
        // button must point to text that lives as long, such as a literal.
        QTimer::singleShot(0, [work, button]() {
            auto* dialog = qobject_cast<KyDynLodSettingsDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            work(*dialog);
            kyButton(*dialog, button)->click();
        });
    }
};

TEST_F(KyDynLodHandlerDialogCase, AcceptAppliesTheListOnEveryBoneAndRenumbersTheChoices)
{
    runCore([&]() {
        KyDynLodAction action;
        action.init();
        KySkeleton* figure = KyDynLodTestMesh::addFigure(
            QStringLiteral("Figure"), {{QStringLiteral("hip"), KyDynLodTestMesh::square(0)},
                                       {QStringLiteral("chest"), KyDynLodTestMesh::square(1)}});
        // One mesh covers both bones, with its faces named after them, so that each bone can get
        // its own part of every level.
        const KyDynLodTestMesh level = KyDynLodTestMesh::joined(
            {KyDynLodTestMesh::square(0, QStringLiteral("hip")), KyDynLodTestMesh::square(1, QStringLiteral("chest"))});
        for (const char* name : {"low", "mid", "far"}) {
            std::unique_ptr<KyPolyShape> shape(level.makeShape());
            // The shape is released because addLodLevel takes it over. The returned name is
            // compared to make sure the level was added under the name asked for.
            ASSERT_EQ(action.addLodLevel(figure, shape.release(), QString::fromLatin1(name)), QString::fromLatin1(name));
        }
        KyDynLodHandler* handler = action.findLodHandler(figure);
        ASSERT_NE(handler, nullptr);
        // Both choices start on "far", at position 3, so one level can be followed through the
        // renumbering.
        handler->setSimpleMeshIds(3, 3);
        auto* property = qobject_cast<KyEnumProperty*>(figure->findProperty(QStringLiteral("mrmlevel")));
        QList<KyBone*> bones;
        figure->getAllBones(bones);

        // Cancel first: nothing changes, and the property shows the level again.
        const int shown = property->getValue();
        KyMessageService::setInteractive(true);
        whenShown([](KyDynLodSettingsDlg& dialog) {
            kySelectRow(dialog, 1);
            kyButton(dialog, "deleteLevel")->click();
        }, "Cancel");
        // Setting the property to 0 opens the dialog and returns only after the button has closed
        // it. The property then reads its former level, not the 0 just set.
        property->setValue(0);
        EXPECT_EQ(property->getValue(), shown);
        // The base and three levels: the deletion of "low" went with the Cancel.
        EXPECT_EQ(KyDynLodHandler::currentMRMShape(bones.at(0))->getMRMMesh()->getNumFacetSets(), 4);

        // Delete "low", rename "far" to "distant", move it above "mid"; the choice of "far"
        // follows it down to position 1.
        whenShown([](KyDynLodSettingsDlg& dialog) {
            // The rows go from Base, low, mid, far to Base, (low), distant, mid. Accept then drops
            // the deleted row, so the choice goes from 3 to 2 by the move and from 2 to 1 by the
            // removal.
            kySelectRow(dialog, 1);
            kyButton(dialog, "deleteLevel")->click();
            kySelectRow(dialog, 3);
            KyMessageService::queueTextAnswer(QStringLiteral("distant"));
            kyButton(dialog, "renameLevel")->click();
            kyButton(dialog, "moveLevelUp")->click();
        }, "Accept");
        KyMessageService::setInteractive(true);
        property->setValue(0);
        KyMessageService::setInteractive(false);
        for (KyBone* bone : bones) {
            SCOPED_TRACE(bone->objectName().toStdString());
            KyMRMShape* shape = KyDynLodHandler::currentMRMShape(bone);
            const KyMRMMesh* mesh = shape->getMRMMesh();
            // Fatal, because the names at positions 1 and 2 are read next.
            ASSERT_EQ(mesh->getNumFacetSets(), 3);
            EXPECT_EQ(mesh->getFacetSetName(1), QStringLiteral("distant"));
            EXPECT_EQ(mesh->getFacetSetName(2), QStringLiteral("mid"));
            const KyDynLodHandler* boneHandler = KyDynLodHandler::handlerOf(shape);
            EXPECT_EQ(boneHandler->getSimpleMeshIds(), (QVariantList{1, 1})) << "the settings reach the bones";
            EXPECT_EQ(boneHandler->getActive(), 1);
        }
        EXPECT_EQ(handler->getSimpleMeshIds(), (QVariantList{1, 1}));
        EXPECT_EQ(property->getValue(), 1) << "Use Dynamic Settings";
        EXPECT_EQ(handler->getActive(), 1);
    });
}

TEST_F(KyDynLodHandlerDialogCase, RenderingShowsTheRenderLevelAndThenTheRememberedOne)
{
    runCore([&]() {
        KyDynLodAction action;
        action.init();
        KyNode* prop = KyDynLodTestMesh::joined({KyDynLodTestMesh::square(0), KyDynLodTestMesh::square(1)})
                           .addProp(QStringLiteral("plank"));
        KyDynLodTestMesh low;
        low.vertices = {KyVec3(0, 0, 0), KyVec3(2, 0, 0), KyVec3(2, 1, 0), KyVec3(0, 1, 0)};
        low.faces = {{{0, 1, 2, 3}, 0, {}}};
        std::unique_ptr<KyPolyShape> shape(low.makeShape());
        ASSERT_EQ(action.addLodLevel(prop, shape.release(), QStringLiteral("low")), QStringLiteral("low"));
        KyDynLodHandler* handler = action.findLodHandler(prop);
        const KyMRMMesh* mesh = KyDynLodHandler::currentMRMShape(prop)->getMRMMesh();
        // The first number is the viewport's level and the second the render level, so a render
        // has to switch from 1 to 0 and back.
        handler->setSimpleMeshIds(1, 0);
        handler->activateDynLod(true);
        ASSERT_EQ(mesh->getActiveFacetSetId(), 1);
        KyRenderMgr* render = kyApp->getRenderMgr();
        // The handler reacts to the render manager's signals, so sending them by hand stands for a
        // render without drawing anything.
        emit render->renderStarting();
        EXPECT_EQ(mesh->getActiveFacetSetId(), 0);
        // Only the mesh is switched for the render. The handler's current level stays 1, and that
        // is what the end of the render goes back to.
        EXPECT_EQ(handler->getCurrentLevel(), 1) << "not remembered";
        emit render->renderFinished(true);
        EXPECT_EQ(mesh->getActiveFacetSetId(), 1);
        // Inactive handlers keep the level chosen by hand.
        handler->activateDynLod(false);
        // The render level is still 0, so a handler that reacted would show up as 0 here instead
        // of 1.
        emit render->renderStarting();
        EXPECT_EQ(mesh->getActiveFacetSetId(), 1);
        emit render->renderFinished(true);

        // A shape that goes takes its handler along, and nothing calls the handler afterwards.
        const QPointer<KyDynLodHandler> gone(handler);
        // The handler goes at once, as the check after this shows. The mesh pointer belongs to the
        // removed shape and must not be used from here on.
        prop->getObject()->removeAllShapes();
        EXPECT_TRUE(gone.isNull());
        // A connection left behind would call the freed handler in one of these three steps:
        // render start, render end or the node's move.
        emit render->renderStarting();
        emit render->renderFinished(false);
        prop->getXPosControl()->setValue(5.0f);
    });
}

TEST_F(KyDynLodHandlerDialogCase, AdvancedModeFollowsTheActiveCameraThroughTheThresholds)
{
    runCore([&]() {
        KyViewportMgr* views = kyApp->getInterface()->getViewportMgr();
        ASSERT_NE(views, nullptr);
        ASSERT_NE(views->getActiveViewport(), nullptr);
        KyCamera* camera = views->getActiveViewport()->get3DViewport()->getCamera();
        ASSERT_NE(camera, nullptr);
        KyDynLodAction action;
        action.init();
        // A square centred on its node, so the distance is the node's from the camera.
        KyDynLodTestMesh base;
        base.vertices = {KyVec3(-1, -1, 0), KyVec3(0, -1, 0), KyVec3(1, -1, 0), KyVec3(-1, 1, 0), KyVec3(0, 1, 0),
                         KyVec3(1, 1, 0)};
        base.faces = {{{0, 1, 4, 3}, 0, {}}, {{1, 2, 5, 4}, 0, {}}};
        KyNode* prop = base.addProp(QStringLiteral("plank"));
        for (const char* name : {"near", "middle", "far"}) {
            KyDynLodTestMesh level;
            // The same outline as the base, so the box centre stays on the node whichever level is
            // shown.
            level.vertices = {KyVec3(-1, -1, 0), KyVec3(1, -1, 0), KyVec3(1, 1, 0), KyVec3(-1, 1, 0)};
            level.faces = {{{0, 1, 2, 3}, 0, {}}};
            ASSERT_EQ(action.addLodLevel(prop, level.makeShape(), QString::fromLatin1(name)), QString::fromLatin1(name));
        }
        KyDynLodHandler* handler = action.findLodHandler(prop);
        const KyMRMMesh* mesh = KyDynLodHandler::currentMRMShape(prop)->getMRMMesh();
        // The viewport's camera comes with a pose of its own. Clearing its turns and position puts
        // it at the origin, so the prop's x value is the distance.
        for (KyFloatProperty* p : {camera->getXRotControl(), camera->getYRotControl(), camera->getZRotControl()})
            p->setValue(0.0f);
        camera->getXPosControl()->setValue(0.0f);
        camera->getYPosControl()->setValue(0.0f);
        camera->getZPosControl()->setValue(0.0f);
        ASSERT_EQ(camera->getWSPos(), KyVec3(0, 0, 0));
        handler->setDynLodType(1);
        // Distances and level positions pair up from the farthest inwards: beyond 90 comes level
        // 3, beyond 70 level 2, beyond 50 level 1, and nearer than that the base.
        handler->setAdvancedDist(90, 70, 50);
        handler->setAdvancedMeshIds(3, 2, 1);
        handler->activateDynLod(true);

        // A distance has to exceed a threshold to count, so 50 still gives 0 and 70 still gives 1.
        // The last step, from 200 to 30, crosses all three thresholds at once on the way back.
        const struct
        {
            float x;
            int level;
        } steps[] = {{20, 0}, {50, 0}, {60, 1}, {70, 1}, {80, 2}, {200, 3}, {30, 0}};
        for (const auto& step : steps) {
            SCOPED_TRACE(step.x);
            prop->getXPosControl()->setValue(step.x);
            // Fatal, so that a wrong distance is reported as such and not as a wrong level.
            ASSERT_FLOAT_EQ((prop->getWSBoundingBox().getCenter() - camera->getWSPos()).length(), step.x);
            EXPECT_EQ(mesh->getActiveFacetSetId(), step.level);
        }
        // The camera's own moves count as much.
        camera->getXPosControl()->setValue(-150.0f);
        // The prop is still at 30 from the last step, so the distance is 180, beyond 90. With the
        // camera back at 0 it is 30 again, which gives the base.
        EXPECT_EQ(mesh->getActiveFacetSetId(), 3);
        camera->getXPosControl()->setValue(0.0f);
        EXPECT_EQ(mesh->getActiveFacetSetId(), 0);

        // Thresholds out of order leave the middle range empty: beyond near comes far's level.
        handler->setAdvancedDist(90, 40, 50);
        prop->getXPosControl()->setValue(60.0f);
        // 60 exceeds both 50 and 40 but not 90, so level 2 is shown; with 70 in place of 40 it
        // would be level 1.
        EXPECT_EQ(mesh->getActiveFacetSetId(), 2);
        handler->setAdvancedDist(90, 70, 50);

        // While dragging: the manipulation level, no switching by moves, then the level again.
        handler->setManip(true, 3);
        // At 20 the base is shown, so the 3 that follows can only come from the manipulation
        // level.
        prop->getXPosControl()->setValue(20.0f);
        views->startManipulation();
        EXPECT_EQ(mesh->getActiveFacetSetId(), 3);
        prop->getXPosControl()->setValue(60.0f);
        // Prop and camera both move during the drag, to a distance that would select another level
        // if moves still counted.
        camera->getXPosControl()->setValue(-10.0f);
        EXPECT_EQ(mesh->getActiveFacetSetId(), 3);
        views->endManipulation();
        // 60 plus 10 is exactly 70, which does not exceed that threshold, hence level 1. Before
        // the drag it was 0, so the level is worked out afresh and not merely put back.
        EXPECT_EQ(mesh->getActiveFacetSetId(), 1) << "70 cm away";
    });
}

TEST_F(KyDynLodHandlerDialogCase, AnImportOfAnotherGeometryKindIsRefusedWithOneBox)
{
    runCore([&]() {
        // Static, so the pointer given to the import manager stays valid after this body has
        // returned.
        static const KyDynLodSubDImporterFactory factory;
        KyImportMgr::addClass(&factory);
        KyDynLodAction action;
        action.init();
        KyNode* prop = KyDynLodTestMesh::square(0).addProp(QStringLiteral("plank"));
        // The command works on the primary selection, so this must come before the enabled check
        // and the trigger.
        kyScene->setPrimarySelection(prop);
        ASSERT_TRUE(action.isEnabled());
        const QString path = KyTestHome::path() + QStringLiteral("/smooth.ksd");
        ASSERT_TRUE(KyTestHome::writeFile(path, "subd"));
        // Cleared so that the list read afterwards holds only what this command asks; the queued
        // path then answers its file dialog.
        KyMessageService::clearRequests();
        KyMessageService::queueTextAnswer(path);
        action.trigger();
        const QList<KyMessageService::Request> requests = KyMessageService::requests();
        ASSERT_FALSE(requests.isEmpty());
        const KyMessageService::Request box = requests.last();
        EXPECT_EQ(box.caption, QStringLiteral("Wrong geometry type"));
        EXPECT_EQ(box.text, QStringLiteral("The geometry you imported is the wrong type for creating a new level of "
                                           "detail. Be sure that you are importing a poly mesh."));
        EXPECT_EQ(box.buttons, QStringList{QStringLiteral("Ok")});
        EXPECT_EQ(box.icon, KyMessageService::Warning);
        // An accepted level turns the prop's current shape into a KyMRMShape, so finding none
        // shows that nothing was converted.
        EXPECT_FALSE(qobject_cast<KyMRMShape*>(prop->getObject()->getCurrentShape())) << "the prop is left as it was";
    });
}

// The menu command on a prop imported at 100 %: the file dialog and the level's name are all it
// asks, and the level it reads lines up with the base at the base's scale.
TEST_F(KyDynLodHandlerDialogCase, TheMenuCommandReadsALevelAsItsBaseMeshWasRead)
{
    const QString plugins = KyTestHome::path() + QStringLiteral("/plugins");
    QDir().mkpath(plugins);
    // Copied ahead of runCore, so the plugin is in the test home by the time the core is built.
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_PZ3_PLUGIN), plugins + QStringLiteral("/kypz3importer.so")));
    runCore([&]() {
        KyDynLodAction action;
        action.init();
        KyNode* prop = KyDynLodTestMesh::joined({KyDynLodTestMesh::square(0), KyDynLodTestMesh::square(1)})
                           .importProp(QStringLiteral("plank"), 1.0);
        ASSERT_NE(prop, nullptr);
        // The remembered scale is made to differ from the 1.0 the base was read with, so the box
        // check at the end tells which of the two the command used.
        KyDynLodTestMesh::rememberObjScale(243.84);
        KyDynLodTestMesh low;
        low.vertices = {KyVec3(0, 0, 0), KyVec3(2, 0, 0), KyVec3(2, 1, 0), KyVec3(0, 1, 0)};
        low.faces = {{{0, 1, 2, 3}, 0, {}}};
        const QString file = KyTestHome::path() + QStringLiteral("/low.obj");
        ASSERT_TRUE(KyTestHome::writeFile(file, low.objText(1.0).toUtf8()));
        kyScene->setPrimarySelection(prop);
        ASSERT_TRUE(action.isEnabled());
        KyMessageService::clearRequests();
        // Answers are taken in the order queued: the file's path first, then the level's name.
        KyMessageService::queueTextAnswer(file);
        KyMessageService::queueTextAnswer(QStringLiteral("low"));
        action.trigger();
        QStringList asked;
        for (const KyMessageService::Request& r : KyMessageService::requests())
            asked << r.caption;
        // Exactly two requests; a question about the scale or other import options would make a
        // third. On failure the captions are listed.
        ASSERT_EQ(asked.size(), 2) << asked.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(asked.at(1), QStringLiteral("Add LOD Mesh Level"));
        auto* shape = qobject_cast<KyMRMShape*>(prop->getObject()->getCurrentShape());
        ASSERT_NE(shape, nullptr);
        const KyMRMMesh* mesh = shape->getMRMMesh();
        ASSERT_EQ(mesh->getNumFacetSets(), 2);
        // "low" has one quad and the base two, so the new level is the one being shown.
        ASSERT_EQ(mesh->getNumQuads(), 1);
        // The box has the corners written to the file, (0, 0, 0) and (2, 1, 0), so reading applied
        // no other scale or offset.
        EXPECT_EQ(KyDynLodTestMesh::levelBox(mesh).getMin(), KyVec3(0, 0, 0));
        EXPECT_EQ(KyDynLodTestMesh::levelBox(mesh).getMax(), KyVec3(2, 1, 0));
    });
}

#include "test_kydynlodsettingsdlg.moc"
