// Damaged files and load scripts that change their element: no object is left half attached, and
// none is visited after it is gone. Also run under AddressSanitizer.
#include "kyapptestcore.h"
#include "kyelementtestclasses.h"
#include "kymessagecatcher.h"

#include "base/kysimpleelementdata.h"

#include <gtest/gtest.h>

#include <memory>

class KyElementDamage : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(core.init()); }

    KyAppTestCore core;
};

TEST_F(KyElementDamage, DamagedListsLeaveNoHalfAttachedObjects)
{
    KyFloatProperty first(QStringLiteral("First"), true, false, 1.0f);
    KyFloatProperty second(QStringLiteral("Second"), true, false, 2.0f);
    KySimpleElementData notAProperty("Item", true);
    KyTestForgedElement wrongClass;
    wrongClass.setName("WrongClass");
    wrongClass.sections = {{0x11, {&first, &notAProperty, &second}}};

    // Cycles and nulls in the child and data item lists.
    KyTestForgedElement top;
    KyTestForgedElement below;
    top.setName("Top");
    below.setName("Below");
    KySimpleElementData item("Item", true);
    top.sections = {{0x15, {nullptr, &top, &below}}, {0x13, {nullptr, &item}}};
    below.sections = {{0x15, {&top}}};

    {
        KyTestFileRoot root;
        KyMessageCatcher catcher;
        ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("cycles.kav"), {&top, &below}, root), 0u);
        auto* readTop = root.readAt<KyTestFileElement>(0);
        auto* readBelow = root.readAt<KyTestFileElement>(1);
        ASSERT_NE(readTop, nullptr);
        ASSERT_NE(readBelow, nullptr);
        // Whichever link the reader resolves first stands; the one that would close the loop and
        // the element's link to itself are refused.
        const bool topAbove = readBelow->getElementParent() == readTop;
        KyElement* upper = topAbove ? readTop : readBelow;
        KyElement* lower = topAbove ? readBelow : readTop;
        EXPECT_EQ(lower->getElementParent(), upper);
        EXPECT_EQ(upper->getElementParent(), nullptr);
        ASSERT_EQ(upper->getNumElementChildren(), 1);
        EXPECT_EQ(upper->getElementChild(0), lower);
        EXPECT_EQ(lower->getNumElementChildren(), 0);
        ASSERT_EQ(readTop->getNumDataItems(), 1);
        EXPECT_EQ(readTop->getDataItem(0)->objectName(), QStringLiteral("Item"));
        EXPECT_EQ(catcher.warnings().count(
                      QStringLiteral("Element read as a child of itself or of an element below it in KyElement::setPointer()")),
                  2);
    }

    KyTestFileRoot root;
    KyMessageCatcher catcher;
    // The reader reports the wrong class as its error.
    EXPECT_NE(KyPropertyTestFiles::roundTrip(QStringLiteral("wrongclass.kav"), {&wrongClass}, root), 0u);
    auto* read = root.readAt<KyTestFileElement>(0);
    ASSERT_NE(read, nullptr);
    // The reader stops at the wrong object: what came before it is listed whole.
    ASSERT_EQ(read->getNumProperties(), 1);
    KyProperty* prop = read->getProperty(0);
    EXPECT_EQ(prop->objectName(), QStringLiteral("First"));
    EXPECT_EQ(prop->getOwner(), read);
    EXPECT_EQ(prop->parent(), read);
}

TEST_F(KyElementDamage, APropertyOneElementGaveUpAndAnotherListsStaysAlive)
{
    // The second "X" of one element displaces the first, which another element of the file then
    // lists: it must not be deleted with the displaced properties at the end of the read.
    KyFloatProperty first(QStringLiteral("X"), true, false, 1.0f);
    KyFloatProperty second(QStringLiteral("X"), true, false, 2.0f);
    KyTestForgedElement giver;
    KyTestForgedElement taker;
    giver.setName("Giver");
    taker.setName("Taker");
    giver.sections = {{0x11, {&first, &second}}};
    taker.sections = {{0x11, {&first}}};

    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("givenup.kav"), {&giver, &taker}, root), 0u);
    auto* readGiver = root.readAt<KyTestFileElement>(0);
    auto* readTaker = root.readAt<KyTestFileElement>(1);
    ASSERT_NE(readGiver, nullptr);
    ASSERT_NE(readTaker, nullptr);
    ASSERT_EQ(readGiver->getNumProperties(), 1);
    ASSERT_EQ(readTaker->getNumProperties(), 1);
    auto* kept = qobject_cast<KyFloatProperty*>(readGiver->getProperty(0));
    auto* taken = qobject_cast<KyFloatProperty*>(readTaker->getProperty(0));
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(taken, nullptr);
    EXPECT_FLOAT_EQ(kept->getValue(), 2.0f);
    EXPECT_FLOAT_EQ(taken->getValue(), 1.0f);
    EXPECT_EQ(taken->getOwner(), readTaker);
    EXPECT_EQ(taken->parent(), readTaker);
}

TEST_F(KyElementDamage, APropertyListedAgainAfterItWasDisplacedStaysListed)
{
    // The list names one property, then another of its name, then the first again: the second
    // displaces the first and the first displaces the second. The one listed at the end must not
    // go with the displaced ones when the read is finished.
    KyFloatProperty first(QStringLiteral("Scale"), true, false, 1.0f);
    KyFloatProperty second(QStringLiteral("Scale"), true, false, 2.0f);
    KyTestForgedElement element;
    element.setName("Element");
    element.sections = {{0x11, {&first, &second, &first}}};
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("listedagain.kav"), {&element}, root), 0u);
    auto* read = root.readAt<KyTestFileElement>(0);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->getNumProperties(), 1);
    // Compared as pointers only: a property deleted under the list is no longer a child.
    KyProperty* listed = read->getProperty(0);
    ASSERT_TRUE(read->children().contains(listed)) << "the listed property was deleted with the displaced ones";
    EXPECT_EQ(listed->getOwner(), read);
    EXPECT_EQ(static_cast<KyFloatProperty*>(listed)->getValue(), 1.0);
}

TEST_F(KyElementDamage, AScriptThatEmptiesItsElementLeavesTheRestOfTheFileWhole)
{
    // The properties it takes out are deleted at once; the reader has finished with them.
    std::unique_ptr<KyTestFileElement> emptied =
        kyTestScriptedElement("Emptied", QStringLiteral("element().removeProperty('Bend'); element().addDataItem(null);"));
    emptied->addPropertyToList(new KyFloatProperty(QStringLiteral("Twist"), true, false, 3.0f));
    std::unique_ptr<KyTestFileElement> after =
        kyTestScriptedElement("After", QStringLiteral("element().findProperty('Bend').setValue(0, 4);"));
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("emptied.kav"), {emptied.get(), after.get()}, root), 0u);
    auto* read = root.readAt<KyTestFileElement>(0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(kyTestPropertyNames(*read), QStringList{QStringLiteral("Twist")});
    EXPECT_EQ(static_cast<KyFloatProperty*>(root.readAt<KyTestFileElement>(1)->findProperty(QStringLiteral("Bend")))->getValue(0), 4.0);
}
