#include "style/kystyle.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "fileio/kyfileio.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtCore/QHash>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <iterator>

struct KyStyle::Private
{
    KyAppSettingsMgr* settings = nullptr;
    QString definition;
    QByteArray definitionData;
    int metrics[KyStyle::customPixelMetrics] = {};
    int hints[KyStyle::customStyleHints] = {};
    QHash<unsigned int, KyTextStyle> textStyles;
    // The plain pixmaps drawn once: the widgets ask for them on every paint.
    QHash<unsigned int, QPixmap> plainPixmaps;
    struct InterfaceColor
    {
        QString name;
        QString description;
        QColor current;
        QColor defaultColor;
    };
    QList<InterfaceColor> interfaceColors;
};

namespace {

// Where a size that the style leaves at 0 is taken from instead.
enum SizeSource : int {
    FromRowHeight = -1, // the font's height plus the button margin
    FromTextWidth = -2, // room for a short number in the font
};

struct SizeFallback {
    KyStyle::StyleMetric metric;
    int source; // a QStyle::PixelMetric, or a SizeSource
};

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

KyStyle::KyStyle(const QString& definitionName, KyAppSettingsMgr* settings)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("Style"));
    d->settings = settings;
    setDefaults();
    if (!loadStyleDefinition(definitionName)) {
        qWarning("Failed to load style definition file \"%s\". Loading default style...",
                 definitionName.toLocal8Bit().constData());
        d->definition = defaultDefinitionName();
        d->definitionData.clear();
    }
}

KyStyle::KyStyle(KyAppSettingsMgr* settings)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("Style"));
    d->settings = settings;
    d->definition = defaultDefinitionName();
    setDefaults();
}

KyStyle::~KyStyle() = default;

void KyStyle::setDefaults()
{
    // The built-in look, which a definition read later overrides entry by entry.
    static const int defaultMetrics[] = {
        2,  9,  12, 12, 2,  15, 9,  40, 60, 0,  15, 80, 20, 20, 20, 9,  9,  5,  20, 7,  4,
        20, 4,  15, 2,  8,  5,  29, 18, 19, 2,  18, 0,  22, 41, 24, 4,  2,  400, 29, 41, 8,
        32, 0,  4,  15, 11, 1,  11, 17, 7,  0,  0,  17, 7,  0,  0,  10, 0,  0,  0,  13, 8,
        17, 0,  0,  0,  13, 15, 8,  0,  5,  5,  0,  0,  13, 13, 20, 5,  5,  0,  5,  5,  5,
    };
    static_assert(sizeof(defaultMetrics) / sizeof(int) == DockAreaHighlightSize - unsigned(PM_CustomBase) + 1);
    std::fill(std::begin(d->metrics), std::end(d->metrics), 0);
    std::copy(std::begin(defaultMetrics), std::end(defaultMetrics), d->metrics);
    std::fill(std::begin(d->hints), std::end(d->hints), 0);
    d->hints[SliderHasIndicator - unsigned(SH_CustomBase)] = 1;
    d->hints[InfSliderHasIndicator - unsigned(SH_CustomBase)] = 1;
    d->textStyles.clear();
}

void KyStyle::setPixelMetric(StyleMetric metric, int value)
{
    const unsigned int n = metric - unsigned(PM_CustomBase);
    if (n < unsigned(customPixelMetrics))
        d->metrics[n] = value;
}

void KyStyle::setStyleHint(StyleHintId hint, int value)
{
    const unsigned int n = hint - unsigned(SH_CustomBase);
    if (n < unsigned(customStyleHints))
        d->hints[n] = value;
}

void KyStyle::setTextStyle(TextStyle style, const KyTextStyle& value)
{
    d->textStyles.insert(static_cast<unsigned int>(style), value);
}

KyTextStyle KyStyle::textStyle(TextStyle style, const QWidget* widget) const
{
    const auto found = d->textStyles.constFind(static_cast<unsigned int>(style));
    if (found != d->textStyles.constEnd())
        return *found;
    return widgetTextStyle(widget);
}

int KyStyle::metric(StyleMetric metric, const QWidget* widget)
{
    const QStyle* style = widget ? widget->style() : QApplication::style();
    return style ? style->pixelMetric(PixelMetric(metric), nullptr, widget) : 0;
}

KyTextStyle KyStyle::textStyleOf(TextStyle style, const QWidget* widget)
{
    if (const auto* kyStyle = qobject_cast<const KyStyle*>(widget ? widget->style() : QApplication::style()))
        return kyStyle->textStyle(style, widget);
    return widgetTextStyle(widget);
}

QString KyStyle::defaultDefinitionName()
{
    return QStringLiteral("Nouveau");
}

QIcon KyStyle::actionIcon(const QString&) const
{
    // The definitions read so far hold no icon tables, so no class has a style icon yet.
    return QIcon();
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
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    return settings ? settings : own;
}

int KyStyle::addInterfaceColor(const QString& name, const QString& description, const QColor& defaultColor)
{
    QColor current = defaultColor;
    if (KyAppSettingsMgr* settings = kyInterfaceColorSettings(d->settings)) {
        settings->pushPath(QStringLiteral("Colors"));
        bool ok = false;
        const int rgb = settings->getIntValue(name, 0, &ok);
        if (ok)
            current = QColor::fromRgb(QRgb(rgb) | 0xff000000u);
        settings->popPath();
    }
    d->interfaceColors.append({name, description, current, defaultColor});
    return int(d->interfaceColors.size()) - 1;
}

int KyStyle::getNumInterfaceColors() const
{
    return int(d->interfaceColors.size());
}

QString KyStyle::getInterfaceColorDescription(int which) const
{
    if (which < 0 || which >= d->interfaceColors.size()) {
        qWarning("Index out of range in KyStyle::getInterfaceColorDescription()");
        return QString();
    }
    return d->interfaceColors.at(which).description;
}

QColor KyStyle::getInterfaceColor(int which) const
{
    if (which < 0 || which >= d->interfaceColors.size()) {
        qWarning("Index out of range in KyStyle::getInterfaceColor()");
        return QColor();
    }
    return d->interfaceColors.at(which).current;
}

QColor KyStyle::getInterfaceColorDefault(int which) const
{
    if (which < 0 || which >= d->interfaceColors.size()) {
        qWarning("Index out of range in KyStyle::getInterfaceColorDefault()");
        return QColor();
    }
    return d->interfaceColors.at(which).defaultColor;
}

void KyStyle::setInterfaceColor(int which, const QColor& color)
{
    if (which < 0 || which >= d->interfaceColors.size()) {
        qWarning("Index out of range in KyStyle::setInterfaceColor()");
        return;
    }
    Private::InterfaceColor& entry = d->interfaceColors[which];
    if (entry.current == color)
        return;
    entry.current = color;
    if (KyAppSettingsMgr* settings = kyInterfaceColorSettings(d->settings)) {
        settings->pushPath(QStringLiteral("Colors"));
        settings->setIntValue(entry.name, int(color.rgb() & 0xffffffu));
        settings->popPath();
    }
    emit interfaceColorsChanged();
}

QString KyStyle::definitionFilePath(const QString& name)
{
    if (name.isEmpty() || !kyApp)
        return QString();
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".")
        || name == QLatin1String(".."))
        return QString();
    const QString folder = kyApp->getResourcesPath() + QStringLiteral("/style");
    QString path = folder + QLatin1Char('/') + name;
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension != QLatin1String("ksx") && extension != QLatin1String("style"))
        path += QStringLiteral(".style");
    return KyFileIO::isInsideFolder(path, folder) ? path : QString();
}

QPixmap KyStyle::standardPixmap(StandardPixmap standardPixmap, const QStyleOption* option, const QWidget* widget) const
{
    // Plain marks, one colour and letter per node kind, until a style definition draws its own.
    struct Mark {
        QRgb color;
        char letter;
    };
    static const Mark marks[] = {
        {0xFF8A6D3B, 'K'}, {0xFFB08850, 'B'}, {0xFF4F7FBF, 'O'}, {0xFF8C8C8C, 'N'}, {0xFF3F9F5F, 'V'},
        {0xFF2F7F4F, 'C'}, {0xFFD0B020, 'P'}, {0xFFE0C040, 'L'}, {0xFFC09010, 'S'},
        {0xFFC03030, 'W'}, {0xFFB06060, 'B'}, {0xFFD08080, 'Z'},
    };
    const unsigned int number = static_cast<unsigned int>(standardPixmap);
    if (const auto cached = d->plainPixmaps.constFind(number); cached != d->plainPixmaps.constEnd())
        return *cached;
    if (const QPixmap plain = plainPixmap(number); !plain.isNull()) {
        d->plainPixmaps.insert(number, plain);
        return plain;
    }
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
    return pixmap;
}

int KyStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    const unsigned int number = static_cast<unsigned int>(metric);
    const unsigned int base = static_cast<unsigned int>(PM_CustomBase);
    if (number < base)
        return QProxyStyle::pixelMetric(metric, option, widget);
    if (number - base >= unsigned(customPixelMetrics)) {
        qWarning("Index out of range in KyStyle::pixelMetric()");
        return 0;
    }
    const unsigned int n = number - base;
    const int value = d->metrics[n];
    const SizeFallbackTable& fallbacks = sizeFallbackTable();
    if (value != 0 || !fallbacks.isSize[n])
        return value;
    const int source = fallbacks.source[n];
    if (source >= 0)
        return std::max(1, QProxyStyle::pixelMetric(PixelMetric(source), option, widget));
    const QFontMetrics fontMetrics(widgetFont(widget));
    if (source == FromRowHeight)
        return fontMetrics.height() + std::max(0, QProxyStyle::pixelMetric(PM_ButtonMargin, option, widget));
    return fontMetrics.horizontalAdvance(QStringLiteral("00000.0"));
}

int KyStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                       QStyleHintReturn* returnData) const
{
    const unsigned int n = static_cast<unsigned int>(hint) - unsigned(SH_CustomBase);
    if (static_cast<unsigned int>(hint) < unsigned(SH_CustomBase))
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    return n < unsigned(customStyleHints) ? d->hints[n] : 0;
}

bool KyStyle::loadStyleDefinition(const QString& name)
{
    if (name.isEmpty())
        return false;
    if (name == d->definition)
        return true;
    const QString path = definitionFilePath(name);
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    d->definitionData = file.readAll();
    d->definition = name;
    return true;
}
