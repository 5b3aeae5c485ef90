// The material base: numbering by the smallest free place, the signals of selection, baked maps
// and highlight, the "UV Set" choice over the shapes' UV sets, the baked map in the textured
// styles, and picking a material by its colour on the X server's GL.
#include "kyapptestcore.h"
#include "kymaterialtestmaps.h"
#include "kymessagecatcher.h"
#include "kytestframe.h"
#include "kysignalcount.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "opengl/kydrawstyle.h"
#include "properties/kyenumproperty.h"
#include "properties/kypropertygroup.h"
#include "properties/kypropertygrouptree.h"
#include "render/kydefaultmaterial.h"
#include "render/kyimagemgr.h"
#include "render/kytexture.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"
#include "shapes/kyvertexmap.h"

#include <QtCore/QDir>
#include <QtCore/QTranslator>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Counts the calls that reach the material's own OpenGL state.
class KyCountingMaterial : public KyDefaultMaterial
{
public:
    // Mutable because the overridden methods that count are const.
    mutable int setCalls = 0;
    mutable int unsetCalls = 0;

protected:
    // Counts and then hands on to the base class, so the GL state stays that of a plain default
    // material.
    void setGLMat(const KyDrawStyle& style) const override
    {
        ++setCalls;
        KyDefaultMaterial::setGLMat(style);
    }
    void unsetGLMat(const KyDrawStyle& style) const override
    {
        ++unsetCalls;
        KyDefaultMaterial::unsetGLMat(style);
    }
};

// Translates the material's two texts of its UV set and nothing else.
class KyUVSetTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // The context is compared first, so the same words used by another class are not
        // translated.
        if (qstrcmp(context, "KyMaterial") != 0)
            return QString();
        if (qstrcmp(source, "UV Set") == 0)
            return QStringLiteral("Jeu UV");
        if (qstrcmp(source, "Default") == 0)
            return QStringLiteral("Standard");
        // A null string tells Qt that this translator has no entry, and the source text is used in
        // the end.
        return QString();
    }
    // No translation file is loaded, so the base class would report itself empty, and
    // installTranslator() returns false for an empty translator.
    bool isEmpty() const override { return false; }
};

class KyMaterialTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can count on an
    // initialised core.
    void SetUp() override { ASSERT_TRUE(core.init()); }

    // A shape whose mesh has UV sets of these labels.
    KyPolyShape* shapeWithUVs(const QStringList& labels)
    {
        auto* mesh = new KyPolyMesh();
        // Clears whatever sets a new mesh brings, so that the label at position i of the list
        // names UV set i. The tests compare by these indices.
        mesh->removeAllUVSets();
        for (const QString& label : labels) {
            auto* set = new KyVertexMap(KyMap::FLOAT2_MAP);
            set->setLabel(label);
            mesh->addUVSet(set);
        }
        auto* shape = new KyPolyShape();
        shape->setPolyMesh(mesh);
        return shape;
    }
    static QString writeImage(const QString& name) { return kyWriteTestMap(name); }

    KyAppTestCore core;
};

} // namespace

TEST_F(KyMaterialTest, MaterialsTakeTheSmallestFreePlace)
{
    // Materials may exist already, so places are counted from here. The checks need every place
    // below first to be taken, as a gap there would be filled before it.
    const int first = KyMaterial::getNumMaterials();
    std::vector<KyTSharedPointer<KyMaterial>> made;
    for (int i = 0; i < 3; ++i)
        made.emplace_back(new KyDefaultMaterial);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(made[size_t(i)]->getIndex(), first + i);
        EXPECT_EQ(KyMaterial::getMaterial(first + i), made[size_t(i)]);
    }
    // This was the only reference, so the material dies and its place in the list turns null.
    // Later indices do not move.
    made[1] = nullptr;
    EXPECT_EQ(KyMaterial::getMaterial(first + 1), nullptr);
    EXPECT_EQ(KyMaterial::getNumMaterials(), first + 3) << "the list never shrinks";
    made[1] = new KyDefaultMaterial;
    EXPECT_EQ(made[1]->getIndex(), first + 1);
    EXPECT_EQ(KyMaterial::getNumMaterials(), first + 3);

    // Of several free places the smallest goes first.
    made[2] = nullptr;
    made[0] = nullptr;
    KyTSharedPointer<KyMaterial> next(new KyDefaultMaterial);
    EXPECT_EQ(next->getIndex(), first);

    // The loop goes by the size of the list, not by the materials made: the first one fills the
    // gap at first + 2 and leaves the size as it was. After that each new one adds a place, until
    // the last gets index 256.
    while (KyMaterial::getNumMaterials() < 257)
        made.emplace_back(new KyDefaultMaterial);
    EXPECT_EQ(made.back()->getIndex(), 256) << "the 257th place";

    // Set up just before the two bad calls, so that it holds their warnings alone. Valid indices
    // run from 0 to the count minus 1, and both ends are tried.
    KyMessageCatcher catcher;
    EXPECT_EQ(KyMaterial::getMaterial(KyMaterial::getNumMaterials()), nullptr);
    EXPECT_EQ(KyMaterial::getMaterial(-1), nullptr);
    EXPECT_EQ(catcher.warnings(), QStringList(2, QStringLiteral("Index out of range in KyMaterial::getMaterial()")));
}

TEST_F(KyMaterialTest, SignalsOfSelectionBakedMapsAndHighlight)
{
    KyTSharedPointer<KyMaterial> material(new KyDefaultMaterial);
    KySignalCount selected(material.operator->(), &KyMaterial::selectionStateChanged);
    material->select(true);
    // Selecting what is already selected must not signal, so the count stays at 1.
    material->select(true);
    EXPECT_EQ(selected.count(), 1);
    material->select(false);
    EXPECT_EQ(selected.count(), 2);

    QStringList order;
    // Both slots append to one list, which therefore records the order of the signals as well as
    // their number.
    QObject::connect(material, &KyMaterial::bakedMapChanged, [&] { order << QStringLiteral("baked"); });
    QObject::connect(material, &KyMaterial::settingsChanged, [&] { order << QStringLiteral("settings"); });
    KyTexture* map = kyApp->getImageMgr()->getImage(writeImage(QStringLiteral("baked.png")));
    material->setBakedMap(map);
    EXPECT_EQ(order, (QStringList{QStringLiteral("baked"), QStringLiteral("settings")}));
    EXPECT_EQ(map->getRefCount(), 1) << "the material holds the map";
    order.clear();
    // Setting the same map again is no change and sends neither signal.
    material->setBakedMap(map);
    EXPECT_TRUE(order.isEmpty());
    // Two highlight calls and two stops make four entries, as repeats are not filtered here,
    // unlike in select() and setBakedMap().
    for (int i = 0; i < 2; ++i)
        material->drawHighlighted(Qt::red);
    material->stopDrawHighlight();
    material->stopDrawHighlight();
    EXPECT_EQ(order.size(), 4) << "every call, changed or not";
    // The raw pointer map holds no reference, so it dangles after this line and must not be used
    // any more.
    material->setBakedMap(nullptr);
    EXPECT_EQ(kyApp->getImageMgr()->getNumImages(), 0) << "the map went with the last reference";
}

TEST_F(KyMaterialTest, TheUVSetChoiceListsTheShapesSets)
{
    KyTSharedPointer<KyMaterial> material(new KyDefaultMaterial);
    KyEnumProperty* choice = material->getUVSetControl();
    EXPECT_EQ(material->getProperty(0), choice);
    EXPECT_EQ(choice->getLabel(), QStringLiteral("UV Set"));
    // A material that has not been on a shape yet offers the single entry Default.
    EXPECT_EQ(material->getUVSetNames(), QStringList{QStringLiteral("Default")});
    EXPECT_EQ(choice->getPath(), QStringLiteral("/UV Maps"));
    EXPECT_EQ(choice->getGroup()->getTree(), material->getPropertyGroups());

    const std::unique_ptr<KyPolyShape> a(shapeWithUVs({QStringLiteral("Base"), QStringLiteral("Detail")}));
    const std::unique_ptr<KyPolyShape> b(shapeWithUVs({QStringLiteral("Detail"), QStringLiteral("Base"), QStringLiteral("Extra")}));
    a->addMaterial(material);
    b->addMaterial(material);
    // The names are joined in order of first appearance without duplicates: a gives Base and
    // Detail, and b adds just Extra although it lists Detail first.
    EXPECT_EQ(material->getUVSetNames(),
              (QStringList{QStringLiteral("Base"), QStringLiteral("Detail"), QStringLiteral("Extra")}));
    EXPECT_EQ(material->getNumShapes(), 2);

    KySignalCount uvs(material.operator->(), &KyMaterial::uvsChanged);
    // Entry 1 is Detail, which is set 1 in a but set 0 in b. The choice is thus resolved by label
    // for each shape, not by index.
    choice->setValue(1);
    EXPECT_EQ(uvs.count(), 1);
    EXPECT_EQ(material->getActiveUVSet(b.get()), b->getGeometry()->getUVSet(0)) << "Detail is b's first";
    EXPECT_EQ(material->getActiveUVSet(a.get()), a->getGeometry()->getUVSet(1));
    choice->setValue(2);
    EXPECT_EQ(material->getActiveUVSet(a.get()), a->getGeometry()->getUVSet(0)) << "a has no Extra: its set 0";
    EXPECT_EQ(material->getActiveUVSet(nullptr), nullptr);

    a->removeMaterial(material);
    b->removeMaterial(material);
    EXPECT_EQ(material->getNumShapes(), 0);
    // With the last shape gone the list is empty; it does not return to the Default entry of a new
    // material.
    EXPECT_TRUE(material->getUVSetNames().isEmpty());
}

TEST_F(KyMaterialTest, TheUVSetsTextsFollowTheTranslationInstalledWhenTheMaterialIsMade)
{
    KyTSharedPointer<KyMaterial> before(new KyDefaultMaterial);
    KyUVSetTranslator translator;
    // One material is made before the installation, two during it and one after removal. The texts
    // are read when the translator is gone, so they show what each material took on at its making.
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    KyTSharedPointer<KyMaterial> translated(new KyDefaultMaterial);
    KyTSharedPointer<KyMaterial> again(new KyDefaultMaterial);
    QCoreApplication::removeTranslator(&translator);
    KyTSharedPointer<KyMaterial> after(new KyDefaultMaterial);

    EXPECT_EQ(before->getUVSetControl()->getLabel(), QStringLiteral("UV Set"));
    EXPECT_EQ(before->getUVSetNames(), QStringList{QStringLiteral("Default")});
    for (const KyMaterial* material : {translated.operator->(), again.operator->()}) {
        EXPECT_EQ(material->getUVSetControl()->getLabel(), QStringLiteral("Jeu UV"));
        EXPECT_EQ(material->getUVSetNames(), QStringList{QStringLiteral("Standard")});
        // The object name stays untranslated, so code that looks the property up by name works in
        // any language.
        EXPECT_EQ(material->getUVSetControl()->objectName(), QStringLiteral("UV Set")) << "the name stays";
    }
    EXPECT_EQ(after->getUVSetControl()->getLabel(), QStringLiteral("UV Set"));
    EXPECT_EQ(after->getUVSetNames(), QStringList{QStringLiteral("Default")});
}

TEST_F(KyMaterialTest, ABakedMapStandsInForTheMaterialInTheTexturedStyles)
{
    KyFrame frame;
    ASSERT_TRUE(frame.ok);
    // Declared after the frame and so destroyed before it, while the GL context still exists.
    KyTSharedPointer<KyCountingMaterial> material(new KyCountingMaterial);
    const KyTSharedPointer<KyTexture> map(kyApp->getImageMgr()->getImage(writeImage(QStringLiteral("bake.png"))));
    material->setBakedMap(map);
    struct Case
    {
        KyDrawStyle::ShadeStyle style;
        bool baked;
    };
    const Case cases[] = {{KyDrawStyle::TEXTURED, true}, {KyDrawStyle::WIRE_TEXTURED, true}, {KyDrawStyle::SMOOTH_SHADED, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.style));
        material->setCalls = material->unsetCalls = 0;
        // Unbinds what the previous case may have left, so that a nonzero binding below can come
        // from this setGL alone.
        frame.gl->glBindTexture(GL_TEXTURE_2D, 0);
        const KyTSharedPointer<KyDrawStyle> style(new KyDrawStyle(c.style));
        material->setGL(*style);
        GLint bound = 0;
        frame.gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        // In the two textured styles the baked map is bound and the material's own methods are not
        // called at all. Smooth shading ignores the baked map and calls setGLMat and unsetGLMat
        // once each.
        EXPECT_EQ(bound != 0, c.baked);
        EXPECT_EQ(frame.gl->glIsEnabled(GL_TEXTURE_2D) == GL_TRUE, c.baked);
        material->unsetGL(*style);
        // Texturing must be off after every case, whichever of the two paths switched it on or
        // left it alone.
        EXPECT_FALSE(frame.gl->glIsEnabled(GL_TEXTURE_2D));
        EXPECT_EQ(material->setCalls, c.baked ? 0 : 1);
        EXPECT_EQ(material->unsetCalls, c.baked ? 0 : 1);
    }
}
