// The core's built-in class factories, one static object each, defined in the order of their
// positions in the factory list. Static objects of one source are constructed in the order they are
// defined, so this file, not the order in which the linker lays out the sources, decides the list:
// lookups answer with the first match, and the managers and the scripts receive the classes in
// this order. An entry with an identifier text parses it just before its factory is made.
#include "base/kyfileiosettings.h"
#include "base/kygeomsourcefiledata.h"
#include "base/kynaturalspline.h"
#include "base/kypropertysettings.h"
#include "base/kysimpleelementdatafactory.h"
#include "base/kysimplescenedatafactory.h"
#include "base/kysourcefiledata.h"
#include "base/kytclassfactory.h"
#include "elements/kyargumentlist.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "general/kyscript.h"
#include "properties/kycomponentcontroller.h"
#include "properties/kyboolpropertyfactory.h"
#include "properties/kycolorpropertyfactory.h"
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
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"
#include "shapes/kyvertexmap.h"

namespace {

// 2
const KyTClassFactory<KyNode> kyCoreFactoryNode(816);

// 10
const KyTClassFactory<KyObject> kyCoreFactoryObject(16);

// 13
const KyTClassFactory<KyPolyMesh> kyCoreFactoryPolyMesh(1553);

// 24
const KyTClassFactory<KyPropertyLink> kyCoreFactoryPropertyLink(48);

// 25
const KyTClassFactory<KyNumericExpression> kyCoreFactoryNumericExpression(53);

// 26
const KyTClassFactory<KyComponentController> kyCoreFactoryComponentController(51);

// 27
const KyTClassFactory<KyPointAtController> kyCoreFactoryPointAtController(52);

// 40
const KyTClassFactory<KyNaturalSpline> kyCoreFactoryNaturalSpline(144);

// 42
const KyTClassFactory<KySourceFileData> kyCoreFactorySourceFileData(2838);

// 43
const KyGUID kyCoreFactoryGeomSourceFileDataId = KyGUID::fromCString("7EDA7E09-BB05-4f4e-892E-2ECE31400258");
const KyTClassFactory<KyGeomSourceFileData> kyCoreFactoryGeomSourceFileData(kyCoreFactoryGeomSourceFileDataId);

// 56
const KyTClassFactory<KyScript> kyCoreFactoryScript(128);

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
const KyTClassFactory<KyMap> kyCoreFactoryMap(1616);

// 68
const KyGUID kyCoreFactoryVertexMapId = KyGUID::fromCString("FE7391BF-F2A0-4180-AD89-908523F5E985");
const KyTClassFactory<KyVertexMap> kyCoreFactoryVertexMap(kyCoreFactoryVertexMapId);

// 69
const KyERCLinkFactory kyCoreFactoryERCLink(49);

// 70
const KyGUID kyCoreFactoryArgumentListId = KyGUID::fromCString("595902D9-1C7C-40b5-BB94-20661CB16E22");
const KyTClassFactory<KyArgumentList> kyCoreFactoryArgumentList(kyCoreFactoryArgumentListId);

// 80
const KyPropertyGroupFactory kyCoreFactoryPropertyGroup(KyGUID::fromLegacyClassID(526));

// 81
const KyPropertyGroupTreeFactory kyCoreFactoryPropertyGroupTree(KyGUID::fromLegacyClassID(527));

// 301
const KyGUID kyCoreFactoryFileIOSettingsId = KyGUID::fromCString("FE3FC7B4-DB65-48ea-9A58-A5D369D1019F");
const KyTClassFactory<KyFileIOSettings> kyCoreFactoryFileIOSettings(kyCoreFactoryFileIOSettingsId);

// 303
const KyGUID kyCoreFactoryPropertySettingsId = KyGUID::fromCString("57C48144-4BD0-42cb-9E62-02B6B064FEE5");
const KyTClassFactory<KyPropertySettings> kyCoreFactoryPropertySettings(kyCoreFactoryPropertySettingsId);

// 304
const KyGUID kyCoreFactorySimpleElementDataId = KyGUID::fromCString("B2AAE385-B4BC-4d66-8A3F-89ECFF93E8E8");
const KySimpleElementDataFactory kyCoreFactorySimpleElementData(kyCoreFactorySimpleElementDataId);

// 305
const KyGUID kyCoreFactorySimpleSceneDataId = KyGUID::fromCString("70514255-DFC3-4686-8325-E4E59FB2EE48");
const KySimpleSceneDataFactory kyCoreFactorySimpleSceneData(kyCoreFactorySimpleSceneDataId);

} // namespace
