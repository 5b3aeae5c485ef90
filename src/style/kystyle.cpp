/*
 * Answers the toolkit's style queries from tables of colours, metrics, hints, primitives, pixmaps
 * and text styles laid over the Fusion style. The constructors fill the tables with defaults, and
 * loadStyleDefinition lets a definition file override them and records its name. That name is the
 * switch: while it is empty, hasDefinition() is false and the toolkit's own queries go on to
 * Fusion. The style's own numbers start at a custom base, which is subtracted to index the tables.
 * Interface colours are kept apart, in a list whose user values are read from and written to the
 * settings.
 */
#include "style/kystyle.h"
#include "base/kyscriptownership.h"
#include "style/kystyle_p.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "fileio/kyfileio.h"
#include "style/kystyledefinition.h"
#include "style/kystyleicon.h"
#include "style/kystylenamemaps.h"

#include <QtGui/QBitmap>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <iterator>

namespace {

// The colour dialog's 48 standard colours, row by row.
constexpr QRgb kyStandardColors[48] = {
    0xff8080, 0xff0000, 0x804040, 0x800000, 0x400000, 0x000000, 0xffff80, 0xffff00, 0xff8040, 0xff8000,
    0x804000, 0x808000, 0x80ff80, 0x80ff00, 0x00ff00, 0x008000, 0x004000, 0x808040, 0x00ff80, 0x00ff40,
    0x008080, 0x008040, 0x004040, 0x808080, 0x80ffff, 0x00ffff, 0x004080, 0x0000ff, 0x000080, 0x408080,
    0x0080ff, 0x0080c0, 0x8080ff, 0x0000a0, 0x000040, 0xc0c0c0, 0xff80c0, 0x8080c0, 0x800040, 0x800080,
    0x400040, 0x400040, 0xff80ff, 0xff00ff, 0xff0080, 0x8000ff, 0x400080, 0xffffff,
};

// The greys of the style's colours before a definition sets them, by role 0 (Foreground) to 15.
constexpr int kyDefaultGreys[16] = {0, 255, 230, 195, 98, 148, 0, 98, 0, 255, 255, 98, 195, 74, 74, 45};

// The toolkit's standard metrics before a definition sets them, by their values 0 to 50.
constexpr int kyDefaultStandardMetrics[KyStyle::standardPixelMetrics] = {
    5, 0, 12, 1, 1, 2, 2, 60, 9, 20, 15, 15, 2, 2, 2, 2, 9, 0, 0, 8, 13, 2, 0, 0, 9, 7,
    15, 17, 17, 17, 17, 0, 16, 16, 0, 0, 5, 70, 30, 2, 196, 4, 32, 4, 0, 0, 12, 13, 0, 0, 0,
};

// Entries of the primitive, pixmap and text style tables: the style's own from the custom base
// first, then the toolkit's.
constexpr unsigned int kyCustomPrimitiveBase = 0x0F000000;
// Primitives need the separate base above because the toolkit starts its custom primitives at
// 0x0F000000, but its custom pixmaps, metrics and hints at 0xF0000000.
constexpr unsigned int kyCustomBase = 0xF0000000;
constexpr int kyCustomPrimitives = 84;
constexpr int kyCustomStylePixmaps = 116;
constexpr int kyCustomTextStyles = 13;

// Maps a number to its index in a table of total entries, of which the first customCount are the
// style's own. For the primitives, with 84 of their own, 0x0F000003 gives 3 and the toolkit's 5
// gives 84 + 5 = 89. A number in neither range gives -1, which the getters turn into a null
// pointer.
int kyEntry(unsigned int value, unsigned int customBase, int customCount, int total)
{
    if (value >= customBase && value - customBase < unsigned(customCount))
        return int(value - customBase);
    if (value < unsigned(total - customCount))
        return customCount + int(value);
    return -1;
}

// The toolkit's state bits that the older toolkit's style flags share, Enabled to Active.
constexpr unsigned int kyToolkitFlagBits = 0x1FFFF;
// The style's own primitives also keep Left, Right, Major and Minor, as the system's widgets pass
// them; ButtonDefault never comes from the state.
constexpr unsigned int kyOwnFlagBits = 0x3DFFFF;
// The toolkit uses this bit for State_Window, so both masks above leave it out and definitionFlags
// sets it from the button's features instead.
constexpr unsigned int kyFlagButtonDefault = 0x20000;
constexpr unsigned int kyFlagMouseOver = 0x2000;
constexpr unsigned int kyFlagEnabled = 0x1;

// Where a size that the style leaves at 0 is taken from instead.
enum SizeSource : int {
    FromRowHeight = -1, // the font's height plus the button margin
    FromTextWidth = -2, // room for a short number in the font
};

// Toolkit metrics are numbered from 0 up, so the negative sources cannot be mistaken for one;
// pixelMetric tells them apart by the sign.
struct SizeFallback {
    KyStyle::StyleMetric metric;
    int source; // a QStyle::PixelMetric, or a SizeSource
};

// Being listed here marks a metric as a size that must not come out as 0; an unlisted metric may
// be 0 and is returned as it stands. Each metric named must be one of the style's own, since the
// table below subtracts the custom base to get its index, and each toolkit source must be a
// standard metric.
constexpr SizeFallback sizeFallbacks[] = {
    {KyStyle::ScrollBarWidth, QStyle::PM_ScrollBarExtent},
    {KyStyle::ScrollBarSubLineLength, QStyle::PM_ScrollBarExtent},
    {KyStyle::ScrollBarAddLineLength, QStyle::PM_ScrollBarExtent},
    {KyStyle::SliderEndWidth, QStyle::PM_ScrollBarExtent},
    {KyStyle::SliderIndicatorExtent, QStyle::PM_SliderLength},
    {KyStyle::SliderTextAreaExtent, FromTextWidth},
    {KyStyle::SliderEditAreaExtent, FromTextWidth},
    {KyStyle::SliderTextHeight, FromRowHeight},
    {KyStyle::ButtonHeight, FromRowHeight},
    {KyStyle::ButtonMinWidth, QStyle::PM_DialogButtonsButtonWidth},
    {KyStyle::DividerGripLength, QStyle::PM_ScrollBarSliderMin},
    {KyStyle::DividerGripLengthSemi, QStyle::PM_ScrollBarSliderMin},
    {KyStyle::DividerGripLengthThin, QStyle::PM_ScrollBarSliderMin},
    {KyStyle::DividerThickness, QStyle::PM_SplitterWidth},
    {KyStyle::DividerThicknessSemi, QStyle::PM_SplitterWidth},
    {KyStyle::DividerThicknessThin, QStyle::PM_SplitterWidth},
    {KyStyle::DockWindowToggleLength, QStyle::PM_ScrollBarSliderMin},
    {KyStyle::DockWindowHandleThickness, QStyle::PM_TitleBarHeight},
    {KyStyle::DockWindowResizeGripExtent, QStyle::PM_SizeGripSize},
    {KyStyle::ToggleGripLength, QStyle::PM_ScrollBarSliderMin},
    {KyStyle::ToggleThickness, QStyle::PM_SplitterWidth},
    {KyStyle::PropertyControlHeight, FromRowHeight},
    {KyStyle::PropertyTieExtent, QStyle::PM_IndicatorWidth},
    {KyStyle::ActivityTabHeight, FromRowHeight},
    {KyStyle::ActivityToolBarHeight, QStyle::PM_ToolBarIconSize},
    {KyStyle::ActivityToolBtnSize, QStyle::PM_ToolBarIconSize},
    {KyStyle::ActivityToolDivExtent, QStyle::PM_ToolBarSeparatorExtent},
    {KyStyle::ActivityStatusLength, FromTextWidth},
    {KyStyle::ArrowExtent, QStyle::PM_MenuButtonIndicator},
    {KyStyle::ViewPaletteExtent, QStyle::PM_ToolBarIconSize},
    {KyStyle::ViewPaletteMinExtent, QStyle::PM_SmallIconSize},
    {KyStyle::ButtonBarHeight, FromRowHeight},
    {KyStyle::ButtonBarVerDivWidth, QStyle::PM_ToolBarSeparatorExtent},
    {KyStyle::ButtonBarSlantDivWidth, QStyle::PM_ToolBarSeparatorExtent},
    {KyStyle::PlayRangeThickness, FromRowHeight},
    {KyStyle::PlayHeadExtent, QStyle::PM_SliderLength},
    {KyStyle::PlayRangeMinDivSize, QStyle::PM_ScrollBarSliderMin},
    {KyStyle::PlayRangeTickWidth, QStyle::PM_DefaultFrameWidth},
    {KyStyle::AnimRangeThickness, FromRowHeight},
    {KyStyle::AnimRangeMarkerExtent, QStyle::PM_SliderLength},
    {KyStyle::AnimRangeMinDivSize, QStyle::PM_ScrollBarSliderMin},
    {KyStyle::AnimRangeTickWidth, QStyle::PM_DefaultFrameWidth},
    {KyStyle::TabOptionsButtonExtent, QStyle::PM_TabBarScrollButtonWidth},
    {KyStyle::ComboBoxArrowExtent, QStyle::PM_MenuButtonIndicator},
    {KyStyle::ContentSearchBarHeight, FromRowHeight},
    {KyStyle::PoseDotExtent, QStyle::PM_IndicatorWidth},
    {KyStyle::PoseControlPointExtent, QStyle::PM_IndicatorWidth},
    {KyStyle::AHButtonExtent, QStyle::PM_TabBarScrollButtonWidth},
    {KyStyle::AHTabBarThickness, FromRowHeight},
    {KyStyle::AHScrollButtonHeight, QStyle::PM_TabBarScrollButtonWidth},
    {KyStyle::AHScrollButtonWidth, QStyle::PM_TabBarScrollButtonWidth},
    {KyStyle::AHTabHeight, FromRowHeight},
    {KyStyle::AHPreTabWidth, QStyle::PM_ButtonMargin},
    {KyStyle::AHPostTabWidth, QStyle::PM_ButtonMargin},
    {KyStyle::AHFirstPreTabWidth, QStyle::PM_ButtonMargin},
    {KyStyle::DockAreaMinSize, QStyle::PM_SplitterWidth},
    {KyStyle::DockAreaHighlightSize, QStyle::PM_DefaultFrameWidth},
};

// The fallback of every custom metric by its number; 0 for those that may be 0.
struct SizeFallbackTable {
    int source[KyStyle::customPixelMetrics] = {};
    // Needed beside source, because 0 is also a real source: PM_ButtonMargin has the number 0 and
    // serves the tab widths above.
    bool isSize[KyStyle::customPixelMetrics] = {};
    SizeFallbackTable()
    {
        for (const SizeFallback& fallback : sizeFallbacks) {
            const unsigned int n = fallback.metric - unsigned(QStyle::PM_CustomBase);
            source[n] = fallback.source;
            isSize[n] = true;
        }
    }
};

const SizeFallbackTable& sizeFallbackTable()
{
    // Built once, on the first call, and only read afterwards.
    static const SizeFallbackTable table;
    return table;
}

QFont widgetFont(const QWidget* widget)
{
    return widget ? widget->font() : QApplication::font();
}

// The widget's own font and text colour, the application's without a widget.
KyTextStyle widgetTextStyle(const QWidget* widget)
{
    const QPalette palette = widget ? widget->palette() : QApplication::palette();
    return KyTextStyle{widgetFont(widget), palette.color(QPalette::WindowText)};
}

} // namespace

// The style owns its action icons. When ~KyStyle runs, clearActionIcons has already emptied the
// map, so nothing is deleted twice.
KyStyle::Private::~Private()
{
    qDeleteAll(actionIcons);
}

// The defaults have to be in place before the definition is read, because a definition overrides
// only the entries it names. If the named definition fails, the default one is tried; if that
// fails too, no name is recorded and hasDefinition() stays false, so the toolkit's queries go on
// to Fusion.
KyStyle::KyStyle(const QString& definitionName, KyAppSettingsMgr* settings)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("Style"));
    // The application keeps its style: a script that asks for it never owns it.
    KyScriptOwnership::keep(this);
    d->settings = settings;
    // The table's values carry no alpha byte; QColor::fromRgb ignores alpha and makes them opaque.
    // The colour dialog's colours belong to the whole application, not to this style object.
    for (int i = 0; i < 48; ++i)
        QColorDialog::setStandardColor(i, QColor::fromRgb(kyStandardColors[i]));
    setDefaults();
    if (loadStyleDefinition(definitionName) != 0) {
        qWarning("Failed to load style definition file \"%s\". Loading default style...",
                 definitionName.toLocal8Bit().constData());
        if (loadStyleDefinition(defaultDefinitionName()) != 0)
            qWarning("Failed to load style definition file!");
    }
}

// Starts with the defaults alone. Until loadStyleDefinition succeeds, hasDefinition() is false,
// and the colour dialog's standard colours are left as they are.
KyStyle::KyStyle(KyAppSettingsMgr* settings)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("Style"));
    KyScriptOwnership::keep(this);
    d->settings = settings;
    setDefaults();
}

KyStyle::~KyStyle()
{
    clearActionIcons();
}

// Resets the metrics, hints, text styles and palette. Primitives, pixmaps, action icons, interface
// colours and the recorded definition name are not touched.
void KyStyle::setDefaults()
{
    // The built-in look, which a definition read later overrides entry by entry.
    static const int defaultMetrics[] = {
        2,  9,  12, 12, 2,  15, 9,  40, 60, 0,  15, 80, 20, 20, 20, 9,  9,  5,  20, 7,  4,
        20, 4,  15, 2,  8,  5,  29, 18, 19, 2,  18, 0,  22, 41, 24, 4,  2,  400, 29, 41, 8,
        32, 0,  4,  15, 11, 1,  11, 17, 7,  0,  0,  17, 7,  0,  0,  10, 0,  0,  0,  13, 8,
        17, 0,  0,  0,  13, 15, 8,  0,  5,  5,  0,  0,  13, 13, 20, 5,  5,  0,  5,  5,  5,
    };
    // The list is positional: it runs from the first custom metric to DockAreaHighlightSize, and
    // the assertion catches an entry added to only one of the two. A 0 for a metric listed in
    // sizeFallbacks means that pixelMetric derives the size.
    static_assert(sizeof(defaultMetrics) / sizeof(int) == DockAreaHighlightSize - unsigned(PM_CustomBase) + 1);
    // Zeroed first, so that any metric after the end of the list starts at 0 rather than at an old
    // value.
    std::fill(std::begin(d->metrics), std::end(d->metrics), 0);
    std::copy(std::begin(defaultMetrics), std::end(defaultMetrics), d->metrics);
    std::copy(std::begin(kyDefaultStandardMetrics), std::end(kyDefaultStandardMetrics), d->standardMetrics);
    std::fill(std::begin(d->hints), std::end(d->hints), 0);
    d->hints[SliderHasIndicator - unsigned(SH_CustomBase)] = 1;
    d->hints[InfSliderHasIndicator - unsigned(SH_CustomBase)] = 1;
    // Both strips of the time line draw their end numbers, numbers at intervals and ticks.
    d->hints[PlayRangeFlags - unsigned(SH_CustomBase)] = 7;
    d->hints[AnimRangeFlags - unsigned(SH_CustomBase)] = 7;
    for (KyStyleTextStyle& style : d->textStyles)
        style.clear();
    // Over the base style's palette, so that the roles the older toolkit had not (tool tips,
    // alternate rows) keep their values.
    d->colors = defaultColors(baseStyle()->standardPalette());
}

// Replaces roles 0 to 15 of the base palette with greys. setColor without a group sets the active,
// inactive and disabled groups alike, so a disabled widget starts with the same greys. Roles from
// 16 up, such as AlternateBase, keep the base's colours.
QPalette KyStyle::defaultColors(const QPalette& base)
{
    QPalette colors = base;
    for (int role = 0; role < 16; ++role)
        colors.setColor(QPalette::ColorRole(role), QColor(kyDefaultGreys[role], kyDefaultGreys[role], kyDefaultGreys[role]));
    return colors;
}

bool KyStyle::hasDefinition() const
{
    return !d->definition.isEmpty();
}

void KyStyle::setPixelMetric(StyleMetric metric, int value)
{
    // The subtraction is unsigned, so a number below the custom base wraps to a large value and
    // fails the first test: 5 becomes 0x10000005. It is then tried as a row of the standard table,
    // the same rows that toolkitPixelMetric gives to pixelMetric. A number in neither range is
    // ignored.
    const unsigned int number = metric;
    if (number - unsigned(PM_CustomBase) < unsigned(customPixelMetrics))
        d->metrics[number - unsigned(PM_CustomBase)] = value;
    else if (number < unsigned(standardPixelMetrics))
        d->standardMetrics[number] = value;
}

void KyStyle::setStyleHint(StyleHintId hint, int value)
{
    // The toolkit's hints are the base style's or fixed, so only the style's own are kept.
    const unsigned int n = hint - unsigned(SH_CustomBase);
    if (n < unsigned(customStyleHints))
        d->hints[n] = value;
}

// Replaces every state's variant of the style by a single one with no flags, whereas addTextStyle
// adds a variant for the given flags beside those already there. To build a style with several
// states, call this first and then addTextStyle. An unknown style number is ignored by both.
void KyStyle::setTextStyle(TextStyle style, const KyTextStyle& value)
{
    if (KyStyleTextStyle* entry = getTextStyle(static_cast<unsigned int>(style))) {
        entry->clear();
        entry->addTextStyle(0, value);
    }
}

void KyStyle::addTextStyle(TextStyle style, unsigned int flags, const KyTextStyle& value)
{
    if (KyStyleTextStyle* entry = getTextStyle(static_cast<unsigned int>(style)))
        entry->addTextStyle(flags, value);
}

void KyStyle::noteAsked(int, unsigned int) const {}

// The pointer leads into the style's own table, so the caller must not delete it. Null means that
// the number is out of range; an entry that no definition has filled is still returned.
KyStylePrimitive* KyStyle::getPrimitive(unsigned int primitive) const
{
    noteAsked(KyStyleNameMaps::Primitives, primitive);
    const int entry = kyEntry(primitive, kyCustomPrimitiveBase, kyCustomPrimitives, primitiveCount);
    return entry < 0 ? nullptr : &d->primitives[entry];
}

KyStylePixmap* KyStyle::getStylePixmap(unsigned int pixmap) const
{
    noteAsked(KyStyleNameMaps::Pixmaps, pixmap);
    const int entry = kyEntry(pixmap, kyCustomBase, kyCustomStylePixmaps, stylePixmapCount);
    return entry < 0 ? nullptr : &d->stylePixmaps[entry];
}

KyStyleTextStyle* KyStyle::getTextStyle(unsigned int textStyle) const
{
    noteAsked(KyStyleNameMaps::TextStyles, textStyle);
    const int entry = kyEntry(textStyle, kyCustomBase, kyCustomTextStyles, textStyleCount);
    return entry < 0 ? nullptr : &d->textStyles[entry];
}

void KyStyle::setColor(QPalette::ColorRole role, const QColor& color)
{
    d->colors.setColor(role, color);
}

QPalette KyStyle::getColors() const
{
    return d->colors;
}

QString KyStyle::getComponentsPath()
{
    // Without an application object there is no resources folder, and the path is empty;
    // getIconsPath does the same.
    return kyApp ? kyApp->getResourcesPath() + QStringLiteral("/images/components") : QString();
}

QString KyStyle::getIconsPath()
{
    return kyApp ? kyApp->getResourcesPath() + QStringLiteral("/images/icons") : QString();
}

// Takes ownership of the icon. An earlier icon of the same action is deleted first; for a new
// action value() gives null, and deleting null does nothing. A null icon leaves the present one in
// place.
void KyStyle::addActionIcon(const QString& action, KyStyleIcon* icon)
{
    if (!icon)
        return;
    delete d->actionIcons.value(action);
    d->actionIcons.insert(action, icon);
}

void KyStyle::clearActionIcons()
{
    // QHash and QMap hold bare pointers here, so deleting the icons is followed at once by
    // clearing the map, which would otherwise keep pointers to deleted icons.
    qDeleteAll(d->actionIcons);
    d->actionIcons.clear();
}

// Builds the flags by which a definition picks a variant: the state cut down to the shared bits,
// then the default button's bit, then the hover bit. An enabled default button under the mouse
// gives 0x1 | 0x20000 | 0x2000 = 0x22001. The option must not be null; drawDefinitionPrimitive
// checks that before it calls.
unsigned int KyStyle::definitionFlags(const QStyleOption* option, const QWidget* widget, bool ownPrimitive) const
{
    const unsigned int state = static_cast<unsigned int>(option->state);
    unsigned int flags = state & (ownPrimitive ? kyOwnFlagBits : kyToolkitFlagBits);
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option))
        if (button->features & QStyleOptionButton::DefaultButton)
            flags |= kyFlagButtonDefault;
    // The null test keeps a draw without a widget from matching an empty hoveredWidget.
    if (widget && widget == d->hoveredWidget)
        flags |= kyFlagMouseOver;
    // A disabled control is never drawn hovered.
    if (!(flags & kyFlagEnabled))
        flags &= ~kyFlagMouseOver;
    return flags;
}

// Does nothing for a null argument or an empty rectangle; the widget alone may be null. The
// colours come from the option's palette, so a widget with a palette of its own is drawn in it.
void KyStyle::drawDefinitionPrimitive(const KyStylePrimitive* primitive, const QStyleOption* option,
                                      QPainter* painter, const QWidget* widget, bool ownPrimitive) const
{
    if (!primitive || !option || !painter || !option->rect.isValid())
        return;
    primitive->draw(painter, option->rect, option->palette, definitionFlags(option, widget, ownPrimitive));
}

void KyStyle::drawStylePrimitive(unsigned int primitive, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    // The style's own primitives take the virtual drawPrimitive, as if the toolkit had asked for
    // them. Lower numbers are looked up straight in the definition's table and draw nothing while
    // no definition is loaded.
    if (primitive >= unsigned(PE_CustomBase)) {
        drawPrimitive(PrimitiveElement(primitive), option, painter, widget);
        return;
    }
    if (hasDefinition())
        drawDefinitionPrimitive(getPrimitive(primitive), option, painter, widget, true);
}

QWidget* KyStyle::hoveredWidget() const
{
    return d->hoveredWidget;
}

KyTextStyle KyStyle::textStyle(TextStyle style, const QWidget* widget) const
{
    // With no widget the text counts as enabled.
    return textStyle(style, widget, !widget || widget->isEnabled() ? kyFlagEnabled : 0);
}

// Looks for a variant that suits the flags. If the number is unknown or no variant is found, the
// widget's own font and text colour are used, so a caller always gets a usable style.
KyTextStyle KyStyle::textStyle(TextStyle style, const QWidget* widget, unsigned int flags) const
{
    if (const KyStyleTextStyle* entry = getTextStyle(static_cast<unsigned int>(style))) {
        bool found = false;
        const KyTextStyle text = entry->findTextStyle(flags, &found);
        if (found)
            return text;
    }
    return widgetTextStyle(widget);
}

// Fixes each direction separately, and a negative value leaves that direction free. The size never
// goes below the widget's minimum hint: a width of 20 with a hint of 35 is fixed at 35. A widget
// without a hint reports -1, so the given value stands.
void KyStyle::fixSize(QWidget* widget, int width, int height)
{
    if (!widget)
        return;
    const QSize hint = widget->minimumSizeHint();
    if (width >= 0)
        widget->setFixedWidth(std::max(width, hint.width()));
    if (height >= 0)
        widget->setFixedHeight(std::max(height, hint.height()));
}

// Asks the style that the widget really uses, which may differ from the application's, and goes
// through the virtual pixelMetric, so the fallbacks for sizes left at 0 apply here too.
int KyStyle::metric(StyleMetric metric, const QWidget* widget)
{
    const QStyle* style = widget ? widget->style() : QApplication::style();
    return style ? style->pixelMetric(PixelMetric(metric), nullptr, widget) : 0;
}

KyTextStyle KyStyle::textStyleOf(TextStyle style, const QWidget* widget)
{
    return textStyleOf(style, widget, 0);
}

// The enabled bit is added from the widget, so callers pass only the other state bits. Under a
// style that is not a KyStyle the result is the widget's own font and text colour.
KyTextStyle KyStyle::textStyleOf(TextStyle style, const QWidget* widget, unsigned int flags)
{
    if (const auto* kyStyle = qobject_cast<const KyStyle*>(widget ? widget->style() : QApplication::style()))
        return kyStyle->textStyle(style, widget, flags | (!widget || widget->isEnabled() ? kyFlagEnabled : 0));
    return widgetTextStyle(widget);
}

// Shapes the widget by drawing the mask primitive into a pixmap of its size. Pixels that the
// primitive leaves at color0 are cut away. When the hint is 0, any earlier mask is removed, so a
// change of style does not leave an old shape behind.
void KyStyle::applyMask(QWidget* widget, StyleHintId hint, StylePrimitive mask)
{
    if (!widget->style()->styleHint(QStyle::StyleHint(hint), nullptr, widget)) {
        widget->clearMask();
        return;
    }
    QPixmap pixmap(widget->size());
    pixmap.fill(Qt::color0);
    {
        // The inner block ends the painter before the pixmap is turned into a bitmap below.
        QPainter painter(&pixmap);
        QStyleOption option;
        option.initFrom(widget);
        // This has to follow initFrom, which fills in the widget's state; with it cleared, the
        // mask is asked for without hover, focus or enabled bits.
        option.state = QStyle::State_None;
        option.rect = widget->rect();
        widget->style()->drawPrimitive(QStyle::PrimitiveElement(mask), &option, &painter, widget);
    }
    widget->setMask(QBitmap::fromPixmap(pixmap));
}

QString KyStyle::defaultDefinitionName()
{
    return QStringLiteral("Nouveau");
}

QIcon KyStyle::actionIcon(const QString& className) const
{
    const KyStyleIcon* icon = d->actionIcons.value(className);
    return icon ? icon->iconSet() : QIcon();
}

QString KyStyle::getStyleDefinition() const
{
    return d->definition;
}

void KyStyle::clearInterfaceColors()
{
    d->interfaceColors.clear();
}

// The user's colours live in the application's settings, so a rebuilt style finds them again.
static KyAppSettingsMgr* kyInterfaceColorSettings(KyAppSettingsMgr* own)
{
    // The manager given to the constructor is only the second choice. With neither there the
    // result is null, and the callers then skip reading or saving.
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    return settings ? settings : own;
}

// Appends a colour and returns its index, which the getters and setInterfaceColor take. Names are
// not compared, so adding a name twice gives two entries that share one settings key. Each
// pushPath needs its popPath, or later settings calls would work under the wrong path.
int KyStyle::addInterfaceColor(const QString& name, const QString& description, const QColor& defaultColor)
{
    QColor current = defaultColor;
    if (KyAppSettingsMgr* settings = kyInterfaceColorSettings(d->settings)) {
        settings->pushPath(QStringLiteral("Colors"));
        bool ok = false;
        // A value that is no number reads as the default.
        const int rgb = settings->getIntValue(name, 0, &ok);
        // The stored number is plain red, green and blue: 16744448 is 0xFF8000 and reads as (255,
        // 128, 0). The alpha byte is filled in as opaque.
        if (ok)
            current = QColor::fromRgb(QRgb(rgb) | 0xff000000u);
        settings->popPath();
    }
    d->interfaceColors.append(KyInterfaceColor{name, description, current, defaultColor});
    return d->interfaceColors.count() - 1;
}

int KyStyle::getNumInterfaceColors() const
{
    return d->interfaceColors.count();
}

// An index outside the list gives a warning and an empty string; the two colour getters below give
// an invalid QColor in the same case.
QString KyStyle::getInterfaceColorDescription(int which) const
{
    if (which < 0 || which >= d->interfaceColors.count()) {
        qWarning("Index out of range in KyStyle::getInterfaceColorDescription()");
        return QString();
    }
    return d->interfaceColors[which].description;
}

QColor KyStyle::getInterfaceColor(int which) const
{
    if (which < 0 || which >= d->interfaceColors.count()) {
        qWarning("Index out of range in KyStyle::getInterfaceColor()");
        return QColor();
    }
    return d->interfaceColors[which].current;
}

QColor KyStyle::getInterfaceColorDefault(int which) const
{
    if (which < 0 || which >= d->interfaceColors.count()) {
        qWarning("Index out of range in KyStyle::getInterfaceColorDefault()");
        return QColor();
    }
    return d->interfaceColors[which].defaultColor;
}

void KyStyle::setInterfaceColor(int which, const QColor& color)
{
    if (which < 0 || which >= d->interfaceColors.count()) {
        qWarning("Index out of range in KyStyle::setInterfaceColor()");
        return;
    }
    KyInterfaceColor& entry = d->interfaceColors[which];
    // Setting the same colour again neither writes the settings nor emits the signal.
    if (entry.current == color)
        return;
    entry.current = color;
    if (KyAppSettingsMgr* settings = kyInterfaceColorSettings(d->settings)) {
        settings->pushPath(QStringLiteral("Colors"));
        // Alpha is dropped, so a translucent colour comes back opaque when the entry is next read
        // from the settings.
        settings->setIntValue(entry.name, int(color.rgb() & 0xffffffu));
        settings->popPath();
    }
    // Emitted last, when both the entry and the settings hold the new colour, so a listener that
    // asks for it gets the new value.
    emit interfaceColorsChanged();
}

// Turns a bare definition name into a path in the style folder: "Nouveau" becomes "Nouveau.style"
// there, while a name that already ends in ksx or style is kept. A name with a separator, a dot
// name or an empty one gives an empty path, as does a missing application object. The finished
// path is tested against the folder once more.
QString KyStyle::definitionFilePath(const QString& name)
{
    if (name.isEmpty() || !kyApp)
        return QString();
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".")
        || name == QLatin1String(".."))
        return QString();
    const QString folder = kyApp->getResourcesPath() + QStringLiteral("/style");
    QString path = folder + QLatin1Char('/') + name;
    const QString extension = KyFileIO::getFileExtension(path);
    if (extension != QLatin1String("ksx") && extension != QLatin1String("style"))
        path += QStringLiteral(".style");
    return KyFileIO::isInsideFolder(path, folder) ? path : QString();
}

unsigned int KyStyle::compileStyleDefinition(const QString& inFile, const QString& outFile)
{
    return KyStyleDefinition(inFile).compile(outFile);
}

QVariant KyStyle::compileStyleDefinition(const QVariant& infile, const QVariant& outfile)
{
    return QVariant(compileStyleDefinition(infile.toString(), outfile.toString()));
}

// Returns 0 on success, 0x60 for an empty name, 0x200 for a name that gives no path, and otherwise
// the reader's own code. Asking for the definition already in use returns 0 without reading the
// file again, so a change made to that file is not picked up this way.
unsigned int KyStyle::loadStyleDefinition(const QString& name)
{
    if (name.isEmpty())
        return 0x60;
    if (name == d->definition)
        return 0;
    // The name is checked where it is read: a stored or given name never leaves the style folder.
    const QString path = definitionFilePath(name);
    if (path.isEmpty())
        return 0x200;
    const unsigned int result = KyStyleDefinition(path).loadFromFile(this);
    if (result != 0)
        return result;
    // Recorded only after a full read, so after a failure hasDefinition() and getStyleDefinition()
    // answer as before, and the same name can be tried again.
    d->definition = name;
    // The style's palette reaches the widgets only through the application, so it is set once the
    // definition has been read.
    QApplication::setPalette(d->colors);
    return 0;
}

// For the toolkit's numbers the definition's picture is used where it has a row, else Fusion's.
// The style's own numbers try in turn the definition, the cache, plainPixmap and a drawn mark, and
// end at Fusion for a number outside the marks' range.
QPixmap KyStyle::standardPixmap(StandardPixmap standardPixmap, const QStyleOption* option, const QWidget* widget) const
{
    const unsigned int number = static_cast<unsigned int>(standardPixmap);
    // A pixmap asked for without an option is asked for the normal state.
    const unsigned int flags = option ? static_cast<unsigned int>(option->state) & kyToolkitFlagBits : kyFlagEnabled;
    if (number < unsigned(SP_CustomBase)) {
        const int row = KyStyleNameMaps::toolkitPixmap(int(number));
        if (hasDefinition() && row >= 0)
            return getStylePixmap(unsigned(row))->findPixmap(flags);
        return QProxyStyle::standardPixmap(standardPixmap, option, widget);
    }
    // The definition's pictures where it has them, else the built-in ones.
    if (const KyStylePixmap* entry = getStylePixmap(number); hasDefinition() && entry && entry->getNumPixmaps() > 0)
        return entry->findPixmap(flags);
    // Plain marks, one colour and letter per node kind, until a style definition draws its own.
    struct Mark {
        QRgb color;
        char letter;
    };
    // Indexed by the distance from SkeletonPixmap, so the order must follow the enumeration up to
    // WarpFieldZonePixmap; a kind added within that range needs its mark at the same place.
    static const Mark marks[] = {
        {0xFF8A6D3B, 'K'}, {0xFFB08850, 'B'}, {0xFF4F7FBF, 'O'}, {0xFF8C8C8C, 'N'}, {0xFF3F9F5F, 'V'},
        {0xFF2F7F4F, 'C'}, {0xFFD0B020, 'P'}, {0xFFE0C040, 'L'}, {0xFFC09010, 'S'},
        {0xFFC03030, 'W'}, {0xFFB06060, 'B'}, {0xFFD08080, 'Z'},
    };
    // Every custom number has its top bits set, so the on forms are kept under it less the top bit.
    const bool on = (flags & QStyle::State_On) != 0;
    // For example, 0xF0000005 is kept under 0x70000005 when on, so the on and off pictures never
    // replace each other.
    const unsigned int key = on ? number & 0x7FFFFFFFu : number;
    // The definition is asked before the cache, so pictures cached earlier do not hide those of a
    // definition loaded later.
    if (const auto cached = d->plainPixmaps.constFind(key); cached != d->plainPixmaps.constEnd())
        return *cached;
    if (const QPixmap plain = plainPixmap(number, on); !plain.isNull()) {
        d->plainPixmaps.insert(key, plain);
        return plain;
    }
    // Guards the index into the marks below.
    if (number < SkeletonPixmap || number > WarpFieldZonePixmap)
        return QProxyStyle::standardPixmap(standardPixmap, option, widget);
    const Mark& mark = marks[number - SkeletonPixmap];
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(mark.color));
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QString(QLatin1Char(mark.letter)));
    // The painting must be finished before the cache and the caller take their copies, which share
    // the pixmap's data.
    painter.end();
    // Every camera, light and node of a list asks again for its kind's mark.
    d->plainPixmaps.insert(key, pixmap);
    return pixmap;
}

// Builds an icon from six pictures, one for each pairing of enabled, disabled and active with off
// and on. Without a definition, or for a number that the pixmap table does not have, the base
// style makes the icon.
QIcon KyStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const
{
    const unsigned int number = static_cast<unsigned int>(standardIcon);
    const bool own = number >= unsigned(SP_CustomBase) ? getStylePixmap(number) != nullptr
                                                        : KyStyleNameMaps::toolkitPixmap(int(number)) >= 0;
    if (!hasDefinition() || !own)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    QStyleOption state;
    // Going through standardPixmap gives each state the same fallbacks as a single pixmap. The one
    // option is reused, and only its state changes between calls.
    const auto ask = [&](QStyle::State flags) {
        state.state = flags;
        return this->standardPixmap(standardIcon, &state, widget);
    };
    return iconSet(ask(State_Enabled), ask(State_Enabled | State_On), ask(State_None), ask(State_On),
                   ask(State_Active), ask(State_Active | State_On));
}

// Answers in three steps: a toolkit metric comes from the definition's row or else from Fusion;
// one of the style's own comes from its table; and a size left at 0 there is derived from a
// toolkit metric or the widget's font.
int KyStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    const unsigned int number = static_cast<unsigned int>(metric);
    const unsigned int base = static_cast<unsigned int>(PM_CustomBase);
    if (number < base) {
        // The table's rows are not the toolkit's present numbers, hence the mapping. A negative
        // row means that there is no definition or no counterpart in it.
        const int row = hasDefinition() ? KyStyleNameMaps::toolkitPixelMetric(int(number)) : -1;
        if (row < 0)
            return QProxyStyle::pixelMetric(metric, option, widget);
        noteAsked(KyStyleNameMaps::PixelMetrics, unsigned(row));
        return d->standardMetrics[row];
    }
    if (number - base >= unsigned(customPixelMetrics)) {
        qWarning("Index out of range in KyStyle::pixelMetric()");
        return 0;
    }
    const unsigned int n = number - base;
    noteAsked(KyStyleNameMaps::PixelMetrics, number);
    const int value = d->metrics[n];
    const SizeFallbackTable& fallbacks = sizeFallbackTable();
    if (value != 0 || !fallbacks.isSize[n])
        return value;
    // The toolkit's metric as this style answers it: its definition's where it has one.
    const int source = fallbacks.source[n];
    // At least 1, so a toolkit metric of 0 does not bring back the zero size. The inner call has a
    // toolkit number and takes the first branch, so it does not return to the fallback table.
    if (source >= 0)
        return std::max(1, pixelMetric(PixelMetric(source), option, widget));
    const QFontMetrics fontMetrics(widgetFont(widget));
    // With a font 16 high and a button margin of 5 the row is 21; a negative margin counts as 0.
    if (source == FromRowHeight)
        return fontMetrics.height() + std::max(0, pixelMetric(PM_ButtonMargin, option, widget));
    return fontMetrics.horizontalAdvance(QStringLiteral("00000.0"));
}

int KyStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                       QStyleHintReturn* returnData) const
{
    // For a toolkit hint this wraps to a meaningless value; it is used only inside the branch for
    // the style's own hints.
    const unsigned int n = static_cast<unsigned int>(hint) - unsigned(SH_CustomBase);
    if (static_cast<unsigned int>(hint) >= unsigned(SH_CustomBase)) {
        if (n >= unsigned(customStyleHints))
            return 0;
        noteAsked(KyStyleNameMaps::StyleHints, static_cast<unsigned int>(hint));
        return d->hints[n];
    }
    if (hasDefinition()) {
        switch (hint) {
        case SH_TabBar_SelectMouseType:
        case SH_ListViewExpand_SelectMouseType:
            // The toolkit expects an event type here: tabs and expanding items react when the
            // button goes down, not when it is released.
            return QEvent::MouseButtonPress;
        case SH_TabBar_Alignment:
        case SH_ComboBox_Popup:
        case SH_TabBar_PreferNoArrows:
            // This 1 is read as Qt::AlignLeft for the tab bar's alignment and as true for the
            // other two.
            return 1;
        case SH_MainWindow_SpaceBelowMenuBar:
        case SH_Menu_Scrollable:
            return 0;
        default:
            break;
        }
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QSize KyStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                const QWidget* widget) const
{
    if (hasDefinition()) {
        switch (type) {
        case CT_PushButton:
            // A text 58 wide gives (58 + 22) * 5 / 4 = 100. A height of 13 gives 19, which is
            // raised to the minimum of 21.
            return QSize((size.width() + 22) * 5 / 4, std::max(size.height() + 6, 21));
        case CT_ToolButton: {
            // The square holds an icon; a button that shows its text (an action without an icon,
            // or a bar that asks for text) grows to the whole text rather than cutting it.
            const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
            // An option of another type is treated like an icon-only button.
            if (!tool || tool->toolButtonStyle == Qt::ToolButtonIconOnly)
                return QSize(32, 32);
            return QSize(std::max(32, size.width()), std::max(32, size.height()));
        }
        case CT_TabBarTab:
            return size + QSize(20, 2);
        case CT_MenuItem:
            // Every menu keeps the column of check marks.
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                // The option is const and belongs to the caller, so the flag is set in a copy. An
                // option that is no menu item goes to the base style unchanged.
                QStyleOptionMenuItem checkable = *item;
                checkable.menuHasCheckableItems = true;
                return QProxyStyle::sizeFromContents(type, &checkable, size, widget);
            }
            break;
        default:
            break;
        }
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

QRect KyStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    if (hasDefinition() && option) {
        // The progress bar parts are measured from the widget's full rectangle where there is a
        // widget, and the option's rectangle serves only without one.
        const QRect whole = widget ? widget->rect() : option->rect;
        switch (element) {
        case SE_PushButtonContents:
            // The helper is made on first need and then shared with hitTestComplexControl. Its
            // answer is used in place of Fusion's.
            if (!d->common)
                d->common = std::make_unique<KyStyleCommonAnswers>(this);
            return d->common->subElementRect(element, option, widget);
        case SE_ProgressBarGroove:
            return whole;
        case SE_ProgressBarContents:
        case SE_ProgressBarLabel:
            // Two pixels are left free on each side for the frame: a bar of 100 x 20 has contents
            // of 96 x 16 starting at (2, 2).
            return whole.adjusted(2, 2, -2, -2);
        default:
            break;
        }
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

QStyle::SubControl KyStyle::hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                                  const QPoint& position, const QWidget* widget) const
{
    // With a definition loaded, hits on the toolkit's own controls are decided by the shared
    // helper. Custom controls, and every control while no definition is loaded, go to the base
    // style.
    if (hasDefinition() && static_cast<unsigned int>(control) < unsigned(CC_CustomBase)) {
        if (!d->common)
            d->common = std::make_unique<KyStyleCommonAnswers>(this);
        return d->common->hitTestComplexControl(control, option, position, widget);
    }
    return QProxyStyle::hitTestComplexControl(control, option, position, widget);
}
