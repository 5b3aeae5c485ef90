// Labels, the property list, group trees, data items, clipboards, copies and the script
// interface of elements.
#include "kyelementtestclasses.h"
#include "kyapptestcore.h"
#include "kymessagecatcher.h"

#include "base/kyelementdata.h"
#include "base/kyerrorcodes.h"
#include "base/kyundostackhold.h"
#include "elements/kyargumentlist.h"
#include "elements/kyelementclipboard.h"
#include "general/kyscriptobjectfactory.h"
#include "properties/kyfloatproperty.h"
#include "properties/kypropertygroup.h"
#include "properties/kypropertygrouptree.h"

#include <QtCore/QPointer>
#include <QtQml/QJSEngine>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Counts an element's signals.
struct KyElementSignals
{
    // The lambdas capture this, so the counter must stay where it was built. Signals sent before
    // construction are not counted, and tests build it after their setup when they want to count
    // one step alone.
    explicit KyElementSignals(KyElement& element)
    {
        QObject::connect(&element, &KyElement::labelChanged, &context, [this](const QString& l) { labels << l; });
        QObject::connect(&element, &KyElement::propertyAdded, &context, [this](KyProperty* p) { added << p; });
        QObject::connect(&element, &KyElement::propertyRemoved, &context, [this](KyProperty* p) { removed << p; });
        QObject::connect(&element, &KyElement::propertyListChanged, &context, [this] { ++listChanges; });
        QObject::connect(&element, &KyElement::parentChanged, &context, [this] { ++parentChanges; });
    }
    // Adds up the five kinds of signal, so a single comparison with 0 proves that a refused call
    // announced nothing.
    int total() const { return int(labels.size() + added.size() + removed.size()) + listChanges + parentChanges; }

    // Receiver of the connections. Qt drops a connection when its receiver is destroyed, so an
    // element that outlives this counter does not call into a dead object.
    QObject context;
    QStringList labels;
    QList<KyProperty*> added;
    QList<KyProperty*> removed;
    int listChanges = 0;
    int parentChanges = 0;
};

// A value other than the default is a key at time 0.
KyFloatProperty* kyTestFloat(const char* name, bool user = false, float value = 0.0f)
{
    // The default is 0, so a value of 0 sets no key: kyTestFloat("Bend") stays at its default,
    // while kyTestFloat("Bend", false, 1.5f) gets 1.5 at time 0.
    auto* prop = new KyFloatProperty(QString::fromLatin1(name), true, user, 0.0f);
    if (value != 0.0f)
        prop->setValue(0, value);
    // The caller gets a bare pointer and must either hand it to an element or hold it in a
    // unique_ptr.
    return prop;
}


// Passes the element pointer straight to the base constructor, null included, so a test can build
// a clipboard without going through copyToClipboard().
class KyTestElementClipboard : public KyElementClipboard
{
public:
    explicit KyTestElementClipboard(const KyElement* element) : KyElementClipboard(element) {}
};

} // namespace

// Separates three inputs that look alike: text with blanks around it is trimmed, text made of
// blanks alone clears the label, and an empty string is refused.
TEST(KyElementLabels, NamesTrimmingAndEmptyLabels)
{
    KyTestElement hip(QStringLiteral("Hip"));
    EXPECT_EQ(hip.getLabel(), QStringLiteral("Hip"));
    // The name and the label are separate here: an element that already has a label keeps it when
    // its name changes.
    hip.setName("Pelvis");
    EXPECT_EQ(hip.getName(), QStringLiteral("Pelvis"));
    EXPECT_EQ(hip.getLabel(), QStringLiteral("Hip"));

    KyTestElement unnamed;
    EXPECT_TRUE(unnamed.getLabel().isEmpty());
    // With no label set, a new name does show through as the label, in contrast to "Hip" above.
    unnamed.setName("Knee");
    EXPECT_EQ(unnamed.getLabel(), QStringLiteral("Knee"));

    KyElementSignals seen(hip);
    EXPECT_EQ(hip.setLabel(QStringLiteral("  Left Hip ")), 0u);
    EXPECT_EQ(hip.getLabel(), QStringLiteral("Left Hip"));
    EXPECT_EQ(seen.labels, QStringList{QStringLiteral("Left Hip")});
    // The same label once more is no change.
    EXPECT_EQ(hip.setLabel(QStringLiteral("Left Hip\t")), 0u);
    // The trailing tab is trimmed before the comparison, so "Left Hip\t" equals the current label
    // and sends no second signal.
    EXPECT_EQ(seen.labels.size(), 1);

    // Blanks alone are a valid way to clear the label: the call returns 0 and sends labelChanged
    // with an empty string.
    EXPECT_EQ(hip.setLabel(QStringLiteral("   ")), 0u);
    EXPECT_TRUE(hip.getLabel().isEmpty());
    EXPECT_EQ(seen.labels, (QStringList{QStringLiteral("Left Hip"), QString()}));
    // The label is already empty, so clearing it again succeeds without a signal.
    EXPECT_EQ(hip.setLabel(QStringLiteral(" ")), 0u);
    EXPECT_EQ(seen.labels.size(), 2);

    // Puts a real label back, so that the refused calls below have something they could wrongly
    // overwrite.
    ASSERT_EQ(hip.setLabel(QStringLiteral("Hip")), 0u);
    KyMessageCatcher catcher;
    // A null QString and an empty one are treated alike: both return 0x60, leave the label alone
    // and log the same warning.
    EXPECT_EQ(hip.setLabel(QString()), 0x60u);
    EXPECT_EQ(hip.setLabel(QStringLiteral("")), 0x60u);
    EXPECT_EQ(hip.getLabel(), QStringLiteral("Hip"));
    hip.setName(nullptr);
    EXPECT_EQ(hip.getName(), QStringLiteral("Pelvis"));
    EXPECT_EQ(catcher.warnings(), (QStringList{QStringLiteral("Empty string passed to KyElement::setLabel()"),
                                               QStringLiteral("Empty string passed to KyElement::setLabel()"),
                                               QStringLiteral("NULL pointer passed to KyElement::setName()")}));
}

// Runs a table of calls that must all be refused and checks after each that nothing moved: names,
// owners, parents and signals stay as they were.
TEST(KyElementProperties, TheListRefusesMisuseAndAnnouncesChanges)
{
    KyTestElement element(QStringLiteral("Hip"));
    KyTestElement other(QStringLiteral("Chest"));
    // Bend is a user property and Twist is not. The move cases depend on this: Twist is refused
    // for what it is, while Bend gets far enough to be refused because of the target.
    KyFloatProperty* bend = kyTestFloat("Bend", true);
    KyFloatProperty* twist = kyTestFloat("Twist");
    KyElementSignals seen(element);
    ASSERT_EQ(element.addProperty(bend), 0u);
    ASSERT_EQ(element.addProperty(twist), 0u);
    EXPECT_EQ(seen.added, (QList<KyProperty*>{bend, twist}));
    // Two additions give two propertyAdded signals and two propertyListChanged signals, one of
    // each per call.
    EXPECT_EQ(seen.listChanges, 2);
    EXPECT_EQ(bend->getOwner(), &element);
    EXPECT_EQ(bend->parent(), &element);
    EXPECT_EQ(bend->getGroup()->getTree(), element.getPropertyGroups());

    // These two stay in a unique_ptr because the element must refuse them. If a call took one
    // over, it would end up with two owners.
    std::unique_ptr<KyFloatProperty> sameName(kyTestFloat("Bend"));
    std::unique_ptr<KyFloatProperty> spare(kyTestFloat("Spare", true));
    KyTestElement crowded(QStringLiteral("Crowded"));
    // Crowded owns a different object that is also called "Bend", which makes a move of bend onto
    // it a clash of names.
    crowded.addPropertyToList(kyTestFloat("Bend", true));

    struct Case
    {
        const char* what;
        // The call is stored and run later inside the loop. It captures by reference, so it works
        // on the live objects of the test.
        std::function<unsigned int()> call;
        unsigned int result;
        // Null means that the call must fail silently; the loop then expects an empty list of
        // warnings.
        const char* warning;
    };
    // Three results occur: 0x60 for an unusable argument, 0x52 for a name already taken and 0x51
    // for a property that is not listed. Adding bend again to its own element counts as a taken
    // name, but adding it to another element gives 0x60 with a warning.
    const Case cases[] = {
        {"a null property", [&] { return element.addProperty(nullptr); }, 0x60,
         "NULL property passed to KyElement::addProperty()"},
        {"a name already used", [&] { return element.addProperty(sameName.get()); }, 0x52, nullptr},
        {"the same property again", [&] { return element.addProperty(bend); }, 0x52, nullptr},
        {"a property of another element", [&] { return other.addProperty(bend); }, 0x60,
         "Property of another element passed to KyElement::addProperty()"},
        {"removing a property not listed", [&] { return element.removeProperty(spare.get()); }, 0x51, nullptr},
        {"removing null", [&] { return element.removeProperty(static_cast<KyProperty*>(nullptr)); }, 0x60,
         "NULL property passed to KyElement::removeProperty()"},
        {"removing a name not used", [&] { return element.removeProperty(QStringLiteral("Nope")); }, 0x51, nullptr},
        {"moving null", [&] { return element.moveProperty(nullptr, &other); }, 0x60,
         "NULL property passed to KyElement::moveProperty()"},
        {"moving a property that is not a user property", [&] { return element.moveProperty(twist, &other); },
         0x60, nullptr},
        {"moving to null", [&] { return element.moveProperty(bend, nullptr); }, 0x60,
         "NULL element passed to KyElement::moveProperty()"},
        {"moving a property not listed", [&] { return element.moveProperty(spare.get(), &other); }, 0x51, nullptr},
        {"moving onto an element that uses the name", [&] { return element.moveProperty(bend, &crowded); },
         0x52, nullptr},
    };
    // Since each case must leave the elements unchanged, the cases do not depend on one another. A
    // new case that succeeds would break the ones after it.
    for (const Case& c : cases) {
        const QStringList before = kyTestPropertyNames(element);
        const QStringList otherBefore = kyTestPropertyNames(other);
        const KyProperty* crowdedBend = crowded.getProperty(0);
        // Drops the signals of the setup and of the previous case. Labels and parent changes are
        // not reset, so one of those would make this case and the later ones fail.
        seen.added.clear();
        seen.removed.clear();
        seen.listChanges = 0;
        // Made anew for each case, so that it holds the warnings of this call alone.
        KyMessageCatcher catcher;
        EXPECT_EQ(c.call(), c.result) << c.what;
        EXPECT_EQ(catcher.warnings(), c.warning ? QStringList{QString::fromLatin1(c.warning)} : QStringList())
            << c.what;
        EXPECT_EQ(kyTestPropertyNames(element), before) << c.what;
        EXPECT_EQ(kyTestPropertyNames(other), otherBefore) << c.what;
        EXPECT_EQ(crowded.getNumProperties(), 1) << c.what;
        // The count alone would miss a move that replaced Crowded's own "Bend", so the pointer is
        // compared as well.
        EXPECT_EQ(crowded.getProperty(0), crowdedBend) << c.what;
        EXPECT_EQ(seen.total(), 0) << c.what;
        EXPECT_EQ(bend->getOwner(), &element) << c.what;
        EXPECT_EQ(bend->parent(), &element) << c.what;
    }

    KyMessageCatcher catcher;
    // The element lists two properties, so index 2 is the first one past the end. It and -1 both
    // return null with a warning.
    EXPECT_EQ(element.getProperty(element.getNumProperties()), nullptr);
    EXPECT_EQ(element.getProperty(-1), nullptr);
    EXPECT_EQ(element.findProperty(QString()), nullptr);
    EXPECT_EQ(element.findPropertyByLabel(QString()), nullptr);
    QString empty;
    // Asking for a unique name does not help an empty one: the result is false and no name is made
    // up.
    EXPECT_FALSE(element.isPropertyNameUnique(empty, true));
    EXPECT_EQ(catcher.warnings(),
              (QStringList{QStringLiteral("Index out of range in KyElement::getProperty()"),
                           QStringLiteral("Index out of range in KyElement::getProperty()"),
                           QStringLiteral("Empty name passed to KyElement::findProperty()"),
                           QStringLiteral("Empty name passed to KyElement::findPropertyByLabel()"),
                           QStringLiteral("Empty name passed to KyElement::isPropertyNameUnique()")}));
}

// Checks that lookups match exactly, then how a free name is built from one that is taken.
TEST(KyElementProperties, LookupsByNameLabelAndUniqueNames)
{
    KyTestElement element(QStringLiteral("Hip"));
    KyFloatProperty* n = kyTestFloat("N");
    KyFloatProperty* n2 = kyTestFloat("N2");
    KyFloatProperty* bend = kyTestFloat("Bend");
    // The label differs from the name, so a lookup that mixed up the two would find the wrong
    // thing or nothing.
    bend->setLabel(QStringLiteral("Side-Side"));
    for (KyFloatProperty* p : {n, n2, bend})
        ASSERT_EQ(element.addProperty(p), 0u);

    EXPECT_EQ(element.findProperty(QStringLiteral("N2")), n2);
    EXPECT_EQ(element.findProperty(QStringLiteral("n2")), nullptr);
    EXPECT_EQ(element.findPropertyByLabel(QStringLiteral("Side-Side")), bend);
    // A lookup by label does not fall back to the name once the property has a label of its own.
    EXPECT_EQ(element.findPropertyByLabel(QStringLiteral("Bend")), nullptr);
    const QObjectList list = element.getPropertyList();
    EXPECT_EQ(list, (QObjectList{n, n2, bend}));
    QListIterator<KyProperty*> it = element.propertyListIterator();
    EXPECT_EQ(it.next(), n);

    struct Case
    {
        const char* name;
        bool makeUnique;
        bool unique;
        const char* after;
    };
    // Numbers start at 2 and are appended to the whole name. "N" tries "N2", which is taken, and
    // ends as "N3"; "N2" becomes "N22", not "N3". "N%1" is free and must come back untouched, with
    // its percent sign not read as a placeholder.
    const Case cases[] = {
        {"Free", false, true, "Free"},   {"N", false, false, "N"},     {"N", true, true, "N3"},
        {"N2", true, true, "N22"},       {"Bend", true, true, "Bend2"}, {"N%1", true, true, "N%1"},
    };
    for (const Case& c : cases) {
        QString name = QString::fromLatin1(c.name);
        // With makeUnique set, the result is true even for a name that was taken, because it
        // describes the name as rewritten. Without it, the name is left as it was.
        EXPECT_EQ(element.isPropertyNameUnique(name, c.makeUnique), c.unique) << c.name;
        EXPECT_EQ(name, QString::fromLatin1(c.after)) << c.name;
    }

    // Removing by name takes the first of that name; the one left is still found.
    EXPECT_EQ(element.removeProperty(QStringLiteral("N2")), 0u);
    EXPECT_EQ(kyTestPropertyNames(element), (QStringList{QStringLiteral("N"), QStringLiteral("Bend")}));
}

// A move keeps the object itself, so pointers held elsewhere stay good while owner, QObject parent
// and group tree all change to the target.
TEST(KyElementProperties, AMoveHandsTheSameObjectOverWithItsSignals)
{
    KyTestElement from(QStringLiteral("Hip"));
    KyTestElement to(QStringLiteral("Chest"));
    KyFloatProperty* bend = kyTestFloat("Bend", true);
    bend->setPath(QStringLiteral("Body/Bends"));
    ASSERT_EQ(from.addProperty(bend), 0u);
    ASSERT_EQ(from.addProperty(kyTestFloat("Twist")), 0u);
    // Built after the additions, so the counts below belong to the move alone.
    KyElementSignals fromSeen(from);
    KyElementSignals toSeen(to);

    EXPECT_EQ(from.moveProperty(bend, &to), 0u);
    EXPECT_EQ(kyTestPropertyNames(from), QStringList{QStringLiteral("Twist")});
    EXPECT_EQ(to.getProperty(0), bend);
    EXPECT_EQ(bend->getOwner(), &to);
    EXPECT_EQ(bend->parent(), &to);
    EXPECT_EQ(bend->getGroup()->getTree(), to.getPropertyGroups());
    // The path survives the change of tree. It was set as "Body/Bends" and reads back with a
    // leading slash.
    EXPECT_EQ(bend->getPath(), QStringLiteral("/Body/Bends"));
    EXPECT_EQ(fromSeen.removed, QList<KyProperty*>{bend});
    EXPECT_EQ(fromSeen.listChanges, 1);
    EXPECT_EQ(toSeen.added, QList<KyProperty*>{bend});
    EXPECT_EQ(toSeen.listChanges, 1);
}

// Follows one property as its element joins a parent, leaves it again and finally gives the
// property up. Its tree changes at each step while its path stays the same.
TEST(KyElementGroups, OneTreePerHierarchyAtItsRoot)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyTestElement root(QStringLiteral("Root"));
    KyTestElement child(QStringLiteral("Child"));
    KyFloatProperty* bend = kyTestFloat("Bend");
    child.addPropertyToList(bend);
    bend->setPath(QStringLiteral("Body/Arm"));
    KyPropertyGroupTree* own = child.getPropertyGroups();
    // Watches the child's own tree, which is deleted when the child joins the root. After that,
    // the plain pointer must not be used.
    QPointer<KyPropertyGroupTree> ownTree(own);
    EXPECT_EQ(bend->getGroup()->getTree(), own);

    int treeChanges = 0;
    QObject::connect(&root, &KyElement::propertyTreeChanged, [&] { ++treeChanges; });
    KyElementSignals childSeen(child);
    // Joining moves the child's properties into the root's tree: Bend must lie there under the
    // same path, and both elements must return the same tree.
    root.addElementChild(&child);
    EXPECT_EQ(child.getElementParent(), &root);
    EXPECT_EQ(childSeen.parentChanges, 1);
    EXPECT_TRUE(ownTree.isNull());
    EXPECT_EQ(child.getPropertyGroups(), root.getPropertyGroups());
    EXPECT_EQ(bend->getGroup()->getTree(), root.getPropertyGroups());
    EXPECT_EQ(bend->getPath(), QStringLiteral("/Body/Arm"));
    // The number of tree changes is left open; what matters is that the root announces the merge
    // at all.
    EXPECT_GT(treeChanges, 0);

    // A property added below the root goes into the root's tree.
    KyFloatProperty* twist = kyTestFloat("Twist");
    ASSERT_EQ(child.addProperty(twist), 0u);
    EXPECT_EQ(twist->getGroup()->getTree(), root.getPropertyGroups());

    // Leaving gives the child a separate tree again and takes Bend along with its path.
    root.removeElementChild(&child);
    EXPECT_EQ(child.getElementParent(), nullptr);
    EXPECT_EQ(childSeen.parentChanges, 2);
    EXPECT_NE(child.getPropertyGroups(), root.getPropertyGroups());
    EXPECT_EQ(bend->getGroup()->getTree(), child.getPropertyGroups());
    EXPECT_EQ(bend->getPath(), QStringLiteral("/Body/Arm"));
    // The group that the child brought in stays in the root's tree, now empty. The lookup works
    // without the leading slash.
    EXPECT_EQ(root.getPropertyGroups()->findChild(QStringLiteral("Body/Arm"))->getNumProperties(), 0);

    // A property that leaves its element lands in the default tree, in a hold's undo item.
    KyUndoStackHold hold;
    // The lines below still read bend after its removal, so they rely on the hold keeping it alive
    // and must come before accept().
    ASSERT_EQ(child.removeProperty(bend), 0u);
    EXPECT_EQ(bend->getGroup()->getTree(), KyElement::defaultPropertyGroupTree());
    EXPECT_EQ(bend->getPath(), QStringLiteral("/Body/Arm"));
    hold.accept(QStringLiteral("Remove"));
}

// Compares two ways to the same place: one element gets a property whose path was set beforehand,
// the other gets the path as an argument of addPropertyToList().
TEST(KyElementGroups, APropertyAddedUnderAPathLiesWhereSettingThePathFirstPutsIt)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    struct Case
    {
        const char* path;
        // Chooses whether the group tree is requested before the property is added, since both
        // orders must end in the same layout.
        bool treeFirst;
    };
    // The paths cover a plain name, slashes at both ends, a doubled slash, an empty path and the
    // name "Ungrouped". The expected path is not spelled out, because the other element supplies
    // it.
    const Case cases[] = {{"UV Maps", false},  {"UV Maps", true}, {"/Body/Arm/", false},
                          {"Body//Arm", true}, {"", false},       {"", true},
                          {"Ungrouped", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << (c.treeFirst ? " with its tree made" : " before its tree"));
        const QString path = QString::fromLatin1(c.path);
        // Each hierarchy has a property in a group of its own first, so the order of the groups
        // shows too.
        KyTestElement set(QStringLiteral("Set")), added(QStringLiteral("Added"));
        for (KyTestElement* element : {&set, &added}) {
            KyFloatProperty* first = kyTestFloat("First");
            first->setPath(QStringLiteral("Before"));
            element->addPropertyToList(first);
            // The returned tree is ignored; the call is there to have the tree made at this point.
            if (c.treeFirst)
                element->getPropertyGroups();
        }
        KyFloatProperty* bySetting = kyTestFloat("P");
        bySetting->setPath(path);
        set.addPropertyToList(bySetting);
        KyFloatProperty* byAdding = kyTestFloat("P");
        added.addPropertyToList(byAdding, path);

        EXPECT_EQ(byAdding->getOwner(), &added);
        // "First" holds index 0, so the new property must be appended at index 1.
        EXPECT_EQ(added.getProperty(1), byAdding);
        EXPECT_EQ(byAdding->getPath(), bySetting->getPath());
        EXPECT_EQ(byAdding->getGroup()->getTree(), added.getPropertyGroups());
        // Compares the complete lists in order, so a stray group or a different order fails even
        // when the property's own path is right.
        EXPECT_EQ(added.getPropertyGroups()->getAllPaths(), set.getPropertyGroups()->getAllPaths());
        const KyPropertyGroup* group = byAdding->getGroup();
        EXPECT_EQ(group->getNumProperties(), bySetting->getGroup()->getNumProperties());
        // The property must come last in its group, whatever else that group holds.
        EXPECT_EQ(group->getProperty(group->getNumProperties() - 1), byAdding);
    }
}

// Data items follow rules close to those of properties but not equal to them. The differences are
// in adding an item twice, removing null and reading past the end.
TEST(KyElementDataItems, OwnershipNamesAndRemoval)
{
    KyTestElement element(QStringLiteral("Hip"));
    KyTestElement other(QStringLiteral("Chest"));
    auto* first = new KyElementData("First", true);
    auto* foreign = new KyElementData("Foreign", false);
    ASSERT_EQ(element.addDataItem(first), 0u);
    ASSERT_EQ(other.addDataItem(foreign), 0u);
    // Neither item may be taken over by the element, so both stay with their unique_ptr to the
    // end.
    std::unique_ptr<KyElementData> sameName(new KyElementData("First", false));
    std::unique_ptr<KyElementData> loose(new KyElementData("Loose", false));

    KyMessageCatcher catcher;
    EXPECT_EQ(element.addDataItem(foreign), 0x60u);
    // Adding an item that the element already owns succeeds and does not list it twice. The same
    // call for a property returns 0x52.
    EXPECT_EQ(element.addDataItem(first), 0u);
    EXPECT_EQ(element.addDataItem(sameName.get()), 0x52u);
    EXPECT_EQ(element.addDataItem(nullptr), 0x60u);
    // Just the null pointer is worth a warning; the foreign item and the taken name are refused
    // silently.
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("NULL pointer passed to KyElement::addDataItem()")});
    EXPECT_EQ(element.getNumDataItems(), 1);
    EXPECT_EQ(foreign->getOwner(), &other);
    EXPECT_EQ(sameName->getOwner(), nullptr);

    EXPECT_EQ(element.getDataItem(0), first);
    // An index past the end returns null without a warning, unlike getProperty(). The count of
    // warnings at the end of the test confirms it.
    EXPECT_EQ(element.getDataItem(1), nullptr);
    EXPECT_EQ(element.getDataItemList(), QObjectList{first});
    EXPECT_EQ(element.findDataItem(QStringLiteral("First")), first);
    QString name = QStringLiteral("First");
    EXPECT_FALSE(element.isDataItemNameUnique(name));
    // The name is rewritten in place: "First" is taken, so it becomes "First2" and the call
    // returns true.
    EXPECT_TRUE(element.isDataItemNameUnique(name, true));
    EXPECT_EQ(name, QStringLiteral("First2"));

    EXPECT_EQ(element.removeDataItem(loose.get()), 0x51u);
    // Null is treated as an item that is not listed: 0x51 and no warning, where removeProperty()
    // gives 0x60 and warns.
    EXPECT_EQ(element.removeDataItem(nullptr), 0x51u);
    // Removal must hand the item back alive. The check on this pointer comes before the unique_ptr
    // takes the item, so a deleted one ends the test there instead of being deleted twice.
    QPointer<KyElementData> kept(first);
    EXPECT_EQ(element.removeDataItem(first), 0u);
    ASSERT_FALSE(kept.isNull());
    std::unique_ptr<KyElementData> back(first);
    EXPECT_EQ(first->getOwner(), nullptr);
    EXPECT_EQ(element.getNumDataItems(), 0);
    // Free again, it can join another element.
    EXPECT_EQ(other.addDataItem(back.release()), 0u);
    EXPECT_EQ(catcher.warnings().size(), 1);
}

// Pasting and copyFrom() carry values over by property name. Names without a partner on the other
// side are passed over.
TEST(KyElementCopies, ClipboardsAndCopiesMatchPropertiesByName)
{
    KyTestElement source(QStringLiteral("Source"));
    source.addPropertyToList(kyTestFloat("Bend", false, 1.5f));
    source.addPropertyToList(kyTestFloat("Twist", false, -4.0f));
    source.addPropertyToList(kyTestFloat("OnlyHere", false, 9.0f));

    KyTestElement target(QStringLiteral("Target"));
    // The same names stand in the opposite order, so matching by position would put 1.5 into Twist
    // and -4 into Bend.
    target.addPropertyToList(kyTestFloat("Twist"));
    target.addPropertyToList(kyTestFloat("Bend"));
    target.addPropertyToList(kyTestFloat("OnlyThere", false, 7.0f));
    auto value = [](const KyElement& e, const char* name) {
        // The name must exist on the element and belong to a float property, since the result of
        // the lookup is cast and used unchecked.
        return static_cast<KyFloatProperty*>(e.findProperty(QString::fromLatin1(name)))->getValue(0);
    };

    std::unique_ptr<KyElementClipboard> clipboard(source.copyToClipboard());
    ASSERT_EQ(clipboard->getItems().size(), 3);
    EXPECT_EQ(clipboard->getItems().at(0).name, QStringLiteral("Bend"));
    // OnlyHere has no partner in the target, yet the paste still returns 0. No property is created
    // for it, so the target keeps its three, and OnlyThere keeps its 7.
    EXPECT_EQ(clipboard->paste(&target), 0u);
    EXPECT_EQ(value(target, "Bend"), 1.5);
    EXPECT_EQ(value(target, "Twist"), -4.0);
    EXPECT_EQ(value(target, "OnlyThere"), 7.0);
    EXPECT_EQ(target.getNumProperties(), 3);
    EXPECT_EQ(clipboard->paste(nullptr), 0x60u);

    KyMessageCatcher catcher;
    // A clipboard made from null is still usable: it warns once while being built, holds no items,
    // and pasting it succeeds without effect.
    KyTestElementClipboard empty(nullptr);
    EXPECT_TRUE(empty.getItems().isEmpty());
    EXPECT_EQ(empty.paste(&target), 0u);
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("Bad pointer passed to KyElementClipboard::KyElementClipboard()!")});

    KyTestElement copy(QStringLiteral("Copy"));
    copy.addPropertyToList(kyTestFloat("Twist", false, 3.0f));
    copy.addPropertyToList(kyTestFloat("Alone", false, 2.0f));
    // Twist goes from 3 to -4, while Alone has no partner in the source and keeps its 2.
    copy.copyFrom(&source);
    EXPECT_EQ(value(copy, "Twist"), -4.0);
    EXPECT_EQ(value(copy, "Alone"), 2.0);
}

// Calls the element's slots from JavaScript, then checks that argument lists can be copied,
// assigned and created by scripts.
TEST(KyElementScripts, SlotsAndArgumentLists)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyTestElement element(QStringLiteral("Hip"));
    element.addPropertyToList(kyTestFloat("Bend"));
    QJSEngine engine;
    engine.globalObject().setProperty(QStringLiteral("hip"), engine.newQObject(&element));
    // Both setLabel() calls run before the array is built. The first trims ' X ' to "X" and
    // returns 0, the second is refused with 0x60, so getLabel() must still give "X".
    const QJSValue result = engine.evaluate(QStringLiteral(
        "var codes = [hip.setLabel(' X '), hip.setLabel('')];"
        "[hip.getLabel(), codes[0], codes[1], hip.getNumProperties(), hip.findProperty('Bend').objectName,"
        " hip.getPropertyList().length, typeof codes[1]]"));
    ASSERT_FALSE(result.isError()) << result.toString().toStdString();
    EXPECT_EQ(result.property(0).toString(), QStringLiteral("X"));
    EXPECT_EQ(result.property(1).toInt(), 0);
    EXPECT_EQ(result.property(2).toInt(), 0x60);
    EXPECT_EQ(result.property(3).toInt(), 1);
    EXPECT_EQ(result.property(4).toString(), QStringLiteral("Bend"));
    EXPECT_EQ(result.property(5).toInt(), 1);
    // The result code must arrive as a plain JavaScript number, so that scripts can compare it
    // directly.
    EXPECT_EQ(result.property(6).toString(), QStringLiteral("number"));
    // The engine leaves the element to its owner.
    EXPECT_EQ(QJSEngine::objectOwnership(&element), QJSEngine::CppOwnership);

    const QJSValueList args{QJSValue(1), QJSValue(QStringLiteral("two"))};
    KyArgumentList list(args);
    list.setObjectName(QStringLiteral("Args"));
    // QObject itself cannot be copied, so the class has to carry over both the arguments and the
    // object name on its own.
    KyArgumentList copy(list);
    EXPECT_EQ(copy.getArgs().size(), 2);
    EXPECT_EQ(copy.getArgs().at(1).toString(), QStringLiteral("two"));
    EXPECT_EQ(copy.objectName(), QStringLiteral("Args"));
    KyArgumentList assigned;
    // Assignment is a separate path from copy construction and must bring the same two things
    // across.
    assigned = list;
    EXPECT_EQ(assigned.getArgs().at(0).toInt(), 1);
    EXPECT_EQ(assigned.objectName(), QStringLiteral("Args"));
    EXPECT_TRUE(KyArgumentList().getArgs().isEmpty());

    // Scripts make one through its class factory.
    KyScriptObjectFactory factories(&engine, nullptr);
    const QJSValue made = engine.evaluate(QStringLiteral("new KyArgumentList()"));
    ASSERT_TRUE(made.isQObject()) << made.toString().toStdString();
    auto* madeList = qobject_cast<KyArgumentList*>(made.toQObject());
    // A failed cast would give null, so the test stops here before the pointer is used.
    ASSERT_NE(madeList, nullptr);
    EXPECT_TRUE(madeList->getArgs().isEmpty());
    // The test deletes the object itself, so neither madeList nor the script value made may be
    // used after this.
    delete madeList;
}
