// The controller list of a property and the component controller, also as scripts see them.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kypropertytestclasses.h"

#include "general/kyscriptengine.h"
#include "properties/kycomponentcontroller.h"

#include <QtCore/QPointer>
#include <QtQml/QJSEngine>

#include <gtest/gtest.h>

namespace {

// A property with the controllers a, b and c of the named kinds, and counts of its two signals.
struct KyControllerChain
{
    KyTestProperty prop{QStringLiteral("Bend"), true, false};
    // Raw pointers in creation order, whatever order the property holds them in. The list is not
    // updated when the property deletes a controller, so an entry may only be used while its
    // controller is known to exist.
    QList<KyController*> made;
    int current = 0;
    QList<KyTimeRange> ranges;

    // The signals are connected after the insertions, so a test starts with current at 0 and
    // ranges empty however many controllers were added.
    explicit KyControllerChain(int count)
    {
        for (int i = 0; i < count; ++i) {
            made.append(new KyTestAddController(i));
            // The name is the letter at offset i from a, so index 2 becomes "c" and order() can
            // spell out the list.
            made.last()->setObjectName(QString(QChar(u'a' + i)));
            prop.insertController(made.last(), -1);
        }
        QObject::connect(&prop, &KyProperty::currentValueChanged, [this] { ++current; });
        QObject::connect(&prop, &KyProperty::valueChanged, [this](const KyTimeRange& r) { ranges.append(r); });
    }

    QString order() const
    {
        QString names;
        QListIterator<KyController*> it = prop.controllerListIterator();
        while (it.hasNext())
            names += it.next()->objectName();
        return names;
    }
};

} // namespace

TEST(KyPropertyControllers, InsertionPlacesTheControllerAndAdoptsIt)
{
    struct Case
    {
        int index;
        const char* order;
    };
    // The index as given and as the count at the time: 0 to 2 insert, the rest append.
    const Case cases[] = {{2, "abx"}, {-1, "abx"}, {99, "abx"}, {0, "xab"}, {1, "axb"}};
    // Each case gets a fresh chain, since an inserted controller stays with its property and the
    // signal counts must start at zero.
    for (const Case& c : cases) {
        KyControllerChain chain(2);
        auto* x = new KyTestAddController(5);
        x->setObjectName(QStringLiteral("x"));
        chain.prop.insertController(x, c.index);
        EXPECT_EQ(chain.order(), QString::fromLatin1(c.order)) << c.index;
        EXPECT_EQ(x->parent(), &chain.prop);
        EXPECT_EQ(chain.current, 1) << c.index;
        // Comparing the whole list checks two things: valueChanged came exactly once, and it
        // covered everything from -1 to the largest 32-bit int.
        EXPECT_EQ(chain.ranges, QList<KyTimeRange>{KyTimeRange(-1, 2147483647)}) << c.index;
        EXPECT_EQ(chain.prop.getNumControllers(), 3);
        EXPECT_TRUE(chain.prop.hasControllers());
        // The controller's own signal reaches the property.
        emit x->currentValueChanged();
        EXPECT_EQ(chain.current, 2) << c.index;
    }
}

TEST(KyPropertyControllers, MovingReordersWithoutASignal)
{
    struct Case
    {
        int from;
        int to;
        bool moved;
        const char* order;
    };
    // The source index must exist, while the target is clamped: 99 puts a last, giving "bca", and
    // -5 puts c first, giving "cab". A negative target therefore means the front here, whereas
    // insertController() appends for -1. Moving 1 to 1 still counts as a success although the
    // order stays the same.
    const Case cases[] = {
        {0, 99, true, "bca"}, {3, 0, false, "abc"}, {-1, 0, false, "abc"},
        {1, 1, true, "abc"},  {2, -5, true, "cab"}, {0, 1, true, "bac"},
    };
    for (const Case& c : cases) {
        KyControllerChain chain(3);
        EXPECT_EQ(chain.prop.moveControllerToIndex(c.from, c.to), c.moved) << c.from << " " << c.to;
        EXPECT_EQ(chain.order(), QString::fromLatin1(c.order)) << c.from << " " << c.to;
        EXPECT_EQ(chain.current, 0);
        EXPECT_TRUE(chain.ranges.isEmpty());
    }

    KyControllerChain chain(3);
    // This overload, spelled with a small t, takes the controller itself and reports false for
    // null or for one that is not in the list.
    EXPECT_TRUE(chain.prop.moveControllertoIndex(chain.made[2], 0));
    EXPECT_EQ(chain.order(), QStringLiteral("cab"));
    KyTestAddController stranger;
    EXPECT_FALSE(chain.prop.moveControllertoIndex(&stranger, 0));
    EXPECT_FALSE(chain.prop.moveControllertoIndex(nullptr, 0));
    EXPECT_EQ(chain.order(), QStringLiteral("cab"));
}

TEST(KyPropertyControllers, RemovalDeletesAndRecomputesTheFacts)
{
    KyControllerChain chain(1);
    // QPointer turns null when its object is destroyed, which lets the test observe the deletion
    // without touching freed memory.
    QPointer<KyController> component = new KyComponentController();
    chain.prop.insertController(component, 0);
    EXPECT_TRUE(chain.prop.replacesValue());
    // The insertion above has already raised both signals, so the counts are reset to measure the
    // removals alone.
    chain.current = 0;
    chain.ranges.clear();

    chain.prop.removeController(component.data());
    // No event loop runs in between, so the controller must be deleted within the call itself and
    // not by a deferred delete.
    EXPECT_TRUE(component.isNull());
    EXPECT_FALSE(chain.prop.replacesValue());
    EXPECT_TRUE(chain.prop.hasControllers());
    EXPECT_EQ(chain.current, 1);

    // One that is not in the list is left alone, but the facts are recomputed all the same.
    KyComponentController stranger;
    // The stranger lives on the stack, so this also relies on the property not deleting a
    // controller it does not hold.
    chain.prop.removeController(&stranger);
    EXPECT_EQ(chain.current, 2);
    EXPECT_EQ(chain.ranges.size(), 2);
    EXPECT_EQ(chain.prop.getNumControllers(), 1);

    // Nothing at all for null or an index outside the list.
    chain.prop.removeController(static_cast<KyController*>(nullptr));
    chain.prop.removeController(1);
    chain.prop.removeController(-1);
    EXPECT_EQ(chain.current, 2);

    QPointer<KyController> last = chain.made[0];
    // The literal 0 is an exact match for the index overload, so it is not taken as a null
    // pointer.
    chain.prop.removeController(0);
    EXPECT_TRUE(last.isNull());
    EXPECT_FALSE(chain.prop.hasControllers());
    EXPECT_EQ(chain.prop.getController(0), nullptr);
    // One signal each for the component controller, the stranger and this last one; the null and
    // out-of-range calls added none.
    EXPECT_EQ(chain.current, 3);
    EXPECT_EQ(chain.ranges.constLast(), KyTimeRange::wholeTimeLine());
}

TEST(KyPropertyControllers, RemovingAllDeletesEveryController)
{
    KyControllerChain chain(3);
    QList<QPointer<KyController>> watched;
    for (KyController* c : chain.made)
        watched.append(c);
    // With this one the list holds four controllers, and the property replaces its value until
    // they are removed.
    chain.prop.insertController(new KyComponentController(), 1);
    EXPECT_TRUE(chain.prop.replacesValue());
    chain.current = 0;
    chain.ranges.clear();
    chain.prop.removeAllControllers();
    for (const QPointer<KyController>& c : watched)
        EXPECT_TRUE(c.isNull());
    EXPECT_EQ(chain.prop.getNumControllers(), 0);
    EXPECT_FALSE(chain.prop.hasControllers());
    EXPECT_FALSE(chain.prop.replacesValue());
    // Clearing the list raises one signal for the whole operation, not one for each of the four
    // controllers.
    EXPECT_EQ(chain.current, 1);
    EXPECT_EQ(chain.ranges, QList<KyTimeRange>{KyTimeRange::wholeTimeLine()});
}

TEST(KyPropertyControllers, AControllerHasOneOwner)
{
    KyControllerChain chain(1);
    KyTestProperty other;
    // The catcher has to exist before the rejected insertions, because their warnings are what is
    // compared below.
    KyMessageCatcher catcher;
    chain.prop.insertController(nullptr, 0);
    // Inserting a controller again into the property that already holds it is refused just like
    // giving it to another property, hence the same warning twice.
    chain.prop.insertController(chain.made[0], 0);
    other.insertController(chain.made[0], 0);
    const QString inUse = QStringLiteral("Controller already in use passed to KyProperty::insertController()");
    EXPECT_EQ(catcher.warnings(),
              (QStringList{QStringLiteral("NULL pointer passed to KyProperty::insertController()"), inUse, inUse}));
    EXPECT_EQ(chain.prop.getNumControllers(), 1);
    EXPECT_EQ(other.getNumControllers(), 0);
    EXPECT_EQ(chain.made[0]->parent(), &chain.prop);
    // A refused insertion changes nothing, so it must not announce a change either.
    EXPECT_EQ(chain.current, 0);
}

TEST(KyComponentControllerTest, WithoutAMultiControllerItPassesItsInputThrough)
{
    KyComponentController inert;
    EXPECT_EQ(inert.effect(), KyController::ReplaceValue);
    EXPECT_EQ(inert.effectAsInt(), 2);
    EXPECT_EQ(inert.getComponent(), 0);
    EXPECT_EQ(inert.getMultiController(), nullptr);
    EXPECT_EQ(inert.apply(2.5, 100, false), 2.5);
    EXPECT_EQ(inert.applyInverse(-4.0, 100, false), -4.0);
    EXPECT_EQ(inert.description(), QStringLiteral("Component Control"));
    EXPECT_TRUE(inert.getWidgetClass().isNull());
}

TEST(KyComponentControllerTest, WithAMultiControllerItHandsOnItsComponent)
{
    KyTestMultiController multi;
    multi.values = {10.0, 20.0, 30.0};
    KyComponentController second(&multi, 1);
    EXPECT_EQ(second.getMultiController(), &multi);
    EXPECT_EQ(second.getComponent(), 1);
    // The input 2.5 is ignored: component 1 counts from zero and picks 20.0 out of 10, 20 and 30.
    EXPECT_EQ(second.apply(2.5, 480, false), 20.0);
    // The time given to apply() must reach the multi controller unchanged.
    EXPECT_EQ(multi.askedAt, 480);
    EXPECT_EQ(second.apply(-1.0, 960, true), 20.0);
    // Only apply() consults the multi controller; the inverse returns its input, here 7.0, even
    // when one is set.
    EXPECT_EQ(second.applyInverse(7.0, 960, false), 7.0);
    EXPECT_EQ(second.description(), QStringLiteral("Test Multi"));
    EXPECT_TRUE(second.getWidgetClass().isNull());

    int changes = 0;
    QObject::connect(&second, &KyController::currentValueChanged, [&] { ++changes; });
    // The component controller passes on the change signal of its multi controller, so whoever
    // listens to the component alone still hears of it.
    emit multi.currentValueChanged();
    EXPECT_EQ(changes, 1);
}

TEST(KyComponentControllerTest, AMultiControllerThatGoesAwayLeavesItInert)
{
    // Allocated on the heap so that it can be destroyed while the component controller is still
    // alive.
    auto* multi = new KyTestMultiController;
    multi->values = {3.0};
    KyComponentController c(multi, 0);
    EXPECT_EQ(c.apply(1.0, 0, false), 3.0);
    delete multi;
    EXPECT_EQ(c.getMultiController(), nullptr);
    // The same call gave 3.0 before the deletion; now the input 1.0 comes back, as for a
    // controller built without a multi controller.
    EXPECT_EQ(c.apply(1.0, 0, false), 1.0);
    EXPECT_EQ(c.description(), QStringLiteral("Component Control"));
}

TEST(KyComponentControllerTest, ScriptsReadEffectAndDescriptionButCannotSetThem)
{
    KyAppTestCore core;
    // The script engine is dereferenced below, so a failure here has to end the test at once.
    ASSERT_TRUE(core.init());
    ASSERT_NE(kyScriptEngine, nullptr);
    QJSEngine& engine = *kyScriptEngine->getInterpreter();
    KyComponentController component;
    KyTestAddController add(1);
    KyTestProperty prop(QStringLiteral("Bend"), true, false);
    auto* held = new KyComponentController();
    prop.insertController(new KyTestAddController(2), -1);
    prop.insertController(held, -1);
    // These objects live on the stack and have no parent. Without explicit C++ ownership,
    // newQObject() would hand them to the script engine, whose garbage collector could then delete
    // them. It must be set before they are wrapped.
    for (QObject* object : {static_cast<QObject*>(&component), static_cast<QObject*>(&add),
                            static_cast<QObject*>(&prop)})
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    engine.globalObject().setProperty(QStringLiteral("c"), engine.newQObject(&component));
    engine.globalObject().setProperty(QStringLiteral("m"), engine.newQObject(&add));
    engine.globalObject().setProperty(QStringLiteral("p"), engine.newQObject(&prop));

    struct Case
    {
        const char* code;
        const char* result;
    };
    // All snippets run in one engine, so globals persist from case to case. The assignments sit in
    // a try block because writing a read-only property may either be ignored or throw; in both
    // cases the values read afterwards must be the old ones. The list case expects "2 1 2": the
    // length, then the effects of the adding and the replacing controller in insertion order.
    const Case cases[] = {
        {"c.effect", "2"},
        {"c.description", "Component Control"},
        {"m.effect", "1"},
        {"try { c.effect = 1; c.description = 'x'; } catch (e) {} c.effect + ' ' + c.description",
         "2 Component Control"},
        {"c.apply(4.5, 0, false)", "4.5"},
        {"var list = p.getControllerList(); list.length + ' ' + list[0].effect + ' ' + list[1].effect",
         "2 1 2"},
        {"var r = p.getKeyRange(); r.start + ' ' + r.end", "-1 2147483647"},
    };
    for (const Case& c : cases) {
        // The result is the value of the snippet's last expression, and toString() lets numbers
        // and strings be compared alike.
        const QJSValue value = engine.evaluate(QString::fromLatin1(c.code));
        EXPECT_FALSE(value.isError()) << c.code << ": " << value.toString().toStdString();
        EXPECT_EQ(value.toString(), QString::fromLatin1(c.result)) << c.code;
    }
    EXPECT_EQ(component.effect(), KyController::ReplaceValue);
    // Handing the controller list to a script must not take the controllers away from their
    // property.
    EXPECT_EQ(held->parent(), &prop);
}
