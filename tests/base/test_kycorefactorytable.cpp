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

// One expected entry of the core's factory list. The rows are plain data: the order test compares
// them with the live list by position, name and identifier, and the chain test uses the order
// number to tell actions from everything else. The pointers refer to string literals, so a row
// owns nothing and can be built as a constant aggregate.
struct KyCoreFactoryRow
{
    // Numbering starts at 1, while factory positions start at 0 and are taken from the row's index
    // in the array. KyFloatPropertyWgt has order 47 and sits at position 46. The order test asks
    // only that the numbers rise, so a row can be left out without renumbering the others.
    int order;
    // Compared by text with the factory's own class name and also used as the key for lookups by
    // name, so its case has to match exactly.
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
        {52, "KyNodePropertyWgt", "23441977-1505-4718-87F1-6F88E337E661"},
        {53, "KySkeletonPropertyWgt", "31AF9A4A-510A-49b4-8694-258A772FC607"},
        {54, "KyImagePropertyWgt", "500F8209-924A-4993-A8A4-0BEEF34276C1"},
        {55, "KyNumericNodePropertyWgt", "F1C1C375-CD5D-4a9a-9F83-3E25B8100B7A"},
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
        {95, "KyDeleteAction", "AE40487E-B59F-4555-AC92-E1758B0739A5"},
        {96, "KyDeleteAllLightsAction", "7D82F3DC-34F9-482d-9111-420319A5DE5E"},
        {97, "KyDeleteAllCamerasAction", "231EBAA9-29F1-4c0e-B23B-6BDF3EFF05B6"},
        {98, "KyBackdropAction", "25E13D6C-CAB1-4030-B3CC-A66A33B7C525"},
        {99, "KyAudioAction", "86960EB9-507F-41fb-9788-4D68740784E6"},
        {100, "KyPreferencesAction", "C39C868C-1D46-4aa6-80A4-5BB9A6565181"},
        {101, "KyCustomizeAction", "99F16112-7BAD-4cd9-B11F-B1F0B89FD0B9"},
        {102, "KySelectLayoutAction", "D166B19C-4971-4a13-86AA-BB2919235687"},
        {103, "KySaveLayoutAction", "2B0DA70E-EC88-48e4-A189-8D87484E558A"},
        {104, "KyDeleteLayoutAction", "BE3A76CE-100C-4162-8B71-A53D835D7821"},
        {105, "KySelectStyleAction", "D3AD4813-2F60-459d-AF3F-23B29204C83C"},
        {106, "KySaveStyleAction", "7F337707-C487-4d55-B659-24DE6E931C96"},
        {107, "KyDeleteStyleAction", "28526FA4-D530-4050-B950-F0A0C11F8610"},
        {108, "KyCustomColorsAction", "2BF0537B-2F2F-4a79-A688-5EF35349A92A"},
        {109, "KyRenderSettingsAction", "D2AB1058-155C-4d22-8034-C0D6A4CD5EF7"},
        {110, "KyRenderAction", "D490DD92-58EA-42bb-95F0-3DAC4B1C9AEB"},
        {111, "KySaveLastRenderAction", "005EC3C2-0514-4020-B67E-196604038B02"},
        {112, "KySingleViewAction", "F8345A7F-9CC3-4b4f-9BEA-4D148256F606"},
        {113, "KySideBySideAction", "1CF78AA2-701F-4c16-9BEE-0C658A6AA324"},
        {114, "KyTopAndBottomAction", "39634925-EA0B-4b80-9BFA-5BFF49BDFB0A"},
        {115, "KyFourViewsAction", "64E705FC-BBD9-41fa-A6BE-BC1C969AA1F9"},
        {116, "Ky2Right1LeftAction", "B3F15EFF-638B-4dee-9539-1E5D79CA67AE"},
        {117, "Ky2Top1BottomAction", "D851D04B-CD22-4878-A893-B4F6BEDDB771"},
        {118, "Ky2Left1RightAction", "259668FE-3571-4b2f-8309-28211D76964B"},
        {119, "Ky2Bottom1TopAction", "913713F9-CE7A-4388-AF72-5F1D5CB038F1"},
        {120, "Ky3Right1LeftAction", "EBB1F26F-C573-4c9c-A276-1D3D51713A87"},
        {121, "Ky3Top1BottomAction", "98F6DE77-A6B8-4cb6-8952-6ACA11007ADC"},
        {122, "Ky3Left1RightAction", "A6CDDE38-5AF6-4a28-9031-0DE22F02BD40"},
        {123, "Ky3Bottom1TopAction", "EF9EB5CF-6872-4a18-90C3-A3D682303000"},
        {124, "KyNewCameraAction", "CB22E64D-03E1-495c-AF9B-481BF44EFA72"},
        {125, "KyNewPointLightAction", "1ABBAA0F-92EE-41b3-AC2A-938B887EA379"},
        {126, "KyNewDistantLightAction", "B7D8FD61-12CC-44b4-849C-32CA39B3BF34"},
        {127, "KyNewSpotlightAction", "BBB7DB5F-0C57-4126-8F15-CEEF89851AB4"},
        {128, "KyNewNodeAction", "1746217D-51C9-437e-9BA8-98EE53DD37E1"},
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
        {141, "KyAlwaysOnTopAction", "55ABEEC2-2FC7-4175-901A-E4655E99DCBC"},
        {142, "KyFrameCameraAction", "7813A932-C0A5-4de5-8C11-325A79621C4D"},
        {143, "KyAimCameraAction", "54B700C6-9C1A-4fe4-9D57-3FFC5CDEAB73"},
        {144, "KyResetCameraAction", "8374348E-6EE8-43af-8D91-3274F0193600"},
        {145, "KyMemorizeFigureAction", "1EA0CE83-FA9B-47c3-BC29-B50AD2F3E9C3"},
        {146, "KyMemorizeFigurePoseAction", "C7F049C2-5A6A-4be2-AB73-05EE5ED43536"},
        {147, "KyMemorizeFigureMorphsAction", "8B9DEAF7-E94C-44a3-9304-B4A0F4BC2916"},
        {148, "KyMemorizeSelectedItemsAction", "CB2A2149-0050-4d35-B4A7-E0B446477D05"},
        {149, "KyMemorizeTransformsAction", "DB588CF9-3654-4408-AD94-76005994B619"},
        {150, "KyRestoreFigureAction", "6F7AA9BC-1262-4f9f-817C-C33253736AA4"},
        {151, "KyRestoreFigurePoseAction", "7E5CEB13-FC44-4281-8404-710C837C7FCB"},
        {152, "KyRestoreFigureMorphsAction", "7BD4D376-959B-479c-B00B-B5AFB2CBD222"},
        {153, "KyRestoreSelectedItemsAction", "43BD820D-3837-464a-931D-6C0C13A62539"},
        {154, "KyRestoreTransformsAction", "27F79E04-56F2-4f26-9E22-545F60F4B290"},
        {155, "KyZeroFigureAction", "F45995DD-C891-4694-8528-322348C6C503"},
        {156, "KyZeroFigurePoseAction", "63CAD035-87D9-4647-9030-BD8D9C2BE151"},
        {157, "KyZeroFigureMorphsAction", "22152E99-4DBF-4a4d-AC73-D33D89EC262F"},
        {158, "KyZeroSelectedItemsAction", "39F9E6DA-58B9-4e7f-AFDF-66912109A9E5"},
        {159, "KyZeroTransformsAction", "686CA6D5-D1EA-4519-85BD-A7DE6B60306B"},
        {160, "KyClearKeysFigureAction", "65833B24-E83A-4c7a-9283-93FFAECF015E"},
        {161, "KyClearKeysFigurePoseAction", "A161DC4C-4E70-4527-94D0-6E2A25F44EA1"},
        {162, "KyClearKeysFigureMorphsAction", "C5252213-8699-4819-AD89-32F69DD6C2E9"},
        {163, "KyClearKeysSelectedItemsAction", "97B39050-D1C1-4b1a-8A0D-96FF078FF6D7"},
        {164, "KyClearKeysTransformsAction", "68C24A1E-2689-4dc5-9CF4-A46905D7B607"},
        {165, "KySymmetryAction", "ECFC60FC-1B0B-489d-897E-3A151DBF42BF"},
        {166, "KyMoveToFloorAction", "BFCD6F57-813B-4a3e-9B30-75C4E424F201"},
        {167, "KyLockNodeAction", "4CA9B104-2949-4fef-8022-460F987EACB9"},
        {168, "KyUnlockNodeAction", "90481041-89D8-41e2-83D4-A23109C0D994"},
        {169, "KyLockMorphsAction", "79A04957-F0DF-4ff2-857B-C2D87D5D7641"},
        {170, "KyUnlockMorphsAction", "1E96608B-A5F4-49b3-99A4-510AD6BE63EB"},
        {171, "KyLockTransformsAction", "494764BC-218B-4b6f-97B2-B4C1ED6E4445"},
        {172, "KyUnlockTransformsAction", "2B2F890C-38FB-4db3-ADD7-D73772B54750"},
        {173, "KyLimitsOnAction", "359C6EB6-133E-4fc7-8AA0-F3774A0357A8"},
        {174, "KyLimitsOffAction", "3BE0FA7C-D4B3-4741-9C73-8A7E65A24E6C"},
        {175, "KyPerspectiveViewAction", "297C0F02-69F4-4afb-AE75-B9BBCB073158"},
        {176, "KyFrontViewAction", "285C03EA-BE39-458f-934F-9EAA6C2FA8FC"},
        {177, "KyBackViewAction", "EBE669E8-F089-40cf-8534-23CAE3E38921"},
        {178, "KyLeftViewAction", "1024AA45-1931-444b-A63D-433513531C8E"},
        {179, "KyRightViewAction", "007F47B4-BB67-4c9b-94C8-3DFFDB9C26A4"},
        {180, "KyTopViewAction", "36517CAF-450B-49e6-B2AA-F76CE9F52D63"},
        {181, "KyBottomViewAction", "84C428FA-1F0E-4d88-BF41-3BEF789C0E70"},
        {182, "KyNextToolAction", "7170C510-EB86-4266-93CF-B26AE11EF0E6"},
        {183, "KyPreviousToolAction", "6BF496C5-5C6F-4be1-8F0E-93CDAB109DF8"},
        {184, "KyPickToolAction", "E7EE15EC-E7EE-4826-BBC2-F4CA86DDD819"},
        {185, "KyRotateToolAction", "27681CC0-FE56-4f1f-BDD8-2DED3161646A"},
        {186, "KyTranslateToolAction", "60F651F6-3807-4518-8BB3-B12397516C33"},
        {187, "KyScaleToolAction", "7E813CAA-CDBC-46f9-8071-98030B24F92B"},
        {188, "KyMaterialPickToolAction", "B0AA76B3-30FB-451c-8B45-4F571B490AFF"},
        {189, "KyPointAtAction", "1535D78D-FCC4-4165-A1A7-0A2DE1FFDEC6"},
        {190, "KyCopyAction", "844F5931-3ECD-4907-BAD1-D3483DA98B3F"},
        {191, "KyPasteAction", "37CBB2F5-8129-4c3b-A737-C173DDA27003"},
        {192, "KyWhatsThisAction", "1C25D55B-8294-45fb-9B61-9573B3C7CF67"},
        {193, "KyRefreshImagesAction", "A9EC95DF-47F8-4741-9689-5FE948B9FF99"},
        {194, "KyAutoRefreshImagesAction", "3C55160F-72FD-475c-9317-632E5734AC43"},
        {195, "KySkipToPlayrangeStartAction", "9C563608-ADC2-4b9e-BE1D-063C738B88F1"},
        {196, "KySkipToPrevKeyAction", "97A7C739-A645-45d7-95DE-AB4D767E55C6"},
        {197, "KyPrevFrameAction", "50EFDE5A-7D66-4645-BF9C-6453CCD19331"},
        {198, "KyPlayToggleAction", "25B39017-917F-467f-9D21-E20C034345C3"},
        {199, "KyNextFrameAction", "1F6DC90A-4F55-4ab1-955A-D67B6BC766BB"},
        {200, "KySkipToNextKeyAction", "70B3D1C1-9344-4088-B00C-DEAE109C3553"},
        {201, "KySkipToPlayrangeEndAction", "61F27BFB-5609-4215-AF5E-CE6DEB903B3F"},
        {202, "KyAddKeysAction", "008034D9-E004-40fb-A549-B266C9BCEAD6"},
        {203, "KyDeleteKeysAction", "F9EEA9F5-D40F-48d8-B2A2-D8F3A554BC15"},
        {204, "KyLoopToggleAction", "DA29B634-C130-4417-A90A-603F4631B283"},
        {205, "KyTimePaneAdvancedViewAction", "90E7A606-8B88-4ada-9923-C8D51E1B986A"},
        {206, "KyShaderPaneAction", "82ED1CD1-C63E-424b-82B2-AA1B15C7C9A2"},
        {207, "KyContentPaneAction", "EE8E493B-326F-46b9-B5E4-10E9D136B16C"},
        {208, "KyViewPaneAction", "B2A2CCE5-2AD4-491e-A161-D6D31F3ABCA7"},
        {209, "KyScenePaneAction", "1828D826-3D8E-47c8-8D98-DD93BB71000F"},
        {210, "KyTimePaneAction", "2BE062ED-A393-4e67-93B9-CD988788F577"},
        {211, "KyCirranePaneAction", "BAFB6723-47E0-4af8-A071-0676DADA6324"},
        {212, "KyHelpPaneAction", "C787E158-830A-46ae-BE15-87E9105B7A2A"},
        {213, "KyRenderPaneAction", "3BF54125-3920-4856-B2AA-190C791D077B"},
        {214, "KyHPInvertSelectionAction", "D4CB6088-3767-44a6-8796-2A65B70FDDE4"},
        {215, "KyHPShowFiguresAction", "D5B4A362-3EBF-4998-8193-8A73A64BE83A"},
        {216, "KyHPShowObjectsAction", "7C6DF308-01A8-4473-82DA-131998CA86F2"},
        {217, "KyHPShowLightsAction", "EBBF304E-8374-46bf-B364-A9FD8C995DF0"},
        {218, "KyHPShowCamerasAction", "1BC55022-3EBF-489b-9C63-10F3E0F5520E"},
        {219, "KyHPShowWarpFieldsAction", "8DF4759C-C5A1-48f7-A680-366A653884EF"},
        {220, "KyHPShowHiddenAction", "B80100BF-4BA3-4dea-99E8-D04134FA7D1F"},
        {221, "KyHPNoSortAction", "C8BB5F0F-492D-4fad-8F0D-EC9885405592"},
        {222, "KyHPSortAscendAction", "EF3D3F69-1292-4a5d-8871-E5DFDB50A0E1"},
        {223, "KyHPSortDescendAction", "EC85DFC9-CFD1-4e31-B8E2-9F621860242F"},
        {224, "KyHPExpandAllAction", "8B44AFF5-F7E8-4ee4-A619-C316AF8850A8"},
        {225, "KyHPExpandSelectedAction", "9C34A0D7-06A8-4686-ADE8-28166F9E5173"},
        {226, "KyHPCloseAllAction", "04F46E4A-AE6D-4f1f-A21B-9BD6AA2D8601"},
        {227, "KyHPCloseSelectedAction", "97F4545A-9B10-4eb4-977A-E1250BC5727E"},
        {228, "KyHPTogglePIPAction", "88922216-B824-471e-913B-E8E1680E02AD"},
        {229, "KyHPSelectAllAction", "D0145DEF-C90E-475e-9137-AFA67C7CA4A9"},
        {230, "KyHPSelectCamerasAction", "E9CACC0F-2F68-4ed1-81D3-7A6CDA228FE0"},
        {231, "KyHPSelectFiguresAction", "20AB2ACF-497E-4df7-BD13-3418720D93EB"},
        {232, "KyHPSelectObjectsAction", "8D69BBDA-227D-4f28-8712-D49BAF4FAC51"},
        {233, "KyHPSelectLightsAction", "EA73C60A-B262-462a-A4AC-DC3D38BCB1AB"},
        {234, "KyHPSelectWarpFieldsAction", "C305947F-5953-4b7d-BE69-BD41E30E9036"},
        {235, "KyLPFolderListAction", "D8A07EA7-A2CF-4cc1-BB0B-DF0F306EE242"},
        {236, "KyLPFolderTreeAction", "92A1670C-03AF-4fb4-8373-6F891A0489C3"},
        {237, "KyLPCategoryViewAction", "3ADF11A6-F5A3-4127-A7CF-E09A4FFCE003"},
        {238, "KyLPLargeIconAction", "F142291A-38EA-4a9d-B0C5-8629BDE8CD0A"},
        {239, "KyLPSmallIconAction", "E517FCCA-175D-4b78-8D3C-4E8EAACAC486"},
        {240, "KyLPDeleteSelectedAction", "C122A362-5160-4f07-9118-B3C148C09E07"},
        {241, "KyLPContentSearchAction", "6A612310-0647-459b-BC74-5B70925FEB94"},
        {242, "KyLPShowFileTooltipAction", "99ACA37C-A26B-4497-88B9-F0CE6CD9115D"},
        {243, "KySPHideListAction", "0772C5A1-C0B8-439c-992C-CA740C5F87BC"},
        {244, "KySPListOnSideAction", "2790AEB8-6B5B-4fa1-AC0C-98D5134556EF"},
        {245, "KySPListOnTopAction", "7915F7E0-2543-407a-82D9-5556BD30BC5C"},
        {246, "KySPNoSortAction", "BCBAADA6-89F5-4170-81FF-BE53D6483A61"},
        {247, "KySPSortAscendAction", "A6DBCC21-CC78-42a7-A01D-4AE5DCE4EE3F"},
        {248, "KySPSortDescendAction", "AB9BE15E-DE6B-4fe0-8D73-F369BCE26564"},
        {249, "KySPExpandAllAction", "E75C53E1-E904-409e-8364-A46D3B36CA1A"},
        {250, "KySPCloseAllAction", "4C93E2D0-1A2D-4831-9C50-A844DBEE440C"},
        {251, "KyWireBoxStyleAction", "58204C51-0659-4224-A93C-67068A954104"},
        {252, "KySolidBoxStyleAction", "FEC742AF-A71A-45f5-9CB2-3A7F0AC13EB2"},
        {253, "KyWireframeStyleAction", "2E9C43D8-C305-4443-919B-0CA1C215BCD1"},
        {254, "KyLitWireframeStyleAction", "1995B094-08EB-4605-8D1E-B0EABA5EBF43"},
        {255, "KyHiddenLineStyleAction", "B47FF366-8E73-4bc4-AE47-6869EBD8D30C"},
        {256, "KyWireShadedStyleAction", "983C21C7-3E5D-401f-8137-810B38BA4EB4"},
        {257, "KySmoothShadedStyleAction", "FADF3573-00D5-4f50-8E87-0C852DB3EDB4"},
        {258, "KyWireTexturedStyleAction", "481A0141-AE6C-4143-86D0-6B0B186B005F"},
        {259, "KyTexturedStyleAction", "71ECF996-1795-4a4d-904C-44F328890999"},
        {260, "KyActivityAction0", "36F2C939-F6EA-4f02-AF77-5A69F0C66098"},
        {261, "KyActivityAction1", "F596C417-095A-496f-8EB4-56982BF50CF3"},
        {262, "KyActivityAction2", "9420F35A-86DF-4cdb-9AE9-35CFB7BF999F"},
        {263, "KyActivityAction3", "6FB76C96-4629-49cd-8639-4107AC515220"},
        {264, "KyActivityAction4", "AA7257FA-7EF8-4e0d-8320-6632EBC20D23"},
        {265, "KyActivityAction5", "F73985FB-9798-475e-A63A-550C45367AA1"},
        {266, "KyActivityAction6", "B13ABB5F-D239-490d-8F26-279685365CB2"},
        {267, "KyActivityAction7", "E2024C55-1E8E-44e5-B05A-4AA084C695AD"},
        {268, "KyActivityAction8", "E72C5626-0878-4d34-94B5-0E62BB377E5E"},
        {269, "KyActivityAction9", "08DBB58A-6360-466d-A980-05D9553DA4F0"},
        {270, "KyShaderPane", "3731E0FB-5F90-4b7c-9390-ECD29703099D"},
        {271, "KyLibraryPane", "DC7E906F-CF82-4c2c-BB4D-087BC8BB68B5"},
        {272, "KyCameraPane", "F3D42CCE-8CCB-4517-A905-45241F2F7A0D"},
        {273, "KyHierarchyPane", "1D03BCF7-D905-4dd1-9439-C3E7A360674C"},
        {274, "KyTimePane", "DF823FC9-5F9A-4df9-85D7-14F5D56801ED"},
        {275, "KyCirranePane", "E22595C2-15E8-4ce0-83BF-8FE66EC36235"},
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

// Turns the id text of a row into the identifier type that the factories use. The dash decides the
// form: "816" has none and becomes legacy class number 816, while a text with dashes is parsed as
// a full identifier. A number that cannot be parsed gives 0 from toUInt without any error, so a
// typing mistake in a row shows up as an identifier mismatch in the order test.
KyGUID kyRowId(const KyCoreFactoryRow& row)
{
    // The QString exists for the dash test and the number conversion; the full identifier form is
    // parsed from the raw C string instead.
    const QString text = QString::fromLatin1(row.id);
    // Checking for the dash first matters, because toUInt would turn an identifier text into 0
    // instead of rejecting it loudly.
    return text.contains(QLatin1Char('-')) ? KyGUID::fromCString(row.id) : KyGUID::fromLegacyClassID(text.toUInt());
}

// Shared items are released, everything else deleted.
struct KyMadeDeleter
{
    // Runs when a KyMade goes out of scope. A unique_ptr does not call its deleter for a null
    // pointer, so a factory that refuses its arguments and returns null needs no special handling
    // here.
    void operator()(QObject* object) const
    {
        // The cast looks at the real class of the object, so the tests can hold whatever a factory
        // returns as a plain QObject pointer and still pick the right way to let go of it.
        if (auto* shared = dynamic_cast<KyRefCountedItem*>(object)) {
            // A freshly made item that nobody has referenced yet has no reference to give up.
            // Taking one and dropping it again moves the count from 0 to 1 and back to 0, and that
            // last step is what releases the item. If something else still holds a reference, the
            // pair leaves the count as it was and the item lives on.
            shared->ref();
            shared->unref();
        } else {
            // QObject has a virtual destructor, so deleting through the base pointer runs the
            // destructor of the real class, widgets included.
            delete object;
        }
    }
};
using KyMade = std::unique_ptr<QObject, KyMadeDeleter>;

// Gives flags a fixed spelling, so that the expected texts in the case tables read "off on" and
// not as bare numbers.
QString kyOnOff(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

// Names the blend mode by the runtime class of the blend object, which lets a case tell a default
// KyAlphaBlend from a KyAddBlend passed in as an argument. A layer without a blend object gives
// "no blend" and is not dereferenced.
QString kyBlendName(const KyImageLayer* layer)
{
    return layer->getBlendMode() ? QString::fromLatin1(layer->getBlendMode()->metaObject()->className())
                                 : QStringLiteral("no blend");
}

// The state the catalogue's construction rules fix, as one line of text.
QString kyDescribe(const QObject* made)
{
    // Null is a valid outcome here, not an error: it is how a factory reports arguments it
    // refuses. Giving it a text of its own lets refusals stand in the same case tables as made
    // objects.
    if (!made)
        return QStringLiteral("null");
    // The class name comes first, taken from the runtime meta object and not from the branch that
    // matches below. A KyVertexMap therefore goes through the KyMap branch and still prints as
    // "KyVertexMap FLOAT_MAP". An object that matches no branch is described by its class name
    // alone.
    QStringList parts{QString::fromLatin1(made->metaObject()->className())};
    // The first cast that succeeds decides what is printed, so a branch for a derived class has to
    // stand before the branch for its base. The general KyBase branch is last for that reason;
    // placed earlier, it would catch derived classes and hide their specific state.
    if (auto* widget = qobject_cast<const QWidget*>(made)) {
        // A widget made without arguments is expected to have neither a parent nor an object name,
        // which prints as "no parent unnamed". The test can then delete it itself, as no parent
        // widget owns it.
        parts << (widget->parentWidget() ? QStringLiteral("parent") : QStringLiteral("no parent"));
        parts << (widget->objectName().isEmpty() ? QStringLiteral("unnamed") : widget->objectName());
    } else if (auto* camera = qobject_cast<const KyBasicCamera*>(made)) {
        // The type is printed as its bare number, so the expected text for a default camera holds
        // that number and not an enumerator name.
        parts << QStringLiteral("type %1").arg(camera->getTypeAsInt())
              << (camera->isViewCamera() ? QStringLiteral("view camera") : QStringLiteral("no view camera"));
    } else if (auto* map = qobject_cast<const KyMap*>(made)) {
        // Prints the enumerator's name instead of its value, so KyMap made with 2 reads "KyMap
        // FLOAT3_MAP". A value without an enumerator gives a null key and thus an empty part,
        // leaving a trailing space that cannot match the expected names.
        parts << QString::fromLatin1(QMetaEnum::fromType<KyMap::MapType>().valueToKey(map->getType()));
    } else if (auto* opacity = qobject_cast<const KyOpacityManip*>(made)) {
        // The default number format drops trailing zeros: an opacity of 1.0 prints as "1" and 0.25
        // as "0.25". The expected texts rely on this, as do those for the offset and scale
        // manipulators.
        parts << QString::number(opacity->getOpacity());
    } else if (auto* invert = qobject_cast<const KyInvertManip*>(made)) {
        parts << kyOnOff(invert->isOn());
    } else if (auto* rotate = qobject_cast<const KyRotateManip*>(made)) {
        // As with the map type, the enumerator name is printed, so a quarter-turn index of 2
        // appears as "Rot180" and a fallback as "RotNone".
        parts << QString::fromLatin1(QMetaEnum::fromType<KyRotateManip::Rotation>().valueToKey(rotate->getRotation()));
    } else if (auto* flip = qobject_cast<const KyFlipManip*>(made)) {
        // Horizontal comes before vertical, so "off on" means that only the vertical flip is set.
        // Swapping the two would still compile and would quietly change what the expected texts
        // mean.
        parts << kyOnOff(flip->flipHorizontal()) << kyOnOff(flip->flipVertical());
    } else if (auto* offset = qobject_cast<const KyOffsetManip*>(made)) {
        parts << QString::number(offset->getXOffset()) << QString::number(offset->getYOffset());
    } else if (auto* scale = qobject_cast<const KyScaleManip*>(made)) {
        parts << QString::number(scale->getWidthScale()) << QString::number(scale->getHeightScale());
    } else if (auto* handler = qobject_cast<const KyImageRenderHandler*>(made)) {
        // The view handler is also described here, since it casts to KyImageRenderHandler; a size
        // of 64 by 32 with one frame gives "64x32 1 frame(s)" after the class name.
        parts << QStringLiteral("%1x%2").arg(handler->getSize().width()).arg(handler->getSize().height())
              << QStringLiteral("%1 frame(s)").arg(handler->getNumFrames());
    } else if (auto* fileLayer = qobject_cast<const KyImageFileLayer*>(made)) {
        // An empty file name still adds a part. The default layer therefore prints two spaces in a
        // row, "KyImageFileLayer  KyAlphaBlend", and the expected text has to keep both.
        parts << fileLayer->getFilename() << kyBlendName(fileLayer);
    } else if (auto* colorLayer = qobject_cast<const KyImageColorLayer*>(made)) {
        // QColor::name gives the lower-case #rrggbb form, so Qt::red prints as "#ff0000". Alpha is
        // not part of that text, so a difference in alpha alone would go unnoticed.
        parts << colorLayer->getColor().name() << kyBlendName(colorLayer);
    } else if (auto* mask = qobject_cast<const KyImageMask*>(made)) {
        // A mask with no file name prints as the class name followed by one space, because the
        // empty part is still joined. The expected text "KyImageMask " ends with that space.
        parts << mask->getFilename();
    } else if (auto* list = qobject_cast<const KyArgumentList*>(made)) {
        // Each stored argument is printed in its script string form and in stored order, so the
        // values 1, "two" and true give "1 two true". A list without arguments adds no parts and
        // leaves just the class name, with no trailing space.
        for (const QJSValue& arg : list->getArgs())
            parts << arg.toString();
    } else if (auto* morph = qobject_cast<const KyMorph*>(made)) {
        // The quotes keep two states apart: a morph without deltas prints "no deltas", while one
        // holding deltas that have an empty object name prints "deltas ''". The script test
        // depends on this to tell given deltas from unnamed ones.
        parts << (morph->getDeltas() ? QStringLiteral("deltas '%1'").arg(morph->getDeltas()->objectName())
                                     : QStringLiteral("no deltas"));
    } else if (auto* group = qobject_cast<const KyPropertyGroup*>(made)) {
        parts << group->getName() << (group->getTree() ? QStringLiteral("in a tree") : QStringLiteral("no tree"));
    } else if (auto* tree = qobject_cast<const KyPropertyGroupTree*>(made)) {
        // The text says "element" for the tree's owner; a tree built without arguments has none
        // and prints "no element".
        parts << (tree->getOwner() ? QStringLiteral("element") : QStringLiteral("no element"));
    } else if (auto* base = qobject_cast<const KyBase*>(made)) {
        // General case for the remaining classes that carry a name, such as KyScript and
        // KyPoserIKChain. An empty name is spelled out, so the result does not end in an invisible
        // space.
        parts << (base->getName().isEmpty() ? QStringLiteral("no name") : base->getName());
    }
    // A single space is the only separator, and empty parts are kept. This is why empty names show
    // up as doubled or trailing spaces in the expected texts.
    return parts.join(QLatin1Char(' '));
}

// Looks a factory up by exact class name, the way the later tests reach it. The result is null for
// a name that is not registered, and it is a borrowed pointer that callers must not delete.
const KyClassFactory* kyFactory(const char* className)
{
    return KyCoreFactories::findClassFactory(QString::fromLatin1(className));
}

// The application constructors take argc by reference and keep using argc and argv while the
// application object lives, so these have static storage and not the storage of a single test.
// Each test that needs an application builds its own from them.
int kyArgc = 1;
// A writable array, because argv elements are pointers to non-const char and a string literal does
// not convert to that.
char kyArgv0[] = "test_base";
// The closing null pointer follows the usual argv convention and is not counted in kyArgc.
char* kyArgv[] = {kyArgv0, nullptr};

} // namespace

// Walks the table and the live factory list side by side. For each position it checks name,
// identifier and both kinds of lookup, and afterwards it checks that nothing repeats and that the
// two entries beyond the table are the expected ones. A factory registered earlier or out of turn
// shifts the positions after it and makes this test fail.
TEST(KyCoreFactoryTable, BuiltInEntriesInOrder)
{
    const int rows = int(std::size(kyCoreFactoryRows));
    // Strictly greater, since at least one factory has to follow the table: with 305 rows there
    // must be 306 or more. It is an assertion because the loop below indexes the live list by row,
    // and a shorter list would make that meaningless.
    ASSERT_GT(KyCoreFactories::numClassFactories(), rows);
    // Collects names and printed identifiers to detect repeats. A set keeps one copy of equal
    // values, so a single duplicate among 305 rows would leave 304 entries and fail the size
    // checks after the loop.
    QSet<QString> names;
    QSet<QString> ids;
    int previousOrder = 0;
    for (int i = 0; i < rows; ++i) {
        const KyCoreFactoryRow& row = kyCoreFactoryRows[i];
        // Guards the table itself and not the library: a row pasted in the wrong place or given a
        // repeated number is reported by class name. Gaps are allowed.
        EXPECT_GT(row.order, previousOrder) << row.className;
        previousOrder = row.order;
        // The index is the row's place in the array, not row.order, so leaving out a row does not
        // leave a hole in the positions being compared.
        const KyClassFactory* factory = KyCoreFactories::getClassFactory(i);
        // Has to stop the test, as the checks after it dereference the factory. Those checks are
        // expectations instead, so one run reports every row that differs.
        ASSERT_NE(factory, nullptr) << row.order;
        // Compares the characters. A plain equality check on two C strings would compare their
        // addresses.
        EXPECT_STREQ(factory->className(), row.className) << row.order;
        EXPECT_EQ(factory->classID(), kyRowId(row)) << row.className;
        // Expects the very same factory object and not just an equal one. This also proves that no
        // factory earlier in the list answers to the same name.
        EXPECT_EQ(KyCoreFactories::findClassFactory(QString::fromLatin1(row.className)), factory) << row.className;
        // As the native writer stores it: in lower case.
        EXPECT_EQ(KyCoreFactories::findClassFactory(KyGUID::fromString(KyGUID::toString(kyRowId(row)))), factory)
            << row.className;
        names.insert(QString::fromLatin1(row.className));
        // Uses the identifier the factory reports, not the one in the row, and its printed form,
        // so legacy numbers and full identifiers can share one set of strings.
        ids.insert(KyGUID::toString(factory->classID()));
    }
    // These hold only if no name and no identifier occurred twice. A repeat would matter because
    // lookups return the first match and the later factory could not be reached by that key.
    EXPECT_EQ(names.size(), rows);
    EXPECT_EQ(ids.size(), rows);

    // The system's own movie writer comes right after the catalogue.
    const KyClassFactory* avi = KyCoreFactories::getClassFactory(rows);
    // Position 305 with the present table, the first one after the last row. Adding a row moves
    // this expectation along, since it is computed from the row count.
    ASSERT_NE(avi, nullptr);
    EXPECT_STREQ(avi->className(), "KyAviExporter");
    // The printed form is lower case, so the expected text is too, unlike the mixed-case
    // identifiers in the table.
    EXPECT_EQ(KyGUID::toString(avi->classID()), QStringLiteral("5b42ca00-1d4a-46d8-9524-37f6cdebb4c0"));
    // Then the command that adds existing layouts, which the catalogue has no row for.
    const KyClassFactory* addLayout = KyCoreFactories::getClassFactory(rows + 1);
    ASSERT_NE(addLayout, nullptr);
    EXPECT_STREQ(addLayout->className(), "KyAddLayoutAction");
    EXPECT_EQ(KyGUID::toString(addLayout->classID()), QStringLiteral("4fd61a2c-3393-4069-b44c-b58ea49298b4"));
    // Checked here because this command lies outside the table, so the action check that loops
    // over the rows does not reach it.
    EXPECT_TRUE(addLayout->inherits("KyAction"));
}

// Shows that the first registered factory wins both kinds of lookup. A plug-in that reuses a
// built-in name or identifier cannot take over what scenes and scripts get for it.
TEST(KyCoreFactoryTable, LaterFactoriesOfABuiltInNameOrIdentifierAreNeverFound)
{
    const KyClassFactory* node = KyCoreFactories::findClassFactory(QStringLiteral("KyNode"));
    ASSERT_NE(node, nullptr);
    // Identifier, name and position have to lead to the same object before the shadowing checks
    // below mean anything. Position 1 is the second entry, order 2 in the table.
    EXPECT_EQ(KyCoreFactories::findClassFactory(KyGUID::fromLegacyClassID(816)), node);
    EXPECT_EQ(KyCoreFactories::getClassFactory(1), node);
    // Names are matched with case, in contrast to identifier texts, which are found even when
    // written in another case.
    EXPECT_EQ(KyCoreFactories::findClassFactory(QStringLiteral("kynode")), nullptr);

    // Registered as a plug-in's would be, after the core's; they live until the process ends.
    struct KyShadowFactory : KyClassFactory
    {
        // Passes its meta object and identifier on to the base class, so a factory can be given
        // any mix of name and identifier without a real class behind it.
        KyShadowFactory(const QMetaObject* meta, const KyGUID& id) : KyClassFactory(meta, id)
        {
            // Constructing the object is what registers it. The list hands back this same address
            // later, so the object has to outlive every lookup that may return it.
            KyCoreFactories::addClassFactory(this);
        }
        // The test looks factories up and does not create anything through them, so both overloads
        // can return null.
        QObject* createInstance() const override { return nullptr; }
        QObject* createInstance(const QJSValueList&) const override { return nullptr; }
    };
    // Carries the name KyNode with an unused identifier. Being a local static, it is built when
    // control first reaches this line, which is after the core has registered, and a repeated run
    // in the same process does not register it again.
    static const KyShadowFactory sameName(node->metaObject(), KyGUID::fromLegacyClassID(0x7fff0001));
    // The opposite mix: identifier 816 of KyNode under the name KyAddBlend. That name is built in
    // as well, so neither key leads to this factory.
    static const KyShadowFactory sameId(&KyAddBlend::staticMetaObject, KyGUID::fromLegacyClassID(816));
    // Both lookups still have to give the core's factory although each key now has two candidates.
    EXPECT_EQ(KyCoreFactories::findClassFactory(QStringLiteral("KyNode")), node);
    EXPECT_EQ(KyCoreFactories::findClassFactory(KyGUID::fromLegacyClassID(816)), node);
    // The shadow factory is reachable by the one key nobody used before it. This proves that
    // registration took effect, so the two checks before it did not pass merely because nothing
    // had been added.
    EXPECT_EQ(KyCoreFactories::findClassFactory(KyGUID::fromLegacyClassID(0x7fff0001)), &sameName);
}

// Checks the inheritance that factories report without creating any object, so no application is
// needed here.
TEST(KyCoreFactoryTable, NodesAndActionsByTheirChains)
{
    // A selection of classes expected to descend from KyNode. KyObject is the counterexample
    // below: it is registered next to them but is not a node.
    for (const char* name : {"KyBasicCamera", "KyBone", "KySkeleton", "KyDistantLight", "KyPointLight",
                             "KySpotLight", "KyWarpField", "KyWarpFieldBase", "KyWarpFieldZone"}) {
        ASSERT_NE(kyFactory(name), nullptr) << name;
        EXPECT_TRUE(kyFactory(name)->inherits("KyNode")) << name;
    }
    EXPECT_FALSE(kyFactory("KyObject")->inherits("KyNode"));
    for (const KyCoreFactoryRow& row : kyCoreFactoryRows) {
        // Orders 85 to 269 are one unbroken block, from KyNewAction to KyActivityAction9. The
        // neighbours KyImageMask at 84 and KyShaderPane at 270 are outside it. The bounds are tied
        // to the table's numbering and have to move if rows are renumbered.
        const bool action = row.order >= 85 && row.order <= 269;
        // Compares in both directions: a row in the block has to be an action, and a row outside
        // it must not be one.
        EXPECT_EQ(kyFactory(row.className)->inherits("KyAction"), action) << row.className;
    }
}

// Covers the overload that takes no arguments. It is distinct from passing an empty argument list:
// KyScaleManip gives a neutral 1 by 1 scale here, yet refuses an empty script list in the next
// test.
TEST(KyCoreFactoryTable, WhatTheFileReaderGetsWithoutArguments)
{
    // Widgets can be created only while a QApplication exists. It is declared first so that it is
    // destroyed last, after everything made in the loops.
    QApplication app(kyArgc, kyArgv);
    const struct
    {
        const char* className;
        // The exact text kyDescribe should return, spaces included. "null" stands for a factory
        // that makes nothing without arguments, as the three render handlers do.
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
        {"KyNodePropertyWgt", "KyNodePropertyWgt no parent unnamed"},
        {"KySkeletonPropertyWgt", "KySkeletonPropertyWgt no parent unnamed"},
        {"KyImagePropertyWgt", "KyImagePropertyWgt no parent unnamed"},
        {"KyNumericNodePropertyWgt", "KyNumericNodePropertyWgt no parent unnamed"},
    };
    for (const auto& c : cases) {
        const KyClassFactory* factory = kyFactory(c.className);
        ASSERT_NE(factory, nullptr) << c.className;
        // Takes ownership at once, so the object is let go at the end of each pass even if the
        // check fails, and before the application is destroyed.
        KyMade made(factory->createInstance());
        // Converting to std::string makes this a comparison of text, and it lets a failure print
        // both sides readably.
        EXPECT_EQ(kyDescribe(made.get()).toStdString(), c.made) << c.className;
    }
    // Kept out of the table because the group's default name goes through translation. The
    // expected text has to be built at run time with the same tr call and cannot be a fixed
    // literal.
    KyMade group(kyFactory("KyPropertyGroup")->createInstance());
    EXPECT_EQ(kyDescribe(group.get()), QStringLiteral("KyPropertyGroup %1 no tree").arg(KyPropertyGroup::tr("<Unknown>")))
        << kyDescribe(group.get()).toStdString();
    // Ties the name to its place again: order 47 in the table is position 46 in the list.
    EXPECT_EQ(KyCoreFactories::findClassFactory(QStringLiteral("KyFloatPropertyWgt")),
              KyCoreFactories::getClassFactory(46));
}

// Covers the overload that takes script values. Bad arguments have two outcomes, depending on the
// class: some factories return null, while others fall back to a neutral object. Three arguments
// make KyOffsetManip refuse but give KyFlipManip "off off", so a new case has to be checked
// against its own class.
TEST(KyCoreFactoryTable, WhatScriptsGetFromTheirArguments)
{
    QApplication app(kyArgc, kyArgv);
    // Declared after the application because a QJSEngine needs one to exist, and before the script
    // values below, which belong to this engine and are destroyed ahead of it.
    QJSEngine engine;
    // Wraps a C++ object as a script value without giving it to the engine. Ownership is set
    // explicitly because the engine otherwise takes over an object that has no parent and may
    // delete it during garbage collection. Here that would hit an object on the stack and one that
    // is reference counted.
    const auto object = [&engine](QObject* o) {
        QJSEngine::setObjectOwnership(o, QJSEngine::CppOwnership);
        return engine.newQObject(o);
    };
    // Each layer takes the blend it is given, so each gets one of its own.
    const auto blend = [&object]() { return object(new KyAddBlend); };
    // Shared by several cases, so the test holds a reference of its own. Without it, the first
    // morph to be released could drop the count to zero and destroy the deltas while later cases
    // still refer to them.
    auto* deltas = new KyMorphDeltas;
    deltas->ref();
    // The name marks this object, so that "deltas 'given'" in a description proves the morph holds
    // exactly what was passed in.
    deltas->setObjectName(QStringLiteral("given"));
    // An object of the wrong class for the morph and 3D view cases. The morph ends up with unnamed
    // deltas instead, and the 3D view handler refuses. It lives on the stack, so it must not be
    // passed where an object would take it over.
    KyAddBlend notDeltas;
    // Size and colour are passed as wrapped Qt values. A string in their place is refused, as the
    // cases with "big" and "#ff0000" show.
    const QJSValue size = engine.toScriptValue(QSize(64, 32));
    const QJSValue red = engine.toScriptValue(QColor(Qt::red));

    const struct
    {
        const char* className;
        // Built once with the table, before any factory runs. The values convert implicitly from
        // numbers, strings and booleans; the count matters as much as the types, since
        // KyImageRenderHandler accepts three or five arguments and refuses four.
        QJSValueList arguments;
        // Numbers are converted and then checked for range: KyMap takes "4" as SHORT_MAP, while 9
        // and -1 fall back to FLOAT_MAP. Offsets fall back one by one, so "x" with -3 gives "0
        // -3".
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
        // Releasing the object at the end of each pass also gives back the references it took,
        // which the count check after the loop relies on.
        KyMade made(factory->createInstance(c.arguments));
        // Class names repeat in this table, so the message adds the number of arguments to help
        // find the failing case.
        EXPECT_EQ(kyDescribe(made.get()).toStdString(), c.made)
            << c.className << " with " << c.arguments.size() << " argument(s)";
    }
    // The count is back to the test's own reference, so each case that was handed the deltas has
    // returned what it took, including the file layer that refused them as a blend.
    EXPECT_EQ(deltas->getRefCount(), 1);
    // Gives up the test's own reference, the last one. The deltas must not be used after this
    // line.
    deltas->unref();
}

// Goes through real script code instead of calling the factories directly, so it also covers the
// constructors that scripts see and the way their arguments arrive.
TEST(KyCoreFactoryTable, ScriptsReachTheNamedFactoriesThroughTheirConstructors)
{
    // The engine needs an application object, but nothing here is a widget, so the core
    // application is enough.
    QCoreApplication app(kyArgc, kyArgv);
    QJSEngine engine;
    // Has to exist before the first evaluate call, since the scripts below use the constructors it
    // provides. It works on the engine and is therefore declared after it and destroyed before it.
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
        // A script error does not throw in C++; evaluate returns it as the value.
        const QJSValue value = engine.evaluate(QString::fromLatin1(c.code));
        // Stops before the object is used if the script failed, and prints the value's text, which
        // for an error is the script's message.
        ASSERT_TRUE(value.isQObject()) << c.code << ": " << value.toString().toStdString();
        // Declared after the script value, so the object is released first, at the end of the
        // pass, while its wrapper still exists.
        KyMade made(value.toQObject());
        EXPECT_EQ(kyDescribe(made.get()).toStdString(), c.made) << c.code;
    }
    // A factory that refuses the arguments makes the script's new fail.
    EXPECT_TRUE(engine.evaluate(QStringLiteral("new KyOffsetManip(1, 2, 3)")).isError());
}
