// The element's sections, walked by python3's struct module and read back; properties that take
// the places of the constructor's, files of older versions and damaged files.
#include "kyapptestcore.h"
#include "kyelementtestclasses.h"
#include "kytesthome.h"

#include "base/kyelementdata.h"
#include "base/kysimpleelementdata.h"
#include "elements/kyelementpropertydeleter.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kypropertygroup.h"
#include "properties/kypropertygrouptree.h"

#include <QtCore/QFile>

#include <memory>

#include <gtest/gtest.h>

using namespace KyElementTestFiles;

// Elements are built in memory, written to a file, and then checked either through the section
// list that walk() returns as JSON or by reading the file into a KyTestFileRoot, whose readAt()
// gives the elements by their index in it. Two tests change the bytes between writing and reading,
// to get a label and a version that the writer would not produce. The elements to be saved live on
// the stack, while the properties, data items and scripts given to them come from new. Calls that
// return a number report success as 0.
class KyElementFile : public ::testing::Test
{
protected:
    // A failed ASSERT in SetUp makes gtest skip the test body, so the tests can rely on a running
    // core.
    void SetUp() override { ASSERT_TRUE(core.init()); }

    static QString path(const char* name) { return KyPropertyTestFiles::path(QString::fromLatin1(name)); }

    // An error text fails the test but does not end it, and the object is returned all the same.
    // Callers therefore check the number of sections with ASSERT before they index into them.
    static QJsonObject walk(const QString& file)
    {
        QString error;
        const QJsonObject walked = KyPropertyTestFiles::walk(file, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return walked;
    }

    // Null for a property of another type, as qobject_cast gives. Callers use the result
    // unchecked, so it suits names that are sure to be in the list.
    static KyFloatProperty* value(const KyElement* element, const char* name)
    {
        return qobject_cast<KyFloatProperty*>(element->findProperty(QString::fromLatin1(name)));
    }

    // A member of the fixture outlives the locals of the test body, so the elements of a test are
    // gone before the core is.
    KyAppTestCore core;
};

// Plain has nothing but properties, Full has a child, a load script and data items as well, and
// Passing has a single item that is not persistent. Whole lists of ids are compared, so a section
// too many, one missing or one out of place all show.
TEST_F(KyElementFile, SectionsComeInOrderAndOnlyWhenThereIsSomethingToSay)
{
    KyTestFileElement plain;
    plain.setName("Plain");
    plain.addPropertyToList(new KyFloatProperty(QStringLiteral("A"), true, false, 1.0f));
    plain.addPropertyToList(new KyFloatProperty(QStringLiteral("B"), true, false, 2.0f));
    plain.addPropertyToList(new KyFloatProperty(QStringLiteral("C"), true, false, 3.0f));

    KyTestFileElement full;
    full.setName("Full");
    full.addPropertyToList(new KyFloatProperty(QStringLiteral("D"), true, false, 4.0f));
    KyTestFileElement kid;
    kid.setName("Kid");
    kid.addPropertyToList(new KyFloatProperty(QStringLiteral("E"), true, false, 5.0f));
    full.addElementChild(&kid);
    auto* script = new KyTestCodeScript;
    script->setCode(QStringLiteral("var x = 1;"));
    full.setLoadScript(script);
    // The item that is not persistent sits between two that are. Numbers counted over all three
    // items would come out as 0 and 2, numbers counted over the saved ones as 0 and 1.
    ASSERT_EQ(full.addDataItem(new KySimpleElementData("Kept", true)), 0u);
    ASSERT_EQ(full.addDataItem(new KySimpleElementData("Passing", false)), 0u);
    ASSERT_EQ(full.addDataItem(new KySimpleElementData("AlsoKept", true)), 0u);

    // Its one item is not saved, so the item section 0x13 would have nothing to hold and must be
    // left out.
    KyTestFileElement passing;
    passing.setName("Passing");
    ASSERT_EQ(passing.addDataItem(new KySimpleElementData("Gone", false)), 0u);

    const QString file = path("sections.kav");
    // The child is not in this list. It gets into the file through its parent, and its sections
    // are looked up below by its own name.
    ASSERT_EQ(KyPropertyTestFiles::write(file, {&plain, &full, &passing}), 0u);
    const QJsonObject walked = walk(file);

    const auto plainSections = sectionsNamed(walked, QStringLiteral("Plain"));
    EXPECT_EQ(ids(plainSections), (QList<int>{0x11, 0x10, 0x12}));
    // Stops the test when the list came out short, so that at(0) stays in range.
    ASSERT_EQ(plainSections.size(), 3);
    // The first section refers to A, B and C by 0, 1 and 2, in list order.
    EXPECT_EQ(pointerIds(plainSections.at(0).second), (QList<int>{0, 1, 2}));

    const auto fullSections = sectionsNamed(walked, QStringLiteral("Full"));
    ASSERT_EQ(ids(fullSections), (QList<int>{0x11, 0x10, 0x12, 0x14, 0x15, 0x13}));
    EXPECT_EQ(pointerIds(fullSections.at(4).second), QList<int>{0});
    // Only the persistent items, counted among themselves.
    EXPECT_EQ(pointerIds(fullSections.at(5).second), (QList<int>{0, 1}));

    // The child keeps no tree of its own: its tree pointer is null.
    const auto kidSections = sectionsNamed(walked, QStringLiteral("Kid"));
    ASSERT_EQ(ids(kidSections), (QList<int>{0x11, 0x10, 0x12}));
    const QByteArray kidTree = kidSections.at(2).second;
    ASSERT_EQ(kidTree.size(), 8);
    // The tree pointer is the second half of the eight bytes. It is read as little-endian whatever
    // the machine's own byte order, and the size check before it keeps the read inside the array.
    EXPECT_EQ(qFromLittleEndian<qint32>(kidTree.constData() + 4), 0);

    EXPECT_EQ(ids(sectionsNamed(walked, QStringLiteral("Passing"))), (QList<int>{0x11, 0x10, 0x12}));
}

TEST_F(KyElementFile, ReadBackWithLabelPropertiesChildrenAndPersistentItems)
{
    KyTestFileElement full;
    full.setName("Full");
    auto* d = new KyFloatProperty(QStringLiteral("D"), true, false, 0.0f);
    // The property is built with 0 and set to 4.5 afterwards, so a reader that brought back no
    // value would be noticed.
    d->setValue(4.5f);
    full.addPropertyToList(d);
    // Set without a leading slash and after the property joined the list; it reads back as
    // /Body/Arm.
    d->setPath(QStringLiteral("Body/Arm"));
    full.addPropertyToList(new KyFloatProperty(QStringLiteral("F"), true, false, 6.0f));
    KyTestFileElement kid;
    kid.setName("Kid");
    full.addElementChild(&kid);
    ASSERT_EQ(full.addDataItem(new KySimpleElementData("Kept", true)), 0u);
    ASSERT_EQ(full.addDataItem(new KySimpleElementData("Passing", false)), 0u);
    auto* script = new KyTestCodeScript;
    script->setCode(QStringLiteral("var unused = 0;"));
    full.setLoadScript(script);

    KyTestFileRoot root;
    // Writes the listed objects and reads the file into root in one call. Full is the one object
    // listed, so it is found at index 0.
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("readback.kav"), {&full}, root), 0u);
    auto* read = root.readAt<KyTestFileElement>(0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getLabel(), QStringLiteral("Full"));
    EXPECT_EQ(kyTestPropertyNames(*read), (QStringList{QStringLiteral("D"), QStringLiteral("F")}));
    EXPECT_EQ(value(read, "D")->getValue(), 4.5);
    EXPECT_EQ(value(read, "D")->getOwner(), read);
    EXPECT_EQ(value(read, "D")->parent(), read);
    EXPECT_EQ(value(read, "D")->getPath(), QStringLiteral("/Body/Arm"));
    // An equal path could also exist in another tree, so the group must be shown to belong to the
    // tree of the element just read.
    EXPECT_EQ(value(read, "D")->getGroup()->getTree(), read->getPropertyGroups());
    EXPECT_EQ(value(read, "F")->getValue(), 6.0);

    ASSERT_EQ(read->getNumElementChildren(), 1);
    KyElement* readKid = read->getElementChild(0);
    EXPECT_EQ(readKid->getLabel(), QStringLiteral("Kid"));
    EXPECT_EQ(readKid->getElementParent(), read);
    // A child is written with a null tree pointer, so after reading it must share its parent's
    // tree instead of having one of its own.
    EXPECT_EQ(readKid->getPropertyGroups(), read->getPropertyGroups());
    // The child is the reader's object; the root leaves it to the test.
    std::unique_ptr<KyElement> ownKid(readKid);

    // Two items went in and one comes out: Passing was not written.
    ASSERT_EQ(read->getNumDataItems(), 1);
    EXPECT_EQ(read->getDataItem(0)->objectName(), QStringLiteral("Kept"));
    EXPECT_EQ(read->getDataItem(0)->getOwner(), read);
    ASSERT_NE(read->getLoadScript(), nullptr);
    EXPECT_EQ(read->getLoadScript()->getCode(), QStringLiteral("var unused = 0;"));
}

// The label is patched in the finished file to one with a blank at each end. If reading went
// through setLabel, the blanks would be lost.
TEST_F(KyElementFile, TheLabelIsTakenAsSavedWithoutASignal)
{
    KyTestFileElement saved;
    // Five characters, as many as the replacement has, so the patch shifts nothing in the file and
    // any stored length stays right.
    saved.setName("XHipX");
    const QString file = path("label.kav");
    {
        // The writer is closed and destroyed at the end of this block, before the same file is
        // opened again to be patched.
        KyOutFile out(file, QStringLiteral("Scene"), QString());
        ASSERT_EQ(out.open(true), 0u);
        ASSERT_EQ(out.write(&saved), 0u);
        out.close();
    }
    // The same file with a label that setLabel would have trimmed.
    QFile bytes(file);
    ASSERT_TRUE(bytes.open(QIODevice::ReadWrite));
    QByteArray data = bytes.readAll();
    // Five UTF-16 units of two bytes make the 10. fromRawData copies nothing, which works here
    // because a string literal lasts as long as the program. The search finds the label if the
    // file holds it in the same byte order as memory.
    const QByteArray wanted = QByteArray::fromRawData(reinterpret_cast<const char*>(u"XHipX"), 10);
    const qsizetype at = data.indexOf(wanted);
    // indexOf gives -1 when nothing matches, and replace must not get that as a position.
    ASSERT_GE(at, 0);
    data.replace(at, 10, QByteArray::fromRawData(reinterpret_cast<const char*>(u" Hip "), 10));
    // readAll left the position at the end, where a write would append a second copy. Old and new
    // data have the same size, so the write covers the whole file.
    bytes.seek(0);
    bytes.write(data);
    bytes.close();

    KyTestFileElement read;
    int changes = 0;
    // Connected before the read, so a signal sent while the label is being loaded is counted.
    QObject::connect(&read, &KyElement::labelChanged, [&] { ++changes; });
    KyInFile in(file);
    ASSERT_EQ(in.open(), 0u);
    ASSERT_EQ(in.read(&read, false), 0u);
    EXPECT_EQ(read.getLabel(), QStringLiteral(" Hip "));
    EXPECT_EQ(changes, 0);
}

// The constructor makes Bend and Twist and records both in made. The file brings these two names
// and Extra, so two properties are replaced and one is added.
TEST_F(KyElementFile, AFilePropertyTakesThePlaceOfTheConstructorsOne)
{
    KyTestFigureElement saved;
    saved.setName("Figure");
    // Saved as Twist, Extra, Bend: the file's Bend comes last.
    ASSERT_EQ(saved.removeProperty(QStringLiteral("Bend")), 0u);
    static_cast<KyFloatProperty*>(saved.findProperty(QStringLiteral("Twist")))->setValue(5.0f);
    saved.addPropertyToList(new KyFloatProperty(QStringLiteral("Extra"), true, false, 1.0f));
    saved.addPropertyToList(new KyFloatProperty(QStringLiteral("Bend"), true, false, 2.0f));
    const QString file = path("figure.kav");
    ASSERT_EQ(KyPropertyTestFiles::write(file, {&saved}), 0u);

    // Building saved has filled this list too. Once cleared, it records just the properties made
    // for the element that the reader creates.
    KyTestFigureElement::made.clear();
    KyTestFileRoot root;
    KyInFile in(file);
    ASSERT_EQ(in.open(), 0u);
    // Connected before the reader connects the deleter, so this runs first.
    bool aliveAtTheEnd = false;
    bool releasedAtTheEnd = false;
    QObject::connect(&in, &KyInFile::readFinished, [&] {
        // The size is tested first, so that at(0) and at(1) are in range when the rest is
        // evaluated.
        aliveAtTheEnd = KyTestFigureElement::made.size() == 2 && !KyTestFigureElement::made.at(0).isNull() &&
                        !KyTestFigureElement::made.at(1).isNull();
        // Evaluated only if both properties still exist, since it goes through their pointers. A
        // displaced property is already cut off from the element at this point: the first is
        // checked for its owner, the second for its parent.
        releasedAtTheEnd = aliveAtTheEnd && !KyTestFigureElement::made.at(0)->getOwner() &&
                           !KyTestFigureElement::made.at(1)->parent();
    });
    ASSERT_EQ(in.read(&root, false), 0u);
    auto* read = root.readAt<KyTestFigureElement>(0);
    ASSERT_NE(read, nullptr);
    // The order is the constructor's and not the file's Twist, Extra, Bend. A file property takes
    // the index of the one it replaces, and Extra, which replaces none, goes to the end.
    EXPECT_EQ(kyTestPropertyNames(*read), (QStringList{QStringLiteral("Bend"), QStringLiteral("Twist"), QStringLiteral("Extra")}));
    EXPECT_EQ(value(read, "Bend")->getValue(), 2.0);
    EXPECT_EQ(value(read, "Twist")->getValue(), 5.0);
    EXPECT_EQ(value(read, "Bend")->getOwner(), read);
    EXPECT_EQ(value(read, "Bend")->parent(), read);
    EXPECT_NE(value(read, "Bend"), KyTestFigureElement::made.value(0).data());

    EXPECT_TRUE(aliveAtTheEnd);
    EXPECT_TRUE(releasedAtTheEnd);
    ASSERT_EQ(KyTestFigureElement::made.size(), 2);
    EXPECT_TRUE(KyTestFigureElement::made.at(0).isNull());
    EXPECT_TRUE(KyTestFigureElement::made.at(1).isNull());
    // The deleter is one shared instance; zero means that nothing from this file still waits in it
    // when the next one is read.
    EXPECT_EQ(KyElementPropertyDeleter::instance()->getNumProperties(), 0);
}

TEST_F(KyElementFile, LongListsMatchNamesByTheFirstOfEach)
{
    // Saved with P0 to P99.
    KyTestLongElement saved;
    // The constructor has filled the list, so it is emptied from the front, where the next
    // property moves up to index 0. The ASSERT also leaves the test when a removal fails, as the
    // loop would otherwise not end.
    while (saved.getNumProperties() > 0)
        ASSERT_EQ(saved.removeProperty(saved.getProperty(0)), 0u);
    // Each value equals the number in the name, so a value read back tells which property it came
    // from.
    for (int i = 0; i < 100; ++i)
        saved.addPropertyToList(new KyFloatProperty(QStringLiteral("P%1").arg(i), true, false, float(i)));

    // Read into a constructor's list long enough for the table of names, with one name twice: the
    // first of the two is the one a file property of that name replaces, as a walk finds it.
    KyTestLongElement::made.clear();
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("long.kav"), {&saved}, root), 0u);
    auto* read = root.readAt<KyTestLongElement>(0);
    ASSERT_NE(read, nullptr);
    // The constructor's list is P99 down to P40 and then P50 again, 61 entries. P40 to P99 from
    // the file take indexes 0 to 59, the second P50 stays at 60, and P0 to P39 find no match and
    // follow from 61 on.
    QStringList expected;
    for (int i = 99; i >= 40; --i)
        expected << QStringLiteral("P%1").arg(i);
    expected << QStringLiteral("P50");
    for (int i = 0; i < 40; ++i)
        expected << QStringLiteral("P%1").arg(i);
    ASSERT_EQ(kyTestPropertyNames(*read).join(QLatin1Char(' ')), expected.join(QLatin1Char(' ')));
    // Index i must hold the file's value for P(99 - i): index 0 gives 99, index 49 gives 50 for
    // the first P50, and index 59 gives 40.
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(static_cast<KyFloatProperty*>(read->getProperty(i))->getValue(), double(99 - i)) << i;
    ASSERT_EQ(KyTestLongElement::made.size(), 61);
    // The second P50 is still the object that the constructor made last, not one from the file.
    EXPECT_EQ(read->getProperty(60), KyTestLongElement::made.constLast().data());
    // P0 is the first name without a match, so it comes right after the constructor's 61 entries.
    EXPECT_EQ(static_cast<KyFloatProperty*>(read->getProperty(61))->getValue(), 0.0);
    // Every displaced one is gone once the file is read.
    for (int i = 0; i < 60; ++i)
        EXPECT_TRUE(KyTestLongElement::made.at(i).isNull()) << i;
}

namespace {

// The groups of a tree, in the tree's order, with the names of their properties.
QStringList kyTestGroups(KyElement& element)
{
    // Asking for the tree counts as a request like any other, so a test that depends on a late
    // request must not call this early.
    KyPropertyGroupTree* tree = element.getPropertyGroups();
    QStringList out;
    for (const QString& path : tree->getAllPaths()) {
        const KyPropertyGroup* group = tree->findChild(path);
        QStringList names;
        // A null group and an empty one give the same line, with nothing after the colon, such as
        // "Body: ".
        for (int i = 0; group && i < group->getNumProperties(); ++i)
            names << group->getProperty(i)->objectName();
        out << path + QStringLiteral(": ") + names.join(QLatin1Char(' '));
    }
    return out;
}

} // namespace

// A hierarchy whose tree nobody asks for until the end gets the groups, in order, of one whose
// elements were asked for theirs before anything; and so does its file.
TEST_F(KyElementFile, ATreeAskedForLateIsTheTreeAskedForFirst)
{
    // The child is declared second and so destroyed first, while its parent still exists.
    struct Hierarchy
    {
        KyTestFileElement root;
        KyTestFileElement child;
    };
    // Both hierarchies go through the same calls in the same order; askFirst decides only whether
    // the trees are asked for before the first property arrives.
    auto build = [](Hierarchy& h, bool askFirst) {
        h.root.setName("Root");
        h.child.setName("Child");
        if (askFirst) {
            h.root.getPropertyGroups();
            h.child.getPropertyGroups();
        }
        // As constructors do: each property given its place, then listed.
        auto place = [](KyTestFileElement& element, const char* name, const char* path) {
            // The path is set while the property has no element yet, so adding it must carry the
            // group over. A null path leaves the group as it was, which shows as General in the
            // list below.
            auto* prop = new KyFloatProperty(QString::fromLatin1(name), true, false, 1.0f);
            if (path)
                prop->setPath(QString::fromLatin1(path));
            element.addPropertyToList(prop);
            return prop;
        };
        place(h.root, "A", "Body/Arm");
        place(h.root, "E", nullptr);
        // Placed while the child still stands alone. Linking the child at the end has to bring
        // Loose and Loose/One into the root's tree.
        place(h.child, "B", "Loose/One");
        KyFloatProperty* c = place(h.root, "C", "Head");
        // Its group stays, empty.
        EXPECT_EQ(h.root.removeProperty(c), 0u);
        place(h.root, "D", nullptr);
        // The slash at the end is dropped: the path reads back as /Body/Leg.
        place(h.root, "F", "/Body/Leg/");
        h.root.addElementChild(&h.child);
    };
    Hierarchy early;
    build(early, true);
    const QStringList groups = kyTestGroups(early.root);
    // A group comes before those beneath it, and Body/Leg stands next to Body/Arm although F was
    // placed last. E and D share a group in the order of their addition.
    EXPECT_EQ(groups, (QStringList{QStringLiteral("Body: "), QStringLiteral("Body/Arm: A"), QStringLiteral("Body/Leg: F"),
                                   QStringLiteral("General: E D"), QStringLiteral("Head: "), QStringLiteral("Loose: "),
                                   QStringLiteral("Loose/One: B")}));

    Hierarchy late;
    build(late, false);
    // Written before the test asks for the tree of late, so the file has to get the right groups
    // without that request.
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("late.kav"), {&late.root}, root), 0u);
    auto* read = root.readAt<KyTestFileElement>(0);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->getNumElementChildren(), 1);
    // Declared after root and so destroyed before it; the test has to delete the child itself.
    std::unique_ptr<KyElement> readChild(read->getElementChild(0));
    EXPECT_EQ(kyTestGroups(*read), groups) << "the file";

    EXPECT_EQ(kyTestGroups(late.root), groups);
    EXPECT_EQ(late.child.getPropertyGroups(), late.root.getPropertyGroups());
    EXPECT_EQ(value(&late.root, "F")->getPath(), QStringLiteral("/Body/Leg"));
}

// Both files hold the same element. In the current one the property stays in the default tree, as
// no other is named, while reading the older one moves it into the element's own tree.
TEST_F(KyElementFile, OlderFilesRegroupEveryProperty)
{
    // A child keeps no tree, so its file names none: its property finds its group by path alone.
    KyTestFileElement parent;
    KyTestFileElement saved;
    saved.setName("Child");
    parent.addElementChild(&saved);
    auto* arm = new KyTestPathFloat(QStringLiteral("Arm"), 1.0f);
    saved.addPropertyToList(arm);
    arm->setPath(QStringLiteral("Body/Arm"));
    const QString file = path("current.kav");
    // The parent is not written, so the child is read back as an element at the top, still without
    // a saved tree.
    ASSERT_EQ(KyPropertyTestFiles::write(file, {&saved}), 0u);
    QFile current(file);
    ASSERT_TRUE(current.open(QIODevice::ReadOnly));
    const QByteArray older = asOlderVersion(current.readAll(), 0x01001301);
    ASSERT_FALSE(older.isEmpty());
    const QString olderFile = path("older.kav");
    KyTestHome::writeFile(olderFile, older);

    struct Case
    {
        const QString* file;
        bool regrouped;
    };
    const Case cases[] = {{&file, false}, {&olderFile, true}};
    for (const Case& c : cases) {
        // A new root for each file, so index 0 is the element of the file at hand.
        KyTestFileRoot root;
        ASSERT_EQ(KyPropertyTestFiles::read(*c.file, root), 0u) << c.file->toStdString();
        auto* read = root.readAt<KyTestFileElement>(0);
        ASSERT_NE(read, nullptr);
        KyProperty* prop = read->findProperty(QStringLiteral("Arm"));
        ASSERT_NE(prop, nullptr);
        // The path is the same in both cases, so it cannot tell them apart; the tree that holds
        // the group does.
        EXPECT_EQ(prop->getPath(), QStringLiteral("/Body/Arm"));
        // Compares two truth values: the group is in the element's tree exactly when the file is
        // the older one, and in the default tree exactly when it is not.
        EXPECT_EQ(prop->getGroup()->getTree() == read->getPropertyGroups(), c.regrouped) << c.file->toStdString();
        EXPECT_EQ(prop->getGroup()->getTree() == KyElement::defaultPropertyGroupTree(), !c.regrouped);
    }
}
