// Float properties copied and pasted, copied from one another, described by attributes, made by
// their factory and by a script in the running program, and the textures their maps share.
#include "kyfloatpropertytest.h"
#include "kymessagecatcher.h"
#include "kypropertytestclasses.h"
#include "kytesthome.h"
#include "kytestprogram.h"

#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyerrorcodes.h"
#include "base/kyguid.h"
#include "base/kypropertysettings.h"
#include "properties/kyfloatpropertyclipboard.h"
#include "render/kyimagemgr.h"
#include "render/kytexture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtQml/QJSValue>

#include <memory>

using KyFloatTextures = KyFloatPropertyCase;

namespace {

// Keys of three types, one selected.
void kyFloatClipboardFill(KyFloatProperty& p)
{
    // Each key has another type, so a copy that loses types or parameters shows up; the Hermite
    // key uses two parameters, its third argument being 0.
    p.setValue(0, 1.0f, KyFloatProperty::TCB_INTERP, 0.5f, 0.25f, -0.25f);
    p.setValue(100, 2.0f, KyFloatProperty::HERMITE_INTERP, 0.01f, 0.02f, 0);
    p.setValue(200, 3.0f, KyFloatProperty::CONSTANT_INTERP);
    p.selectKey(1, true);
}

// Type and parameters of every key.
QList<QList<float>> kyFloatClipboardShapes(const KyFloatProperty& p)
{
    QList<QList<float>> shapes;
    for (int i = 0; i < p.getNumKeys(); ++i) {
        float params[3] = {0, 0, 0};
        const int type = p.getKeyInterpolationType(i, &params[0], &params[1], &params[2]);
        shapes.append({float(type), params[0], params[1], params[2]});
    }
    return shapes;
}

} // namespace

TEST(KyFloatPropertyClipboard, PastingReplacesTheKeysOfAFloatPropertyOnly)
{
    KyFloatProperty source(QStringLiteral("Source"), true, false, 0);
    kyFloatClipboardFill(source);
    std::unique_ptr<KyPropertyClipboard> clipboard(source.copyToClipboard());
    ASSERT_TRUE(qobject_cast<KyFloatPropertyClipboard*>(clipboard.get()));
    // Later changes of the source do not reach the copy.
    source.setValue(300, 4.0f);

    KyFloatProperty target(QStringLiteral("Target"), true, false, 0);
    // Neither of these times occurs in the source, so a paste that merged instead of replacing
    // would leave five keys.
    kyFloatSetKeys(target, {{50, 9}, {150, 8}});
    EXPECT_EQ(clipboard->paste(&target), 0u);
    EXPECT_EQ(kyFloatKeysOf(target), (KyFloatTestKeys{{0, 1}, {100, 2}, {200, 3}}));
    // mid(0, 3) leaves out the key at 300, which the source got after the copy was made.
    EXPECT_EQ(kyFloatClipboardShapes(target), kyFloatClipboardShapes(source).mid(0, 3));
    // The key at 100 is selected in the source, yet it arrives unselected.
    EXPECT_EQ(target.getNumSelectedKeys(), 0);

    KyTestProperty other(QStringLiteral("Other"), true, false);
    // KyTestProperty is no float property, so paste() refuses it with an error code, the same one
    // it gives for a null target.
    EXPECT_EQ(clipboard->paste(&other), unsigned(KY_ILLEGAL_ARGUMENT));
    EXPECT_EQ(clipboard->paste(nullptr), unsigned(KY_ILLEGAL_ARGUMENT));

    KyMessageCatcher catcher;
    // With a null source the constructor warns and leaves a clipboard without keys. Pasting that
    // still returns 0 and empties the target, which held three keys until then.
    KyFloatPropertyClipboard empty(nullptr);
    EXPECT_EQ(catcher.warnings(),
              QStringList{QStringLiteral("Bad pointer passed to KyFloatPropertyClipboard::KyFloatPropertyClipboard()!")});
    EXPECT_EQ(empty.paste(&target), 0u);
    EXPECT_EQ(target.getNumKeys(), 0);

    // A slave hands out its master's keys.
    KyFloatProperty slave(QStringLiteral("Slave"), true, false, 0);
    // This key must not turn up in the clipboard: once linked, the slave is copied through its
    // master, whose four keys are at 0, 100, 200 and 300.
    kyFloatSetKeys(slave, {{7, 7}});
    slave.linkTo(&source);
    std::unique_ptr<KyPropertyClipboard> fromSlave(slave.copyToClipboard());
    auto* floats = qobject_cast<KyFloatPropertyClipboard*>(fromSlave.get());
    ASSERT_TRUE(floats);
    EXPECT_EQ(floats->getKeys().count(), 4);
}

TEST(KyFloatPropertyCopy, CopyingFromAnotherProperty)
{
    KyFloatProperty source(QStringLiteral("Source"), true, false, 5.0f);
    kyFloatClipboardFill(source);
    source.setMinMax(-4, 4);
    source.setIsClamped(true);
    source.setSensitivity(0.5f);

    KyFloatProperty target(QStringLiteral("Target"), true, false, 1.0f);
    kyFloatSetKeys(target, {{50, 9}});
    target.setIsMappable(true);
    auto* texture = new KyTexture(QStringLiteral("bump.png"));
    // The property takes a counted reference to the texture. The pointer is not used again after
    // copyFrom(), because dropping the last reference deletes the texture.
    target.setMap(texture);
    target.copyFrom(&source);
    EXPECT_EQ(kyFloatKeysOf(target), kyFloatKeysOf(source));
    EXPECT_EQ(kyFloatClipboardShapes(target), kyFloatClipboardShapes(source));
    EXPECT_TRUE(target.isClamped());
    EXPECT_EQ(target.getMin(), -4.0);
    EXPECT_EQ(target.getMax(), 4.0);
    // The source is not mappable, so the map goes; default and sensitivity stay.
    EXPECT_FALSE(target.isMapped());
    EXPECT_EQ(target.getDefaultValue(), 1.0);
    EXPECT_EQ(target.getSensitivity(), 0.01f);

    KyTestProperty other(QStringLiteral("Other"), true, false);
    target.copyFrom(&other);
    target.copyFrom(nullptr);
    EXPECT_EQ(target.getNumKeys(), 3);

    // From its own slave, which answers from these very keys, and from itself: nothing is lost.
    KyFloatProperty slave(QStringLiteral("Slave"), true, false, 0);
    slave.linkTo(&target);
    // Taken before the copy, since the slave reads through to the target and comparing the two
    // afterwards would hold even if both had become empty. A copy that cleared the target first
    // and read the source second would fail here.
    const KyFloatTestKeys before = kyFloatKeysOf(target);
    target.copyFrom(&slave);
    EXPECT_EQ(kyFloatKeysOf(target), before);
    target.copyFrom(&target);
    EXPECT_EQ(kyFloatKeysOf(target), before);
}

TEST(KyFloatPropertyAttributes, RoundTripInTheirOrder)
{
    KyFloatProperty p(QStringLiteral("Bend"), true, false, 0);
    p.setMinMax(-2, 3);
    p.setSensitivity(0.25f);
    p.setDisplayAsPercent(true);
    p.setXYZInterest(KyNumericProperty::Y_INTEREST);
    p.setIsClamped(true);
    p.setIsMappable(true);
    p.setMustHaveMap(true);
    KyPropertySettings settings;
    p.getAttributes(settings);
    QStringList keys;
    for (int i = 0; i < settings.getNumValues(); ++i)
        keys << settings.getKey(i);
    // mid(8) skips the eight entries that come before these and runs to the end of the list, so
    // the order is checked and so is the absence of further entries after AsPercent.
    EXPECT_EQ(keys.mid(8), (QStringList{QStringLiteral("XYZInterest"), QStringLiteral("Clamped"),
                                        QStringLiteral("Mapable"), QStringLiteral("NeedMap"),
                                        QStringLiteral("Min"), QStringLiteral("Max"),
                                        QStringLiteral("Sensitivity"), QStringLiteral("AsPercent")}));

    KyFloatProperty q(QStringLiteral("Other"), true, false, 0);
    // Connected before setAttributes() so that it counts the signals of that call; the change of
    // the percent display must be announced once.
    KyFloatSignalLog log(&q);
    q.setAttributes(settings);
    EXPECT_EQ(q.getMin(), -2.0);
    EXPECT_EQ(q.getMax(), 3.0);
    EXPECT_EQ(q.getSensitivity(), 0.25);
    EXPECT_TRUE(q.getDisplayAsPercent());
    EXPECT_EQ(q.getXYZInterest(), KyNumericProperty::Y_INTEREST);
    EXPECT_TRUE(q.isClamped());
    EXPECT_TRUE(q.isMappable());
    EXPECT_TRUE(q.isInvalidWithoutMap());
    EXPECT_EQ(q.getFlags(), p.getFlags());
    EXPECT_EQ(log.percent, 1);

    // Keys a settings list does not hold leave the state as it is.
    KyPropertySettings partial;
    // Max alone is given, so the range goes from -2 to 3 over to -2 to 10, while the percent
    // display and the interest keep what the first list set.
    partial.setFloatValue(QStringLiteral("Max"), 10);
    q.setAttributes(partial);
    EXPECT_EQ(q.getMin(), -2.0);
    EXPECT_EQ(q.getMax(), 10.0);
    EXPECT_TRUE(q.getDisplayAsPercent());
    EXPECT_EQ(q.getXYZInterest(), KyNumericProperty::Y_INTEREST);
}

TEST(KyFloatPropertyFactoryTest, ArgumentListsFromScripts)
{
    const KyClassFactory* factory = KyApp::findClassFactory(QStringLiteral("KyFloatProperty"));
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->classID(), KyGUID::fromLegacyClassID(528));
    EXPECT_EQ(KyApp::findClassFactory(KyGUID::fromLegacyClassID(528)), factory);

    struct Case
    {
        const char* what;
        QJSValueList arguments;
        const char* name;
        bool canAnimate;
        bool userProperty;
        double value;
    };
    // Three or four arguments are accepted. The value may be a number or text holding one, "2.5"
    // giving 2.5; text that is no number, or a missing value, gives 0. Two or five arguments yield
    // a property with an empty name that cannot animate, rather than no object.
    const Case cases[] = {
        {"four", {QJSValue("Scale"), QJSValue(true), QJSValue(false), QJSValue("2.5")}, "Scale", true, false, 2.5},
        {"a number", {QJSValue("Turn"), QJSValue(false), QJSValue(true), QJSValue(-1.5)}, "Turn", false, true, -1.5},
        {"three", {QJSValue("Scale"), QJSValue(true), QJSValue(false)}, "Scale", true, false, 0.0},
        {"a value that is no number", {QJSValue("Scale"), QJSValue(true), QJSValue(false), QJSValue("big")}, "Scale",
         true, false, 0.0},
        {"two", {QJSValue("Scale"), QJSValue(true)}, "", false, false, 0.0},
        {"five", {QJSValue("Scale"), QJSValue(true), QJSValue(false), QJSValue(1), QJSValue(2)}, "", false, false, 0.0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QObject> made(factory->createInstance(c.arguments));
        auto* p = qobject_cast<KyFloatProperty*>(made.get());
        ASSERT_NE(p, nullptr) << c.what;
        EXPECT_EQ(p->objectName(), QString::fromLatin1(c.name)) << c.what;
        EXPECT_EQ(p->canAnimate(), c.canAnimate) << c.what;
        EXPECT_EQ(p->isUserProperty(), c.userProperty) << c.what;
        // Without keys the property evaluates to its default, so both checks expect the same
        // number.
        EXPECT_EQ(p->getValue(0), c.value) << c.what;
        EXPECT_EQ(p->getDefaultValue(), c.value) << c.what;
    }
    std::unique_ptr<QObject> plain(factory->createInstance());
    EXPECT_TRUE(qobject_cast<KyFloatProperty*>(plain.get()));
}

TEST(KyFloatPropertyScript, ARunOnceScriptInTheProgram)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("script"));
    // The script has to be in place before the program starts. Its keys are 1 at time 0 and 3 at
    // time 100, so the value at 50 is 2; the second log line joins the default 2.5 and the key
    // count 2. App.quit() ends the run, which could otherwise last until the time limit.
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/float.ks"),
                          "var p = new KyFloatProperty(\"Scale\", true, false, 2.5);\n"
                          "p.setValue(0, 1.0);\n"
                          "p.setValue(100, 3.0);\n"
                          "App.log(\"v \" + p.getValue(50));\n"
                          "App.log(\"d \" + p.getDefaultValue() + \" \" + p.getNumKeys());\n"
                          "App.quit();\n");
    const KyProgramRun run = KyTestProgram::run(home);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    EXPECT_TRUE(lines.contains(QStringLiteral("v 2"))) << run.log.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("d 2.5 2"))) << run.log.toStdString();
}

TEST_F(KyFloatTextures, OneTexturePerImageFile)
{
    KyImageMgr* images = kyApp->getImageMgr();
    ASSERT_NE(images, nullptr);
    const QString path = KyTestHome::path() + QStringLiteral("/maps/skin.png");
    QDir().mkpath(KyTestHome::path() + QStringLiteral("/maps"));
    // Some text is enough: the file has to exist for getImage(), but a texture is made without its
    // content being a valid image.
    ASSERT_TRUE(KyTestHome::writeFile(path, "not decoded here"));

    EXPECT_EQ(images->getImage(KyTestHome::path() + QStringLiteral("/maps/missing.png")), nullptr);
    EXPECT_EQ(images->getNumImages(), 0);
    KyTexture* texture = images->getImage(path);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getFilename(), path);
    EXPECT_EQ(images->getImage(path), texture);
    EXPECT_EQ(images->findImage(path.toUpper()), texture);
    EXPECT_EQ(images->getNumImages(), 1);
    EXPECT_EQ(images->getImage(0), texture);

    // Two maps share it; the last one to let go deletes it, and it leaves the list.
    {
        // The block bounds the lifetime of both properties; b still holds the texture at its end,
        // and its destructor gives up the last reference.
        KyFloatProperty a(QStringLiteral("A"), true, false, 0);
        KyFloatProperty b(QStringLiteral("B"), true, false, 0);
        a.setMap(path);
        b.setMap(path);
        // A map set on a property that is not mappable is held but not reported; it shows up as
        // soon as the flag is on. Both properties count as holders, so the count is 2 although b
        // is not made mappable.
        EXPECT_EQ(a.getMapValue(0), nullptr);
        a.setIsMappable(true);
        EXPECT_EQ(a.getMapValue(0), texture);
        EXPECT_EQ(texture->getRefCount(), 2);
        int current = 0;
        QObject::connect(&a, &KyProperty::currentValueChanged, [&] { ++current; });
        emit texture->drawnDataChanged();
        EXPECT_EQ(current, 1);
        a.clearMap();
        EXPECT_EQ(texture->getRefCount(), 1);
    }
    // From here on the variable texture points to a deleted object and must not be used.
    EXPECT_EQ(images->getNumImages(), 0);
    KyMessageCatcher catcher;
    EXPECT_EQ(images->getImage(0), nullptr);
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("Index out of range in KyImageMgr::getImage()")});
}

TEST_F(KyFloatTextures, MapChangesAreUndone)
{
    const QString path = KyTestHome::path() + QStringLiteral("/maps/skin.png");
    QDir().mkpath(KyTestHome::path() + QStringLiteral("/maps"));
    ASSERT_TRUE(KyTestHome::writeFile(path, "x"));
    KyFloatProperty p(QStringLiteral("Bump"), true, false, 0);
    p.setIsMappable(true);
    EXPECT_EQ(kyFloatRecorded([&] { p.setMap(path); }), QList<int>{8});
    KyTexture* texture = p.getMapValue();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(kyFloatRecorded([&] { p.clearMap(); }), QList<int>{8});
    // The undo item holds the texture while nobody else does.
    EXPECT_EQ(kyApp->getImageMgr()->getNumImages(), 1);
    // Undoing the clear must bring back the very same object, so the check compares pointers; had
    // clearMap() deleted the texture, this pointer would be dangling.
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(p.getMapValue(), texture);
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(p.getMapValue(), nullptr);
    // Redo needs the same texture again, so the undo stack has to keep it alive while the property
    // has no map.
    ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_EQ(p.getMapValue(), texture);
}
