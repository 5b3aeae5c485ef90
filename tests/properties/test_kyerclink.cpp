// ERC links: the formulas both ways, the signals of their settings, their description, loops
// refused and survived, sources that go away, the scene clear, following fitted figures, the
// script factory and the native file.
#include "kydrivertest.h"
#include "kymessagecatcher.h"
#include "kypropertytestclasses.h"
#include "kytesthome.h"
#include "kytestprogram.h"

#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyundostackhold.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kyoutfile.h"
#include "properties/kyerclink.h"
#include "properties/kyintproperty.h"
#include "properties/kyskeletonproperty.h"
#include "rigging/kymorph.h"

#include <QtCore/QJsonArray>
#include <QtCore/QPointer>
#include <QtQml/QJSEngine>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using KyERCLinks = KyFloatPropertyCase;

namespace {

// The expected result where a formula divides a positive number by zero; such a division must
// neither trap nor be replaced by some other value.
constexpr double kyERCInfinity = std::numeric_limits<double>::infinity();

// Two figures of one bone "hip" each, whose objects carry a morph "Smile": the cloth follows the
// body once follow() is called.
struct KyERCFigures
{
    // Members are destroyed in reverse order, so the bones go before the two skeletons they were
    // added to. The morphs are plain pointers because they are handed to the objects as modifiers
    // in the constructor, and nothing here deletes them.
    KySkeleton body;
    KySkeleton cloth;
    std::unique_ptr<KyDriverBone> bodyHip = std::make_unique<KyDriverBone>();
    std::unique_ptr<KyDriverBone> clothHip = std::make_unique<KyDriverBone>();
    KyMorph* bodySmile = new KyMorph;
    KyMorph* clothSmile = new KyMorph;

    KyERCFigures()
    {
        body.setName("Body");
        cloth.setName("Cloth");
        bodyHip->setName("hip");
        clothHip->setName("hip");
        body.addNodeChild(bodyHip.get());
        cloth.addNodeChild(clothHip.get());
        bodySmile->setName("Smile");
        clothSmile->setName("Smile");
        // Each morph sits on an object of its own and that object on its bone. This path from bone
        // to object to morph is what lets a link find the morph's namesake on the other figure.
        for (auto [bone, morph] : {std::pair{bodyHip.get(), bodySmile}, std::pair{clothHip.get(), clothSmile}}) {
            auto* object = new KyObject;
            object->addModifier(morph);
            bone->setObject(object);
        }
        // Body and cloth get different numbers, 20 against 10 and 0.75 against 0.25, so that a
        // value read through a link tells which figure it came from.
        bodyHip->getXRotControl()->setValue(0, 20.0f);
        clothHip->getXRotControl()->setValue(0, 10.0f);
        bodySmile->getValueChannel()->setValue(0, 0.75f);
        clothSmile->getValueChannel()->setValue(0, 0.25f);
    }

    // Passing null as the target ends the following.
    void follow(bool onOff) { cloth.getFollowControl()->setValue(onOff ? &body : nullptr); }
};

} // namespace

// Each row gives a result and the way back from it. For the delta formula, 3 * 2 + 1 + 0.5 = 7.5,
// and undoing it, 7.5 - 0.5 - 3 * 2 = 1. DivideInto puts the input below the line: 6 / 2 + 0.25 =
// 3.25, and back, 6 / (3.25 - 0.25) = 2. DivideBy puts the driving value there: 2 / 6.
TEST_F(KyERCLinks, TheFormulasForwardAndBack)
{
    struct Case
    {
        int type;
        double input;
        double driving;
        double scalar;
        double addend;
        double output;
        double inverseOf;
        double inverse;
    };
    // The scalar takes part in the delta formula only; division by zero follows double rules.
    const Case cases[] = {
        {KyERCLink::ERCDeltaAdd, 1, 3, 2, 0.5, 7.5, 7.5, 1},
        {KyERCLink::ERCDivideInto, 2, 6, 2, 0.25, 3.25, 3.25, 2},
        {KyERCLink::ERCDivideBy, 2, 6, 2, 0, 1.0 / 3.0, 1.0 / 3.0, 2},
        {KyERCLink::ERCMultiply, 2, 3, 2, 0.5, 6.5, 6.5, 2},
        {KyERCLink::ERCSubtract, 2, 3, 2, 0.5, -0.5, -0.5, 2},
        {KyERCLink::ERCAdd, 2, 3, 2, 0.5, 5.5, 5.5, 2},
        {9, 2, 3, 2, 0.5, 2, 4, 4},
        {-1, 2, 3, 2, 0.5, 2, 4, 4},
        {KyERCLink::ERCDivideBy, 2, 0, 1, 0, kyERCInfinity, 1, 0},
        {KyERCLink::ERCDivideInto, 0, 6, 1, 1, kyERCInfinity, 1, kyERCInfinity},
        {KyERCLink::ERCMultiply, 2, 0, 1, 0, 0, 2, kyERCInfinity},
    };
    // The types 9 and -1 name no formula. Such a link hands its input through in both directions
    // and leaves out the addend too, so 2 stays 2 and 4 stays 4 despite the addend of 0.5.
    for (const Case& c : cases) {
        // The driving values are small whole numbers, which a float holds exactly. The comparison
        // with the double in the table can therefore be exact.
        KyFloatProperty source(QStringLiteral("Source"), true, false, float(c.driving));
        KyERCLink link(KyERCLink::ERCType(c.type), &source, c.scalar, c.addend);
        EXPECT_EQ(link.evaluate(0, false), c.driving) << c.type;
        EXPECT_DOUBLE_EQ(link.apply(c.input, 0, false), c.output) << c.type << " " << c.input;
        EXPECT_DOUBLE_EQ(link.applyInverse(c.inverseOf, 0, false), c.inverse) << c.type << " " << c.inverseOf;
    }

    // A link in a chain: the property's own value is the input, and the raw value that gives a
    // wanted value undoes the formula.
    KyFloatProperty source(QStringLiteral("Source"), true, false, 3);
    // The driven property's own 1 enters as the input: 3 * 2 + 1 + 0.5 = 7.5. With the source at 4
    // it is 4 * 2 + 1 + 0.5 = 9.5, which shows that the new source value is picked up and no
    // earlier result is kept.
    KyFloatProperty driven(QStringLiteral("Driven"), true, false, 1);
    driven.insertController(new KyERCLink(&source, 2, 0.5));
    EXPECT_EQ(driven.getValue(0), 7.5);
    EXPECT_EQ(driven.adjustValue(0, 7.5f), 1.0);
    source.setValue(0, 4.0f);
    EXPECT_EQ(driven.getValue(0), 9.5);
}

// Each setter is called twice with the same value, and the second call must stay silent. The
// values in the table differ from the link's starting ones (scalar 1, addend 0, Multiply, active),
// so the first call is a real change.
TEST_F(KyERCLinks, SettingsSignalOnlyWhenTheyChange)
{
    KyFloatProperty source(QStringLiteral("Source"), true, false, 3);
    struct Case
    {
        const char* what;
        std::function<void(KyERCLink&)> set;
    };
    const Case cases[] = {
        {"scalar", [](KyERCLink& l) { l.setScalar(4); }},
        {"addend", [](KyERCLink& l) { l.setAddend(-2); }},
        {"type", [](KyERCLink& l) { l.setType(KyERCLink::ERCAdd); }},
        {"active", [](KyERCLink& l) { l.setActive(false); }},
    };
    for (const Case& c : cases) {
        KyERCLink link(KyERCLink::ERCMultiply, &source, 1, 0);
        KyDriverSignalCount signal(&link);
        c.set(link);
        c.set(link);
        EXPECT_EQ(signal.count, 1) << c.what;
    }

    // The scalar of a link of another formula than the delta changes nothing of its output, but
    // it does signal.
    for (int type = KyERCLink::ERCDivideInto; type <= KyERCLink::ERCAdd; ++type) {
        KyERCLink link(KyERCLink::ERCType(type), &source, 1, 0.5);
        const double before = link.apply(2, 0, false);
        KyDriverSignalCount signal(&link);
        link.setScalar(10);
        EXPECT_EQ(link.apply(2, 0, false), before) << type;
        EXPECT_EQ(signal.count, 1) << type;
    }

    // Scripts reach the settings as properties, the type by its name.
    KyERCLink link(&source, 1, 0);
    QJSEngine engine;
    // Without this the engine would own objects that have no parent, and its garbage collector
    // could delete two that live on the stack. The source needs it as well, because the script
    // reaches it through link.getProperty().
    QJSEngine::setObjectOwnership(&link, QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(&source, QJSEngine::CppOwnership);
    engine.globalObject().setProperty(QStringLiteral("link"), engine.newQObject(&link));
    // The script assigns the type as the number 3, which reads back as ERCMultiply. It also turns
    // off two flags that a link made with a source starts with.
    engine.evaluate(QStringLiteral("link.scalar = 2.5; link.addend = 1; link.type = 3; link.active = false;"
                                   "link.autoOverride = false;"));
    EXPECT_EQ(link.getScalar(), 2.5);
    EXPECT_EQ(link.getAddend(), 1.0);
    EXPECT_EQ(link.getType(), KyERCLink::ERCMultiply);
    EXPECT_FALSE(link.isActive());
    EXPECT_FALSE(link.autoOverride());
    EXPECT_EQ(engine.evaluate(QStringLiteral("link.getProperty().objectName")).toString(), QStringLiteral("Source"));
}

// The text is the formula's name in brackets, then the node's label and the property's label. A
// property on no node is named alone, and by its label rather than its name. A type without a
// formula loses the brackets, and a missing source outweighs the type.
TEST_F(KyERCLinks, TheDescriptionNamesTheNodeAndTheProperty)
{
    KyNode node;
    node.setLabel(QStringLiteral("Left Hand"));
    KyFloatProperty loose(QStringLiteral("Loose"), true, false, 0);
    loose.setLabel(QStringLiteral("Loose Dial"));
    struct Case
    {
        int type;
        KyNumericProperty* source;
        const char* text;
    };
    const Case cases[] = {
        {KyERCLink::ERCMultiply, node.getXRotControl(), "ERC[Multiply] > Left Hand:X Rotate"},
        {KyERCLink::ERCDeltaAdd, node.getYPosControl(), "ERC[DeltaAdd] > Left Hand:Y Translate"},
        {KyERCLink::ERCDivideInto, &loose, "ERC[DivideInto] > Loose Dial"},
        {KyERCLink::ERCDivideBy, &loose, "ERC[DivideBy] > Loose Dial"},
        {KyERCLink::ERCSubtract, &loose, "ERC[Subtract] > Loose Dial"},
        {KyERCLink::ERCAdd, &loose, "ERC[Add] > Loose Dial"},
        {7, &loose, "ERC > Loose Dial"},
        {KyERCLink::ERCMultiply, nullptr, "ERC > Invalid Link"},
    };
    for (const Case& c : cases) {
        KyERCLink link(KyERCLink::ERCType(c.type), c.source, 1, 0);
        EXPECT_EQ(link.description(), QString::fromLatin1(c.text)) << c.text;
        EXPECT_EQ(link.getWidgetClass(), QString());
        EXPECT_EQ(link.effect(), KyController::ModifyValue);
    }
    // A link made without arguments has no source and is inactive, and it passes its input through
    // unchanged.
    KyERCLink plain;
    EXPECT_EQ(plain.description(), QStringLiteral("ERC > Invalid Link"));
    EXPECT_FALSE(plain.isActive());
    EXPECT_EQ(plain.apply(2, 0, false), 2.0);
}

// A link reads float and int sources. A numeric property of another kind is accepted as the source
// but drives with 0, so with the add formula the input of 0.5 comes out unchanged.
TEST_F(KyERCLinks, IntSourcesDriveAndOtherKindsDoNot)
{
    KyIntProperty count(QStringLiteral("Count"), true, false, 4);
    KyDriverOtherNumber other(QStringLiteral("Other"));
    KyERCLink fromInt(KyERCLink::ERCAdd, &count, 1, 0);
    KyERCLink fromOther(KyERCLink::ERCAdd, &other, 1, 0);
    EXPECT_EQ(fromInt.evaluate(0, false), 4.0);
    EXPECT_EQ(fromInt.apply(0.5, 0, false), 4.5);
    EXPECT_EQ(fromOther.evaluate(0, false), 0.0);
    EXPECT_EQ(fromOther.apply(0.5, 0, false), 0.5);
    // It is still the link's source and named as such.
    EXPECT_EQ(fromOther.getProperty(), &other);
    EXPECT_EQ(fromOther.description(), QStringLiteral("ERC[Add] > Other"));

    // An int property driven by a float one truncates the result toward zero.
    KyFloatProperty dial(QStringLiteral("Dial"), true, false, 2.75f);
    KyIntProperty steps(QStringLiteral("Steps"), true, false, 1);
    // 1 + 2.75 = 3.75, which the int property cuts to 3. The sum is formed in floating point
    // first; cutting 2.75 before adding would give 3 as well, so this number shows the truncation
    // and not the order.
    steps.insertController(new KyERCLink(KyERCLink::ERCAdd, &dial, 1, 0));
    EXPECT_EQ(steps.getValue(0), 3);
}

// createErcLink takes the source, the property to drive and the place in its chain, where -1
// appends. It returns null and leaves the chain alone if either property is missing, if both are
// the same, or if the new link would close a loop.
TEST_F(KyERCLinks, CreatingRefusesLoops)
{
    KyFloatProperty a(QStringLiteral("A"), true, false, 1);
    KyFloatProperty b(QStringLiteral("B"), true, false, 2);
    KyFloatProperty c(QStringLiteral("C"), true, false, 3);
    EXPECT_EQ(KyERCLink::createErcLink(&a, &a, 0), nullptr);
    EXPECT_EQ(KyERCLink::createErcLink(nullptr, &a, -1), nullptr);
    EXPECT_EQ(KyERCLink::createErcLink(&a, nullptr, -1), nullptr);
    EXPECT_FALSE(a.hasControllers());

    // B follows A, C follows B.
    KyERCLink* ba = KyERCLink::createErcLink(&a, &b, -1);
    KyERCLink* cb = KyERCLink::createErcLink(&b, &c, -1);
    ASSERT_TRUE(ba && cb);
    EXPECT_EQ(b.getController(0), ba);
    EXPECT_EQ(ba->getType(), KyERCLink::ERCDeltaAdd);
    EXPECT_EQ(ba->getScalar(), 1.0);
    EXPECT_EQ(ba->getAddend(), 0.0);
    EXPECT_TRUE(ba->isActive());
    // The links add up along the chain: B is 2 + 1 = 3, and C is 3 + 3 = 6.
    EXPECT_EQ(c.getValue(0), 6.0);

    // A following C would close the loop; C following A again does not.
    EXPECT_TRUE(KyERCLink::testCircularLink(&c, &a));
    EXPECT_EQ(KyERCLink::createErcLink(&c, &a, -1), nullptr);
    EXPECT_FALSE(a.hasControllers());
    // Index 0 puts the new link ahead of the one that exists, which moves to index 1. C now gets A
    // twice, directly and through B: 3 + 1 + 3 = 7. Two paths from one source are no loop, since
    // neither leads back to it.
    KyERCLink* ca = KyERCLink::createErcLink(&a, &c, 0);
    ASSERT_NE(ca, nullptr);
    EXPECT_EQ(c.getController(0), ca);
    EXPECT_EQ(c.getController(1), cb);
    EXPECT_EQ(c.getValue(0), 7.0);

    // Through the links of a property's link partner.
    KyFloatProperty slave(QStringLiteral("Slave"), true, false, 0);
    KyFloatProperty master(QStringLiteral("Master"), true, false, 0);
    KyFloatProperty d(QStringLiteral("D"), true, false, 0);
    // The slave takes its value from the master, and D drives the master, so the slave already
    // depends on D. Letting the slave drive D would close the circle, although the slave has no
    // link controller of its own. The master as target is refused for the same reason, while A has
    // no part in it.
    slave.linkTo(&master);
    ASSERT_NE(KyERCLink::createErcLink(&d, &master, -1), nullptr);
    EXPECT_TRUE(KyERCLink::testCircularLink(&slave, &d));
    EXPECT_FALSE(KyERCLink::testCircularLink(&d, &master));
    EXPECT_TRUE(KyERCLink::testCircularLink(&slave, &master));
    EXPECT_FALSE(KyERCLink::testCircularLink(&slave, &a));
}

// insertController does not look for loops, unlike createErcLink, so two properties can be made to
// follow each other. Evaluation must still end, give the same value each time and warn once for
// each link, however often the values are read.
TEST_F(KyERCLinks, ALoopMadeByOtherMeansEndsWithOneWarningPerLink)
{
    const QString warning = QStringLiteral("ERC link loop found in KyERCLink::evaluate()");
    KyFloatProperty a(QStringLiteral("A"), true, false, 1);
    KyFloatProperty b(QStringLiteral("B"), true, false, 2);
    KyFloatProperty outside(QStringLiteral("Outside"), true, false, 5);
    a.insertController(new KyERCLink(&b, 1, 0));
    b.insertController(new KyERCLink(&a, 1, 0));

    // The search for a loop ends on one that is already there.
    EXPECT_FALSE(KyERCLink::testCircularLink(&a, &outside));
    EXPECT_TRUE(KyERCLink::testCircularLink(&a, &b));

    KyMessageCatcher catcher;
    // Sixty-four driving values are read after A's own; the link past them drives with 0: A's own
    // value 33 times and B's 32 times.
    EXPECT_EQ(a.getValue(0), 33 * 1.0 + 32 * 2.0);
    EXPECT_EQ(catcher.warnings(), QStringList(2, warning));
    // Starting from B the shares swap, giving 66 + 32 = 98. The number of warnings stays at 2,
    // because both links have spoken already.
    EXPECT_EQ(b.getValue(0), 33 * 2.0 + 32 * 1.0);
    EXPECT_EQ(catcher.warnings().size(), 2);
    // A change goes round the loop once and comes to rest.
    KyFloatSignalLog log(&a);
    a.setValue(0, 3.0f);
    EXPECT_GE(log.current, 1);
    EXPECT_LE(log.current, 3);
    // A goes back to 1 before the file is written, so that the sums expected from the properties
    // read back are the same as above.
    a.setValue(0, 1.0f);

    // The same loop read from a file.
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("loop.kav"), {&a, &b}, root), 0u);
    auto* backA = root.readAt<KyFloatProperty>(0);
    auto* backB = root.readAt<KyFloatProperty>(1);
    ASSERT_TRUE(backA && backB);
    // The links read from the file are new objects and have not warned yet, so the same two
    // warnings are due again once the catcher is emptied.
    catcher.clear();
    EXPECT_EQ(backA->getValue(0), 33 * 1.0 + 32 * 2.0);
    EXPECT_EQ(catcher.warnings(), QStringList(2, warning));

    // A link outside the loop that drives from it warns too, once.
    KyFloatProperty reader(QStringLiteral("Reader"), true, false, 0);
    // The two links inside the loop have used up their warnings, so the one expected here comes
    // from the new link. The second read adds none.
    reader.insertController(new KyERCLink(backA, 1, 0));
    catcher.clear();
    EXPECT_TRUE(std::isfinite(reader.getValue(0)));
    reader.getValue(0);
    EXPECT_EQ(catcher.warnings(), QStringList(1, warning));

    // A deep chain that is no loop is not taken for one.
    std::vector<std::unique_ptr<KyFloatProperty>> chain;
    chain.push_back(std::make_unique<KyFloatProperty>(QStringLiteral("Chain"), true, false, 1.0f));
    // Each property adds its own 1 to the value of the one before, so the last of twenty reads 20.
    // That takes 19 links in a row, well below the 64 at which evaluation gives up.
    for (int i = 1; i < 20; ++i) {
        chain.push_back(std::make_unique<KyFloatProperty>(QStringLiteral("Chain"), true, false, 1.0f));
        chain.back()->insertController(new KyERCLink(chain[size_t(i - 1)].get(), 1, 0));
    }
    catcher.clear();
    EXPECT_EQ(chain.back()->getValue(0), 20.0);
    EXPECT_TRUE(catcher.warnings().isEmpty());
}

// Deleting a source must remove and destroy the link that reads it, and leave the rest of the
// chain in order. B reads 1 + 10 + 2 = 13 before and 1 + 10 = 11 after.
TEST_F(KyERCLinks, ASourceThatGoesTakesItsLinkAlong)
{
    auto* a = new KyFloatProperty(QStringLiteral("A"), true, false, 2);
    KyFloatProperty b(QStringLiteral("B"), true, false, 1);
    KyTestAddController* before = new KyTestAddController(10);
    b.insertController(before);
    // The guarded pointer becomes null when the link is destroyed. That tells a link that was
    // deleted from one that was merely taken out of the chain.
    QPointer<KyERCLink> link = KyERCLink::createErcLink(a, &b, -1);
    ASSERT_TRUE(link);
    EXPECT_EQ(b.getValue(0), 13.0);
    delete a;
    EXPECT_TRUE(link.isNull());
    EXPECT_EQ(b.getNumControllers(), 1);
    EXPECT_EQ(b.getController(0), before);
    EXPECT_EQ(b.getValue(0), 11.0);

    // Only the first link of that source goes; one of another source stays.
    auto* c = new KyFloatProperty(QStringLiteral("C"), true, false, 3);
    KyFloatProperty other(QStringLiteral("Other"), true, false, 4);
    KyFloatProperty d(QStringLiteral("D"), true, false, 0);
    d.insertController(new KyERCLink(&other, 1, 0));
    d.insertController(new KyERCLink(c, 1, 0));
    // This overload removes by source. D is the source of neither of its links, so both stay. The
    // cast picks the overload for properties.
    d.removeController(static_cast<KyProperty*>(&d));
    EXPECT_EQ(d.getNumControllers(), 2);
    delete c;
    ASSERT_EQ(d.getNumControllers(), 1);
    EXPECT_EQ(static_cast<KyERCLink*>(d.getController(0))->getProperty(), &other);

    // A link outside any chain keeps existing and drives with 0.
    auto* e = new KyFloatProperty(QStringLiteral("E"), true, false, 3);
    // No chain holds this link, so no property removes it when its source goes. It forgets the
    // source by itself, and adding a driving value of 0 leaves the input of 1 as it is.
    KyERCLink loose(KyERCLink::ERCAdd, e, 1, 0);
    delete e;
    EXPECT_EQ(loose.getProperty(), nullptr);
    EXPECT_EQ(loose.getCurrentProperty(), nullptr);
    EXPECT_EQ(loose.evaluate(0, false), 0.0);
    EXPECT_EQ(loose.apply(1, 0, false), 1.0);
    EXPECT_EQ(loose.description(), QStringLiteral("ERC > Invalid Link"));
}

// The driven property drops its link while the source is already only a property: the link is
// asked about its source then without treating it as a numeric property any more.
TEST_F(KyERCLinks, TheSourceIsKnownAlsoWhileItIsDestroyed)
{
    auto* source = new KyFloatProperty(QStringLiteral("Source"), true, false, 2);
    KyFloatProperty other(QStringLiteral("Other"), true, false, 1);
    KyERCLink link(source, 1, 0);
    EXPECT_TRUE(link.hasSource(source));
    EXPECT_FALSE(link.hasSource(&other));
    // Null matches no source, so a link can be asked with whatever pointer is at hand.
    EXPECT_FALSE(link.hasSource(nullptr));
    int asked = 0;
    // The signal comes while the source is being destroyed, when its float part is gone already.
    // The link must recognise it by its address alone, since a cast to the numeric class would no
    // longer succeed. The counter proves that the check inside the lambda ran.
    QObject::connect(source, &KyProperty::propertyDeleted, [&](KyProperty* going) {
        ++asked;
        EXPECT_TRUE(link.hasSource(going));
    });
    delete source;
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(link.hasSource(&other));
    link.setProperty(&other);
    EXPECT_TRUE(link.hasSource(&other));
}

// The link keeps the property it was given as its source and reads another as its current one:
// that of the followed figure. Both orders must end in the same state, so the link has to react to
// a change of the following as well as look once when it is made.
TEST_F(KyERCLinks, FollowingTheFigureAFigureIsFittedTo)
{
    struct Case
    {
        const char* what;
        bool followFirst;
    };
    // The figure may follow before the link is made or after.
    for (const Case c : {Case{"following first", true}, Case{"linked first", false}}) {
        KyERCFigures figures;
        if (c.followFirst)
            figures.follow(true);
        // Declared after the figures, the driven property and its link are destroyed first, while
        // both figures still stand.
        KyFloatProperty driven(QStringLiteral("Driven"), true, false, 1);
        auto* link = new KyERCLink(figures.clothHip->getXRotControl(), 1, 0);
        driven.insertController(link);
        if (!c.followFirst)
            figures.follow(true);
        ASSERT_EQ(figures.clothHip->getFollowBone(), figures.bodyHip.get()) << c.what;
        EXPECT_EQ(link->getProperty(), figures.clothHip->getXRotControl()) << c.what;
        EXPECT_EQ(link->getCurrentProperty(), figures.bodyHip->getXRotControl()) << c.what;
        EXPECT_TRUE(figures.clothHip->getXRotControl()->isHidden()) << c.what;
        // The second argument asks for the local value, which bypasses the followed figure and
        // reads the cloth's own 10. On the driven property this gives 1 + 20 = 21 for the full
        // value and 1 + 10 = 11 for the local one.
        EXPECT_EQ(link->evaluate(0, false), 20.0) << c.what;
        EXPECT_EQ(link->evaluate(0, true), 10.0) << c.what;
        EXPECT_EQ(driven.getValue(0), 21.0) << c.what;
        EXPECT_EQ(driven.getLocalValue(0), 11.0) << c.what;
        // The followed property's changes reach the driven one.
        KyFloatSignalLog log(&driven);
        figures.bodyHip->getXRotControl()->setValue(0, 30.0f);
        EXPECT_GE(log.current, 1) << c.what;
        EXPECT_EQ(driven.getValue(0), 31.0) << c.what;

        // Turning the override off returns the link to its own source, 1 + 10 = 11, and makes the
        // source visible again. Hiding goes along with the redirection: a source is hidden while
        // another property stands in for it.
        link->setAutoOverride(false);
        EXPECT_EQ(link->getCurrentProperty(), figures.clothHip->getXRotControl()) << c.what;
        EXPECT_FALSE(figures.clothHip->getXRotControl()->isHidden()) << c.what;
        EXPECT_EQ(driven.getValue(0), 11.0) << c.what;
        link->setAutoOverride(true);
        EXPECT_EQ(link->getCurrentProperty(), figures.bodyHip->getXRotControl()) << c.what;
        EXPECT_TRUE(figures.clothHip->getXRotControl()->isHidden()) << c.what;

        // Letting go of the body makes the source current again.
        figures.follow(false);
        EXPECT_EQ(figures.clothHip->getFollowBone(), nullptr) << c.what;
        EXPECT_EQ(link->getCurrentProperty(), figures.clothHip->getXRotControl()) << c.what;
        EXPECT_FALSE(figures.clothHip->getXRotControl()->isHidden()) << c.what;
    }
}

// The counterpart is looked up by name, and where depends on the owner of the source: a morph on
// the followed object, a bone's property on the followed bone or among its object's morphs, a
// skeleton's property on the followed skeleton.
TEST_F(KyERCLinks, MorphsAndFigurePropertiesFindTheirCounterparts)
{
    KyERCFigures figures;
    figures.follow(true);
    // A morph's dial finds the followed object's morph of that name.
    KyERCLink fromMorph(figures.clothSmile->getValueChannel(), 1, 0);
    EXPECT_EQ(fromMorph.getCurrentProperty(), figures.bodySmile->getValueChannel());
    EXPECT_EQ(fromMorph.evaluate(0, false), 0.75);
    EXPECT_EQ(fromMorph.evaluate(0, true), 0.25);

    // A bone's property named like a morph finds the followed object's morph dial.
    auto* smile = new KyFloatProperty(QStringLiteral("Smile"), true, false, 0.5f);
    // The body's bone has no property "Smile", but its object has a morph of that name, and the
    // dial of that morph serves as the counterpart.
    figures.clothHip->addPropertyToList(smile);
    KyERCLink fromDial(smile, 1, 0);
    EXPECT_EQ(fromDial.getCurrentProperty(), figures.bodySmile->getValueChannel());

    // Without a counterpart the source stays current and visible.
    auto* alone = new KyFloatProperty(QStringLiteral("Alone"), true, false, 0.5f);
    figures.clothHip->addPropertyToList(alone);
    KyERCLink fromAlone(alone, 1, 0);
    EXPECT_EQ(fromAlone.getCurrentProperty(), alone);
    EXPECT_FALSE(alone->isHidden());

    // A skeleton's own property follows the followed skeleton's, also when the target changes.
    KyERCLink fromFigure(figures.cloth.getYPosControl(), 1, 0);
    EXPECT_EQ(fromFigure.getCurrentProperty(), figures.body.getYPosControl());
    // The new target has no bones. The skeleton's own property moves over to it, while the hip
    // loses its partner and the morph link falls back to the cloth's own dial.
    KySkeleton other;
    figures.cloth.getFollowControl()->setValue(&other);
    EXPECT_EQ(fromFigure.getCurrentProperty(), other.getYPosControl());
    EXPECT_EQ(figures.clothHip->getFollowBone(), nullptr);
    EXPECT_EQ(fromMorph.getCurrentProperty(), figures.clothSmile->getValueChannel());

    // Figures that would follow each other round in a circle are refused.
    other.getFollowControl()->setValue(&figures.cloth);
    // The cloth follows the other figure already, so the opposite direction is turned down: no
    // target results, and the following that was there first stays.
    EXPECT_EQ(other.getFollowTarget(), nullptr);
    EXPECT_EQ(figures.cloth.getFollowTarget(), &other);
}

// A link hides its source while it reads another property in its place, and has to undo this when
// it is deleted or given a new source. It must remember whether the hiding was its own doing,
// since the user can hide the property too.
TEST_F(KyERCLinks, AHiddenSourceIsShownWhenTheLinkGoes)
{
    KyERCFigures figures;
    figures.follow(true);
    KyFloatProperty* source = figures.clothHip->getXRotControl();
    auto* link = new KyERCLink(source, 1, 0);
    EXPECT_TRUE(source->isHidden());
    delete link;
    EXPECT_FALSE(source->isHidden());

    // A source the user hid stays hidden: the link did not hide it.
    source->setHidden(true);
    link = new KyERCLink(source, 1, 0);
    delete link;
    EXPECT_TRUE(source->isHidden());
    source->setHidden(false);

    // Another source: the one the link hid is shown again.
    KyFloatProperty plain(QStringLiteral("Plain"), true, false, 0);
    KyERCLink moving(source, 1, 0);
    EXPECT_TRUE(source->isHidden());
    moving.setProperty(&plain);
    EXPECT_FALSE(source->isHidden());
    EXPECT_EQ(moving.getCurrentProperty(), &plain);

    // A hidden source that goes first takes its link with it while it is half destroyed: the
    // link leaves it alone instead of showing what is no longer a numeric property.
    auto* going = new KyFloatProperty(QStringLiteral("XRotate"), true, false, 10);
    figures.clothHip->addPropertyToList(going);
    KyFloatProperty driven(QStringLiteral("Driven"), true, false, 1);
    driven.insertController(new KyERCLink(going, 1, 0));
    ASSERT_TRUE(going->isHidden());
    ASSERT_EQ(driven.getNumControllers(), 1);
    figures.clothHip->removeProperty(going);
    EXPECT_EQ(driven.getNumControllers(), 0);
    // Without the link the driven property is back to its own value of 1.
    EXPECT_EQ(driven.getValue(0), 1.0);
}

// A link stops driving when its source is deleted, but not while the scene is being cleared. In
// both cases it ends with no source and with the body's rotation as its current property; the
// difference shows in the driving value, 0 against 20.
TEST_F(KyERCLinks, WhileTheSceneClearsTheLinksDoNotRewire)
{
    ASSERT_NE(kyScene, nullptr);
    struct Case
    {
        const char* what;
        bool duringClear;
        double drivingAfter;
    };
    // Outside a clear the source's end leaves the link inert; during one the link keeps what it
    // reads.
    const Case cases[] = {{"outside a clear", false, 0.0}, {"during a clear", true, 20.0}};
    for (const Case& c : cases) {
        KyERCFigures figures;
        figures.follow(true);
        auto* source = new KyFloatProperty(QStringLiteral("XRotate"), true, false, 10);
        figures.clothHip->addPropertyToList(source);
        KyERCLink link(source, 1, 0);
        ASSERT_EQ(link.getCurrentProperty(), figures.bodyHip->getXRotControl()) << c.what;
        // Removed outside a hold, the source is deleted at once; inside one its undo item keeps
        // it until the clear empties the undo stack.
        if (c.duringClear) {
            {
                // The inner block ends the hold before the scene is cleared, so the accepted
                // removal lies on the undo stack by then. The check that follows proves that the
                // source is still alive and linked, which leaves its deletion to the clear.
                KyUndoStackHold hold;
                figures.clothHip->removeProperty(source);
                hold.accept(QStringLiteral("Remove"));
            }
            EXPECT_EQ(link.getProperty(), source) << c.what;
            kyScene->clear();
        } else {
            figures.clothHip->removeProperty(source);
        }
        EXPECT_EQ(link.getProperty(), nullptr) << c.what;
        EXPECT_EQ(link.evaluate(0, false), c.drivingAfter) << c.what;
        EXPECT_EQ(link.getCurrentProperty(), figures.bodyHip->getXRotControl()) << c.what;
    }
}

// The factory takes an optional type, a source, then an optional scalar and addend. It tells the
// first two forms apart by whether a property comes first. A link is returned in every case here,
// so a script gets an object even for arguments that do not fit.
TEST_F(KyERCLinks, TheScriptFactoryReadsItsArguments)
{
    const KyClassFactory* factory = KyApp::findClassFactory(QStringLiteral("KyERCLink"));
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->classID(), KyGUID::fromLegacyClassID(49));
    // The lookup by class name and the one by class identifier must lead to the same factory:
    // scripts come in by the name, files by the number.
    EXPECT_EQ(KyApp::findClassFactory(KyGUID::fromLegacyClassID(49)), factory);

    KyFloatProperty p(QStringLiteral("P"), true, false, 2);
    KyNode node;
    QJSEngine engine;
    // Both objects live on the stack, so the engine must not take ownership of them and delete
    // them.
    QJSEngine::setObjectOwnership(&p, QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(&node, QJSEngine::CppOwnership);
    const QJSValue prop = engine.newQObject(&p);
    struct Case
    {
        const char* what;
        QJSValueList arguments;
        bool linked;
        int type;
        double scalar;
        double addend;
    };
    // A text that reads as a number counts as one, "3" giving 3, while "big" leaves the scalar at
    // 1 and does not disturb the addend after it. A null source still lets the scalar of 2
    // through. Where no source can be made out, the default link results and the given type is
    // dropped: 5 alone yields type 0.
    const Case cases[] = {
        {"type and source", {QJSValue(2), prop}, true, 2, 1, 0},
        {"source and scalar", {prop, QJSValue(0.5)}, true, 0, 0.5, 0},
        {"source, scalar and addend", {prop, QJSValue(0.5), QJSValue(-1)}, true, 0, 0.5, -1},
        {"all four", {QJSValue(4), prop, QJSValue("3"), QJSValue(0.25)}, true, 4, 3, 0.25},
        {"a scalar that is no number", {QJSValue(3), prop, QJSValue("big"), QJSValue(2)}, true, 3, 1, 2},
        {"an unchecked type", {QJSValue(9), prop}, true, 9, 1, 0},
        {"a null source", {QJSValue(QJSValue::NullValue), QJSValue(2)}, false, 0, 2, 0},
        {"the type alone", {QJSValue(5)}, false, 0, 1, 0},
        {"no property", {QJSValue(1), engine.newQObject(&node)}, false, 0, 1, 0},
        {"no arguments", {}, false, 0, 1, 0},
        {"five", {QJSValue(1), prop, QJSValue(1), QJSValue(1), QJSValue(1)}, false, 0, 1, 0},
    };
    for (const Case& c : cases) {
        // The caller owns what the factory makes; here each link is destroyed at the end of its
        // round, before the property it reads.
        std::unique_ptr<QObject> made(factory->createInstance(c.arguments));
        auto* link = qobject_cast<KyERCLink*>(made.get());
        ASSERT_NE(link, nullptr) << c.what;
        EXPECT_EQ(link->getProperty(), c.linked ? &p : nullptr) << c.what;
        EXPECT_EQ(int(link->getType()), c.type) << c.what;
        EXPECT_EQ(link->getScalar(), c.scalar) << c.what;
        EXPECT_EQ(link->getAddend(), c.addend) << c.what;
    }
    // The default link is the one a file is read into: inactive.
    std::unique_ptr<QObject> plain(factory->createInstance({QJSValue(5)}));
    EXPECT_FALSE(qobject_cast<KyERCLink*>(plain.get())->isActive());
    std::unique_ptr<QObject> made(factory->createInstance({prop, QJSValue(0.5)}));
    EXPECT_TRUE(qobject_cast<KyERCLink*>(made.get())->isActive());
}

// Checks the saved link twice, once in the raw sections of the file and once as an object read
// back. A mistake made alike in writing and reading would escape the second check but not the
// first.
TEST_F(KyERCLinks, SavedSectionsAndWhatComesBack)
{
    KyFloatProperty source(QStringLiteral("Source"), true, false, 3);
    KyFloatProperty driven(QStringLiteral("Driven"), true, false, 1);
    driven.insertController(new KyERCLink(KyERCLink::ERCMultiply, &source, 0.1, -2.5));
    const QString file = KyPropertyTestFiles::path(QStringLiteral("erc.kav"));
    ASSERT_EQ(KyPropertyTestFiles::write(file, {&driven, &source}), 0u);

    QString error;
    // Tells the walker how to decode the sections of class 49: a reference in 32, doubles in 35
    // and 36, and an int in 37.
    const QJsonObject schema{{QStringLiteral("49"), QJsonObject{{QStringLiteral("32"), QStringLiteral("ptr")},
                                                                 {QStringLiteral("35"), QStringLiteral("double")},
                                                                 {QStringLiteral("36"), QStringLiteral("double")},
                                                                 {QStringLiteral("37"), QStringLiteral("int")}}}};
    const QJsonObject walked = kyDriverWalk(file, schema, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const auto links = kyDriverDefinitions(walked, 49);
    ASSERT_EQ(links.size(), 1);
    QList<int> ids;
    for (const auto& section : links[0])
        ids.append(section.first);
    EXPECT_EQ(ids, (QList<int>{32, 35, 36, 37}));
    // 0.1 has no exact binary form, and its float differs from its double. The exact comparison
    // therefore fails if the value goes through a float anywhere on the way to the file.
    EXPECT_EQ(links[0][1].second.toDouble(), 0.1);
    EXPECT_EQ(links[0][2].second.toDouble(), -2.5);
    EXPECT_EQ(links[0][3].second.toInt(), 3);
    EXPECT_GT(links[0][0].second.toObject().value(QStringLiteral("number")).toInt(), 0);

    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::read(file, root), 0u);
    // Objects come back at the positions they were written in, the driven property at 0 and its
    // source at 1.
    auto* backDriven = root.readAt<KyFloatProperty>(0);
    auto* backSource = root.readAt<KyFloatProperty>(1);
    ASSERT_TRUE(backDriven && backSource);
    ASSERT_EQ(backDriven->getNumControllers(), 1);
    auto* back = qobject_cast<KyERCLink*>(backDriven->getController(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getProperty(), backSource);
    EXPECT_EQ(back->getType(), KyERCLink::ERCMultiply);
    EXPECT_EQ(back->getScalar(), 0.1);
    EXPECT_EQ(back->getAddend(), -2.5);
    // Inactive until a script says otherwise, and driving all the same.
    EXPECT_FALSE(back->isActive());
    EXPECT_TRUE(back->autoOverride());
    // 1 * 3 - 2.5 = 0.5, so the formula runs although the link is not active.
    EXPECT_EQ(backDriven->getValue(0), 0.5);
    // The source read back takes the link with it as well.
    root.owned.removeOne(backSource);
    root.read.removeOne(backSource);
    delete backSource;
    EXPECT_EQ(backDriven->getNumControllers(), 0);
}

// Sections 33 and 34 hold the scalar and the addend as floats, where newer files have doubles in
// 35 and 36. Reading must accept both forms, and a setting without a section keeps its default:
// the first link has no type and becomes a delta link.
TEST_F(KyERCLinks, OlderFilesKeepScalarAndAddendAsFloats)
{
    KyFloatProperty source(QStringLiteral("Source"), true, false, 4);
    KyDriverForgedERCLink old;
    // The source goes into the file as the third object, so the reference in section 32 can be
    // resolved on reading. The numbers 2.5 and -0.75 are exact in a float, which allows the exact
    // comparisons below.
    old.writer = [&source](KyOutFile* file) {
        file->writePointerSection(32, &source, 0);
        file->writeFloatSection(33, 2.5f);
        file->writeFloatSection(34, -0.75f);
    };
    KyDriverForgedERCLink both;
    // A file with both forms: what comes later wins.
    both.writer = [&source](KyOutFile* file) {
        file->writePointerSection(32, &source, 0);
        // The float scalar of 2.5 is followed by a double of 0.125, and the double must replace
        // it. No addend is written in either form, so it stays at 0.
        file->writeFloatSection(33, 2.5f);
        file->writeDoubleSection(35, 0.125);
        file->writeIntSection(37, 5);
    };
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("olderc.kav"), {&old, &both, &source}, root), 0u);
    auto* oldBack = root.readAt<KyERCLink>(0);
    auto* bothBack = root.readAt<KyERCLink>(1);
    auto* sourceBack = root.readAt<KyFloatProperty>(2);
    ASSERT_TRUE(oldBack && bothBack && sourceBack);
    EXPECT_EQ(oldBack->getScalar(), 2.5);
    EXPECT_EQ(oldBack->getAddend(), -0.75);
    EXPECT_EQ(oldBack->getType(), KyERCLink::ERCDeltaAdd);
    EXPECT_EQ(oldBack->getProperty(), sourceBack);
    // 4 * 2.5 + 1 - 0.75 = 10.25, the delta formula with both settings taken from the float
    // sections.
    EXPECT_EQ(oldBack->apply(1, 0, false), 4 * 2.5 + 1 - 0.75);
    EXPECT_EQ(bothBack->getScalar(), 0.125);
    EXPECT_EQ(bothBack->getAddend(), 0.0);
    EXPECT_EQ(bothBack->getType(), KyERCLink::ERCAdd);
}

// Runs the whole program with a script in its RunOnce folder and checks the log it leaves. This
// covers what the tests inside one process do not: the classes being known to the program's own
// script engine, and a link made there driving a property.
TEST(KyERCLinkScript, ARunOnceScriptLinksTwoProperties)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("erc"));
    // The script has to end with App.quit(), since the program would otherwise go on until the run
    // times out. The link is of type 3 with an addend of 0.5, so b becomes 1 * 3 + 0.5 = 3.5.
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/erc.ks"),
                          "var a = new KyFloatProperty(\"a\", true, false, 3);\n"
                          "var b = new KyFloatProperty(\"b\", true, false, 1);\n"
                          "b.insertController(new KyERCLink(3, a, 1.0, 0.5));\n"
                          "var link = b.getController(0);\n"
                          "App.log(\"b \" + b.getValue());\n"
                          "App.log(\"link \" + link.description + \" \" + link.type + \" \" + link.active);\n"
                          "App.quit();\n");
    const KyProgramRun run = KyTestProgram::run(home);
    // A run that timed out is given up here, before its exit code and log are looked at. The later
    // checks print the program's error output or its log, which is where a failing script can be
    // traced.
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    EXPECT_TRUE(lines.contains(QStringLiteral("b 3.5"))) << run.log.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("link ERC[Multiply] > a 3 true"))) << run.log.toStdString();
}
