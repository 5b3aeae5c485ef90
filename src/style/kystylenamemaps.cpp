/*
 * Translates names, numeric values and file ids of style elements into one another, and the
 * toolkit's current identifiers into the style's values. Five constant tables have the same
 * columns, and kyWithTable picks one of them, so that each row accessor and each search is written
 * once as a generic lambda. The searches give a row index counted from 0, which the row accessors
 * turn into a name, a value or a file id. Toolkit identifiers go through a separate index, built
 * at the first lookup, that gives a value and not a row. Palette roles and flags have name lists
 * of their own.
 */
#include "style/kystylenamemaps.h"

#include <QtWidgets/QStyle>

#include <array>

namespace {

// Pixel metrics: rows 1 to 51 are the toolkit's, the rest the style's own from 0xF0000000; the
// file id is the row number.
const st_KyStylePixelMetricMap kyPixelMetricRows[] = {
    {"ButtonMargin", 0x0u, 1},
    {"ButtonDefaultIndicator", 0x1u, 2},
    {"MenuButtonIndicator", 0x2u, 3},
    {"ButtonShiftHorizontal", 0x3u, 4},
    {"ButtonShiftVertical", 0x4u, 5},
    {"DefaultFrameWidth", 0x5u, 6},
    {"SpinBoxFrameWidth", 0x6u, 7},
    {"MaximumDragDistance", 0x7u, 8},
    {"ScrollBarExtent", 0x8u, 9},
    {"ScrollBarSliderMin", 0x9u, 10},
    {"SliderThickness", 0xAu, 11},
    {"SliderLength", 0xCu, 12},
    {"SliderTickmarkOffset", 0xDu, 13},
    {"SliderSpaceAvailable", 0xEu, 14},
    {"SliderControlThickness", 0xBu, 15},
    {"SplitterWidth", 0x19u, 16},
    {"DockWindowSeparatorExtent", 0xFu, 17},
    {"DockWindowHandleExtent", 0x10u, 18},
    {"DockWindowFrameWidth", 0x11u, 19},
    {"MenuBarFrameWidth", 0x12u, 20},
    {"TabBarTabOverlap", 0x13u, 21},
    {"TabBarTabHSpace", 0x14u, 22},
    {"TabBarTabVSpace", 0x15u, 23},
    {"TabBarBaseHeight", 0x16u, 24},
    {"TabBarBaseOverlap", 0x17u, 25},
    {"ProgressBarChunkWidth", 0x18u, 26},
    {"IndicatorWidth", 0x1Bu, 27},
    {"IndicatorHeight", 0x1Cu, 28},
    {"ExclusiveIndicatorWidth", 0x1Du, 29},
    {"ExclusiveIndicatorHeight", 0x1Eu, 30},
    {"PopupMenuScrollerHeight", 0x1Fu, 31},
    {"CheckListButtonSize", 0x20u, 32},
    {"CheckListControllerSize", 0x21u, 33},
    {"PopupMenuFrameHorizontalExtra", 0x22u, 34},
    {"PopupMenuFrameVerticalExtra", 0x23u, 35},
    {"DialogButtonsSeparator", 0x24u, 36},
    {"DialogButtonsButtonWidth", 0x25u, 37},
    {"DialogButtonsButtonHeight", 0x26u, 38},
    {"MDIFrameWidth", 0x27u, 39},
    {"MDIMinimizedWidth", 0x28u, 40},
    {"HeaderMargin", 0x29u, 41},
    {"HeaderMarkSize", 0x2Au, 42},
    {"HeaderGripMargin", 0x2Bu, 43},
    {"TabBarTabShiftHorizontal", 0x2Cu, 44},
    {"TabBarTabShiftVertical", 0x2Du, 45},
    {"TabBarScrollButtonWidth", 0x2Eu, 46},
    {"TabBarScrollButtonHeight", 0x2Fu, 47},
    {"TabBarTopMargin", 0x30u, 48},
    {"MenuBarItemSpacing", 0x31u, 49},
    {"ToolBarItemSpacing", 0x32u, 50},
    {"TitleBarHeight", 0x1Au, 51},
    {"GeneralMargin", 0xF0000000u, 52},
    {"ScrollBarWidth", 0xF0000001u, 53},
    {"ScrollBarSubLineLength", 0xF0000002u, 54},
    {"ScrollBarAddLineLength", 0xF0000003u, 55},
    {"ScrollBarSliderOverlap", 0xF0000004u, 56},
    {"SliderEndWidth", 0xF0000005u, 57},
    {"SliderIndicatorExtent", 0xF0000006u, 58},
    {"SliderTextAreaExtent", 0xF0000007u, 59},
    {"SliderEditAreaExtent", 0xF0000008u, 60},
    {"SliderTextHeight", 0xF0000009u, 61},
    {"ButtonHeight", 0xF000000Au, 62},
    {"ButtonMinWidth", 0xF000000Bu, 63},
    {"DividerThickness", 0xF000000Fu, 64},
    {"DividerThicknessSemi", 0xF0000010u, 65},
    {"DividerThicknessThin", 0xF0000011u, 66},
    {"DividerGripLength", 0xF000000Cu, 67},
    {"DividerGripLengthSemi", 0xF000000Du, 68},
    {"DividerGripLengthThin", 0xF000000Eu, 69},
    {"DockWindowToggleLength", 0xF0000012u, 70},
    {"DockWindowHandleThickness", 0xF0000013u, 71},
    {"DockWindowResizeGripExtent", 0xF0000014u, 72},
    {"ToggleGripLength", 0xF0000015u, 73},
    {"ToggleThickness", 0xF0000016u, 74},
    {"PropertyControlHeight", 0xF0000017u, 75},
    {"PropertyControlMargin", 0xF0000018u, 76},
    {"PropertyTieExtent", 0xF0000019u, 77},
    {"PropertyGroupStepSize", 0xF000001Au, 78},
    {"ActivityTabHeight", 0xF000001Bu, 79},
    {"ActivityTabLeft", 0xF000001Cu, 80},
    {"ActivityTabRight", 0xF000001Du, 81},
    {"ActivityTabMargin", 0xF000001Eu, 82},
    {"ActivityTabOverlap", 0xF000001Fu, 83},
    {"ActivityTabBarOverlap", 0xF0000020u, 84},
    {"ActivityTabTextLoc", 0xF0000021u, 85},
    {"ActivityToolBarHeight", 0xF0000022u, 86},
    {"ActivityToolBtnSize", 0xF0000023u, 87},
    {"ActivityToolSpacing", 0xF0000024u, 88},
    {"ActivityToolDivExtent", 0xF0000025u, 89},
    {"ActivityStatusLength", 0xF0000026u, 90},
    {"ActivityStatusLeftSpace", 0xF0000027u, 91},
    {"ActivityStatusRightSpace", 0xF0000028u, 92},
    {"ArrowExtent", 0xF0000029u, 93},
    {"ViewPaletteExtent", 0xF000002Au, 94},
    {"ViewPaletteMinExtent", 0xF000002Bu, 95},
    {"ViewPaletteMargin", 0xF000002Cu, 96},
    {"ButtonBarHeight", 0xF000002Du, 97},
    {"ButtonBarHMargin", 0xF000002Eu, 98},
    {"ButtonBarVerDivWidth", 0xF000002Fu, 99},
    {"ButtonBarSlantDivWidth", 0xF0000030u, 100},
    {"PlayRangeThickness", 0xF0000031u, 101},
    {"PlayHeadExtent", 0xF0000032u, 102},
    {"PlayRangeMinDivSize", 0xF0000033u, 103},
    {"PlayRangeTickWidth", 0xF0000034u, 104},
    {"AnimRangeThickness", 0xF0000035u, 105},
    {"AnimRangeMarkerExtent", 0xF0000036u, 106},
    {"AnimRangeMinDivSize", 0xF0000037u, 107},
    {"AnimRangeTickWidth", 0xF0000038u, 108},
    {"TreeStepSize", 0xF0000039u, 109},
    {"ViewportBorder", 0xF000003Au, 110},
    {"PaneGroupBorder", 0xF000003Bu, 111},
    {"DockWindowBorder", 0xF000003Cu, 112},
    {"TabOptionsButtonExtent", 0xF000003Du, 113},
    {"ComboBoxArrowExtent", 0xF000003Eu, 114},
    {"ContentSearchBarHeight", 0xF000003Fu, 115},
    {"PropertyListBorder", 0xF0000040u, 116},
    {"PoseDotExtent", 0xF0000041u, 117},
    {"PoseControlPointExtent", 0xF0000042u, 118},
    {"AHButtonExtent", 0xF0000043u, 119},
    {"AHTabTextLoc", 0xF0000044u, 120},
    {"AHTabTextMargin", 0xF0000045u, 121},
    {"AHTabPaneOffset", 0xF0000046u, 122},
    {"AHTabBarOuterMargin", 0xF0000047u, 123},
    {"AHTabBarTabSpacing", 0xF0000048u, 124},
    {"AHTabBarStart", 0xF0000049u, 125},
    {"AHTabBarThickness", 0xF000004Au, 126},
    {"AHScrollButtonHeight", 0xF000004Bu, 127},
    {"AHScrollButtonWidth", 0xF000004Cu, 128},
    {"AHTabHeight", 0xF000004Du, 129},
    {"AHPreTabWidth", 0xF000004Eu, 130},
    {"AHPostTabWidth", 0xF000004Fu, 131},
    {"AHTabOverlap", 0xF0000050u, 132},
    {"AHFirstPreTabWidth", 0xF0000051u, 133},
    {"DockAreaMinSize", 0xF0000052u, 134},
    {"DockAreaHighlightSize", 0xF0000053u, 135},
    {nullptr, 0, 0},
};

// Style hints: rows 1 to 44 the toolkit's in row order, then the style's own; file id = row.
const st_KyStyleHintMap kyStyleHintRows[] = {
    {"EtchDisabledText", 0x0u, 1},
    {"GUIStyle", 0x1u, 2},
    {"ScrollBar_BackgroundMode", 0x2u, 3},
    {"ScrollBar_MiddleClickAbsolutePosition", 0x3u, 4},
    {"ScrollBar_ScrollWhenPointerLeavesControl", 0x4u, 5},
    {"TabBar_SelectMouseType", 0x5u, 6},
    {"TabBar_Alignment", 0x6u, 7},
    {"Header_ArrowAlignment", 0x7u, 8},
    {"Slider_SnapToValue", 0x8u, 9},
    {"Slider_SloppyKeyEvents", 0x9u, 10},
    {"ProgressDialog_CenterCancelButton", 0xAu, 11},
    {"ProgressDialog_TextLabelAlignment", 0xBu, 12},
    {"PrintDialog_RightAlignButtons", 0xCu, 13},
    {"MainWindow_SpaceBelowMenuBar", 0xDu, 14},
    {"FontDialog_SelectAssociatedText", 0xEu, 15},
    {"PopupMenu_AllowActiveAndDisabled", 0xFu, 16},
    {"PopupMenu_SpaceActivatesItem", 0x10u, 17},
    {"PopupMenu_SubMenuPopupDelay", 0x11u, 18},
    {"ScrollView_FrameOnlyAroundContents", 0x12u, 19},
    {"MenuBar_AltKeyNavigation", 0x13u, 20},
    {"ComboBox_ListMouseTracking", 0x14u, 21},
    {"PopupMenu_MouseTracking", 0x15u, 22},
    {"MenuBar_MouseTracking", 0x16u, 23},
    {"ItemView_ChangeHighlightOnFocus", 0x17u, 24},
    {"Widget_ShareActivation", 0x18u, 25},
    {"Workspace_FillSpaceOnMaximize", 0x19u, 26},
    {"ComboBox_Popup", 0x1Au, 27},
    {"TitleBar_NoBorder", 0x1Bu, 28},
    {"ScrollBar_StopMouseOverSlider", 0x1Cu, 29},
    {"BlinkCursorWhenTextSelected", 0x1Du, 30},
    {"RichText_FullWidthSelection", 0x1Eu, 31},
    {"PopupMenu_Scrollable", 0x1Fu, 32},
    {"GroupBox_TextLabelVerticalAlignment", 0x20u, 33},
    {"GroupBox_TextLabelColor", 0x21u, 34},
    {"PopupMenu_SloppySubMenus", 0x22u, 35},
    {"Table_GridLineColor", 0x23u, 36},
    {"LineEdit_PasswordCharacter", 0x24u, 37},
    {"DialogButtons_DefaultButton", 0x25u, 38},
    {"ToolBox_SelectedPageTitleBold", 0x26u, 39},
    {"TabBar_PreferNoArrows", 0x27u, 40},
    {"ScrollBar_LeftClickAbsolutePosition", 0x28u, 41},
    {"ListViewExpand_SelectMouseType", 0x29u, 42},
    {"UnderlineAccelerator", 0x2Au, 43},
    {"ToolButton_Uses3D", 0x2Bu, 44},
    {"SliderHasIndicator", 0xF0000000u, 45},
    {"InfSliderHasIndicator", 0xF0000001u, 46},
    {"MaskButtonBar", 0xF0000002u, 47},
    {"MaskTabOptionsButton", 0xF0000003u, 48},
    {"PlayRangeFlags", 0xF0000004u, 49},
    {"AnimRangeFlags", 0xF0000005u, 50},
    {"MaskAHButton", 0xF0000006u, 51},
    {nullptr, 0, 0},
};

// Primitives: rows 1 to 53 the toolkit's set of the older toolkit, then the style's own from
// 0x0F000000. File id 99 is unused, so the rows from PlayHead on are one ahead of their number.
const st_KyStylePrimitiveMap kyPrimitiveRows[] = {
    {"ButtonCommand", 0x0u, 1},
    {"ButtonDefault", 0x1u, 2},
    {"ButtonBevel", 0x2u, 3},
    {"ButtonTool", 0x3u, 4},
    {"ButtonDropDown", 0x4u, 5},
    {"FocusRect", 0x5u, 6},
    {"ArrowUp", 0x6u, 7},
    {"ArrowDown", 0x7u, 8},
    {"ArrowRight", 0x8u, 9},
    {"ArrowLeft", 0x9u, 10},
    {"SpinWidgetUp", 0xAu, 11},
    {"SpinWidgetDown", 0xBu, 12},
    {"SpinWidgetPlus", 0xCu, 13},
    {"SpinWidgetMinus", 0xDu, 14},
    {"Indicator", 0xEu, 15},
    {"IndicatorMask", 0xFu, 16},
    {"ExclusiveIndicator", 0x10u, 17},
    {"ExclusiveIndicatorMask", 0x11u, 18},
    {"DockWindowHandle", 0x12u, 19},
    {"DockWindowSeparator", 0x13u, 20},
    {"DockWindowResizeHandle", 0x14u, 21},
    {"Splitter", 0x15u, 22},
    {"Panel", 0x16u, 23},
    {"PanelPopup", 0x17u, 24},
    {"PanelMenuBar", 0x18u, 25},
    {"PanelDockWindow", 0x19u, 26},
    {"TabBarBase", 0x1Au, 27},
    {"TabBar", 0x1Bu, 28},
    {"TabBarRightScroll", 0x1Cu, 29},
    {"TabBarLeftScroll", 0x1Du, 30},
    {"HeaderSection", 0x1Eu, 31},
    {"HeaderArrow", 0x1Fu, 32},
    {"StatusBarSection", 0x20u, 33},
    {"GroupBoxFrame", 0x21u, 34},
    {"Separator", 0x22u, 35},
    {"SizeGrip", 0x23u, 36},
    {"CheckMark", 0x24u, 37},
    {"ScrollBarAddLine", 0x25u, 38},
    {"ScrollBarSubLine", 0x26u, 39},
    {"ScrollBarAddPage", 0x27u, 40},
    {"ScrollBarSubPage", 0x28u, 41},
    {"ScrollBarSlider", 0x29u, 42},
    {"ScrollBarFirst", 0x2Au, 43},
    {"ScrollBarLast", 0x2Bu, 44},
    {"ProgressBarChunk", 0x2Cu, 45},
    {"PanelLineEdit", 0x2Du, 46},
    {"PanelTabWidget", 0x2Eu, 47},
    {"WindowFrame", 0x2Fu, 48},
    {"CheckListController", 0x30u, 49},
    {"CheckListIndicator", 0x31u, 50},
    {"CheckListExclusiveIndicator", 0x32u, 51},
    {"PanelGroupBox", 0x33u, 52},
    {"RubberBand", 0x34u, 53},
    {"ListViewExpander", 0xF000000u, 54},
    {"ListViewBranch", 0xF000001u, 55},
    {"DividerBarHandle", 0xF000002u, 56},
    {"DividerBarToggle", 0xF000003u, 57},
    {"DividerBarHandleSemi", 0xF000004u, 58},
    {"DividerBarToggleSemi", 0xF000005u, 59},
    {"DividerBarHandleThin", 0xF000006u, 60},
    {"DividerBarToggleThin", 0xF000007u, 61},
    {"DockWindowGrip", 0xF000008u, 62},
    {"DockWindowCloseBtn", 0xF000009u, 63},
    {"DockWindowResizeGrip", 0xF00000Au, 64},
    {"ToggleBar", 0xF00000Bu, 65},
    {"TabBarTab", 0xF00000Cu, 66},
    {"ActivityBar", 0xF00000Du, 67},
    {"ActivityTabBar", 0xF00000Eu, 68},
    {"ActivityTabBarTab", 0xF00000Fu, 69},
    {"ActivityToolBar", 0xF000010u, 70},
    {"ActivityStatusBar", 0xF000011u, 71},
    {"ActivityToolBtn", 0xF000012u, 72},
    {"ActivityToolDiv", 0xF000013u, 73},
    {"SliderNudgeLeft", 0xF000014u, 74},
    {"SliderNudgeRight", 0xF000015u, 75},
    {"SliderInfinite", 0xF000016u, 76},
    {"SliderFull", 0xF000017u, 77},
    {"SliderEmpty", 0xF000018u, 78},
    {"SliderIndicator", 0xF000019u, 79},
    {"SliderIndicatorInf", 0xF00001Au, 80},
    {"SliderTextField", 0xF00001Bu, 81},
    {"MenuBarItem", 0xF00001Cu, 82},
    {"MenuBarEmptyArea", 0xF00001Du, 83},
    {"PopupMenuItem", 0xF00001Eu, 84},
    {"ProgressBarGroove", 0xF00001Fu, 85},
    {"ProgressBarContents", 0xF000020u, 86},
    {"LibraryIcon", 0xF000021u, 87},
    {"LibraryIconTextBox", 0xF000022u, 88},
    {"ButtonBar", 0xF000023u, 89},
    {"ButtonBarMask", 0xF000024u, 90},
    {"ButtonBarBtn", 0xF000025u, 91},
    {"ButtonBarVerDiv", 0xF000026u, 92},
    {"ButtonBarRightDiv", 0xF000027u, 93},
    {"ButtonBarLeftDiv", 0xF000028u, 94},
    {"PaneGroupTabBar", 0xF000029u, 95},
    {"TabOptionsButton", 0xF00002Au, 96},
    {"TabOptionsButtonMask", 0xF00002Bu, 97},
    {"PlayRange", 0xF00002Cu, 98},
    {"PlayHead", 0xF00002Du, 100},
    {"PlayRangeTick", 0xF00002Eu, 101},
    {"AnimRange", 0xF00002Fu, 102},
    {"AnimRangeMarker", 0xF000030u, 103},
    {"AnimRangeTick", 0xF000031u, 104},
    {"WidgetGroupBar", 0xF000032u, 105},
    {"PropertyPanel", 0xF000033u, 106},
    {"PropertyTieIndicator", 0xF000034u, 107},
    {"PropertyLabel", 0xF000035u, 108},
    {"SplashImageFrame", 0xF000036u, 109},
    {"ViewPaletteMin", 0xF000037u, 110},
    {"ComboBoxArrow", 0xF000038u, 111},
    {"ContentSearchBar", 0xF000039u, 112},
    {"ViewportToolBar", 0xF00003Au, 113},
    {"ColorButton", 0xF00003Bu, 114},
    {"ColorButtonWellMask", 0xF00003Cu, 115},
    {"PoseDot", 0xF00003Du, 116},
    {"PoseControlPoint", 0xF00003Eu, 117},
    {"AHButton", 0xF00003Fu, 118},
    {"AHButtonMask", 0xF000040u, 119},
    {"AHTabBar", 0xF000041u, 120},
    {"AHTab", 0xF000042u, 121},
    {"AHLeftButton", 0xF000046u, 122},
    {"AHRightButton", 0xF000045u, 123},
    {"AHUpButton", 0xF000043u, 124},
    {"AHDownButton", 0xF000044u, 125},
    {"AHPreTab", 0xF000047u, 126},
    {"AHPostTab", 0xF000048u, 127},
    {"AHFirstPreTab", 0xF000049u, 128},
    {"ContentCategoryTextBox", 0xF000053u, 138},
    {nullptr, 0, 0},
};

// Style pixmaps: the title bar, message box and dock window pictures of the toolkit, then the
// style's own from 0xF0000000; file id = row.
const st_KyStylePixmapMap kyPixmapRows[] = {
    {"TitleBarMinButton", 0x0u, 1},
    {"TitleBarMaxButton", 0x1u, 2},
    {"TitleBarCloseButton", 0x2u, 3},
    {"TitleBarNormalButton", 0x3u, 4},
    {"TitleBarShadeButton", 0x4u, 5},
    {"TitleBarUnshadeButton", 0x5u, 6},
    {"MessageBoxInformation", 0x7u, 7},
    {"MessageBoxWarning", 0x8u, 8},
    {"MessageBoxCritical", 0x9u, 9},
    {"MessageBoxQuestion", 0xAu, 10},
    {"DockWindowCloseButton", 0x6u, 11},
    {"LibraryFolder", 0xF0000000u, 12},
    {"LibraryFolderStudio", 0xF0000001u, 13},
    {"LibraryNoImage", 0xF0000002u, 14},
    {"LibraryCamera", 0xF0000003u, 15},
    {"LibraryFace", 0xF0000004u, 16},
    {"LibraryFigure", 0xF0000005u, 17},
    {"LibraryHair", 0xF0000006u, 18},
    {"LibraryHand", 0xF0000007u, 19},
    {"LibraryLight", 0xF0000008u, 20},
    {"LibraryPose", 0xF0000009u, 21},
    {"LibraryProp", 0xF000000Au, 22},
    {"LeftArrow", 0xF000000Bu, 23},
    {"RightArrow", 0xF000000Cu, 24},
    {"UpArrow", 0xF000000Du, 25},
    {"DownArrow", 0xF000000Eu, 26},
    {"WireBox", 0xF000000Fu, 27},
    {"ShadedBox", 0xF0000010u, 28},
    {"Wireframe", 0xF0000011u, 29},
    {"LitWireframe", 0xF0000012u, 30},
    {"HiddenLine", 0xF0000013u, 31},
    {"WireShaded", 0xF0000014u, 32},
    {"SmoothShaded", 0xF0000015u, 33},
    {"SmoothTexture", 0xF0000016u, 34},
    {"WireTexture", 0xF0000017u, 35},
    {"CartoonShaded", 0xF0000018u, 36},
    {"NoObject", 0xF0000019u, 37},
    {"Skeleton", 0xF000001Au, 38},
    {"Bone", 0xF000001Bu, 39},
    {"Object", 0xF000001Cu, 40},
    {"Null", 0xF000001Du, 41},
    {"ViewCamera", 0xF000001Eu, 42},
    {"Camera", 0xF000001Fu, 43},
    {"PointLight", 0xF0000020u, 44},
    {"DistantLight", 0xF0000021u, 45},
    {"SpotLight", 0xF0000022u, 46},
    {"WarpField", 0xF0000023u, 47},
    {"WarpFieldBase", 0xF0000024u, 48},
    {"WarpFieldZone", 0xF0000025u, 49},
    {"Visible", 0xF0000026u, 50},
    {"Invisible", 0xF0000027u, 51},
    {"Selectable", 0xF0000028u, 52},
    {"Nonselectable", 0xF0000029u, 53},
    {"Locked", 0xF000002Au, 54},
    {"Unlocked", 0xF000002Bu, 55},
    {"BackArrow", 0xF000002Cu, 56},
    {"ForwardArrow", 0xF000002Du, 57},
    {"DirUpArrow", 0xF000002Eu, 58},
    {"PopArrow", 0xF000002Fu, 59},
    {"AddToLibrary", 0xF0000030u, 60},
    {"RemoveFromLibrary", 0xF0000031u, 61},
    {"ViewPan", 0xF0000032u, 62},
    {"ViewDolly", 0xF0000033u, 63},
    {"ViewOrbit", 0xF0000034u, 64},
    {"ViewRotate", 0xF0000035u, 65},
    {"ViewBank", 0xF0000036u, 66},
    {"ViewZoom", 0xF0000037u, 67},
    {"ViewFrame", 0xF0000038u, 68},
    {"ViewAim", 0xF0000039u, 69},
    {"ViewReset", 0xF000003Au, 70},
    {"ViewPanLarge", 0xF000003Bu, 71},
    {"ViewDollyLarge", 0xF000003Cu, 72},
    {"ViewOrbitLarge", 0xF000003Du, 73},
    {"ViewRotateLarge", 0xF000003Eu, 74},
    {"ViewBankLarge", 0xF000003Fu, 75},
    {"ViewZoomLarge", 0xF0000040u, 76},
    {"ViewFrameLarge", 0xF0000041u, 77},
    {"ViewAimLarge", 0xF0000042u, 78},
    {"ViewResetLarge", 0xF0000043u, 79},
    {"WhatsThisSmall", 0xF0000044u, 80},
    {"TimeLoop", 0xF0000045u, 81},
    {"TimeNoLoop", 0xF0000046u, 82},
    {"TimeBegin", 0xF0000047u, 83},
    {"TimeBackKey", 0xF0000048u, 84},
    {"TimeBackFrame", 0xF0000049u, 85},
    {"TimePlay", 0xF000004Au, 86},
    {"TimePause", 0xF000004Bu, 87},
    {"TimeForwardFrame", 0xF000004Cu, 88},
    {"TimeForwardKey", 0xF000004Du, 89},
    {"TimeEnd", 0xF000004Eu, 90},
    {"TimeDeleteKey", 0xF000004Fu, 91},
    {"TimeAddKey", 0xF0000050u, 92},
    {"ReturnToCirrane", 0xF0000051u, 93},
    {"PrimitiveCube", 0xF0000052u, 94},
    {"PrimitiveCylinder", 0xF0000053u, 95},
    {"PrimitiveCone", 0xF0000054u, 96},
    {"PrimitiveSphere", 0xF0000055u, 97},
    {"PrimitiveTorus", 0xF0000056u, 98},
    {"PrimitivePlane", 0xF0000057u, 99},
    {"PoseButton", 0xF0000058u, 100},
    {"PoseTranslate", 0xF0000059u, 101},
    {"PosePin", 0xF000005Au, 102},
    {"PoseFreePin", 0xF000005Bu, 103},
    {"PoseMorphButton", 0xF000005Cu, 104},
    {"PoseGroupButton", 0xF000005Du, 105},
    {"PosePlus", 0xF000005Eu, 106},
    {"PoseRotate", 0xF000005Fu, 107},
    {"PoseTrans", 0xF0000060u, 108},
    {"PoseFreeRotate", 0xF0000061u, 109},
    {"PinButton", 0xF0000062u, 110},
    {"MouseNoBtn", 0xF0000063u, 111},
    {"MouseRBtn", 0xF0000064u, 112},
    {"MouseRBtnHoriz", 0xF0000065u, 113},
    {"MouseRBtnVert", 0xF0000066u, 114},
    {"MouseMBtn", 0xF0000067u, 115},
    {"MouseMBtnHoriz", 0xF0000068u, 116},
    {"MouseMBtnVert", 0xF0000069u, 117},
    {"MouseLBtn", 0xF000006Au, 118},
    {"MouseLBtnHoriz", 0xF000006Bu, 119},
    {"MouseLBtnVert", 0xF000006Cu, 120},
    {"SaveImage", 0xF000006Du, 121},
    {"AddToAlbum", 0xF000006Eu, 122},
    {"CopyImage", 0xF000006Fu, 123},
    {"PasteImage", 0xF0000070u, 124},
    {"ContentSearchBtn", 0xF0000071u, 125},
    {"BoolOn", 0xF0000072u, 126},
    {"BoolOff", 0xF0000073u, 127},
    {nullptr, 0, 0},
};

// Text styles: eight with the values 0x0 to 0x7, then the style's own from 0xF0000000; the file id
// is the row number counted from 1. ActivityTabBarTab, the ninth row, has row index 8, value
// 0xF0000000 and file id 9. Some names also stand in the primitive table with another value:
// ButtonCommand is 0x1 here and 0x0 there, so a name or a value means something only together with
// its table. New rows go before the end row, which the row counts leave out.
const st_KyStyleTextStyleMap kyTextStyleRows[] = {
    {"Default", 0x0u, 1},
    {"ButtonCommand", 0x1u, 2},
    {"ButtonDefault", 0x2u, 3},
    {"TabBarTab", 0x3u, 4},
    {"ProgressBar", 0x4u, 5},
    {"MenuBarItem", 0x5u, 6},
    {"PopupMenuItem", 0x6u, 7},
    {"ListViewItem", 0x7u, 8},
    {"ActivityTabBarTab", 0xF0000000u, 9},
    {"ActivityTool", 0xF0000001u, 10},
    {"ActivityStatus", 0xF0000002u, 11},
    {"Slider", 0xF0000003u, 12},
    {"SliderLabel", 0xF0000004u, 13},
    {"LibraryIcon", 0xF0000005u, 14},
    {"WidgetGroup", 0xF0000006u, 15},
    {"PropertyLabel", 0xF0000007u, 16},
    {"PlayRange", 0xF0000008u, 17},
    {"AnimRange", 0xF0000009u, 18},
    {"AHTabTextHoriz", 0xF000000Au, 19},
    {"AHTabTextVert", 0xF000000Bu, 20},
    {"ContentCategory", 0xF000000Cu, 21},
    {nullptr, 0, 0},
};

// The roles by name, numbered as the toolkit's colour roles (Foreground is the window text,
// Background the window).
const char* const kyPaletteRoleNames[] = {
    "Foreground", "Button", "Light", "Midlight", "Dark", "Mid", "Text", "BrightText",
    "ButtonText", "Base", "Background", "Shadow", "Highlight", "HighlightedText", "Link", "LinkVisited",
};

// One flag name with its bit. The lists of these have no end row, so they are handed on together
// with their length.
struct KyFlagName
{
    const char* name;
    // 0 for Default, which adds nothing when flags are joined with a bitwise or.
    unsigned int bit;
};

// After Default each name has one bit of its own, from 0x1 to 0x200000 without a gap, so flags can
// be joined: Enabled, On and MouseOver give 0x1 | 0x20 | 0x2000 = 0x2021. On and Off are separate
// bits; leaving one out does not set the other.
const KyFlagName kyStyleFlagNames[] = {
    {"Default", 0},          {"Enabled", 0x1},        {"Raised", 0x2},        {"Sunken", 0x4},
    {"Off", 0x8},            {"NoChange", 0x10},      {"On", 0x20},           {"Down", 0x40},
    {"Horizontal", 0x80},    {"HasFocus", 0x100},     {"Top", 0x200},         {"Bottom", 0x400},
    {"FocusAtBorder", 0x800}, {"AutoRaise", 0x1000},  {"MouseOver", 0x2000},  {"Up", 0x4000},
    {"Selected", 0x8000},    {"Active", 0x10000},     {"ButtonDefault", 0x20000}, {"Left", 0x40000},
    {"Right", 0x80000},      {"Major", 0x100000},     {"Minor", 0x200000},
};

// Numbered apart from the style flags: On is 0x4 here and 0x20 there, Active is 0x2 here and
// 0x10000 there. These are the bits KyStyleIcon::iconSet looks its pixmaps up with, so the two
// sets of numbers have to change together.
const KyFlagName kyStateFlagNames[] = {
    {"Default", 0}, {"Disabled", 0x1}, {"Active", 0x2}, {"On", 0x4},
};

// The toolkit's identifiers of today and the rows of the older names they succeed. What the older
// toolkit drew as a primitive and today's draws as a control element (the scroll bar's parts, the
// rubber band, the header section, the splitter and the size grip) is listed with the controls.
enum KyToolkitKind { KyMetric, KyHint, KyPrimitive, KyControl, KyPixmap };

// Ties one toolkit identifier to a value from the name tables.
struct KyToolkitRow
{
    // Needed beside qt to tell rows apart: the toolkit numbers its enumerations separately, so a
    // metric, a hint and a primitive can share the same number.
    KyToolkitKind kind;
    int qt;
    // Taken from the value column of the name tables; it is neither a row index nor a file id. For
    // KyControl it is a value of the primitive table.
    unsigned int value;
};

// Not every value below 0xF0000000 has a toolkit identifier here: the metrics jump from 31 to 34,
// and primitive 15, IndicatorMask, is absent. The order of the rows does not matter, since the
// index is filled by identifier; were an identifier listed twice under one kind, the later row
// would win. As an example, PM_SplitterWidth gives 25, which is 0x19, the value of SplitterWidth
// in the metric table, where that row has index 15 and file id 16.
const KyToolkitRow kyToolkitRows[] = {
    {KyMetric, QStyle::PM_ButtonMargin, 0},
    {KyMetric, QStyle::PM_ButtonDefaultIndicator, 1},
    {KyMetric, QStyle::PM_MenuButtonIndicator, 2},
    {KyMetric, QStyle::PM_ButtonShiftHorizontal, 3},
    {KyMetric, QStyle::PM_ButtonShiftVertical, 4},
    {KyMetric, QStyle::PM_DefaultFrameWidth, 5},
    {KyMetric, QStyle::PM_SpinBoxFrameWidth, 6},
    {KyMetric, QStyle::PM_MaximumDragDistance, 7},
    {KyMetric, QStyle::PM_ScrollBarExtent, 8},
    {KyMetric, QStyle::PM_ScrollBarSliderMin, 9},
    {KyMetric, QStyle::PM_SliderThickness, 10},
    {KyMetric, QStyle::PM_SliderControlThickness, 11},
    {KyMetric, QStyle::PM_SliderLength, 12},
    {KyMetric, QStyle::PM_SliderTickmarkOffset, 13},
    {KyMetric, QStyle::PM_SliderSpaceAvailable, 14},
    {KyMetric, QStyle::PM_DockWidgetSeparatorExtent, 15},
    {KyMetric, QStyle::PM_DockWidgetHandleExtent, 16},
    {KyMetric, QStyle::PM_DockWidgetFrameWidth, 17},
    {KyMetric, QStyle::PM_MenuBarPanelWidth, 18},
    {KyMetric, QStyle::PM_TabBarTabOverlap, 19},
    {KyMetric, QStyle::PM_TabBarTabHSpace, 20},
    {KyMetric, QStyle::PM_TabBarTabVSpace, 21},
    {KyMetric, QStyle::PM_TabBarBaseHeight, 22},
    {KyMetric, QStyle::PM_TabBarBaseOverlap, 23},
    {KyMetric, QStyle::PM_ProgressBarChunkWidth, 24},
    {KyMetric, QStyle::PM_SplitterWidth, 25},
    {KyMetric, QStyle::PM_TitleBarHeight, 26},
    {KyMetric, QStyle::PM_IndicatorWidth, 27},
    {KyMetric, QStyle::PM_IndicatorHeight, 28},
    {KyMetric, QStyle::PM_ExclusiveIndicatorWidth, 29},
    {KyMetric, QStyle::PM_ExclusiveIndicatorHeight, 30},
    {KyMetric, QStyle::PM_MenuScrollerHeight, 31},
    {KyMetric, QStyle::PM_MenuHMargin, 34},
    {KyMetric, QStyle::PM_MenuVMargin, 35},
    {KyMetric, QStyle::PM_DialogButtonsSeparator, 36},
    {KyMetric, QStyle::PM_DialogButtonsButtonWidth, 37},
    {KyMetric, QStyle::PM_DialogButtonsButtonHeight, 38},
    {KyMetric, QStyle::PM_MdiSubWindowFrameWidth, 39},
    {KyMetric, QStyle::PM_MdiSubWindowMinimizedWidth, 40},
    {KyMetric, QStyle::PM_HeaderMargin, 41},
    {KyMetric, QStyle::PM_HeaderMarkSize, 42},
    {KyMetric, QStyle::PM_HeaderGripMargin, 43},
    {KyMetric, QStyle::PM_TabBarTabShiftHorizontal, 44},
    {KyMetric, QStyle::PM_TabBarTabShiftVertical, 45},
    {KyMetric, QStyle::PM_TabBarScrollButtonWidth, 46},
    {KyMetric, QStyle::PM_MenuBarItemSpacing, 49},
    {KyMetric, QStyle::PM_ToolBarItemSpacing, 50},

    {KyHint, QStyle::SH_EtchDisabledText, 0},
    {KyHint, QStyle::SH_ScrollBar_MiddleClickAbsolutePosition, 3},
    {KyHint, QStyle::SH_ScrollBar_ScrollWhenPointerLeavesControl, 4},
    {KyHint, QStyle::SH_TabBar_SelectMouseType, 5},
    {KyHint, QStyle::SH_TabBar_Alignment, 6},
    {KyHint, QStyle::SH_Header_ArrowAlignment, 7},
    {KyHint, QStyle::SH_Slider_SnapToValue, 8},
    {KyHint, QStyle::SH_Slider_SloppyKeyEvents, 9},
    {KyHint, QStyle::SH_ProgressDialog_CenterCancelButton, 10},
    {KyHint, QStyle::SH_ProgressDialog_TextLabelAlignment, 11},
    {KyHint, QStyle::SH_PrintDialog_RightAlignButtons, 12},
    {KyHint, QStyle::SH_MainWindow_SpaceBelowMenuBar, 13},
    {KyHint, QStyle::SH_FontDialog_SelectAssociatedText, 14},
    {KyHint, QStyle::SH_Menu_AllowActiveAndDisabled, 15},
    {KyHint, QStyle::SH_Menu_SpaceActivatesItem, 16},
    {KyHint, QStyle::SH_Menu_SubMenuPopupDelay, 17},
    {KyHint, QStyle::SH_ScrollView_FrameOnlyAroundContents, 18},
    {KyHint, QStyle::SH_MenuBar_AltKeyNavigation, 19},
    {KyHint, QStyle::SH_ComboBox_ListMouseTracking, 20},
    {KyHint, QStyle::SH_Menu_MouseTracking, 21},
    {KyHint, QStyle::SH_MenuBar_MouseTracking, 22},
    {KyHint, QStyle::SH_ItemView_ChangeHighlightOnFocus, 23},
    {KyHint, QStyle::SH_Widget_ShareActivation, 24},
    {KyHint, QStyle::SH_Workspace_FillSpaceOnMaximize, 25},
    {KyHint, QStyle::SH_ComboBox_Popup, 26},
    {KyHint, QStyle::SH_TitleBar_NoBorder, 27},
    {KyHint, QStyle::SH_Slider_StopMouseOverSlider, 28},
    {KyHint, QStyle::SH_BlinkCursorWhenTextSelected, 29},
    {KyHint, QStyle::SH_RichText_FullWidthSelection, 30},
    {KyHint, QStyle::SH_Menu_Scrollable, 31},
    {KyHint, QStyle::SH_GroupBox_TextLabelVerticalAlignment, 32},
    {KyHint, QStyle::SH_GroupBox_TextLabelColor, 33},
    {KyHint, QStyle::SH_Menu_SloppySubMenus, 34},
    {KyHint, QStyle::SH_Table_GridLineColor, 35},
    {KyHint, QStyle::SH_LineEdit_PasswordCharacter, 36},
    {KyHint, QStyle::SH_DialogButtons_DefaultButton, 37},
    {KyHint, QStyle::SH_ToolBox_SelectedPageTitleBold, 38},
    {KyHint, QStyle::SH_TabBar_PreferNoArrows, 39},
    {KyHint, QStyle::SH_ScrollBar_LeftClickAbsolutePosition, 40},
    {KyHint, QStyle::SH_ListViewExpand_SelectMouseType, 41},
    {KyHint, QStyle::SH_UnderlineShortcut, 42},

    {KyPrimitive, QStyle::PE_PanelButtonCommand, 0},
    {KyPrimitive, QStyle::PE_FrameDefaultButton, 1},
    {KyPrimitive, QStyle::PE_PanelButtonBevel, 2},
    {KyPrimitive, QStyle::PE_PanelButtonTool, 3},
    {KyPrimitive, QStyle::PE_IndicatorButtonDropDown, 4},
    {KyPrimitive, QStyle::PE_FrameFocusRect, 5},
    {KyPrimitive, QStyle::PE_IndicatorArrowUp, 6},
    {KyPrimitive, QStyle::PE_IndicatorArrowDown, 7},
    {KyPrimitive, QStyle::PE_IndicatorArrowRight, 8},
    {KyPrimitive, QStyle::PE_IndicatorArrowLeft, 9},
    {KyPrimitive, QStyle::PE_IndicatorSpinUp, 10},
    {KyPrimitive, QStyle::PE_IndicatorSpinDown, 11},
    {KyPrimitive, QStyle::PE_IndicatorSpinPlus, 12},
    {KyPrimitive, QStyle::PE_IndicatorSpinMinus, 13},
    {KyPrimitive, QStyle::PE_IndicatorCheckBox, 14},
    {KyPrimitive, QStyle::PE_IndicatorRadioButton, 16},
    {KyPrimitive, QStyle::PE_IndicatorToolBarHandle, 18},
    {KyPrimitive, QStyle::PE_IndicatorToolBarSeparator, 19},
    {KyPrimitive, QStyle::PE_IndicatorDockWidgetResizeHandle, 20},
    {KyPrimitive, QStyle::PE_Frame, 22},
    {KyPrimitive, QStyle::PE_FrameMenu, 23},
    {KyPrimitive, QStyle::PE_PanelMenuBar, 24},
    {KyPrimitive, QStyle::PE_FrameDockWidget, 25},
    {KyPrimitive, QStyle::PE_FrameTabBarBase, 26},
    {KyPrimitive, QStyle::PE_IndicatorHeaderArrow, 31},
    {KyPrimitive, QStyle::PE_FrameStatusBarItem, 32},
    {KyPrimitive, QStyle::PE_FrameGroupBox, 33},
    {KyPrimitive, QStyle::PE_IndicatorMenuCheckMark, 36},
    {KyPrimitive, QStyle::PE_IndicatorProgressChunk, 44},
    {KyPrimitive, QStyle::PE_PanelLineEdit, 45},
    {KyPrimitive, QStyle::PE_FrameTabWidget, 46},
    {KyPrimitive, QStyle::PE_FrameWindow, 47},

    {KyControl, QStyle::CE_Splitter, 21},
    {KyControl, QStyle::CE_HeaderSection, 30},
    {KyControl, QStyle::CE_SizeGrip, 35},
    {KyControl, QStyle::CE_ScrollBarAddLine, 37},
    {KyControl, QStyle::CE_ScrollBarSubLine, 38},
    {KyControl, QStyle::CE_ScrollBarAddPage, 39},
    {KyControl, QStyle::CE_ScrollBarSubPage, 40},
    {KyControl, QStyle::CE_ScrollBarSlider, 41},
    {KyControl, QStyle::CE_ScrollBarFirst, 42},
    {KyControl, QStyle::CE_ScrollBarLast, 43},
    {KyControl, QStyle::CE_RubberBand, 52},

    {KyPixmap, QStyle::SP_TitleBarMinButton, 0},
    {KyPixmap, QStyle::SP_TitleBarMaxButton, 1},
    {KyPixmap, QStyle::SP_TitleBarCloseButton, 2},
    {KyPixmap, QStyle::SP_TitleBarNormalButton, 3},
    {KyPixmap, QStyle::SP_TitleBarShadeButton, 4},
    {KyPixmap, QStyle::SP_TitleBarUnshadeButton, 5},
    {KyPixmap, QStyle::SP_DockWidgetCloseButton, 6},
    {KyPixmap, QStyle::SP_MessageBoxInformation, 7},
    {KyPixmap, QStyle::SP_MessageBoxWarning, 8},
    {KyPixmap, QStyle::SP_MessageBoxCritical, 9},
    {KyPixmap, QStyle::SP_MessageBoxQuestion, 10},
};

// The toolkit's identifiers of each kind are small numbers: one array per kind, filled once.
constexpr int kyToolkitSlots = 256;

// Spreads the list above out by identifier, so that a lookup is a range check and one read instead
// of a scan through all rows.
struct KyToolkitIndex
{
    // The first index is the kind, the second the toolkit identifier. The 5 is the number of
    // KyToolkitKind enumerators; a further kind needs it raised, or the constructor would write
    // past the end.
    std::array<std::array<int, kyToolkitSlots>, 5> rows;
    KyToolkitIndex()
    {
        // -1 marks an identifier without a row. Zero cannot do that, because it is a real value:
        // PM_ButtonMargin maps to 0. The fill has to come first, since the array starts with
        // indeterminate contents and a later fill would wipe out the entries.
        for (auto& kind : rows)
            kind.fill(-1);
        // A row whose identifier is outside 0 to 255 is passed over, which keeps the write inside
        // the array; its lookup then gives -1. The values listed go no higher than 52, so the cast
        // to int loses nothing and none of them can be mistaken for -1.
        for (const KyToolkitRow& row : kyToolkitRows)
            if (row.qt >= 0 && row.qt < kyToolkitSlots)
                rows[row.kind][size_t(row.qt)] = int(row.value);
    }
};

// Gives the style's value for a toolkit identifier, or -1 if there is none. The five toolkit
// functions at the end differ only in the kind they pass here.
int kyToolkitLookup(KyToolkitKind kind, int qt)
{
    // Built at the first call and kept until the program ends. The language lets the
    // initialisation of a local static run only once, even if several threads arrive together, and
    // afterwards the index is only read.
    static const KyToolkitIndex index;
    // The range is tested before the array is touched. The toolkit's custom identifiers start at
    // 0xF0000000, which is negative as a 32-bit int, so they give -1, and so does an identifier in
    // range that no row lists. The kind is not tested and has to be one of the enumerators.
    return qt >= 0 && qt < kyToolkitSlots ? index.rows[kind][size_t(qt)] : -1;
}

// Calls f with the rows of a table (without the end row), whichever row type it has.
template <typename F>
auto kyWithTable(KyStyleNameMaps::Table table, F f)
{
    // The tables have different row types, so no common pointer could be returned from here.
    // Calling f inside each case lets a generic lambda be instantiated for each row type. The
    // return type is deduced from several return statements, which is why f has to give the same
    // type for every table.
    switch (table) {
    case KyStyleNameMaps::PixelMetrics:
        // The length has to be taken here, where the array type is still known, because the
        // lambdas receive a plain pointer. The 1 taken off is the end row: the metrics have 136
        // array elements and so 135 rows. Without it a search could match the end row's file id 0.
        return f(kyPixelMetricRows, int(std::size(kyPixelMetricRows)) - 1);
    case KyStyleNameMaps::StyleHints:
        return f(kyStyleHintRows, int(std::size(kyStyleHintRows)) - 1);
    case KyStyleNameMaps::Primitives:
        return f(kyPrimitiveRows, int(std::size(kyPrimitiveRows)) - 1);
    case KyStyleNameMaps::Pixmaps:
        return f(kyPixmapRows, int(std::size(kyPixmapRows)) - 1);
    // Falls out to the return below the switch, which gives the function a result on every path. A
    // number that is no enumerator of Table ends up with the text styles in the same way.
    case KyStyleNameMaps::TextStyles:
        break;
    }
    return f(kyTextStyleRows, int(std::size(kyTextStyleRows)) - 1);
}

// Looks up one name in a flag list, exactly and with regard to case. It takes a single name: a
// text such as Enabled|On is not split and counts as unknown, so joining flags is left to the
// caller. The result is wider than the bits, so that -1 stays apart from every unsigned 32-bit
// value.
long long kyFlag(const KyFlagName* names, size_t count, const QString& name)
{
    for (size_t i = 0; i < count; ++i)
        if (name == QLatin1String(names[i].name))
            return names[i].bit;
    // Callers have to test for a negative result before they convert it, because -1 as an unsigned
    // int has all bits set. A result of 0 is no failure; it is the flag Default.
    return -1;
}

} // namespace

// The tables as bare pointers, for code that walks them itself. They carry no length, so such a
// walk has to end at the row with the null name. Value 0 cannot serve as the end mark, because the
// first row of each table has it.
const st_KyStylePixelMetricMap* const g_pixelMetricMap = kyPixelMetricRows;
const st_KyStyleHintMap* const g_styleHintMap = kyStyleHintRows;
// Here a file id does not give the position: the last row before the end row has index 127 and
// file id 138. Use findFileId rather than subtracting 1.
const st_KyStylePrimitiveMap* const g_primitiveMap = kyPrimitiveRows;
const st_KyStylePixmapMap* const g_pixmapMap = kyPixmapRows;
const st_KyStyleTextStyleMap* const g_textStyleMap = kyTextStyleRows;

// Valid row indexes run from 0 to this number less 1. It counts rows and is no upper bound for
// file ids: the primitives have 128 rows, but their ids reach 138.
int KyStyleNameMaps::rowCount(Table table)
{
    return kyWithTable(table, [](const auto*, int count) { return count; });
}

// The text is a string literal of the table, so the caller must not free it, and it stays valid
// while the program runs. Outside the table the result is null, which has to be tested before the
// name is used as a string.
const char* KyStyleNameMaps::rowName(Table table, int row)
{
    return kyWithTable(table, [row](const auto* rows, int count) -> const char* {
        // The row equal to count is refused as well, although the array has an element there: it
        // is the end row. A -1 handed on from a failed search fails the first test.
        return row >= 0 && row < count ? rows[row].name : nullptr;
    });
}

// Gives 0 outside the table, which is also the value of row 0 in each table. The result therefore
// cannot show a failed lookup; test the row for -1 before asking for its value.
unsigned int KyStyleNameMaps::rowValue(Table table, int row)
{
    return kyWithTable(table, [row](const auto* rows, int count) { return row >= 0 && row < count ? rows[row].value : 0u; });
}

// Gives 0 outside the table. Unlike with rowValue this is unambiguous, because the ids of real
// rows begin at 1. In four of the tables the id is the row index plus 1; among the primitives that
// holds only up to row 97, PlayRange with id 98, and row 98, PlayHead, has id 100.
unsigned int KyStyleNameMaps::rowFileId(Table table, int row)
{
    return kyWithTable(table, [row](const auto* rows, int count) { return row >= 0 && row < count ? rows[row].fileId : 0u; });
}

// Finds the row of a name, or -1. The comparison is exact and regards case. The result is meant
// for the row accessors: AHLeftButton among the primitives gives row 120, for which rowValue gives
// 0xF000046 and rowFileId gives 122.
int KyStyleNameMaps::findName(Table table, const QString& name)
{
    return kyWithTable(table, [&name](const auto* rows, int count) {
        // Goes from the top and stops at the first match, so a name entered a second time further
        // down would not be found.
        for (int row = 0; row < count; ++row)
            if (name == QLatin1String(rows[row].name))
                return row;
        return -1;
    });
}

// Finds the row that holds a value, or -1. A search is needed because values do not follow the
// rows: among the pixmaps, value 6 is DockWindowCloseButton in row 10, while row 6 is
// MessageBoxInformation with value 7. This is also the way from a toolkit identifier to a name:
// toolkitPixmap gives 6 for SP_DockWidgetCloseButton, this function gives 10, and rowName gives
// the text.
int KyStyleNameMaps::findValue(Table table, unsigned int value)
{
    return kyWithTable(table, [value](const auto* rows, int count) {
        // A -1 from one of the toolkit functions arrives here as 0xFFFFFFFF, which no row has, so
        // it comes out as -1 again.
        for (int row = 0; row < count; ++row)
            if (rows[row].value == value)
                return row;
        return -1;
    });
}

// Finds the row of a file id, or -1. The ids of the primitives have gaps, so the row cannot be
// computed from the id: 100 is row 98 and 138 is row 127, while 99 and 129 to 137 give -1.
int KyStyleNameMaps::findFileId(Table table, unsigned int fileId)
{
    return kyWithTable(table, [fileId](const auto* rows, int count) {
        // Id 0 is not found either, because the end row that holds it lies beyond count.
        for (int row = 0; row < count; ++row)
            if (rows[row].fileId == fileId)
                return row;
        return -1;
    });
}

// The position in the name list is the toolkit's role number. Only the names in that list are
// known: Background gives 10, while Window, the toolkit's present name for that role, gives -1.
int KyStyleNameMaps::paletteRole(const QString& name)
{
    // 16 is the length of kyPaletteRoleNames, here and in paletteRoleName; both have to follow
    // when the list changes.
    for (int role = 0; role < 16; ++role)
        if (name == QLatin1String(kyPaletteRoleNames[role]))
            return role;
    return -1;
}

// The reverse of paletteRole: 10 gives Background. A role past LinkVisited, such as the toolkit's
// AlternateBase with number 16, has no name here and gives a null string, as does a negative
// number.
QString KyStyleNameMaps::paletteRoleName(int role)
{
    return role >= 0 && role < 16 ? QString::fromLatin1(kyPaletteRoleNames[role]) : QString();
}

// The bit of one style flag, 0 for Default or -1 for an unknown name. ButtonDefault gives 0x20000
// here; the primitive and the text style of that name have other numbers, which come from findName
// and rowValue.
long long KyStyleNameMaps::styleFlag(const QString& name)
{
    return kyFlag(kyStyleFlagNames, std::size(kyStyleFlagNames), name);
}

// The bit of one icon state, 0 for Default or -1 for an unknown name. A name that is only a style
// flag, such as Enabled, gives -1.
long long KyStyleNameMaps::stateFlag(const QString& name)
{
    return kyFlag(kyStateFlagNames, std::size(kyStateFlagNames), name);
}

// The result is a value for findValue with PixelMetrics, or -1. It can differ from the name the
// toolkit uses now: PM_MenuHMargin gives 34, which is 0x22, the row PopupMenuFrameHorizontalExtra.
int KyStyleNameMaps::toolkitPixelMetric(int qtMetric)
{
    return kyToolkitLookup(KyMetric, qtMetric);
}

// The result is a value for findValue with StyleHints, or -1. Test for a negative number and not
// for zero, since SH_EtchDisabledText gives 0.
int KyStyleNameMaps::toolkitStyleHint(int qtHint)
{
    return kyToolkitLookup(KyHint, qtHint);
}

// Takes PE_ identifiers only; a control element number passed here would be read as an unrelated
// primitive. PE_FrameMenu gives 23, which is 0x17, the row PanelPopup.
int KyStyleNameMaps::toolkitPrimitive(int qtPrimitive)
{
    return kyToolkitLookup(KyPrimitive, qtPrimitive);
}

// Takes CE_ identifiers, but the result belongs to the primitive table: CE_Splitter gives 21,
// which is 0x15, the primitive Splitter. Look it up with Primitives, as for toolkitPrimitive.
int KyStyleNameMaps::toolkitControlPrimitive(int qtControl)
{
    return kyToolkitLookup(KyControl, qtControl);
}

// The toolkit's number and the value differ even where the names agree, so the lookup cannot be
// skipped. SP_TitleBarMinButton gives 0, and SP_TitleBarMenuButton, which has no row, gives -1.
int KyStyleNameMaps::toolkitPixmap(int qtPixmap)
{
    return kyToolkitLookup(KyPixmap, qtPixmap);
}
