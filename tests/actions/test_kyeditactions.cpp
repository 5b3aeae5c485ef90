// The edit commands on the scene: delete, delete all lights or cameras, copy and paste of settings;
// and the parameter commands that run scripts of the installation.
#include "kyactiontest.h"
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"
#include "actions/kycopydata.h"
#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "base/kyundostack.h"
#include "elements/kybasiccamera.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kypointlight.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "general/kyscript.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kymorph.h"
#include "shapes/kypolyshape.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace {

KyNode* kyAddNode(KyNode* node, const char* name)
{
    node->setName(name);
    EXPECT_TRUE(kyScene->addNode(node));
    return node;
}

// Every property of the element and of its child elements, depth first.
void kyAllProperties(const KyElement* element, QList<KyProperty*>& list)
{
    for (QListIterator<KyProperty*> it = element->propertyListIterator(); it.hasNext();)
        list << it.next();
    for (int i = 0; i < element->getNumElementChildren(); ++i)
        kyAllProperties(element->getElementChild(i), list);
}

// The properties of the list that are locked.
int kyLocked(const QList<KyProperty*>& list)
{
    int locked = 0;
    for (const KyProperty* p : list)
        locked += p->isLocked();
    return locked;
}

} // namespace

TEST(KyEditActions, DeleteFollowsTheSelectionFromItsFirstChangeOn)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        kyScene->clear();
        kyUndoStack->clearAll();
        KyAction* remove = mgr->findAction(QStringLiteral("KyDeleteAction"));
        ASSERT_NE(remove, nullptr);
        KyNode* a = kyAddNode(new KyNode, "a");
        KyNode* b = kyAddNode(new KyNode, "b");
        const int nodes = kyScene->getNumNodes();
        ASSERT_EQ(kyScene->getNumSelectedNodes(), 0);
        // Nothing has told it of the selection yet.
        EXPECT_TRUE(remove->isEnabled());
        remove->trigger();
        EXPECT_EQ(kyScene->getNumNodes(), nodes);

        kyScene->selectAllNodes(true);
        EXPECT_TRUE(remove->isEnabled());
        kyScene->selectAllNodes(false);
        EXPECT_FALSE(remove->isEnabled());

        a->select(true);
        EXPECT_TRUE(remove->isEnabled());
        remove->trigger();
        EXPECT_EQ(kyScene->getNumNodes(), nodes - 1);
        EXPECT_EQ(kyScene->findNode(QStringLiteral("a")), nullptr);
        EXPECT_EQ(kyScene->findNode(QStringLiteral("b")), b);
        EXPECT_FALSE(remove->isEnabled());
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Delete"));
        ASSERT_TRUE(kyUndoStack->undo());
        EXPECT_NE(kyScene->findNode(QStringLiteral("a")), nullptr);
    });
}

TEST(KyEditActions, DeleteAllLightsAndCamerasFollowTheirLists)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        kyScene->clear();
        kyUndoStack->clearAll();
        struct
        {
            const char* className;
            const char* caption;
            int (KyScene::*count)() const;
            KyNode* (*make)();
        } cases[] = {
            {"KyDeleteAllLightsAction", "Delete Lights", &KyScene::getNumLights, []() -> KyNode* { return new KyPointLight; }},
            {"KyDeleteAllCamerasAction", "Delete Cameras", &KyScene::getNumCameras, []() -> KyNode* { return new KyBasicCamera; }},
        };
        for (const auto& c : cases) {
            KyAction* action = mgr->findAction(QLatin1String(c.className));
            ASSERT_NE(action, nullptr) << c.className;
            // A cleared scene may keep a default camera.
            const int before = (kyScene->*c.count)();
            kyAddNode(c.make(), "one");
            kyAddNode(c.make(), "two");
            EXPECT_TRUE(action->isEnabled()) << c.className;
            KyNode* plain = kyAddNode(new KyNode, "plain");
            action->trigger();
            EXPECT_EQ((kyScene->*c.count)(), 0) << c.className;
            EXPECT_EQ(kyScene->findNode(QStringLiteral("plain")), plain) << c.className;
            EXPECT_FALSE(action->isEnabled()) << c.className;
            EXPECT_EQ(kyUndoStack->getUndoCaption(), QLatin1String(c.caption));
            ASSERT_TRUE(kyUndoStack->undo());
            EXPECT_EQ((kyScene->*c.count)(), before + 2) << c.className;
            EXPECT_TRUE(action->isEnabled()) << c.className;
            kyScene->clear();
        }
    });
}

TEST(KyEditActions, CopyAndPasteCarrySettingsFromThePrimarySelectionInOneStep)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        kyScene->clear();
        kyUndoStack->clearAll();
        KyAction* copy = mgr->findAction(QStringLiteral("KyCopyAction"));
        KyAction* paste = mgr->findAction(QStringLiteral("KyPasteAction"));
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(paste, nullptr);
        EXPECT_EQ(paste->isEnabled(), kyCopyData.hasClipboard());
        int copies = 0;
        const QMetaObject::Connection counting =
            QObject::connect(&kyCopyData, &KyCopyData::dataChanged, [&]() { ++copies; });

        // Without a primary selection copy leaves the clipboard as it was.
        ASSERT_EQ(kyScene->getPrimarySelection(), nullptr);
        const bool held = kyCopyData.hasClipboard();
        copy->trigger();
        EXPECT_EQ(copies, 0);
        EXPECT_EQ(kyCopyData.hasClipboard(), held);

        KyNode* source = kyAddNode(new KyNode, "source");
        KyNode* target = kyAddNode(new KyNode, "target");
        source->getXPosControl()->setValue(2.5f);
        source->select(true);
        ASSERT_TRUE(kyScene->setPrimarySelection(source));
        copy->trigger();
        EXPECT_EQ(copies, 1);
        EXPECT_TRUE(paste->isEnabled());

        // The copy holds the values of the moment it was made.
        source->getXPosControl()->setValue(7.0f);
        kyScene->selectAllNodes(false);
        target->select(true);
        ASSERT_TRUE(kyScene->setPrimarySelection(target));
        kyUndoStack->clearAll();
        paste->trigger();
        EXPECT_FLOAT_EQ(float(target->getXPosControl()->getValue(kyScene->getTime())), 2.5f);
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Paste Settings"));
        ASSERT_TRUE(kyUndoStack->undo());
        EXPECT_FLOAT_EQ(float(target->getXPosControl()->getValue(kyScene->getTime())), 0.0f);

        // Another kind of element takes what the node's clipboard holds of its properties.
        KyNode* light = kyAddNode(new KyPointLight, "light");
        kyScene->selectAllNodes(false);
        light->select(true);
        ASSERT_TRUE(kyScene->setPrimarySelection(light));
        paste->trigger();
        EXPECT_FLOAT_EQ(float(light->getXPosControl()->getValue(kyScene->getTime())), 2.5f);

        // Without a primary selection paste records nothing.
        kyScene->selectAllNodes(false);
        ASSERT_EQ(kyScene->getPrimarySelection(), nullptr);
        kyUndoStack->clearAll();
        paste->trigger();
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 0);
        QObject::disconnect(counting);
    });
}

TEST(KyEditActions, ParameterScriptsRunFromTheScriptsFolderAndAMissingOneDoesNothing)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        const QString scripts = kyApp->getScriptsPath();
        // Each script names a node after the action that ran it.
        const struct
        {
            const char* className;
            const char* file;
        } cases[] = {
            {"KyLimitsOnAction", "/limitsOn.ksb"},
            {"KyLimitsOffAction", "/limitsOff.ksb"},
            {"KySymmetryAction", "/symmetrize.ksb"},
            {"KyMoveToFloorAction", "/moveToFloor.ksb"},
            {"KyPointAtAction", "/pointAt.ksb"},
        };
        for (const auto& c : cases) {
            KyAction* action = mgr->findAction(QLatin1String(c.className));
            ASSERT_NE(action, nullptr) << c.className;
            const QString path = scripts + QLatin1String(c.file);
            QFile::remove(path);
            kyScene->clear();
            const int nodes = kyScene->getNumNodes();
            kyUndoStack->clearAll();
            KyMessageService::clearRequests();
            {
                // Neither the log nor a message box hears of the missing file.
                KyMessageCatcher heard;
                action->trigger();
                EXPECT_TRUE(heard.isEmpty()) << c.className << ": " << heard.all().join(QLatin1Char('|')).toStdString();
            }
            EXPECT_TRUE(KyMessageService::requests().isEmpty()) << c.className;
            EXPECT_EQ(kyScene->getNumNodes(), nodes) << c.className;
            EXPECT_EQ(kyUndoStack->getNumItems(), 0) << c.className;

            KyScript script;
            script.setCode(QStringLiteral("var n = new KyNode(); n.objectName = \"%1\"; Scene.addNode(n);\n")
                               .arg(QLatin1String(c.className)));
            ASSERT_EQ(script.saveToFile(path), 0u) << c.className;
            action->trigger();
            EXPECT_NE(kyScene->findNode(QLatin1String(c.className)), nullptr) << c.className;
            QFile::remove(path);
        }
    });
}

TEST(KyEditActions, TheInstalledLimitsScriptsClampTheRotationsOfTheSelectedFiguresAndNodes)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        for (const char* file : {"/limitsOn.ksb", "/limitsOff.ksb"})
            ASSERT_TRUE(KyTestHome::copyFile(KyTestHome::buildHome() + QStringLiteral("/scripts") + QLatin1String(file),
                                             kyApp->getScriptsPath() + QLatin1String(file)))
                << file;
        kyScene->clear();
        KySkeleton* figure = static_cast<KySkeleton*>(kyAddNode(new KySkeleton, "Figure"));
        KyNode* hip = kyAddNode(new KyBone, "Hip");
        KyNode* thigh = kyAddNode(new KyBone, "Thigh");
        figure->addNodeChild(hip);
        hip->addNodeChild(thigh);
        KyNode* prop = kyAddNode(new KyNode, "Prop");
        KyNode* other = kyAddNode(new KyNode, "Other");
        const auto clamped = [](KyNode* node) {
            int count = 0;
            for (KyFloatProperty* p : {node->getXRotControl(), node->getYRotControl(), node->getZRotControl()})
                count += p->isClamped();
            return count;
        };
        const auto setAll = [&](bool onOff) {
            for (KyNode* node : {static_cast<KyNode*>(figure), hip, thigh, prop, other})
                for (KyFloatProperty* p : {node->getXRotControl(), node->getYRotControl(), node->getZRotControl()})
                    p->setIsClamped(onOff);
        };

        // A selected bone reaches every bone of its figure.
        setAll(false);
        thigh->select(true);
        prop->select(true);
        kyUndoStack->clearAll();
        mgr->findAction(QStringLiteral("KyLimitsOnAction"))->trigger();
        EXPECT_EQ(clamped(hip), 3);
        EXPECT_EQ(clamped(thigh), 3);
        EXPECT_EQ(clamped(prop), 3);
        EXPECT_EQ(clamped(other), 0);
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Limits On (Rotation)"));

        setAll(true);
        kyScene->selectAllNodes(false);
        figure->select(true);
        mgr->findAction(QStringLiteral("KyLimitsOffAction"))->trigger();
        EXPECT_EQ(clamped(hip), 0);
        EXPECT_EQ(clamped(thigh), 0);
        EXPECT_EQ(clamped(prop), 3);
        EXPECT_EQ(clamped(other), 3);
    });
}

TEST(KyEditActions, TheLimitsScriptsReachOnlyTheBonesOfTheSelectedFigure)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        ASSERT_TRUE(KyTestHome::copyFile(KyTestHome::buildHome() + QStringLiteral("/scripts/limitsOn.ksb"),
                                         kyApp->getScriptsPath() + QStringLiteral("/limitsOn.ksb")));
        kyScene->clear();
        // A figure with a prop in its hand, and a second figure (a coat) fitted to its hip.
        KySkeleton* figure = static_cast<KySkeleton*>(kyAddNode(new KySkeleton, "Figure"));
        KyNode* hip = kyAddNode(new KyBone, "Hip");
        KyNode* hand = kyAddNode(new KyBone, "Hand");
        figure->addNodeChild(hip);
        hip->addNodeChild(hand);
        KyNode* cane = kyAddNode(new KyNode, "Cane");
        hand->addNodeChild(cane);
        KySkeleton* coat = static_cast<KySkeleton*>(kyAddNode(new KySkeleton, "Coat"));
        KyNode* sleeve = kyAddNode(new KyBone, "Sleeve");
        coat->addNodeChild(sleeve);
        hip->addNodeChild(coat);
        const QList<KyNode*> all{figure, hip, hand, cane, coat, sleeve};
        const auto clamped = [&]() {
            QStringList names;
            for (KyNode* node : all) {
                if (node->getXRotControl()->isClamped() && node->getYRotControl()->isClamped() &&
                    node->getZRotControl()->isClamped())
                    names << node->getName();
            }
            return names.join(QLatin1Char(','));
        };
        const struct
        {
            KyNode* selected;
            const char* clamped;
        } cases[] = {
            {cane, "Cane"},
            {hand, "Hip,Hand"},
            {figure, "Hip,Hand"},
            {coat, "Sleeve"},
        };
        KyAction* on = mgr->findAction(QStringLiteral("KyLimitsOnAction"));
        for (const auto& c : cases) {
            for (KyNode* node : all)
                for (KyFloatProperty* p : {node->getXRotControl(), node->getYRotControl(), node->getZRotControl()})
                    p->setIsClamped(false);
            kyScene->selectAllNodes(false);
            c.selected->select(true);
            on->trigger();
            EXPECT_EQ(clamped(), QLatin1String(c.clamped)) << c.selected->getName().toStdString();
        }
    });
}

TEST(KyEditActions, LockCommandsLockTheirScopeOfTheSelectedNodesWithoutAnUndoStep)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        kyScene->clear();
        // A prop with an object, a shape of its own property, a morph and a node property grouped
        // under the morphs; a skeleton with a bone beside it.
        KyNode* prop = kyAddNode(new KyNode, "Prop");
        auto* object = new KyObject;
        auto* shape = new KyPolyShape;
        shape->addProperty(new KyFloatProperty(QStringLiteral("Bulge"), true, true, 0.0f));
        object->addShape(shape);
        auto* morph = new KyMorph;
        object->addModifier(morph);
        prop->setObject(object);
        auto* grouped = new KyFloatProperty(QStringLiteral("Grin"), true, true, 0.0f);
        grouped->setPath(QStringLiteral("/Morphs/Face"));
        prop->addProperty(grouped);
        auto* lower = new KyFloatProperty(QStringLiteral("Frown"), true, true, 0.0f);
        lower->setPath(QStringLiteral("/morphs"));
        prop->addProperty(lower);
        KySkeleton* figure = static_cast<KySkeleton*>(kyAddNode(new KySkeleton, "Figure"));
        KyNode* bone = kyAddNode(new KyBone, "Bone");
        figure->addNodeChild(bone);

        QList<KyProperty*> all;
        kyAllProperties(prop, all);
        QList<KyProperty*> morphs{grouped};
        for (QListIterator<KyProperty*> it = morph->propertyListIterator(); it.hasNext();)
            morphs << it.next();
        ASSERT_GT(morphs.size(), 1);
        QList<KyProperty*> transforms;
        for (KyProperty* p : {prop->getXPosControl(), prop->getYPosControl(), prop->getZPosControl(),
                              prop->getXRotControl(), prop->getYRotControl(), prop->getZRotControl(),
                              prop->getScaleControl(), prop->getXScaleControl(), prop->getYScaleControl(),
                              prop->getZScaleControl()})
            transforms << p;
        QList<KyProperty*> boneProperties;
        kyAllProperties(bone, boneProperties);

        prop->select(true);
        figure->select(true);
        kyUndoStack->clearAll();
        const auto run = [&](const char* className) {
            KyAction* action = mgr->findAction(QLatin1String(className));
            ASSERT_NE(action, nullptr) << className;
            action->trigger();
            EXPECT_EQ(kyUndoStack->getNumItems(), 0) << className;
        };

        // An already locked control stays locked.
        prop->getXPosControl()->lock(true);
        run("KyLockTransformsAction");
        EXPECT_EQ(kyLocked(transforms), 10);
        EXPECT_EQ(kyLocked(all), 10);
        EXPECT_EQ(kyLocked(morphs), 0);
        // A locked control refuses a new value; a morph value still takes one.
        prop->getYPosControl()->setValue(4.0f);
        EXPECT_FLOAT_EQ(float(prop->getYPosControl()->getValue()), 0.0f);
        grouped->setValue(0.5f);
        EXPECT_FLOAT_EQ(float(grouped->getValue()), 0.5f);
        grouped->setValue(0.0f);
        run("KyUnlockTransformsAction");
        EXPECT_EQ(kyLocked(all), 0);

        run("KyLockMorphsAction");
        EXPECT_EQ(kyLocked(morphs), morphs.size());
        EXPECT_EQ(kyLocked(all), morphs.size()) << "a path in lower case is no morph group";
        EXPECT_FALSE(lower->isLocked());
        run("KyUnlockMorphsAction");
        EXPECT_EQ(kyLocked(all), 0);

        run("KyLockNodeAction");
        EXPECT_EQ(kyLocked(all), all.size());
        EXPECT_TRUE(shape->findProperty(QStringLiteral("Bulge"))->isLocked());
        EXPECT_EQ(kyLocked(boneProperties), 0) << "a selected skeleton does not reach its bones";
        run("KyUnlockNodeAction");
        EXPECT_EQ(kyLocked(all), 0);

        // Nothing selected, nothing changes.
        kyScene->selectAllNodes(false);
        run("KyLockNodeAction");
        EXPECT_EQ(kyLocked(all), 0);
    });
}
