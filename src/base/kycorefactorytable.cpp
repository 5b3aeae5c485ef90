// The core's built-in class factories, one static object each, defined in the order of their
// positions in the factory list. Static objects of one source are constructed in the order they are
// defined, so this file, not the order in which the linker lays out the sources, decides the list:
// lookups answer with the first match, and the managers and the scripts receive the classes in
// this order. An entry with an identifier text parses it just before its factory is made.
#include "actions/kynewaction.h"
#include "actions/kyopenaction.h"
#include "actions/kymergeaction.h"
#include "actions/kysaveaction.h"
#include "actions/kysaveassceneaction.h"
#include "actions/kyimportaction.h"
#include "actions/kyexportaction.h"
#include "actions/kyexitaction.h"
#include "actions/kyundoaction.h"
#include "actions/kyredoaction.h"
#include "actions/kybackdropaction.h"
#include "actions/kyaudioaction.h"
#include "actions/kypreferencesaction.h"
#include "actions/kyrendersettingsaction.h"
#include "actions/kyrenderaction.h"
#include "actions/kysavelastrenderaction.h"
#include "actions/kykavstudiohelpaction.h"
#include "actions/kykavstudioonlinehelpaction.h"
#include "actions/kyaboutkavstudioaction.h"
#include "actions/kyabouthardwareaction.h"
#include "actions/kyaboutpluginsaction.h"
#include "actions/kyreportabugaction.h"
#include "actions/kykavwebsiteaction.h"
#include "actions/kyfrequentquestionsaction.h"
#include "actions/kykavtutorialsaction.h"
#include "actions/kykavforumsaction.h"
#include "actions/kykavgalleriesaction.h"
#include "actions/kyquickstartaction.h"
#include "actions/kywhatsthisaction.h"
#include "actions/kyrefreshimagesaction.h"
#include "actions/kyautorefreshimagesaction.h"
#include "base/kyfileiosettings.h"
#include "base/kygeomsourcefiledata.h"
#include "base/kynaturalspline.h"
#include "base/kypropertysettings.h"
#include "base/kysimpleelementdatafactory.h"
#include "base/kysimplescenedatafactory.h"
#include "base/kysourcefiledata.h"
#include "base/kytclassfactory.h"
#include "elements/kyargumentlistfactory.h"
#include "elements/kybackdrop.h"
#include "elements/kybasiccamera.h"
#include "elements/kybone.h"
#include "elements/kydistantlight.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kypointlight.h"
#include "elements/kyposeriktargetflag.h"
#include "elements/kyskeleton.h"
#include "elements/kyspotlight.h"
#include "fileio/kyaviexporter.h"
#include "fileio/kyjpegexporter.h"
#include "fileio/kyjpegimporter.h"
#include "fileio/kyksiexporter.h"
#include "fileio/kyksiimporter.h"
#include "fileio/kypngexporter.h"
#include "fileio/kypngimporter.h"
#include "fileio/kywavimporter.h"
#include "fileio/kywinaudioclip.h"
#include "general/kyscript.h"
#include "interface/kyboolpropertywgt.h"
#include "interface/kycamerapane.h"
#include "interface/kycolorpropertywgt.h"
#include "interface/kyenumpropertywgt.h"
#include "interface/kyfloatpropertywgt.h"
#include "interface/kyimagepropertywgt.h"
#include "interface/kyhelppane.h"
#include "interface/kyintpropertywgt.h"
#include "interface/kypanesettings.h"
#include "interface/kyrendersettingspane.h"
#include "properties/kyboolpropertyfactory.h"
#include "properties/kycolorpropertyfactory.h"
#include "properties/kycomponentcontroller.h"
#include "properties/kyenumpropertyfactory.h"
#include "properties/kyerclinkfactory.h"
#include "properties/kyfloatpropertyfactory.h"
#include "properties/kyimagepropertyfactory.h"
#include "properties/kyintpropertyfactory.h"
#include "properties/kynodepropertyfactory.h"
#include "properties/kynumericexpression.h"
#include "properties/kynumericnodepropertyfactory.h"
#include "properties/kypointatcontroller.h"
#include "properties/kypropertygroupfactory.h"
#include "properties/kypropertygrouptreefactory.h"
#include "properties/kypropertylink.h"
#include "properties/kyskeletonpropertyfactory.h"
#include "opengl/kywireboxstyle.h"
#include "opengl/kysolidboxstyle.h"
#include "opengl/kywireframestyle.h"
#include "opengl/kylitwireframestyle.h"
#include "opengl/kyhiddenlinestyle.h"
#include "opengl/kywireshadedstyle.h"
#include "opengl/kysmoothshadedstyle.h"
#include "opengl/kywiretexturedstyle.h"
#include "opengl/kytexturedstyle.h"
#include "opengl/kycartoonstyle.h"
#include "render/ky3dviewrenderhandlerfactory.h"
#include "render/kyaddblend.h"
#include "render/kyalphablend.h"
#include "render/kydefaultmaterial.h"
#include "render/kyflipmanipfactory.h"
#include "render/kyimagecolorlayerfactory.h"
#include "render/kyimagefilelayerfactory.h"
#include "render/kyimagemaskfactory.h"
#include "render/kyimagerenderhandlerfactory.h"
#include "render/kyinvertmanipfactory.h"
#include "render/kylayeredimage.h"
#include "render/kymultiplyblend.h"
#include "render/kyoffsetmanipfactory.h"
#include "render/kyopacitymanipfactory.h"
#include "render/kyrotatemanipfactory.h"
#include "render/kyscalemanipfactory.h"
#include "render/kysubtractblend.h"
#include "render/kytexturebrowser.h"
#include "render/kytextureclear.h"
#include "render/kyviewrenderhandlerfactory.h"
#include "rigging/kymaskedmorph.h"
#include "rigging/kymorphdeltas.h"
#include "rigging/kymorphfactory.h"
#include "rigging/kyobjectoffset.h"
#include "rigging/kyposerbendparam.h"
#include "rigging/kyposerbinding.h"
#include "rigging/kyposercurve.h"
#include "rigging/kyposerikchain.h"
#include "rigging/kyposerikchains.h"
#include "rigging/kyposerjoint.h"
#include "rigging/kyposersmoothscale.h"
#include "rigging/kyposertwistparam.h"
#include "rigging/kyposerweld.h"
#include "rigging/kywarpfield.h"
#include "rigging/kywarpfieldbase.h"
#include "rigging/kywarpfieldmodifier.h"
#include "rigging/kywarpfieldzone.h"
#include "rigging/kyweld.h"
#include "shapes/kymapfactory.h"
#include "shapes/kymrmmesh.h"
#include "shapes/kymrmshape.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"
#include "shapes/kysubdfigure.h"
#include "shapes/kysubdfigureobject.h"
#include "shapes/kysubdmesh.h"
#include "shapes/kysubdprop.h"
#include "shapes/kysubdshape.h"
#include "shapes/kyvertexmapfactory.h"

namespace {

// 1
const KyTClassFactory<KyBackdrop> kyCoreFactoryBackdrop(64);

// 2
const KyTClassFactory<KyNode> kyCoreFactoryNode(816);

// 3
const KyTClassFactory<KyBasicCamera> kyCoreFactoryBasicCamera(1857);
// 4
const KyTClassFactory<KyBone> kyCoreFactoryBone(817);

// 5
const KyTClassFactory<KyPoserIKTargetFlag> kyCoreFactoryPoserIKTargetFlag(896);

// 6
const KyTClassFactory<KySkeleton> kyCoreFactorySkeleton(819);

// 7
const KyTClassFactory<KyDistantLight> kyCoreFactoryDistantLight(1920);

// 8
const KyTClassFactory<KyPointLight> kyCoreFactoryPointLight(1921);

// 9
const KyTClassFactory<KySpotLight> kyCoreFactorySpotLight(1922);

// 10
const KyTClassFactory<KyObject> kyCoreFactoryObject(16);

// 11
const KyTClassFactory<KySubDFigureObject> kyCoreFactorySubDFigureObject(17);

// 12
const KyTClassFactory<KyPolyShape> kyCoreFactoryPolyShape(32);

// 13
const KyTClassFactory<KyPolyMesh> kyCoreFactoryPolyMesh(1553);

// 14
const KyTClassFactory<KyMRMShape> kyCoreFactoryMRMShape(36);

// 15
const KyTClassFactory<KyMRMMesh> kyCoreFactoryMRMMesh(1556);

// 16
const KyTClassFactory<KySubDShape> kyCoreFactorySubDShape(33);

// 17
const KyTClassFactory<KySubDProp> kyCoreFactorySubDProp(34);

// 18
const KyTClassFactory<KySubDFigure> kyCoreFactorySubDFigure(35);

// 19
const KyTClassFactory<KySubDMesh> kyCoreFactorySubDMesh(1555);

// 20
const KyTClassFactory<KyWarpField> kyCoreFactoryWarpField(1968);

// 21
const KyTClassFactory<KyWarpFieldBase> kyCoreFactoryWarpFieldBase(1969);

// 22
const KyTClassFactory<KyWarpFieldZone> kyCoreFactoryWarpFieldZone(1970);

// 23
const KyTClassFactory<KyWarpFieldModifier> kyCoreFactoryWarpFieldModifier(2068);

// 24
const KyTClassFactory<KyPropertyLink> kyCoreFactoryPropertyLink(48);

// 25
const KyTClassFactory<KyNumericExpression> kyCoreFactoryNumericExpression(53);

// 26
const KyTClassFactory<KyComponentController> kyCoreFactoryComponentController(51);

// 27
const KyTClassFactory<KyPointAtController> kyCoreFactoryPointAtController(52);

// 28
const KyTClassFactory<KyDefaultMaterial> kyCoreFactoryDefaultMaterial(2322);

// 29
const KyMorphFactory kyCoreFactoryMorph(2065);

// 30
const KyTClassFactory<KyMaskedMorph> kyCoreFactoryMaskedMorph(2071);

// 31
const KyTClassFactory<KyMorphDeltas> kyCoreFactoryMorphDeltas(1600);

// 32
const KyTClassFactory<KyObjectOffset> kyCoreFactoryObjectOffset(2067);

// 33
const KyTClassFactory<KyPoserWeld> kyCoreFactoryPoserWeld(2177);

// 34
const KyTClassFactory<KyPoserBinding> kyCoreFactoryPoserBinding(2066);

// 35
const KyTClassFactory<KyPoserJoint> kyCoreFactoryPoserJoint(2069);

// 36
const KyTClassFactory<KyPoserBendParam> kyCoreFactoryPoserBendParam(2833);

// 37
const KyTClassFactory<KyPoserTwistParam> kyCoreFactoryPoserTwistParam(2834);

// 38
const KyTClassFactory<KyPoserSmoothScale> kyCoreFactoryPoserSmoothScale(2835);

// 39
const KyTClassFactory<KyPoserCurve> kyCoreFactoryPoserCurve(2836);

// 40
const KyTClassFactory<KyNaturalSpline> kyCoreFactoryNaturalSpline(144);

// 41
const KyTClassFactory<KyWeld> kyCoreFactoryWeld(145);

// 42
const KyTClassFactory<KySourceFileData> kyCoreFactorySourceFileData(2838);

// 43
const KyGUID kyCoreFactoryGeomSourceFileDataId = KyGUID::fromCString("7EDA7E09-BB05-4f4e-892E-2ECE31400258");
const KyTClassFactory<KyGeomSourceFileData> kyCoreFactoryGeomSourceFileData(kyCoreFactoryGeomSourceFileDataId);

// 44
const KyTClassFactory<KyPoserIKChains> kyCoreFactoryPoserIKChains(KyGUID::fromCString("D1E013D6-3FA7-4105-B9F9-7369C0D14B72"));

// 45
const KyTClassFactory<KyPoserIKChain> kyCoreFactoryPoserIKChain(KyGUID::fromCString("CEE28CC7-2B26-49d8-A9C6-6204D708EC10"));

// 46
const KyTClassFactory<KyWinAudioClip> kyCoreFactoryWinAudioClip(80);

// 47
const KyTClassFactory<KyFloatPropertyWgt> kyCoreFactoryFloatPropertyWgt(KyGUID::fromCString("42E60FF0-FB9F-436a-A336-927C4C6FB29F"));

// 48
const KyTClassFactory<KyIntPropertyWgt> kyCoreFactoryIntPropertyWgt(KyGUID::fromCString("4B6E236A-A947-4232-8E29-6E3D3EF1598D"));

// 49
const KyTClassFactory<KyBoolPropertyWgt> kyCoreFactoryBoolPropertyWgt(KyGUID::fromCString("4EB37A74-B2A7-4ad8-9674-06F6404B1B53"));

// 50
const KyTClassFactory<KyEnumPropertyWgt> kyCoreFactoryEnumPropertyWgt(KyGUID::fromCString("22410A51-DA1C-4c90-85AA-931F7FE6A7A5"));

// 51
const KyTClassFactory<KyColorPropertyWgt> kyCoreFactoryColorPropertyWgt(KyGUID::fromCString("EB99DAC7-1DC6-4c18-8E85-643B6CF03E64"));

// 54
const KyTClassFactory<KyImagePropertyWgt> kyCoreFactoryImagePropertyWgt(KyGUID::fromCString("500F8209-924A-4993-A8A4-0BEEF34276C1"));

// 56
const KyTClassFactory<KyScript> kyCoreFactoryScript(128);

// 57
const KyTClassFactory<KyLayeredImage> kyCoreFactoryLayeredImage(KyGUID::fromCString("619745FD-2DB1-47d1-934B-9C28B6268DA8"));

// 58
const KyFloatPropertyFactory kyCoreFactoryFloatProperty(528);

// 59
const KyIntPropertyFactory kyCoreFactoryIntProperty(544);

// 60
const KyBoolPropertyFactory kyCoreFactoryBoolProperty(545);

// 61
const KyColorPropertyFactory kyCoreFactoryColorProperty(546);

// 62
const KyEnumPropertyFactory kyCoreFactoryEnumProperty(547);

// 63
const KyImagePropertyFactory kyCoreFactoryImageProperty(576);

// 64
const KyNodePropertyFactory kyCoreFactoryNodeProperty(594);

// 65
const KySkeletonPropertyFactory kyCoreFactorySkeletonProperty(593);

// 66
const KyNumericNodePropertyFactory kyCoreFactoryNumericNodeProperty(529);

// 67
const KyMapFactory kyCoreFactoryMap(1616);

// 68
const KyGUID kyCoreFactoryVertexMapId = KyGUID::fromCString("FE7391BF-F2A0-4180-AD89-908523F5E985");
const KyVertexMapFactory kyCoreFactoryVertexMap(kyCoreFactoryVertexMapId);

// 69
const KyERCLinkFactory kyCoreFactoryERCLink(49);

// 70
const KyGUID kyCoreFactoryArgumentListId = KyGUID::fromCString("595902D9-1C7C-40b5-BB94-20661CB16E22");
const KyArgumentListFactory kyCoreFactoryArgumentList(kyCoreFactoryArgumentListId);

// 71
const KyOpacityManipFactory kyCoreFactoryOpacityManip(KyGUID::fromCString("FA0D9A4E-C52F-4021-A39D-A5B82B661BF9"));

// 72
const KyInvertManipFactory kyCoreFactoryInvertManip(KyGUID::fromCString("2E5B0C20-04B5-443e-A84C-D1308442D209"));

// 73
const KyRotateManipFactory kyCoreFactoryRotateManip(KyGUID::fromCString("5753AF7A-316F-4c07-8305-410B7A0037CF"));

// 74
const KyFlipManipFactory kyCoreFactoryFlipManip(KyGUID::fromCString("D2641317-6993-49a3-8BE1-CF01DB8231AD"));

// 75
const KyOffsetManipFactory kyCoreFactoryOffsetManip(KyGUID::fromCString("FAC18166-80B6-4230-A52F-C02E48F9BEDB"));

// 76
const KyScaleManipFactory kyCoreFactoryScaleManip(KyGUID::fromCString("61B484F7-9E35-4e32-ACFA-F4F385D57C00"));

// 77
const KyImageRenderHandlerFactory kyCoreFactoryImageRenderHandler(103);

// 78
const KyViewRenderHandlerFactory kyCoreFactoryViewRenderHandler(104);

// 79
const Ky3DViewRenderHandlerFactory kyCoreFactory3DViewRenderHandler(105);

// 80
const KyPropertyGroupFactory kyCoreFactoryPropertyGroup(KyGUID::fromLegacyClassID(526));

// 81
const KyPropertyGroupTreeFactory kyCoreFactoryPropertyGroupTree(KyGUID::fromLegacyClassID(527));

// 82
const KyImageFileLayerFactory kyCoreFactoryImageFileLayer(KyGUID::fromCString("5D5FB26F-2CC9-4ba7-89DF-E256A381E880"));

// 83
const KyImageColorLayerFactory kyCoreFactoryImageColorLayer(KyGUID::fromCString("C7FF3ED0-889B-4d25-AD18-70D8DD1F1909"));

// 84
const KyImageMaskFactory kyCoreFactoryImageMask(KyGUID::fromCString("B57F29E1-20A6-491f-8ABF-8F6434F8182D"));

// 85
const KyTClassFactory<KyNewAction> kyCoreFactoryNewAction(KyGUID::fromCString("D2665AD9-A2DD-4000-B6CA-2205F03C8115"));

// 86
const KyTClassFactory<KyOpenAction> kyCoreFactoryOpenAction(KyGUID::fromCString("2EE013B0-DECA-4381-BB34-D4B986B328CC"));

// 87
const KyTClassFactory<KyMergeAction> kyCoreFactoryMergeAction(KyGUID::fromCString("0FAF92B2-8334-45e3-A493-EF61FA8B62B9"));

// 88
const KyTClassFactory<KySaveAction> kyCoreFactorySaveAction(KyGUID::fromCString("92A58117-8046-463c-AEAC-94C7D2014C03"));

// 89
const KyTClassFactory<KySaveAsSceneAction> kyCoreFactorySaveAsSceneAction(KyGUID::fromCString("EF075CDA-9772-4472-AEDB-1DBC74E8DA0A"));

// 90
const KyTClassFactory<KyImportAction> kyCoreFactoryImportAction(KyGUID::fromCString("11CAD1E3-3A8E-4f13-8F5F-E79F32ED9AAB"));

// 91
const KyTClassFactory<KyExportAction> kyCoreFactoryExportAction(KyGUID::fromCString("49971F79-99D7-4e1e-BC3D-49961A317D8A"));

// 92
const KyTClassFactory<KyExitAction> kyCoreFactoryExitAction(KyGUID::fromCString("C799FFE7-E97F-4a62-844A-BE1D03B736EC"));

// 93
const KyTClassFactory<KyUndoAction> kyCoreFactoryUndoAction(KyGUID::fromCString("04FABB5F-3098-46b5-B8E9-540021845552"));

// 94
const KyTClassFactory<KyRedoAction> kyCoreFactoryRedoAction(KyGUID::fromCString("E789B6D5-7AC4-474b-9233-9A33FE694D9D"));

// 98
const KyTClassFactory<KyBackdropAction> kyCoreFactoryBackdropAction(KyGUID::fromCString("25E13D6C-CAB1-4030-B3CC-A66A33B7C525"));

// 99
const KyTClassFactory<KyAudioAction> kyCoreFactoryAudioAction(KyGUID::fromCString("86960EB9-507F-41fb-9788-4D68740784E6"));

// 100
const KyTClassFactory<KyPreferencesAction> kyCoreFactoryPreferencesAction(KyGUID::fromCString("C39C868C-1D46-4aa6-80A4-5BB9A6565181"));

// 109
const KyTClassFactory<KyRenderSettingsAction> kyCoreFactoryRenderSettingsAction(KyGUID::fromCString("D2AB1058-155C-4d22-8034-C0D6A4CD5EF7"));

// 110
const KyTClassFactory<KyRenderAction> kyCoreFactoryRenderAction(KyGUID::fromCString("D490DD92-58EA-42bb-95F0-3DAC4B1C9AEB"));

// 111
const KyTClassFactory<KySaveLastRenderAction> kyCoreFactorySaveLastRenderAction(KyGUID::fromCString("005EC3C2-0514-4020-B67E-196604038B02"));

// 129
const KyTClassFactory<KyKavStudioHelpAction> kyCoreFactoryKavStudioHelpAction(KyGUID::fromCString("31F21173-A552-4e50-80ED-DDF6FFC426A1"));

// 130
const KyTClassFactory<KyKavStudioOnlineHelpAction> kyCoreFactoryKavStudioOnlineHelpAction(KyGUID::fromCString("B432A392-E081-47d1-9CD4-23BDF3EE7F7C"));

// 131
const KyTClassFactory<KyAboutKavStudioAction> kyCoreFactoryAboutKavStudioAction(KyGUID::fromCString("552D2C3A-3706-4879-A9F4-021E785067D7"));

// 132
const KyTClassFactory<KyAboutHardwareAction> kyCoreFactoryAboutHardwareAction(KyGUID::fromCString("E35F648F-3EA8-4601-87F1-E13A0327D896"));

// 133
const KyTClassFactory<KyAboutPluginsAction> kyCoreFactoryAboutPluginsAction(KyGUID::fromCString("E993AB24-30FE-4ba0-9F85-FCED5375322D"));

// 134
const KyTClassFactory<KyReportABugAction> kyCoreFactoryReportABugAction(KyGUID::fromCString("99396624-4A4F-40d7-B87B-256BC95DB3BE"));

// 135
const KyTClassFactory<KyKAVWebSiteAction> kyCoreFactoryKAVWebSiteAction(KyGUID::fromCString("781E36D7-E445-4e3f-95B2-93B06B139811"));

// 136
const KyTClassFactory<KyFrequentQuestionsAction> kyCoreFactoryFrequentQuestionsAction(KyGUID::fromCString("50754CAC-6E98-43d0-BD95-14B102AF1043"));

// 137
const KyTClassFactory<KyKAVTutorialsAction> kyCoreFactoryKAVTutorialsAction(KyGUID::fromCString("9CF06D5F-87F5-49af-B5D8-41DEF4CDE009"));

// 138
const KyTClassFactory<KyKAVForumsAction> kyCoreFactoryKAVForumsAction(KyGUID::fromCString("05CCB083-75AC-45d2-B59E-BCD4E82A5DF7"));

// 139
const KyTClassFactory<KyKAVGalleriesAction> kyCoreFactoryKAVGalleriesAction(KyGUID::fromCString("DBBA10A4-ABC6-4246-BFB0-B994E6B50F78"));

// 140
const KyTClassFactory<KyQuickStartAction> kyCoreFactoryQuickStartAction(KyGUID::fromCString("671BD2B3-3FE7-492e-98EC-0765CD92287E"));

// 192
const KyTClassFactory<KyWhatsThisAction> kyCoreFactoryWhatsThisAction(KyGUID::fromCString("1C25D55B-8294-45fb-9B61-9573B3C7CF67"));

// 193
const KyTClassFactory<KyRefreshImagesAction> kyCoreFactoryRefreshImagesAction(KyGUID::fromCString("A9EC95DF-47F8-4741-9689-5FE948B9FF99"));

// 194
const KyTClassFactory<KyAutoRefreshImagesAction> kyCoreFactoryAutoRefreshImagesAction(KyGUID::fromCString("3C55160F-72FD-475c-9317-632E5734AC43"));

// 272
const KyTClassFactory<KyCameraPane> kyCoreFactoryCameraPane(KyGUID::fromCString("F3D42CCE-8CCB-4517-A905-45241F2F7A0D"));

// 276
const KyTClassFactory<KyHelpPane> kyCoreFactoryHelpPane(KyGUID::fromCString("85EF5E5D-C7DE-480a-A66D-FC115D6D8AA0"));

// 277
const KyTClassFactory<KyRenderSettingsPane> kyCoreFactoryRenderSettingsPane(KyGUID::fromCString("96B92C0C-27C0-4e9f-BE2D-123416C9572A"));

// 278
const KyTClassFactory<KyWireBoxStyle> kyCoreFactoryWireBoxStyle(KyGUID::fromCString("EF8857B7-601A-4dca-A3FF-1E07AC700E4F"));

// 279
const KyTClassFactory<KySolidBoxStyle> kyCoreFactorySolidBoxStyle(KyGUID::fromCString("43E6FFA0-E6D2-4ba5-B289-0F2B6D188DBB"));

// 280
const KyTClassFactory<KyWireFrameStyle> kyCoreFactoryWireFrameStyle(KyGUID::fromCString("7420EE13-A946-4a92-A40C-4B152F39C4CB"));

// 281
const KyTClassFactory<KyLitWireFrameStyle> kyCoreFactoryLitWireFrameStyle(KyGUID::fromCString("E16BBDEE-6F94-4ebd-A070-EEF54362BEAF"));

// 282
const KyTClassFactory<KyHiddenLineStyle> kyCoreFactoryHiddenLineStyle(KyGUID::fromCString("FB01B16C-1703-45d3-BD29-913F77D2351C"));

// 283
const KyTClassFactory<KyWireShadedStyle> kyCoreFactoryWireShadedStyle(KyGUID::fromCString("1D1DA47B-A09D-493b-BB9C-81FACE50D1CC"));

// 284
const KyTClassFactory<KySmoothShadedStyle> kyCoreFactorySmoothShadedStyle(KyGUID::fromCString("E3181914-4B90-4916-86F3-0422FB08D622"));

// 285
const KyTClassFactory<KyWireTexturedStyle> kyCoreFactoryWireTexturedStyle(KyGUID::fromCString("1E367EF6-96AB-4a57-AD3A-40827CE2F618"));

// 286
const KyTClassFactory<KyTexturedStyle> kyCoreFactoryTexturedStyle(KyGUID::fromCString("09C3CBB6-8D54-4897-8E4A-CF4F3E4725DC"));

// 287
const KyTClassFactory<KyCartoonStyle> kyCoreFactoryCartoonStyle(KyGUID::fromCString("582741DE-C98D-4ca4-84A0-19F5D9A46AE5"));

// 288
const KyTClassFactory<KyWavImporter> kyCoreFactoryWavImporter(KyGUID::fromCString("05E328B8-EE88-4386-9457-5DE3B1076A20"));

// 289
const KyTClassFactory<KyJpegImporter> kyCoreFactoryJpegImporter(KyGUID::fromCString("B44EBBB3-488B-41ef-B813-0EA426F3ECE4"));

// 290
const KyTClassFactory<KyJpegExporter> kyCoreFactoryJpegExporter(KyGUID::fromCString("E5D51FAD-AB56-47e2-979A-E87662E014D4"));

// 291
const KyTClassFactory<KyPngImporter> kyCoreFactoryPngImporter(KyGUID::fromCString("8057B8CD-428D-472c-9C7F-997787BAA5DB"));

// 292
const KyTClassFactory<KyPngExporter> kyCoreFactoryPngExporter(KyGUID::fromCString("D7515FBC-E9EA-49cc-B322-B9D15FE62EBE"));

// 293
const KyTClassFactory<KyKSIImporter> kyCoreFactoryKSIImporter(KyGUID::fromCString("3B8B64D4-116B-444a-BC9C-BD04DAF93F16"));

// 294
const KyTClassFactory<KyKSIExporter> kyCoreFactoryKSIExporter(KyGUID::fromCString("C9B5F87D-CB52-4741-831D-FD5D9334B08C"));

// 295
const KyTClassFactory<KyAlphaBlend> kyCoreFactoryAlphaBlend(KyGUID::fromCString("A7AEE745-62FE-4b51-9D1D-51C1F55A0F17"));

// 296
const KyTClassFactory<KyAddBlend> kyCoreFactoryAddBlend(KyGUID::fromCString("49705873-4D68-404f-B6FD-91EE6A7A0C4E"));

// 297
const KyTClassFactory<KySubtractBlend> kyCoreFactorySubtractBlend(KyGUID::fromCString("3BAC9A59-9272-4d38-8AB0-2523CA0D4449"));

// 298
const KyTClassFactory<KyMultiplyBlend> kyCoreFactoryMultiplyBlend(KyGUID::fromCString("EDE16EB8-B1B8-4275-B946-BE36E6885E60"));

// 299
const KyTClassFactory<KyTextureClear> kyCoreFactoryTextureClear(KyGUID::fromCString("DDA29E5E-C794-4e0f-8371-2B1C91AD585E"));

// 300
const KyTClassFactory<KyTextureBrowser> kyCoreFactoryTextureBrowser(KyGUID::fromCString("14232AB4-6724-4d1d-BE3C-E6F7DFAABCFD"));

// 301
const KyGUID kyCoreFactoryFileIOSettingsId = KyGUID::fromCString("FE3FC7B4-DB65-48ea-9A58-A5D369D1019F");
const KyTClassFactory<KyFileIOSettings> kyCoreFactoryFileIOSettings(kyCoreFactoryFileIOSettingsId);

// 302
const KyTClassFactory<KyPaneSettings> kyCoreFactoryPaneSettings(KyGUID::fromCString("14B0B381-6EC0-427c-B5DF-C5CC5CB28861"));

// 303
const KyGUID kyCoreFactoryPropertySettingsId = KyGUID::fromCString("57C48144-4BD0-42cb-9E62-02B6B064FEE5");
const KyTClassFactory<KyPropertySettings> kyCoreFactoryPropertySettings(kyCoreFactoryPropertySettingsId);

// 304
const KyGUID kyCoreFactorySimpleElementDataId = KyGUID::fromCString("B2AAE385-B4BC-4d66-8A3F-89ECFF93E8E8");
const KySimpleElementDataFactory kyCoreFactorySimpleElementData(kyCoreFactorySimpleElementDataId);

// 305
const KyGUID kyCoreFactorySimpleSceneDataId = KyGUID::fromCString("70514255-DFC3-4686-8325-E4E59FB2EE48");
const KySimpleSceneDataFactory kyCoreFactorySimpleSceneData(kyCoreFactorySimpleSceneDataId);

// After the catalogue: the system's own movie writer, so movie renders work without a plug-in.
const KyTClassFactory<KyAviExporter> kyCoreFactoryAviExporter(KyGUID::fromCString("5B42CA00-1D4A-46D8-9524-37F6CDEBB4C0"));

} // namespace
