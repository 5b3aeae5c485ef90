// The align pane: its options and their rows, when Apply is allowed, what applying does to the
// selected nodes in world space, its warnings, its actions and the plug-in as a core loads it.
#include "kyapptestcore.h"
#include "kyexportedsymbols.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"
#include "kytreepaths.h"

#include "kyalignaction.h"
#include "kyalignpane.h"
#include "kyapresetaction.h"
#include "kyunitbox.h"
#include "kyxalignbox.h"
#include "kyyalignbox.h"
#include "kyzalignbox.h"

#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "base/kybox3.h"
#include "base/kyclassfactory.h"
#include "base/kymessageservice.h"
#include "base/kyplugin.h"
#include "base/kyscriptownership.h"
#include "base/kytsharedpointer.h"
#include "base/kyundostack.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "general/kyscriptengine.h"
#include "interface/kymainwindow.h"
#include "interface/kypanemgr.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

#include <QtCore/QDir>
#include <QtQml/QJSEngine>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

void kyAlignInstallPlugin()
{
    const QString folder = KyTestHome::path() + QStringLiteral("/plugins");
    QDir().mkpath(folder);
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_ALIGNPANE_PLUGIN), folder + QStringLiteral("/kyalignpane.so")));
}

} // namespace

// A pane of the test's own on a core without interface, reached by scripts as "Align".
class KyAlignPaneCase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core.init());
        pane = std::make_unique<KyAlignPane>();
        KyScriptOwnership::keep(pane.get());
        QJSEngine* js = kyScriptEngine->getInterpreter();
        js->globalObject().setProperty(QStringLiteral("Align"), js->newQObject(pane.get()));
        KyMessageService::clearRequests();
    }

    void TearDown() override
    {
        if (kyScriptEngine)
            kyScriptEngine->getInterpreter()->globalObject().deleteProperty(QStringLiteral("Align"));
        pane.reset();
    }

    QJSValue script(const char* text)
    {
        const QJSValue v = kyScriptEngine->getInterpreter()->evaluate(QLatin1String(text));
        EXPECT_FALSE(v.isError()) << v.toString().toStdString();
        return v;
    }

    QComboBox* option(int axis) const
    {
        if (axis == 0)
            return pane->findChild<KyXalignBox*>();
        if (axis == 1)
            return pane->findChild<KyYalignBox*>();
        return pane->findChild<KyZalignBox*>();
    }
    QCheckBox* check(int axis) const { return pane->findChildren<QCheckBox*>().at(axis); }
    QLineEdit* value(int axis) const { return pane->findChildren<QLineEdit*>().at(axis); }
    KyUnitBox* unit(int axis) const { return pane->findChildren<KyUnitBox*>().at(axis); }
    QPushButton* apply() const { return pane->findChild<QPushButton*>(QStringLiteral("OrdonnelApply")); }

    // The user's choice: the item picked, as the option box reports it.
    void choose(int axis, int index)
    {
        option(axis)->setCurrentIndex(index);
        emit option(axis)->activated(index);
    }
    void setCheck(int axis, bool on)
    {
        if (check(axis)->isChecked() != on)
            check(axis)->click();
    }
    void setValue(int axis, const char* text, int unitIndex)
    {
        value(axis)->setText(QLatin1String(text));
        unit(axis)->setCurrentIndex(unitIndex);
    }

    // A prop whose box runs from min to max in world space, with its origin at origin.
    static KyNode* addBox(const char* name, const KyVec3& min, const KyVec3& max, const KyVec3& origin = KyVec3(0, 0, 0))
    {
        KyTSharedPointer<KyPolyMesh> mesh(new KyPolyMesh);
        mesh->beginEdit(false);
        const float uv[2] = {0, 0};
        mesh->getUVs()->appendPnt2Value(uv);
        for (int i = 0; i < 8; ++i) {
            const KyVec3 corner((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
            mesh->addVertex(corner.x - origin.x, corner.y - origin.y, corner.z - origin.z);
        }
        const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (const auto& f : faces) {
            mesh->startFace();
            for (int c : f)
                mesh->addFaceEdge(c, 0);
            mesh->finishFace();
        }
        mesh->finishEdit();
        auto* node = new KyNode;
        node->setName(name);
        auto* object = new KyObject;
        auto* shape = new KyPolyShape;
        shape->setPolyMesh(mesh.getPointer());
        object->addShape(shape);
        node->setObject(object);
        kyScene->addNode(node);
        node->setWSPos(origin);
        return node;
    }

    static void selectOnly(std::initializer_list<KyNode*> nodes)
    {
        kyScene->selectAllNodes(false);
        for (KyNode* n : nodes)
            n->select(true);
    }

    static QStringList warnings()
    {
        QStringList out;
        for (const KyMessageService::Request& r : KyMessageService::requests())
            out << r.caption + QStringLiteral(": ") + r.text;
        return out;
    }

    KyAppTestCore core;
    std::unique_ptr<KyAlignPane> pane;
};

TEST_F(KyAlignPaneCase, ResetPutsEveryOptionToNoChangeAndEveryValueToOneMetre)
{
    EXPECT_EQ(pane->objectName(), QStringLiteral("Align"));
    EXPECT_EQ(pane->minimumWidth(), 220);
    EXPECT_EQ(pane->minimumHeight(), 100);
    EXPECT_EQ(option(0)->count(), 11);
    EXPECT_EQ(option(1)->itemText(5), QStringLiteral("Stack : Above (+Y)"));
    EXPECT_EQ(option(2)->itemText(10), QStringLiteral("Distribute : Backs (-Z)"));
    EXPECT_STREQ(unit(0)->metaObject()->className(), "KyUnitBox");
    EXPECT_STREQ(unit(0)->metaObject()->superClass()->className(), "KyUnitsBox");
    for (int a = 0; a < 3; ++a) {
        choose(a, 3 + a);
        setValue(a, "7", 2);
        setCheck(a, true);
    }
    script("Align.reset()");
    for (int a = 0; a < 3; ++a) {
        SCOPED_TRACE(a);
        EXPECT_EQ(option(a)->currentIndex(), 0);
        EXPECT_EQ(value(a)->text(), QStringLiteral("1.0"));
        EXPECT_EQ(unit(a)->currentText(), QStringLiteral("m"));
        EXPECT_TRUE(check(a)->isChecked());  // the check boxes keep their state
        EXPECT_FALSE(check(a)->isVisibleTo(pane.get()));
    }
}

TEST_F(KyAlignPaneCase, TheCheckBoxRowShowsOnlyForAlignAndStackOptions)
{
    for (int index = 0; index <= 10; ++index) {
        SCOPED_TRACE(index);
        choose(1, index);
        const bool align = index >= 1 && index <= 4;
        const bool stack = index == 5 || index == 6;
        EXPECT_EQ(check(1)->text(), align ? QStringLiteral("To Grid :") : stack ? QStringLiteral("Spacing :") : QString());
        EXPECT_EQ(check(1)->isVisibleTo(pane.get()), align || stack);
        EXPECT_EQ(value(1)->isVisibleTo(pane.get()), align || stack);
        EXPECT_EQ(unit(1)->isVisibleTo(pane.get()), align || stack);
        // The other axes stay as they were.
        EXPECT_FALSE(check(0)->isVisibleTo(pane.get()));
    }
}

TEST_F(KyAlignPaneCase, ApplyIsEnabledOnlyForOptionsTheSelectionAllows)
{
    KyNode* a = addBox("A", KyVec3(0, 0, 0), KyVec3(10, 10, 10));
    KyNode* b = addBox("B", KyVec3(20, 0, 0), KyVec3(30, 10, 10));
    KyNode* c = addBox("C", KyVec3(40, 0, 0), KyVec3(50, 10, 10));
    auto* figure = new KySkeleton;
    figure->setName("Figure");
    auto* hip = new KyBone;
    hip->setName("hip");
    figure->addNodeChild(hip);
    auto* chest = new KyBone;
    chest->setName("chest");
    hip->addNodeChild(chest);
    // The scene lists every node of a figure, bones too.
    for (KyNode* n : std::initializer_list<KyNode*>{figure, hip, chest})
        kyScene->addNode(n);

    const struct
    {
        const char* what;
        std::initializer_list<KyNode*> selection;
        int x;
        bool grid;
        bool enabled;
    } cases[] = {
        {"every option No Change", {a, b}, 0, false, false},
        {"one node, align without grid", {a}, 1, false, false},
        {"one node, align to the grid", {a}, 1, true, true},
        {"nothing selected", {}, 1, true, false},
        {"distribute over two", {a, b}, 9, false, false},
        {"distribute over three", {a, b, c}, 9, false, true},
        {"two bones of one figure", {hip, chest}, 3, false, false},
        {"a bone and a prop", {hip, a}, 3, false, true},
        {"two props", {a, b}, 1, false, true},
        {"two props, stacked", {a, b}, 5, false, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        setCheck(0, k.grid);
        choose(0, k.x);
        selectOnly(k.selection);
        EXPECT_EQ(apply()->isEnabled(), k.enabled);
    }
}

TEST_F(KyAlignPaneCase, ALeftSideSnapsToTheNearestGridLine)
{
    const struct
    {
        float left;
        float expected;
    } cases[] = {{149.9f, 100}, {150, 200}, {-150, -100}, {20, 0}, {-49.9f, 0}, {250, 300}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.left);
        KyNode* node = addBox("Prop", KyVec3(k.left, 0, 0), KyVec3(k.left + 30, 10, 10), KyVec3(k.left + 5, 0, 0));
        selectOnly({node});
        choose(0, 1);
        setCheck(0, true);
        setValue(0, "1.0", 0);
        ASSERT_TRUE(apply()->isEnabled());
        script("Align.onApply()");
        EXPECT_NEAR(node->getWSBoundingBox().getMin().x, k.expected, 1e-3);
        EXPECT_NEAR(node->getWSPos().x, k.expected + 5, 1e-3);
        EXPECT_TRUE(warnings().isEmpty()) << warnings().join(QLatin1Char('\n')).toStdString();
        kyScene->removeNode(node);
    }
}

TEST_F(KyAlignPaneCase, DistributingOriginsKeepsTheEndsAndSpacesTheMiddle)
{
    KyNode* a = addBox("A", KyVec3(-5, 0, 0), KyVec3(5, 10, 10), KyVec3(0, 0, 0));
    KyNode* b = addBox("B", KyVec3(30, 0, 0), KyVec3(40, 10, 10), KyVec3(37, 0, 0));
    KyNode* c = addBox("C", KyVec3(95, 0, 0), KyVec3(105, 10, 10), KyVec3(100, 0, 0));
    selectOnly({a, b, c});
    choose(0, 9);
    script("Align.onApply()");
    EXPECT_FLOAT_EQ(a->getWSPos().x, 0);
    EXPECT_FLOAT_EQ(b->getWSPos().x, 50);
    EXPECT_FLOAT_EQ(c->getWSPos().x, 100);
    EXPECT_EQ(b->getWSPos().y, 0.0f);
}

TEST_F(KyAlignPaneCase, StackingAboveChainsTheBoxesAsOneUndoStep)
{
    KyNode* a = addBox("A", KyVec3(0, 0, 0), KyVec3(10, 20, 10));
    KyNode* b = addBox("B", KyVec3(30, 5, 0), KyVec3(40, 15, 10), KyVec3(35, 5, 0));
    KyNode* c = addBox("C", KyVec3(60, -40, 0), KyVec3(70, -10, 10), KyVec3(65, -40, 0));
    // Selection order, not scene order, decides the chain.
    selectOnly({a, c, b});
    choose(1, 5);
    setCheck(1, true);
    setValue(1, "10", 1);
    const int steps = kyUndoStack->getNumUndoItems();
    script("Align.onApply()");
    EXPECT_FLOAT_EQ(a->getWSBoundingBox().getMin().y, 0);
    EXPECT_FLOAT_EQ(c->getWSBoundingBox().getMin().y, 30);
    EXPECT_FLOAT_EQ(b->getWSBoundingBox().getMin().y, 70);
    EXPECT_FLOAT_EQ(b->getWSBoundingBox().getMax().y, 80);
    EXPECT_EQ(c->getWSPos().x, 65.0f);
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps + 1);
    EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Align"));
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_FLOAT_EQ(c->getWSPos().y, -40);
    EXPECT_FLOAT_EQ(b->getWSPos().y, 5);
}

TEST_F(KyAlignPaneCase, ASelectedBoneMovesItsFigure)
{
    auto* figure = new KySkeleton;
    figure->setName("Figure");
    auto* hip = new KyBone;
    hip->setName("hip");
    figure->addNodeChild(hip);
    kyScene->addNode(figure);
    kyScene->addNode(hip);
    figure->setWSPos(KyVec3(130, 0, 0));
    ASSERT_FLOAT_EQ(hip->getWSPos().x, 130);
    selectOnly({hip});
    choose(0, 3);
    setCheck(0, true);
    script("Align.onApply()");
    EXPECT_FLOAT_EQ(figure->getWSPos().x, 100);
    EXPECT_FLOAT_EQ(hip->getWSPos().x, 100);
}

TEST_F(KyAlignPaneCase, RefusedAppliesWarnAndMoveNothing)
{
    KyNode* a = addBox("A", KyVec3(0, 0, 0), KyVec3(10, 10, 10));
    KyNode* b = addBox("B", KyVec3(33, 0, 0), KyVec3(43, 10, 10), KyVec3(33, 0, 0));
    const QString needOption = QStringLiteral("Selection Error: This action requires an Align Option to be chosen in the Align tab.");
    const QString needTwo =
        QStringLiteral("Selection Error: This action requires two or more items within the scene to be selected.");
    const QString zero = QStringLiteral("Invalid Value: All \"To Grid\" values must be non-zero.");
    const struct
    {
        const char* what;
        std::initializer_list<KyNode*> selection;
        int x;
        bool xGrid;
        bool yGrid;
        const char* yValue;
        QString warning;
    } cases[] = {
        {"no option", {a, b}, 0, false, false, "1.0", needOption},
        {"one node without grid", {b}, 1, false, false, "1.0", needTwo},
        {"distribute over two", {a, b}, 8, false, false, "1.0", needTwo},
        {"a zero value on an axis of No Change", {a, b}, 3, false, true, "0", zero},
        {"a value that is no number", {a, b}, 3, false, true, "x", zero},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        KyMessageService::clearRequests();
        selectOnly(k.selection);
        choose(0, k.x);
        setCheck(0, k.xGrid);
        setCheck(1, k.yGrid);
        value(1)->setText(QLatin1String(k.yValue));
        script("Align.onApply()");
        EXPECT_EQ(warnings(), QStringList{k.warning});
        EXPECT_EQ(b->getWSPos(), KyVec3(33, 0, 0));
    }
}

TEST_F(KyAlignPaneCase, WithoutAPaneTheActionsOnlyWarn)
{
    // A core without interface has no pane manager, so neither action finds a pane.
    KyAlignAction align;
    KyAPResetAction reset;
    const struct
    {
        KyAction* action;
        const char* name;
    } cases[] = {{&align, "KyAlignAction"}, {&reset, "KyAPResetAction"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        KyMessageCatcher catcher;
        k.action->trigger();
        EXPECT_TRUE(catcher.hasWarning(
            QStringLiteral("No KyAlignPane instance found in %1::executeAction()").arg(QLatin1String(k.name))))
            << catcher.all().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(KyMessageService::requests().isEmpty());
    }
}

TEST(KyAlignPanePlugin, ACoreLoadsItWithItsDescriptionAndFactoriesInOrder)
{
    EXPECT_EQ(kyExportedFunctions(QString::fromUtf8(KY_ALIGNPANE_PLUGIN)),
              (QStringList{QStringLiteral("getPluginDefinition"), QStringLiteral("getSDKVersion")}));
    kyAlignInstallPlugin();
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    ASSERT_EQ(core->getNumPlugins(), 1);
    KyPlugin* plugin = core->getPlugin(0);
    EXPECT_EQ(plugin->getName(), QStringLiteral("Ordonne"));
    EXPECT_EQ(plugin->getVersionString(), QStringLiteral("1.3.0.1"));
    EXPECT_EQ(plugin->getDescription(), QStringLiteral("Product Page<br><a href=\"%1/OrdonnelREADME.htm\">Product ReadMe</a>")
                                            .arg(kyApp->getDocumentationPath().toHtmlEscaped()));
    const QString listing = KyAppTest::pluginListing(QStringLiteral("Ordonne"));
    EXPECT_TRUE(listing.contains(QStringLiteral("1.3.0.1"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("Product Page\nProduct ReadMe"))) << listing.toStdString();
    const struct
    {
        const char* className;
        const char* id;
        const char* base;
    } expected[] = {
        {"KyAlignPane", "1053F4A6-2413-4c34-BF1D-813D1A6AC986", "KyPane"},
        {"KyAlignPaneAction", "F64A315A-B2FB-4ad7-8FA2-EC5BC01B84E3", "KyPaneAction"},
        {"KyAlignAction", "78742CE4-98C4-4bb4-BD3A-A85A45D6DB3D", "KyAction"},
        {"KyAPResetAction", "21855A89-80A2-409c-AA66-1C13DEFC776C", "KyAction"},
    };
    QList<const KyClassFactory*> factories;
    for (QListIterator<KyClassFactory*> it = plugin->getFactories(); it.hasNext();)
        factories.append(it.next());
    ASSERT_EQ(factories.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].className);
        EXPECT_STREQ(factories.at(i)->className(), expected[i].className);
        EXPECT_EQ(factories.at(i)->classID(), KyGUID::fromString(QLatin1String(expected[i].id)));
        EXPECT_TRUE(factories.at(i)->inherits(expected[i].base));
        EXPECT_EQ(factories.at(i)->createInstance(QJSValueList{QJSValue(1)}), nullptr);
    }
    std::unique_ptr<QObject> action(factories.at(2)->createInstance());
    auto* align = qobject_cast<KyAction*>(action.get());
    ASSERT_NE(align, nullptr);
    EXPECT_EQ(align->text(), QStringLiteral("Align Selected Nodes"));
    EXPECT_EQ(align->getDescription(), QStringLiteral("Align Selected Nodes"));
    EXPECT_EQ(align->getActionGroup(), QStringLiteral("Align"));
    std::unique_ptr<QObject> reset(factories.at(3)->createInstance());
    EXPECT_EQ(qobject_cast<KyAction*>(reset.get())->text(), QStringLiteral("Reset Options"));
    EXPECT_EQ(qobject_cast<KyAction*>(reset.get())->getDescription(), QStringLiteral("Reset Options in the Align Tab"));
}

TEST(KyAlignPanePlugin, TheResetActionResetsTheMainWindowsPane)
{
    kyAlignInstallPlugin();
    bool ran = false;
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        KyMainWindow* window = kyApp->getInterface();
        ASSERT_NE(window, nullptr);
        // The plug-in's own classes, which the test's copies cannot cast to: found by name.
        KyPane* pane = window->getPaneMgr()->findPane("KyAlignPane");
        ASSERT_NE(pane, nullptr);
        QComboBox* x = nullptr;
        for (QComboBox* box : pane->findChildren<QComboBox*>()) {
            if (QLatin1String(box->metaObject()->className()) == QLatin1String("KyXalignBox"))
                x = box;
        }
        ASSERT_NE(x, nullptr);
        x->setCurrentIndex(4);
        pane->findChildren<QLineEdit*>().at(0)->setText(QStringLiteral("3"));
        KyAction* reset = window->getActionMgr()->findAction(QStringLiteral("KyAPResetAction"));
        ASSERT_NE(reset, nullptr);
        reset->trigger();
        EXPECT_EQ(x->currentIndex(), 0);
        EXPECT_EQ(pane->findChildren<QLineEdit*>().at(0)->text(), QStringLiteral("1.0"));
        // The align action runs the pane's own apply, which warns of the missing option.
        KyMessageService::clearRequests();
        KyAction* align = window->getActionMgr()->findAction(QStringLiteral("KyAlignAction"));
        ASSERT_NE(align, nullptr);
        align->trigger();
        ASSERT_EQ(KyMessageService::requests().size(), 1);
        EXPECT_EQ(KyMessageService::requests().at(0).text,
                  QStringLiteral("This action requires an Align Option to be chosen in the Align tab."));
    }));
    EXPECT_TRUE(ran);
}
