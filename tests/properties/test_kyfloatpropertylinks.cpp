// Linked float properties: making and dissolving links, a slave answering from its master, links
// read from files whose ends do not agree, the axis of interest and the clamping switch.
#include "kyfloatpropertytest.h"
#include "kymessagecatcher.h"
#include "kypropertytestclasses.h"

#include "base/kypropertysettings.h"
#include "base/kyundostack.h"
#include "fileio/kyoutfile.h"

#include <QtCore/QPointer>

#include <memory>

namespace {

// The link state of a property as one text: "-" unlinked, "slave of X" or "master of X".
QString kyFloatLinkState(const KyFloatProperty* p)
{
    // A master bit left set on an unlinked property gets a text of its own, so a test that expects
    // "-" also fails when unlinking clears the pointer but forgets the flag.
    if (!p->isLinked())
        return (p->getFlags() & KyNumericProperty::MasterFlag) ? QStringLiteral("- with master bit")
                                                               : QStringLiteral("-");
    // The early return above has ruled out the unlinked state, so getLinkProperty() can be
    // dereferenced here. The name printed is that of the other end, not of p.
    return (p->isMaster() ? QStringLiteral("master of ") : QStringLiteral("slave of "))
        + p->getLinkProperty()->objectName();
}

} // namespace

TEST(KyFloatPropertyLinks, LinkingAndUnlinkingSignalEachEndOnce)
{
    // Each end has its own log, because a link has to be announced by both. The logs are declared
    // after the properties and are therefore destroyed before them.
    KyFloatProperty slave(QStringLiteral("Slave"), true, false, 0);
    KyFloatProperty master(QStringLiteral("Master"), true, false, 0);
    KyFloatSignalLog slaveLog(&slave);
    KyFloatSignalLog masterLog(&master);

    slave.linkTo(&master);
    EXPECT_EQ(kyFloatLinkState(&slave), QStringLiteral("slave of Master"));
    EXPECT_EQ(kyFloatLinkState(&master), QStringLiteral("master of Slave"));
    // The literal pins the position of the master bit in the flag word. The forged files further
    // down write the same bit as 0x8001 in section 33, so moving it would change how files are
    // read.
    EXPECT_EQ(master.getFlags() & 0x8000ul, 0x8000ul);

    // The current master again: nothing at all.
    slaveLog.clear();
    // Making the link has already signalled, so both logs start from zero here. A sum of 0 then
    // means that the repeated linkTo() caused no linked, unlinked or current-value signal at
    // either end.
    masterLog.clear();
    slave.linkTo(&master);
    EXPECT_EQ(slaveLog.linked + slaveLog.unlinked + slaveLog.current, 0);
    EXPECT_EQ(masterLog.linked + masterLog.unlinked + masterLog.current, 0);

    // Dissolved from the slave's side. Since the logs were cleared after linking, the count of 1
    // at each end comes from this call alone.
    slave.unlink();
    EXPECT_EQ(kyFloatLinkState(&slave), QStringLiteral("-"));
    EXPECT_EQ(kyFloatLinkState(&master), QStringLiteral("-"));
    EXPECT_EQ(slaveLog.unlinked, 1);
    EXPECT_EQ(masterLog.unlinked, 1);

    // A second pair is dissolved from the master's side. These logs are not cleared, so they cover
    // the pair's whole life: one linked and one unlinked signal per end, whichever end asks.
    KyFloatProperty a(QStringLiteral("A"), true, false, 0);
    KyFloatProperty b(QStringLiteral("B"), true, false, 0);
    KyFloatSignalLog aLog(&a);
    KyFloatSignalLog bLog(&b);
    a.linkTo(&b);
    b.unlink();
    EXPECT_EQ(kyFloatLinkState(&a), QStringLiteral("-"));
    EXPECT_EQ(kyFloatLinkState(&b), QStringLiteral("-"));
    EXPECT_EQ(aLog.linked, 1);
    EXPECT_EQ(aLog.unlinked, 1);
    EXPECT_EQ(bLog.linked, 1);
    EXPECT_EQ(bLog.unlinked, 1);
}

TEST(KyFloatPropertyLinks, RefusedLinks)
{
    KyFloatProperty p(QStringLiteral("P"), true, false, 0);
    KyFloatSignalLog log(&p);
    KyMessageCatcher catcher;
    p.linkTo(&p);
    // Null is the link an unlinked property already has: nothing to say.
    p.linkTo(nullptr);
    // Comparing the whole list, not just looking for the text, also proves that the null call
    // added no second warning.
    EXPECT_EQ(catcher.warnings(),
              QStringList{QStringLiteral("Attempt to link a property to itself in KyNumericProperty::linkTo()")});
    EXPECT_EQ(kyFloatLinkState(&p), QStringLiteral("-"));
    EXPECT_EQ(log.linked, 0);

    KyFloatProperty master(QStringLiteral("Master"), true, false, 0);
    p.linkTo(&master);
    catcher.clear();
    // On a linked property null is refused with a warning and the link survives. Code that wants
    // to end a link has to call unlink(), since linkTo(nullptr) does not do it.
    p.linkTo(nullptr);
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("NULL pointer passed to KyNumericProperty::linkTo()")});
    EXPECT_EQ(kyFloatLinkState(&p), QStringLiteral("slave of Master"));
}

TEST(KyFloatPropertyLinks, DeletingEitherEndUnlinksTheOther)
{
    KyFloatProperty slave(QStringLiteral("Slave"), true, false, 0);
    // Owning the master through a pointer lets the test destroy it while the slave lives on. The
    // second half does the same with the slave, because either end may go first.
    auto master = std::make_unique<KyFloatProperty>(QStringLiteral("Master"), true, false, 0);
    slave.linkTo(master.get());
    // The log is attached after linking, so what it counts can only come from the deletion.
    KyFloatSignalLog slaveLog(&slave);
    master.reset();
    // Reading the state here also checks that the slave no longer refers to the destroyed master:
    // for an unlinked property the helper stops before it asks for the other end's name.
    EXPECT_EQ(kyFloatLinkState(&slave), QStringLiteral("-"));
    EXPECT_EQ(slaveLog.unlinked, 1);

    KyFloatProperty other(QStringLiteral("Other"), true, false, 0);
    auto gone = std::make_unique<KyFloatProperty>(QStringLiteral("Gone"), true, false, 0);
    gone->linkTo(&other);
    KyFloatSignalLog otherLog(&other);
    gone.reset();
    EXPECT_EQ(kyFloatLinkState(&other), QStringLiteral("-"));
    EXPECT_EQ(otherLog.unlinked, 1);
}

TEST(KyFloatPropertyLinks, ASecondSlaveTakesTheMasterOver)
{
    KyFloatProperty first(QStringLiteral("First"), true, false, 0);
    KyFloatProperty second(QStringLiteral("Second"), true, false, 0);
    KyFloatProperty master(QStringLiteral("Master"), true, false, 0);
    first.linkTo(&master);
    KyFloatSignalLog firstLog(&first);
    // A master has room for one slave. Linking Second silently evicts First, which must be told,
    // or its listeners would go on believing that it follows Master.
    second.linkTo(&master);
    EXPECT_EQ(kyFloatLinkState(&first), QStringLiteral("-"));
    EXPECT_EQ(firstLog.unlinked, 1);
    EXPECT_EQ(kyFloatLinkState(&second), QStringLiteral("slave of Master"));
    EXPECT_EQ(kyFloatLinkState(&master), QStringLiteral("master of Second"));

    // A master that becomes a slave first lets its own slave go.
    KyFloatProperty top(QStringLiteral("Top"), true, false, 0);
    KyFloatSignalLog secondLog(&second);
    // Links do not form chains. Master is still the master of Second when it is linked to Top, and
    // a property cannot be both ends at once, so Second is released before Master becomes a slave.
    master.linkTo(&top);
    EXPECT_EQ(kyFloatLinkState(&second), QStringLiteral("-"));
    EXPECT_EQ(secondLog.unlinked, 1);
    EXPECT_EQ(kyFloatLinkState(&master), QStringLiteral("slave of Top"));
    EXPECT_EQ(kyFloatLinkState(&top), QStringLiteral("master of Master"));
}

TEST(KyFloatPropertyLinks, ASlaveAnswersFromItsMaster)
{
    KyFloatProperty slave(QStringLiteral("Slave"), true, false, 7.0f);
    // The slave's own data differs from the master's in its keys, default, limits and sensitivity,
    // so an answer taken from the wrong property shows up at once.
    kyFloatSetKeys(slave, {{5, 50}});
    slave.setMinMax(-100, 100);
    slave.setSensitivity(0.5f);

    KyFloatProperty master(QStringLiteral("Master"), true, false, 1.0f);
    // The first key is set by hand to give it TCB interpolation. The two keys added next leave it
    // in place, which makes the three keys expected below.
    master.setValue(0, 0.0f, KyFloatProperty::TCB_INTERP, 0.5f, 0, 0);
    kyFloatSetKeys(master, {{100, 10}, {200, 20}});
    master.setMinMax(-1, 30);
    master.setSensitivity(0.25f);
    master.selectKey(1, true);

    slave.linkTo(&master);
    int current = 0;
    // The listener is connected to the slave, although the changes that follow are stored in the
    // master. It fires only if the master's changes are passed on.
    QObject::connect(&slave, &KyProperty::currentValueChanged, [&] { ++current; });

    EXPECT_EQ(slave.getNumKeys(), 3);
    EXPECT_EQ(kyFloatKeysOf(slave), kyFloatKeysOf(master));
    EXPECT_EQ(slave.getValue(150), master.getValue(150));
    EXPECT_EQ(slave.getRawValue(50), master.getRawValue(50));
    EXPECT_EQ(slave.getLocalValue(50), master.getLocalValue(50));
    EXPECT_EQ(slave.getDefaultValue(), 1.0);
    EXPECT_EQ(slave.getMin(), -1.0);
    EXPECT_EQ(slave.getMax(), 30.0);
    EXPECT_EQ(slave.getSensitivity(), 0.25);
    EXPECT_EQ(slave.getKeyRange(), KyTimeRange(0, 200));
    EXPECT_EQ(slave.getKeyInterpolationType(0), KyFloatProperty::TCB_INTERP);
    EXPECT_TRUE(slave.isKeySelected(1));
    EXPECT_EQ(slave.getNumSelectedKeys(), 1);
    // Only key 1 is selected, and it lies at time 100, so the selected range starts and ends
    // there.
    EXPECT_EQ(slave.getSelectedKeyRange(), KyTimeRange(100, 100));
    // The index starts at an impossible value, so the 2 below must have been written by isKey().
    int index = -1;
    EXPECT_TRUE(slave.isKey(200, index));
    EXPECT_EQ(index, 2);

    // Changes through the slave land on the master, which tells the slave's listeners.
    slave.setValue(300, 30.0f);
    // Index 0 is the master's key at time 0, whose value goes from 0 to 2. The slave's own key 0,
    // at time 5, must keep its 50, as the check after unlinking shows.
    slave.setKeyValue(0, 2.0f);
    slave.setDefaultValue(3.0f);
    slave.setMinMax(-5, 50);
    slave.setKeyInterpolation(1, KyFloatProperty::CONSTANT_INTERP);
    EXPECT_EQ(kyFloatKeysOf(master), (KyFloatTestKeys{{0, 2}, {100, 10}, {200, 20}, {300, 30}}));
    EXPECT_EQ(master.getDefaultValue(), 3.0);
    EXPECT_EQ(master.getMin(), -5.0);
    EXPECT_EQ(master.getKeyInterpolationType(1), KyFloatProperty::CONSTANT_INTERP);
    // How many signals these changes send together is left open; the test only insists that the
    // slave's listeners hear of them.
    EXPECT_GE(current, 1);
    // Key 3 is the one added at 300 through the slave, so deleting it takes the master back from
    // four keys to three.
    EXPECT_EQ(slave.deleteKeys(3, 3), 1);
    EXPECT_EQ(master.getNumKeys(), 3);

    // Its own data waits, untouched, for the link to end.
    slave.unlink();
    EXPECT_EQ(kyFloatKeysOf(slave), (KyFloatTestKeys{{5, 50}}));
    EXPECT_EQ(slave.getDefaultValue(), 7.0);
    EXPECT_EQ(slave.getMax(), 100.0);
    EXPECT_EQ(slave.getSensitivity(), 0.5);
}

TEST(KyFloatPropertyLinks, AMismatchedLinkInAFileIsDissolved)
{
    // One property as it is written to the file: its name, its flag word for section 33 and the
    // end it claims to be linked to. Flags and link are independent here, which allows
    // contradictions that linkTo() would never produce.
    struct Forged
    {
        const char* name;
        unsigned long flags;
        int link; // index of the property its section 50 names, -1 for none
    };
    struct Case
    {
        const char* what;
        QList<Forged> properties;
        QStringList states;
        int warnings;
    };
    // A pair survives only if its ends name each other and exactly one carries the master bit. In
    // the row with three properties A names B, but B names C: B and C agree and stay linked, while
    // A is dropped with one warning. A broken pair also gives a single warning, not one per end.
    const Case cases[] = {
        {"a good pair", {{"A", 0x1, 1}, {"B", 0x8001, 0}}, {"slave of B", "master of A"}, 0},
        {"both masters", {{"A", 0x8001, 1}, {"B", 0x8001, 0}}, {"-", "-"}, 1},
        {"no master", {{"A", 0x1, 1}, {"B", 0x1, 0}}, {"-", "-"}, 1},
        {"ends that name others",
         {{"A", 0x1, 1}, {"B", 0x8001, 2}, {"C", 0x1, 1}},
         {"-", "master of C", "slave of B"},
         1},
        {"a link to itself", {{"A", 0x8001, 0}}, {"-"}, 1},
        {"one end only", {{"A", 0x1, 1}, {"B", 0x1, -1}}, {"-", "-"}, 1},
    };
    for (const Case& c : cases) {
        // All forgers are created before any writer is set up, because a property may name one
        // that comes later in the list, as A names B.
        QList<std::shared_ptr<KyFloatForger>> forgers;
        for (qsizetype i = 0; i < c.properties.size(); ++i)
            forgers.append(std::make_shared<KyFloatForger>());
        for (qsizetype i = 0; i < c.properties.size(); ++i) {
            const Forged f = c.properties.at(i);
            const KyBase* link = f.link >= 0 ? forgers.at(f.link).get() : nullptr;
            forgers[i]->setObjectName(QString::fromLatin1(f.name));
            // The writer runs when the file is written, after this pass of the loop has ended, so
            // it captures the record and the pointer by value.
            forgers[i]->writer = [f, link](KyOutFile* file) {
                file->writeULongSection(33, f.flags);
                file->writePointerSection(50, link, 0);
            };
        }
        QList<const KyBase*> objects;
        for (const auto& forger : forgers)
            objects.append(forger.get());
        const QString file = KyPropertyTestFiles::path(QStringLiteral("link.kav"));
        ASSERT_EQ(KyPropertyTestFiles::write(file, objects), 0u) << c.what;
        KyTestFileRoot root;
        // The catcher is created after writing, so only warnings given while reading are counted.
        KyMessageCatcher catcher;
        ASSERT_EQ(KyPropertyTestFiles::read(file, root), 0u) << c.what;
        QStringList states;
        for (qsizetype i = 0; i < c.properties.size(); ++i) {
            // Objects come back in the order they were written, so the index in the row also finds
            // the property that was read. The link states are therefore in the order of the
            // expected list.
            const auto* p = root.readAt<KyFloatProperty>(int(i));
            ASSERT_NE(p, nullptr) << c.what;
            states << kyFloatLinkState(p);
        }
        EXPECT_EQ(states, c.states) << c.what;
        EXPECT_EQ(catcher.warnings().size(), c.warnings) << c.what << catcher.warnings().join('\n').toStdString();
    }
}

TEST(KyFloatPropertyLinks, AReadSlaveFollowsItsMastersChanges)
{
    KyFloatProperty slave(QStringLiteral("Slave"), true, false, 0);
    KyFloatProperty master(QStringLiteral("Master"), true, false, 0);
    kyFloatSetKeys(master, {{0, 1}});
    slave.linkTo(&master);
    KyTestFileRoot root;
    // Both ends have to be in the file, slave first. The indices used to fetch them below depend
    // on that order.
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("pair.kav"), {&slave, &master}, root), 0u);
    auto* readSlave = root.readAt<KyFloatProperty>(0);
    auto* readMaster = root.readAt<KyFloatProperty>(1);
    ASSERT_TRUE(readSlave && readMaster);
    EXPECT_EQ(readSlave->getLinkProperty(), readMaster);
    EXPECT_TRUE(readMaster->isMaster());
    EXPECT_EQ(readSlave->getValue(0), 1.0);
    int current = 0;
    QObject::connect(readSlave, &KyProperty::currentValueChanged, [&] { ++current; });
    // The key at time 0 already exists, so this replaces its value 1 with 4. The one signal at the
    // slave shows that reading restored the forwarding of changes as well as the pointer.
    readMaster->setValue(0, 4.0f);
    EXPECT_EQ(current, 1);
    EXPECT_EQ(readSlave->getValue(0), 4.0);
}

TEST(KyFloatPropertyAxis, OneAxisAtATime)
{
    KyFloatProperty p(QStringLiteral("xRotate"), true, false, 0);
    p.setXYZInterest(KyNumericProperty::X_INTEREST);
    p.setXYZInterest(KyNumericProperty::Z_INTEREST);
    EXPECT_EQ(p.getXYZInterest(), KyNumericProperty::Z_INTEREST);
    // The axis occupies the bits under 0x700 and Z is 0x400. Had X merely been joined by Z, the
    // masked value would hold a second bit.
    EXPECT_EQ(p.getFlags() & 0x700ul, 0x400ul);
    KyPropertySettings settings;
    p.getAttributes(settings);
    EXPECT_EQ(settings.getStringValue(QStringLiteral("XYZInterest")), QStringLiteral("Z"));

    struct Case
    {
        const char* text;
        KyNumericProperty::XYZInterest axis;
        bool warns;
    };
    const Case cases[] = {
        {"Y", KyNumericProperty::Y_INTEREST, false},
        {"None", KyNumericProperty::NO_INTEREST, false},
        {"X", KyNumericProperty::X_INTEREST, false},
        {"W", KyNumericProperty::NO_INTEREST, true},
        {"", KyNumericProperty::Z_INTEREST, false},
    };
    for (const Case& c : cases) {
        // Each row starts from Z, so that clearing the axis, replacing it and leaving it alone can
        // be told apart.
        p.setXYZInterest(KyNumericProperty::Z_INTEREST);
        KyPropertySettings attributes;
        attributes.setStringValue(QStringLiteral("XYZInterest"), QString::fromLatin1(c.text));
        KyMessageCatcher catcher;
        p.setAttributes(attributes);
        EXPECT_EQ(p.getXYZInterest(), c.axis) << c.text;
        EXPECT_EQ(catcher.hasWarning(QStringLiteral("Invalid interest value passed to KyNumericProperty::setXYZInterest()")),
                  c.warns)
            << c.text;
    }

    KyMessageCatcher catcher;
    // A value outside the enumeration does not keep the old axis: it warns and falls back to none,
    // as the unknown letter W does in the table.
    p.setXYZInterest(KyNumericProperty::XYZInterest(7));
    EXPECT_EQ(p.getXYZInterest(), KyNumericProperty::NO_INTEREST);
    EXPECT_EQ(catcher.warnings(),
              QStringList{QStringLiteral("Invalid interest value passed to KyNumericProperty::setXYZInterest()")});
}

TEST_F(KyFloatPropertyCase, ClampingTwiceIsOneChange)
{
    KyFloatProperty p(QStringLiteral("Bend"), true, false, 0);
    KyFloatSignalLog log(&p);
    // The helper returns the size of each item recorded while the body runs. A single entry
    // therefore means that the second call, which changes nothing, added no item.
    const QList<int> items = kyFloatRecorded([&] {
        p.setIsClamped(true);
        p.setIsClamped(true);
    });
    EXPECT_EQ(items, QList<int>{8});
    EXPECT_EQ(log.clamped, 1);
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_FALSE(p.isClamped());
    ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_TRUE(p.isClamped());
}

// A float property whose flag word a test sets, as a file's flag section does.
struct KyFlaggedFloat : KyFloatProperty
{
    using KyFloatProperty::KyFloatProperty;
    using KyFloatProperty::setFlags;
};

TEST(KyFloatPropertyLinks, AReadLinkIsMadeOnlyOnceBothEndsAreRead)
{
    // A read that stops before the properties are finished leaves neither end linked: one end
    // pointing at the other would outlive it when the other goes first.
    const short linkSection = 50;
    auto master = std::make_unique<KyFlaggedFloat>(QStringLiteral("Master"), true, false, 0);
    KyFloatProperty slave(QStringLiteral("Slave"), true, false, 0);
    master->setFlags(master->getFlags() | KyNumericProperty::MasterFlag);
    // The pointer is handed over as it would be on reading section 50. At this stage the end is
    // only remembered, and the link waits for postLoadFile().
    slave.setPointer(nullptr, linkSection, 0, master.get());
    master->setPointer(nullptr, linkSection, 0, &slave);
    EXPECT_EQ(slave.getLinkProperty(), nullptr);
    EXPECT_EQ(master->getLinkProperty(), nullptr);
    master.reset();
    // The master is gone without either property having been finished. The slave must answer from
    // its own data, here its default of 0, and not reach for the destroyed object.
    EXPECT_EQ(slave.getAnsweringMaster(), nullptr);
    EXPECT_EQ(slave.getValue(0), 0.0);

    // Finished, the pair is one link, made from either end.
    KyFlaggedFloat other(QStringLiteral("Other"), true, false, 0);
    other.setFlags(other.getFlags() | KyNumericProperty::MasterFlag);
    slave.setPointer(nullptr, linkSection, 0, &other);
    other.setPointer(nullptr, linkSection, 0, &slave);
    // Finishing the master alone completes both ends. When the slave is finished afterwards it
    // finds the link already made and must leave it as it is, so the order of the two calls does
    // not matter.
    other.postLoadFile(nullptr);
    EXPECT_EQ(slave.getAnsweringMaster(), &other);
    EXPECT_EQ(other.getLinkProperty(), &slave);
    slave.postLoadFile(nullptr);
    EXPECT_EQ(slave.getAnsweringMaster(), &other);
}
