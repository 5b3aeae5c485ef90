#pragma once

// The private record of the style, shared by the sources that make up the class.
#include "base/kytarray.h"
#include "style/kyinterfacecolor.h"
#include "style/kystyle.h"
#include "style/kystylepixmap.h"
#include "style/kystyleprimitive.h"
#include "style/kystyletextstyle.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtGui/QPalette>
#include <QtGui/QPixmap>
#include <QtWidgets/QCommonStyle>
#include <QtWidgets/QProxyStyle>

#include <memory>

class KyStyleIcon;

// The answers the common style gives, asked with this style's metrics, hints and rectangles.
class KyStyleCommonAnswers : public QProxyStyle
{
public:
    explicit KyStyleCommonAnswers(const QStyle* owner) : QProxyStyle(new QCommonStyle), m_owner(owner) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        return m_owner->pixelMetric(metric, option, widget);
    }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        return m_owner->styleHint(hint, option, widget, returnData);
    }
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget) const override
    {
        return m_owner->subControlRect(control, option, subControl, widget);
    }

private:
    const QStyle* m_owner;
};

struct KyStyle::Private
{
    KyAppSettingsMgr* settings = nullptr;
    QString definition;
    int metrics[KyStyle::customPixelMetrics] = {};
    int standardMetrics[KyStyle::standardPixelMetrics] = {};
    int hints[KyStyle::customStyleHints] = {};
    KyStylePrimitive primitives[KyStyle::primitiveCount];
    KyStylePixmap stylePixmaps[KyStyle::stylePixmapCount];
    KyStyleTextStyle textStyles[KyStyle::textStyleCount];
    QHash<QString, KyStyleIcon*> actionIcons;
    KyTArray<KyInterfaceColor> interfaceColors{8};
    QPalette colors;
    QPalette tipPalette;
    // The plain pixmaps drawn once: the widgets ask for them on every paint.
    QHash<unsigned int, QPixmap> plainPixmaps;
    std::unique_ptr<KyStyleCommonAnswers> common;
    // What is under the mouse; the pointers clear themselves when a widget goes.
    QPointer<QWidget> hoveredWidget;
    QPointer<QWidget> hoveredHeader;
    int hoveredSection = -1;
    int hoveredTab = -1;

    ~Private();
};
