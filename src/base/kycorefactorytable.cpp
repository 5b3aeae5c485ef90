// The core's built-in class factories, one static object each, defined in the order of their
// positions in the factory list. Static objects of one source are constructed in the order they are
// defined, so this file, not the order in which the linker lays out the sources, decides the list:
// lookups answer with the first match, and the managers and the scripts receive the classes in
// this order. An entry with an identifier text parses it just before its factory is made.
#include "actions/kyaddlayoutaction.h"
#include "actions/kyaudioaction.h"
#include "actions/kybackdropaction.h"
#include "actions/kycustomizeaction.h"
#include "actions/kyexitaction.h"
#include "actions/kyexportaction.h"
#include "actions/kyhpcloseallaction.h"
#include "actions/kyhpcloseselectedaction.h"
#include "actions/kyhpexpandallaction.h"
#include "actions/kyhpexpandselectedaction.h"
#include "actions/kyhpinvertselectionaction.h"
#include "actions/kyhpnosortaction.h"
#include "actions/kyhpselectallaction.h"
#include "actions/kyhpselectcamerasaction.h"
#include "actions/kyhpselectfiguresaction.h"
#include "actions/kyhpselectlightsaction.h"
#include "actions/kyhpselectobjectsaction.h"
#include "actions/kyhpselectwarpfieldsaction.h"
#include "actions/kyhpshowcamerasaction.h"
#include "actions/kyhpshowfiguresaction.h"
#include "actions/kyhpshowhiddenaction.h"
#include "actions/kyhpshowlightsaction.h"
#include "actions/kyhpshowobjectsaction.h"
#include "actions/kyhpshowwarpfieldsaction.h"
#include "actions/kyhpsortascendaction.h"
#include "actions/kyhpsortdescendaction.h"
#include "actions/kyhptogglepipaction.h"
#include "actions/kyimportaction.h"
#include "actions/kymergeaction.h"
#include "actions/kynewaction.h"
#include "actions/kyopenaction.h"
#include "actions/kypreferencesaction.h"
#include "actions/kyredoaction.h"
#include "actions/kyrenderaction.h"
#include "actions/kyrendersettingsaction.h"
#include "actions/kysaveaction.h"
#include "actions/kysaveassceneaction.h"
#include "actions/kysavelastrenderaction.h"
#include "actions/kyundoaction.h"
#include "actions/ky2bottom1topaction.h"
#include "actions/ky2left1rightaction.h"
#include "actions/ky2right1leftaction.h"
#include "actions/ky2top1bottomaction.h"
#include "actions/ky3bottom1topaction.h"
#include "actions/ky3left1rightaction.h"
#include "actions/ky3right1leftaction.h"
#include "actions/ky3top1bottomaction.h"
#include "actions/kyactivityaction0.h"
#include "actions/kyactivityaction1.h"
#include "actions/kyactivityaction2.h"
#include "actions/kyactivityaction3.h"
#include "actions/kyactivityaction4.h"
#include "actions/kyactivityaction5.h"
#include "actions/kyactivityaction6.h"
#include "actions/kyactivityaction7.h"
#include "actions/kyactivityaction8.h"
#include "actions/kyactivityaction9.h"
#include "actions/kyaimcameraaction.h"
#include "actions/kyalwaysontopaction.h"
#include "actions/kyabouthardwareaction.h"
#include "actions/kyaboutkavstudioaction.h"
#include "actions/kyaboutpluginsaction.h"
#include "actions/kyaddlayoutaction.h"
#include "actions/kyaudioaction.h"
#include "actions/kyfrequentquestionsaction.h"
#include "actions/kykavforumsaction.h"
#include "actions/kykavgalleriesaction.h"
#include "actions/kykavstudiohelpaction.h"
#include "actions/kykavstudioonlinehelpaction.h"
#include "actions/kykavtutorialsaction.h"
#include "actions/kykavwebsiteaction.h"
#include "actions/kyquickstartaction.h"
#include "actions/kyrefreshimagesaction.h"
#include "actions/kyreportabugaction.h"
#include "actions/kywhatsthisaction.h"
#include "actions/kyautorefreshimagesaction.h"
#include "actions/kyaddkeysaction.h"
#include "actions/kybackdropaction.h"
#include "actions/kydeletekeysaction.h"
#include "actions/kylooptoggleaction.h"
#include "actions/kynextframeaction.h"
#include "actions/kyplaytoggleaction.h"
#include "actions/kyprevframeaction.h"
#include "actions/kyskiptonextkeyaction.h"
#include "actions/kyskiptoplayrangeendaction.h"
#include "actions/kyskiptoplayrangestartaction.h"
#include "actions/kyskiptoprevkeyaction.h"
#include "actions/kytimepaneadvancedviewaction.h"
#include "actions/kybackviewaction.h"
#include "actions/kybottomviewaction.h"
#include "actions/kycirranepaneaction.h"
#include "actions/kyclearkeysfigureaction.h"
#include "actions/kyclearkeysfiguremorphsaction.h"
#include "actions/kyclearkeysfigureposeaction.h"
#include "actions/kyclearkeysselecteditemsaction.h"
#include "actions/kyclearkeystransformsaction.h"
#include "actions/kycontentpaneaction.h"
#include "actions/kycopyaction.h"
#include "actions/kycustomcolorsaction.h"
#include "actions/kycustomizeaction.h"
#include "actions/kydeleteaction.h"
#include "actions/kydeleteallcamerasaction.h"
#include "actions/kydeletealllightsaction.h"
#include "actions/kydeletelayoutaction.h"
#include "actions/kydeletestyleaction.h"
#include "actions/kyexitaction.h"
#include "actions/kyexportaction.h"
#include "actions/kyfourviewsaction.h"
#include "actions/kyframecameraaction.h"
#include "actions/kyfrontviewaction.h"
#include "actions/kyhelppaneaction.h"
#include "actions/kyhiddenlinestyleaction.h"
#include "actions/kyimportaction.h"
#include "actions/kyleftviewaction.h"
#include "actions/kylimitsoffaction.h"
#include "actions/kylimitsonaction.h"
#include "actions/kylitwireframestyleaction.h"
#include "actions/kylockmorphsaction.h"
#include "actions/kylocknodeaction.h"
#include "actions/kylocktransformsaction.h"
#include "actions/kylpcategoryviewaction.h"
#include "actions/kylpcontentsearchaction.h"
#include "actions/kylpdeleteselectedaction.h"
#include "actions/kylpfolderlistaction.h"
#include "actions/kylpfoldertreeaction.h"
#include "actions/kylplargeiconaction.h"
#include "actions/kylpshowfiletooltipaction.h"
#include "actions/kylpsmalliconaction.h"
#include "actions/kymaterialpicktoolaction.h"
#include "actions/kymemorizefigureaction.h"
#include "actions/kymemorizefiguremorphsaction.h"
#include "actions/kymemorizefigureposeaction.h"
#include "actions/kymemorizeselecteditemsaction.h"
#include "actions/kymemorizetransformsaction.h"
#include "actions/kymergeaction.h"
#include "actions/kymovetoflooraction.h"
#include "actions/kynewaction.h"
#include "actions/kynewcameraaction.h"
#include "actions/kynewdistantlightaction.h"
#include "actions/kynewnodeaction.h"
#include "actions/kynewpointlightaction.h"
#include "actions/kynewspotlightaction.h"
#include "actions/kynexttoolaction.h"
#include "actions/kyopenaction.h"
#include "actions/kypasteaction.h"
#include "actions/kyperspectiveviewaction.h"
#include "actions/kypicktoolaction.h"
#include "actions/kypointataction.h"
#include "actions/kypreferencesaction.h"
#include "actions/kyprevioustoolaction.h"
#include "actions/kyredoaction.h"
#include "actions/kyrefreshimagesaction.h"
#include "actions/kyrenderaction.h"
#include "actions/kyrenderpaneaction.h"
#include "actions/kyrendersettingsaction.h"
#include "actions/kyresetcameraaction.h"
#include "actions/kyrestorefigureaction.h"
#include "actions/kyrestorefiguremorphsaction.h"
#include "actions/kyrestorefigureposeaction.h"
#include "actions/kyrestoreselecteditemsaction.h"
#include "actions/kyrestoretransformsaction.h"
#include "actions/kyrightviewaction.h"
#include "actions/kyrotatetoolaction.h"
#include "actions/kysaveaction.h"
#include "actions/kysaveassceneaction.h"
#include "actions/kysavelastrenderaction.h"
#include "actions/kysavelayoutaction.h"
#include "actions/kysavestyleaction.h"
#include "actions/kyscaletoolaction.h"
#include "actions/kyscenepaneaction.h"
#include "actions/kyselectlayoutaction.h"
#include "actions/kyselectstyleaction.h"
#include "actions/kyshaderpaneaction.h"
#include "actions/kysidebysideaction.h"
#include "actions/kysingleviewaction.h"
#include "actions/kysmoothshadedstyleaction.h"
#include "actions/kysolidboxstyleaction.h"
#include "actions/kyspcloseallaction.h"
#include "actions/kyspexpandallaction.h"
#include "actions/kysphidelistaction.h"
#include "actions/kysplistonsideaction.h"
#include "actions/kysplistontopaction.h"
#include "actions/kyspnosortaction.h"
#include "actions/kyspsortascendaction.h"
#include "actions/kyspsortdescendaction.h"
#include "actions/kysymmetryaction.h"
#include "actions/kytexturedstyleaction.h"
#include "actions/kytimepaneaction.h"
#include "actions/kytopandbottomaction.h"
#include "actions/kytopviewaction.h"
#include "actions/kytranslatetoolaction.h"
#include "actions/kyundoaction.h"
#include "actions/kyunlockmorphsaction.h"
#include "actions/kyunlocknodeaction.h"
#include "actions/kyunlocktransformsaction.h"
#include "actions/kyviewpaneaction.h"
#include "actions/kywireboxstyleaction.h"
#include "actions/kywireframestyleaction.h"
#include "actions/kywireshadedstyleaction.h"
#include "actions/kywiretexturedstyleaction.h"
#include "actions/kyzerofigureaction.h"
#include "actions/kyzerofiguremorphsaction.h"
#include "actions/kyzerofigureposeaction.h"
#include "actions/kyzeroselecteditemsaction.h"
#include "actions/kyzerotransformsaction.h"
#include "base/kyfileiosettings.h"
#include "content/kylibrarypane.h"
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
#include "interface/kycirranepane.h"
#include "interface/kycamerapane.h"
#include "interface/kycolorpropertywgt.h"
#include "interface/kyenumpropertywgt.h"
#include "interface/kyfloatpropertywgt.h"
#include "interface/kyhierarchypane.h"
#include "interface/kyimagepropertywgt.h"
#include "interface/kyhelppane.h"
#include "interface/kyintpropertywgt.h"
#include "interface/kynodepropertywgt.h"
#include "interface/kynumericnodepropertywgt.h"
#include "interface/kypanesettings.h"
#include "interface/kyrendersettingspane.h"
#include "interface/kyshaderpane.h"
#include "interface/kyskeletonpropertywgt.h"
#include "interface/kytimepane.h"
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
// The identifier constant has to stay above this line. Swapped, the factory would be built from a
// constant whose initialiser had not run yet. The text matters just as much: a malformed one
// parses to the zero identifier, which KyCoreFactories::addClassFactory leaves out of its
// identifier map, so the class could still be found by name or by index but not by identifier, and
// no warning is given there.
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

// 52
const KyTClassFactory<KyNodePropertyWgt> kyCoreFactoryNodePropertyWgt(KyGUID::fromCString("23441977-1505-4718-87F1-6F88E337E661"));

// 53
const KyTClassFactory<KySkeletonPropertyWgt> kyCoreFactorySkeletonPropertyWgt(KyGUID::fromCString("31AF9A4A-510A-49b4-8694-258A772FC607"));

// 54
const KyTClassFactory<KyImagePropertyWgt> kyCoreFactoryImagePropertyWgt(KyGUID::fromCString("500F8209-924A-4993-A8A4-0BEEF34276C1"));

// 55
const KyTClassFactory<KyNumericNodePropertyWgt> kyCoreFactoryNumericNodePropertyWgt(KyGUID::fromCString("F1C1C375-CD5D-4a9a-9F83-3E25B8100B7A"));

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
// KyCoreFactories::addClassFactory appends in call order and getClassFactory counts from 0, so
// position 68 is read with index 67. An entry put in above this one moves it and those after it up
// by one, which matters to code that walks the list or depends on which class comes first. Lookups
// by name or identifier go through maps and are not affected by such a shift as long as the names
// and identifiers stay distinct.
const KyVertexMapFactory kyCoreFactoryVertexMap(kyCoreFactoryVertexMapId);

// 69
const KyERCLinkFactory kyCoreFactoryERCLink(49);

// 70
const KyGUID kyCoreFactoryArgumentListId = KyGUID::fromCString("595902D9-1C7C-40b5-BB94-20661CB16E22");
// The native file reader finds classes by identifier, so this text is part of the stored format:
// with another value, objects saved under the present one would no longer lead to this factory. It
// must also differ from the other entries' identifiers. The identifier map keeps the first factory
// it is given, so if a later entry reused this text, a lookup would go on returning this factory,
// and the later one could be reached only by name or by index.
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

// 95
const KyTClassFactory<KyDeleteAction> kyCoreFactoryDeleteAction(KyGUID::fromCString("AE40487E-B59F-4555-AC92-E1758B0739A5"));

// 96
const KyTClassFactory<KyDeleteAllLightsAction> kyCoreFactoryDeleteAllLightsAction(KyGUID::fromCString("7D82F3DC-34F9-482d-9111-420319A5DE5E"));

// 97
const KyTClassFactory<KyDeleteAllCamerasAction> kyCoreFactoryDeleteAllCamerasAction(KyGUID::fromCString("231EBAA9-29F1-4c0e-B23B-6BDF3EFF05B6"));

// 98
const KyTClassFactory<KyBackdropAction> kyCoreFactoryBackdropAction(KyGUID::fromCString("25E13D6C-CAB1-4030-B3CC-A66A33B7C525"));

// 99
const KyTClassFactory<KyAudioAction> kyCoreFactoryAudioAction(KyGUID::fromCString("86960EB9-507F-41fb-9788-4D68740784E6"));

// 100
const KyTClassFactory<KyPreferencesAction> kyCoreFactoryPreferencesAction(KyGUID::fromCString("C39C868C-1D46-4aa6-80A4-5BB9A6565181"));

// 101
const KyTClassFactory<KyCustomizeAction> kyCoreFactoryCustomizeAction(KyGUID::fromCString("99F16112-7BAD-4cd9-B11F-B1F0B89FD0B9"));

// 102
const KyTClassFactory<KySelectLayoutAction> kyCoreFactorySelectLayoutAction(KyGUID::fromCString("D166B19C-4971-4a13-86AA-BB2919235687"));

// 103
const KyTClassFactory<KySaveLayoutAction> kyCoreFactorySaveLayoutAction(KyGUID::fromCString("2B0DA70E-EC88-48e4-A189-8D87484E558A"));

// 104
const KyTClassFactory<KyDeleteLayoutAction> kyCoreFactoryDeleteLayoutAction(KyGUID::fromCString("BE3A76CE-100C-4162-8B71-A53D835D7821"));

// 105
const KyTClassFactory<KySelectStyleAction> kyCoreFactorySelectStyleAction(KyGUID::fromCString("D3AD4813-2F60-459d-AF3F-23B29204C83C"));

// 106
const KyTClassFactory<KySaveStyleAction> kyCoreFactorySaveStyleAction(KyGUID::fromCString("7F337707-C487-4d55-B659-24DE6E931C96"));

// 107
const KyTClassFactory<KyDeleteStyleAction> kyCoreFactoryDeleteStyleAction(KyGUID::fromCString("28526FA4-D530-4050-B950-F0A0C11F8610"));

// 108
const KyTClassFactory<KyCustomColorsAction> kyCoreFactoryCustomColorsAction(KyGUID::fromCString("2BF0537B-2F2F-4a79-A688-5EF35349A92A"));

// 109
const KyTClassFactory<KyRenderSettingsAction> kyCoreFactoryRenderSettingsAction(KyGUID::fromCString("D2AB1058-155C-4d22-8034-C0D6A4CD5EF7"));

// 110
const KyTClassFactory<KyRenderAction> kyCoreFactoryRenderAction(KyGUID::fromCString("D490DD92-58EA-42bb-95F0-3DAC4B1C9AEB"));

// 111
const KyTClassFactory<KySaveLastRenderAction> kyCoreFactorySaveLastRenderAction(KyGUID::fromCString("005EC3C2-0514-4020-B67E-196604038B02"));

// 112
const KyTClassFactory<KySingleViewAction> kyCoreFactorySingleViewAction(KyGUID::fromCString("F8345A7F-9CC3-4b4f-9BEA-4D148256F606"));

// 113
const KyTClassFactory<KySideBySideAction> kyCoreFactorySideBySideAction(KyGUID::fromCString("1CF78AA2-701F-4c16-9BEE-0C658A6AA324"));

// 114
const KyTClassFactory<KyTopAndBottomAction> kyCoreFactoryTopAndBottomAction(KyGUID::fromCString("39634925-EA0B-4b80-9BFA-5BFF49BDFB0A"));

// 115
const KyTClassFactory<KyFourViewsAction> kyCoreFactoryFourViewsAction(KyGUID::fromCString("64E705FC-BBD9-41fa-A6BE-BC1C969AA1F9"));

// 116
const KyTClassFactory<Ky2Right1LeftAction> kyCoreFactory2Right1LeftAction(KyGUID::fromCString("B3F15EFF-638B-4dee-9539-1E5D79CA67AE"));

// 117
const KyTClassFactory<Ky2Top1BottomAction> kyCoreFactory2Top1BottomAction(KyGUID::fromCString("D851D04B-CD22-4878-A893-B4F6BEDDB771"));

// 118
const KyTClassFactory<Ky2Left1RightAction> kyCoreFactory2Left1RightAction(KyGUID::fromCString("259668FE-3571-4b2f-8309-28211D76964B"));

// 119
const KyTClassFactory<Ky2Bottom1TopAction> kyCoreFactory2Bottom1TopAction(KyGUID::fromCString("913713F9-CE7A-4388-AF72-5F1D5CB038F1"));

// 120
const KyTClassFactory<Ky3Right1LeftAction> kyCoreFactory3Right1LeftAction(KyGUID::fromCString("EBB1F26F-C573-4c9c-A276-1D3D51713A87"));

// 121
const KyTClassFactory<Ky3Top1BottomAction> kyCoreFactory3Top1BottomAction(KyGUID::fromCString("98F6DE77-A6B8-4cb6-8952-6ACA11007ADC"));

// 122
const KyTClassFactory<Ky3Left1RightAction> kyCoreFactory3Left1RightAction(KyGUID::fromCString("A6CDDE38-5AF6-4a28-9031-0DE22F02BD40"));

// 123
const KyTClassFactory<Ky3Bottom1TopAction> kyCoreFactory3Bottom1TopAction(KyGUID::fromCString("EF9EB5CF-6872-4a18-90C3-A3D682303000"));

// 124
const KyTClassFactory<KyNewCameraAction> kyCoreFactoryNewCameraAction(KyGUID::fromCString("CB22E64D-03E1-495c-AF9B-481BF44EFA72"));

// 125
const KyTClassFactory<KyNewPointLightAction> kyCoreFactoryNewPointLightAction(KyGUID::fromCString("1ABBAA0F-92EE-41b3-AC2A-938B887EA379"));

// 126
const KyTClassFactory<KyNewDistantLightAction> kyCoreFactoryNewDistantLightAction(KyGUID::fromCString("B7D8FD61-12CC-44b4-849C-32CA39B3BF34"));

// 127
const KyTClassFactory<KyNewSpotlightAction> kyCoreFactoryNewSpotlightAction(KyGUID::fromCString("BBB7DB5F-0C57-4126-8F15-CEEF89851AB4"));

// 128
const KyTClassFactory<KyNewNodeAction> kyCoreFactoryNewNodeAction(KyGUID::fromCString("1746217D-51C9-437e-9BA8-98EE53DD37E1"));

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

// 141
const KyTClassFactory<KyAlwaysOnTopAction> kyCoreFactoryAlwaysOnTopAction(KyGUID::fromCString("55ABEEC2-2FC7-4175-901A-E4655E99DCBC"));

// 142
const KyTClassFactory<KyFrameCameraAction> kyCoreFactoryFrameCameraAction(KyGUID::fromCString("7813A932-C0A5-4de5-8C11-325A79621C4D"));

// 143
const KyTClassFactory<KyAimCameraAction> kyCoreFactoryAimCameraAction(KyGUID::fromCString("54B700C6-9C1A-4fe4-9D57-3FFC5CDEAB73"));

// 144
const KyTClassFactory<KyResetCameraAction> kyCoreFactoryResetCameraAction(KyGUID::fromCString("8374348E-6EE8-43af-8D91-3274F0193600"));


// 145
const KyTClassFactory<KyMemorizeFigureAction> kyCoreFactoryMemorizeFigureAction(KyGUID::fromCString("1EA0CE83-FA9B-47c3-BC29-B50AD2F3E9C3"));

// 146
const KyTClassFactory<KyMemorizeFigurePoseAction> kyCoreFactoryMemorizeFigurePoseAction(KyGUID::fromCString("C7F049C2-5A6A-4be2-AB73-05EE5ED43536"));

// 147
const KyTClassFactory<KyMemorizeFigureMorphsAction> kyCoreFactoryMemorizeFigureMorphsAction(KyGUID::fromCString("8B9DEAF7-E94C-44a3-9304-B4A0F4BC2916"));

// 148
const KyTClassFactory<KyMemorizeSelectedItemsAction> kyCoreFactoryMemorizeSelectedItemsAction(KyGUID::fromCString("CB2A2149-0050-4d35-B4A7-E0B446477D05"));

// 149
const KyTClassFactory<KyMemorizeTransformsAction> kyCoreFactoryMemorizeTransformsAction(KyGUID::fromCString("DB588CF9-3654-4408-AD94-76005994B619"));

// 150
const KyTClassFactory<KyRestoreFigureAction> kyCoreFactoryRestoreFigureAction(KyGUID::fromCString("6F7AA9BC-1262-4f9f-817C-C33253736AA4"));

// 151
const KyTClassFactory<KyRestoreFigurePoseAction> kyCoreFactoryRestoreFigurePoseAction(KyGUID::fromCString("7E5CEB13-FC44-4281-8404-710C837C7FCB"));

// 152
const KyTClassFactory<KyRestoreFigureMorphsAction> kyCoreFactoryRestoreFigureMorphsAction(KyGUID::fromCString("7BD4D376-959B-479c-B00B-B5AFB2CBD222"));

// 153
const KyTClassFactory<KyRestoreSelectedItemsAction> kyCoreFactoryRestoreSelectedItemsAction(KyGUID::fromCString("43BD820D-3837-464a-931D-6C0C13A62539"));

// 154
const KyTClassFactory<KyRestoreTransformsAction> kyCoreFactoryRestoreTransformsAction(KyGUID::fromCString("27F79E04-56F2-4f26-9E22-545F60F4B290"));

// 155
const KyTClassFactory<KyZeroFigureAction> kyCoreFactoryZeroFigureAction(KyGUID::fromCString("F45995DD-C891-4694-8528-322348C6C503"));

// 156
const KyTClassFactory<KyZeroFigurePoseAction> kyCoreFactoryZeroFigurePoseAction(KyGUID::fromCString("63CAD035-87D9-4647-9030-BD8D9C2BE151"));

// 157
const KyTClassFactory<KyZeroFigureMorphsAction> kyCoreFactoryZeroFigureMorphsAction(KyGUID::fromCString("22152E99-4DBF-4a4d-AC73-D33D89EC262F"));

// 158
const KyTClassFactory<KyZeroSelectedItemsAction> kyCoreFactoryZeroSelectedItemsAction(KyGUID::fromCString("39F9E6DA-58B9-4e7f-AFDF-66912109A9E5"));

// 159
const KyTClassFactory<KyZeroTransformsAction> kyCoreFactoryZeroTransformsAction(KyGUID::fromCString("686CA6D5-D1EA-4519-85BD-A7DE6B60306B"));

// 160
const KyTClassFactory<KyClearKeysFigureAction> kyCoreFactoryClearKeysFigureAction(KyGUID::fromCString("65833B24-E83A-4c7a-9283-93FFAECF015E"));

// 161
const KyTClassFactory<KyClearKeysFigurePoseAction> kyCoreFactoryClearKeysFigurePoseAction(KyGUID::fromCString("A161DC4C-4E70-4527-94D0-6E2A25F44EA1"));

// 162
const KyTClassFactory<KyClearKeysFigureMorphsAction> kyCoreFactoryClearKeysFigureMorphsAction(KyGUID::fromCString("C5252213-8699-4819-AD89-32F69DD6C2E9"));

// 163
const KyTClassFactory<KyClearKeysSelectedItemsAction> kyCoreFactoryClearKeysSelectedItemsAction(KyGUID::fromCString("97B39050-D1C1-4b1a-8A0D-96FF078FF6D7"));

// 164
const KyTClassFactory<KyClearKeysTransformsAction> kyCoreFactoryClearKeysTransformsAction(KyGUID::fromCString("68C24A1E-2689-4dc5-9CF4-A46905D7B607"));

// 165
const KyTClassFactory<KySymmetryAction> kyCoreFactorySymmetryAction(KyGUID::fromCString("ECFC60FC-1B0B-489d-897E-3A151DBF42BF"));

// 166
const KyTClassFactory<KyMoveToFloorAction> kyCoreFactoryMoveToFloorAction(KyGUID::fromCString("BFCD6F57-813B-4a3e-9B30-75C4E424F201"));

// 167
const KyTClassFactory<KyLockNodeAction> kyCoreFactoryLockNodeAction(KyGUID::fromCString("4CA9B104-2949-4fef-8022-460F987EACB9"));

// 168
const KyTClassFactory<KyUnlockNodeAction> kyCoreFactoryUnlockNodeAction(KyGUID::fromCString("90481041-89D8-41e2-83D4-A23109C0D994"));

// 169
const KyTClassFactory<KyLockMorphsAction> kyCoreFactoryLockMorphsAction(KyGUID::fromCString("79A04957-F0DF-4ff2-857B-C2D87D5D7641"));

// 170
const KyTClassFactory<KyUnlockMorphsAction> kyCoreFactoryUnlockMorphsAction(KyGUID::fromCString("1E96608B-A5F4-49b3-99A4-510AD6BE63EB"));

// 171
const KyTClassFactory<KyLockTransformsAction> kyCoreFactoryLockTransformsAction(KyGUID::fromCString("494764BC-218B-4b6f-97B2-B4C1ED6E4445"));

// 172
const KyTClassFactory<KyUnlockTransformsAction> kyCoreFactoryUnlockTransformsAction(KyGUID::fromCString("2B2F890C-38FB-4db3-ADD7-D73772B54750"));

// 173
const KyTClassFactory<KyLimitsOnAction> kyCoreFactoryLimitsOnAction(KyGUID::fromCString("359C6EB6-133E-4fc7-8AA0-F3774A0357A8"));

// 174
const KyTClassFactory<KyLimitsOffAction> kyCoreFactoryLimitsOffAction(KyGUID::fromCString("3BE0FA7C-D4B3-4741-9C73-8A7E65A24E6C"));

// 175
const KyTClassFactory<KyPerspectiveViewAction> kyCoreFactoryPerspectiveViewAction(KyGUID::fromCString("297C0F02-69F4-4afb-AE75-B9BBCB073158"));

// 176
const KyTClassFactory<KyFrontViewAction> kyCoreFactoryFrontViewAction(KyGUID::fromCString("285C03EA-BE39-458f-934F-9EAA6C2FA8FC"));

// 177
const KyTClassFactory<KyBackViewAction> kyCoreFactoryBackViewAction(KyGUID::fromCString("EBE669E8-F089-40cf-8534-23CAE3E38921"));

// 178
const KyTClassFactory<KyLeftViewAction> kyCoreFactoryLeftViewAction(KyGUID::fromCString("1024AA45-1931-444b-A63D-433513531C8E"));

// 179
const KyTClassFactory<KyRightViewAction> kyCoreFactoryRightViewAction(KyGUID::fromCString("007F47B4-BB67-4c9b-94C8-3DFFDB9C26A4"));

// 180
const KyTClassFactory<KyTopViewAction> kyCoreFactoryTopViewAction(KyGUID::fromCString("36517CAF-450B-49e6-B2AA-F76CE9F52D63"));

// 181
const KyTClassFactory<KyBottomViewAction> kyCoreFactoryBottomViewAction(KyGUID::fromCString("84C428FA-1F0E-4d88-BF41-3BEF789C0E70"));

// 182
const KyTClassFactory<KyNextToolAction> kyCoreFactoryNextToolAction(KyGUID::fromCString("7170C510-EB86-4266-93CF-B26AE11EF0E6"));

// 183
const KyTClassFactory<KyPreviousToolAction> kyCoreFactoryPreviousToolAction(KyGUID::fromCString("6BF496C5-5C6F-4be1-8F0E-93CDAB109DF8"));

// 184
const KyTClassFactory<KyPickToolAction> kyCoreFactoryPickToolAction(KyGUID::fromCString("E7EE15EC-E7EE-4826-BBC2-F4CA86DDD819"));

// 185
const KyTClassFactory<KyRotateToolAction> kyCoreFactoryRotateToolAction(KyGUID::fromCString("27681CC0-FE56-4f1f-BDD8-2DED3161646A"));

// 186
const KyTClassFactory<KyTranslateToolAction> kyCoreFactoryTranslateToolAction(KyGUID::fromCString("60F651F6-3807-4518-8BB3-B12397516C33"));

// 187
const KyTClassFactory<KyScaleToolAction> kyCoreFactoryScaleToolAction(KyGUID::fromCString("7E813CAA-CDBC-46f9-8071-98030B24F92B"));

// 188
const KyTClassFactory<KyMaterialPickToolAction> kyCoreFactoryMaterialPickToolAction(KyGUID::fromCString("B0AA76B3-30FB-451c-8B45-4F571B490AFF"));

// 189
const KyTClassFactory<KyPointAtAction> kyCoreFactoryPointAtAction(KyGUID::fromCString("1535D78D-FCC4-4165-A1A7-0A2DE1FFDEC6"));

// 190
const KyTClassFactory<KyCopyAction> kyCoreFactoryCopyAction(KyGUID::fromCString("844F5931-3ECD-4907-BAD1-D3483DA98B3F"));

// 191
const KyTClassFactory<KyPasteAction> kyCoreFactoryPasteAction(KyGUID::fromCString("37CBB2F5-8129-4c3b-A737-C173DDA27003"));

// 192
const KyTClassFactory<KyWhatsThisAction> kyCoreFactoryWhatsThisAction(KyGUID::fromCString("1C25D55B-8294-45fb-9B61-9573B3C7CF67"));


// 193
const KyTClassFactory<KyRefreshImagesAction> kyCoreFactoryRefreshImagesAction(KyGUID::fromCString("A9EC95DF-47F8-4741-9689-5FE948B9FF99"));

// 194
const KyTClassFactory<KyAutoRefreshImagesAction> kyCoreFactoryAutoRefreshImagesAction(KyGUID::fromCString("3C55160F-72FD-475c-9317-632E5734AC43"));

// 195
const KyTClassFactory<KySkipToPlayrangeStartAction> kyCoreFactorySkipToPlayrangeStartAction(KyGUID::fromCString("9C563608-ADC2-4b9e-BE1D-063C738B88F1"));

// 196
const KyTClassFactory<KySkipToPrevKeyAction> kyCoreFactorySkipToPrevKeyAction(KyGUID::fromCString("97A7C739-A645-45d7-95DE-AB4D767E55C6"));

// 197
const KyTClassFactory<KyPrevFrameAction> kyCoreFactoryPrevFrameAction(KyGUID::fromCString("50EFDE5A-7D66-4645-BF9C-6453CCD19331"));

// 198
const KyTClassFactory<KyPlayToggleAction> kyCoreFactoryPlayToggleAction(KyGUID::fromCString("25B39017-917F-467f-9D21-E20C034345C3"));

// 199
const KyTClassFactory<KyNextFrameAction> kyCoreFactoryNextFrameAction(KyGUID::fromCString("1F6DC90A-4F55-4ab1-955A-D67B6BC766BB"));

// 200
const KyTClassFactory<KySkipToNextKeyAction> kyCoreFactorySkipToNextKeyAction(KyGUID::fromCString("70B3D1C1-9344-4088-B00C-DEAE109C3553"));

// 201
const KyTClassFactory<KySkipToPlayrangeEndAction> kyCoreFactorySkipToPlayrangeEndAction(KyGUID::fromCString("61F27BFB-5609-4215-AF5E-CE6DEB903B3F"));

// 202
const KyTClassFactory<KyAddKeysAction> kyCoreFactoryAddKeysAction(KyGUID::fromCString("008034D9-E004-40fb-A549-B266C9BCEAD6"));

// 203
const KyTClassFactory<KyDeleteKeysAction> kyCoreFactoryDeleteKeysAction(KyGUID::fromCString("F9EEA9F5-D40F-48d8-B2A2-D8F3A554BC15"));

// 204
const KyTClassFactory<KyLoopToggleAction> kyCoreFactoryLoopToggleAction(KyGUID::fromCString("DA29B634-C130-4417-A90A-603F4631B283"));

// 205
const KyTClassFactory<KyTimePaneAdvancedViewAction> kyCoreFactoryTimePaneAdvancedViewAction(KyGUID::fromCString("90E7A606-8B88-4ada-9923-C8D51E1B986A"));

// 206
const KyTClassFactory<KyShaderPaneAction> kyCoreFactoryShaderPaneAction(KyGUID::fromCString("82ED1CD1-C63E-424b-82B2-AA1B15C7C9A2"));

// 207
const KyTClassFactory<KyContentPaneAction> kyCoreFactoryContentPaneAction(KyGUID::fromCString("EE8E493B-326F-46b9-B5E4-10E9D136B16C"));

// 208
const KyTClassFactory<KyViewPaneAction> kyCoreFactoryViewPaneAction(KyGUID::fromCString("B2A2CCE5-2AD4-491e-A161-D6D31F3ABCA7"));

// 209
const KyTClassFactory<KyScenePaneAction> kyCoreFactoryScenePaneAction(KyGUID::fromCString("1828D826-3D8E-47c8-8D98-DD93BB71000F"));

// 210
const KyTClassFactory<KyTimePaneAction> kyCoreFactoryTimePaneAction(KyGUID::fromCString("2BE062ED-A393-4e67-93B9-CD988788F577"));

// 211
const KyTClassFactory<KyCirranePaneAction> kyCoreFactoryCirranePaneAction(KyGUID::fromCString("BAFB6723-47E0-4af8-A071-0676DADA6324"));

// 212
const KyTClassFactory<KyHelpPaneAction> kyCoreFactoryHelpPaneAction(KyGUID::fromCString("C787E158-830A-46ae-BE15-87E9105B7A2A"));

// 213
const KyTClassFactory<KyRenderPaneAction> kyCoreFactoryRenderPaneAction(KyGUID::fromCString("3BF54125-3920-4856-B2AA-190C791D077B"));

// 214
const KyTClassFactory<KyHPInvertSelectionAction> kyCoreFactoryHPInvertSelectionAction(KyGUID::fromCString("D4CB6088-3767-44a6-8796-2A65B70FDDE4"));

// 215
const KyTClassFactory<KyHPShowFiguresAction> kyCoreFactoryHPShowFiguresAction(KyGUID::fromCString("D5B4A362-3EBF-4998-8193-8A73A64BE83A"));

// 216
const KyTClassFactory<KyHPShowObjectsAction> kyCoreFactoryHPShowObjectsAction(KyGUID::fromCString("7C6DF308-01A8-4473-82DA-131998CA86F2"));

// 217
const KyTClassFactory<KyHPShowLightsAction> kyCoreFactoryHPShowLightsAction(KyGUID::fromCString("EBBF304E-8374-46bf-B364-A9FD8C995DF0"));

// 218
const KyTClassFactory<KyHPShowCamerasAction> kyCoreFactoryHPShowCamerasAction(KyGUID::fromCString("1BC55022-3EBF-489b-9C63-10F3E0F5520E"));

// 219
const KyTClassFactory<KyHPShowWarpFieldsAction> kyCoreFactoryHPShowWarpFieldsAction(KyGUID::fromCString("8DF4759C-C5A1-48f7-A680-366A653884EF"));

// 220
const KyTClassFactory<KyHPShowHiddenAction> kyCoreFactoryHPShowHiddenAction(KyGUID::fromCString("B80100BF-4BA3-4dea-99E8-D04134FA7D1F"));

// 221
const KyTClassFactory<KyHPNoSortAction> kyCoreFactoryHPNoSortAction(KyGUID::fromCString("C8BB5F0F-492D-4fad-8F0D-EC9885405592"));

// 222
const KyTClassFactory<KyHPSortAscendAction> kyCoreFactoryHPSortAscendAction(KyGUID::fromCString("EF3D3F69-1292-4a5d-8871-E5DFDB50A0E1"));

// 223
const KyTClassFactory<KyHPSortDescendAction> kyCoreFactoryHPSortDescendAction(KyGUID::fromCString("EC85DFC9-CFD1-4e31-B8E2-9F621860242F"));

// 224
const KyTClassFactory<KyHPExpandAllAction> kyCoreFactoryHPExpandAllAction(KyGUID::fromCString("8B44AFF5-F7E8-4ee4-A619-C316AF8850A8"));

// 225
const KyTClassFactory<KyHPExpandSelectedAction> kyCoreFactoryHPExpandSelectedAction(KyGUID::fromCString("9C34A0D7-06A8-4686-ADE8-28166F9E5173"));

// 226
const KyTClassFactory<KyHPCloseAllAction> kyCoreFactoryHPCloseAllAction(KyGUID::fromCString("04F46E4A-AE6D-4f1f-A21B-9BD6AA2D8601"));

// 227
const KyTClassFactory<KyHPCloseSelectedAction> kyCoreFactoryHPCloseSelectedAction(KyGUID::fromCString("97F4545A-9B10-4eb4-977A-E1250BC5727E"));

// 228
const KyTClassFactory<KyHPTogglePIPAction> kyCoreFactoryHPTogglePIPAction(KyGUID::fromCString("88922216-B824-471e-913B-E8E1680E02AD"));

// 229
const KyTClassFactory<KyHPSelectAllAction> kyCoreFactoryHPSelectAllAction(KyGUID::fromCString("D0145DEF-C90E-475e-9137-AFA67C7CA4A9"));

// 230
const KyTClassFactory<KyHPSelectCamerasAction> kyCoreFactoryHPSelectCamerasAction(KyGUID::fromCString("E9CACC0F-2F68-4ed1-81D3-7A6CDA228FE0"));

// 231
const KyTClassFactory<KyHPSelectFiguresAction> kyCoreFactoryHPSelectFiguresAction(KyGUID::fromCString("20AB2ACF-497E-4df7-BD13-3418720D93EB"));

// 232
const KyTClassFactory<KyHPSelectObjectsAction> kyCoreFactoryHPSelectObjectsAction(KyGUID::fromCString("8D69BBDA-227D-4f28-8712-D49BAF4FAC51"));

// 233
const KyTClassFactory<KyHPSelectLightsAction> kyCoreFactoryHPSelectLightsAction(KyGUID::fromCString("EA73C60A-B262-462a-A4AC-DC3D38BCB1AB"));

// 234
const KyTClassFactory<KyHPSelectWarpFieldsAction> kyCoreFactoryHPSelectWarpFieldsAction(KyGUID::fromCString("C305947F-5953-4b7d-BE69-BD41E30E9036"));

// 235
const KyTClassFactory<KyLPFolderListAction> kyCoreFactoryLPFolderListAction(KyGUID::fromCString("D8A07EA7-A2CF-4cc1-BB0B-DF0F306EE242"));

// 236
const KyTClassFactory<KyLPFolderTreeAction> kyCoreFactoryLPFolderTreeAction(KyGUID::fromCString("92A1670C-03AF-4fb4-8373-6F891A0489C3"));

// 237
const KyTClassFactory<KyLPCategoryViewAction> kyCoreFactoryLPCategoryViewAction(KyGUID::fromCString("3ADF11A6-F5A3-4127-A7CF-E09A4FFCE003"));

// 238
const KyTClassFactory<KyLPLargeIconAction> kyCoreFactoryLPLargeIconAction(KyGUID::fromCString("F142291A-38EA-4a9d-B0C5-8629BDE8CD0A"));

// 239
const KyTClassFactory<KyLPSmallIconAction> kyCoreFactoryLPSmallIconAction(KyGUID::fromCString("E517FCCA-175D-4b78-8D3C-4E8EAACAC486"));

// 240
const KyTClassFactory<KyLPDeleteSelectedAction> kyCoreFactoryLPDeleteSelectedAction(KyGUID::fromCString("C122A362-5160-4f07-9118-B3C148C09E07"));

// 241
const KyTClassFactory<KyLPContentSearchAction> kyCoreFactoryLPContentSearchAction(KyGUID::fromCString("6A612310-0647-459b-BC74-5B70925FEB94"));

// 242
const KyTClassFactory<KyLPShowFileTooltipAction> kyCoreFactoryLPShowFileTooltipAction(KyGUID::fromCString("99ACA37C-A26B-4497-88B9-F0CE6CD9115D"));

// 243
const KyTClassFactory<KySPHideListAction> kyCoreFactorySPHideListAction(KyGUID::fromCString("0772C5A1-C0B8-439c-992C-CA740C5F87BC"));

// 244
const KyTClassFactory<KySPListOnSideAction> kyCoreFactorySPListOnSideAction(KyGUID::fromCString("2790AEB8-6B5B-4fa1-AC0C-98D5134556EF"));

// 245
const KyTClassFactory<KySPListOnTopAction> kyCoreFactorySPListOnTopAction(KyGUID::fromCString("7915F7E0-2543-407a-82D9-5556BD30BC5C"));

// 246
const KyTClassFactory<KySPNoSortAction> kyCoreFactorySPNoSortAction(KyGUID::fromCString("BCBAADA6-89F5-4170-81FF-BE53D6483A61"));

// 247
const KyTClassFactory<KySPSortAscendAction> kyCoreFactorySPSortAscendAction(KyGUID::fromCString("A6DBCC21-CC78-42a7-A01D-4AE5DCE4EE3F"));

// 248
const KyTClassFactory<KySPSortDescendAction> kyCoreFactorySPSortDescendAction(KyGUID::fromCString("AB9BE15E-DE6B-4fe0-8D73-F369BCE26564"));

// 249
const KyTClassFactory<KySPExpandAllAction> kyCoreFactorySPExpandAllAction(KyGUID::fromCString("E75C53E1-E904-409e-8364-A46D3B36CA1A"));

// 250
const KyTClassFactory<KySPCloseAllAction> kyCoreFactorySPCloseAllAction(KyGUID::fromCString("4C93E2D0-1A2D-4831-9C50-A844DBEE440C"));

// 251
const KyTClassFactory<KyWireBoxStyleAction> kyCoreFactoryWireBoxStyleAction(KyGUID::fromCString("58204C51-0659-4224-A93C-67068A954104"));

// 252
const KyTClassFactory<KySolidBoxStyleAction> kyCoreFactorySolidBoxStyleAction(KyGUID::fromCString("FEC742AF-A71A-45f5-9CB2-3A7F0AC13EB2"));

// 253
const KyTClassFactory<KyWireframeStyleAction> kyCoreFactoryWireframeStyleAction(KyGUID::fromCString("2E9C43D8-C305-4443-919B-0CA1C215BCD1"));

// 254
const KyTClassFactory<KyLitWireframeStyleAction> kyCoreFactoryLitWireframeStyleAction(KyGUID::fromCString("1995B094-08EB-4605-8D1E-B0EABA5EBF43"));

// 255
const KyTClassFactory<KyHiddenLineStyleAction> kyCoreFactoryHiddenLineStyleAction(KyGUID::fromCString("B47FF366-8E73-4bc4-AE47-6869EBD8D30C"));

// 256
const KyTClassFactory<KyWireShadedStyleAction> kyCoreFactoryWireShadedStyleAction(KyGUID::fromCString("983C21C7-3E5D-401f-8137-810B38BA4EB4"));

// 257
const KyTClassFactory<KySmoothShadedStyleAction> kyCoreFactorySmoothShadedStyleAction(KyGUID::fromCString("FADF3573-00D5-4f50-8E87-0C852DB3EDB4"));

// 258
const KyTClassFactory<KyWireTexturedStyleAction> kyCoreFactoryWireTexturedStyleAction(KyGUID::fromCString("481A0141-AE6C-4143-86D0-6B0B186B005F"));

// 259
const KyTClassFactory<KyTexturedStyleAction> kyCoreFactoryTexturedStyleAction(KyGUID::fromCString("71ECF996-1795-4a4d-904C-44F328890999"));

// 260
const KyTClassFactory<KyActivityAction0> kyCoreFactoryActivityAction0(KyGUID::fromCString("36F2C939-F6EA-4f02-AF77-5A69F0C66098"));

// 261
const KyTClassFactory<KyActivityAction1> kyCoreFactoryActivityAction1(KyGUID::fromCString("F596C417-095A-496f-8EB4-56982BF50CF3"));

// 262
const KyTClassFactory<KyActivityAction2> kyCoreFactoryActivityAction2(KyGUID::fromCString("9420F35A-86DF-4cdb-9AE9-35CFB7BF999F"));

// 263
const KyTClassFactory<KyActivityAction3> kyCoreFactoryActivityAction3(KyGUID::fromCString("6FB76C96-4629-49cd-8639-4107AC515220"));

// 264
const KyTClassFactory<KyActivityAction4> kyCoreFactoryActivityAction4(KyGUID::fromCString("AA7257FA-7EF8-4e0d-8320-6632EBC20D23"));

// 265
const KyTClassFactory<KyActivityAction5> kyCoreFactoryActivityAction5(KyGUID::fromCString("F73985FB-9798-475e-A63A-550C45367AA1"));

// 266
const KyTClassFactory<KyActivityAction6> kyCoreFactoryActivityAction6(KyGUID::fromCString("B13ABB5F-D239-490d-8F26-279685365CB2"));

// 267
const KyTClassFactory<KyActivityAction7> kyCoreFactoryActivityAction7(KyGUID::fromCString("E2024C55-1E8E-44e5-B05A-4AA084C695AD"));

// 268
const KyTClassFactory<KyActivityAction8> kyCoreFactoryActivityAction8(KyGUID::fromCString("E72C5626-0878-4d34-94B5-0E62BB377E5E"));

// 269
const KyTClassFactory<KyActivityAction9> kyCoreFactoryActivityAction9(KyGUID::fromCString("08DBB58A-6360-466d-A980-05D9553DA4F0"));

// 270
const KyTClassFactory<KyShaderPane> kyCoreFactoryShaderPane(KyGUID::fromCString("3731E0FB-5F90-4b7c-9390-ECD29703099D"));

// 271
const KyTClassFactory<KyLibraryPane> kyCoreFactoryLibraryPane(KyGUID::fromCString("DC7E906F-CF82-4c2c-BB4D-087BC8BB68B5"));

// 272
const KyTClassFactory<KyCameraPane> kyCoreFactoryCameraPane(KyGUID::fromCString("F3D42CCE-8CCB-4517-A905-45241F2F7A0D"));

// 273
const KyTClassFactory<KyHierarchyPane> kyCoreFactoryHierarchyPane(KyGUID::fromCString("1D03BCF7-D905-4dd1-9439-C3E7A360674C"));

// 274
const KyTClassFactory<KyTimePane> kyCoreFactoryTimePane(KyGUID::fromCString("DF823FC9-5F9A-4df9-85D7-14F5D56801ED"));

// 275
const KyTClassFactory<KyCirranePane> kyCoreFactoryCirranePane(KyGUID::fromCString("E22595C2-15E8-4ce0-83BF-8FE66EC36235"));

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
// Passing a named constant, as here, and passing the parsed result directly, as the next entry
// does, come to the same thing: the KyClassFactory base stores its own copy of the identifier, so
// it does not depend on the argument living on. The named form only adds a second static object,
// built before the factory and, as statics are destroyed in reverse order, outliving it at exit.
const KyTClassFactory<KyFileIOSettings> kyCoreFactoryFileIOSettings(kyCoreFactoryFileIOSettingsId);

// 302
const KyTClassFactory<KyPaneSettings> kyCoreFactoryPaneSettings(KyGUID::fromCString("14B0B381-6EC0-427c-B5DF-C5CC5CB28861"));

// 303
const KyGUID kyCoreFactoryPropertySettingsId = KyGUID::fromCString("57C48144-4BD0-42cb-9E62-02B6B064FEE5");
// Both objects are initialised while the library loads, when statics defined in other sources may
// not have been built yet. Whatever parsing the identifier and building the factory rely on must
// therefore be usable that early. The factory list meets this by being a static inside a function,
// made on the first call, and a new entry or factory class has to respect the same limit.
const KyTClassFactory<KyPropertySettings> kyCoreFactoryPropertySettings(kyCoreFactoryPropertySettingsId);

// 304
const KyGUID kyCoreFactorySimpleElementDataId = KyGUID::fromCString("B2AAE385-B4BC-4d66-8A3F-89ECFF93E8E8");
// The name under which scripts find a class comes from the factory's className(), which reads the
// meta-object, and not from the variable here. Renaming the variable thus changes no lookup, while
// renaming the class behind the meta-object does. The name map, like the identifier map, keeps the
// first factory it receives for a name, and its match is exact and case-sensitive.
const KySimpleElementDataFactory kyCoreFactorySimpleElementData(kyCoreFactorySimpleElementDataId);

// 305
const KyGUID kyCoreFactorySimpleSceneDataId = KyGUID::fromCString("70514255-DFC3-4686-8325-E4E59FB2EE48");
// Nothing in this source uses the object after it is built, and its internal linkage keeps other
// sources from naming it; they reach it through KyCoreFactories. It is therefore not dead code,
// even though no line refers to it. It can be const because createInstance is a const method and
// the list holds pointers to const factories. New built-in classes fit best after the numbered
// entries, where they leave the positions above as they are.
const KySimpleSceneDataFactory kyCoreFactorySimpleSceneData(kyCoreFactorySimpleSceneDataId);

// After the catalogue: the system's own movie writer, so movie renders work without a plug-in.
const KyTClassFactory<KyAviExporter> kyCoreFactoryAviExporter(KyGUID::fromCString("5B42CA00-1D4A-46D8-9524-37F6CDEBB4C0"));

// The command that adds existing layouts, which the catalogue lists no identifier for; no stored
// file names it by identifier.
const KyTClassFactory<KyAddLayoutAction> kyCoreFactoryAddLayoutAction(KyGUID::fromCString("4FD61A2C-3393-4069-B44C-B58EA49298B4"));

} // namespace
