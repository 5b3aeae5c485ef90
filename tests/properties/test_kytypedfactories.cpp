// The factories of the int, bool, colour, enumerated, image, node, skeleton and numeric-node
// properties: their places in the factory list, the argument lists they take from scripts, a
// script that makes properties in the running program, and the int attributes.
#include "kytesthome.h"
#include "kytestprogram.h"
#include "kytypedpropertytest.h"

#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyguid.h"
#include "base/kypropertysettings.h"
#include "properties/kyboolproperty.h"
#include "properties/kycolorproperty.h"
#include "properties/kyenumproperty.h"
#include "properties/kyimageproperty.h"
#include "properties/kyintproperty.h"
#include "properties/kynodeproperty.h"
#include "properties/kynumericnodeproperty.h"
#include "properties/kyskeletonproperty.h"

#include <memory>

// Each class is looked up by name and by the id derived from its legacy number, then built without
// arguments. The second half walks the factory list to check relative order, so a factory added in
// between does not break the test.
TEST(KyTypedFactories, PlacesInTheFactoryList)
{
    struct Case
    {
        const char* name;
        int order;
        // Turned into a KyGUID with fromLegacyClassID before it is compared, so 544 has to give
        // the class id of KyIntProperty.
        unsigned int legacyId;
    };
    const Case cases[] = {
        {"KyIntProperty", 59, 544},         {"KyBoolProperty", 60, 545},   {"KyColorProperty", 61, 546},
        {"KyEnumProperty", 62, 547},        {"KyImageProperty", 63, 576},  {"KyNodeProperty", 64, 594},
        {"KySkeletonProperty", 65, 593},    {"KyNumericNodeProperty", 66, 529},
    };
    for (const Case& c : cases) {
        const KyClassFactory* factory = KyApp::findClassFactory(QString::fromLatin1(c.name));
        ASSERT_NE(factory, nullptr) << c.name;
        EXPECT_EQ(factory->classID(), KyGUID::fromLegacyClassID(c.legacyId)) << c.name;
        // This compares pointers, not ids: both lookups have to end at the same factory object.
        EXPECT_EQ(KyApp::findClassFactory(KyGUID::fromLegacyClassID(c.legacyId)), factory) << c.name;
        EXPECT_TRUE(factory->inherits("KyProperty")) << c.name;
        std::unique_ptr<QObject> made(factory->createInstance());
        ASSERT_NE(made, nullptr) << c.name;
        // The meta-object gives the class that was really built. A class lacking Q_OBJECT would
        // report its base class here.
        EXPECT_STREQ(made->metaObject()->className(), c.name);
    }
    // Their order among themselves and next to the float property, whatever else comes between.
    int previous = -1;
    for (const char* name : {"KyFloatProperty", "KyIntProperty", "KyBoolProperty", "KyColorProperty", "KyEnumProperty",
                             "KyImageProperty", "KyNodeProperty", "KySkeletonProperty", "KyNumericNodeProperty"}) {
        // Stays -1 when the name is not in the list. As previous also starts at -1 and the check
        // is strictly greater, a missing factory fails even as the first name.
        int index = -1;
        for (int i = 0; i < KyApp::getNumClassFactories(); ++i) {
            // Wrapping both names in QLatin1String compares their characters; comparing the bare
            // pointers would not.
            if (QLatin1String(KyApp::getClassFactory(i)->className()) == QLatin1String(name)) {
                index = i;
                break;
            }
        }
        EXPECT_GT(index, previous) << name;
        previous = index;
    }
}

// Three or four arguments are accepted: name, can animate, user property and an optional value.
// With two or five the factory still returns an object, but one with an empty name, both flags
// false and the value 0.
TEST(KyTypedFactories, IntBoolAndColourTakeAnOptionalValue)
{
    struct Case
    {
        const char* factory;
        const char* what;
        QJSValueList arguments;
        const char* name;
        bool canAnimate;
        bool userProperty;
        // The expected default as an int for all three classes: the number itself, 1 or 0 for a
        // bool, and the packed ARGB value for a colour.
        int value;
    };
    // Opaque red is 0xffff0000, which as a signed int is -65536. The alpha byte makes it negative,
    // and the name "#ff0000" has to give the same number.
    const int red = int(QColor(Qt::red).rgb());
    // The value is converted, not type-checked: the text "12" gives 12 and "many" gives 0. Left
    // out, it is 0 for the int and the colour but 1 for the bool, so the five-argument bool row
    // with 0 shows a refused list and not the usual default.
    const Case cases[] = {
        {"KyIntProperty", "four", {QJSValue("Count"), QJSValue(true), QJSValue(false), QJSValue(7)}, "Count", true, false, 7},
        {"KyIntProperty", "a text that is a number", {QJSValue("Count"), QJSValue(false), QJSValue(true), QJSValue("12")},
         "Count", false, true, 12},
        {"KyIntProperty", "a value that is no number", {QJSValue("Count"), QJSValue(true), QJSValue(false), QJSValue("many")},
         "Count", true, false, 0},
        {"KyIntProperty", "three", {QJSValue("Count"), QJSValue(true), QJSValue(false)}, "Count", true, false, 0},
        {"KyIntProperty", "two", {QJSValue("Count"), QJSValue(true)}, "", false, false, 0},
        {"KyBoolProperty", "three", {QJSValue("On"), QJSValue(false), QJSValue(false)}, "On", false, false, 1},
        {"KyBoolProperty", "four, false", {QJSValue("On"), QJSValue(true), QJSValue(false), QJSValue(false)}, "On", true,
         false, 0},
        {"KyBoolProperty", "five", {QJSValue("On"), QJSValue(true), QJSValue(false), QJSValue(false), QJSValue(1)}, "",
         false, false, 0},
        {"KyColorProperty", "a colour name", {QJSValue("Tint"), QJSValue(true), QJSValue(false), QJSValue("#ff0000")},
         "Tint", true, false, red},
        {"KyColorProperty", "three", {QJSValue("Tint"), QJSValue(true), QJSValue(false)}, "Tint", true, false, 0},
        {"KyColorProperty", "no colour", {QJSValue("Tint"), QJSValue(true), QJSValue(false), QJSValue(QJSValue::NullValue)},
         "Tint", true, false, 0},
    };
    for (const Case& c : cases) {
        const KyClassFactory* factory = KyApp::findClassFactory(QString::fromLatin1(c.factory));
        ASSERT_NE(factory, nullptr) << c.factory;
        std::unique_ptr<QObject> made(factory->createInstance(c.arguments));
        // One cast serves the three factories because the bool and colour properties derive from
        // KyIntProperty. The class name check below then tells them apart.
        auto* p = qobject_cast<KyIntProperty*>(made.get());
        ASSERT_NE(p, nullptr) << c.factory << ", " << c.what;
        EXPECT_STREQ(p->metaObject()->className(), c.factory) << c.what;
        EXPECT_EQ(p->objectName(), QString::fromLatin1(c.name)) << c.factory << ", " << c.what;
        EXPECT_EQ(p->canAnimate(), c.canAnimate) << c.factory << ", " << c.what;
        EXPECT_EQ(p->isUserProperty(), c.userProperty) << c.factory << ", " << c.what;
        EXPECT_EQ(p->getDefaultValue(), c.value) << c.factory << ", " << c.what;
    }
}

// These factories have no optional value. The enum, node, skeleton and numeric node take three
// arguments, the image two, and a list of another length gives a property with an empty name and
// both flags false.
TEST(KyTypedFactories, TheOthersTakeExactlyTheirArguments)
{
    struct Case
    {
        const char* factory;
        const char* what;
        QJSValueList arguments;
        const char* name;
        bool canAnimate;
        bool userProperty;
    };
    // The image's second argument is the user property flag, not the animation flag: "Map" with
    // true gives canAnimate false and isUserProperty true.
    const Case cases[] = {
        {"KyEnumProperty", "three", {QJSValue("Mode"), QJSValue(true), QJSValue(true)}, "Mode", true, true},
        {"KyEnumProperty", "four", {QJSValue("Mode"), QJSValue(true), QJSValue(true), QJSValue(1)}, "", false, false},
        {"KyNodeProperty", "three", {QJSValue("Target"), QJSValue(true), QJSValue(false)}, "Target", true, false},
        {"KyNodeProperty", "one", {QJSValue("Target")}, "", false, false},
        {"KySkeletonProperty", "three", {QJSValue("Fit"), QJSValue(false), QJSValue(true)}, "Fit", false, true},
        {"KyNumericNodeProperty", "three", {QJSValue("Aim"), QJSValue(true), QJSValue(false)}, "Aim", true, false},
        {"KyNumericNodeProperty", "four", {QJSValue("Aim"), QJSValue(true), QJSValue(false), QJSValue(2)}, "", false,
         false},
        {"KyImageProperty", "two", {QJSValue("Map"), QJSValue(true)}, "Map", false, true},
        {"KyImageProperty", "three", {QJSValue("Map"), QJSValue(true), QJSValue(true)}, "", false, false},
    };
    for (const Case& c : cases) {
        const KyClassFactory* factory = KyApp::findClassFactory(QString::fromLatin1(c.factory));
        ASSERT_NE(factory, nullptr) << c.factory;
        std::unique_ptr<QObject> made(factory->createInstance(c.arguments));
        auto* p = qobject_cast<KyProperty*>(made.get());
        ASSERT_NE(p, nullptr) << c.factory << ", " << c.what;
        EXPECT_STREQ(p->metaObject()->className(), c.factory) << c.what;
        EXPECT_EQ(p->objectName(), QString::fromLatin1(c.name)) << c.factory << ", " << c.what;
        EXPECT_EQ(p->canAnimate(), c.canAnimate) << c.factory << ", " << c.what;
        EXPECT_EQ(p->isUserProperty(), c.userProperty) << c.factory << ", " << c.what;
    }
    // The default value is not part of KyProperty's checks above, so one more instance is made for
    // it. The cast is unchecked and relies on the factory making exactly this class, which the
    // loop compares by name.
    std::unique_ptr<QObject> aim(KyApp::findClassFactory(QStringLiteral("KyNumericNodeProperty"))
                                     ->createInstance({QJSValue("Aim"), QJSValue(true), QJSValue(false)}));
    EXPECT_EQ(static_cast<KyNumericNodeProperty*>(aim.get())->getDefaultValue(), 0.0);
}

TEST(KyTypedFactories, TheIntAttributes)
{
    KyIntProperty p(QStringLiteral("Level"), true, false, 0);
    p.setMinMax(-3, 8);
    p.setSensitivity(2);
    p.setIsClamped(true);
    KyPropertySettings settings;
    p.getAttributes(settings);
    // The fallbacks passed here (0, 0, 0 and false) differ from the expected values, so an
    // attribute that was never written fails instead of passing by chance.
    EXPECT_EQ(settings.getIntValue(QStringLiteral("Min"), 0), -3);
    EXPECT_EQ(settings.getIntValue(QStringLiteral("Max"), 0), 8);
    EXPECT_EQ(settings.getIntValue(QStringLiteral("Sensitivity"), 0), 2);
    EXPECT_TRUE(settings.getBoolValue(QStringLiteral("Clamped"), false));

    // Starts with another name, so that finding the label "Level" later proves it came through the
    // settings.
    KyIntProperty q(QStringLiteral("Other"), true, false, 0);
    q.setAttributes(settings);
    EXPECT_EQ(q.getMin(), -3);
    EXPECT_EQ(q.getMax(), 8);
    EXPECT_EQ(q.getSensitivity(), 2);
    EXPECT_TRUE(q.isClamped());
    EXPECT_EQ(q.getLabel(), QStringLiteral("Level"));

    // Attributes missing from the settings keep their present value: the maximum goes from 8 to 20
    // while the minimum stays -3 and the sensitivity 2.
    KyPropertySettings partial;
    partial.setIntValue(QStringLiteral("Max"), 20);
    q.setAttributes(partial);
    EXPECT_EQ(q.getMin(), -3);
    EXPECT_EQ(q.getMax(), 20);
    EXPECT_EQ(q.getSensitivity(), 2);
}

TEST(KyTypedFactories, ARunOnceScriptMakesPropertiesInTheProgram)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("script"));
    // The script has to be in place before the program starts. Keys of 2 at 0 and 12 at 10 give 7
    // at 5, and the default stays 3. Inserting "Rough" at 1 moves "Smooth" to 2, so setValue(2)
    // reads "Smooth" and setValue(9) is clamped to that last item.
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/typed.ks"),
                          "var i = new KyIntProperty(\"Count\", true, false, 3);\n"
                          "i.setValue(0, 2);\n"
                          "i.setValue(10, 12);\n"
                          "App.log(\"int \" + i.getValue(5) + \" \" + i.getValue(10) + \" \" + i.getDefaultValue());\n"
                          "var b = new KyBoolProperty(\"On\", false, false);\n"
                          "var before = b.getValue();\n"
                          "b.setBoolValue(false);\n"
                          "App.log(\"bool \" + before + \" \" + b.getValue() + \" \" + b.getBoolValue());\n"
                          "var c = new KyColorProperty(\"Tint\", false, false, \"#ff0000\");\n"
                          "c.setValue(0x0000ff);\n"
                          "App.log(\"colour \" + c.getDefaultValue() + \" \" + c.getValue());\n"
                          "var e = new KyEnumProperty(\"Mode\", false, false);\n"
                          "e.addItem(\"Flat\");\n"
                          "e.addItem(\"Smooth\");\n"
                          "App.log(\"place \" + e.addItem(\"Rough\", 1));\n"
                          "e.setValue(2);\n"
                          "App.log(\"enum \" + e.getValue() + \" \" + e.getStringValue() + \" \" + e.getNumItems());\n"
                          "e.setValue(9);\n"
                          "App.log(\"clamped \" + e.getValue() + \" \" + e.getStringValue());\n"
                          "App.quit();\n");
    const KyProgramRun run = KyTestProgram::run(home);
    ASSERT_FALSE(run.timedOut) << run.log.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    // The colour line shows both forms: the default parsed from the name carries alpha and is
    // -65536, while setValue(0x0000ff) is kept as given, 255.
    const QStringList expected = {
        QStringLiteral("int 7 12 3"),
        QStringLiteral("bool 1 0 false"),
        QStringLiteral("colour -65536 255"),
        QStringLiteral("place 1"),
        QStringLiteral("enum 2 Smooth 3"),
        QStringLiteral("clamped 2 Smooth"),
    };
    // A line has to match as a whole, but the log may hold other lines, and the order of these is
    // not checked.
    for (const QString& line : expected)
        EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\n" << run.log.toStdString();
}
