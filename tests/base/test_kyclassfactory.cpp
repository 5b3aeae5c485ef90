// Class factories, the core factory list and the converters of script arguments.
#include "base/kyclassfactory.h"
#include "base/kycorefactories.h"
#include "base/kytclassfactory.h"

#include "kymessagecatcher.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSize>
#include <QtGui/QColor>
#include <QtQml/QJSEngine>

#include <gtest/gtest.h>

#include <memory>

// Each KyTClassFactory object enters itself in the list of KyCoreFactories as it is constructed,
// so the static factories below are listed before a test body runs. The registry tests look them
// up by index, name and identifier and compare the addresses found. The list is shared by the
// whole program, so positions are measured against a count taken at the start of a test. The
// converter tests need no factory object: they call static functions that turn script values into
// C++ values and report success as a bool.
class KyClassFactoryTestWidgetBase : public QObject
{
    Q_OBJECT
};

// Gives a chain of three classes, this one, KyClassFactoryTestWidgetBase and QObject, for
// inherits() and argToObject() to walk.
class KyClassFactoryTestItem : public KyClassFactoryTestWidgetBase
{
    Q_OBJECT
};

// Shares nothing but QObject with the test item, which makes it the refused case for inherits()
// and argToObject().
class KyClassFactoryTestUnrelated : public QObject
{
    Q_OBJECT
};

// Registered without an identifier of its own.
class KyClassFactoryTestNoId : public QObject
{
    Q_OBJECT
};

namespace {

// Objects in one file are initialised from top to bottom, so the identifier has to stand above the
// factories that take it.
const KyGUID kyClassFactoryTestItemId = KyGUID::fromCString("11111111-2222-3333-4444-555555555555");
// Must stay above the second factory of the class: registration follows the order of definition,
// and lookups by name or identifier return the earlier entry.
const KyTClassFactory<KyClassFactoryTestItem> kyClassFactoryTestItemFactory(kyClassFactoryTestItemId);
// A second factory object of the same class: registered, never found before the first.
const KyTClassFactory<KyClassFactoryTestItem> kyClassFactoryTestItemSecond(kyClassFactoryTestItemId);
// Takes a number in place of a GUID; LookupsAreExact finds the entry again through
// KyGUID::fromLegacyClassID(4242).
const KyTClassFactory<KyClassFactoryTestUnrelated> kyClassFactoryTestUnrelatedFactory(4242);
// The braces matter: with round brackets around KyGUID() the line would declare a function instead
// of an object, and nothing would be registered.
const KyTClassFactory<KyClassFactoryTestNoId> kyClassFactoryTestNoIdFactory{KyGUID()};

// Opens the protected converters to the tests.
class KyClassFactoryTestProbe : public KyClassFactory
{
public:
    KyClassFactoryTestProbe()
        : KyClassFactory(&QObject::staticMetaObject, KyGUID())
    {
    }
    QObject* createInstance() const override { return nullptr; }
    QObject* createInstance(const QJSValueList&) const override { return nullptr; }
    using KyClassFactory::argToBool;
    using KyClassFactory::argToColor;
    using KyClassFactory::argToDouble;
    using KyClassFactory::argToInt;
    using KyClassFactory::argToObject;
    using KyClassFactory::argToSize;
    using KyClassFactory::argToString;
};

// The script engine needs a toolkit application.
struct KyClassFactoryTestApp
{
    // QCoreApplication takes argc by reference and goes on using argv, so these members must
    // outlive app. Members are initialised in the order of declaration and destroyed in reverse,
    // which is why app comes last.
    int argc = 1;
    char name[16] = "test_base";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
};

// Compares addresses and returns the first position that matches, or -1 if the factory is not in
// the list.
int kyClassFactoryTestIndexOf(const KyClassFactory* factory)
{
    // Stays below the count, because getClassFactory() warns about an index outside the list and a
    // stray warning would upset a catcher in the calling test.
    for (int i = 0; i < KyCoreFactories::numClassFactories(); ++i) {
        if (KyCoreFactories::getClassFactory(i) == factory)
            return i;
    }
    return -1;
}

} // namespace

TEST(KyClassFactoryRegistry, RegistrationRules)
{
    // Rejected registrations must leave this count alone, and it is also the index at which the
    // next accepted factory lands.
    const int before = KyCoreFactories::numClassFactories();
    const int first = kyClassFactoryTestIndexOf(&kyClassFactoryTestItemFactory);
    const int second = kyClassFactoryTestIndexOf(&kyClassFactoryTestItemSecond);
    ASSERT_GE(first, 0);
    // Compared with each other and not with fixed numbers, since other factories in the program
    // may be registered earlier.
    EXPECT_GT(second, first);

    // Both static factories are in the list already, so adding them again is a duplicate. The
    // check goes by pointer: the two share a class and an identifier, and still both were accepted
    // once.
    struct
    {
        const KyClassFactory* factory;
        const char* warning;
    } const cases[] = {
        {nullptr, "NULL factory pointer passed to KyCoreFactories::addClassFactory()"},
        {&kyClassFactoryTestItemFactory,
         "Duplicate factory pointer passed to KyCoreFactories::addClassFactory()"},
        {&kyClassFactoryTestItemSecond,
         "Duplicate factory pointer passed to KyCoreFactories::addClassFactory()"},
    };
    for (const auto& c : cases) {
        // A new catcher for each case, so the comparison sees that case's single warning and
        // nothing left from the one before.
        KyMessageCatcher catcher;
        KyCoreFactories::addClassFactory(c.factory);
        EXPECT_EQ(catcher.warnings(), QStringList{QString::fromLatin1(c.warning)});
        EXPECT_EQ(KyCoreFactories::numClassFactories(), before);
    }

    // A new factory object is appended at the end, even for a class that already has one.
    KyMessageCatcher catcher;
    // The constructor does the registering, with no call to addClassFactory() here. If the list
    // held 10 entries before, this one gets index 10 and the count becomes 11.
    auto third = std::make_unique<KyTClassFactory<KyClassFactoryTestItem>>(kyClassFactoryTestItemId);
    EXPECT_TRUE(catcher.isEmpty());
    EXPECT_EQ(KyCoreFactories::numClassFactories(), before + 1);
    EXPECT_EQ(KyCoreFactories::getClassFactory(before), third.get());
    // Three factories of this class are listed by now, and both kinds of lookup still return the
    // earliest.
    EXPECT_EQ(KyCoreFactories::findClassFactory(QStringLiteral("KyClassFactoryTestItem")),
              &kyClassFactoryTestItemFactory);
    EXPECT_EQ(KyCoreFactories::findClassFactory(kyClassFactoryTestItemId), &kyClassFactoryTestItemFactory);

    // The list walks in registration order.
    QListIterator<const KyClassFactory*> it = KyCoreFactories::classFactoryIterator();
    // Counts along with the iterator, so the loop proves the same order as access by index and the
    // final check proves the same length.
    int index = 0;
    while (it.hasNext()) {
        EXPECT_EQ(it.next(), KyCoreFactories::getClassFactory(index)) << index;
        ++index;
    }
    EXPECT_EQ(index, KyCoreFactories::numClassFactories());
}

TEST(KyClassFactoryRegistry, IndexOutOfRange)
{
    const int count = KyCoreFactories::numClassFactories();
    // Valid indices run from 0 to count - 1, so count is the first bad one above and -1 the first
    // below.
    for (const int index : {-1, count, count + 7}) {
        KyMessageCatcher catcher;
        EXPECT_EQ(KyCoreFactories::getClassFactory(index), nullptr) << index;
        EXPECT_EQ(catcher.warnings(),
                  QStringList{QStringLiteral("Index out of range in KyCoreFactories::getClassFactory()")})
            << index;
    }
    KyMessageCatcher catcher;
    // The factories defined above guarantee at least one entry, which makes 0 and count - 1 valid.
    EXPECT_NE(KyCoreFactories::getClassFactory(0), nullptr);
    EXPECT_NE(KyCoreFactories::getClassFactory(count - 1), nullptr);
    EXPECT_TRUE(catcher.isEmpty());
}

TEST(KyClassFactoryRegistry, LookupsAreExact)
{
    // Watches the whole test: a lookup that finds nothing returns null without a warning, unlike
    // an index out of range.
    KyMessageCatcher catcher;
    struct
    {
        const char* name;
        const KyClassFactory* found;
    } const byName[] = {
        {"KyClassFactoryTestItem", &kyClassFactoryTestItemFactory},
        {"kyclassfactorytestitem", nullptr},
        {"KyClassFactoryTestItem ", nullptr},
        {"KyClassFactoryTestUnrelated", &kyClassFactoryTestUnrelatedFactory},
        {"", nullptr},
    };
    // Names must match exactly: a change of case, a trailing space or an empty name finds nothing.
    for (const auto& c : byName)
        EXPECT_EQ(KyCoreFactories::findClassFactory(QString::fromLatin1(c.name)), c.found) << c.name;

    // The text of an identifier in lower case finds the same entry.
    EXPECT_EQ(KyCoreFactories::findClassFactory(
                  KyGUID::fromCString("11111111-2222-3333-4444-555555555555")),
              &kyClassFactoryTestItemFactory);
    EXPECT_EQ(KyCoreFactories::findClassFactory(KyGUID::fromLegacyClassID(4242)),
              &kyClassFactoryTestUnrelatedFactory);
    EXPECT_EQ(KyCoreFactories::findClassFactory(KyGUID::fromLegacyClassID(4243)), nullptr);
    EXPECT_TRUE(catcher.isEmpty());
}

// The search has to refuse the zero identifier, although an entry with that identifier is listed.
// Otherwise unreadable identifiers would all lead to whichever factory was registered without one.
TEST(KyClassFactoryRegistry, TheZeroIdentifierFindsNothing)
{
    // The factory without an identifier is in the list and found by its name ...
    EXPECT_GE(kyClassFactoryTestIndexOf(&kyClassFactoryTestNoIdFactory), 0);
    EXPECT_EQ(KyCoreFactories::findClassFactory(QStringLiteral("KyClassFactoryTestNoId")),
              &kyClassFactoryTestNoIdFactory);
    // ... but a malformed identifier read from a file or a script, which parses to zero, finds
    // no factory at all.
    EXPECT_EQ(KyCoreFactories::findClassFactory(KyGUID()), nullptr);
    // The digits are those of the test item, but fromCString() does not accept the braces, so the
    // item is not found.
    EXPECT_EQ(KyCoreFactories::findClassFactory(KyGUID::fromCString("{11111111-2222-3333-4444-555555555555}")),
              nullptr);
    EXPECT_EQ(KyCoreFactories::findClassFactory(KyGUID::fromLegacyClassID(0)), nullptr);
}

TEST(KyClassFactoryTemplate, MakesItsClassAndKnowsItsChain)
{
    const KyClassFactory& factory = kyClassFactoryTestItemFactory;
    EXPECT_STREQ(factory.className(), "KyClassFactoryTestItem");
    EXPECT_EQ(factory.metaObject(), &KyClassFactoryTestItem::staticMetaObject);
    EXPECT_EQ(factory.classID(), kyClassFactoryTestItemId);

    // The caller owns the object that createInstance() returns; the smart pointer deletes it at
    // the end of the test.
    std::unique_ptr<QObject> plain(factory.createInstance());
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(plain->metaObject()->className(), "KyClassFactoryTestItem");
    // The class declares no constructor for script values, and the call with arguments still
    // yields an ordinary instance.
    std::unique_ptr<QObject> withArgs(factory.createInstance(QJSValueList{QJSValue(3), QJSValue(true)}));
    ASSERT_NE(withArgs, nullptr);
    EXPECT_NE(withArgs.get(), plain.get());
    EXPECT_STREQ(withArgs->metaObject()->className(), "KyClassFactoryTestItem");

    KyMessageCatcher catcher;
    // The walk begins with the class itself and ends at QObject. Names are compared with regard to
    // case, so the lower-case spelling is no match.
    struct
    {
        const char* name;
        bool inherits;
    } const chain[] = {
        {"KyClassFactoryTestItem", true}, {"KyClassFactoryTestWidgetBase", true},
        {"QObject", true}, {"KyClassFactoryTestUnrelated", false}, {"kyclassfactorytestitem", false},
    };
    for (const auto& c : chain)
        EXPECT_EQ(factory.inherits(c.name), c.inherits) << c.name;
    // Checked before the null case, because an unknown name is a silent false while a null name is
    // a false with a warning.
    EXPECT_TRUE(catcher.isEmpty());
    EXPECT_FALSE(factory.inherits(nullptr));
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("NULL pointer passed to KyClassFactory::inherits()")});
}

// The last argument of a converter says whether a value of another type may be converted. On
// failure the converter returns false and leaves the output as it was, which the tests see by
// preloading the output with a known value.
TEST(KyClassFactoryConverters, TypedArguments)
{
    using P = KyClassFactoryTestProbe;
    // Declared before the engine, so it is constructed first and destroyed last.
    KyClassFactoryTestApp app;
    QJSEngine engine;
    {
        int value = -1;
        EXPECT_TRUE(P::argToInt(QJSValue(QStringLiteral("12")), value, true));
        EXPECT_EQ(value, 12);
        value = -1;
        EXPECT_FALSE(P::argToInt(QJSValue(QStringLiteral("12")), value, false));
        EXPECT_EQ(value, -1);
        EXPECT_FALSE(P::argToInt(QJSValue(QStringLiteral("abc")), value, true));
        EXPECT_EQ(value, -1);
        // A number from a script needs no conversion, so it is taken even with the flag off.
        EXPECT_TRUE(P::argToInt(engine.evaluate(QStringLiteral("7")), value, false));
        EXPECT_EQ(value, 7);
        EXPECT_TRUE(P::argToInt(QJSValue(2.0), value, true));
        EXPECT_EQ(value, 2);
        value = -1;
        // JavaScript itself would turn null into 0. Here null, undefined and objects are refused
        // even with conversion allowed, and the output keeps its -1.
        EXPECT_FALSE(P::argToInt(QJSValue(QJSValue::NullValue), value, true));
        EXPECT_FALSE(P::argToInt(QJSValue(QJSValue::UndefinedValue), value, true));
        // The new object has no parent, so the engine owns it once it is wrapped and collects it.
        EXPECT_FALSE(P::argToInt(engine.newQObject(new QObject), value, true));
        EXPECT_EQ(value, -1);
    }
    {
        double value = 0;
        EXPECT_TRUE(P::argToDouble(QJSValue(QStringLiteral("2.5")), value, true));
        EXPECT_DOUBLE_EQ(value, 2.5);
        EXPECT_FALSE(P::argToDouble(QJSValue(QStringLiteral("2.5")), value, false));
        EXPECT_TRUE(P::argToDouble(QJSValue(0.25), value, false));
        EXPECT_DOUBLE_EQ(value, 0.25);
    }
    {
        QString value = QStringLiteral("old");
        EXPECT_FALSE(P::argToString(QJSValue(5), value, false));
        EXPECT_EQ(value, QStringLiteral("old"));
        EXPECT_TRUE(P::argToString(QJSValue(5), value, true));
        EXPECT_EQ(value, QStringLiteral("5"));
        EXPECT_TRUE(P::argToString(QJSValue(QStringLiteral("Scale")), value, false));
        EXPECT_EQ(value, QStringLiteral("Scale"));
    }
    {
        bool value = false;
        EXPECT_TRUE(P::argToBool(QJSValue(true), value, false));
        EXPECT_TRUE(value);
        // The output still holds true from the call before, which shows that the refused 0 was not
        // written. With conversion allowed the same 0 then gives false.
        EXPECT_FALSE(P::argToBool(QJSValue(0), value, false));
        EXPECT_TRUE(value);
        EXPECT_TRUE(P::argToBool(QJSValue(0), value, true));
        EXPECT_FALSE(value);
    }
    {
        QColor value(Qt::blue);
        // A colour name is text and counts as a conversion, whereas a QColor wrapped by the engine
        // is taken with the flag off.
        EXPECT_TRUE(P::argToColor(QJSValue(QStringLiteral("red")), value, true));
        EXPECT_EQ(value, QColor(Qt::red));
        EXPECT_FALSE(P::argToColor(QJSValue(QStringLiteral("green")), value, false));
        EXPECT_EQ(value, QColor(Qt::red));
        EXPECT_TRUE(P::argToColor(engine.toScriptValue(QColor(Qt::green)), value, false));
        EXPECT_EQ(value, QColor(Qt::green));
    }
    {
        QSize value(1, 2);
        EXPECT_TRUE(P::argToSize(engine.toScriptValue(QSize(30, 40)), value, false));
        EXPECT_EQ(value, QSize(30, 40));
        // There is no conversion from text to a size, so the flag makes no difference here.
        EXPECT_FALSE(P::argToSize(QJSValue(QStringLiteral("30x40")), value, true));
        EXPECT_EQ(value, QSize(30, 40));
    }
}

TEST(KyClassFactoryConverters, ObjectArguments)
{
    using P = KyClassFactoryTestProbe;
    KyClassFactoryTestApp app;
    QJSEngine engine;
    // Ownership passes to the engine with newQObject(), as the item has no parent; deleting it
    // here as well would free it twice.
    auto* item = new KyClassFactoryTestItem;
    const QJSValue itemValue = engine.newQObject(item);

    // The engine's address serves as a marker that no case returns. It tells an output set to null
    // from an output that was not touched.
    QObject* unset = &engine;
    // A null class name accepts any object. A script null is taken for any class name, even one
    // that no class has, and writes a null pointer. Undefined, numbers and text are refused.
    struct
    {
        QJSValue arg;
        const char* className;
        bool taken;
        QObject* result;
    } const cases[] = {
        {itemValue, "KyClassFactoryTestItem", true, item},
        {itemValue, "KyClassFactoryTestWidgetBase", true, item},
        {itemValue, nullptr, true, item},
        {itemValue, "KyClassFactoryTestUnrelated", false, unset},
        {QJSValue(QJSValue::NullValue), "KyClassFactoryTestUnrelated", true, nullptr},
        {QJSValue(QJSValue::NullValue), "AnyClassAtAll", true, nullptr},
        {QJSValue(QStringLiteral("text")), nullptr, false, unset},
        {QJSValue(3), "KyClassFactoryTestItem", false, unset},
        {QJSValue(QJSValue::UndefinedValue), nullptr, false, unset},
    };
    for (const auto& c : cases) {
        // Reset on each pass, or a result from an earlier case could pass for the output of a
        // refused one.
        QObject* out = unset;
        EXPECT_EQ(P::argToObject(c.arg, &out, c.className), c.taken)
            << (c.className ? c.className : "(null)");
        EXPECT_EQ(out, c.result) << (c.className ? c.className : "(null)");
    }
}

#include "test_kyclassfactory.moc"
