// The Warpfield pane: its layout, and its commands as the user runs them from its buttons, with
// the prompts and the list dialog answered through the message service.
#include "kyapptestcore.h"

#include "kynewwarpfielderaction.h"
#include "kywarpfieldpane.h"
#include "kywarpfieldparts.h"
#include "kywarpfieldselectiondlg.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "base/kyundostack.h"
#include "base/kytsharedpointer.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "properties/kyerclink.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kymorph.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"
#include "general/kyscriptengine.h"
#include "rigging/kywarpfield.h"
#include "rigging/kywarpfieldmodifier.h"
#include "style/kystyle.h"

#include <QtCore/QTimer>
#include <QtQml/QJSEngine>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives the pane's commands through its real buttons and reads back what they did. The fixture
// starts a core and a pane for each test; a test then fills the global kyScene, selects nodes,
// queues answers in KyMessageService and clicks. Results are read from three places: the modifiers
// on the nodes' objects, the requests the message service logged, and the count and caption of
// kyUndoStack. Answers must be queued before the click, because prompts open and close inside it.
// The layout test stands apart and makes a core of its own.
class KyWarpFieldPaneCase : public ::testing::Test
{
protected:
    // The core comes first because the pane and kyScene belong to a running application. Requests
    // and answers are static state of the message service, so both are emptied here, or one test's
    // prompts would count in the next. If init fails, googletest skips the test body but still
    // runs TearDown, where resetting a null pane does nothing.
    void SetUp() override
    {
        ASSERT_TRUE(core.init());
        pane = std::make_unique<KyWarpFieldPane>();
        KyMessageService::clearRequests();
        KyMessageService::clearAnswers();
    }
    // Drops answers that a test queued but did not use up, then destroys the pane while the core
    // is still alive.
    void TearDown() override
    {
        KyMessageService::clearAnswers();
        pane.reset();
    }

    // click() returns only after the connected slots have run, so a caller can check the scene on
    // its next line. The fatal assertion leaves this helper only: with a wrong name the failure is
    // reported and the calling test goes on.
    void click(const char* name) const
    {
        auto* button = pane->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }

    // The empty KyObject matters: modifiers hang on the object, and a node without one is refused
    // by the create command as having no geometry.
    static KyNode* addProp(const char* name)
    {
        auto* node = new KyNode;
        node->setName(name);
        node->setObject(new KyObject);
        kyScene->addNode(node);
        return node;
    }

    // The field is a scene node of its own and deforms nothing until a KyWarpFieldModifier on some
    // object refers to it, through applyToNode or one of the commands.
    static KyWarpField* addField(const char* name)
    {
        auto* field = new KyWarpField;
        field->setName(name);
        kyScene->addNode(field);
        return field;
    }

    // Deselects everything first, since select(true) adds to the selection. An empty list
    // therefore leaves nothing selected.
    static void selectOnly(std::initializer_list<KyNode*> nodes)
    {
        kyScene->selectAllNodes(false);
        for (KyNode* n : nodes)
            n->select(true);
    }

    // Names the field behind each warp modifier, in stack order. A modifier bound to no field
    // gives a null QString, so it still takes its place in the list; null and empty strings
    // compare equal in Qt.
    static QStringList fieldsOn(const KyNode* node)
    {
        QStringList names;
        for (const KyWarpFieldModifier* m : KyWarpFieldParts::modifiers(node->getObject()))
            names << (m->getWarpField() ? m->getWarpField()->objectName() : QString());
        return names;
    }

    // Joins caption and text of each logged request in the order asked. Comparing the whole list
    // checks the number of prompts as well as their wording.
    static QStringList messages()
    {
        QStringList out;
        for (const KyMessageService::Request& r : KyMessageService::requests())
            out << r.caption + QStringLiteral(": ") + r.text;
        return out;
    }

    // Declared before the pane: members are destroyed in reverse order, so the pane goes first
    // even where TearDown has not reset it.
    KyAppTestCore core;
    std::unique_ptr<KyWarpFieldPane> pane;
};

} // namespace

// With an interface, so that the style answers its own margins and button heights.
TEST(KyWarpFieldPaneLayout, ButtonsAndGroupStandInTheirRowsAfterAResizeAShowAndARefresh)
{
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.init());
    auto pane = std::make_unique<KyWarpFieldPane>();
    EXPECT_EQ(pane->sizeHint(), QSize(260, 220));
    EXPECT_EQ(pane->minimumSize(), QSize(200, 220));
    // Both metrics are asked of the style for this very pane and must be positive, since with zero
    // margins or heights the rows would coincide and the comparison below would prove little.
    const int m = KyStyle::metric(KyStyle::GeneralMargin, pane.get());
    const int h = KyStyle::metric(KyStyle::ButtonHeight, pane.get());
    ASSERT_GT(m, 0);
    ASSERT_GT(h, 0);
    // Row i lies below i + 1 margins and i buttons, and spans the pane's width less one margin on
    // each side. With m = 5 and h = 20, the third button (i = 2) stands at y = 3 * 5 + 2 * 20 =
    // 55. The width is read at each call, so the same formula holds after every change of size.
    const auto expect = [&](const char* when) {
        SCOPED_TRACE(when);
        const int w = pane->width() - 2 * m;
        const char* names[] = {"WarpFieldNew", "WarpFieldAddNode", "WarpFieldRemoveNode", "WarpFieldRemoveAll",
                               "WarpFieldEditSpline"};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(pane->findChild<QWidget*>(QLatin1String(names[i]))->geometry(),
                      QRect(m, (i + 1) * m + i * h, w, h))
                << names[i];
        // The group follows the five buttons: with m = 5 and h = 20 it starts at y = 6 * 5 + 5 *
        // 20 = 130 and is 80 high.
        EXPECT_EQ(pane->findChild<QGroupBox*>(QStringLiteral("WarpFieldMorphSpawn"))->geometry(),
                  QRect(m, 6 * m + 5 * h, w, 4 * h));
    };
    pane->show();
    expect("show");
    pane->resize(333, 400);
    expect("resize");
    // 287 is above the minimum width of 200, so the size is taken as given. A visible widget
    // already gets a resize event from this call; the refresh after it must leave the rows where
    // they belong.
    pane->setGeometry(0, 0, 287, 400);
    pane->refresh();
    expect("refresh");
}

TEST_F(KyWarpFieldPaneCase, CreateProposesTheFirstFreeNameAndAppliesOneDeformerToEverySelectedNode)
{
    // The proposal is the lowest number from 1 up that no node bears: with 1 and 2 taken it is 3,
    // with only 2 taken the gap at 1 is used. The taken names sit on plain nodes, so the search
    // goes by name and not by type.
    const struct
    {
        std::initializer_list<const char*> existing;
        const char* proposal;
    } cases[] = {{{"Warpfielder_1", "Warpfielder_2"}, "Warpfielder_3"}, {{"Warpfielder_2"}, "Warpfielder_1"}};
    for (const auto& c : cases) {
        // Without this, Warpfielder_1 from the first case would still be taken, the second
        // proposal would be Warpfielder_3, and findNode could return the earlier Bender.
        kyScene->clear();
        for (const char* name : c.existing)
            addProp(name);
        // The light has no object. Selected together with the prop it must not bring up a warning:
        // one suitable node is enough, and the name prompt stays the only request.
        KyNode* light = new KyNode;
        light->setName("Light");
        kyScene->addNode(light);
        KyNode* prop = addProp("Prop");
        selectOnly({light, prop});
        KyMessageService::clearRequests();
        // Differs from the proposal, so the field found below got its name from the answer and not
        // from the default text.
        KyMessageService::queueTextAnswer(QStringLiteral("Bender"));
        // Taken just before the click, so the difference is the command's alone: making the field
        // and applying it must form one undo item.
        const int steps = kyUndoStack->getNumUndoItems();
        click("WarpFieldNew");
        ASSERT_EQ(KyMessageService::requests().size(), 1);
        const KyMessageService::Request ask = KyMessageService::requests().at(0);
        EXPECT_EQ(ask.caption, QStringLiteral("Create a New Warpfielder on Selected Node(s)"));
        EXPECT_EQ(ask.text, QStringLiteral("Enter a unique Warpfielder name:"));
        EXPECT_EQ(ask.defaultText, QLatin1String(c.proposal));
        auto* field = qobject_cast<KyWarpField*>(kyScene->findNode(QStringLiteral("Bender")));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(fieldsOn(prop), QStringList{QStringLiteral("Bender")});
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps + 1);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Spawn Warpfielder"));
    }
    // Cancelled: nothing recorded, nothing made.
    const int steps = kyUndoStack->getNumUndoItems();
    const int nodes = kyScene->getNumNodes();
    // No answer is queued, which the service treats as a cancelled prompt. The light and the prop
    // are still selected, so it is the cancel and not the selection check that stops the command.
    click("WarpFieldNew");
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps);
    EXPECT_EQ(kyScene->getNumNodes(), nodes);
}

TEST_F(KyWarpFieldPaneCase, CommandsWarnWhenTheSelectionDoesNotFit)
{
    KyNode* bare = new KyNode;
    bare->setName("Empty");
    kyScene->addNode(bare);
    KyNode* prop = addProp("Prop");
    const QString item = QStringLiteral("Selection Error: This action requires an item within the scene to be selected.");
    const QString withField = QStringLiteral(
        "Selection Error: This action requires an item within the scene, with a Warpfielder, to be selected.");
    // Each row fails one check: nothing selected, a node without an object, or a prop without a
    // warp modifier. WarpFieldAddNode warns although a prop is selected, because the scene holds
    // no deformer to offer; once some exist, as in the next test, the same button opens its list.
    const struct
    {
        const char* button;
        std::initializer_list<KyNode*> selection;
        QString message;
    } cases[] = {
        {"WarpFieldNew", {}, item},
        {"WarpFieldNew", {bare}, QStringLiteral("Selection Error: This action requires an item within the scene, with "
                                                "geometry, to be selected.")},
        {"WarpFieldAddNode", {prop}, item},
        {"WarpFieldRemoveNode", {prop}, withField},
        {"WarpFieldRemoveAll", {prop}, withField},
        {"WarpFieldEditSpline", {prop},
         QStringLiteral("Selection Error: This action requires a Warpfielder Field within the scene to be selected.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        selectOnly(c.selection);
        KyMessageService::clearRequests();
        const int steps = kyUndoStack->getNumUndoItems();
        click(c.button);
        // Equality with a list of one also rules out a name prompt or dialog after the warning.
        EXPECT_EQ(messages(), QStringList{c.message});
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps);
    }
    // Spawn Morph: nothing selected, then nothing to spawn from.
    selectOnly({});
    KyMessageService::clearRequests();
    // This button is found by its caption. If the caption changed, the loop would click nothing
    // and the message would be absent from the list compared below.
    for (QPushButton* b : pane->findChildren<QPushButton*>()) {
        if (b->text() == QStringLiteral("Spawn Morph..."))
            b->click();
    }
    // The requests are not cleared between the two clicks, so the list compared at the end holds
    // both warnings in order.
    selectOnly({prop});
    for (QPushButton* b : pane->findChildren<QPushButton*>()) {
        if (b->text() == QStringLiteral("Spawn Morph..."))
            b->click();
    }
    EXPECT_EQ(messages(), (QStringList{item, QStringLiteral("No WarpFields on selected nodes!: None of the selected "
                                                            "nodes have a WarpField applied. Nothing to spawn morph from.")}));
}

// One scene is carried through adding, adding again, removing, removing all and refusing. Each
// block relies on the stacks and the selection left by the one before, so the undo at the end of a
// block is also the set-up of the next.
TEST_F(KyWarpFieldPaneCase, AddPutsTheChosenDeformersInFrontOnceAndRemoveTakesThemOffTheSelectionOnly)
{
    KyNode* first = addProp("First");
    KyNode* second = addProp("Second");
    addField("Bend");
    addField("Twist");
    // An unbound modifier already on the first node shows where Add inserts: Bend has to come
    // before it, giving two entries with the empty name last, while the second node ends with Bend
    // alone.
    first->getObject()->addModifier(new KyWarpFieldModifier, 0);
    selectOnly({first, second});

    // The dialog's first row starts chosen; accepting takes it.
    KyMessageService::queueAnswer(1);
    click("WarpFieldAddNode");
    const KyMessageService::Request list = KyMessageService::requests().last();
    EXPECT_EQ(list.kind, KyMessageService::Dialog);
    EXPECT_EQ(list.caption, QStringLiteral("Warpfielder Selection"));
    EXPECT_EQ(fieldsOn(first), (QStringList{QStringLiteral("Bend"), QString()}));
    EXPECT_EQ(fieldsOn(second), QStringList{QStringLiteral("Bend")});
    EXPECT_EQ(first->getObject()->getModifier(0)->objectName(), QStringLiteral("Bend"));
    EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Add Node(s) to Warpfielder(s)"));

    // Again on a node that carries it: nothing added, yet the step is recorded, and undoing it
    // changes neither the stacks nor the selection.
    const int steps = kyUndoStack->getNumUndoItems();
    selectOnly({second});
    KyMessageService::queueAnswer(1);
    click("WarpFieldAddNode");
    EXPECT_EQ(fieldsOn(second), QStringList{QStringLiteral("Bend")});
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps + 1);
    EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Add Node(s) to Warpfielder(s)"));
    // Undo may take back only what its own step did. This step added nothing, so the Bend entries,
    // which belong to the step before, must stay.
    kyUndoStack->undo();
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps);
    EXPECT_EQ(fieldsOn(first), (QStringList{QStringLiteral("Bend"), QString()}));
    EXPECT_EQ(fieldsOn(second), QStringList{QStringLiteral("Bend")});
    EXPECT_EQ(kyScene->getPrimarySelection(), second);
    EXPECT_TRUE(second->isSelected());
    // Running the step again must not put a second Bend on the node.
    kyUndoStack->redo();
    EXPECT_EQ(fieldsOn(second), QStringList{QStringLiteral("Bend")});

    // Remove from the second only; the first keeps its deformer.
    KyMessageService::queueAnswer(1);
    // The second node is still the whole selection after the undo and redo above, and the row
    // accepted here is Bend.
    click("WarpFieldRemoveNode");
    EXPECT_EQ(fieldsOn(second), QStringList{});
    EXPECT_EQ(fieldsOn(first), (QStringList{QStringLiteral("Bend"), QString()}));
    EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Remove Node(s) from Warpfielder(s)"));
    kyUndoStack->undo();
    EXPECT_EQ(fieldsOn(second), QStringList{QStringLiteral("Bend")});

    // Remove All on both, then undo gives each stack back.
    selectOnly({first, second});
    // No answer is queued, as this command takes off every warp modifier without a choice, the
    // unbound one on the first node included.
    click("WarpFieldRemoveAll");
    EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Remove All Warpfielders"));
    EXPECT_EQ(fieldsOn(first), QStringList{});
    EXPECT_EQ(fieldsOn(second), QStringList{});
    kyUndoStack->undo();
    // The order has to come back too: Bend in front, the unbound modifier behind it.
    EXPECT_EQ(fieldsOn(first), (QStringList{QStringLiteral("Bend"), QString()}));
    EXPECT_EQ(fieldsOn(second), QStringList{QStringLiteral("Bend")});

    // A refused dialog records nothing.
    const int before = kyUndoStack->getNumUndoItems();
    // 0 is QDialog::Rejected, against the 1, QDialog::Accepted, used above. Both nodes are
    // selected and carry Bend, so only the refusal keeps the command from recording a step.
    KyMessageService::queueAnswer(0);
    click("WarpFieldRemoveNode");
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), before);
}

TEST_F(KyWarpFieldPaneCase, SpawnMorphAsksAgainWhileTheNameIsTaken)
{
    KyNode* prop = addProp("Prop");
    addField("Bend");
    addField("Bend")->applyToNode(prop);
    ASSERT_FALSE(fieldsOn(prop).isEmpty());
    selectOnly({prop});
    KyMessageService::clearRequests();
    // "Bend" is the modifier's own name, so it is refused; the empty answer then cancels.
    KyMessageService::queueTextAnswer(QStringLiteral("Bend"));
    // One answer serves two prompts: the first takes Bend, the second finds the queue empty and
    // counts as cancelled. The two requests expected below show that the command asked again, put
    // no separate warning in between, and ended on the cancel.
    const int steps = kyUndoStack->getNumUndoItems();
    for (QPushButton* b : pane->findChildren<QPushButton*>()) {
        if (b->text() == QStringLiteral("Spawn Morph..."))
            b->click();
    }
    ASSERT_EQ(KyMessageService::requests().size(), 2);
    for (const KyMessageService::Request& r : KyMessageService::requests()) {
        EXPECT_EQ(r.caption, QStringLiteral("Spawn Morph(s) on Selected Node(s)"));
        EXPECT_EQ(r.text, QStringLiteral("Enter a unique Morph name:"));
    }
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps);
}

TEST_F(KyWarpFieldPaneCase, TheCreateActionRunsTheSameRoutine)
{
    KyNode* prop = addProp("Prop");
    selectOnly({prop});
    KyNewWarpFielderAction action;
    EXPECT_EQ(action.text(), QStringLiteral("New Warpfielder..."));
    EXPECT_EQ(action.getDescription(), QStringLiteral("Create New Warpfielder"));
    // Must be queued before trigger(), which runs the whole routine, prompt included, before it
    // returns. The action needs no pane; it works on the scene's selection.
    KyMessageService::queueTextAnswer(QStringLiteral("FromMenu"));
    action.trigger();
    EXPECT_EQ(fieldsOn(prop), QStringList{QStringLiteral("FromMenu")});
}

TEST_F(KyWarpFieldPaneCase, ScriptsNameObjectsWithSetName)
{
    QJSEngine* js = kyScriptEngine->getInterpreter();
    // The quote is escaped twice, for C++ and for the script: the engine reads "a\"b" and setName
    // receives the three characters a"b. The value of the last expression, n.name, is what
    // evaluate returns; a thrown error would come back as an error value.
    const QJSValue result =
        js->evaluate(QStringLiteral("var n = new KyWarpField; n.setName(\"a\\\"b\"); Scene.addNode(n); n.name"));
    ASSERT_FALSE(result.isError()) << result.toString().toStdString();
    EXPECT_EQ(result.toString(), QStringLiteral("a\"b"));
    EXPECT_NE(kyScene->findNode(QStringLiteral("a\"b")), nullptr);
}

namespace {

// A bone of the figure with a square of four vertices around (x, 0, 0), which a deformer there
// moves.
KyBone* kyAddBoneWithMesh(KySkeleton* figure, const char* name, float x)
{
    KyTSharedPointer<KyPolyMesh> mesh(new KyPolyMesh);
    mesh->beginEdit(false);
    const float uv[2] = {0, 0};
    mesh->getUVs()->appendPnt2Value(uv);
    // The bits of i pick the corner: bit 0 the side in x, bit 1 the side in y. For x = 0 this
    // gives (-0.1, -0.1), (0.1, -0.1), (-0.1, 0.1) and (0.1, 0.1).
    for (int i = 0; i < 4; ++i)
        mesh->addVertex(x + ((i & 1) ? 0.1f : -0.1f), (i & 2) ? 0.1f : -0.1f, 0.0f);
    mesh->startFace();
    // Walks round the border. Taken as 0, 1, 2, 3 the edge from 1 to 2 would cut across the
    // diagonal and the face would cross itself.
    for (int c : {0, 1, 3, 2})
        mesh->addFaceEdge(c, 0);
    mesh->finishFace();
    mesh->finishEdit();
    auto* bone = new KyBone;
    bone->setName(name);
    auto* object = new KyObject;
    auto* shape = new KyPolyShape;
    shape->setPolyMesh(mesh.getPointer());
    object->addShape(shape);
    bone->setObject(object);
    // The bone is hung under the figure as well as added to the scene, since the property its
    // morphs share is expected on the figure.
    figure->addNodeChild(bone);
    kyScene->addNode(bone);
    return bone;
}

} // namespace

TEST_F(KyWarpFieldPaneCase, SpawnMorphOnTwoBonesSharesOneRootPropertyThatDrivesBoth)
{
    auto* figure = new KySkeleton;
    figure->setName("Figure");
    kyScene->addNode(figure);
    KyBone* left = kyAddBoneWithMesh(figure, "left", -0.05f);
    KyBone* right = kyAddBoneWithMesh(figure, "right", 0.05f);
    KyWarpField* field = addField("Push");
    field->applyToNode(left);
    field->applyToNode(right);
    // A zone over both squares, the deformer moved up, each modifier at full strength.
    field->getZone()->getScaleControl()->setValue(0, 3.0f);
    // A field left at rest would give no offset to store in a morph. The squares reach from x =
    // -0.15 to 0.05 and from -0.05 to 0.15, so both lie about the middle of the zone.
    field->getYPosControl()->setValue(0, 0.5f);
    for (KyBone* bone : {left, right}) {
        auto* modifier = qobject_cast<KyWarpFieldModifier*>(bone->getObject()->getModifier(0));
        ASSERT_NE(modifier, nullptr);
        modifier->getValueChannel()->setValue(0, 1.0f);
    }
    selectOnly({left, right});
    // Looked up by type alone, so this relies on the pane's first check box being the one for the
    // root property. It has to be ticked before the click that spawns the morphs.
    pane->findChild<QCheckBox*>()->setChecked(true);
    KyMessageService::queueTextAnswer(QStringLiteral("Bulge"));
    const int steps = kyUndoStack->getNumUndoItems();
    for (QPushButton* b : pane->findChildren<QPushButton*>()) {
        if (b->text() == QStringLiteral("Spawn Morph..."))
            b->click();
    }
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps + 1);
    EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Spawn Morph from Warpfielder(s)"));
    auto* root = qobject_cast<KyFloatProperty*>(figure->findProperty(QStringLiteral("Bulge")));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getPath(), QStringLiteral("/Morphs"));
    EXPECT_FALSE(root->getDisplayAsPercent());
    EXPECT_FLOAT_EQ(root->getDefaultValue(), 0.0f);
    // findProperty returns a single match, so only a count over all properties shows that the two
    // bones did not each add one.
    int properties = 0;
    for (int i = 0; i < figure->getNumProperties(); ++i)
        properties += figure->getProperty(i)->objectName() == QStringLiteral("Bulge") ? 1 : 0;
    EXPECT_EQ(properties, 1);
    std::vector<KyMorph*> morphs;
    for (KyBone* bone : {left, right}) {
        KyMorph* morph = qobject_cast<KyMorph*>(bone->getObject()->findModifier(QStringLiteral("Bulge")));
        // Collected only for the failure message: each modifier as name:class, to show what the
        // bone carries instead of the morph.
        QStringList names;
        for (int i = 0; i < bone->getObject()->getNumModifiers(); ++i)
            names << bone->getObject()->getModifier(i)->objectName() + QStringLiteral(":") + QLatin1String(bone->getObject()->getModifier(i)->metaObject()->className());
        ASSERT_NE(morph, nullptr) << bone->objectName().toStdString() << names.join(QLatin1Char(' ')).toStdString();
        KyFloatProperty* channel = morph->getValueChannel();
        ASSERT_GT(channel->getNumControllers(), 0);
        // The link is expected last in the controller list; a controller appended after it would
        // make this lookup miss it.
        auto* link = qobject_cast<KyERCLink*>(channel->getController(channel->getNumControllers() - 1));
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->objectName(), QStringLiteral("Root Morph Control"));
        EXPECT_EQ(link->getProperty(), root);
        // With scalar 1 and addend 0, a root value v adds v * 1 + 0 to the morph's channel, so the
        // 1 set on the root below must arrive as 1.
        EXPECT_DOUBLE_EQ(link->getScalar(), 1.0);
        EXPECT_DOUBLE_EQ(link->getAddend(), 0.0);
        EXPECT_EQ(link->getType(), KyERCLink::ERCDeltaAdd);
        morphs.push_back(morph);
    }
    // Only the root is set. Each morph can reach 1 through its link alone, which the link's
    // settings by themselves do not prove.
    root->setValue(0, 1.0f);
    for (KyMorph* morph : morphs)
        EXPECT_FLOAT_EQ(float(morph->getValueChannel()->getValue()), 1.0f);
}

TEST_F(KyWarpFieldPaneCase, TheSelectionDialogOffersTheListAndEmptiesTheRowsNotChosen)
{
    QStringList list{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")};
    // These dialogs are built but not run, so the list keeps its three entries for the dialog
    // further down.
    for (bool multi : {true, false}) {
        KyWarpFieldSelectionDlg dialog(nullptr, &list, QStringLiteral("Pick:"), multi);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Warpfielder Selection"));
        EXPECT_EQ(dialog.minimumSize(), QSize(350, 300));
        EXPECT_EQ(dialog.maximumSize(), QSize(350, 300));
        auto* rows = dialog.findChild<QListWidget*>(QStringLiteral("WarpFieldTargets"));
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(rows->count(), 3);
        EXPECT_TRUE(rows->item(0)->isSelected());
        EXPECT_EQ(rows->selectionMode(), multi ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    }
    // The first row is chosen from the start and the third is added to it. On acceptance the
    // dialog writes through the pointer: Two is emptied but keeps its place, so an index still
    // means the same entry as in the list offered. The list must therefore outlive the dialog.
    KyWarpFieldSelectionDlg dialog(nullptr, &list, QStringLiteral("Pick:"), true);
    dialog.findChild<QListWidget*>(QStringLiteral("WarpFieldTargets"))->item(2)->setSelected(true);
    KyMessageService::queueAnswer(1);
    EXPECT_EQ(KyMessageService::execDialog(&dialog), int(QDialog::Accepted));
    EXPECT_EQ(list, (QStringList{QStringLiteral("One"), QString(), QStringLiteral("Three")}));
}

TEST_F(KyWarpFieldPaneCase, CommandsOnEmptyPartsRecordNothingAndDoNotFail)
{
    // A deformer without modifiers, a node whose modifier spawns no morph.
    KyNode* prop = addProp("Prop");
    addField("Lonely");
    KyWarpField* idle = addField("Idle");
    auto* modifier = new KyWarpFieldModifier;
    modifier->setWarpField(idle);
    // The prop carries a warp modifier, but its object has no shape and Idle stands as it was
    // made, so there are no moved vertices to build a morph from.
    prop->getObject()->addModifier(modifier, 0);
    selectOnly({prop});
    const int steps = kyUndoStack->getNumUndoItems();
    KyMessageService::queueTextAnswer(QStringLiteral("Nothing"));
    for (QPushButton* b : pane->findChildren<QPushButton*>()) {
        if (b->text() == QStringLiteral("Spawn Morph..."))
            b->click();
    }
    EXPECT_EQ(prop->getObject()->findModifier(QStringLiteral("Nothing")), nullptr);
    // Unlike adding a deformer twice, a spawn that yields no morph must leave no undo step.
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps);
}

TEST_F(KyWarpFieldPaneCase, AddOffersDeformerLabelsAndRemoveOffersTheirNames)
{
    KyNode* prop = addProp("Prop");
    KyWarpField* field = addField("Bend");
    // Label and name have to differ, or the two lists offered could not be told apart.
    field->setLabel(QStringLiteral("Bend Label"));
    selectOnly({prop});
    // The real dialog, read and accepted as it shows.
    QStringList offered;
    // Runs inside the modal dialog's own event loop, the only place where the open dialog can be
    // read while the click is still waiting for it. Accepting at once keeps the row that is chosen
    // by default.
    const auto readAndAccept = [&offered]() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* rows = dialog->findChild<QListWidget*>(QStringLiteral("WarpFieldTargets"));
        ASSERT_NE(rows, nullptr);
        for (int i = 0; i < rows->count(); ++i)
            offered << rows->item(i)->text();
        dialog->accept();
    };
    // Opens dialogs for real instead of taking queued answers. The switch is static, so it is
    // turned off after the second click, or later tests would wait at their dialogs.
    KyMessageService::setInteractive(true);
    // Started before the click, which does not return until the dialog has closed. A single shot
    // fires once, so the second dialog needs a timer of its own.
    QTimer::singleShot(0, readAndAccept);
    click("WarpFieldAddNode");
    EXPECT_EQ(offered, QStringList{QStringLiteral("Bend Label")});
    offered.clear();
    QTimer::singleShot(0, readAndAccept);
    click("WarpFieldRemoveNode");
    KyMessageService::setInteractive(false);
    EXPECT_EQ(offered, QStringList{QStringLiteral("Bend")});
    // Shows that the name offered leads back to the right modifier, although Add had listed the
    // same deformer under its label.
    EXPECT_TRUE(fieldsOn(prop).isEmpty());
}
