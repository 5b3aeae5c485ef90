#pragma once

#include "base/kycoreexport.h"
#include "style/kytextstyle.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QIcon>
#include <QtGui/QPalette>
#include <QtWidgets/QProxyStyle>

#include <memory>

class KyAppSettingsMgr;
class KyStyleDefinition;
class KyStyleIcon;
class KyStylePixmap;
class KyStylePrimitive;
class KyStyleTextStyle;
class QImage;

// The interface style, built from a style definition of the resources folder's "style" folder
// (name.style compiled, name.ksx source): its metrics, hints, primitives, pixmaps, text styles,
// colours, interface colours and action icons answer the toolkit and the system's own widgets.
// When neither the named definition nor "Nouveau" loads, the style still leaves a usable
// interface: everything of the toolkit is the base style's (drawing, geometry and palette), and
// the style's own metrics, hints, primitives and pixmaps answer their built-in defaults and look.
class KYCORE_EXPORT KyStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // Loads the named definition, else "Nouveau"; each failure is warned about. The settings
    // manager is not used: the interface colours reach the settings through the application.
    KyStyle(const QString& definitionName, KyAppSettingsMgr* settings);
    ~KyStyle() override;

    // The name of the definition tried when the named one does not load.
    static QString defaultDefinitionName();
    // The file of the named definition in the resources folder's "style" folder: name.style, or
    // the name itself when it ends in ".style" or ".ksx". Empty for a name that could reach
    // outside that folder (a separator, "." or ".."), stored or given, so that no setting or
    // script can make the style read another file.
    static QString definitionFilePath(const QString& name);
    // Compiles a style source into a compiled style file; the compiler's code (0 on success).
    static unsigned int compileStyleDefinition(const QString& inFile, const QString& outFile);

    // The style's own pixel metrics, counted from the toolkit's custom base.
    enum StyleMetric : unsigned int {
        GeneralMargin = 0xF0000000,
        ScrollBarWidth = 0xF0000001,
        ScrollBarSubLineLength = 0xF0000002,
        ScrollBarAddLineLength = 0xF0000003,
        ScrollBarSliderOverlap = 0xF0000004,
        SliderEndWidth = 0xF0000005,
        SliderIndicatorExtent = 0xF0000006,
        SliderTextAreaExtent = 0xF0000007,
        SliderEditAreaExtent = 0xF0000008,
        SliderTextHeight = 0xF0000009,
        ButtonHeight = 0xF000000A,
        ButtonMinWidth = 0xF000000B,
        DividerGripLength = 0xF000000C,
        DividerGripLengthSemi = 0xF000000D,
        DividerGripLengthThin = 0xF000000E,
        DividerThickness = 0xF000000F,
        DividerThicknessSemi = 0xF0000010,
        DividerThicknessThin = 0xF0000011,
        DockWindowToggleLength = 0xF0000012,
        DockWindowHandleThickness = 0xF0000013,
        DockWindowResizeGripExtent = 0xF0000014,
        ToggleGripLength = 0xF0000015,
        ToggleThickness = 0xF0000016,
        PropertyControlHeight = 0xF0000017,
        PropertyControlMargin = 0xF0000018,
        PropertyTieExtent = 0xF0000019,
        PropertyGroupStepSize = 0xF000001A,
        ActivityTabHeight = 0xF000001B,
        ActivityTabLeft = 0xF000001C,
        ActivityTabRight = 0xF000001D,
        ActivityTabMargin = 0xF000001E,
        ActivityTabOverlap = 0xF000001F,
        ActivityTabBarOverlap = 0xF0000020,
        ActivityTabTextLoc = 0xF0000021,
        ActivityToolBarHeight = 0xF0000022,
        ActivityToolBtnSize = 0xF0000023,
        ActivityToolSpacing = 0xF0000024,
        ActivityToolDivExtent = 0xF0000025,
        ActivityStatusLength = 0xF0000026,
        ActivityStatusLeftSpace = 0xF0000027,
        ActivityStatusRightSpace = 0xF0000028,
        ArrowExtent = 0xF0000029,
        ViewPaletteExtent = 0xF000002A,
        ViewPaletteMinExtent = 0xF000002B,
        ViewPaletteMargin = 0xF000002C,
        ButtonBarHeight = 0xF000002D,
        ButtonBarHMargin = 0xF000002E,
        ButtonBarVerDivWidth = 0xF000002F,
        ButtonBarSlantDivWidth = 0xF0000030,
        PlayRangeThickness = 0xF0000031,
        PlayHeadExtent = 0xF0000032,
        PlayRangeMinDivSize = 0xF0000033,
        PlayRangeTickWidth = 0xF0000034,
        AnimRangeThickness = 0xF0000035,
        AnimRangeMarkerExtent = 0xF0000036,
        AnimRangeMinDivSize = 0xF0000037,
        AnimRangeTickWidth = 0xF0000038,
        TreeStepSize = 0xF0000039,
        ViewportBorder = 0xF000003A,
        PaneGroupBorder = 0xF000003B,
        DockWindowBorder = 0xF000003C,
        TabOptionsButtonExtent = 0xF000003D,
        ComboBoxArrowExtent = 0xF000003E,
        ContentSearchBarHeight = 0xF000003F,
        PropertyListBorder = 0xF0000040,
        PoseDotExtent = 0xF0000041,
        PoseControlPointExtent = 0xF0000042,
        AHButtonExtent = 0xF0000043,
        AHTabTextLoc = 0xF0000044,
        AHTabTextMargin = 0xF0000045,
        AHTabPaneOffset = 0xF0000046,
        AHTabBarOuterMargin = 0xF0000047,
        AHTabBarTabSpacing = 0xF0000048,
        AHTabBarStart = 0xF0000049,
        AHTabBarThickness = 0xF000004A,
        AHScrollButtonHeight = 0xF000004B,
        AHScrollButtonWidth = 0xF000004C,
        AHTabHeight = 0xF000004D,
        AHPreTabWidth = 0xF000004E,
        AHPostTabWidth = 0xF000004F,
        AHTabOverlap = 0xF0000050,
        AHFirstPreTabWidth = 0xF0000051,
        DockAreaMinSize = 0xF0000052,
        DockAreaHighlightSize = 0xF0000053,
    };
    // The style's own hints.
    enum StyleHintId : unsigned int {
        SliderHasIndicator = 0xF0000000,
        InfSliderHasIndicator = 0xF0000001,
        MaskButtonBar = 0xF0000002,
        MaskTabOptionsButton = 0xF0000003,
        PlayRangeFlags = 0xF0000004,
        AnimRangeFlags = 0xF0000005,
        MaskAHButton = 0xF0000006,
    };
    // The style's own primitives, counted from the toolkit's custom primitive base.
    enum StylePrimitive : unsigned int {
        ListViewExpander = 0x0F000000,
        ListViewBranch = 0x0F000001,
        DividerBarHandle = 0x0F000002,
        DividerBarToggle = 0x0F000003,
        DividerBarHandleSemi = 0x0F000004,
        DividerBarToggleSemi = 0x0F000005,
        DividerBarHandleThin = 0x0F000006,
        DividerBarToggleThin = 0x0F000007,
        DockWindowGrip = 0x0F000008,
        DockWindowCloseBtn = 0x0F000009,
        DockWindowResizeGrip = 0x0F00000A,
        ToggleBar = 0x0F00000B,
        TabBarTab = 0x0F00000C,
        ActivityBar = 0x0F00000D,
        ActivityTabBar = 0x0F00000E,
        ActivityTabBarTab = 0x0F00000F,
        ActivityToolBar = 0x0F000010,
        ActivityStatusBar = 0x0F000011,
        ActivityToolBtn = 0x0F000012,
        ActivityToolDiv = 0x0F000013,
        SliderNudgeLeft = 0x0F000014,
        SliderNudgeRight = 0x0F000015,
        SliderInfinite = 0x0F000016,
        SliderFull = 0x0F000017,
        SliderEmpty = 0x0F000018,
        SliderIndicator = 0x0F000019,
        SliderIndicatorInf = 0x0F00001A,
        SliderTextField = 0x0F00001B,
        MenuBarItem = 0x0F00001C,
        MenuBarEmptyArea = 0x0F00001D,
        PopupMenuItem = 0x0F00001E,
        ProgressBarGroove = 0x0F00001F,
        ProgressBarContents = 0x0F000020,
        LibraryIcon = 0x0F000021,
        LibraryIconTextBox = 0x0F000022,
        ButtonBar = 0x0F000023,
        ButtonBarMask = 0x0F000024,
        ButtonBarBtn = 0x0F000025,
        ButtonBarVerDiv = 0x0F000026,
        ButtonBarRightDiv = 0x0F000027,
        ButtonBarLeftDiv = 0x0F000028,
        PaneGroupTabBar = 0x0F000029,
        TabOptionsButton = 0x0F00002A,
        TabOptionsButtonMask = 0x0F00002B,
        PlayRange = 0x0F00002C,
        PlayHead = 0x0F00002D,
        PlayRangeTick = 0x0F00002E,
        AnimRange = 0x0F00002F,
        AnimRangeMarker = 0x0F000030,
        AnimRangeTick = 0x0F000031,
        WidgetGroupBar = 0x0F000032,
        PropertyPanel = 0x0F000033,
        PropertyTieIndicator = 0x0F000034,
        PropertyLabel = 0x0F000035,
        SplashImageFrame = 0x0F000036,
        ViewPaletteMin = 0x0F000037,
        ComboBoxArrow = 0x0F000038,
        ContentSearchBar = 0x0F000039,
        ViewportToolBar = 0x0F00003A,
        ColorButton = 0x0F00003B,
        ColorButtonWellMask = 0x0F00003C,
        PoseDot = 0x0F00003D,
        PoseControlPoint = 0x0F00003E,
        AHButton = 0x0F00003F,
        AHButtonMask = 0x0F000040,
        AHTabBar = 0x0F000041,
        AHTab = 0x0F000042,
        AHUpButton = 0x0F000043,
        AHDownButton = 0x0F000044,
        AHRightButton = 0x0F000045,
        AHLeftButton = 0x0F000046,
        AHPreTab = 0x0F000047,
        AHPostTab = 0x0F000048,
        AHFirstPreTab = 0x0F000049,
        ContentCategoryTextBox = 0x0F000053,
    };
    // The style's own pixmaps.
    enum CustomPixmap : unsigned int {
        LibraryFolderPixmap = 0xF0000000,
        LibraryFolderStudioPixmap = 0xF0000001,
        LibraryNoImagePixmap = 0xF0000002,
        LibraryCameraPixmap = 0xF0000003,
        LibraryFacePixmap = 0xF0000004,
        LibraryFigurePixmap = 0xF0000005,
        LibraryHairPixmap = 0xF0000006,
        LibraryHandPixmap = 0xF0000007,
        LibraryLightPixmap = 0xF0000008,
        LibraryPosePixmap = 0xF0000009,
        LibraryPropPixmap = 0xF000000A,
        LeftArrowPixmap = 0xF000000B,
        RightArrowPixmap = 0xF000000C,
        UpArrowPixmap = 0xF000000D,
        DownArrowPixmap = 0xF000000E,
        WireBoxPixmap = 0xF000000F,
        ShadedBoxPixmap = 0xF0000010,
        WireframePixmap = 0xF0000011,
        LitWireframePixmap = 0xF0000012,
        HiddenLinePixmap = 0xF0000013,
        WireShadedPixmap = 0xF0000014,
        SmoothShadedPixmap = 0xF0000015,
        SmoothTexturePixmap = 0xF0000016,
        WireTexturePixmap = 0xF0000017,
        CartoonShadedPixmap = 0xF0000018,
        NoObjectPixmap = 0xF0000019,
        SkeletonPixmap = 0xF000001A,
        BonePixmap = 0xF000001B,
        ObjectNodePixmap = 0xF000001C,
        NullNodePixmap = 0xF000001D,
        ViewCameraPixmap = 0xF000001E,
        CameraPixmap = 0xF000001F,
        PointLightPixmap = 0xF0000020,
        DistantLightPixmap = 0xF0000021,
        SpotLightPixmap = 0xF0000022,
        WarpFieldPixmap = 0xF0000023,
        WarpFieldBasePixmap = 0xF0000024,
        WarpFieldZonePixmap = 0xF0000025,
        VisiblePixmap = 0xF0000026,
        InvisiblePixmap = 0xF0000027,
        SelectablePixmap = 0xF0000028,
        NonselectablePixmap = 0xF0000029,
        LockedPixmap = 0xF000002A,
        UnlockedPixmap = 0xF000002B,
        BackArrowPixmap = 0xF000002C,
        ForwardArrowPixmap = 0xF000002D,
        DirUpArrowPixmap = 0xF000002E,
        PopArrowPixmap = 0xF000002F,
        AddToLibraryPixmap = 0xF0000030,
        RemoveFromLibraryPixmap = 0xF0000031,
        ViewPanPixmap = 0xF0000032,
        ViewDollyPixmap = 0xF0000033,
        ViewOrbitPixmap = 0xF0000034,
        ViewRotatePixmap = 0xF0000035,
        ViewBankPixmap = 0xF0000036,
        ViewZoomPixmap = 0xF0000037,
        ViewFramePixmap = 0xF0000038,
        ViewAimPixmap = 0xF0000039,
        ViewResetPixmap = 0xF000003A,
        ViewPanLargePixmap = 0xF000003B,
        ViewDollyLargePixmap = 0xF000003C,
        ViewOrbitLargePixmap = 0xF000003D,
        ViewRotateLargePixmap = 0xF000003E,
        ViewBankLargePixmap = 0xF000003F,
        ViewZoomLargePixmap = 0xF0000040,
        ViewFrameLargePixmap = 0xF0000041,
        ViewAimLargePixmap = 0xF0000042,
        ViewResetLargePixmap = 0xF0000043,
        WhatsThisSmallPixmap = 0xF0000044,
        TimeLoopPixmap = 0xF0000045,
        TimeNoLoopPixmap = 0xF0000046,
        TimeBeginPixmap = 0xF0000047,
        TimeBackKeyPixmap = 0xF0000048,
        TimeBackFramePixmap = 0xF0000049,
        TimePlayPixmap = 0xF000004A,
        TimePausePixmap = 0xF000004B,
        TimeForwardFramePixmap = 0xF000004C,
        TimeForwardKeyPixmap = 0xF000004D,
        TimeEndPixmap = 0xF000004E,
        TimeDeleteKeyPixmap = 0xF000004F,
        TimeAddKeyPixmap = 0xF0000050,
        ReturnToCirranePixmap = 0xF0000051,
        PrimitiveCubePixmap = 0xF0000052,
        PrimitiveCylinderPixmap = 0xF0000053,
        PrimitiveConePixmap = 0xF0000054,
        PrimitiveSpherePixmap = 0xF0000055,
        PrimitiveTorusPixmap = 0xF0000056,
        PrimitivePlanePixmap = 0xF0000057,
        PoseButtonPixmap = 0xF0000058,
        PoseTranslatePixmap = 0xF0000059,
        PosePinPixmap = 0xF000005A,
        PoseFreePinPixmap = 0xF000005B,
        PoseMorphButtonPixmap = 0xF000005C,
        PoseGroupButtonPixmap = 0xF000005D,
        PosePlusPixmap = 0xF000005E,
        PoseRotatePixmap = 0xF000005F,
        PoseTransPixmap = 0xF0000060,
        PoseFreeRotatePixmap = 0xF0000061,
        PinButtonPixmap = 0xF0000062,
        MouseNoBtnPixmap = 0xF0000063,
        MouseRBtnPixmap = 0xF0000064,
        MouseRBtnHorizPixmap = 0xF0000065,
        MouseRBtnVertPixmap = 0xF0000066,
        MouseMBtnPixmap = 0xF0000067,
        MouseMBtnHorizPixmap = 0xF0000068,
        MouseMBtnVertPixmap = 0xF0000069,
        MouseLBtnPixmap = 0xF000006A,
        MouseLBtnHorizPixmap = 0xF000006B,
        MouseLBtnVertPixmap = 0xF000006C,
        SaveImagePixmap = 0xF000006D,
        AddToAlbumPixmap = 0xF000006E,
        CopyImagePixmap = 0xF000006F,
        PasteImagePixmap = 0xF0000070,
        ContentSearchBtnPixmap = 0xF0000071,
        BoolOnPixmap = 0xF0000072,
        BoolOffPixmap = 0xF0000073,
    };

    // The style's own control elements, counted from the toolkit's custom base.
    enum StyleControl : unsigned int {
        CE_TabOptionsButton = 0xF0000000,
        CE_DockWindowTitle = 0xF0000001,
        CE_WidgetGroupBar = 0xF0000002,
        CE_AHButton = 0xF0000003,
        CE_AHUpButton = 0xF0000004,
        CE_AHDownButton = 0xF0000005,
        CE_AHRightButton = 0xF0000006,
        CE_AHLeftButton = 0xF0000007,
    };
    // The style's own complex controls and their sub-controls.
    enum StyleComplexControl : unsigned int {
        CC_NumericSlider = 0xF0000000,
        CC_DividerBar = 0xF0000001,
    };
    enum StyleSubControl : unsigned int {
        SC_NumericSliderBar = 1,
        SC_NumericSliderNudgeLeft = 2,
        SC_NumericSliderNudgeRight = 4,
        SC_NumericSliderText = 8,
        SC_NumericSliderEdit = 16,
        SC_NumericSliderLabel = 32,
        SC_DividerBarToggle = 1,
    };
    // Edge flags that go with State_Top and State_Bottom to tell all four edges apart. Their bits
    // are the ones style definitions store for "Left" and "Right".
    enum StyleEdgeFlag : unsigned int {
        State_Left = 0x40000,
        State_Right = 0x80000,
    };
    // Named text styles: a font, a colour and the font's metrics for one kind of text.
    enum class TextStyle : unsigned int {
        Default = 0,
        ButtonCommand = 1,
        ButtonDefault = 2,
        TabBarTab = 3,
        ProgressBar = 4,
        MenuBarItem = 5,
        PopupMenuItem = 6,
        ListViewItem = 7,
        ActivityTabBarTab = 0xF0000000,
        ActivityTool = 0xF0000001,
        ActivityStatus = 0xF0000002,
        Slider = 0xF0000003,
        SliderLabel = 0xF0000004,
        LibraryIcon = 0xF0000005,
        WidgetGroup = 0xF0000006,
        PropertyLabel = 0xF0000007,
        PlayRange = 0xF0000008,
        AnimRange = 0xF0000009,
        AHTabTextHoriz = 0xF000000A,
        AHTabTextVert = 0xF000000B,
        ContentCategory = 0xF000000C,
    };

    // With a definition, its pictures of the pixmap chosen by the option's state (those of the
    // toolkit that have a row, and the style's own it gives pictures for). The style's own the
    // definition leaves empty, and all of them without one, are the built-in pictures (the node
    // kinds, the transport icons and the marks of the item lists); everything else from the base
    // style.
    QPixmap standardPixmap(StandardPixmap standardPixmap, const QStyleOption* option,
                           const QWidget* widget = nullptr) const override;
    // The custom metrics, counted from PM_CustomBase, come from the style's table. A size (a
    // height, width, thickness, extent, cap, button or grip) that the table leaves at 0 falls
    // back to the toolkit's nearest metric, so no widget part is ever zero-sized; borders,
    // overlaps, margins, offsets, spacings and indents keep 0, which means none. With a
    // definition, the toolkit's metrics that have a row come from the standard table. Everything
    // else from the base style.
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    // With a definition, its draw lists of the toolkit's primitives that have a row (and of the
    // controls that were primitives once), chosen by the option's state, and of the style's own
    // primitives it draws. The style's own it leaves empty, and all of them without a definition,
    // are plain drawings that honour the rectangles and flags they are given; everything else
    // from the base style.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    // The parts of the numeric slider, read from the slider itself; everything else from the base
    // style.
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;
    // The custom hints from the style's table; with a definition, a few of the toolkit's are fixed
    // (the mouse press selects tabs and expands items, tabs align left, combo boxes pop up, tab
    // bars prefer no arrows, no space below the menu bar, menus do not scroll); everything else
    // from the base style.
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    // With a definition: push buttons (a quarter wider than their label and margins, at least 21
    // high), tool buttons (32 x 32) and tabs (20 wider and 2 higher); menu items always keep room
    // for a check mark. Everything else, and everything without a definition, from the base style.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;
    // With a definition: a push button's contents as the common style lays them out, the progress
    // bar's groove as the widget and its contents and label 2 pixels inside it.
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option, const QPoint& position,
                                     const QWidget* widget = nullptr) const override;
    // The icon of a pixmap the definition draws, from its pictures for the six modes and states.
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    // With a definition: its colours in every colour group, and a tip palette that shows the
    // text colour behind the background colour.
    void polish(QPalette& palette) override;
    // With a definition: hover tracking of the controls the style draws hovered, and the
    // backgrounds, frames and indents the definition's drawing expects.
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Draws a primitive by its value in the style's tables, also the ones the toolkit of today has
    // no identifier for (the check list's indicators among them); the flags are taken from the
    // option as the system's own widgets pass them.
    void drawStylePrimitive(unsigned int primitive, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget = nullptr) const;

    static constexpr int customPixelMetrics = 91;
    static constexpr int standardPixelMetrics = 51;
    static constexpr int customStyleHints = 51;
    static constexpr int primitiveCount = 137;
    static constexpr int stylePixmapCount = 127;
    static constexpr int textStyleCount = 21;

    // The style's icon for an action class; null when the definition draws none for it.
    QIcon actionIcon(const QString& className) const;
    // The font and colour of a kind of text. One the style does not define is the widget's own
    // font and text colour (the application's without a widget). The first form asks for the
    // widget's state (enabled or not), the second for the style flags given.
    KyTextStyle textStyle(TextStyle style, const QWidget* widget = nullptr) const;
    KyTextStyle textStyle(TextStyle style, const QWidget* widget, unsigned int flags) const;

    // A copy of the style's colours: the definition's palette roles over their grey defaults.
    QPalette getColors() const;
    // The folders of component images and of icons in the resources folder.
    static QString getComponentsPath();
    static QString getIconsPath();

    // An icon of six pictures, each for its mode and state.
    static QIcon iconSet(const QPixmap& normalOff, const QPixmap& normalOn, const QPixmap& disabledOff,
                         const QPixmap& disabledOn, const QPixmap& activeOff, const QPixmap& activeOn);
    // The icon of one of the application style's pixmaps, asked for each mode and state.
    static QIcon iconSet(StandardPixmap pixmap);

    // Tints a grey mask with a colour: each component is the pixel's red component times the
    // colour's over 256; with blend set, a pixel that is not opaque is put over blendColor.
    static QImage adjustHSVImage(const QImage& image, const QColor& color, const QColor& blendColor, bool blend);
    // Pixels whose red component is 126 to 128 become fadeColor, all others color; alpha stays.
    static QImage fadeHSVImage(const QImage& image, const QColor& color, const QColor& fadeColor);
    // The source over the target, in place, when both are of one size: an opaque source pixel
    // replaces the target's, others are mixed by the source's alpha and keep the target's.
    static void blendImage(const QImage& source, QImage& target);
    static void adjustHSV(QPixmap& pixmap, const QColor& color);
    // With a colour of the application style's colours.
    static void adjustHSV(QPixmap& pixmap, QPalette::ColorRole role);
    // A new pixmap that the caller owns.
    static QPixmap* adjustHSV(const QImage& image, const QColor& color, const QColor& blendColor, bool blend);

    // A custom metric of the style that draws the widget (the application's without one), with
    // the size rule of KyStyle wherever that style is a KyStyle.
    static int metric(StyleMetric metric, const QWidget* widget = nullptr);
    // Fixes a control's width and height (one below 0 is left free) at the numbers given, or at
    // the control's minimum size hint where that is more, so that a size taken from a metric
    // never cuts what the control shows.
    static void fixSize(QWidget* widget, int width, int height);
    // A text style of the widget's style; the widget's own font and colour under any other style.
    static KyTextStyle textStyleOf(TextStyle style, const QWidget* widget = nullptr);
    // The same for the style flags given, with the widget's enabled state added.
    static KyTextStyle textStyleOf(TextStyle style, const QWidget* widget, unsigned int flags);
    // Shapes the widget by the mask primitive where the widget's style asks for a mask by the
    // hint, and clears its mask where it does not.
    static void applyMask(QWidget* widget, StyleHintId hint, StylePrimitive mask);

    // The definition reader's: its user-adjustable colours replace the ones before. A colour the
    // user changed reads its stored value, others their default.
    void clearInterfaceColors();
    int addInterfaceColor(const QString& name, const QString& description, const QColor& defaultColor);

public slots:
    // The definition actually loaded.
    QString getStyleDefinition() const;
    int getNumInterfaceColors() const;
    QString getInterfaceColorDescription(int which) const;
    QColor getInterfaceColor(int which) const;
    QColor getInterfaceColorDefault(int which) const;
    void setInterfaceColor(int which, const QColor& color);
    // The script form of the static compile: the code as a number.
    QVariant compileStyleDefinition(const QVariant& infile, const QVariant& outfile);

signals:
    void interfaceColorsChanged();

protected:
    // The built-in default look with no definition file, for styles made in code.
    explicit KyStyle(KyAppSettingsMgr* settings);

    // A rounded, see-through bevel in c over a background bg: an outline with open corners, lighter
    // inner rows and corners blended with the background. The painter's pen is kept.
    void drawClearBevel(QPainter* painter, int x, int y, int w, int h, const QColor& c, const QColor& bg) const;

    // Filled by the definition reader: the value is stored as it is, the size rule applies when
    // it is asked for. Values of the toolkit's metrics (0 to 50) and of the style's own both go.
    void setPixelMetric(StyleMetric metric, int value);
    void setStyleHint(StyleHintId hint, int value);
    void setTextStyle(TextStyle style, const KyTextStyle& value);
    // One more entry of a text style, chosen where all its flags are asked for, after the earlier ones.
    void addTextStyle(TextStyle style, unsigned int flags, const KyTextStyle& value);

    // Loads a definition by name: 0, or the reader's error (0x60 for no name, 0x200 when there is
    // no file of that name in the style folder). The loaded name again is 0 and changes nothing.
    unsigned int loadStyleDefinition(const QString& name);
    // The control under the mouse that is drawn hovered; null when there is none.
    QWidget* hoveredWidget() const;
    // Called with each value of the tables (a KyStyleNameMaps::Table and the value) that the
    // style looks up, so that a style made in code can see what the system draws through it.
    virtual void noteAsked(int table, unsigned int value) const;

private:
    friend class KyStyleDefinition;

    // The reader's: the style's entry of a value of the tables, or null for a value they lack.
    KyStylePrimitive* getPrimitive(unsigned int primitive) const;
    KyStylePixmap* getStylePixmap(unsigned int pixmap) const;
    KyStyleTextStyle* getTextStyle(unsigned int textStyle) const;
    void setColor(QPalette::ColorRole role, const QColor& color);
    // Takes the icon, in place of an earlier one of that action.
    void addActionIcon(const QString& action, KyStyleIcon* icon);
    void clearActionIcons();

    // The grey colours of a style before its definition, over the roles of base.
    static QPalette defaultColors(const QPalette& base);
    bool hasDefinition() const;
    // The flag word a definition's lists are chosen by: the toolkit's state bits up to Active,
    // and for the style's own primitives also the Left, Right, Major and Minor bits the system's
    // widgets pass; ButtonDefault from the button option, MouseOver for the hovered widget.
    unsigned int definitionFlags(const QStyleOption* option, const QWidget* widget, bool ownPrimitive) const;
    void drawDefinitionPrimitive(const KyStylePrimitive* primitive, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget, bool ownPrimitive) const;
    void drawBuiltInPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const;
    bool hoverEvent(QWidget* widget, QEvent* event);

    // The plain pictures of the style's own pixmaps that the widgets show; null for the rest. The
    // posing points and mouse marks have an on form too.
    static QPixmap plainPixmap(unsigned int number, bool on = false);
    void drawNumericSlider(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const;
    void drawWidgetGroupBar(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawDividerBar(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const;
    // The toolkit's controls as a definition composes them from its primitives.
    void drawScrollBar(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const;
    QRect scrollBarRect(const QStyleOptionComplex* option, SubControl subControl, const QWidget* widget) const;
    void drawProgressBarContents(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawPushButtonLabel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    // A primitive of the definition by its value in the tables, in a rectangle with the flags.
    void drawTablePrimitive(unsigned int primitive, const QStyleOption* option, const QRect& rect, State state,
                            QPainter* painter, const QWidget* widget) const;
    void drawDockWindowTitle(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    // A pixmap, or else a text, in a rectangle by the alignment flags, in the pen colour (the
    // palette's window text without one); a disabled item is drawn plainly, not etched.
    void drawItem(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                  const QPixmap* pixmap, const QString& text, const QColor* pen) const;
    // The expander and branch lines of one row of a tree, as the definition's primitives.
    void drawTreeBranch(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    // True when the row at the position in the view has a child that the view shows.
    static bool itemHasVisibleChildren(const QWidget* view, const QPoint& position);
    // A check box or radio button painted whole: its indicator at the left, its label beside it.
    void paintToggleButton(QWidget* button) const;
    // Menus and combo boxes as a definition composes them.
    void drawMenuItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawMenuBarItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawComboBox(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const;
    void drawComboBoxLabel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    // Where a check box or radio button shows its indicator.
    QRect toggleIndicatorRect(const QWidget* button) const;
    void setDefaults();

    struct Private;
    std::unique_ptr<Private> d;
};
