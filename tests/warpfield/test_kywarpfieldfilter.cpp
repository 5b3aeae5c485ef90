// The Warpfield preset: what the filter collects, the text it writes, and the presets run on a
// real scene in the script engine.
#include "kyapptestcore.h"
#include "kytesthome.h"
#include "kytestprogram.h"

#include "kywarpfieldfilter.h"
#include "kywarpfieldparts.h"
#include "kywarpfieldsettings.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "base/kynaturalspline.h"
#include "base/kyundostack.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "general/kyscript.h"
#include "properties/kycolorproperty.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kywarpfield.h"
#include "rigging/kywarpfieldbase.h"
#include "rigging/kywarpfieldmodifier.h"
#include "rigging/kywarpfieldzone.h"

#include <QtCore/QFile>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The collection step, which the save framework runs before the write.
class KyCollectingFilter : public KyWarpFieldFilter
{
public:
    using KyWarpFieldFilter::getPreIOErrorString;
};

// Each test gets a fresh fixture with its own application core, no recorded message requests and
// all three save settings on. The helpers build a scene, select in it and turn the selection into
// preset text. The tests then compare that text, check its syntax, or clear the scene and run it,
// looking for the same deformer again.
class KyWarpFieldFilterCase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a core
        // that did not start.
        ASSERT_TRUE(core.init());
        KyMessageService::clearRequests();
        setSettings(true, true, true);
    }

    // Stores the three choices where the filter picks them up, so a call takes effect for the next
    // preset() and needs no filter object.
    static void setSettings(bool saveAll, bool saveAllConformers, bool saveCurFrame)
    {
        KyWarpFieldSettings settings;
        settings.saveAll = saveAll;
        settings.saveAllConformers = saveAllConformers;
        settings.saveCurFrame = saveCurFrame;
        settings.write();
    }

    // Without a parent this makes a plain node, with one it makes a KyBone and hangs it under the
    // parent before the scene gets it. The object matters: a deformer's modifiers are looked up on
    // the node's object, so a node that is to be deformed needs one.
    static KyNode* addProp(const QString& name, KyNode* parent = nullptr)
    {
        auto* node = parent ? static_cast<KyNode*>(new KyBone) : new KyNode;
        // The call goes through KyBase because its setName is the one that takes a QString.
        static_cast<KyBase*>(node)->setName(name);
        node->setObject(new KyObject);
        if (parent)
            parent->addNodeChild(node);
        kyScene->addNode(node);
        return node;
    }

    // A deformer with its base and zone made by applying it to node.
    static KyWarpField* addField(const QString& name, KyNode* node)
    {
        auto* field = new KyWarpField;
        static_cast<KyBase*>(field)->setName(name);
        kyScene->addNode(field);
        field->applyToNode(node);
        return field;
    }

    // Selecting a node adds to the selection, so everything is deselected first. Passing null
    // leaves nothing selected.
    static void selectOnly(KyNode* node)
    {
        kyScene->selectAllNodes(false);
        if (node)
            node->select(true);
    }

    // The preset of the selection, or the pre-IO refusal.
    static QString preset(QString* refusal = nullptr)
    {
        KyCollectingFilter filter;
        // The error check is also the step that collects the deformers, so it has to run before
        // buildScript on the same filter. A new filter for each call keeps earlier collections
        // out.
        const QString error = filter.getPreIOErrorString();
        if (refusal)
            *refusal = error;
        // After a refusal the text is empty, so a caller that expects content fails on its
        // comparison.
        return error.isEmpty() ? filter.buildScript() : QString();
    }

    // Writes the code to a file and has its syntax checked by an outside program. An empty result
    // means it parsed. A failed write returns a text of its own, so it cannot pass for success.
    // Each call overwrites the same file.
    static QString nodeCheck(const QString& code)
    {
        const QString path = KyTestHome::path() + QStringLiteral("/preset.ks");
        if (!KyTestHome::writeFile(path, code.toUtf8()))
            return QStringLiteral("no file");
        return KyTestProgram::nodeCheck(path);
    }

    // Runs the code in the script engine. A failure is recorded here with the engine's message,
    // and the result lets the caller stop with ASSERT_TRUE.
    static bool run(const QString& code)
    {
        KyScript script;
        script.addCode(code);
        const bool ok = script.execute();
        EXPECT_TRUE(ok) << script.errorMessage().toStdString();
        return ok;
    }

    // As a member of the fixture the core outlives the test body, so scene and undo stack stay
    // usable to its end.
    KyAppTestCore core;
};

} // namespace

TEST_F(KyWarpFieldFilterCase, ADeformerOnOnePropWritesOneCreationBlockInsideOneHold)
{
    KyNode* prop = addProp(QStringLiteral("Prop"));
    KyWarpField* field = addField(QStringLiteral("Bend"), prop);
    selectOnly(field);
    const QString text = preset();
    // The block is compared as one piece because its order counts: parts are created and linked,
    // added to the scene, named, placed under the node, and only then applied. The names of base
    // and zone are the defaults derived from the deformer: Bend gives Bend_Base and Bend_Field.
    const QString creation = QStringLiteral(
        "\tbase = new KyWarpFieldBase;\n\tzone = new KyWarpFieldZone;\n\twarpfield = new KyWarpField;\n"
        "\twarpfield.setBase( base );\n\twarpfield.setZone( zone );\n\tbase.addNodeChild( warpfield );\n"
        "\tScene.addNode( base );\n\tScene.addNode( warpfield );\n\tScene.addNode( zone );\n"
        "\twarpfield.setName( \"Bend\" );\n\tbase.setName( \"Bend_Base\" );\n\tzone.setName( \"Bend_Field\" );\n"
        "\tnode.addNodeChild( base, true );\n\tnode.addNodeChild( zone, true );\n\twarpfield.applyToNode( node );\n"
        "\ttarget.setComponent( base );\n");
    const QString fragments[] = {
        QStringLiteral("function WarpFieldTarget() {\n\tvar m_figure;\n\tvar m_conformers = [];\n\tvar m_node;\n"
                       "\tvar m_component;\n\tfunction setTarget( figure ){"),
        QStringLiteral("var warpfield;\nvar base;\nvar zone;\nvar node;\nvar bone;\nvar target = new WarpFieldTarget();\n"
                       "node = Scene.getPrimarySelection();\nif( node != undefined ){\n\tUndoStack.beginHold();\n"),
        creation,
        QStringLiteral("\ttarget.setComponent( warpfield );\n"),
        QStringLiteral("\ttarget.setComponent( zone );\n"),
        QStringLiteral("\tUndoStack.accept( \"WarpField Preset\" );\n}\nelse\n\tMessageBox.warning( \"This action requires an "
                       "item within the scene to be selected.\", \"Selection Error\", \"OK\", \"\" );\n"),
    };
    // Each search starts where the previous fragment was found, so the fragments must appear in
    // this order. A miss yields -1 and std::max leaves the position alone: after a hit at 900 and
    // a miss, the next search still starts at 900, and each missing fragment is reported by
    // itself.
    int from = 0;
    for (const QString& fragment : fragments) {
        const int at = text.indexOf(fragment, from);
        EXPECT_GE(at, from) << fragment.toStdString() << "\n---\n" << text.toStdString();
        from = std::max(at, from);
    }
    // The semicolon is part of the pattern so that KyWarpFieldBase and KyWarpFieldZone are not
    // counted.
    EXPECT_EQ(text.count(QStringLiteral("new KyWarpField;")), 1);
    // The warning for an empty selection is the last statement, so nothing runs after the if and
    // else.
    EXPECT_TRUE(text.endsWith(QStringLiteral("\"OK\", \"\" );\n")));
    EXPECT_EQ(nodeCheck(text).toStdString(), std::string());
}

TEST_F(KyWarpFieldFilterCase, AFigureWithSaveAllOffWritesTheFramingButNoDeformer)
{
    auto* figure = new KySkeleton;
    static_cast<KyBase*>(figure)->setName(QStringLiteral("Figure"));
    kyScene->addNode(figure);
    KyNode* hip = addProp(QStringLiteral("hip"), figure);
    addField(QStringLiteral("Bend"), hip);
    // With SaveAll off only deformers chosen by name would be written, and none is chosen here, so
    // the result is a valid preset with an empty middle.
    setSettings(false, true, true);
    selectOnly(figure);
    const QString text = preset();
    EXPECT_TRUE(text.startsWith(QStringLiteral("function WarpFieldTarget() {")));
    // setTarget is followed directly by accept in this text, which shows that no deformer line was
    // written between them.
    EXPECT_TRUE(text.contains(QStringLiteral(
        "var skeleton;\nnode = Scene.getPrimarySelection();\nif( node != undefined )\n\tskeleton = node.getSkeleton();\n"
        "if( node != undefined && skeleton != undefined ){\n\tUndoStack.beginHold();\n\ttarget.setTarget( skeleton );\n"
        "\tUndoStack.accept( \"WarpField Preset\" );\n}\nelse\n\tMessageBox.warning( \"This action requires a figure within the "
        "scene to be selected.\", \"Selection Error\", \"OK\", \"\" );\n")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("new KyWarpField;")));
    EXPECT_EQ(nodeCheck(text).toStdString(), std::string());

    // With SaveAll the bone's deformer is written, applied to the bone of that name.
    setSettings(true, true, true);
    // Scene and selection are the same as before, so the added lines come from the changed setting
    // alone.
    const QString all = preset();
    EXPECT_TRUE(all.contains(QStringLiteral("\tbone = target.findBone( \"hip\" );\n\tif( bone != undefined )\n"
                                            "\t\twarpfield.applyToNode( bone );\n")))
        << all.toStdString();
    EXPECT_EQ(nodeCheck(all).toStdString(), std::string());
}

// A key list is a flat run of time and value pairs, the text that goes between the brackets of a
// setPropertyKeys call. The cases cover a property without keys, one with several, colours, and
// floats that are not finite.
TEST_F(KyWarpFieldFilterCase, KeyListsCarryDefaultsKeysAndEachKeysOwnColour)
{
    // A property without keys is still written as one pair, its default at time 0, so 0.25 becomes
    // "0, 0.25".
    KyFloatProperty unkeyed(QStringLiteral("a"), true, false, 0.25f);
    KyFloatProperty keyed(QStringLiteral("b"), true, false, 0.0f);
    keyed.setValue(0, 0.5f);
    keyed.setValue(4800, 1.0f);
    KyColorProperty colour(QStringLiteral("c"), true, false, QColor(255, 128, 0));
    KyColorProperty animated(QStringLiteral("d"), true, false, QColor(0, 0, 0));
    // The two keys differ from each other and from the black default, so a list that repeated one
    // colour for every key would not match.
    animated.setColorValue(0, QColor(255, 0, 0));
    animated.setColorValue(4800, QColor(0, 0, 255));
    // Not-a-number and infinity must be spelled as the script language spells them, NaN and
    // -Infinity, or the preset would name an undefined variable.
    KyFloatProperty odd(QStringLiteral("e"), true, false, std::numeric_limits<float>::quiet_NaN());
    KyFloatProperty huge(QStringLiteral("f"), true, false, 0.0f);
    huge.setValue(0, -std::numeric_limits<float>::infinity());
    const struct
    {
        const KyNumericProperty* property;
        const char* list;
    } cases[] = {
        {&unkeyed, "0, 0.25"},
        {&keyed, "0, 0.5, 4800, 1"},
        {&colour, "0, new Color( 255, 128, 0 )"},
        {&animated, "0, new Color( 255, 0, 0 ), 4800, new Color( 0, 0, 255 )"},
        {&odd, "0, NaN"},
        {&huge, "0, -Infinity"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KyWarpFieldFilter::keyList(c.property), QLatin1String(c.list)) << c.list;
}

TEST_F(KyWarpFieldFilterCase, SplinePointsAndTheFrameFormFollowTheSettings)
{
    KyNode* prop = addProp(QStringLiteral("Prop"));
    KyWarpField* field = addField(QStringLiteral("Bend"), prop);
    KyNaturalSpline* spline = field->getZone()->getSpline();
    // The curve is emptied first so that the points in the preset are the ones inserted here.
    spline->clear();
    spline->insertPoint(0.0f, 0.0f);
    spline->insertPoint(0.5f, 1.0f);
    spline->insertPoint(1.0f, 0.0f);
    // The prop is selected and not the deformer, so the filter has to find the deformer through
    // the item it acts on.
    selectOnly(prop);
    const QString current = preset();
    // Numbers are written in their shortest form, so 1.0f appears as 1.
    EXPECT_TRUE(current.contains(QStringLiteral("\tzone.getSpline().insertPoint( 0.5, 1 );\n")));
    EXPECT_FALSE(current.contains(QStringLiteral("var m_nStartTime")));
    EXPECT_TRUE(current.contains(QStringLiteral("\t\toProperty.deleteAllKeys();\n")));
    // The last argument picks between two forms of the key code. The current-frame form deletes
    // the existing keys first, the animated form keeps them and adds the scene time to each key
    // time.
    setSettings(true, true, false);
    const QString animated = preset();
    EXPECT_TRUE(animated.contains(QStringLiteral("\tvar m_nStartTime = Scene.getTime();\n")));
    EXPECT_TRUE(animated.contains(QStringLiteral("oProperty.setValue( aKeys[i] + m_nStartTime, aKeys[i + 1] );")));
    EXPECT_FALSE(animated.contains(QStringLiteral("deleteAllKeys")));
    EXPECT_EQ(nodeCheck(current).toStdString(), std::string());
    EXPECT_EQ(nodeCheck(animated).toStdString(), std::string());
}

TEST_F(KyWarpFieldFilterCase, NothingToSaveIsRefusedAndNothingIsWritten)
{
    addProp(QStringLiteral("Bare"));
    const QString path = KyTestHome::path() + QStringLiteral("/none");
    // The cast gives both entries the type KyNode*, without which the braced list has no common
    // element type. The two rounds cover no selection at all and a selected prop that has no
    // deformer.
    for (KyNode* selection : {static_cast<KyNode*>(nullptr), kyScene->findNode(QStringLiteral("Bare"))}) {
        selectOnly(selection);
        QString refusal;
        preset(&refusal);
        EXPECT_EQ(refusal, QStringLiteral("Please select a WarpField or an item that has WarpFields before saving."));
        // This filter is new and the test has not run its collection step, so writeFile has to
        // notice by itself that there is nothing to save. Zero would mean success.
        KyWarpFieldFilter filter;
        EXPECT_NE(filter.writeFile(path, KyScript::TextScriptFile, KyFileIOSettings()), 0u);
        EXPECT_FALSE(QFile::exists(path + QStringLiteral(".ks")));
    }
}

TEST_F(KyWarpFieldFilterCase, APropPresetRecreatesTheDeformerOnAnotherPropAsOneUndoStep)
{
    KyNode* prop = addProp(QStringLiteral("Prop"));
    KyWarpField* field = addField(QStringLiteral("Bend"), prop);
    // The point is added to the curve's default points, so its index after the round trip is not
    // fixed and the check further down searches by value.
    field->getZone()->getSpline()->insertPoint(0.25f, 0.75f);
    field->getXPosControl()->setValue(0, 0.125f);
    selectOnly(field);
    const QString text = preset();
    // With the source gone, a node named Bend found after the run can only be one the preset made.
    kyScene->clear();
    KyNode* other = addProp(QStringLiteral("Other"));
    other->setWSPos(KyVec3(3, 0, 0));
    selectOnly(other);
    ASSERT_TRUE(run(text));
    // The caption is the text the script passes to UndoStack.accept when it closes its hold.
    EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("WarpField Preset"));
    auto* made = qobject_cast<KyWarpField*>(kyScene->findNode(QStringLiteral("Bend")));
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->getZone(), nullptr);
    EXPECT_EQ(made->getZone()->objectName(), QStringLiteral("Bend_Field"));
    EXPECT_EQ(made->getBase()->objectName(), QStringLiteral("Bend_Base"));
    EXPECT_EQ(made->getBase()->getNodeParent(), other);
    EXPECT_EQ(made->getZone()->getNodeParent(), other);
    EXPECT_FLOAT_EQ(made->getXPosControl()->getValue(), 0.125f);
    bool hasPoint = false;
    const KyNaturalSpline* spline = made->getZone()->getSpline();
    for (int i = 0; i < spline->getNumPoints(); ++i)
        hasPoint = hasPoint || (std::fabs(spline->getX(i) - 0.25) < 1e-6 && std::fabs(spline->getY(i) - 0.75) < 1e-6);
    EXPECT_TRUE(hasPoint);
    EXPECT_EQ(KyWarpFieldParts::modifiers(other->getObject()).size(), 1);
    // The script does all its work inside one hold, so a single undo is enough to take the
    // deformer out again.
    kyUndoStack->undo();
    EXPECT_EQ(kyScene->findNode(QStringLiteral("Bend")), nullptr);
}

// Two transforms agree when they carry the origin and the three unit points to the same places.
static double transformGap(const KyMatrix3& a, const KyMatrix3& b)
{
    // A transform of this kind is fixed by where it sends the origin and the three unit points, so
    // comparing four points compares the whole. The result is the largest distance between the two
    // images, 0 for equal transforms.
    double gap = 0.0;
    for (const KyVec3& point : {KyVec3(0, 0, 0), KyVec3(1, 0, 0), KyVec3(0, 1, 0), KyVec3(0, 0, 1)})
        gap = std::max(gap, double((a * point - b * point).length()));
    return gap;
}

TEST_F(KyWarpFieldFilterCase, APresetPutsBaseAndZoneUnderThePropWhereTheyStoodUnderTheSource)
{
    KyNode* prop = addProp(QStringLiteral("Prop"));
    // The source prop stands away from the origin, so local and world placement differ and a
    // preset that stored world positions would fail.
    prop->getXPosControl()->setValue(0, 2.0f);
    KyWarpField* field = addField(QStringLiteral("Bend"), prop);
    field->getBase()->getYPosControl()->setValue(0, 1.5f);
    field->getBase()->getZRotControl()->setValue(0, 30.0f);
    field->getZone()->getZPosControl()->setValue(0, -0.75f);
    field->getZone()->getScaleControl()->setValue(0, 2.0f);
    // The local transforms are copied before the scene is cleared, because the nodes they come
    // from do not survive that.
    const KyMatrix3 baseLocal = field->getBase()->getLocalTransform();
    const KyMatrix3 zoneLocal = field->getZone()->getLocalTransform();
    selectOnly(field);
    const QString text = preset();
    kyScene->clear();
    KyNode* other = addProp(QStringLiteral("Other"));
    other->getXPosControl()->setValue(0, -4.0f);
    other->getYRotControl()->setValue(0, 90.0f);
    selectOnly(other);
    ASSERT_TRUE(run(text));
    auto* made = qobject_cast<KyWarpField*>(kyScene->findNode(QStringLiteral("Bend")));
    ASSERT_NE(made, nullptr);
    // The moved, turned prop carries base and zone along as they were placed under the saved one.
    const struct {
        const KyNode* node;
        KyMatrix3 local;
    } cases[] = {{made->getBase(), baseLocal}, {made->getZone(), zoneLocal}};
    for (const auto& c : cases) {
        ASSERT_NE(c.node, nullptr);
        SCOPED_TRACE(c.node->objectName().toStdString());
        EXPECT_EQ(c.node->getNodeParent(), other);
        // The product applies the local transform first and the new parent's world transform
        // second.
        EXPECT_LT(transformGap(c.node->getWSTransform(), c.local * other->getWSTransform()), 1e-4);
        // The counter-check: if the parent's move and turn had no effect, the node would stand at
        // its bare local transform and this gap would be near 0.
        EXPECT_GT(transformGap(c.node->getWSTransform(), c.local), 0.5);
    }
}

// The second argument of addNodeChild decides what stays fixed. With true the child keeps its
// place in the world, without it the child keeps its local values and moves with the parent. The
// calls go through a script because presets depend on the script form.
TEST_F(KyWarpFieldFilterCase, AddingAChildInPlaceFromAScriptKeepsItsWorldTransform)
{
    KyNode* parent = addProp(QStringLiteral("Parent"));
    parent->getXPosControl()->setValue(0, 3.0f);
    parent->getYRotControl()->setValue(0, 45.0f);
    const struct {
        const char* call;
        bool keeps;
    } cases[] = {{"parent.addNodeChild( child, true );", true}, {"parent.addNodeChild( child );", false}};
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        // The scene is not cleared between rounds, so each child needs its own name for
        // Scene.findNode to return the right one.
        const QString name = QStringLiteral("Child%1").arg(made++);
        KyNode* child = addProp(name);
        child->getYPosControl()->setValue(0, 1.0f);
        const KyMatrix3 before = child->getWSTransform();
        ASSERT_TRUE(run(QStringLiteral("var parent = Scene.findNode( \"Parent\" );\n"
                                       "var child = Scene.findNode( \"%1\" );\n%2")
                            .arg(name, QLatin1String(c.call))));
        EXPECT_EQ(child->getNodeParent(), parent);
        // One comparison serves both cases. Without the flag the child's origin goes from (0, 1,
        // 0) to (3, 1, 0), a gap of at least 3 and far above the tolerance.
        EXPECT_EQ(transformGap(child->getWSTransform(), before) < 1e-4, c.keeps);
    }
}

TEST_F(KyWarpFieldFilterCase, WithNothingSelectedAPresetWarnsAndChangesNothing)
{
    KyNode* prop = addProp(QStringLiteral("Prop"));
    selectOnly(addField(QStringLiteral("Bend"), prop));
    // The text has to be made while the deformer is still selected. The selection is dropped
    // afterwards, for the run.
    const QString text = preset();
    selectOnly(nullptr);
    const int nodes = kyScene->getNumNodes();
    // Clearing the recorded requests here means that the one counted below comes from this run.
    KyMessageService::clearRequests();
    // A missing selection is a handled case in the script, so execution succeeds and only the
    // message tells the user.
    ASSERT_TRUE(run(text));
    EXPECT_EQ(kyScene->getNumNodes(), nodes);
    ASSERT_EQ(KyMessageService::requests().size(), 1);
    EXPECT_EQ(KyMessageService::requests().at(0).caption, QStringLiteral("Selection Error"));
    EXPECT_EQ(KyMessageService::requests().at(0).text, QStringLiteral("This action requires an item within the scene to be selected."));
}

TEST_F(KyWarpFieldFilterCase, NamesComeBackUnchangedWhateverTheyHold)
{
    // Each name holds something that could break a quoted string: a quote, a backslash, a newline,
    // the Unicode line separator, and a text that would close the string and the call and go on
    // with a statement of its own.
    const QString names[] = {QStringLiteral("quote\"d"), QStringLiteral("back\\slash"), QStringLiteral("two\nlines"),
                             QString::fromUtf8("sep\u2028arator"), QStringLiteral("\" ); App.quit(); //")};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        kyScene->clear();
        KyNode* prop = addProp(QStringLiteral("Prop"));
        KyWarpField* field = addField(name, prop);
        // Base and zone get names that differ from the derived _Base and _Field forms, so their
        // return shows that the names themselves were saved.
        static_cast<KyBase*>(field->getBase())->setName(name + QStringLiteral("B"));
        static_cast<KyBase*>(field->getZone())->setName(name + QStringLiteral("Z"));
        field->addProperty(new KyFloatProperty(name + QStringLiteral("P"), true, false, 0.5f));
        selectOnly(field);
        const QString text = preset();
        // The property has no keys, so its list is the default at time 0. scriptLiteral supplies
        // the quotes as well as the escapes, which is why the pattern has none around %1.
        EXPECT_TRUE(text.contains(QStringLiteral("target.setPropertyKeys( %1, [0, 0.5] );")
                                      .arg(KyApp::scriptLiteral(name + QStringLiteral("P")))));
        EXPECT_EQ(nodeCheck(text).toStdString(), std::string());
        kyScene->clear();
        selectOnly(addProp(QStringLiteral("Other")));
        ASSERT_TRUE(run(text));
        auto* made = qobject_cast<KyWarpField*>(kyScene->findNode(name));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getBase()->objectName(), name + QStringLiteral("B"));
        EXPECT_EQ(made->getZone()->objectName(), name + QStringLiteral("Z"));
    }
}

namespace {

// A figure with the bones hip and chest, each with an object, chest under hip.
KySkeleton* kyAddFigure(const QString& name, KySkeleton* follows = nullptr)
{
    auto* figure = new KySkeleton;
    static_cast<KyBase*>(figure)->setName(name);
    kyScene->addNode(figure);
    // The parent moves down with each round, which puts hip under the figure and chest under hip.
    KyNode* parent = figure;
    for (const char* boneName : {"hip", "chest"}) {
        auto* bone = new KyBone;
        bone->setName(boneName);
        bone->setObject(new KyObject);
        parent->addNodeChild(bone);
        kyScene->addNode(bone);
        parent = bone;
    }
    if (follows)
        figure->setFollowTarget(follows);
    return figure;
}

// Searches one figure's whole tree, since chest is a grandchild. A search through the scene would
// not do: with two figures there are two bones of each name. Returns null if the figure has no
// such bone.
KyNode* kyBone(const KySkeleton* figure, const char* name)
{
    QList<KyNode*> children;
    figure->getNodeChildren(children, true);
    for (KyNode* child : children) {
        if (child->objectName() == QLatin1String(name))
            return child;
    }
    return nullptr;
}

// Returns null when the property is missing and also when it is not a colour, so callers check the
// result before use.
KyColorProperty* kyColorProperty(const KyElement* element, const char* name)
{
    return qobject_cast<KyColorProperty*>(element->findProperty(QLatin1String(name)));
}

} // namespace

TEST_F(KyWarpFieldFilterCase, TheAnimatedFormShiftsEveryKeyByTheTimeThePresetRuns)
{
    setSettings(true, true, false);
    KyNode* prop = addProp(QStringLiteral("Prop"));
    KyWarpField* field = addField(QStringLiteral("Bend"), prop);
    field->getXPosControl()->setValue(0, 0.5f);
    field->getXPosControl()->setValue(4800, 1.0f);
    KyColorProperty* colour = kyColorProperty(field, "ColorMax");
    ASSERT_NE(colour, nullptr);
    colour->setCanAnimate(true);
    // Its default is red already, and a key is set only where the colour changes.
    colour->setColorValue(QColor(0, 0, 0));
    colour->setColorValue(0, QColor(255, 0, 0));
    colour->setColorValue(4800, QColor(0, 0, 255));
    selectOnly(field);
    const QString text = preset();
    // The list is taken now because the property goes away when the scene is cleared.
    const QString keys = KyWarpFieldFilter::keyList(colour);
    EXPECT_EQ(nodeCheck(text).toStdString(), std::string());

    kyScene->clear();
    selectOnly(addProp(QStringLiteral("Other")));
    // The start time must be set before the run, as the script reads it then. Keys saved at 0 and
    // 4800 land at 0 + 960 = 960 and 4800 + 960 = 5760.
    kyScene->setTime(960);
    ASSERT_TRUE(run(text));
    auto* made = qobject_cast<KyWarpField*>(kyScene->findNode(QStringLiteral("Bend")));
    ASSERT_NE(made, nullptr);
    KyFloatProperty* x = made->getXPosControl();
    ASSERT_EQ(x->getNumKeys(), 2);
    EXPECT_EQ(x->getKeyTime(0), 960);
    EXPECT_EQ(x->getKeyTime(1), 5760);
    EXPECT_FLOAT_EQ(float(x->getKeyValue(0)), 0.5f);
    EXPECT_FLOAT_EQ(float(x->getKeyValue(1)), 1.0f);
    // The deformer's colours cannot animate; the preset's own class keys one that can.
    auto* holder = new KyNode;
    holder->setName("Holder");
    kyScene->addNode(holder);
    auto* tint = new KyColorProperty(QStringLiteral("Tint"), true, false, QColor(0, 0, 0));
    holder->addProperty(tint);
    // The text before the first global variable is just the WarpFieldTarget class, so it can be
    // used with other lines and creates no second deformer.
    const QString classPart = text.left(text.indexOf(QStringLiteral("var warpfield;")));
    ASSERT_TRUE(run(classPart + QStringLiteral("var t = new WarpFieldTarget();\nt.setComponent( Scene.findNode( \"Holder\" ) );\n"
                                               "t.setPropertyKeys( \"Tint\", [%1] );\n").arg(keys)));
    ASSERT_EQ(tint->getNumKeys(), 2) << keys.toStdString();
    EXPECT_EQ(tint->getKeyTime(0), 960);
    EXPECT_EQ(tint->getKeyTime(1), 5760);
    // A colour key is read back as a number and converted to a packed colour. Building a QColor
    // from that ignores the alpha bits, so only red, green and blue are compared.
    EXPECT_EQ(QColor(QRgb(quint32(tint->getKeyValue(0)))).rgb(), QColor(255, 0, 0).rgb());
    EXPECT_EQ(QColor(QRgb(quint32(tint->getKeyValue(1)))).rgb(), QColor(0, 0, 255).rgb());
}

TEST_F(KyWarpFieldFilterCase, AFigurePresetFindsTheBonesOfTheSameNameAndTheFiguresThatFollow)
{
    KySkeleton* figure = kyAddFigure(QStringLiteral("A"));
    KySkeleton* clothes = kyAddFigure(QStringLiteral("AClothes"), figure);
    KyWarpField* field = addField(QStringLiteral("Bend"), kyBone(figure, "chest"));
    // One deformer now acts on the same bone of two figures, which is what makes the preset
    // contain an addConformerTarget line.
    field->applyToNode(kyBone(clothes, "chest"));
    selectOnly(figure);
    const QString text = preset();
    EXPECT_TRUE(text.contains(QStringLiteral("\ttarget.addConformerTarget( warpfield, \"chest\" );\n"))) << text.toStdString();
    EXPECT_EQ(nodeCheck(text).toStdString(), std::string());

    kyScene->clear();
    // The figures have new names but the same bone names. Only the main one is selected, so the
    // script must reach the other through the follow relation.
    KySkeleton* second = kyAddFigure(QStringLiteral("B"));
    KySkeleton* follower = kyAddFigure(QStringLiteral("BClothes"), second);
    selectOnly(second);
    ASSERT_TRUE(run(text));
    auto* made = qobject_cast<KyWarpField*>(kyScene->findNode(QStringLiteral("Bend")));
    ASSERT_NE(made, nullptr);
    KyNode* chest = kyBone(second, "chest");
    EXPECT_EQ(made->getBase()->getNodeParent(), chest);
    EXPECT_EQ(made->getZone()->getNodeParent(), chest);
    EXPECT_EQ(KyWarpFieldParts::modifiers(chest->getObject()).size(), 1);
    // The hip has an object too, so an empty list shows that the deformer went to the named bone
    // only.
    EXPECT_TRUE(KyWarpFieldParts::modifiers(kyBone(second, "hip")->getObject()).isEmpty());
    // The follower's own bone of that name gets the deformer.
    const QList<KyWarpFieldModifier*> onFollower = KyWarpFieldParts::modifiers(kyBone(follower, "chest")->getObject());
    ASSERT_EQ(onFollower.size(), 1);
    // The follower shares the deformer made for the main figure and does not get a second one.
    EXPECT_EQ(onFollower.at(0)->getWarpField(), made);
}

TEST_F(KyWarpFieldFilterCase, APresetWithAMappedPropertyRunsToItsEnd)
{
    const QString image = KyTestHome::path() + QStringLiteral("/map.png");
    QImage pixels(4, 4, QImage::Format_RGB32);
    pixels.fill(Qt::gray);
    ASSERT_TRUE(pixels.save(image));
    KyNode* prop = addProp(QStringLiteral("Prop"));
    KyWarpField* field = addField(QStringLiteral("Bend"), prop);
    KyFloatProperty* mapped = field->getXPosControl();
    mapped->setIsMappable(true);
    mapped->setMap(image);
    // Without a loaded map the preset would contain the ordinary setPropertyKeys line, and the
    // test would not reach the case it is about.
    ASSERT_TRUE(mapped->isMapped());
    selectOnly(field);
    const QString text = preset();
    EXPECT_TRUE(text.contains(QStringLiteral("\ttarget.setMappedPropertyKeys( %1, [")
                                  .arg(KyApp::scriptLiteral(mapped->objectName()))))
        << text.toStdString();
    EXPECT_EQ(nodeCheck(text).toStdString(), std::string());
    kyScene->clear();
    selectOnly(addProp(QStringLiteral("Other")));
    ASSERT_TRUE(run(text));
    EXPECT_NE(kyScene->findNode(QStringLiteral("Bend_Field")), nullptr) << "the lines after the mapped one ran";
}

TEST_F(KyWarpFieldFilterCase, ASaveWhereNothingCanBeWrittenReportsItsFailure)
{
    KyNode* prop = addProp(QStringLiteral("Prop"));
    // The selection has a deformer, so the save is not turned down for having nothing to write and
    // gets as far as the file.
    selectOnly(addField(QStringLiteral("Bend"), prop));
    // A folder that cannot exist: its parent is a file.
    const QString blocker = KyTestHome::path() + QStringLiteral("/blocker");
    // A file in the place of a folder stops the write for every user, including one whom folder
    // permissions would not hold back.
    ASSERT_TRUE(KyTestHome::writeFile(blocker, "not a folder"));
    KyWarpFieldFilter filter;
    EXPECT_NE(filter.writeFile(blocker + QStringLiteral("/preset"), KyScript::TextScriptFile, KyFileIOSettings()), 0u);
    EXPECT_EQ(KyTestHome::readFile(blocker), QByteArray("not a folder"));
    // Log lines are buffered, so they are flushed before the file is read.
    kyApp->flushLogBuffer();
    const QString log = QString::fromUtf8(KyTestHome::readFile(KyTestHome::path() + QStringLiteral("/log.txt")));
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to save file: ") + blocker)) << log.toStdString();
}
