// The default material: its channels, its maps, its file (walked by the file tests' walker) and
// the fixes that bring older files up to date; its OpenGL state read back on the X server's GL;
// its shaders and parameters through a recording renderer.
#include "kyapptestcore.h"
#include "kymaterialtestmaps.h"
#include "kymessagecatcher.h"
#include "kypropertytestclasses.h"
#include "kysignalcount.h"
#include "kytestframe.h"
#include "kytesthome.h"
#include "kytestbytes.h"
#include "kytestrenderer.h"

#include "base/kyapp.h"
#include "elements/kynode.h"
#include "fileio/kyinfile.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyopengl.h"
#include "properties/kyboolproperty.h"
#include "properties/kycolorproperty.h"
#include "properties/kyenumproperty.h"
#include "properties/kyfloatproperty.h"
#include "render/kydefaultmaterial.h"
#include "render/kyimagemgr.h"
#include "render/kyrenderoptions.h"
#include "render/kyrendersettings.h"
#include "render/kytexture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Checks the default material in memory, in files and in rendering. The file tests write
// materials, read them back, and in places patch the bytes to give an older version or a foreign
// reference. The render tests hand setRender a renderer that records its calls and parameter
// lists, which the helpers below then search. SetUp starts the application core for each test,
// before a texture can be fetched through the image manager; if that fails, the test body does not
// run.
class KyDefaultMaterialTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(core.init()); }

    // With a prepared file, as a render would have it.
    static KyTexture* map(const QString& name)
    {
        KyTexture* texture = kyTestMap(name);
        // Only the name is set, and nothing here writes a file at that path.
        // DisplacementBumpAndTransmission puts another name in its place and looks for it among
        // the shader's parameters.
        texture->setTempFilename(QStringLiteral("/prepared/") + name + QStringLiteral(".tex"));
        return texture;
    }

    KyAppTestCore core;
};

// A renderer whose current node is the one given.
class KyNodeRenderer : public KyTestRenderer
{
public:
    // Borrowed from the test, which has to keep the node alive while it renders. It stays null in
    // ShadersAndTheirParameters, so setRender is also run without a current node.
    KyNode* node = nullptr;
    KyNode* getCurrentNode() override { return node; }
};

// The tokens of the last list call without their type words.
QStringList kyTokenNames(const KyTestRenderer& r)
{
    QStringList names;
    // A token holds a type and a name, as in "float BumpStrength"; the last word is the name. The
    // order of the call is kept, so a test can compare the whole list at once.
    for (const QByteArray& token : r.lastTokens)
        names << QString::fromLatin1(token).section(QLatin1Char(' '), -1);
    return names;
}

// Tokens and values run in parallel, so the index of the name finds its value. The value is read
// as a float whatever type word the token carries, so ask only for float parameters. A missing
// name gives NAN, which fails every near or equal comparison instead of passing as some number.
float kyTokenFloat(const KyTestRenderer& r, const char* name)
{
    for (size_t i = 0; i < r.lastTokens.size(); ++i) {
        if (QString::fromLatin1(r.lastTokens[i]).section(QLatin1Char(' '), -1) == QLatin1String(name))
            return *reinterpret_cast<const float*>(r.lastValues[i]);
    }
    return NAN;
}

// The prefix may reach into the arguments: "KiAttributeV visibility" finds the visibility calls
// and leaves out those for displacementbound. The calls stay in the order they were made.
QStringList kyCallsNamed(const KyTestRenderer& r, const QString& prefix)
{
    QStringList found;
    for (const QString& call : r.calls) {
        if (call.startsWith(prefix))
            found << call;
    }
    return found;
}

} // namespace

TEST_F(KyDefaultMaterialTest, TheChannels)
{
    KyTSharedPointer<KyDefaultMaterial> material(new KyDefaultMaterial);
    struct Row
    {
        const char* name;
        const char* cls;
        const char* label;
        const char* group;
        bool mappable, mustHaveMap;
        // Float channels: the limits when the material sets them.
        bool limited;
        double min, max;
        bool percent;
    };
    // The order of the rows is part of the test: row i describes channel i, which is listed
    // property i + 1 because the UV set takes index 0. The limits count only where limited is
    // true, and an empty group means the path of a property that was given none.
    const Row rows[] = {
        {"Diffuse Color", "KyColorProperty", "Color", "Diffuse", true, false, false, 0, 0, false},
        {"Diffuse Strength", "KyFloatProperty", "Strength", "Diffuse", true, false, true, 0, 1, true},
        {"Glossiness", "KyFloatProperty", "Glossiness", "Specular", true, false, true, 0, 1, true},
        {"Specular Color", "KyColorProperty", "Color", "Specular", true, false, false, 0, 0, false},
        {"Specular Strength", "KyFloatProperty", "Strength", "Specular", true, false, true, 0, 1, true},
        {"Multiply Specular Through Opacity", "KyBoolProperty", "Multiply Through Opacity", "Specular", false, false, false, 0, 0, false},
        {"Ambient Color", "KyColorProperty", "Color", "Ambient", true, false, false, 0, 0, false},
        {"Ambient Strength", "KyFloatProperty", "Strength", "Ambient", true, false, true, 0, 1, true},
        {"Opacity Strength", "KyFloatProperty", "Strength", "Opacity", true, false, true, 0, 1, true},
        {"Bump Strength", "KyFloatProperty", "Strength", "Bump", true, true, true, 0, 2, true},
        {"Negative Bump", "KyFloatProperty", "Negative", "Bump", false, false, false, 0, 0, false},
        {"Positive Bump", "KyFloatProperty", "Positive", "Bump", false, false, false, 0, 0, false},
        {"Displacement Strength", "KyFloatProperty", "Strength", "Displacement", true, true, true, 0, 2, true},
        {"Minimum Displacement", "KyFloatProperty", "Minimum", "Displacement", false, false, false, 0, 0, false},
        {"Maximum Displacement", "KyFloatProperty", "Maximum", "Displacement", false, false, false, 0, 0, false},
        {"Reflection Color", "KyColorProperty", "Color", "Reflection", true, false, false, 0, 0, false},
        {"Reflection Strength", "KyFloatProperty", "Strength", "Reflection", true, false, true, 0, 1, true},
        {"Refraction Color", "KyColorProperty", "Color", "Refraction", true, false, false, 0, 0, false},
        {"Refraction Strength", "KyFloatProperty", "Strength", "Refraction", true, false, true, 0, 1, true},
        {"Index of Refraction", "KyFloatProperty", "Index of Refraction", "Refraction", false, false, true, 0, 10, false},
        {"Lighting Model", "KyEnumProperty", "Lighting Model", "", false, false, false, 0, 0, false},
    };
    // One UV set and 21 channels. The check is fatal because the loop below reaches every property
    // by its index.
    ASSERT_EQ(material->getPropertyList().size(), 22);
    EXPECT_EQ(material->getProperty(0)->objectName(), QStringLiteral("UV Set"));
    // An untouched float property supplies the limits, the clamping and the path that a channel
    // has when the material sets none, so these need not be written out in the table.
    const KyFloatProperty plain(QStringLiteral("plain"), false, false, 0.0f);
    for (int i = 0; i < 21; ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        KyProperty* prop = material->getProperty(i + 1);
        ASSERT_NE(prop, nullptr);
        EXPECT_EQ(prop->objectName(), QLatin1String(row.name));
        EXPECT_TRUE(prop->inherits(row.cls));
        EXPECT_EQ(prop->getLabel(), QLatin1String(row.label));
        // A group such as "Diffuse" gives the path "/Diffuse". The lighting model's group is the
        // empty string, whose first character is zero, so its path is compared with that of the
        // plain property.
        EXPECT_EQ(prop->getPath(), *row.group ? QStringLiteral("/") + QLatin1String(row.group) : plain.getPath());
        EXPECT_FALSE(prop->canAnimate());
        EXPECT_EQ(material->getChannel(i), prop);
        if (auto* numeric = qobject_cast<KyNumericProperty*>(prop)) {
            EXPECT_EQ(numeric->isMappable(), row.mappable);
            EXPECT_EQ(numeric->isInvalidWithoutMap(), row.mustHaveMap);
        }
        if (auto* value = qobject_cast<KyFloatProperty*>(prop)) {
            if (row.limited) {
                EXPECT_EQ(value->getMin(), row.min);
                EXPECT_EQ(value->getMax(), row.max);
                EXPECT_TRUE(value->isClamped());
            } else {
                // The float property's own limits, whatever they are.
                EXPECT_EQ(value->getMin(), plain.getMin());
                EXPECT_EQ(value->getMax(), plain.getMax());
                EXPECT_EQ(value->isClamped(), plain.isClamped());
            }
            EXPECT_EQ(value->getDisplayAsPercent(), row.percent);
        }
    }
    // 3.0 lies above the channel's upper limit of 1, so 1.0 must be stored.
    material->setDiffuseStrength(3.0f);
    EXPECT_EQ(material->getDiffuseStrength(), 1.0) << "clamped";

    EXPECT_EQ(material->getSurfaceType(), 0);
    EXPECT_EQ(material->getSurfaceTypeControl()->getItem(0), QStringLiteral("Plastic"));
    EXPECT_EQ(material->getSurfaceTypeControl()->getNumItems(), 6);
    EXPECT_TRUE(material->isMultThroughOpacity());
    EXPECT_EQ(material->getIndexOfRefraction(), 0.0);
    EXPECT_EQ(material->getSpecularColor(), QColor(153, 153, 153));
    EXPECT_EQ(material->getAmbientColor(), QColor(51, 51, 51));
    EXPECT_EQ(material->getMaterialName(), QStringLiteral("KAV Studio Default"));
}

TEST_F(KyDefaultMaterialTest, AllMapsListEachTextureOnce)
{
    KyTSharedPointer<KyDefaultMaterial> material(new KyDefaultMaterial);
    const KyTSharedPointer<KyTexture> skin(map(QStringLiteral("skin.png")));
    const KyTSharedPointer<KyTexture> gloss(map(QStringLiteral("gloss.png")));
    // The skin goes on the diffuse colour, channel 0, and on the bump, channel 9; the gloss goes
    // on channel 2. Taken in channel order this gives skin, gloss and skin again, and the repeat
    // must be left out, so two textures remain.
    material->setColorMap(skin);
    material->setBumpMap(skin);
    material->getGlossinessControl()->setMap(gloss);
    QList<KyTSharedPointer<KyTexture>> maps;
    material->getAllMaps(maps);
    ASSERT_EQ(maps.size(), 2);
    EXPECT_EQ(maps.at(0), skin);
    EXPECT_EQ(maps.at(1), gloss) << "glossiness comes before bump";
    // The list goes in already filled. A method that added without looking would leave four
    // entries.
    material->getAllMaps(maps);
    EXPECT_EQ(maps.size(), 2) << "nothing the list holds already";
    // The qualified name runs the base class's own overload without arguments, which must come to
    // the same two textures.
    EXPECT_EQ(material->KyMaterial::getAllMaps().size(), 2);
}

TEST_F(KyDefaultMaterialTest, TheFileKeepsEveryChannel)
{
    KyTSharedPointer<KyDefaultMaterial> material(new KyDefaultMaterial);
    const KyTSharedPointer<KyTexture> skin(map(QStringLiteral("skin.png")));
    const KyTSharedPointer<KyTexture> bump(map(QStringLiteral("bump.png")));
    material->setDiffuseColor(QColor(10, 20, 30));
    material->setColorMap(skin);
    material->setGlossinessStrength(0.25f);
    material->setBumpStrength(1.5f);
    material->setBumpMap(bump);
    material->setDisplacementMax(0.7f);
    // This flag, the surface type and the index of refraction start as true, 0 and 0.0, as
    // TheChannels checks. The values false, 4 and 1.33 expected after the read can therefore come
    // only from the file.
    material->setMultThroughOpacity(false);
    material->setSurfaceType(4);
    material->setIndexOfRefraction(1.33f);

    KyTestFileRoot root;
    const QString name = QStringLiteral("material.kav");
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(name, {material.operator->()}, root), 0u);
    auto* read = root.readAt<KyDefaultMaterial>(0);
    ASSERT_NE(read, nullptr);
    // Equal values alone would not show that a channel still points to a property other than the
    // listed one, so the objects themselves are compared. The offset of one steps over the UV set.
    for (int id = 0; id < 21; ++id) {
        SCOPED_TRACE(id);
        KyProperty* channel = read->getChannel(id);
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->getOwner(), read) << "the listed property is the channel";
        EXPECT_EQ(channel, read->getProperty(id + 1));
        EXPECT_EQ(channel->objectName(), material->getChannel(id)->objectName());
    }
    EXPECT_EQ(read->getDiffuseColor(), QColor(10, 20, 30));
    // Pointers are compared, not images: the material read must share the very texture that this
    // test still holds.
    EXPECT_EQ(read->getColorMap(), skin);
    EXPECT_FLOAT_EQ(float(read->getGlossinessStrength()), 0.25f);
    EXPECT_FLOAT_EQ(float(read->getBumpStrength()), 1.5f);
    EXPECT_EQ(read->getBumpMap(), bump);
    EXPECT_FLOAT_EQ(float(read->getDisplacementMax()), 0.7f);
    EXPECT_FALSE(read->isMultThroughOpacity());
    EXPECT_EQ(read->getSurfaceType(), 4);
    EXPECT_FLOAT_EQ(float(read->getIndexOfRefraction()), 1.33f);
    EXPECT_EQ(read->getUVSetControl(), read->getProperty(0));

    // The counter connects after the load, so it sees only the two changes that follow. One goes
    // through the material's setter and one straight to the property, and both must reach the
    // material.
    KySignalCount settings(read, &KyMaterial::settingsChanged);
    read->setSpecularStrength(0.5f);
    read->getAmbientColorControl()->setColorValue(Qt::red);
    EXPECT_EQ(settings.count(), 2) << "the loaded channels drive the material";

    // The channel list, then the UV set, after the element's sections.
    QString error;
    const QJsonObject walked = KyPropertyTestFiles::walk(KyPropertyTestFiles::path(name), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QList<QList<int>> sections = KyPropertyTestFiles::sectionsOfClass(walked, 2322);
    ASSERT_EQ(sections.size(), 1);
    const QList<int>& ids = sections.first();
    // Presence is asserted first because last() must not be called on an empty list, and because
    // indexOf answers -1 for a missing section.
    ASSERT_TRUE(ids.contains(32) && ids.contains(31));
    EXPECT_EQ(ids.indexOf(32), 0) << "the channels first";
    EXPECT_EQ(ids.last(), 31);
}

namespace {

// The definition number of the object of that name in a written file, by the walker; 0 when the
// walk fails or names none.
int kyDefinitionNumber(const QString& file, const QString& name)
{
    QString error;
    const QJsonObject walked = KyPropertyTestFiles::walk(file, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    for (const QJsonValue& definition : walked.value(QStringLiteral("definitions")).toArray()) {
        // The first match is returned. In a file with two materials that is the property of the
        // one defined first, so the test with two materials uses a lookup of its own.
        if (definition.toObject().value(QStringLiteral("name")).toString() == name)
            return definition.toObject().value(QStringLiteral("number")).toInt();
    }
    return 0;
}

} // namespace

TEST_F(KyDefaultMaterialTest, AChannelOfAnotherClassThrowsTheCastText)
{
    KyTSharedPointer<KyDefaultMaterial> material(new KyDefaultMaterial);
    KyBoolProperty wrong(QStringLiteral("wrong"), false, false, true);
    KyProperty* before = material->getChannel(0);
    QString thrown;
    try {
        // This is the call a file's channel list leads to: 32 is the section of the list and 0 the
        // channel, which needs a colour property. The cast has to fail before anything is stored,
        // and the comparison with before checks that. If nothing is thrown, the text stays empty
        // and the first expectation fails.
        material->setPointer(nullptr, 32, 0, &wrong);
    } catch (const QString& text) {
        thrown = text;
    }
    EXPECT_FALSE(thrown.isEmpty());
    EXPECT_EQ(thrown, QStringLiteral("KyBase pointer cast assertion failed!"));
    EXPECT_EQ(material->getChannel(0), before);
    // Ids past the channels and null references change nothing.
    material->setPointer(nullptr, 32, 21, &wrong);
    // Channels run from 0 to 20, so the 21 above is the first id past them. The bool property
    // passed there would fail a cast, so the call must ignore the id without throwing. Here
    // channel 3 exists, but the null reference must leave its property in place.
    material->setPointer(nullptr, 32, 3, nullptr);
    EXPECT_EQ(material->getChannel(3)->objectName(), QStringLiteral("Specular Color"));

    // In a file: a channel list naming the bool channel as the diffuse colour fails the read.
    material->setName("wrong");
    const QString written = KyPropertyTestFiles::path(QStringLiteral("material-wrong.kav"));
    ASSERT_EQ(KyPropertyTestFiles::write(written, {material.operator->()}), 0u);
    // A local reference names its target by definition number, which is known only from the
    // written file. The lookup answers 0 when it finds nothing, so 0 stops the test before a file
    // is built from it.
    const int boolChannel = kyDefinitionNumber(written, QStringLiteral("Multiply Specular Through Opacity"));
    ASSERT_GT(boolChannel, 0);
    const QString path = KyPropertyTestFiles::path(QStringLiteral("material-wrong-class.kav"));
    // The object to patch is found by its name, which is why the material was named before
    // writing. It gets a channel list whose entry 0 refers to the bool property, so the cast that
    // failed above now fails inside the reader.
    ASSERT_TRUE(KyTestHome::writeFile(
        path, KyTestBytes::oldFile(KyTestHome::readFile(written), 0x01070100,
                                   {{QStringLiteral("wrong"), KyTestBytes().section(32, KyTestBytes::localRef(0, boolChannel)).bytes}})));
    KyTestFileRoot root;
    EXPECT_NE(KyPropertyTestFiles::read(path, root), 0u) << "the reader reports the failed load";
}

TEST_F(KyDefaultMaterialTest, WhatAFileBindsToAnotherMaterialsPropertiesBecomesTheMaterialsOwn)
{
    // The first material's channel list and UV set name the second material's properties, which
    // go with the second: the first keeps properties of its own.
    KyTSharedPointer<KyDefaultMaterial> first(new KyDefaultMaterial);
    KyTSharedPointer<KyDefaultMaterial> second(new KyDefaultMaterial);
    first->setName("first");
    second->setName("second");
    // The two colours tell the properties apart later: (10, 20, 30) on the first material shows
    // that it kept its own, while (1, 2, 3) would show that it took over the second's.
    first->setDiffuseColor(QColor(10, 20, 30));
    second->setDiffuseColor(QColor(1, 2, 3));
    const QString written = KyPropertyTestFiles::path(QStringLiteral("materials-two.kav"));
    ASSERT_EQ(KyPropertyTestFiles::write(written, {first.operator->(), second.operator->()}), 0u);
    // The second material's properties are defined after the first's.
    const auto lastDefinition = [&](const QString& name) {
        QString error;
        const QJsonObject walked = KyPropertyTestFiles::walk(written, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        int number = 0;
        // The loop runs to the end and overwrites the number at each match, so the last definition
        // of the name is left. Stopping at the first match would give the first material's
        // property, and nothing foreign would be bound.
        for (const QJsonValue& definition : walked.value(QStringLiteral("definitions")).toArray()) {
            if (definition.toObject().value(QStringLiteral("name")).toString() == name)
                number = definition.toObject().value(QStringLiteral("number")).toInt();
        }
        return number;
    };
    const int diffuse = lastDefinition(QStringLiteral("Diffuse Color"));
    const int uvSet = lastDefinition(QStringLiteral("UV Set"));
    ASSERT_GT(diffuse, 0);
    ASSERT_GT(uvSet, 0);
    const QString path = KyPropertyTestFiles::path(QStringLiteral("materials-foreign.kav"));
    ASSERT_TRUE(KyTestHome::writeFile(
        path, KyTestBytes::oldFile(KyTestHome::readFile(written), 0x01070100,
                                   {{QStringLiteral("first"), KyTestBytes()
                                                                  .section(32, KyTestBytes::localRef(0, diffuse))
                                                                  .section(31, KyTestBytes::localRef(0, uvSet))
                                                                  .bytes}})));
    KyMessageCatcher catcher;
    // Held by a pointer so that the root can be destroyed in the middle of the test, and the
    // second material with it.
    auto root = std::make_unique<KyTestFileRoot>();
    ASSERT_EQ(KyPropertyTestFiles::read(path, *root), 0u);
    auto* readFirst = root->readAt<KyDefaultMaterial>(0);
    auto* readSecond = root->readAt<KyDefaultMaterial>(1);
    ASSERT_TRUE(readFirst && readSecond);
    // The read above must succeed although the references are foreign. The owner shows whether the
    // material put its own properties back, which the value of a property alone could not prove.
    EXPECT_EQ(readFirst->getChannel(0)->getOwner(), readFirst);
    EXPECT_EQ(readFirst->getUVSetControl()->getOwner(), readFirst);
    EXPECT_EQ(readFirst->getDiffuseColor(), QColor(10, 20, 30)) << "its own property of the channel's name";
    EXPECT_EQ(readSecond->getDiffuseColor(), QColor(1, 2, 3));

    // The first is whole without the second: it changes, and it is written and read again.
    KyTSharedPointer<KyDefaultMaterial> kept(readFirst);
    // The order matters: kept holds the first material before it leaves the root's list, and only
    // then is the root destroyed. Were it still listed, the end of the root would reach it too.
    root->owned.removeAll(readFirst);
    root.reset();
    KySignalCount settings(kept.operator->(), &KyMaterial::settingsChanged);
    kept->getUVSetControl()->setValue(0);
    kept->setDiffuseColor(QColor(40, 50, 60));
    // What counts is that the material still hears its properties once the second is gone, so one
    // signal is enough whatever the two calls give together.
    EXPECT_GE(settings.count(), 1);
    KyTestFileRoot again;
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("materials-kept.kav"), {kept.operator->()}, again), 0u);
    auto* back = again.readAt<KyDefaultMaterial>(0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getDiffuseColor(), QColor(40, 50, 60));
}

namespace {

// Version words of older files and the fixes a material read from each gets.
struct KyOldFileCase
{
    // The word goes into the file that is built, and it decides which of the expected values below
    // apply.
    quint32 version;
    // Covers the changes to glossiness, to the bump and displacement limits, to the specular
    // strength's animation and to the items of the lighting model. They come together or not at
    // all.
    bool allFixes;
    // Covers the labels. These are brought up to date in later versions too, so this can be true
    // where allFixes is false.
    bool relabelled;
};
// 0x01060007 and 0x01060008 lie on either side of the point where the relabelling ends. 0x01000E00
// shows that the other fixes have stopped by then while the labels are still changed, and the last
// row must leave everything as it is.
const KyOldFileCase kyOldFileCases[] = {
    {0x00091100, true, true},
    {0x01000E00, false, true},
    {0x01060007, false, true},
    {0x01060008, false, false},
    {0x01070100, false, false},
};

} // namespace

TEST_F(KyDefaultMaterialTest, OlderFilesGetTheFixesNewerThanThemselves)
{
    // A file of each version word, made byte by byte, read for its version; the material then
    // finishes its load from it as the reader has it do.
    for (const KyOldFileCase& c : kyOldFileCases) {
        SCOPED_TRACE(QString::number(c.version, 16).toStdString());
        // Words below 0x00091704 get the plain header and later ones the form with info. Of the
        // cases here only 0x00091100 takes the first way.
        const QByteArray bytes = (c.version < 0x00091704 ? KyTestBytes::header(c.version) : KyTestBytes::withInfo(c.version)).bytes;
        const QString path = KyPropertyTestFiles::path(QStringLiteral("old%1.kav").arg(c.version, 0, 16));
        ASSERT_TRUE(KyTestHome::writeFile(path, bytes));
        KyInFile file(path);
        ASSERT_EQ(file.open(), 0u);
        KyTestFileRoot root;
        EXPECT_EQ(file.read(&root, false), 0u);
        // The check is fatal because the material picks its fixes by the version of this file, and
        // every expectation below depends on it.
        ASSERT_EQ(file.getVersion(), c.version);

        KyTSharedPointer<KyDefaultMaterial> material(new KyDefaultMaterial);
        // Each value is one that a fix visibly changes. In the oldest file 0.75 becomes 0.5, and
        // the two limits come out at a tenth: -0.5 becomes -0.05 and 2.0 becomes 0.2. In the newer
        // files all three must stay as set.
        material->setGlossinessStrength(0.75f);
        material->setBumpMin(-0.5f);
        material->setDisplacementMax(2.0f);
        // A new material's channels cannot be animated, so this has to be switched on first for
        // the fix to have something to switch off.
        material->getSpecularStrengthControl()->setCanAnimate(true);
        KyEnumProperty* model = material->getSurfaceTypeControl();
        // With a single item left, a count of six after the load shows that the list was filled
        // again, and a count of one that it was left alone.
        model->removeAllItems();
        model->addItem(QStringLiteral("Old"));
        material->postLoadFile(&file);

        EXPECT_EQ(material->getChannel(2), material->getProperty(3)) << "bound to the listed properties";
        EXPECT_FLOAT_EQ(float(material->getGlossinessStrength()), c.allFixes ? 0.5f : 0.75f);
        EXPECT_FLOAT_EQ(float(material->getBumpMin()), c.allFixes ? -0.05f : -0.5f);
        EXPECT_FLOAT_EQ(float(material->getDisplacementMax()), c.allFixes ? 0.2f : 2.0f);
        EXPECT_EQ(material->getSpecularStrengthControl()->canAnimate(), !c.allFixes);
        EXPECT_EQ(material->getSurfaceTypeControl()->getNumItems(), c.allFixes ? 6 : 1);
        EXPECT_EQ(material->getBumpMinControl()->getLabel(), c.relabelled ? QStringLiteral("Minimum") : QStringLiteral("Negative"));
        EXPECT_EQ(material->getBumpMaxControl()->getLabel(), c.relabelled ? QStringLiteral("Maximum") : QStringLiteral("Positive"));
        // The same for every version, because this label is "Minimum" from the start, unlike those
        // of the bump limits.
        EXPECT_EQ(material->getDisplacementMinControl()->getLabel(), QStringLiteral("Minimum"));
        // The load binds the channels again. A second connection beside an earlier one would count
        // this single change twice.
        KySignalCount settings(material.operator->(), &KyMaterial::settingsChanged);
        material->setReflectionStrength(0.5f);
        EXPECT_EQ(settings.count(), 1) << "connected once";
    }
}

TEST_F(KyDefaultMaterialTest, MaterialsReadFromOlderFilesComeUpToDate)
{
    // A material written now, made into a file of an older version word (legacy class numbers
    // where those came before identifiers) and read by the reader. A second channel list in the
    // file binds the glossiness to the specular strength's property: files from before the
    // channel list bind by position instead, and every fix then works on the listed properties.
    KyTSharedPointer<KyDefaultMaterial> written(new KyDefaultMaterial);
    written->setName("skin");
    // Glossiness and specular strength differ so that the result tells which property channel 2
    // ended up with. Bound by position it has 0.75, which the fixes turn into 0.5; bound by the
    // file's last list it has the specular 0.25.
    written->setGlossinessStrength(0.75f);
    written->setSpecularStrength(0.25f);
    written->setBumpMin(-0.5f);
    written->setDisplacementMax(2.0f);
    written->getSpecularStrengthControl()->setCanAnimate(true);
    // A new material does not use this label. "Color" after the read therefore shows that the
    // label was replaced, and "Tint" that the file's label was kept.
    written->getDiffuseColorControl()->setLabel(QStringLiteral("Tint"));
    KyEnumProperty* model = written->getSurfaceTypeControl();
    model->removeAllItems();
    model->addItem(QStringLiteral("Old"));
    const QString current = KyPropertyTestFiles::path(QStringLiteral("material-now.kav"));
    ASSERT_EQ(KyPropertyTestFiles::write(current, {written.operator->()}), 0u);
    const int specular = kyDefinitionNumber(current, QStringLiteral("Specular Strength"));
    ASSERT_GT(specular, 0);
    // Entry 2 of the channel list is the glossiness. In files where the list counts, one property
    // then serves two channels, which binding by position cannot produce.
    const QList<QPair<QString, QByteArray>> rebind = {
        {QStringLiteral("skin"), KyTestBytes().section(32, KyTestBytes::localRef(2, specular)).bytes}};

    for (const KyOldFileCase& c : kyOldFileCases) {
        SCOPED_TRACE(QString::number(c.version, 16).toStdString());
        const QString path = KyPropertyTestFiles::path(QStringLiteral("material-%1.kav").arg(c.version, 0, 16));
        // Every case starts again from the bytes of the current file, so no version builds on the
        // changes made for the one before it.
        ASSERT_TRUE(KyTestHome::writeFile(path, KyTestBytes::oldFile(KyTestHome::readFile(current), c.version, rebind)));
        KyTestFileRoot root;
        ASSERT_EQ(KyPropertyTestFiles::read(path, root), 0u);
        auto* read = root.readAt<KyDefaultMaterial>(0);
        ASSERT_NE(read, nullptr);

        KyProperty* glossiness = read->getChannel(2);
        EXPECT_EQ(glossiness, c.allFixes ? read->getProperty(3) : read->getSpecularStrengthControl())
            << "bound by position, or by the file's last channel list";
        // The older the file, the more fixes, each on the properties the material now has.
        EXPECT_FLOAT_EQ(float(read->getGlossinessStrength()), c.allFixes ? 0.5f : 0.25f);
        EXPECT_FLOAT_EQ(float(read->getBumpMin()), c.allFixes ? -0.05f : -0.5f);
        EXPECT_FLOAT_EQ(float(read->getDisplacementMax()), c.allFixes ? 0.2f : 2.0f);
        EXPECT_EQ(read->getSpecularStrengthControl()->canAnimate(), !c.allFixes);
        EXPECT_EQ(read->getSurfaceTypeControl()->getNumItems(), c.allFixes ? 6 : 1);
        // Item 5 is the last of the six and exists only when the list was filled again; otherwise
        // item 0 is the only one.
        if (c.allFixes)
            EXPECT_EQ(read->getSurfaceTypeControl()->getItem(5), QStringLiteral("Glossy (Metallic)"));
        EXPECT_EQ(read->getDiffuseColorControl()->getLabel(), c.relabelled ? QStringLiteral("Color") : QStringLiteral("Tint"));
        EXPECT_EQ(read->getBumpMinControl()->getLabel(), c.relabelled ? QStringLiteral("Minimum") : QStringLiteral("Negative"));
        EXPECT_EQ(read->getBumpMaxControl()->getLabel(), c.relabelled ? QStringLiteral("Maximum") : QStringLiteral("Positive"));
        KySignalCount settings(read, &KyMaterial::settingsChanged);
        // The two properties changed here each serve one channel in every version. The specular
        // strength, which may serve two, is left alone, so the count is two in all cases.
        read->setReflectionStrength(0.5f);
        read->getBumpMinControl()->setValue(-0.2f);
        EXPECT_EQ(settings.count(), 2) << "each channel drives the material, once";
    }
}

TEST_F(KyDefaultMaterialTest, ShadersAndTheirParameters)
{
    KyNodeRenderer r;
    KyRenderOptions options;
    KyRenderSettings settings(&r, &options);
    settings.setBackgroundColor(QColor(0, 0, 255));
    KyTSharedPointer<KyDefaultMaterial> material(new KyDefaultMaterial);
    material->setSurfaceType(2);

    // Both calls are made so that the record holds the whole attribute block, from
    // KiAttributeBegin to KiAttributeEnd. The later parts call setRender alone and clear the
    // record first.
    material->setRender(settings);
    material->unsetRender(settings);
    const QStringList surfaces = kyCallsNamed(r, QStringLiteral("KiSurfaceV"));
    ASSERT_EQ(surfaces.size(), 1);
    // Surface type 2 selects kyskin, and 13 is the number of parameters, the same 13 that are
    // listed next. The diffuse colour is not among them because it goes out through KiColor.
    // Without maps there are no map parameters either.
    EXPECT_TRUE(surfaces.first().startsWith(QStringLiteral("KiSurfaceV kyskin 13 "))) << surfaces.first().toStdString();
    // Only the last list call is kept, so this relies on the surface shader being the last call
    // with parameters that the pair makes.
    EXPECT_EQ(kyTokenNames(r),
              (QStringList{QStringLiteral("DiffuseStrength"), QStringLiteral("AmbientColor"), QStringLiteral("AmbientStrength"),
                           QStringLiteral("SpecularColor"), QStringLiteral("SpecularStrength"),
                           QStringLiteral("SpecularThroughOpacity"), QStringLiteral("GlossinessStrength"),
                           QStringLiteral("ReflectionColor"), QStringLiteral("ReflectionStrength"),
                           QStringLiteral("RefractionColor"), QStringLiteral("RefractionStrength"), QStringLiteral("eta"),
                           QStringLiteral("bgcolor")}));
    EXPECT_TRUE(kyCallsNamed(r, QStringLiteral("KiDisplacementV")).isEmpty());
    // The attribute block pairs around the colour and the opacity.
    const qsizetype begin = r.calls.indexOf(QStringLiteral("KiAttributeBegin"));
    // The check is fatal because indexOf answers -1 when nothing is found, and the lines below
    // would then look at calls that have nothing to do with the block.
    ASSERT_GE(begin, 0);
    EXPECT_TRUE(r.calls.at(begin + 1).startsWith(QStringLiteral("KiColor")));
    EXPECT_TRUE(r.calls.at(begin + 2).startsWith(QStringLiteral("KiOpacity")));
    EXPECT_EQ(r.calls.last(), QStringLiteral("KiAttributeEnd"));
    EXPECT_EQ(kyCallsNamed(r, QStringLiteral("KiAttributeV visibility")).size(), 2) << "transmission and trace";

    struct Gloss
    {
        float glossiness;
        float expected;
    };
    // Both expected values fit 1 - (1.02 - g)^3. For g = 1 that is 1 - 0.02^3 = 0.999992, and for
    // g = 0 it is 1 - 1.061208 = -0.061208, so the parameter falls below zero at the dull end.
    for (const Gloss& g : {Gloss{1.0f, 0.999992f}, Gloss{0.0f, 1.0f - 1.02f * 1.02f * 1.02f}}) {
        material->setGlossinessStrength(g.glossiness);
        r.calls.clear();
        material->setRender(settings);
        EXPECT_NEAR(kyTokenFloat(r, "GlossinessStrength"), g.expected, 1e-6f);
    }

    r.calls.clear();
    settings.setShadowPass(true);
    material->setRender(settings);
    // The surface type is still 2, but in a shadow pass one shadow shader with a single parameter
    // takes the place of kyskin. Of the two visibility calls counted above, the one for trace must
    // be gone.
    EXPECT_EQ(kyCallsNamed(r, QStringLiteral("KiSurfaceV")), QStringList{QStringLiteral("KiSurfaceV kydefaultshadow 1 [float DiffuseStrength]")});
    EXPECT_TRUE(kyCallsNamed(r, QStringLiteral("KiAttributeV visibility 1 [int trace]")).isEmpty());
    // Back to the ordinary pass, since otherwise every row below would find the shadow shader
    // instead of its own.
    settings.setShadowPass(false);

    struct Style
    {
        int model;
        KyRenderOptions::RenderStyle style;
        const char* shader;
    };
    // Model and render style choose the shader together: model 4 in style 1 gives kytoonmatte, and
    // model 0 in style 0 gives kyplastic. Models 8 and 9 lie past the six built-in ones and fall
    // back to kydefault, or to kytoondefault in style 1.
    const Style styles[] = {
        {4, KyRenderOptions::RenderStyle(1), "kytoonmatte"},
        {0, KyRenderOptions::RenderStyle(0), "kyplastic"},
        {9, KyRenderOptions::RenderStyle(0), "kydefault"},
        {8, KyRenderOptions::RenderStyle(1), "kytoondefault"},
    };
    for (const Style& s : styles) {
        SCOPED_TRACE(s.shader);
        options.setRenderStyle(s.style);
        material->getSurfaceTypeControl()->addItem(QStringLiteral("Extra %1").arg(s.model));
        material->setSurfaceType(s.model);
        r.calls.clear();
        material->setRender(settings);
        const QStringList bound = kyCallsNamed(r, QStringLiteral("KiSurfaceV"));
        ASSERT_EQ(bound.size(), 1);
        // A recorded call starts with its name, the shader and the number of parameters, so the
        // second word is the shader.
        EXPECT_EQ(bound.first().section(QLatin1Char(' '), 1, 1), QLatin1String(s.shader));
    }
}

TEST_F(KyDefaultMaterialTest, DisplacementBumpAndTransmission)
{
    KyNodeRenderer r;
    KyRenderOptions options;
    KyRenderSettings settings(&r, &options);
    KyTSharedPointer<KyDefaultMaterial> material(new KyDefaultMaterial);
    const KyTSharedPointer<KyTexture> height(map(QStringLiteral("height.png")));

    // A map alone moves nothing: as long as the strength is zero, neither the bound nor a
    // displacement shader may go out.
    material->setDisplacementMap(height);
    material->setRender(settings);
    EXPECT_TRUE(kyCallsNamed(r, QStringLiteral("KiAttributeV displacementbound")).isEmpty()) << "strength 0";
    EXPECT_TRUE(kyCallsNamed(r, QStringLiteral("KiDisplacementV")).isEmpty());

    // The height map moves from the displacement to the bump, so this part sees the bump alone.
    material->setDisplacementMap(nullptr);
    material->setBumpMap(height);
    material->setBumpStrength(0.5f);
    r.calls.clear();
    material->setRender(settings);
    // The bump also goes out through the displacement shader. With no displacement map the list
    // holds just the four bump parameters.
    EXPECT_EQ(kyCallsNamed(r, QStringLiteral("KiDisplacementV")),
              QStringList{QStringLiteral("KiDisplacementV kydisplace 4 [float BumpStrength string BumpValueMap float BumpMin float BumpMax]")});
    material->setBumpMap(nullptr);

    material->setDisplacementMap(height);
    material->setDisplacementStrength(2.0f);
    material->setDisplacementMin(-0.3f);
    material->setDisplacementMax(0.1f);
    r.calls.clear();
    material->setRender(settings);
    const QStringList bound = kyCallsNamed(r, QStringLiteral("KiAttributeV displacementbound"));
    ASSERT_EQ(bound.size(), 1);
    EXPECT_EQ(bound.first(), QStringLiteral("KiAttributeV displacementbound 2 [float sphere string coordinatesystem]"));
    // The values of that call: find it again through a second render, stopped at the bound.
    struct BoundRenderer : KyNodeRenderer
    {
        float sphere = 0;
        QByteArray space;
        void KiAttributeV(char* name, int n, char** tokens, char** values) override
        {
            // Both values are copied during the call, so nothing depends on how long the caller's
            // pointers last. The first points to the float itself, the second to a pointer to the
            // text, hence the extra step. Testing for two parameters comes before values[1] is
            // touched, and the call is then passed on to be recorded as usual.
            if (QByteArray(name) == "displacementbound" && n == 2) {
                sphere = *reinterpret_cast<float*>(values[0]);
                space = *reinterpret_cast<char**>(values[1]);
            }
            KyNodeRenderer::KiAttributeV(name, n, tokens, values);
        }
    } boundRenderer;
    KyRenderSettings boundSettings(&boundRenderer, &options);
    material->setRender(boundSettings);
    // The bound fits the larger distance of the two limits times the strength: -0.3 reaches
    // further than 0.1, and 0.3 * 2 = 0.6. Using the maximum alone would give 0.2, and the surface
    // could leave its bound.
    EXPECT_FLOAT_EQ(boundRenderer.sphere, 0.6f);
    EXPECT_EQ(boundRenderer.space, QByteArray("shader"));
    const QStringList displacement = kyCallsNamed(r, QStringLiteral("KiDisplacementV"));
    ASSERT_EQ(displacement.size(), 1);
    EXPECT_TRUE(displacement.first().contains(QStringLiteral("string DisplaceValueMap")));

    // Map parameters name the prepared files.
    height->setTempFilename(QStringLiteral("prepared/height.tex"));
    material->setColorMap(height);
    r.calls.clear();
    material->setRender(settings);
    bool named = false;
    // The displacement is still switched on here, so this finds the colour map only if the surface
    // shader's list is sent after the displacement's. If the token is missing, named stays false
    // and the check fails as well.
    for (size_t i = 0; i < r.lastTokens.size(); ++i) {
        if (r.lastTokens[i] == "string DiffuseColorMap")
            named = QByteArray(*reinterpret_cast<char**>(r.lastValues[i])) == "prepared/height.tex";
    }
    EXPECT_TRUE(named);

    // Transmission: the node's shadows first, then the opacity map.
    struct Transmission
    {
        bool shadows;
        bool opacityMap;
        const char* value;
    };
    const auto node = std::make_unique<KyNode>();
    // The property is found by its name and then cast; a changed name or class gives null and
    // stops the test here.
    auto* casts = qobject_cast<KyBoolProperty*>(node->findProperty(QStringLiteral("Cast Shadows")));
    ASSERT_NE(casts, nullptr);
    struct TransmissionRenderer : KyNodeRenderer
    {
        QByteArray transmission;
        void KiAttributeV(char* name, int n, char** tokens, char** values) override
        {
            // The visibility attribute is sent once for transmission and once for trace, so the
            // token tells the calls apart and the attribute's name would not. The count is tested
            // first so that an empty list is never read.
            if (n == 1 && QByteArray(tokens[0]) == "string transmission")
                transmission = *reinterpret_cast<char**>(values[0]);
            KyNodeRenderer::KiAttributeV(name, n, tokens, values);
        }
    } tr;
    // The material reaches the node's shadow setting through the renderer's current node, so the
    // node has to be in place before the first render.
    tr.node = node.get();
    KyRenderSettings trSettings(&tr, &options);
    // A node without shadows is transparent even with an opacity map. With shadows, the map
    // decides between "Os" and "shader". The recorded text is not cleared between the rows, but
    // each row expects a different one, so a value left from the row before cannot pass.
    for (const Transmission& t : {Transmission{false, true, "transparent"}, Transmission{true, false, "Os"},
                                  Transmission{true, true, "shader"}}) {
        casts->setBoolValue(t.shadows);
        material->setOpacityMap(t.opacityMap ? height : nullptr);
        material->setRender(trSettings);
        EXPECT_EQ(tr.transmission, QByteArray(t.value));
    }
}
