// The built-in factories as the core library registers them while it loads, before any test
// factory or plug-in.
#include "base/kyclassfactory.h"
#include "base/kycorefactories.h"
#include "base/kyrefcounteditem.h"
#include "elements/kyargumentlist.h"
#include "elements/kybasiccamera.h"
#include "general/kyscriptobjectfactory.h"
#include "properties/kypropertygroup.h"
#include "properties/kypropertygrouptree.h"
#include "render/kyaddblend.h"
#include "render/kyflipmanip.h"
#include "render/kyimagecolorlayer.h"
#include "render/kyimagefilelayer.h"
#include "render/kyimagemask.h"
#include "render/kyimagerenderhandler.h"
#include "render/kyinvertmanip.h"
#include "render/kyoffsetmanip.h"
#include "render/kyopacitymanip.h"
#include "render/kyrotatemanip.h"
#include "render/kyscalemanip.h"
#include "rigging/kymorph.h"
#include "rigging/kymorphdeltas.h"
#include "shapes/kymap.h"

#include <QtCore/QMetaEnum>
#include <QtCore/QSet>
#include <QtCore/QSize>
#include <QtGui/QColor>
#include <QtQml/QJSEngine>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct KyCoreFactoryRow
{
    int order;
    const char* className;
    // A legacy class number, or an identifier text as the catalogue prints it, in mixed case.
    const char* id;
};

// The rows the core registers, in Order. Rows whose classes are not part of the core yet are not
// listed; every listed row follows the one before it in the factory list without a gap.
const KyCoreFactoryRow kyCoreFactoryRows[] = {
        {1, "KyBackdrop", "64"},
        {2, "KyNode", "816"},
        {3, "KyBasicCamera", "1857"},
        {4, "KyBone", "817"},
        {5, "KyPoserIKTargetFlag", "896"},
        {6, "KySkeleton", "819"},
        {7, "KyDistantLight", "1920"},
        {8, "KyPointLight", "1921"},
        {9, "KySpotLight", "1922"},
        {10, "KyObject", "16"},
        {11, "KySubDFigureObject", "17"},
        {12, "KyPolyShape", "32"},
        {13, "KyPolyMesh", "1553"},
        {14, "KyMRMShape", "36"},
        {15, "KyMRMMesh", "1556"},
        {16, "KySubDShape", "33"},
        {17, "KySubDProp", "34"},
        {18, "KySubDFigure", "35"},
        {19, "KySubDMesh", "1555"},
        {20, "KyWarpField", "1968"},
        {21, "KyWarpFieldBase", "1969"},
        {22, "KyWarpFieldZone", "1970"},
        {23, "KyWarpFieldModifier", "2068"},
        {24, "KyPropertyLink", "48"},
        {25, "KyNumericExpression", "53"},
        {26, "KyComponentController", "51"},
        {27, "KyPointAtController", "52"},
        {28, "KyDefaultMaterial", "2322"},
        {29, "KyMorph", "2065"},
        {30, "KyMaskedMorph", "2071"},
        {31, "KyMorphDeltas", "1600"},
        {32, "KyObjectOffset", "2067"},
        {33, "KyPoserWeld", "2177"},
        {34, "KyPoserBinding", "2066"},
        {35, "KyPoserJoint", "2069"},
        {36, "KyPoserBendParam", "2833"},
        {37, "KyPoserTwistParam", "2834"},
        {38, "KyPoserSmoothScale", "2835"},
        {39, "KyPoserCurve", "2836"},
        {40, "KyNaturalSpline", "144"},
        {41, "KyWeld", "145"},
        {42, "KySourceFileData", "2838"},
        {43, "KyGeomSourceFileData", "7EDA7E09-BB05-4f4e-892E-2ECE31400258"},
        {44, "KyPoserIKChains", "D1E013D6-3FA7-4105-B9F9-7369C0D14B72"},
        {45, "KyPoserIKChain", "CEE28CC7-2B26-49d8-A9C6-6204D708EC10"},
        {46, "KyWinAudioClip", "80"},
        {47, "KyFloatPropertyWgt", "42E60FF0-FB9F-436a-A336-927C4C6FB29F"},
        {48, "KyIntPropertyWgt", "4B6E236A-A947-4232-8E29-6E3D3EF1598D"},
        {49, "KyBoolPropertyWgt", "4EB37A74-B2A7-4ad8-9674-06F6404B1B53"},
        {50, "KyEnumPropertyWgt", "22410A51-DA1C-4c90-85AA-931F7FE6A7A5"},
        {51, "KyColorPropertyWgt", "EB99DAC7-1DC6-4c18-8E85-643B6CF03E64"},
        {54, "KyImagePropertyWgt", "500F8209-924A-4993-A8A4-0BEEF34276C1"},
        {56, "KyScript", "128"},
        {57, "KyLayeredImage", "619745FD-2DB1-47d1-934B-9C28B6268DA8"},
        {58, "KyFloatProperty", "528"},
        {59, "KyIntProperty", "544"},
        {60, "KyBoolProperty", "545"},
        {61, "KyColorProperty", "546"},
        {62, "KyEnumProperty", "547"},
        {63, "KyImageProperty", "576"},
        {64, "KyNodeProperty", "594"},
        {65, "KySkeletonProperty", "593"},
        {66, "KyNumericNodeProperty", "529"},
        {67, "KyMap", "1616"},
        {68, "KyVertexMap", "FE7391BF-F2A0-4180-AD89-908523F5E985"},
        {69, "KyERCLink", "49"},
        {70, "KyArgumentList", "595902D9-1C7C-40b5-BB94-20661CB16E22"},
        {71, "KyOpacityManip", "FA0D9A4E-C52F-4021-A39D-A5B82B661BF9"},
        {72, "KyInvertManip", "2E5B0C20-04B5-443e-A84C-D1308442D209"},
        {73, "KyRotateManip", "5753AF7A-316F-4c07-8305-410B7A0037CF"},
        {74, "KyFlipManip", "D2641317-6993-49a3-8BE1-CF01DB8231AD"},
        {75, "KyOffsetManip", "FAC18166-80B6-4230-A52F-C02E48F9BEDB"},
        {76, "KyScaleManip", "61B484F7-9E35-4e32-ACFA-F4F385D57C00"},
        {77, "KyImageRenderHandler", "103"},
        {78, "KyViewRenderHandler", "104"},
        {79, "Ky3DViewRenderHandler", "105"},
        {80, "KyPropertyGroup", "526"},
        {81, "KyPropertyGroupTree", "527"},
        {82, "KyImageFileLayer", "5D5FB26F-2CC9-4ba7-89DF-E256A381E880"},
        {83, "KyImageColorLayer", "C7FF3ED0-889B-4d25-AD18-70D8DD1F1909"},
        {84, "KyImageMask", "B57F29E1-20A6-491f-8ABF-8F6434F8182D"},
        {85, "KyNewAction", "D2665AD9-A2DD-4000-B6CA-2205F03C8115"},
        {86, "KyOpenAction", "2EE013B0-DECA-4381-BB34-D4B986B328CC"},
        {87, "KyMergeAction", "0FAF92B2-8334-45e3-A493-EF61FA8B62B9"},
        {88, "KySaveAction", "92A58117-8046-463c-AEAC-94C7D2014C03"},
        {89, "KySaveAsSceneAction", "EF075CDA-9772-4472-AEDB-1DBC74E8DA0A"},
        {90, "KyImportAction", "11CAD1E3-3A8E-4f13-8F5F-E79F32ED9AAB"},
        {91, "KyExportAction", "49971F79-99D7-4e1e-BC3D-49961A317D8A"},
        {92, "KyExitAction", "C799FFE7-E97F-4a62-844A-BE1D03B736EC"},
        {93, "KyUndoAction", "04FABB5F-3098-46b5-B8E9-540021845552"},
        {94, "KyRedoAction", "E789B6D5-7AC4-474b-9233-9A33FE694D9D"},
        {98, "KyBackdropAction", "25E13D6C-CAB1-4030-B3CC-A66A33B7C525"},
        {99, "KyAudioAction", "86960EB9-507F-41fb-9788-4D68740784E6"},
        {100, "KyPreferencesAction", "C39C868C-1D46-4aa6-80A4-5BB9A6565181"},
        {109, "KyRenderSettingsAction", "D2AB1058-155C-4d22-8034-C0D6A4CD5EF7"},
        {110, "KyRenderAction", "D490DD92-58EA-42bb-95F0-3DAC4B1C9AEB"},
        {111, "KySaveLastRenderAction", "005EC3C2-0514-4020-B67E-196604038B02"},
        {129, "KyKavStudioHelpAction", "31F21173-A552-4e50-80ED-DDF6FFC426A1"},
        {130, "KyKavStudioOnlineHelpAction", "B432A392-E081-47d1-9CD4-23BDF3EE7F7C"},
        {131, "KyAboutKavStudioAction", "552D2C3A-3706-4879-A9F4-021E785067D7"},
        {132, "KyAboutHardwareAction", "E35F648F-3EA8-4601-87F1-E13A0327D896"},
        {133, "KyAboutPluginsAction", "E993AB24-30FE-4ba0-9F85-FCED5375322D"},
        {134, "KyReportABugAction", "99396624-4A4F-40d7-B87B-256BC95DB3BE"},
        {135, "KyKAVWebSiteAction", "781E36D7-E445-4e3f-95B2-93B06B139811"},
        {136, "KyFrequentQuestionsAction", "50754CAC-6E98-43d0-BD95-14B102AF1043"},
        {137, "KyKAVTutorialsAction", "9CF06D5F-87F5-49af-B5D8-41DEF4CDE009"},
        {138, "KyKAVForumsAction", "05CCB083-75AC-45d2-B59E-BCD4E82A5DF7"},
        {139, "KyKAVGalleriesAction", "DBBA10A4-ABC6-4246-BFB0-B994E6B50F78"},
        {140, "KyQuickStartAction", "671BD2B3-3FE7-492e-98EC-0765CD92287E"},
        {192, "KyWhatsThisAction", "1C25D55B-8294-45fb-9B61-9573B3C7CF67"},
        {193, "KyRefreshImagesAction", "A9EC95DF-47F8-4741-9689-5FE948B9FF99"},
        {194, "KyAutoRefreshImagesAction", "3C55160F-72FD-475c-9317-632E5734AC43"},
        {272, "KyCameraPane", "F3D42CCE-8CCB-4517-A905-45241F2F7A0D"},
        {276, "KyHelpPane", "85EF5E5D-C7DE-480a-A66D-FC115D6D8AA0"},
        {277, "KyRenderSettingsPane", "96B92C0C-27C0-4e9f-BE2D-123416C9572A"},
        {278, "KyWireBoxStyle", "EF8857B7-601A-4dca-A3FF-1E07AC700E4F"},
        {279, "KySolidBoxStyle", "43E6FFA0-E6D2-4ba5-B289-0F2B6D188DBB"},
        {280, "KyWireFrameStyle", "7420EE13-A946-4a92-A40C-4B152F39C4CB"},
        {281, "KyLitWireFrameStyle", "E16BBDEE-6F94-4ebd-A070-EEF54362BEAF"},
        {282, "KyHiddenLineStyle", "FB01B16C-1703-45d3-BD29-913F77D2351C"},
        {283, "KyWireShadedStyle", "1D1DA47B-A09D-493b-BB9C-81FACE50D1CC"},
        {284, "KySmoothShadedStyle", "E3181914-4B90-4916-86F3-0422FB08D622"},
        {285, "KyWireTexturedStyle", "1E367EF6-96AB-4a57-AD3A-40827CE2F618"},
        {286, "KyTexturedStyle", "09C3CBB6-8D54-4897-8E4A-CF4F3E4725DC"},
        {287, "KyCartoonStyle", "582741DE-C98D-4ca4-84A0-19F5D9A46AE5"},
        {288, "KyWavImporter", "05E328B8-EE88-4386-9457-5DE3B1076A20"},
        {289, "KyJpegImporter", "B44EBBB3-488B-41ef-B813-0EA426F3ECE4"},
        {290, "KyJpegExporter", "E5D51FAD-AB56-47e2-979A-E87662E014D4"},
        {291, "KyPngImporter", "8057B8CD-428D-472c-9C7F-997787BAA5DB"},
        {292, "KyPngExporter", "D7515FBC-E9EA-49cc-B322-B9D15FE62EBE"},
        {293, "KyKSIImporter", "3B8B64D4-116B-444a-BC9C-BD04DAF93F16"},
        {294, "KyKSIExporter", "C9B5F87D-CB52-4741-831D-FD5D9334B08C"},
        {295, "KyAlphaBlend", "A7AEE745-62FE-4b51-9D1D-51C1F55A0F17"},
        {296, "KyAddBlend", "49705873-4D68-404f-B6FD-91EE6A7A0C4E"},
        {297, "KySubtractBlend", "3BAC9A59-9272-4d38-8AB0-2523CA0D4449"},
        {298, "KyMultiplyBlend", "EDE16EB8-B1B8-4275-B946-BE36E6885E60"},
        {299, "KyTextureClear", "DDA29E5E-C794-4e0f-8371-2B1C91AD585E"},
        {300, "KyTextureBrowser", "14232AB4-6724-4d1d-BE3C-E6F7DFAABCFD"},
        {301, "KyFileIOSettings", "FE3FC7B4-DB65-48ea-9A58-A5D369D1019F"},
        {302, "KyPaneSettings", "14B0B381-6EC0-427c-B5DF-C5CC5CB28861"},
        {303, "KyPropertySettings", "57C48144-4BD0-42cb-9E62-02B6B064FEE5"},
        {304, "KySimpleElementData", "B2AAE385-B4BC-4d66-8A3F-89ECFF93E8E8"},
        {305, "KySimpleSceneData", "70514255-DFC3-4686-8325-E4E59FB2EE48"},
};

KyGUID kyRowId(const KyCoreFactoryRow& row)
{
    const QString text = QString::fromLatin1(row.id);
    return text.contains(QLatin1Char('-')) ? KyGUID::fromCString(row.id) : KyGUID::fromLegacyClassID(text.toUInt());
}

// Shared items are released, everything else deleted.
struct KyMadeDeleter
{
    void operator()(QObject* object) const
    {
        if (auto* shared = dynamic_cast<KyRefCountedItem*>(object)) {
            shared->ref();
            shared->unref();
        } else {
            delete object;
        }
    }
};
using KyMade = std::unique_ptr<QObject, KyMadeDeleter>;

QString kyOnOff(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

QString kyBlendName(const KyImageLayer* layer)
{
    return layer->getBlendMode() ? QString::fromLatin1(layer->getBlendMode()->metaObject()->className())
                                 : QStringLiteral("no blend");
}

// The state the catalogue's construction rules fix, as one line of text.
QString kyDescribe(const QObject* made)
{
    if (!made)
        return QStringLiteral("null");
    QStringList parts{QString::fromLatin1(made->metaObject()->className())};
    if (auto* widget = qobject_cast<const QWidget*>(made)) {
        parts << (widget->parentWidget() ? QStringLiteral("parent") : QStringLiteral("no parent"));
        parts << (widget->objectName().isEmpty() ? QStringLiteral("unnamed") : widget->objectName());
    } else if (auto* camera = qobject_cast<const KyBasicCamera*>(made)) {
        parts << QStringLiteral("type %1").arg(camera->getTypeAsInt())
              << (camera->isViewCamera() ? QStringLiteral("view camera") : QStringLiteral("no view camera"));
    } else if (auto* map = qobject_cast<const KyMap*>(made)) {
        parts << QString::fromLatin1(QMetaEnum::fromType<KyMap::MapType>().valueToKey(map->getType()));
    } else if (auto* opacity = qobject_cast<const KyOpacityManip*>(made)) {
        parts << QString::number(opacity->getOpacity());
    } else if (auto* invert = qobject_cast<const KyInvertManip*>(made)) {
        parts << kyOnOff(invert->isOn());
    } else if (auto* rotate = qobject_cast<const KyRotateManip*>(made)) {
        parts << QString::fromLatin1(QMetaEnum::fromType<KyRotateManip::Rotation>().valueToKey(rotate->getRotation()));
    } else if (auto* flip = qobject_cast<const KyFlipManip*>(made)) {
        parts << kyOnOff(flip->flipHorizontal()) << kyOnOff(flip->flipVertical());
    } else if (auto* offset = qobject_cast<const KyOffsetManip*>(made)) {
        parts << QString::number(offset->getXOffset()) << QString::number(offset->getYOffset());
    } else if (auto* scale = qobject_cast<const KyScaleManip*>(made)) {
        parts << QString::number(scale->getWidthScale()) << QString::number(scale->getHeightScale());
    } else if (auto* handler = qobject_cast<const KyImageRenderHandler*>(made)) {
        parts << QStringLiteral("%1x%2").arg(handler->getSize().width()).arg(handler->getSize().height())
              << QStringLiteral("%1 frame(s)").arg(handler->getNumFrames());
    } else if (auto* fileLayer = qobject_cast<const KyImageFileLayer*>(made)) {
        parts << fileLayer->getFilename() << kyBlendName(fileLayer);
    } else if (auto* colorLayer = qobject_cast<const KyImageColorLayer*>(made)) {
        parts << colorLayer->getColor().name() << kyBlendName(colorLayer);
    } else if (auto* mask = qobject_cast<const KyImageMask*>(made)) {
        parts << mask->getFilename();
    } else if (auto* list = qobject_cast<const KyArgumentList*>(made)) {
        for (const QJSValue& arg : list->getArgs())
            parts << arg.toString();
    } else if (auto* morph = qobject_cast<const KyMorph*>(made)) {
        parts << (morph->getDeltas() ? QStringLiteral("deltas '%1'").arg(morph->getDeltas()->objectName())
                                     : QStringLiteral("no deltas"));
    } else if (auto* group = qobject_cast<const KyPropertyGroup*>(made)) {
        parts << group->getName() << (group->getTree() ? QStringLiteral("in a tree") : QStringLiteral("no tree"));
    } else if (auto* tree = qobject_cast<const KyPropertyGroupTree*>(made)) {
        parts << (tree->getOwner() ? QStringLiteral("element") : QStringLiteral("no element"));
    } else if (auto* base = qobject_cast<const KyBase*>(made)) {
        parts << (base->getName().isEmpty() ? QStringLiteral("no name") : base->getName());
    }
    return parts.join(QLatin1Char(' '));
}

const KyClassFactory* kyFactory(const char* className)
{
    return KyCoreFactories::findClassFactory(QString::fromLatin1(className));
}

int kyArgc = 1;
char kyArgv0[] = "test_base";
char* kyArgv[] = {kyArgv0, nullptr};

} // namespace

TEST(KyCoreFactoryTable, BuiltInEntriesInOrder)
{
    const int rows = int(std::size(kyCoreFactoryRows));
    ASSERT_GT(KyCoreFactories::numClassFactories(), rows);
    QSet<QString> names;
    QSet<QString> ids;
    int previousOrder = 0;
    for (int i = 0; i < rows; ++i) {
        const KyCoreFactoryRow& row = kyCoreFactoryRows[i];
        EXPECT_GT(row.order, previousOrder) << row.className;
        previousOrder = row.order;
        const KyClassFactory* factory = KyCoreFactories::getClassFactory(i);
        ASSERT_NE(factory, nullptr) << row.order;
        EXPECT_STREQ(factory->className(), row.className) << row.order;
        EXPECT_EQ(factory->classID(), kyRowId(row)) << row.className;
        EXPECT_EQ(KyCoreFactories::findClassFactory(QString::fromLatin1(row.className)), factory) << row.className;
        // As the native writer stores it: in lower case.
        EXPECT_EQ(KyCoreFactories::findClassFactory(KyGUID::fromString(KyGUID::toString(kyRowId(row)))), factory)
            << row.className;
        names.insert(QString::fromLatin1(row.className));
        ids.insert(KyGUID::toString(factory->classID()));
    }
    EXPECT_EQ(names.size(), rows);
    EXPECT_EQ(ids.size(), rows);

    // The system's own movie writer comes right after the catalogue.
    const KyClassFactory* avi = KyCoreFactories::getClassFactory(rows);
    ASSERT_NE(avi, nullptr);
    EXPECT_STREQ(avi->className(), "KyAviExporter");
    EXPECT_EQ(KyGUID::toString(avi->classID()), QStringLiteral("5b42ca00-1d4a-46d8-9524-37f6cdebb4c0"));
}

TEST(KyCoreFactoryTable, LaterFactoriesOfABuiltInNameOrIdentifierAreNeverFound)
{
    const KyClassFactory* node = KyCoreFactories::findClassFactory(QStringLiteral("KyNode"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(KyCoreFactories::findClassFactory(KyGUID::fromLegacyClassID(816)), node);
    EXPECT_EQ(KyCoreFactories::getClassFactory(1), node);
    EXPECT_EQ(KyCoreFactories::findClassFactory(QStringLiteral("kynode")), nullptr);

    // Registered as a plug-in's would be, after the core's; they live until the process ends.
    struct KyShadowFactory : KyClassFactory
    {
        KyShadowFactory(const QMetaObject* meta, const KyGUID& id) : KyClassFactory(meta, id)
        {
            KyCoreFactories::addClassFactory(this);
        }
        QObject* createInstance() const override { return nullptr; }
        QObject* createInstance(const QJSValueList&) const override { return nullptr; }
    };
    static const KyShadowFactory sameName(node->metaObject(), KyGUID::fromLegacyClassID(0x7fff0001));
    static const KyShadowFactory sameId(&KyAddBlend::staticMetaObject, KyGUID::fromLegacyClassID(816));
    EXPECT_EQ(KyCoreFactories::findClassFactory(QStringLiteral("KyNode")), node);
    EXPECT_EQ(KyCoreFactories::findClassFactory(KyGUID::fromLegacyClassID(816)), node);
    EXPECT_EQ(KyCoreFactories::findClassFactory(KyGUID::fromLegacyClassID(0x7fff0001)), &sameName);
}

TEST(KyCoreFactoryTable, NodesAndActionsByTheirChains)
{
    for (const char* name : {"KyBasicCamera", "KyBone", "KySkeleton", "KyDistantLight", "KyPointLight",
                             "KySpotLight", "KyWarpField", "KyWarpFieldBase", "KyWarpFieldZone"}) {
        ASSERT_NE(kyFactory(name), nullptr) << name;
        EXPECT_TRUE(kyFactory(name)->inherits("KyNode")) << name;
    }
    EXPECT_FALSE(kyFactory("KyObject")->inherits("KyNode"));
    for (const KyCoreFactoryRow& row : kyCoreFactoryRows) {
        const bool action = row.order >= 85 && row.order <= 269;
        EXPECT_EQ(kyFactory(row.className)->inherits("KyAction"), action) << row.className;
    }
}

TEST(KyCoreFactoryTable, WhatTheFileReaderGetsWithoutArguments)
{
    QApplication app(kyArgc, kyArgv);
    const struct
    {
        const char* className;
        const char* made;
    } cases[] = {
        {"KyBasicCamera", "KyBasicCamera type 6 no view camera"},
        {"KyMap", "KyMap FLOAT_MAP"},
        {"KyVertexMap", "KyVertexMap FLOAT_MAP"},
        {"KyOpacityManip", "KyOpacityManip 1"},
        {"KyInvertManip", "KyInvertManip off"},
        {"KyRotateManip", "KyRotateManip RotNone"},
        {"KyFlipManip", "KyFlipManip off off"},
        {"KyOffsetManip", "KyOffsetManip 0 0"},
        {"KyScaleManip", "KyScaleManip 1 1"},
        {"KyPropertyGroupTree", "KyPropertyGroupTree no element"},
        {"KyPoserIKChain", "KyPoserIKChain no name"},
        {"KyScript", "KyScript no name"},
        {"KyImageFileLayer", "KyImageFileLayer  KyAlphaBlend"},
        {"KyImageMask", "KyImageMask "},
        {"KyImageRenderHandler", "null"},
        {"KyViewRenderHandler", "null"},
        {"Ky3DViewRenderHandler", "null"},
        {"KyFloatPropertyWgt", "KyFloatPropertyWgt no parent unnamed"},
        {"KyIntPropertyWgt", "KyIntPropertyWgt no parent unnamed"},
        {"KyBoolPropertyWgt", "KyBoolPropertyWgt no parent unnamed"},
        {"KyEnumPropertyWgt", "KyEnumPropertyWgt no parent unnamed"},
        {"KyColorPropertyWgt", "KyColorPropertyWgt no parent unnamed"},
        {"KyImagePropertyWgt", "KyImagePropertyWgt no parent unnamed"},
    };
    for (const auto& c : cases) {
        const KyClassFactory* factory = kyFactory(c.className);
        ASSERT_NE(factory, nullptr) << c.className;
        KyMade made(factory->createInstance());
        EXPECT_EQ(kyDescribe(made.get()).toStdString(), c.made) << c.className;
    }
    KyMade group(kyFactory("KyPropertyGroup")->createInstance());
    EXPECT_EQ(kyDescribe(group.get()), QStringLiteral("KyPropertyGroup %1 no tree").arg(KyPropertyGroup::tr("<Unknown>")))
        << kyDescribe(group.get()).toStdString();
    EXPECT_EQ(KyCoreFactories::findClassFactory(QStringLiteral("KyFloatPropertyWgt")),
              KyCoreFactories::getClassFactory(46));
}

TEST(KyCoreFactoryTable, WhatScriptsGetFromTheirArguments)
{
    QApplication app(kyArgc, kyArgv);
    QJSEngine engine;
    const auto object = [&engine](QObject* o) {
        QJSEngine::setObjectOwnership(o, QJSEngine::CppOwnership);
        return engine.newQObject(o);
    };
    // Each layer takes the blend it is given, so each gets one of its own.
    const auto blend = [&object]() { return object(new KyAddBlend); };
    auto* deltas = new KyMorphDeltas;
    deltas->ref();
    deltas->setObjectName(QStringLiteral("given"));
    KyAddBlend notDeltas;
    const QJSValue size = engine.toScriptValue(QSize(64, 32));
    const QJSValue red = engine.toScriptValue(QColor(Qt::red));

    const struct
    {
        const char* className;
        QJSValueList arguments;
        const char* made;
    } cases[] = {
        {"KyImageRenderHandler", {size, 0, "a.png"}, "KyImageRenderHandler 64x32 1 frame(s)"},
        {"KyImageRenderHandler", {size, 0, 1, "a.png", false}, "KyImageRenderHandler 64x32 1 frame(s)"},
        {"KyImageRenderHandler", {size, 0, 1, "a.png"}, "null"},
        {"KyImageRenderHandler", {"big", 0, "a.png"}, "null"},
        {"KyViewRenderHandler", {size, 0, "v.png", false}, "KyViewRenderHandler 64x32 1 frame(s)"},
        {"KyViewRenderHandler", {size, 0, "v.png"}, "null"},
        {"Ky3DViewRenderHandler", {QJSValue(QJSValue::NullValue), 0, "d.png"}, "null"},
        {"Ky3DViewRenderHandler", {object(&notDeltas), 0, "d.png"}, "null"},
        {"KyImageFileLayer", {"a.png"}, "KyImageFileLayer a.png KyAlphaBlend"},
        {"KyImageFileLayer", {"a.png", blend()}, "KyImageFileLayer a.png KyAddBlend"},
        {"KyImageFileLayer", {"a.png", QJSValue(QJSValue::NullValue)}, "KyImageFileLayer a.png KyAlphaBlend"},
        {"KyImageFileLayer", {"a.png", object(deltas)}, "null"},
        {"KyImageFileLayer", {7}, "null"},
        {"KyImageFileLayer", {}, "null"},
        {"KyImageColorLayer", {red}, "KyImageColorLayer #ff0000 KyAlphaBlend"},
        {"KyImageColorLayer", {red, blend()}, "KyImageColorLayer #ff0000 KyAddBlend"},
        {"KyImageColorLayer", {"#ff0000"}, "null"},
        {"KyImageMask", {"m.png"}, "KyImageMask m.png"},
        {"KyImageMask", {3}, "null"},
        {"KyImageMask", {"m.png", "n.png"}, "null"},
        {"KyMorph", {object(deltas)}, "KyMorph deltas 'given'"},
        {"KyMorph", {object(&notDeltas)}, "KyMorph deltas ''"},
        {"KyArgumentList", {1, "two", true}, "KyArgumentList 1 two true"},
        {"KyArgumentList", {}, "KyArgumentList"},
        {"KyMap", {2}, "KyMap FLOAT3_MAP"},
        {"KyMap", {"4"}, "KyMap SHORT_MAP"},
        {"KyMap", {9}, "KyMap FLOAT_MAP"},
        {"KyMap", {-1}, "KyMap FLOAT_MAP"},
        {"KyVertexMap", {1}, "KyVertexMap FLOAT2_MAP"},
        {"KyVertexMap", {7}, "KyVertexMap FLOAT_MAP"},
        {"KyOpacityManip", {0.25}, "KyOpacityManip 0.25"},
        {"KyOpacityManip", {0.25, 0.5}, "KyOpacityManip 1"},
        {"KyInvertManip", {true}, "KyInvertManip on"},
        {"KyRotateManip", {2}, "KyRotateManip Rot180"},
        {"KyRotateManip", {7}, "KyRotateManip RotNone"},
        {"KyRotateManip", {-1}, "KyRotateManip RotNone"},
        {"KyFlipManip", {false, true}, "KyFlipManip off on"},
        {"KyFlipManip", {true, true, true}, "KyFlipManip off off"},
        {"KyOffsetManip", {5}, "KyOffsetManip 5 0"},
        {"KyOffsetManip", {"x", -3}, "KyOffsetManip 0 -3"},
        {"KyOffsetManip", {1, 2, 3}, "null"},
        {"KyScaleManip", {"x"}, "KyScaleManip 1 1"},
        {"KyScaleManip", {2, 0.5}, "KyScaleManip 2 0.5"},
        {"KyScaleManip", {}, "null"},
    };
    for (const auto& c : cases) {
        const KyClassFactory* factory = kyFactory(c.className);
        ASSERT_NE(factory, nullptr) << c.className;
        KyMade made(factory->createInstance(c.arguments));
        EXPECT_EQ(kyDescribe(made.get()).toStdString(), c.made)
            << c.className << " with " << c.arguments.size() << " argument(s)";
    }
    EXPECT_EQ(deltas->getRefCount(), 1);
    deltas->unref();
}

TEST(KyCoreFactoryTable, ScriptsReachTheNamedFactoriesThroughTheirConstructors)
{
    QCoreApplication app(kyArgc, kyArgv);
    QJSEngine engine;
    KyScriptObjectFactory factories(&engine, nullptr);
    const struct
    {
        const char* code;
        const char* made;
    } cases[] = {
        {"new KyRotateManip(2)", "KyRotateManip Rot180"},
        {"new KyRotateManip(9)", "KyRotateManip RotNone"},
        {"new KyScaleManip(2, 0.5)", "KyScaleManip 2 0.5"},
        {"new KyImageMask('m.png')", "KyImageMask m.png"},
        {"new KyArgumentList(1, 'two')", "KyArgumentList 1 two"},
    };
    for (const auto& c : cases) {
        const QJSValue value = engine.evaluate(QString::fromLatin1(c.code));
        ASSERT_TRUE(value.isQObject()) << c.code << ": " << value.toString().toStdString();
        KyMade made(value.toQObject());
        EXPECT_EQ(kyDescribe(made.get()).toStdString(), c.made) << c.code;
    }
    // A factory that refuses the arguments makes the script's new fail.
    EXPECT_TRUE(engine.evaluate(QStringLiteral("new KyOffsetManip(1, 2, 3)")).isError());
}
