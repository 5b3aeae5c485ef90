// The figure memory commands: which nodes and properties they reach, what each operation does to
// a value, and the one undo step of a run, on a real scene in a core with an interface.
#include "kyactiontest.h"
#include "kyapptestcore.h"
#include "kyprivatexserver.h"

#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"
#include "actions/kypropertiesaction.h"
#include "base/kyundostack.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "properties/kyboolproperty.h"
#include "properties/kycolorproperty.h"
#include "properties/kyenumproperty.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyintproperty.h"
#include "rigging/kymorph.h"
#include "shapes/kypolyshape.h"

#include <QtCore/QHash>
#include <QtCore/QProcess>
#include <QtGui/QColor>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

namespace {

// What the interface must show for one memory command. The class name is both the key for the
// lookup in the action manager and the label printed when a check fails.
struct KyMemoryRow
{
    const char* className;
    const char* text;
    const char* description;
    // Compared with the default shortcut and with the portable text of the active one, so it has
    // to use Qt's portable spelling, such as "Ctrl+Shift+F".
    const char* key;
};

// The order of the rows is part of the tests: the test of all operations walks a second table by
// the same index and stops when the class names differ. It also takes the text from here as the
// expected undo caption, so a new command needs a row at the same place in both tables.
const KyMemoryRow kyMemoryRows[] = {
    {"KyMemorizeFigureAction", "Memorize Figure", "Memorize the Selected Figure", ""},
    {"KyMemorizeFigurePoseAction", "Memorize Figure Pose", "Memorize the Selected Figure's Pose", ""},
    {"KyMemorizeFigureMorphsAction", "Memorize Figure Morphs", "Memorize the Selected Figure's Morphs", ""},
    {"KyMemorizeSelectedItemsAction", "Memorize Selected Items", "Memorize the Selected Item(s)", ""},
    {"KyMemorizeTransformsAction", "Memorize Transforms", "Memorize the Selected Item(s) Transforms", ""},
    {"KyRestoreFigureAction", "Restore Figure", "Restore the Selected Figure", "Ctrl+Shift+F"},
    {"KyRestoreFigurePoseAction", "Restore Figure Pose", "Restore the Selected Figure's Pose", ""},
    {"KyRestoreFigureMorphsAction", "Restore Figure Morphs", "Restore the Selected Figure's Morphs", ""},
    {"KyRestoreSelectedItemsAction", "Restore Selected Items", "Restore the Selected Item(s)", "Ctrl+E"},
    {"KyRestoreTransformsAction", "Restore Transforms", "Restore the Selected Item(s) Transforms", ""},
    {"KyZeroFigureAction", "Zero Figure", "Zero the Selected Figure", ""},
    {"KyZeroFigurePoseAction", "Zero Figure Pose", "Zero the Selected Figure's Pose", ""},
    {"KyZeroFigureMorphsAction", "Zero Figure Morphs", "Zero the Selected Figure's Morphs", ""},
    {"KyZeroSelectedItemsAction", "Zero Selected Items", "Zero the Selected Item(s)", ""},
    {"KyZeroTransformsAction", "Zero Transforms", "Zero the Selected Item(s) Transforms", ""},
    {"KyClearKeysFigureAction", "Clear Figure", "Clear all animation on the Selected Figure", ""},
    {"KyClearKeysFigurePoseAction", "Clear Figure Pose", "Clear all animation for the Selected Figure's Pose", ""},
    {"KyClearKeysFigureMorphsAction", "Clear Figure Morphs", "Clear all animation from the Selected Figure's Morphs", ""},
    {"KyClearKeysSelectedItemsAction", "Clear Selected Items", "Clear all animation from the Selected Item(s)", ""},
    {"KyClearKeysTransformsAction", "Clear Transforms", "Clear all animation from the Selected Item(s) Transforms", ""},
};

// A figure of three bones in a chain, the middle one with an object that carries a shape and a
// morph, and a prop outside the figure; nothing is selected and the undo stack is empty.
struct KyMemoryScene
{
    // The pointers are plain references into the scene built by the constructor; the struct
    // deletes nothing itself.
    KySkeleton* figure = nullptr;
    KyBone* hip = nullptr;
    KyBone* chest = nullptr;
    KyBone* neck = nullptr;
    KyObject* object = nullptr;
    KyPolyShape* shape = nullptr;
    KyMorph* morph = nullptr;
    KyNode* prop = nullptr;

    KyMemoryScene()
    {
        // The scene is global, so nodes left in it from before would otherwise take part in
        // selections and walks.
        kyScene->clear();
        figure = new KySkeleton;
        figure->setObjectName(QStringLiteral("Figure"));
        kyScene->addNode(figure);
        KyNode* parent = figure;
        // The loop runs over the addresses of the three members, so each new bone lands in its own
        // field while the chain is built.
        for (KyBone** bone : {&hip, &chest, &neck}) {
            *bone = new KyBone;
            (*bone)->setParent(figure);
            // Two relations are set up: every bone has the skeleton as its parent object, while
            // the node children form the chain figure, hip, chest, neck. The tests rely on both,
            // since a command on one bone may have to find the whole figure or must leave out the
            // bones below.
            parent->addNodeChild(*bone);
            kyScene->addNode(*bone);
            parent = *bone;
        }
        hip->setObjectName(QStringLiteral("Hip"));
        chest->setObjectName(QStringLiteral("Chest"));
        neck->setObjectName(QStringLiteral("Neck"));

        object = new KyObject;
        shape = new KyPolyShape;
        // Gives the shape a property of its own, so that a scope that includes shapes can be told
        // from one that stops at the node or takes only morphs.
        shape->addProperty(new KyFloatProperty(QStringLiteral("Bulge"), true, true, 0.0f));
        object->addShape(shape);
        morph = new KyMorph;
        morph->setObjectName(QStringLiteral("Smile"));
        object->addModifier(morph);
        chest->setObject(object);

        prop = new KyNode;
        prop->setObjectName(QStringLiteral("Prop"));
        kyScene->addNode(prop);

        // Selection, time and undo stack are reset after the building steps, so nothing these
        // steps may have done to them counts in a test. Tests that look at the number of undo
        // steps clear the stack again after their own setup.
        kyScene->selectAllNodes(false);
        kyScene->setTime(0);
        kyUndoStack->clearAll();
    }
};

// The order is a contract: indexes 0 to 5 are positions and rotations with the neutral value 0,
// indexes 6 to 9 are scales with the neutral value 1. Tests decide by index which neutral value to
// expect, and one compares the list in order with what the transform scope returns.
QList<KyFloatProperty*> kyTransforms(const KyNode* node)
{
    return {node->getXPosControl(), node->getYPosControl(), node->getZPosControl(), node->getXRotControl(),
            node->getYRotControl(), node->getZRotControl(), node->getScaleControl(), node->getXScaleControl(),
            node->getYScaleControl(), node->getZScaleControl()};
}

// Lists only what the element itself holds, in index order. An object, shape or morph attached to
// a node has to be asked separately, which lets the tests put together the expected walk piece by
// piece.
QList<KyProperty*> kyOwnProperties(const KyElement* element)
{
    QList<KyProperty*> list;
    for (int i = 0; i < element->getNumProperties(); ++i)
        list << element->getProperty(i);
    return list;
}

// Wraps the out parameter of the walk under test, starting from an empty list on each call, so
// results can be compared directly.
QList<KyProperty*> kyReached(KyNode* node, KyPropertiesAction::PropertyScope scope)
{
    QList<KyProperty*> list;
    KyPropertiesAction::getProperties(node, scope, list);
    return list;
}

// The function returns void because the fatal assertion needs it. A missing action ends only this
// helper: the failure is recorded, but the calling test goes on.
void kyTrigger(KyActionMgr* mgr, const char* className)
{
    KyAction* action = mgr->findAction(QLatin1String(className));
    ASSERT_NE(action, nullptr) << className;
    action->trigger();
}

} // namespace

// Checks the static side of the commands: that each is registered, belongs to the shared base
// class and carries the expected texts, group and keys. No command is run here.
TEST(KyMemoryActions, CommandsHaveTheirTextsGroupAndKeys)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        for (const KyMemoryRow& row : kyMemoryRows) {
            KyAction* action = mgr->findAction(QLatin1String(row.className));
            // Fatal, because the lines below use the pointer.
            ASSERT_NE(action, nullptr) << row.className;
            EXPECT_TRUE(action->inherits("KyPropertiesAction")) << row.className;
            EXPECT_EQ(action->text(), QLatin1String(row.text)) << row.className;
            EXPECT_EQ(action->getDescription(), QLatin1String(row.description)) << row.className;
            EXPECT_EQ(action->getActionGroup(), QStringLiteral("Parameters")) << row.className;
            EXPECT_EQ(action->getDefaultShortcut(), QLatin1String(row.key)) << row.className;
            // The default shortcut is only a stored text; this checks that the key really in force
            // on the action agrees with it.
            EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText), QLatin1String(row.key)) << row.className;
            EXPECT_FALSE(action->isCheckable()) << row.className;
        }
        KyAction* restore = mgr->findAction(QStringLiteral("KyRestoreFigureAction"));
        // The tool tip is the description followed by the shortcut in brackets, not the shorter
        // menu text.
        EXPECT_EQ(restore->toolTip(), QStringLiteral("Restore the Selected Figure (Ctrl+Shift+F)"));

        // A command outside the table, in another group, with a mnemonic and an ellipsis in its
        // text; its tool tip is built from the description and so shows neither.
        KyAction* customize = mgr->findAction(QStringLiteral("KyCustomizeAction"));
        ASSERT_NE(customize, nullptr);
        EXPECT_EQ(customize->text(), QStringLiteral("&Customize..."));
        EXPECT_EQ(customize->getDescription(), QStringLiteral("Customize the Menus and Toolbars"));
        EXPECT_EQ(customize->getActionGroup(), QStringLiteral("Edit"));
        EXPECT_EQ(customize->getDefaultShortcut(), QStringLiteral("F3"));
        EXPECT_EQ(customize->toolTip(), QStringLiteral("Customize the Menus and Toolbars (F3)"));
        EXPECT_FALSE(customize->isCheckable());
    });
}

namespace {

// The names of the nodes whose probe a command set or cleared, in the order it did.
QStringList& kyProbeJournal()
{
    // One list shared by all probes, so the order across several nodes is kept. It lives as long
    // as the process, so a test has to clear it right before the command it wants to watch.
    static QStringList journal;
    return journal;
}

// A float property of a node's morph group that writes down each value set and each clearing of
// its keys under the node's name: it shows which nodes a command processed, in which order, how
// often.
class KyProbeProperty : public KyFloatProperty
{
public:
    // Keeps the node besides adding the property to it, since the journal needs the name of the
    // node that the probe was made for.
    explicit KyProbeProperty(KyNode* node)
        : KyFloatProperty(QStringLiteral("Probe"), true, true, 0.0f), m_node(node)
    {
        // The path starts with "/Morph", so the probe is reached by the morph scope as well as by
        // the scope of all properties, but not by the transform scope.
        setPath(QStringLiteral("/Morphs/Probe"));
    }
    using KyFloatProperty::setValue;
    // Only the form with one argument, which sets the value at the current time, is overridden
    // here. The using declaration above keeps the other overloads visible, which this override
    // would otherwise hide by name.
    void setValue(float value) override
    {
        // Written before the value is passed on, so a call counts even when it sets the value the
        // property already has.
        kyProbeJournal() << m_node->objectName();
        KyFloatProperty::setValue(value);
    }
    void deleteAllKeys() override
    {
        // Clearing writes the same kind of entry as setting, so one expected list serves for
        // restore, zero and clear alike.
        kyProbeJournal() << m_node->objectName();
        KyFloatProperty::deleteAllKeys();
    }

private:
    // Not owned. The name is read at each call and not stored, so the journal shows the name the
    // node has at that moment.
    KyNode* m_node;
};

// What a command may change of a numeric property: its values at two keyed times, its default, its
// raw value at the current time and its number of keys.
struct KyPropertyState
{
    // Doubles hold both the float and the int values without loss, so one struct serves for both
    // kinds of property.
    double value0 = 0;
    double value160 = 0;
    double defaultValue = 0;
    double raw0 = 0;
    int keys = 0;

    // Compares all five fields exactly, without a tolerance. This works because the expected
    // numbers are copies of values read earlier or exact constants such as 0 and 1, never results
    // of rounding arithmetic.
    bool operator==(const KyPropertyState&) const = default;
    QString text() const
    {
        return QStringLiteral("value %1 / %2, default %3, raw %4, keys %5")
            .arg(value0)
            .arg(value160)
            .arg(defaultValue)
            .arg(raw0)
            .arg(keys);
    }
};

// Takes the snapshot that is compared before a command, after it and after undo. A property that
// is neither float nor int keeps zeros in the four values, so only its number of keys would be
// compared.
KyPropertyState kyState(KyProperty* prop)
{
    KyPropertyState state;
    state.keys = prop->getNumKeys();
    if (auto* f = qobject_cast<KyFloatProperty*>(prop)) {
        state.value0 = f->getValue(0);
        state.value160 = f->getValue(160);
        state.defaultValue = f->getDefaultValue();
        state.raw0 = f->getRawValue(0);
    } else if (auto* i = qobject_cast<KyIntProperty*>(prop)) {
        state.value0 = i->getValue(0);
        state.value160 = i->getValue(160);
        state.defaultValue = i->getDefaultValue();
        state.raw0 = i->getRawValue(0);
    }
    return state;
}

} // namespace

// Runs every command against a model written down in the test. Each round gives all numeric
// properties known values, selects nodes, triggers the command, works out the expected state of
// every property, touched or not, and then undoes the command and compares with the start.
TEST(KyMemoryActions, EveryCommandActsOnItsNodesAndScopeAsOneUndoStepNamedAfterIt)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        KyMemoryScene s;
        // The prop carries one property of each kind, a morph group and a group of the same
        // letters in lower case; the bone with the object a morph group of its own; every node of
        // the figure and the prop a probe.
        auto* shown = new KyBoolProperty(QStringLiteral("Shown"), true, true, false);
        auto* choice = new KyEnumProperty(QStringLiteral("Choice"), true, true);
        // Three items are needed because the setup below gives every int property that is not a
        // bool the value 2, which for the enum is the last item.
        for (const char* item : {"A", "B", "C"})
            choice->addItem(QString::fromLatin1(item));
        auto* tint = new KyColorProperty(QStringLiteral("Tint"), true, true, QColor(10, 20, 30));
        // This name is a special case for the zero commands, which leave its value alone; the
        // property named Count beside it shows that an ordinary int does go to 0.
        auto* level = new KyIntProperty(QStringLiteral("mrmlevel"), true, true, 0);
        auto* count = new KyIntProperty(QStringLiteral("Count"), true, true, 0);
        auto* grin = new KyFloatProperty(QStringLiteral("Grin"), true, true, 0.0f);
        auto* frown = new KyFloatProperty(QStringLiteral("Frown"), true, true, 0.0f);
        for (KyProperty* prop : std::initializer_list<KyProperty*>{shown, choice, tint, level, count, grin, frown})
            s.prop->addProperty(prop);
        grin->setPath(QStringLiteral("/Morphs/Face"));
        // Differs from the group path of Grin in the case of the letter M, so the morph scope must
        // not reach it.
        frown->setPath(QStringLiteral("/morphs"));
        auto* brow = new KyFloatProperty(QStringLiteral("Brow"), true, true, 0.0f);
        s.chest->addProperty(brow);
        // The path is exactly the prefix with nothing after it, the shortest one that the morph
        // scope still accepts.
        brow->setPath(QStringLiteral("/Morph"));
        // Skeleton first, then down the chain. This is also the order in which the probes are
        // expected to be called.
        const QList<KyNode*> figureNodes = {s.figure, s.hip, s.chest, s.neck};
        for (KyNode* node : figureNodes + QList<KyNode*>{s.prop})
            node->addProperty(new KyProbeProperty(node));

        // The elements of each node, and every numeric property of the scene.
        const QHash<KyNode*, QList<KyElement*>> elements = {
            {s.figure, {s.figure}}, {s.hip, {s.hip}},   {s.chest, {s.chest, s.object, s.shape, s.morph}},
            {s.neck, {s.neck}},     {s.prop, {s.prop}},
        };
        QList<KyProperty*> numeric;
        // The hash gives its entries in no defined order, but the list is built once, so each
        // property keeps its index and with it its test values through all rounds. It has to be
        // built after all properties are added.
        for (const QList<KyElement*>& list : elements) {
            for (const KyElement* element : list) {
                for (KyProperty* prop : kyOwnProperties(element)) {
                    // Bool, enum and colour properties come in through the cast to the int
                    // property, their base class.
                    if (qobject_cast<KyFloatProperty*>(prop) || qobject_cast<KyIntProperty*>(prop))
                        numeric << prop;
                }
            }
        }

        // The independent form of the walk: what a scope reaches of one node.
        const auto reach = [&](KyNode* node, KyPropertiesAction::PropertyScope scope) {
            QList<KyProperty*> list;
            // Transforms are named one by one from the node and not searched for by path, so the
            // objects attached to the node play no part in this scope.
            if (scope == KyPropertiesAction::TransformProperties) {
                for (KyFloatProperty* prop : kyTransforms(node))
                    list << prop;
            } else {
                for (const KyElement* element : elements.value(node)) {
                    for (KyProperty* prop : kyOwnProperties(element)) {
                        // The path decides only for the node's own properties. Of the attached
                        // elements the morph scope takes the morph with all its properties,
                        // whatever their path, and leaves out object and shape: Smile's value
                        // channel is reached, the shape's Bulge is not.
                        const bool own = element == node;
                        if (scope == KyPropertiesAction::AllProperties ||
                            (own && prop->getPath().startsWith(QLatin1String("/Morph"))) ||
                            (!own && element == s.morph))
                            list << prop;
                    }
                }
            }
            return list;
        };

        enum Operation { Memorize, Restore, Zero, Clear };
        // The meaning of each command as the test understands it: the operation, whether it takes
        // whole figures or only the selected items, and the scope.
        const struct
        {
            const char* className;
            Operation operation;
            bool figures;
            KyPropertiesAction::PropertyScope scope;
        } rows[] = {
            {"KyMemorizeFigureAction", Memorize, true, KyPropertiesAction::AllProperties},
            {"KyMemorizeFigurePoseAction", Memorize, true, KyPropertiesAction::TransformProperties},
            {"KyMemorizeFigureMorphsAction", Memorize, true, KyPropertiesAction::MorphProperties},
            {"KyMemorizeSelectedItemsAction", Memorize, false, KyPropertiesAction::AllProperties},
            {"KyMemorizeTransformsAction", Memorize, false, KyPropertiesAction::TransformProperties},
            {"KyRestoreFigureAction", Restore, true, KyPropertiesAction::AllProperties},
            {"KyRestoreFigurePoseAction", Restore, true, KyPropertiesAction::TransformProperties},
            {"KyRestoreFigureMorphsAction", Restore, true, KyPropertiesAction::MorphProperties},
            {"KyRestoreSelectedItemsAction", Restore, false, KyPropertiesAction::AllProperties},
            {"KyRestoreTransformsAction", Restore, false, KyPropertiesAction::TransformProperties},
            {"KyZeroFigureAction", Zero, true, KyPropertiesAction::AllProperties},
            {"KyZeroFigurePoseAction", Zero, true, KyPropertiesAction::TransformProperties},
            {"KyZeroFigureMorphsAction", Zero, true, KyPropertiesAction::MorphProperties},
            {"KyZeroSelectedItemsAction", Zero, false, KyPropertiesAction::AllProperties},
            {"KyZeroTransformsAction", Zero, false, KyPropertiesAction::TransformProperties},
            {"KyClearKeysFigureAction", Clear, true, KyPropertiesAction::AllProperties},
            {"KyClearKeysFigurePoseAction", Clear, true, KyPropertiesAction::TransformProperties},
            {"KyClearKeysFigureMorphsAction", Clear, true, KyPropertiesAction::MorphProperties},
            {"KyClearKeysSelectedItemsAction", Clear, false, KyPropertiesAction::AllProperties},
            {"KyClearKeysTransformsAction", Clear, false, KyPropertiesAction::TransformProperties},
        };
        // One index is used for both tables, so different lengths must stop the test before the
        // loop.
        ASSERT_EQ(std::size(rows), std::size(kyMemoryRows));
        for (size_t r = 0; r < std::size(rows); ++r) {
            const auto& row = rows[r];
            SCOPED_TRACE(row.className);
            // Fails at once when the two tables have drifted apart, since the undo caption checked
            // below is read from the other one.
            ASSERT_STREQ(row.className, kyMemoryRows[r].className);

            // Every value off its neutral and its default, keyed at two times.
            kyScene->setTime(0);
            for (qsizetype i = 0; i < numeric.size(); ++i) {
                KyProperty* prop = numeric[i];
                // Removes the keys left from the round before, so that each round starts with just
                // the values set here.
                prop->deleteAllKeys();
                if (auto* f = qobject_cast<KyFloatProperty*>(prop)) {
                    // Each property gets its own numbers, away from the neutral values 0 and 1.
                    // The property with index 3, for instance, has the default 0.603, 0.203 at
                    // time 0 and 0.403 at time 160, so a value written to the wrong property or
                    // time shows up.
                    f->setDefaultValue(0.6f + 0.001f * float(i));
                    f->setValue(0, 0.2f + 0.001f * float(i));
                    f->setValue(160, 0.4f + 0.001f * float(i));
                } else if (auto* n = qobject_cast<KyIntProperty*>(prop)) {
                    // A bool can only hold 0 or 1, so it starts at 0 while its default and its
                    // neutral value are both 1. The other int kinds start at 2 with the default 1
                    // and the neutral value 0, so restoring and zeroing give different results for
                    // them.
                    const bool flag = qobject_cast<KyBoolProperty*>(prop) != nullptr;
                    n->setDefaultValue(1);
                    n->setValue(0, flag ? 0 : 2);
                    n->setValue(160, flag ? 1 : 1);
                }
            }
            // A bone, its parent skeleton and a child bone, and a prop beside them.
            kyScene->selectAllNodes(false);
            // For the figure commands three nodes of the same figure are selected, with a bone
            // before the skeleton, to show that the figure is still processed once and from the
            // top. The hip is left out on purpose and must be reached all the same, and the prop
            // must be ignored.
            const QList<KyNode*> selection =
                row.figures ? QList<KyNode*>{s.chest, s.figure, s.neck, s.prop} : QList<KyNode*>{s.chest, s.prop};
            for (KyNode* node : selection)
                node->select(true);
            QHash<KyProperty*, KyPropertyState> before;
            // Taken after the setup and the selection, so any difference found later comes from
            // the command.
            for (KyProperty* prop : numeric)
                before.insert(prop, kyState(prop));
            // Setting the values may have left undo steps and journal entries; both must be empty
            // for the exact counts below.
            kyUndoStack->clearAll();
            kyProbeJournal().clear();

            kyTrigger(mgr, row.className);

            // Each figure once, skeleton first; selected items in selection order, a bone without
            // the bones below it.
            const QList<KyNode*> processed = row.figures ? figureNodes : QList<KyNode*>{s.chest, s.prop};
            // Keeps the node along with the property, because zeroing has to know which node's
            // controls to look the property up in.
            QHash<KyProperty*, KyNode*> reached;
            QStringList probes;
            for (KyNode* node : processed) {
                for (KyProperty* prop : reach(node, row.scope))
                    reached.insert(prop, node);
                // Memorizing changes the default and sets no value, and the transform scope does
                // not include the morph group, so in these cases the journal must stay empty.
                if (row.operation != Memorize && row.scope != KyPropertiesAction::TransformProperties)
                    probes << node->objectName();
            }
            // Comparing the whole list checks the order of the nodes and that none was processed
            // twice.
            EXPECT_EQ(kyProbeJournal(), probes);

            // Differences are collected and reported together, so one run shows every property
            // that went wrong under a command.
            QStringList wrong;
            for (KyProperty* prop : numeric) {
                const KyPropertyState was = before.value(prop);
                KyPropertyState expected = was;
                // Null for a property that the command must not reach; its expected state then
                // stays what it was.
                if (KyNode* node = reached.value(prop)) {
                    switch (row.operation) {
                    case Memorize:
                        // The value at the current time, which is 0, becomes the default, and
                        // nothing else changes: with index 3 the default goes from 0.603 to 0.203.
                        expected.defaultValue = was.raw0;
                        break;
                    case Restore:
                        // Only the value at the current time is replaced: with index 3 the value
                        // at time 0 goes from 0.203 to 0.603, and the key at 160 keeps its 0.403.
                        expected.value0 = expected.raw0 = was.defaultValue;
                        break;
                    case Zero:
                        if (qobject_cast<KyFloatProperty*>(prop)) {
                            const QList<KyFloatProperty*> controls = kyTransforms(node);
                            // The index is -1 for a float that is no transform control, so it
                            // falls to 0 like positions and rotations; only indexes 6 to 9, the
                            // scales, go to 1.
                            expected.value0 = controls.indexOf(static_cast<KyFloatProperty*>(prop)) >= 6 ? 1.0 : 0.0;
                        } else if (qobject_cast<KyBoolProperty*>(prop)) {
                            // The neutral value of a bool is on, not 0 as for the other int kinds.
                            expected.value0 = 1;
                        } else if (prop->objectName() != QLatin1String("mrmlevel")) {
                            expected.value0 = 0;
                        }
                        // Also right for mrmlevel, which no branch above changes: its value at
                        // time 0 was 2 and stays 2.
                        expected.raw0 = expected.value0;
                        break;
                    case Clear:
                        expected.keys = 0;
                        // Without keys the value no longer depends on the time.
                        expected.value0 = kyState(prop).value0;
                        // The value at time 0 is read from the property as it now stands. What
                        // this case pins down is that no key is left, that the default is kept and
                        // that time 160 gives the same value as time 0.
                        expected.value160 = expected.value0;
                        expected.raw0 = kyState(prop).raw0;
                        break;
                    }
                }
                // A property that cannot animate has one value for the whole time line.
                if (!prop->canAnimate())
                    expected.value160 = expected.value0;
                const KyPropertyState now = kyState(prop);
                if (!(now == expected))
                    wrong << QStringLiteral("%1 of %2: %3, expected %4")
                                 .arg(prop->objectName(), prop->getOwner() ? prop->getOwner()->objectName() : QString(),
                                      now.text(), expected.text());
            }
            EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();

            // One step under the command's untranslated text, which takes it all back.
            EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
            EXPECT_EQ(kyUndoStack->getUndoCaption(), QLatin1String(kyMemoryRows[r].text));
            ASSERT_TRUE(kyUndoStack->undo());
            QStringList notBack;
            // Goes over every numeric property again, so undo has to bring back defaults and
            // numbers of keys too, not only values.
            for (KyProperty* prop : numeric) {
                const KyPropertyState back = kyState(prop);
                if (!(back == before.value(prop)))
                    notBack << prop->objectName() + QStringLiteral(": ") + kyState(prop).text() +
                                   QStringLiteral(", was ") + before.value(prop).text();
            }
            EXPECT_TRUE(notBack.isEmpty()) << notBack.join(QLatin1Char('\n')).toStdString();
        }
    });
}

// Tests the walk directly, without running a command. The lists are compared as wholes, so the
// order counts as much as the content.
TEST(KyMemoryActions, ScopesReachTheirPropertiesInWalkOrder)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr*) {
        KyMemoryScene s;
        auto* morphGroup = new KyFloatProperty(QStringLiteral("Brow"), true, true, 0.0f);
        s.chest->addProperty(morphGroup);
        morphGroup->setPath(QStringLiteral("/Morphs/Face"));
        auto* lowerGroup = new KyFloatProperty(QStringLiteral("Lower"), true, true, 0.0f);
        s.chest->addProperty(lowerGroup);
        lowerGroup->setPath(QStringLiteral("/morphs"));

        // The bone, its object, the object's shape and morph; the bone below is a node child and
        // stays out.
        const QList<KyProperty*> all = kyOwnProperties(s.chest) + kyOwnProperties(s.object) +
                                       kyOwnProperties(s.shape) + kyOwnProperties(s.morph);
        EXPECT_EQ(kyReached(s.chest, KyPropertiesAction::AllProperties), all);
        // Makes sure that the expected list itself contains the properties of the attached
        // elements; were it missing them, the comparison above would prove little.
        EXPECT_TRUE(all.contains(s.shape->findProperty(QStringLiteral("Bulge"))));
        EXPECT_TRUE(all.contains(s.morph->getValueChannel()));
        for (KyProperty* prop : kyOwnProperties(s.neck))
            EXPECT_FALSE(all.contains(prop));

        // Case matters in the group path; the morph's own properties follow the node's.
        const QList<KyProperty*> morphs = QList<KyProperty*>{morphGroup} + kyOwnProperties(s.morph);
        EXPECT_EQ(kyReached(s.chest, KyPropertiesAction::MorphProperties), morphs);
        // The prop has no property under "/Morph" in this scene and no morph, so the scope is
        // empty and does not fall back to other properties.
        EXPECT_TRUE(kyReached(s.prop, KyPropertiesAction::MorphProperties).isEmpty());

        QList<KyProperty*> transforms;
        for (KyFloatProperty* prop : kyTransforms(s.chest))
            transforms << prop;
        EXPECT_EQ(kyReached(s.chest, KyPropertiesAction::TransformProperties), transforms);
        EXPECT_EQ(transforms.size(), 10);
        // Guards the helper itself: a missing control would otherwise be a null entry that other
        // tests would use.
        EXPECT_FALSE(transforms.contains(nullptr));
    });
}

TEST(KyMemoryActions, EachSelectedFigureIsTakenOnceInSelectionOrder)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr*) {
        KyMemoryScene s;
        auto* second = new KySkeleton;
        kyScene->addNode(second);
        // A bone without a skeleton above it, so there is no figure to find from it.
        auto* loose = new KyBone;
        kyScene->addNode(loose);

        // The last case shows the rule for the order: the second skeleton is selected first, then
        // the prop, then the hip of the first figure, so the result is the second figure followed
        // by the first one.
        const struct
        {
            const char* what;
            QList<KyNode*> selected;
            QList<KySkeleton*> figures;
        } cases[] = {
            {"nothing", {}, {}},
            {"a prop and a bone without figure", {s.prop, loose}, {}},
            {"skeleton and two bones", {s.chest, s.figure, s.neck}, {s.figure}},
            {"two figures", {second, s.prop, s.hip}, {second, s.figure}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            kyScene->selectAllNodes(false);
            for (KyNode* node : c.selected)
                node->select(true);
            // A new list for each case, so figures from the case before cannot slip into the
            // result.
            QList<KySkeleton*> figures;
            KyPropertiesAction::getSelectedFigures(figures);
            EXPECT_EQ(figures, c.figures);
        }
    });
}

TEST(KyMemoryActions, ZeroFigurePoseZeroesEveryBoneOfTheFigureOnce)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        KyMemoryScene s;
        const QList<KyNode*> figure = {s.figure, s.hip, s.chest, s.neck};
        for (KyNode* node : figure + QList<KyNode*>{s.prop}) {
            // 0.25 is neither of the neutral values 0 and 1, so every control shows whether it was
            // zeroed or left alone.
            for (KyFloatProperty* prop : kyTransforms(node))
                prop->setValue(0, 0.25f);
        }
        // The morph sits on a bone of the figure, but outside the pose, and has to keep this
        // value.
        s.morph->getValueChannel()->setValue(0, 0.5f);
        // Three selected nodes lead to the same figure and the chest is not among them; it must be
        // zeroed too, and the whole run must still be one undo step.
        s.hip->select(true);
        s.figure->select(true);
        s.neck->select(true);
        kyUndoStack->clearAll();

        kyTrigger(mgr, "KyZeroFigurePoseAction");
        for (KyNode* node : figure) {
            const QList<KyFloatProperty*> controls = kyTransforms(node);
            for (int i = 0; i < controls.size(); ++i)
                EXPECT_FLOAT_EQ(controls[i]->getValue(), i < 6 ? 0.0f : 1.0f) << node->objectName().toStdString() << i;
        }
        for (KyFloatProperty* prop : kyTransforms(s.prop))
            EXPECT_FLOAT_EQ(prop->getValue(), 0.25f);
        EXPECT_FLOAT_EQ(s.morph->getValueChannel()->getValue(), 0.5f);
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Zero Figure Pose"));
    });
}

// Checks the neutral value of each kind of property with plain numbers, apart from the model used
// in the test of all operations.
TEST(KyMemoryActions, ZeroSelectedItemsSetsNeutralValuesByKind)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        KyMemoryScene s;
        auto* visible = new KyBoolProperty(QStringLiteral("Shown"), true, true, false);
        auto* choice = new KyEnumProperty(QStringLiteral("Choice"), true, true);
        for (const char* item : {"A", "B", "C"})
            choice->addItem(QString::fromLatin1(item));
        auto* colour = new KyColorProperty(QStringLiteral("Tint"), true, true, QColor(10, 20, 30));
        auto* level = new KyIntProperty(QStringLiteral("mrmlevel"), true, true, 0);
        auto* count = new KyIntProperty(QStringLiteral("Count"), true, true, 0);
        auto* bend = new KyFloatProperty(QStringLiteral("Bend"), true, true, 0.0f);
        for (KyProperty* prop : std::initializer_list<KyProperty*>{visible, choice, colour, level, count, bend})
            s.prop->addProperty(prop);
        visible->setValue(0, 0);
        choice->setValue(0, 2);
        level->setValue(0, 3);
        count->setValue(0, 7);
        bend->setValue(0, 12.0f);
        for (KyFloatProperty* prop : kyTransforms(s.prop))
            prop->setValue(0, 4.0f);
        // A marker on a node that is not selected; it must still be 4 at the end.
        s.hip->getXPosControl()->setValue(0, 4.0f);
        s.prop->select(true);

        kyTrigger(mgr, "KyZeroSelectedItemsAction");
        EXPECT_EQ(visible->getValue(), 1);
        EXPECT_EQ(choice->getValue(), 0);
        // The qualified call reads the whole number behind the colour through the base class and
        // not the colour's own getValue.
        EXPECT_EQ(colour->KyIntProperty::getValue(), 0);
        // The value set before is kept, since zeroing skips the property of this name.
        EXPECT_EQ(level->getValue(), 3);
        EXPECT_EQ(count->getValue(), 0);
        EXPECT_FLOAT_EQ(bend->getValue(), 0.0f);
        const QList<KyFloatProperty*> controls = kyTransforms(s.prop);
        for (int i = 0; i < controls.size(); ++i)
            EXPECT_FLOAT_EQ(controls[i]->getValue(), i < 6 ? 0.0f : 1.0f) << i;
        // The figure was not selected.
        EXPECT_FLOAT_EQ(s.hip->getXPosControl()->getValue(), 4.0f);
    });
}

TEST(KyMemoryActions, RestoreFigureBringsBackTheMemorizedPoseAsOneUndoStep)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        KyMemoryScene s;
        const QList<KyNode*> figure = {s.figure, s.hip, s.chest, s.neck};
        // A time other than 0, so the test shows that memorizing and restoring work at the current
        // time and not at the start of the time line.
        kyScene->setTime(480);
        float v = 0.5f;
        for (KyNode* node : figure) {
            // Every control gets its own value: the first is 0.75, and after 40 controls v has
            // reached 10.5. Steps of 0.25 are exact in a float, so adding them up brings no
            // rounding.
            for (KyFloatProperty* prop : kyTransforms(node))
                prop->setValue(v += 0.25f);
        }
        s.morph->getValueChannel()->setValue(0.75f);
        // One bone is enough to name the figure; the values of all four nodes must be memorized.
        s.chest->select(true);
        kyTrigger(mgr, "KyMemorizeFigureAction");
        // Memorizing takes the values at the current time as the defaults.
        EXPECT_FLOAT_EQ(s.neck->getZScaleControl()->getDefaultValue(), v);
        EXPECT_FLOAT_EQ(s.morph->getValueChannel()->getDefaultValue(), 0.75f);

        QList<float> memorized;
        QList<float> changed;
        for (KyNode* node : figure) {
            for (KyFloatProperty* prop : kyTransforms(node)) {
                memorized << prop->getValue();
                prop->setValue(0.125f);
                // Read back from the property and not assumed to be 0.125, so the comparison after
                // undo uses what the property really held.
                changed << prop->getValue();
            }
        }
        // If the change had no effect, the restore below would pass without doing anything.
        ASSERT_NE(changed, memorized);
        s.morph->getValueChannel()->setValue(0.0f);
        // Removes the step of the memorize command and of the changes since, so only the restore
        // is counted.
        kyUndoStack->clearAll();

        KyAction* restore = mgr->findAction(QStringLiteral("KyRestoreFigureAction"));
        ASSERT_NE(restore, nullptr);
        EXPECT_EQ(restore->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+F")));
        restore->trigger();
        QList<float> restored;
        for (KyNode* node : figure) {
            for (KyFloatProperty* prop : kyTransforms(node))
                restored << prop->getValue();
        }
        EXPECT_EQ(restored, memorized);
        EXPECT_FLOAT_EQ(s.morph->getValueChannel()->getValue(), 0.75f);
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Restore Figure"));

        ASSERT_TRUE(kyUndoStack->undo());
        QList<float> undone;
        for (KyNode* node : figure) {
            for (KyFloatProperty* prop : kyTransforms(node))
                undone << prop->getValue();
        }
        // Undo has to lead back to the changed pose, not to the memorized one.
        EXPECT_EQ(undone, changed);
        EXPECT_FLOAT_EQ(s.morph->getValueChannel()->getValue(), 0.0f);
    });
}

TEST(KyMemoryActions, CtrlShiftFAndCtrlERestoreTheFigureAndTheSelectedItems)
{
    // Real keys on a server of this test's own, where no other test's window takes the focus.
    KyPrivateXServer display;
    // The server is started before the interface is, and it is declared outside the callback so
    // that it outlives the run.
    ASSERT_TRUE(display.start());
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        KyMemoryScene s;
        // The default 0 and the value 30 differ, so a restore is visible as a jump to 0. The neck
        // is not selected itself: only the figure command may reach it, by way of the chest.
        s.neck->getXRotControl()->setDefaultValue(0.0f);
        s.neck->getXRotControl()->setValue(0, 30.0f);
        s.prop->getXRotControl()->setDefaultValue(0.0f);
        s.prop->getXRotControl()->setValue(0, 40.0f);
        s.chest->select(true);
        s.prop->select(true);
        kyUndoStack->clearAll();
        QStringList ran;
        // Listens to every action of the manager, so a key that sets off a wrong or a second
        // command is noticed as well.
        for (int i = 0; i < mgr->getNumActions(); ++i) {
            KyAction* action = mgr->getAction(i);
            const QString name = QString::fromLatin1(action->metaObject()->className());
            QObject::connect(action, &QAction::triggered, window, [&ran, name]() { ran << name; });
        }
        window->activateWindow();
        // The window system activates a window with a delay, and shortcuts need the active window,
        // so the test waits before it sends a key.
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return QApplication::activeWindow() == window; }));
        const auto press = [&](const char* key) {
            // Emptied first, so the wait below cannot be satisfied by the command of the key
            // before.
            ran.clear();
            ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--window"),
                                                                    QString::number(window->winId()), QLatin1String(key)}),
                      0);
            // The exit of the tool only means that the key was sent. The action runs once the
            // event loop has handled it, so the test waits up to five seconds for any action to be
            // triggered.
            ASSERT_TRUE(KyAppTest::waitFor([&]() { return !ran.isEmpty(); }, 5000)) << key;
        };

        // The figure of the selected bone, and not the prop.
        press("ctrl+shift+f");
        // The exact list shows that the key ran this command once and no other action by then.
        EXPECT_EQ(ran, QStringList{QStringLiteral("KyRestoreFigureAction")});
        EXPECT_FLOAT_EQ(float(s.neck->getXRotControl()->getValue(0)), 0.0f);
        EXPECT_FLOAT_EQ(float(s.prop->getXRotControl()->getValue(0)), 40.0f);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Restore Figure"));

        // The selected items, and not the bone below the selected one.
        s.neck->getXRotControl()->setValue(0, 30.0f);
        press("ctrl+e");
        EXPECT_EQ(ran, QStringList{QStringLiteral("KyRestoreSelectedItemsAction")});
        EXPECT_FLOAT_EQ(float(s.prop->getXRotControl()->getValue(0)), 0.0f);
        EXPECT_FLOAT_EQ(float(s.neck->getXRotControl()->getValue(0)), 30.0f);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Restore Selected Items"));
    });
}

TEST(KyMemoryActions, ClearTransformsDeletesOnlyTheTransformKeys)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        KyMemoryScene s;
        auto* bend = new KyFloatProperty(QStringLiteral("Bend"), true, true, 0.0f);
        s.prop->addProperty(bend);
        // Three keys on each property, with the transforms one higher than Bend, so at every time
        // the two hold different values.
        for (KyTime t : {0, 160, 320}) {
            bend->setValue(t, float(t));
            for (KyFloatProperty* prop : kyTransforms(s.prop))
                prop->setValue(t, float(t) + 1.0f);
        }
        // Confirms that the setup made three separate keys, without which the count after clearing
        // would say nothing.
        ASSERT_EQ(bend->getNumKeys(), 3);
        s.prop->select(true);

        kyTrigger(mgr, "KyClearKeysTransformsAction");
        for (KyFloatProperty* prop : kyTransforms(s.prop))
            EXPECT_FALSE(prop->hasKeys());
        EXPECT_EQ(bend->getNumKeys(), 3);

        // The same selection with the wider scope now takes the keys that the transform command
        // had left.
        kyTrigger(mgr, "KyClearKeysSelectedItemsAction");
        EXPECT_FALSE(bend->hasKeys());
    });
}

TEST(KyMemoryActions, WithoutSelectionNothingChangesAndNoUndoStepIsLeft)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        KyMemoryScene s;
        s.prop->getXPosControl()->setValue(0, 5.0f);
        s.hip->getXPosControl()->setValue(0, 6.0f);
        kyUndoStack->clearAll();
        // Runs all commands one after the other, which is enough here because none of them may
        // change anything.
        for (const KyMemoryRow& row : kyMemoryRows)
            kyTrigger(mgr, row.className);
        EXPECT_FLOAT_EQ(s.prop->getXPosControl()->getValue(), 5.0f);
        EXPECT_FLOAT_EQ(s.hip->getXPosControl()->getValue(), 6.0f);
        // The value alone could stay 5 even if the keys were cleared, so the keys are checked as
        // well.
        EXPECT_TRUE(s.prop->getXPosControl()->hasKeys());
        // Also rules out an empty step, which a command could leave if it opened one before
        // looking at the selection.
        EXPECT_FALSE(kyUndoStack->canUndo());

        // A prop alone is no figure.
        s.prop->select(true);
        for (const KyMemoryRow& row : kyMemoryRows) {
            // The class names tell the groups apart: the commands for whole figures have "Figure"
            // in theirs, those for selected items do not and would rightly act on the prop.
            if (std::strstr(row.className, "Figure"))
                kyTrigger(mgr, row.className);
        }
        EXPECT_FLOAT_EQ(s.prop->getXPosControl()->getValue(), 5.0f);
        EXPECT_FALSE(kyUndoStack->canUndo());
    });
}
