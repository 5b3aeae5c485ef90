// A shape's material list: insertion, removal and replacement with the selected list, the
// materials' registration and connections, their undo, the label, and the file sections.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kypropertytestclasses.h"
#include "kyshapetestobjects.h"
#include "kytestbytes.h"

#include "base/kyerrorcodes.h"
#include "base/kyundostack.h"
#include "fileio/kyoutfile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>

#include <gtest/gtest.h>

namespace {

using KyMaterialRef = KyTSharedPointer<KyMaterial>;

// The material comes back as a raw pointer that nobody owns yet. Most callers put it straight into
// a KyMaterialRef, whose reference keeps it alive while it is outside a shape. Its selection flag
// is set here, before a shape can listen, so a material made as selected reaches insertion with
// the flag on and no signal heard.
KyTestMaterial* kyTestMaterial(const QString& name, bool selected = false)
{
    auto* mat = new KyTestMaterial();
    mat->setObjectName(name);
    mat->select(selected);
    return mat;
}

// Names follow list order, and an empty slot shows as "-", so comparing the result checks
// positions and gaps together.
QStringList kyMaterialNames(const KyShape& shape)
{
    QStringList names;
    for (int i = 0; i < shape.getNumMaterials(); ++i)
        names << kyTestName(shape.getMaterial(i));
    return names;
}

// This reads the shape's own selected list, not the flags of the materials. The two can differ: a
// replaced material keeps its flag although it has left this list.
QStringList kySelectedNames(const KyShape& shape)
{
    QStringList names;
    for (int i = 0; i < shape.getNumSelectedMaterials(); ++i)
        names << kyTestName(shape.getSelectedMaterial(i));
    return names;
}

// The shape's material signals as text.
class KyShapeRecorder : public KyAppSignalRecorder
{
public:
    // Signals are written down in the order they are emitted, from construction on. Tests
    // therefore create the recorder after adding their starting materials when those signals are
    // of no interest. take() hands over what was gathered and starts afresh, so each check covers
    // just the steps since the previous one.
    explicit KyShapeRecorder(KyShape* shape)
    {
        QObject::connect(shape, &KyShape::materialAdded, context(), [this](KyMaterial* m) { seen << "added " + kyTestName(m); });
        QObject::connect(shape, &KyShape::materialRemoved, context(), [this](KyMaterial* m) { seen << "removed " + kyTestName(m); });
        QObject::connect(shape, &KyShape::materialListChanged, context(), [this]() { seen << QStringLiteral("list"); });
        QObject::connect(shape, &KyShape::materialSelected, context(), [this](KyMaterial* m) { seen << "selected " + kyTestName(m); });
        QObject::connect(shape, &KyShape::materialUnselected, context(),
                         [this](KyMaterial* m) { seen << "unselected " + kyTestName(m); });
        QObject::connect(shape, &KyShape::materialSelectionChanged, context(), [this]() { seen << QStringLiteral("selection"); });
        QObject::connect(shape, &KyShape::materialChanged, context(), [this]() { seen << QStringLiteral("changed"); });
    }
};

// The whole visible state of a shape and its materials, to compare before and after a replay.
struct KyShapeState
{
    QStringList materials;
    QStringList selected;
    QStringList registrations;

    // Pass materials that are outside the shape in `all` as well: a registration left behind after
    // a removal, or missing after an undo, shows up nowhere else in the state.
    static KyShapeState of(const KyShape& shape, const QList<KyMaterial*>& all)
    {
        KyShapeState state{kyMaterialNames(shape), kySelectedNames(shape), {}};
        for (const KyMaterial* mat : all) {
            // The count is tested first, so getShape(0) is not asked of a material without shapes.
            // Exactly one registration is required; a material registered twice with this shape
            // counts as "off" and makes the comparison fail.
            const bool registered = mat->getNumShapes() == 1 && mat->getShape(0) == &shape;
            state.registrations << kyTestName(mat) + (registered ? QStringLiteral(" on") : QStringLiteral(" off"));
        }
        return state;
    }
    bool operator==(const KyShapeState& other) const
    {
        return materials == other.materials && selected == other.selected && registrations == other.registrations;
    }
};

// GoogleTest finds this overload through the argument's namespace and prints both states readably
// when an EXPECT_EQ on them fails.
void PrintTo(const KyShapeState& state, std::ostream* os)
{
    *os << "materials " << state.materials.join(',').toStdString() << "; selected "
        << state.selected.join(',').toStdString() << "; " << state.registrations.join(',').toStdString();
}

class KyShapeCase : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a core that
    // did not start.
    void SetUp() override
    {
        kyTestUseWalker();
        ASSERT_TRUE(core.init());
    }

    // Being a fixture member, the core is built anew for each test and outlives the shapes and
    // materials local to the test body.
    KyAppTestCore core;
};

TEST_F(KyShapeCase, InsertPutsTheMaterialInPlaceAndRefusesRepeatsAndNull)
{
    struct Case
    {
        int index;
        QStringList order;
    };
    // Each index is applied to the list a, b. Position 2 is the end; 5 and -3 lie outside the list
    // and append as well instead of failing. Index 1 puts m between the two.
    const Case cases[] = {
        {5, {"a", "b", "m"}}, {-3, {"a", "b", "m"}}, {2, {"a", "b", "m"}}, {0, {"m", "a", "b"}}, {1, {"a", "m", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        KyTestShape shape;
        const KyMaterialRef a = kyTestMaterial("a"), b = kyTestMaterial("b"), m = kyTestMaterial("m");
        ASSERT_EQ(shape.addMaterial(a), 0u);
        ASSERT_EQ(shape.addMaterial(b), 0u);
        // Created after a and b are in, so the first take() holds the signals of m alone.
        KyShapeRecorder recorder(&shape);
        EXPECT_EQ(shape.insertMaterial(m, c.index), 0u);
        EXPECT_EQ(kyMaterialNames(shape), c.order);
        EXPECT_EQ(recorder.take(), QStringList({"added m", "list"}));
        EXPECT_EQ(m->getNumShapes(), 1);
        EXPECT_EQ(m->getShape(0), &shape);
        // The list holds one reference of its own.
        EXPECT_EQ(m->getRefCount(), 2);

        // Index 0 differs from the place m has in four of the five cases, so a repeat that moved
        // the material instead of refusing it would change the order.
        EXPECT_EQ(shape.insertMaterial(m, 0), unsigned(KY_ITEM_ALREADY_EXISTS));
        EXPECT_EQ(kyMaterialNames(shape), c.order);
        EXPECT_TRUE(recorder.take().isEmpty());

        // The new material is connected: its changes reach the shape.
        emit m->settingsChanged();
        EXPECT_EQ(recorder.take(), QStringList({"changed"}));
    }
    KyTestShape shape;
    KyMessageCatcher catcher;
    EXPECT_EQ(shape.insertMaterial(nullptr, 0), unsigned(KY_ILLEGAL_ARGUMENT));
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("NULL pointer passed to KyShape::insertMaterial()")));
    EXPECT_EQ(shape.removeMaterial(nullptr), unsigned(KY_ILLEGAL_ARGUMENT));
    EXPECT_EQ(shape.replaceMaterial(nullptr, nullptr), unsigned(KY_ILLEGAL_ARGUMENT));
    const KyMaterialRef stranger = kyTestMaterial("stranger");
    EXPECT_EQ(shape.removeMaterial(stranger), unsigned(KY_ITEM_DOES_NOT_EXIST));
    // Here both arguments are valid pointers, so the error comes from the material to be replaced
    // not being in the list, not from the null check above.
    EXPECT_EQ(shape.replaceMaterial(stranger, stranger), unsigned(KY_ITEM_DOES_NOT_EXIST));
    EXPECT_EQ(shape.getMaterial(0), nullptr);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Index out of range in KyShape::getMaterial()")));

    // A material nobody holds yet survives being looked for, and the list then keeps it.
    const QPointer<KyMaterial> loose(new KyTestMaterial());
    EXPECT_EQ(shape.removeMaterial(loose), unsigned(KY_ITEM_DOES_NOT_EXIST));
    // The QPointer holds no reference and turns null once the material is deleted, so it shows
    // whether the failed removal destroyed a material whose count was still zero.
    ASSERT_FALSE(loose.isNull());
    EXPECT_EQ(shape.addMaterial(loose), 0u);
    EXPECT_EQ(shape.addMaterial(loose), unsigned(KY_ITEM_ALREADY_EXISTS));
    ASSERT_FALSE(loose.isNull());
    // One reference, against two in the loop above, because no KyMaterialRef in the test holds
    // this material.
    EXPECT_EQ(loose->getRefCount(), 1);
    EXPECT_EQ(shape.removeMaterial(loose), 0u);
    EXPECT_TRUE(loose.isNull()) << "the list held the last reference";
}

// Two routes feed the selected list: the flag a material has when it is added, and the
// selectionStateChanged signal it sends while it is in the shape.
TEST_F(KyShapeCase, TheSelectedListFollowsTheMaterials)
{
    KyTestShape shape;
    KyShapeRecorder recorder(&shape);
    const KyMaterialRef chosen = kyTestMaterial("chosen", true), plain = kyTestMaterial("plain");
    ASSERT_EQ(shape.addMaterial(chosen), 0u);
    ASSERT_EQ(shape.addMaterial(plain), 0u);
    // Selected already, it joins the list without being announced as newly selected.
    EXPECT_EQ(kySelectedNames(shape), QStringList({"chosen"}));
    // The search runs over the joined text, where "selected" also matches inside "unselected" but
    // not in "selection". Neither announcement for a single material may appear.
    EXPECT_FALSE(recorder.take().join(',').contains(QStringLiteral("selected")));

    plain->select(true);
    EXPECT_EQ(recorder.take(), QStringList({"selected plain", "selection"}));
    EXPECT_EQ(kySelectedNames(shape), QStringList({"chosen", "plain"}));
    // Told again that a listed material is selected: nothing.
    emit plain->selectionStateChanged(plain, true);
    EXPECT_TRUE(recorder.take().isEmpty());
    EXPECT_EQ(kySelectedNames(shape), QStringList({"chosen", "plain"}));

    chosen->select(false);
    EXPECT_EQ(recorder.take(), QStringList({"unselected chosen", "selection"}));
    // Told that a material is unselected which the list does not hold: still announced.
    emit chosen->selectionStateChanged(chosen, false);
    EXPECT_EQ(recorder.take(), QStringList({"unselected chosen", "selection"}));
    EXPECT_EQ(kySelectedNames(shape), QStringList({"plain"}));

    // A removed material is out of the selected list and no longer heard.
    ASSERT_EQ(shape.removeMaterial(plain), 0u);
    // Taking out a selected material is reported as a change of the list alone; neither
    // "unselected plain" nor "selection" is sent, although the selected list shrinks.
    EXPECT_EQ(recorder.take(), QStringList({"removed plain", "list"}));
    EXPECT_EQ(shape.getNumSelectedMaterials(), 0);
    EXPECT_EQ(plain->getNumShapes(), 0);
    // A connection left in place would record "unselected plain" here, since the shape announces
    // that even for a material it does not list as selected.
    plain->select(false);
    EXPECT_TRUE(recorder.take().isEmpty());
    EXPECT_EQ(plain->getRefCount(), 1);
}

TEST_F(KyShapeCase, ReplacingHandsOverIndexSelectionAndConnections)
{
    KyTestShape shape;
    // `fresh` starts unselected, so the selection found on it later can come only from the
    // replacement.
    const KyMaterialRef a = kyTestMaterial("a"), old = kyTestMaterial("old", true), fresh = kyTestMaterial("fresh");
    ASSERT_EQ(shape.addMaterial(a), 0u);
    ASSERT_EQ(shape.addMaterial(old), 0u);
    KyShapeRecorder recorder(&shape);
    EXPECT_EQ(shape.replaceMaterial(old, fresh), 0u);
    EXPECT_EQ(kyMaterialNames(shape), QStringList({"a", "fresh"}));
    // A replacement is not reported as a removal plus an insertion, and no "selected fresh" is
    // sent. Listeners to materialAdded or materialRemoved hear nothing; they need the list signal.
    EXPECT_EQ(recorder.take(), QStringList({"selection", "list"}));
    EXPECT_TRUE(fresh->isSelected());
    EXPECT_EQ(kySelectedNames(shape), QStringList({"fresh"}));
    // The replaced material keeps its own flag and no longer knows the shape.
    EXPECT_TRUE(old->isSelected());
    EXPECT_EQ(old->getNumShapes(), 0);
    EXPECT_EQ(fresh->getShape(0), &shape);
    emit old->settingsChanged();
    EXPECT_TRUE(recorder.take().isEmpty());
    emit fresh->settingsChanged();
    EXPECT_EQ(recorder.take(), QStringList({"changed"}));
}

// No label is set in this test, so getLabel() falls back to the object name. It is asked before
// and after the rename to show that the name is looked up on each call, not kept from
// construction.
TEST_F(KyShapeCase, ALabelThatIsEmptyReportsTheObjectName)
{
    KyTestShape shape;
    EXPECT_EQ(shape.getLabel(), QStringLiteral("shape"));
    shape.setObjectName(QStringLiteral("Hip"));
    EXPECT_EQ(shape.getLabel(), QStringLiteral("Hip"));
}

// Each edit runs as one undo item and is then undone, redone and undone again. The states before
// and after the edit are the reference for every replay.
TEST_F(KyShapeCase, EveryEditUndoesAndRedoesInFull)
{
    struct Case
    {
        const char* name;
        std::function<unsigned int(KyShape&, KyMaterial* a, KyMaterial* b, KyMaterial* c)> edit;
        // Expected from the edit itself and again, in the same order, from its redo.
        QStringList signalsOfEdit;
    };
    const Case cases[] = {
        {"insert at the front", [](KyShape& s, KyMaterial*, KyMaterial*, KyMaterial* c) { return s.insertMaterial(c, 0); },
         {"added c", "list"}},
        {"append", [](KyShape& s, KyMaterial*, KyMaterial*, KyMaterial* c) { return s.addMaterial(c); }, {"added c", "list"}},
        {"remove the first", [](KyShape& s, KyMaterial* a, KyMaterial*, KyMaterial*) { return s.removeMaterial(a); },
         {"removed a", "list"}},
        {"remove a selected one", [](KyShape& s, KyMaterial*, KyMaterial* b, KyMaterial*) { return s.removeMaterial(b); },
         {"removed b", "list"}},
        {"replace a selected one", [](KyShape& s, KyMaterial*, KyMaterial* b, KyMaterial* c) { return s.replaceMaterial(b, c); },
         {"selection", "list"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KyTestShape shape;
        // These references keep the raw pointers in `all` valid while an undo or redo has a
        // material outside the list.
        const KyMaterialRef a = kyTestMaterial("a"), b = kyTestMaterial("b", true), extra = kyTestMaterial("c");
        ASSERT_EQ(shape.addMaterial(a), 0u);
        ASSERT_EQ(shape.addMaterial(b), 0u);
        const QList<KyMaterial*> all = {a, b, extra};
        const KyShapeState before = KyShapeState::of(shape, all);
        KyShapeRecorder recorder(&shape);

        // The hold opens after a and b were added, so a single undo leads back to the list a, b
        // and not to an empty shape.
        kyUndoStack->beginHold();
        ASSERT_EQ(c.edit(shape, a, b, extra), 0u);
        kyUndoStack->accept(QStringLiteral("Edit"));
        const KyShapeState after = KyShapeState::of(shape, all);
        // An edit without effect would let the later comparisons pass without proving anything.
        ASSERT_FALSE(after == before);
        EXPECT_EQ(recorder.take(), c.signalsOfEdit);

        ASSERT_TRUE(kyUndoStack->undo());
        EXPECT_EQ(KyShapeState::of(shape, all), before);
        // What an undo emits depends on the edit, so it is merely required to emit something; the
        // exact list is checked on the redo.
        EXPECT_FALSE(recorder.take().isEmpty());
        EXPECT_FALSE(kyUndoStack->canRedo() == false);
        ASSERT_TRUE(kyUndoStack->redo());
        EXPECT_EQ(KyShapeState::of(shape, all), after);
        EXPECT_EQ(recorder.take(), c.signalsOfEdit);
        // The second undo starts from a redone state, which shows that the redo restored what an
        // undo relies on.
        ASSERT_TRUE(kyUndoStack->undo());
        EXPECT_EQ(KyShapeState::of(shape, all), before);
        recorder.take();
        // The replay pushed nothing of its own, and the materials back in the list are heard.
        EXPECT_EQ(kyUndoStack->getNumRedoItems(), 1);
        for (KyMaterial* mat : all) {
            // After the undo the list is a, b again in every case, so "c" is skipped here.
            if (shape.findMaterialIndex(mat) < 0)
                continue;
            emit mat->settingsChanged();
            // Exactly one "changed" is expected. A connection lost in the replay would give none,
            // and one made twice would give two.
            EXPECT_EQ(recorder.take(), QStringList({"changed"})) << kyTestName(mat).toStdString();
        }
        // The stack outlives this pass while the shape and materials do not, so it is emptied
        // before they go and the next case starts without leftovers.
        kyUndoStack->clearAll();
    }
}

TEST_F(KyShapeCase, SectionsRoundTrip)
{
    auto* shape = new KyTestShape();
    const KyMaterialRef a = kyTestMaterial("a"), b = kyTestMaterial("b", true);
    ASSERT_EQ(shape->addMaterial(a), 0u);
    ASSERT_EQ(shape->addMaterial(b), 0u);
    // Declared outside the block below, so the objects read into it outlive the writer and can be
    // examined afterwards.
    KyTestFileRoot root;
    {
        KyTestFileRoot writer;
        writer.owned.append(shape);
        const QString path = KyPropertyTestFiles::path(QStringLiteral("shape.kav"));
        ASSERT_EQ(KyPropertyTestFiles::write(path, {shape}), 0u);
        QString error;
        const QJsonObject walked = KyPropertyTestFiles::walk(path, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const QList<QList<int>> sections = KyPropertyTestFiles::sectionsOfClass(walked, KyShapeTestIds::shape);
        ASSERT_EQ(sections.size(), 1);
        // The element's sections first, then the label and the materials.
        ASSERT_GE(sections[0].size(), 2);
        // Comparing the last two entries leaves the number of element sections open. With five
        // sections, mid(3) yields the fourth and fifth, which must be 0x83 for the label and then
        // 0x80 for the materials.
        EXPECT_EQ(sections[0].mid(sections[0].size() - 2), QList<int>({0x83, 0x80}));
        ASSERT_EQ(KyPropertyTestFiles::read(path, root), 0u);
    }
    auto* read = root.readAt<KyTestShape>(0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(kyMaterialNames(*read), QStringList({"a", "b"}));
    // Loading registers the materials but leaves the selection to the materials' own signals.
    EXPECT_EQ(read->getNumSelectedMaterials(), 0);
    EXPECT_EQ(read->getMaterial(0)->getShape(0), read);
}

// Each localRef pairs a list position with an object number counted from 1 in file order: the
// shape is 1, "first" 2, "fourth" 3 and "before" 4, while 0 is the null reference. So (3, 3) puts
// "fourth" at index 3.
TEST_F(KyShapeCase, MaterialIdsPlaceTheMaterialsAndLeaveGaps)
{
    // Ids 0 and 3, a null reference at 5 and one before the list; the label comes from the file.
    const QByteArray bytes =
        KyTestBytes::withInfo(0x01060000)
            .section(100, KyTestBytes::localRef(0, 1))
            .raw(KyTestBytes::legacyDefinition(KyShapeTestIds::shape, QStringLiteral("shape"),
                              KyTestBytes()
                                  .section(0x83, KyTestBytes().str(QStringLiteral("Left Hand")).bytes)
                                  .section(0x80, KyTestBytes::localRef(0, 2) + KyTestBytes::localRef(3, 3) + KyTestBytes::localRef(-1, 4) + KyTestBytes::localRef(5, 0))
                                  .bytes))
            .raw(KyTestBytes::legacyDefinition(KyShapeTestIds::material, QStringLiteral("first"), QByteArray()))
            .raw(KyTestBytes::legacyDefinition(KyShapeTestIds::material, QStringLiteral("fourth"), QByteArray()))
            .raw(KyTestBytes::legacyDefinition(KyShapeTestIds::material, QStringLiteral("before"), QByteArray()))
            .bytes;
    const QString path = kyTestWriteBytes(QStringLiteral("gaps.kav"), bytes);
    ASSERT_FALSE(path.isEmpty());
    // It has to exist before the read, which is when the negative index is reported.
    KyMessageCatcher catcher;
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::read(path, root), 0u);
    auto* shape = root.readAt<KyTestShape>(0);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->getLabel(), QStringLiteral("Left Hand"));
    // The null reference at 5 still stretches the list to six slots. Indices 1, 2 and 4 are never
    // mentioned in the file and stay empty, and the material with id -1 is dropped with a warning
    // while the read succeeds.
    EXPECT_EQ(kyMaterialNames(*shape), QStringList({"first", "-", "-", "fourth", "-", "-"}));
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Negative material index read in KyShape::setPointer()")));
    EXPECT_EQ(shape->getMaterial(3)->getShape(0), shape);
    // The search by name gets past the empty slots at 1 and 2 and returns the list index, not a
    // count of the materials met.
    EXPECT_EQ(shape->findMaterialIndex(QStringLiteral("fourth")), 3);
    EXPECT_EQ(shape->findMaterial(QStringLiteral("before")), nullptr);
    // Six slots shrink to three entries: "first", "fourth" and one null standing for the four
    // gaps. Callers must therefore expect a null entry.
    KyTArray<KyMaterialRef> all;
    shape->getAllMaterials(all);
    // Each material once, and the gaps once.
    EXPECT_EQ(all.count(), 3);
}

} // namespace
